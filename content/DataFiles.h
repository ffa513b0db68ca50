#pragma once
// The designers' data (content/data/*.json), embedded in the binary at build time, and the checked
// reading of it: every error names the file, the field and the problem.
#include <nlohmann/json.hpp>

#include <glm/vec3.hpp>

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

struct EmbeddedFile {
    const char* name;
    const char* text;
};
std::span<const EmbeddedFile> embeddedDataFiles();

// A data file that does not say what the game needs: "missions.json: levels[3].msgLevel: expected a string".
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A position inside a data file, for reading fields with their full name in errors.
class DataNode {
public:
    DataNode(const nlohmann::json& value, std::string file, std::string path);

    DataNode at(std::string_view field) const; // a required field
    DataNode at(std::size_t index) const;      // an element of an array
    bool has(std::string_view field) const;
    std::size_t size() const; // of an array (fails on anything else)

    std::string string() const;
    int integer() const;
    float number() const;
    bool boolean() const;
    glm::vec3 vec3() const; // [x, y, z]
    std::vector<std::string> strings() const;

    [[noreturn]] void fail(std::string_view problem) const;
    const std::string& path() const { return path_; }

private:
    const nlohmann::json& value_;
    std::string file_;
    std::string path_;
};

// Parses an embedded data file; throws DataError for a missing file or bad JSON.
class DataFile {
public:
    explicit DataFile(std::string_view name);
    // The same from text, for tests and tools.
    DataFile(std::string name, std::string_view text);
    DataNode root() const { return DataNode(json_, name_, ""); }

private:
    std::string name_;
    nlohmann::json json_;
};

} // namespace content
