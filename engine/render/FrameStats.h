#pragma once
// What the last frames cost: the scene's draw calls, triangles and instances as the render service
// batched them, and where the time went, averaged over the recent frames. Read from the console
// (`get FrameStats.drawCalls`) and shown top-left by the overlay (F3, or `set FrameStats.overlay true`).
namespace engine {

class FrameStats {
public:
    // The last frame's scene, every camera and the shadow pass together.
    static inline int drawCalls = 0;
    static inline int shadowDrawCalls = 0; // of drawCalls, those of the shadow pass
    static inline int triangles = 0;
    static inline int instances = 0;
    static inline int batches = 0; // of the cameras' own passes
    static inline int culled = 0;  // renderers left out by the view volume, layers or draw distance
    static inline int cameras = 0;
    // Milliseconds a frame, averaged over the last kAveraged frames.
    static inline float frameMs = 0, updateMs = 0, physicsMs = 0, navigationMs = 0, renderMs = 0, guiMs = 0;
    // Whether the overlay shows.
    static inline bool overlay = false;

    static constexpr int kAveraged = 60;

    // --- used by the render service ---
    // The last whole frame's timings, in seconds, into the running average.
    static void addTimings(double update, double physics, double navigation, double render, double gui,
                           double total);
    static void resetCounts();
    // Counts and averages back to none, for a new run.
    static void reset();
    // Draws the overlay into the OnGUI pass when it is on.
    static void drawOverlay();
};

} // namespace engine
