#pragma once
// The one place that fixes the order in which the engine's services run at every step of the frame,
// whatever order they were added in (most are added by the first component that needs them).
// Services not listed (a test's own) run after the listed ones, in the order they were added.
namespace platform {
class PlatformFrameHook;
}

namespace engine {

class RenderService;
class InputService;
class UIService;
class NavMesh;
class PhysicsWorld;
class AudioSystem;
class QuietCheckpoints;

template <class S> inline constexpr int kServiceRank = 1000;

// The window's events first: they are the frame's input.
template <> inline constexpr int kServiceRank<RenderService> = 0;
// Queued input becomes this frame's state.
template <> inline constexpr int kServiceRank<InputService> = 10;
// Touches become presses and clicks, once the input service has applied them.
template <> inline constexpr int kServiceRank<UIService> = 20;
// The phone services' queued events reach the game on the main thread.
template <> inline constexpr int kServiceRank<platform::PlatformFrameHook> = 30;
template <> inline constexpr int kServiceRank<NavMesh> = 40;
template <> inline constexpr int kServiceRank<PhysicsWorld> = 50;
template <> inline constexpr int kServiceRank<AudioSystem> = 60;
template <> inline constexpr int kServiceRank<QuietCheckpoints> = 70;

} // namespace engine
