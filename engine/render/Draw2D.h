#pragma once
// The flat layer drawn over the 3-D scene: the UI canvas fills it with quads and text every frame, in
// back-to-front order, and the render backend draws it (the null backend only keeps the list, which
// is what tests read).
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A rectangle in screen pixels (origin bottom-left), plain colour or textured and tinted.
struct Quad2D {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec4 colour{1.0f};
    std::shared_ptr<Texture> texture; // null: plain colour
    glm::vec2 uvMin{0.0f, 0.0f}, uvMax{1.0f, 1.0f};
    FillMethod fill =
        FillMethod::None; // partial fills: from the left, from the bottom, clockwise from the top
    float fillAmount = 1.0f;
};

enum class TextAlign { Start, Middle, End };

// A run of text laid out inside a rectangle.
struct Text2D {
    glm::vec2 min{0.0f}, max{0.0f};
    std::string text;   // UTF-8; '\n' breaks lines
    float size = 16.0f; // pixel height of a line
    glm::vec4 colour{1.0f};
    TextAlign horizontal = TextAlign::Start;
    TextAlign vertical = TextAlign::Start; // Start is the top
    bool wrap = true;
};

// Producers (the UI canvas) register once; every render backend, the null one included, calls
// `produce()` at step 7 after the 3-D scene and draws what it returns, so the list is the same with or
// without a window.
class Draw2D {
public:
    using Command = std::variant<Quad2D, Text2D>;
    using Producer = std::function<void()>;

    static void quad(Quad2D q) { state().commands.push_back(std::move(q)); }
    static void text(Text2D t) { state().commands.push_back(std::move(t)); }
    // The same with `content` as the text, copied into the storage of an earlier frame's text: the
    // interface draws the same texts frame after frame, and then allocates nothing for them.
    static void text(Text2D t, std::string_view content) {
        State& s = state();
        if (s.nextSpare < s.spareTexts.size()) t.text = std::move(s.spareTexts[s.nextSpare++]);
        t.text.assign(content);
        s.commands.push_back(std::move(t));
    }

    // Returns a token; the producer stays until the token is dropped.
    [[nodiscard]] static std::shared_ptr<void> addProducer(Producer p) {
        auto token = std::make_shared<Producer>(std::move(p));
        state().producers.push_back(token);
        return token;
    }
    // Clears the list and lets every live producer fill it, in the order they were added.
    static const std::vector<Command>& produce() {
        State& s = state();
        s.spareTexts.clear();
        s.nextSpare = 0;
        for (auto& c : s.commands)
            if (auto* t = std::get_if<Text2D>(&c)) s.spareTexts.push_back(std::move(t->text));
        s.commands.clear();
        std::erase_if(s.producers, [](const std::weak_ptr<Producer>& w) { return w.expired(); });
        // By index: a producer added meanwhile joins next frame, and none is dropped during the pass.
        const std::size_t n = s.producers.size();
        for (std::size_t i = 0; i < n; ++i)
            if (auto p = s.producers[i].lock()) (*p)();
        return s.commands;
    }
    // The list as last produced.
    static const std::vector<Command>& commands() { return state().commands; }

private:
    struct State {
        std::vector<Command> commands;
        std::vector<std::weak_ptr<Producer>> producers;
        std::vector<std::string> spareTexts; // the last frame's text storage, in the order drawn
        std::size_t nextSpare = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
};

} // namespace engine
