#pragma once
// SIGINT and SIGTERM end the run at the next frame boundary: the handler only notes the signal, and
// the frame loops turn the note into the engine's quit request, so the world is torn down and the
// progress store closed as when the window is closed. The process then exits with 128 + the signal.
namespace engine {
class Engine;
}

namespace app {

class QuitSignal {
public:
    // Installs the handler for SIGINT and SIGTERM. A second signal of the same kind, once the first
    // was noted, ends the process at once: the way out when shutting down itself hangs.
    static void install();
    // The signal noted (SIGINT or SIGTERM), or 0.
    static int caught();
    // Asks `engine` to quit when a signal was noted; true then.
    static bool forward(engine::Engine& engine);
    // 130 after SIGINT, 143 after SIGTERM; `otherwise` when no signal came.
    static int exitCode(int otherwise);
};

} // namespace app
