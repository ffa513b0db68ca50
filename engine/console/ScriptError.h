#pragma once
// A mistake in a script (unknown command, target, field or operation, or a value that does not fit):
// the run stops and the message names the line.
#include <stdexcept>
#include <string>

namespace engine {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
