#pragma once
// Reading a whole small file that a player or another program may have put anything at: a folder, a
// link to a device, a pipe, something huge. Only a regular file is read, and only up to a bound, so a
// bad path costs a message instead of a crash, a hang or all the memory there is.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The bytes of `path` when it is a regular file (or a link to one) of at most `maxBytes` bytes.
// Empty otherwise: `error` is then empty when nothing is at the path, and otherwise says what is wrong
// in words that follow the file's name ("is a directory, not a regular file").
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error);

} // namespace engine
