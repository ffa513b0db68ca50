#pragma once
// A clip of keyframed tracks that the Animation player samples: an object's (or a named child's)
// local position, scale and Euler angles, and float properties written through a callback (a UI
// element's alpha). Keys are interpolated linearly and held before the first and after the last.
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// What a clip does at its ends: stop (Once), start over (Loop), run back and forth (PingPong) or
// keep playing its end pose (ClampForever).
enum class WrapMode { Once, Loop, PingPong, ClampForever };

template <class V> struct Keyframe {
    float time;
    V value;
};
using FloatKey = Keyframe<float>;
using Vec3Key = Keyframe<glm::vec3>;

class AnimationClip {
public:
    enum class TransformProperty { LocalPosition, LocalScale, LocalEulerAngles };
    using FloatSetter = std::function<void(GameObject&, float)>;

    struct TransformTrack {
        std::string path; // "" is the animated object itself, else a child path such as "Frame/Title"
        TransformProperty property;
        std::vector<Vec3Key> keys;
    };
    struct FloatTrack {
        std::string path;
        std::string property; // blends with other clips' tracks of the same property and path
        std::vector<FloatKey> keys;
        FloatSetter set;
    };

    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);
    static std::shared_ptr<AnimationClip> create(std::string name, float length,
                                                 WrapMode wrapMode = WrapMode::Once);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    void setLength(float seconds) { length_ = seconds; }
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

    AnimationClip& addPositionTrack(std::vector<Vec3Key> keys, std::string path = "");
    AnimationClip& addScaleTrack(std::vector<Vec3Key> keys, std::string path = "");
    AnimationClip& addEulerTrack(std::vector<Vec3Key> keys, std::string path = "");
    AnimationClip& addFloatTrack(std::string property, std::vector<FloatKey> keys, FloatSetter set,
                                 std::string path = "");

    const std::vector<TransformTrack>& transformTracks() const { return transformTracks_; }
    const std::vector<FloatTrack>& floatTracks() const { return floatTracks_; }

    static float evaluate(const std::vector<FloatKey>& keys, float time);
    static glm::vec3 evaluate(const std::vector<Vec3Key>& keys, float time);

private:
    AnimationClip& addTransformTrack(TransformProperty p, std::vector<Vec3Key> keys, std::string path);

    std::string name_;
    float length_;
    WrapMode wrapMode_;
    std::vector<TransformTrack> transformTracks_;
    std::vector<FloatTrack> floatTracks_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace engine
