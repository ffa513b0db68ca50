/*
 * Keeps a ring of recent frame timings, turns it into averages in milliseconds, and draws those
 * together with the scene counts as a small text panel. addTimings feeds the ring and refreshes
 * the averages; the counts are public statics that this code only clears and prints. drawOverlay
 * reads both and issues GUI calls, so it belongs between GUI::beginFrame and GUI::endFrame.
 */
#include "engine/render/FrameStats.h"

#include "engine/core/Registry.h"
#include "engine/render/GUI.h"

#include <array>
#include <cstdio>

namespace engine {

namespace {
struct Sample {
    float update = 0, physics = 0, navigation = 0, render = 0, gui = 0, total = 0;
};
std::array<Sample, FrameStats::kAveraged> samples{};
int sampleCount = 0, nextSample = 0;
} // namespace

void FrameStats::addTimings(double update, double physics, double navigation, double render, double gui,
                            double total) {
    auto ms = [](double s) { return static_cast<float>(s * 1000.0); };
    samples[static_cast<std::size_t>(nextSample)] = {ms(update), ms(physics), ms(navigation),
                                                     ms(render), ms(gui),     ms(total)};
    // Wraps round to the oldest slot: after slot 59 comes (59 + 1) % 60 = 0, so the 61st frame
    // replaces the first.
    nextSample = (nextSample + 1) % kAveraged;
    if (sampleCount < kAveraged) ++sampleCount;
    Sample sum;
    // Slots fill from 0, so the first sampleCount of them are valid. There is at least one by now,
    // which keeps the divisions below from meeting zero.
    for (int i = 0; i < sampleCount; ++i) {
        const Sample& s = samples[static_cast<std::size_t>(i)];
        sum.update += s.update;
        sum.physics += s.physics;
        sum.navigation += s.navigation;
        sum.render += s.render;
        sum.gui += s.gui;
        sum.total += s.total;
    }
    const float n = static_cast<float>(sampleCount);
    updateMs = sum.update / n;
    physicsMs = sum.physics / n;
    navigationMs = sum.navigation / n;
    renderMs = sum.render / n;
    guiMs = sum.gui / n;
    frameMs = sum.total / n;
}

void FrameStats::resetCounts() {
    drawCalls = shadowDrawCalls = triangles = instances = batches = culled = cameras = 0;
}

void FrameStats::reset() {
    resetCounts();
    // Old samples may stay in the array: none is read again before addTimings overwrites it.
    sampleCount = nextSample = 0;
    frameMs = updateMs = physicsMs = navigationMs = renderMs = guiMs = 0;
}

void FrameStats::drawOverlay() {
    if (!overlay) return;
    char line[64];
    constexpr float kLeft = 6, kTop = 6, kLine = 15, kWidth = 230;
    // Must match the number of put calls below, as it sets the panel's height: 15 * 9 + 6 = 141
    // pixels.
    const int lines = 9;
    // The tint is shared by the whole pass and label multiplies its text's alpha by it, so a tint
    // left at 0.55 would fade the text too.
    const glm::vec4 saved = GUI::color;
    GUI::color = {0.0f, 0.0f, 0.0f, 0.55f};
    GUI::box({kLeft - 4, kTop - 3, kWidth, kLine * lines + 6});
    GUI::color = saved;
    GuiStyle style;
    style.fontSize = 13;
    style.textColor = {0.9f, 1.0f, 0.8f, 1.0f};
    float y = kTop;
    auto put = [&] {
        GUI::label({kLeft, y, kWidth, kLine}, line, style);
        y += kLine;
    };
    // A frame of 20 ms prints as 50 fps; before the first timing frameMs is 0 and the guard prints
    // 0.
    std::snprintf(line, sizeof line, "frame %6.2f ms %5.0f fps", frameMs,
                  frameMs > 0 ? 1000.0f / frameMs : 0.0f);
    put();
    std::snprintf(line, sizeof line, "update %5.2f  physics %5.2f", updateMs, physicsMs);
    put();
    std::snprintf(line, sizeof line, "nav %5.2f  render %5.2f", navigationMs, renderMs);
    put();
    std::snprintf(line, sizeof line, "gui %5.2f ms", guiMs);
    put();
    std::snprintf(line, sizeof line, "draws %d (shadow %d)", drawCalls, shadowDrawCalls);
    put();
    std::snprintf(line, sizeof line, "batches %d  instances %d", batches, instances);
    put();
    std::snprintf(line, sizeof line, "triangles %d", triangles);
    put();
    std::snprintf(line, sizeof line, "culled %d", culled);
    put();
    std::snprintf(line, sizeof line, "cameras %d", cameras);
    put();
}

} // namespace engine

using engine::FrameStats;
DT_REGISTER(FrameStats, void) {
    DT_STATICS(c, drawCalls, shadowDrawCalls, triangles, instances, batches, culled, cameras, frameMs,
               updateMs, physicsMs, navigationMs, renderMs, guiMs, overlay);
}
