#include "app/QuitSignal.h"

#include "engine/core/Engine.h"

#include <csignal>

#include <signal.h>

namespace app {
namespace {

// Written by the handler, read by the frame loops: the one kind of object a handler may touch.
volatile std::sig_atomic_t noted = 0;

void onSignal(int signal) {
    noted = signal;
}

} // namespace

void QuitSignal::install() {
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The handler stays for one signal; the next of that kind gets the default action and ends the
    // process, should the clean way out never come.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

int QuitSignal::caught() {
    return noted;
}

bool QuitSignal::forward(engine::Engine& engine) {
    if (noted == 0) return false;
    engine.requestQuit();
    return true;
}

int QuitSignal::exitCode(int otherwise) {
    return noted != 0 ? 128 + noted : otherwise;
}

} // namespace app
