/*
 * Finds an embedded file by name, parses it into a JSON tree, and hands out nodes that walk down
 * that tree, each building up the path of where it stands. The typed readers check the JSON type
 * first and end in fail(), which throws with that path. Nodes only refer to values in the tree
 * their DataFile owns, so the DataFile must outlive every node taken from it.
 */
#include "content/DataFiles.h"

namespace content {
namespace {

// The phrases carry their own article because they follow "found " in the messages. Signed and
// unsigned integers share one, as integer() takes both.
std::string_view kindOf(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "true/false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "a whole number";
    case nlohmann::json::value_t::number_float:
        return "a number";
    default:
        return "something else";
    }
}

} // namespace

DataNode::DataNode(const nlohmann::json& value, std::string file, std::string path)
    : value_(value), file_(std::move(file)), path_(std::move(path)) {}

void DataNode::fail(std::string_view problem) const {
    throw DataError(file_ + ": " + (path_.empty() ? std::string("(top)") : path_) + ": " +
                    std::string(problem));
}

// The child's path is made before the lookup is judged, so a missing field is reported under its
// own name and not its parent's: "msgLevel" asked of "levels[3]" fails at "levels[3].msgLevel". At
// the top the path is empty and gets no dot.
DataNode DataNode::at(std::string_view field) const {
    if (!value_.is_object()) fail("expected an object, found " + std::string(kindOf(value_)));
    auto it = value_.find(field);
    const std::string where = path_.empty() ? std::string(field) : path_ + "." + std::string(field);
    if (it == value_.end()) DataNode(value_, file_, where).fail("missing");
    return DataNode(*it, file_, where);
}

DataNode DataNode::at(std::size_t index) const {
    if (!value_.is_array()) fail("expected an array, found " + std::string(kindOf(value_)));
    const std::string where = path_ + "[" + std::to_string(index) + "]";
    if (index >= value_.size())
        DataNode(value_, file_, where).fail("missing (the array has " + std::to_string(value_.size()) + ")");
    return DataNode(value_[index], file_, where);
}

// False on anything but an object, where at() would throw. A field set to null still counts as
// present.
bool DataNode::has(std::string_view field) const {
    return value_.is_object() && value_.contains(field);
}

// The library's own size() gives 0 for null and 1 for a plain value, hence the check.
std::size_t DataNode::size() const {
    if (!value_.is_array()) fail("expected an array, found " + std::string(kindOf(value_)));
    return value_.size();
}

std::string DataNode::string() const {
    if (!value_.is_string()) fail("expected a string, found " + std::string(kindOf(value_)));
    return value_.get<std::string>();
}

int DataNode::integer() const {
    if (!value_.is_number_integer()) fail("expected a whole number, found " + std::string(kindOf(value_)));
    // Read as 64 bits before the range test, so 3000000000 is refused instead of being changed by
    // the narrowing. 3.0 is stored as a float and has already failed the type test.
    const auto v = value_.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) fail("beyond 32 bits");
    return static_cast<int>(v);
}

// Whole numbers pass too: 3 and 3.0 read the same.
float DataNode::number() const {
    if (!value_.is_number()) fail("expected a number, found " + std::string(kindOf(value_)));
    return value_.get<float>();
}

bool DataNode::boolean() const {
    if (!value_.is_boolean()) fail("expected true or false, found " + std::string(kindOf(value_)));
    return value_.get<bool>();
}

glm::vec3 DataNode::vec3() const {
    if (!value_.is_array() || value_.size() != 3) fail("expected [x, y, z]");
    // Going through at() gives a bad element its index in the error, such as "[1]" for y.
    return {at(std::size_t{0}).number(), at(std::size_t{1}).number(), at(std::size_t{2}).number()};
}

std::vector<std::string> DataNode::strings() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < size(); ++i)
        out.push_back(at(i).string());
    return out;
}

DataFile::DataFile(std::string_view name) : name_(name) {
    for (const EmbeddedFile& f : embeddedDataFiles())
        if (name == f.name) {
            *this = DataFile(std::string(name), f.text);
            return;
        }
    throw DataError(std::string(name) + ": no such data file in this build");
}

DataFile::DataFile(std::string name, std::string_view text) : name_(std::move(name)) {
    try {
        json_ = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number too large for any type (7777e77777) is refused as out of range.
        throw DataError(name_ + ": not valid JSON (" + e.what() + ")");
    }
}

} // namespace content
