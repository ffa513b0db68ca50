#pragma once
// The command line of the game.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> exec;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> scene;
    std::optional<long> frames;
    int width = 1280;
    int height = 720;
    std::optional<std::filesystem::path> screenshot;
};

// Parses the flags into `out`. Returns nullopt to go on, or the exit code to leave with: 0 after
// --help, 2 after a bad flag or value (one line on `err` names it).
std::optional<int> parseOptions(int argc, char** argv, Options& out, std::ostream& log, std::ostream& err);

} // namespace app
