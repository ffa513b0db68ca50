#pragma once
// A scratch folder of one fuzzing process, for the readers that only take files; removed at exit.
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

class FuzzFolder {
public:
    explicit FuzzFolder(const std::string& what)
        : path_(std::filesystem::temp_directory_path() /
                ("downtown-fuzz-" + what + "-" + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Empties the folder, so that one input's leftovers never shape the next run.
    void clear() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(e.path(), ec);
    }

private:
    std::filesystem::path path_;
};

} // namespace fuzz
