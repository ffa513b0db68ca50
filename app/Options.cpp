/*
 * Turns the command line into an Options and refuses combinations that cannot work together. CLI11
 * checks each flag on its own while parsing; the values given are then copied over, and rules
 * spanning several flags come last. An error can therefore leave the Options partly filled, so use
 * it only after nullopt.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace app {
namespace {

// CLI11's own range checks print the limits of the type, which helps no one.
const CLI::Validator kWholeCount(
    [](std::string& text) -> std::string {
        // stol stops at the first character it cannot use, so "12x" gives 12 with used = 2 against
        // a size of 3 and is refused. Empty or overflowing text throws and ends in the same
        // message.
        try {
            std::size_t used = 0;
            if (std::stol(text, &used) >= 0 && used == text.size()) return {};
        } catch (const std::exception&) {
        }
        return "must be a whole number of 0 or more, got '" + text + "'";
    },
    "COUNT");

} // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o, std::ostream& log, std::ostream& err) {
    CLI::App cli("Downtown: an open-city action game", "downtown");
    // Plain locals, copied below only if their flag was given, so --seed 0 stays distinct from no
    // seed.
    std::string exec, dataDir, screenshot;
    std::uint64_t seed = 0;
    long frames = 0;
    cli.add_flag("--headless", o.headless, "Run without a window or sound device");
    auto* execOpt =
        cli.add_option("--exec", exec, "Run a script of console commands, then exit with its verdict")
            ->check(CLI::ExistingFile);
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "Folder of saved progress, settings and analytics");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--scene", o.scene, "Scene to open first");
    auto* framesOpt =
        cli.add_option("--frames", frames, "Run this many frames, then exit")->check(kWholeCount);
    cli.add_option("--width", o.width, "Window width")->check(CLI::Range(64, 16384));
    cli.add_option("--height", o.height, "Window height")->check(CLI::Range(64, 16384));
    auto* shotOpt = cli.add_option("--screenshot", screenshot,
                                   "Write a PNG of the last frame (after --frames N or --exec FILE)");
    // CallForHelp is itself a ParseError, so its handler must come first or --help would exit with
    // 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        log << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        std::replace(msg.begin(), msg.end(), '\n', ' ');
        err << "downtown: " << msg << std::endl;
        return 2;
    }
    if (*execOpt) o.exec = exec;
    if (*dataOpt) {
        if (dataDir.empty()) {
            err << "downtown: --data-dir needs a folder" << std::endl;
            return 2;
        }
        o.dataDir = dataDir;
    }
    if (*seedOpt) o.seed = seed;
    if (*framesOpt) o.frames = frames;
    if (*shotOpt) o.screenshot = screenshot;
    // The picture is of the last frame, so the run needs an end.
    if (*shotOpt && !*framesOpt && !*execOpt) {
        err << "downtown: --screenshot needs --frames N or --exec FILE" << std::endl;
        return 2;
    }
    if (o.screenshot && o.headless) {
        err << "downtown: --screenshot needs a window; leave out --headless" << std::endl;
        return 2;
    }
    if (o.scene && o.scene->empty()) {
        err << "downtown: --scene needs a name" << std::endl;
        return 2;
    }
    return std::nullopt;
}

} // namespace app
