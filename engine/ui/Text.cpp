/*
 * Turns a label's fields into a single Text2D request for Draw2D, and registers the widget's
 * fields and its anchor names with the engine's registry.
 */
#include "engine/ui/Text.h"

#include "engine/core/Registry.h"
#include "engine/render/Draw2D.h"

namespace engine {

void Text::draw(const Rect& screen, const glm::vec4& finalColour, float pixelScale) const {
    if (text.empty()) return;
    const int a = static_cast<int>(alignment);
    static constexpr TextAlign kAlign[] = {TextAlign::Start, TextAlign::Middle, TextAlign::End};
    Text2D t;
    t.min = screen.min();
    t.max = screen.max();
    t.size = float(fontSize) * pixelScale;
    t.colour = finalColour;
    // Anchors are numbered row by row, three to a row, so the remainder picks the column and the
    // quotient the row. MiddleRight is 5: 5 % 3 = 2 gives End, 5 / 3 = 1 gives Middle.
    t.horizontal = kAlign[a % 3];
    t.vertical = kAlign[a / 3]; // the upper row comes first, and Start is the top
    t.wrap = wrap;
    Draw2D::text(std::move(t), text);
}

} // namespace engine

using engine::Text;
using engine::TextAnchor;

DT_REGISTER(Text, engine::Graphic) {
    // These numbers must stay equal to the enumerators' order in TextAnchor, because draw() does
    // arithmetic on them.
    engine::Registry::instance().enumType<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                                                     {"UpperCenter", 1},
                                                                     {"UpperRight", 2},
                                                                     {"MiddleLeft", 3},
                                                                     {"MiddleCenter", 4},
                                                                     {"MiddleRight", 5},
                                                                     {"LowerLeft", 6},
                                                                     {"LowerCenter", 7},
                                                                     {"LowerRight", 8}});
    DT_FIELDS(c, text, fontSize, alignment, wrap);
}
