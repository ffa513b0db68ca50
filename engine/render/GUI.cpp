#include "engine/render/GUI.h"

#include <algorithm>

namespace engine {

glm::vec4 GUI::color{1.0f};
int GUI::depth = 0;

void GUI::beginFrame(float screenHeight) {
    screenHeight_ = screenHeight;
    entries_.clear();
    color = glm::vec4(1.0f);
    depth = 0;
}

void GUI::add(Draw2D::Command c) {
    entries_.push_back({depth, entries_.size(), std::move(c)});
}

void GUI::drawTexture(const GuiRect& r, const std::shared_ptr<Texture>& texture) {
    Quad2D q;
    q.min = {r.x, screenHeight_ - (r.y + r.height)};
    q.max = {r.x + r.width, screenHeight_ - r.y};
    q.colour = color;
    q.texture = texture;
    add(std::move(q));
}

void GUI::box(const GuiRect& r) {
    drawTexture(r, nullptr);
}

void GUI::label(const GuiRect& r, const std::string& text, const GuiStyle& style) {
    Text2D t;
    t.min = {r.x, screenHeight_ - (r.y + r.height)};
    t.max = {r.x + r.width, screenHeight_ - r.y};
    t.text = text;
    t.size = static_cast<float>(style.fontSize);
    t.colour = style.textColor * glm::vec4(1, 1, 1, color.a);
    t.horizontal = style.horizontal;
    t.vertical = style.vertical;
    t.wrap = style.wordWrap;
    add(std::move(t));
}

const std::vector<Draw2D::Command>& GUI::endFrame() {
    // Deeper first, so that lower depths paint over them; calls at one depth keep their order.
    // Sorting by (depth, order) keeps the order within a depth without a stable sort's buffer.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    frame_.clear();
    for (auto& e : entries_)
        frame_.push_back(std::move(e.command));
    entries_.clear();
    return frame_;
}

const std::vector<Draw2D::Command>& GUI::lastFrame() {
    return frame_;
}

} // namespace engine
