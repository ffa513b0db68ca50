// Scripts of the command language, run on the play scene the way `downtown --headless --exec` runs them:
// a wrong script must end with its message (exit 2), never with a crash. The engine is built and
// "Playarea" loaded once per process; each input runs on whatever the inputs before it left, with a
// budget of frames so that `frames 1000000` or `wait 1e9` costs one budget, not the fuzzer's timeout.
#include "FuzzFolder.h"
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/RenderService.h"
#include "engine/store/Prefs.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// Two thirds of a second of play: enough for a routine or a fade to run its course, few enough that
// the fuzzer tries many scripts, not many frames.
constexpr long kFrameBudget = 40;
constexpr const char* kScene = "Playarea";

// Thrown from the frame hook once an input has used its frames; only this harness catches it.
struct FrameBudgetSpent {};

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer nullBuffer;
std::ostream nowhere(&nullBuffer);
const fuzz::FuzzFolder* folder = nullptr;
std::unique_ptr<engine::Engine> running;

// The play scene in a fresh engine, as the app starts it for `--scene Playarea --exec`.
void startEngine() {
    running.reset();
    engine::Random::seed(0);
    running = std::make_unique<engine::Engine>();
    engine::Prefs::checkpointAtSceneLoads(*running);
    engine::RenderService::installHeadless(*running, 1280, 720);
    running->loadSceneNow(kScene);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    static const fuzz::FuzzFolder scratch("script");
    folder = &scratch;
    engine::Prefs::open(folder->path());
    // Test doubles for the phone services: a script may call what opens a browser or the network.
    static platform::Platform::Scope services;
    startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A script that quit the game leaves an engine that runs no more frames.
    if (running->quitRequested()) startEngine();
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    long frames = 0;
    engine::CommandRunner runner(nowhere, nowhere, [&frames](float dt) {
        if (++frames > kFrameBudget) throw FrameBudgetSpent{};
        running->frame(dt);
    });
    try {
        runner.runScript(script);
    } catch (const FrameBudgetSpent&) {
    }
    engine::Debug::clear();
    return 0;
}
