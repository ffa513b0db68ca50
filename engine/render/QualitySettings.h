#pragma once
// The graphics quality level the game asks for, an index into the levels the renderer offers.
namespace engine {

class QualitySettings {
public:
    static constexpr int kLevelCount = 6;
    static int qualityLevel() { return level_; }
    // Out-of-range levels clamp, as a device with fewer levels would.
    static void setQualityLevel(int level) {
        level_ = level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level);
    }

private:
    static inline int level_ = 2;
};

} // namespace engine
