#pragma once
// The command language of the headless runner and the in-game console: one command per line,
// `#` starts a comment. A script's verdict is its exit code: 0 every expectation held, 1 some failed,
// 2 the script itself is wrong.
#include "engine/console/PathResolver.h"

#include <glm/vec2.hpp>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class CommandRunner {
public:
    // `runFrame` runs one frame of the given length; by default the current engine's frame.
    explicit CommandRunner(std::ostream& out, std::ostream& err, std::function<void(float)> runFrame = {});

    // Checks the whole script first (commands and their words), then runs it line by line.
    int runScript(std::istream& in);
    // Runs one line; throws ScriptError when the line is wrong. Returns false when an expectation failed.
    bool runLine(std::string_view line, int lineNumber);

    float frameTime() const { return frameTime_; }
    void setFrameTime(float dt) { frameTime_ = dt; }
    int failures() const { return failures_; }

    // Parses a value as scripts write it: 12, 1.5, true, "text", (1, 2, 3), none, @ObjectName.
    static Value parseValue(std::string_view text);
    // Compares with the language's rules (floats to 1e-4); throws ScriptError for values of unlike kinds.
    static bool compare(const Value& actual, std::string_view op, const Value& expected);

private:
    struct Line {
        int number;
        std::string command;
        std::string rest;
    };
    static Line parse(std::string_view text, int number);
    static void check(const Line& line);
    void runFrames(long count);
    void execute(const Line& line);
    void expect(const Line& line);
    // Whether the expectation written after `expect` holds now, and how it reads when it does not.
    bool holds(std::string_view expectation, std::string& shown);
    // `until SECONDS EXPECTATION`: frames until it holds, failing as `expect` does once the time is up.
    void until(const Line& line);
    std::string countOf(std::string_view what);
    // The commands that act as the player does, through the input feed; each runs the frames it needs.
    void spawn(std::string_view rest);
    void joystick(std::string_view rest);
    void key(std::string_view rest);
    void drag(std::string_view rest);
    void tap(std::string_view rest);
    void liftJoystick();

    std::ostream& out_;
    std::ostream& err_;
    std::function<void(float)> runFrame_;
    PathResolver paths_;
    float frameTime_ = 1.0f / 60.0f;
    int failures_ = 0;
    std::size_t logMark_ = 0;   // `log` prints from here
    std::size_t sceneMark_ = 0; // `expect log` searches from here
    bool lastExpectHeld_ = true;
    bool joystickHeld_ = false; // the script's finger is on the on-screen joystick
    glm::vec2 joystickPoint_{0.0f};
};

} // namespace engine
