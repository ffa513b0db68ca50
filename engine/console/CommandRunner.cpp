/*
 * Runs text commands that drive the current engine: loading scenes, stepping frames, reading and
 * changing values, playing input and testing expectations. parse() cuts a line into command and
 * rest, check() refuses bad syntax, and execute() acts, taking for granted that check() passed.
 * runScript() checks the whole script before it executes the first line; runLine() does both for
 * one line. Frames are stepped through runFrames(), at the frame time `dt` sets. A malformed or
 * impossible command throws ScriptError, while a failed `expect` or `until` is printed and counted
 * in failures_.
 */
#include "engine/console/CommandRunner.h"

#include "engine/console/ScriptError.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <set>

namespace engine {

namespace {

// Largest difference at which two floats, or two components of a vector, still count as equal. It
// does not scale with the values: 1.00005 equals 1, 1.001 does not.
constexpr float kTolerance = 1e-4f;

// The most one command may ask for. A headless frame of the play scene takes about 0.1 ms in an
// optimised build, so ten million frames (about 46 hours of game time at 1/60 s) run in a quarter of an
// hour: a long soak that still ends. Past it a number is a slip (an extra digit, a wrong unit), and a run
// that never ends tells nothing. A hundred thousand seconds (about 28 hours) is the same bound in time,
// for `wait`, `dt` and `drag`.
constexpr long kMaxFrames = 10'000'000;
constexpr float kMaxSeconds = 100'000.0f;

// Drops blanks at both ends, including the '\r' that a Windows line ending can leave. The result
// is a view into s, empty when s holds nothing but blanks.
std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The first word, and the rest of the text after it. A quoted word keeps its quotes.
std::pair<std::string, std::string_view> firstWord(std::string_view s) {
    // Leading blanks go first so that the loop starts on a word. A quote left open makes the rest
    // of the text part of that word.
    s = trim(s);
    bool quoted = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (!quoted && (s[i] == ' ' || s[i] == '\t'))
            break;
    }
    // The word is a copy, but the rest is a view into the caller's text and must not outlive it.
    // `"My Door" 5` gives `"My Door"` and `5`.
    return {std::string(s.substr(0, i)), trim(s.substr(i))};
}

// An operation's arguments are words apart; a quoted text or a bracketed vector is one word whatever
// spaces it holds.
std::vector<std::string_view> argumentWords(std::string_view s) {
    std::vector<std::string_view> words;
    s = trim(s);
    // s is trimmed before each round, so a round takes at least one character and the loop ends.
    // `(1, 2, 3) true "a b"` gives three words.
    while (!s.empty()) {
        bool quoted = false;
        int depth = 0;
        std::size_t i = 0;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '(')
                ++depth;
            else if (!quoted && c == ')')
                --depth;
            else if (!quoted && depth <= 0 && (c == ' ' || c == '\t'))
                break;
        }
        words.push_back(s.substr(0, i));
        s = trim(s.substr(i));
    }
    return words;
}

// The argument types in order: "float", "vec3, bool, bool".
std::string signatureOf(const OperationInfo& op) {
    std::string names;
    for (const TypeDesc* t : op.arguments)
        names += (names.empty() ? "" : ", ") + t->name;
    return names;
}

// "no argument", "a float", "3 arguments (vec3, bool, bool)".
std::string describeArguments(const OperationInfo& op) {
    if (op.arguments.empty()) return "no argument";
    if (op.arguments.size() == 1) return "a " + signatureOf(op);
    return std::to_string(op.arguments.size()) + " arguments (" + signatureOf(op) + ")";
}

// Returns the text between the outer quotes and throws when either is missing. `\n` becomes a line
// break, and a backslash before another character gives that character: `"a\"b"` becomes a"b.
std::string unquote(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        throw ScriptError("expected a quoted text, got '" + std::string(s) + "'");
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        // The closing quote sits at size() - 1, so this test asks whether the escaped character
        // lies before it. A backslash right before the closing quote is kept as it stands.
        if (s[i] == '\\' && i + 2 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// Takes only text that is a number from end to end: "12" gives 12, while "12x", "1.5", an empty
// text or a value too large for long give nothing. from_chars accepts no leading '+' either.
std::optional<long> parseWhole(std::string_view s) {
    long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<float> parseNumber(std::string_view s) {
    // strtof reads nothing from an empty text and leaves its end pointer just where the test below
    // wants it, so without this line an empty text would pass as 0.
    if (s.empty()) return std::nullopt;
    std::string tmp(s);
    char* end = nullptr;
    const float f = std::strtof(tmp.c_str(), &end);
    // The end pointer must reach the end of the copy, so "1.5s" is refused; the finite test turns
    // away "inf", "nan" and overflow such as 1e39.
    if (end != tmp.c_str() + tmp.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

// A whole number from 0 to `most`.
long requireWhole(std::string_view s, const char* what, long most) {
    auto v = parseWhole(s);
    if (!v || *v < 0)
        throw ScriptError(std::string(what) + " must be a whole number, got '" + std::string(s) + "'");
    if (*v > most)
        throw ScriptError(std::string(what) + " must be at most " + std::to_string(most) + ", got " +
                          std::string(s));
    return *v;
}

// Seconds, from 0 (or just above it) to kMaxSeconds.
float requireSeconds(std::string_view s, const char* what, bool allowZero) {
    // Zero is fine for a waiting time but not for `dt`, since framesFor() divides by the frame
    // time.
    auto v = parseNumber(s);
    if (!v || *v < 0 || (!allowZero && *v == 0))
        throw ScriptError(std::string(what) + " must be a positive number, got '" + std::string(s) + "'");
    if (*v > kMaxSeconds)
        throw ScriptError(std::string(what) + " must be at most " + Value(kMaxSeconds).toString() +
                          " seconds, got " + std::string(s));
    return *v;
}

// The frames that cover `seconds` at frame time `dt`; a script error past kMaxFrames (a small `dt`).
long framesFor(float seconds, float dt, const char* what) {
    // In float, as frames have always been counted; an overflow to infinity is caught as too many.
    const double frames = std::ceil(seconds / dt - 1e-4);
    // The 1e-4 taken off before rounding up keeps float noise from adding a frame: at dt 0.1, 0.5
    // s is 5 frames even if the division lands just above 5, while 0.25 s is 3. The limit is
    // tested on the double, because an infinite count cannot be cast to long.
    if (frames > static_cast<double>(kMaxFrames))
        throw ScriptError(std::string(what) + " " + Value(seconds).toString() + " at dt " +
                          Value(dt).toString() + " is more than " + std::to_string(kMaxFrames) + " frames");
    return frames < 0 ? 0 : static_cast<long>(frames);
}

// A whole number a script writes where the game keeps an int.
std::optional<int> parseInt(std::string_view s) {
    // long can be wider than int, so the range is tested before the cast: 2147483647 passes,
    // 2147483648 gives nothing.
    auto v = parseWhole(s);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

// ordered() in compare() treats an operator it does not name as >=, so one added here needs a
// branch there too.
const std::set<std::string, std::less<>> kOperators = {"==", "!=", "<", "<=", ">", ">="};

// find() has the first say; the second pass takes the first live object of that name, active or
// not, which lets tap() tell a hidden object from a missing one. Returns nullptr when neither
// finds one.
GameObject* objectNamed(const std::string& name) {
    if (auto* go = GameObject::find(name)) return go;
    for (auto& o : Engine::current().objects())
        if (o->isAlive() && o->name() == name) return o.get();
    return nullptr;
}

// --- The commands that act as the player does -------------------------------------------------------

// The script's own fingers, apart from the window's (SDL numbers its fingers from 0, the mouse is the
// lowest id there is).
constexpr std::int64_t kJoystickFinger = -0x4A4F59;
// Each gesture has an id of its own, so a drag or a tap can run while the joystick's finger stays
// down.
constexpr std::int64_t kDragFinger = -0x445247;
constexpr std::int64_t kTapFinger = -0x544150;
// The registered class of the on-screen joystick, and what it tells of itself.
constexpr const char* kJoystickClass = "Joystick";

// What one `spawn` line asks for. Without `as`, name stays empty and the object keeps the name it
// was built with.
struct SpawnSpec {
    std::string templateName;
    std::optional<std::string> name;
    glm::vec3 at{0.0f};
    float facing = 0.0f; // degrees about the vertical
};

// check() calls this to refuse a bad line before the script starts, and spawn() calls it again for
// the values, so it must not change the game. The template comes first, then `as`, `at` and
// `facing` in whatever order.
SpawnSpec parseSpawn(std::string_view rest) {
    const std::string usage = "usage: spawn TEMPLATE [as \"NAME\"] [at (x, y, z)] [facing DEG]";
    auto [first, r] = firstWord(rest);
    if (first.empty()) throw ScriptError(usage);
    SpawnSpec s;
    s.templateName = first.front() == '"' ? unquote(first) : first;
    bool seenAs = false, seenAt = false, seenFacing = false;
    while (!r.empty()) {
        auto [word, after] = firstWord(r);
        // The seen flags send a repeated clause to the usage error instead of letting the later
        // one win.
        if (word == "as" && !seenAs) {
            auto [name, next] = firstWord(after);
            if (name.empty()) throw ScriptError(usage);
            s.name = unquote(name);
            r = next;
            seenAs = true;
        } else if (word == "at" && !seenAt) {
            // firstWord() would cut `(1, 2, 3)` at its first space, so the position is taken up to
            // its closing bracket.
            const auto close = after.find(')');
            if (after.empty() || after.front() != '(' || close == std::string_view::npos)
                throw ScriptError("spawn: at takes a position (x, y, z)");
            const Value v = CommandRunner::parseValue(after.substr(0, close + 1));
            // parseValue() also builds vectors of 2 or 4 numbers, which are no position.
            if (!v.is<glm::vec3>()) throw ScriptError("spawn: at takes a position (x, y, z)");
            s.at = v.as<glm::vec3>();
            r = trim(after.substr(close + 1));
            seenAt = true;
        } else if (word == "facing" && !seenFacing) {
            auto [degrees, next] = firstWord(after);
            const auto d = parseNumber(degrees);
            if (!d) throw ScriptError("spawn: facing takes degrees, got '" + degrees + "'");
            s.facing = *d;
            r = next;
            seenFacing = true;
        } else {
            throw ScriptError(usage);
        }
    }
    if (!Templates::exists(s.templateName)) {
        // Names are kept letter for letter; one that differs only in case is the likely slip.
        std::string hint;
        auto lower = [](std::string t) {
            for (char& ch : t)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return t;
        };
        for (const std::string& known : Templates::names())
            if (lower(known) == lower(s.templateName)) hint = " (did you mean " + known + "?)";
        throw ScriptError("unknown template '" + s.templateName + "'" + hint);
    }
    return s;
}

// `joystick X Y` gives the point, `joystick release` none.
std::optional<glm::vec2> parseJoystick(std::string_view rest) {
    const char* usage = "usage: joystick X Y (each -1..1) | joystick release";
    // The words must be used up: `joystick 0.5 -1` gives (0.5, -1), but a third word, or one after
    // `release`, is a usage error. Each axis is bounded by itself, so (1, 1) is allowed.
    auto [x, r] = firstWord(rest);
    if (x == "release") {
        if (!r.empty()) throw ScriptError(usage);
        return std::nullopt;
    }
    auto [y, extra] = firstWord(r);
    const auto fx = parseNumber(x), fy = parseNumber(y);
    if (!fx || !fy || !extra.empty()) throw ScriptError(usage);
    if (std::abs(*fx) > 1.0f || std::abs(*fy) > 1.0f)
        throw ScriptError("joystick: X and Y go from -1 to 1, got " + x + " " + y);
    return glm::vec2(*fx, *fy);
}

// `key NAME down|up`; the name may be quoted or not ("left shift").
std::pair<Key, bool> parseKey(std::string_view rest) {
    const char* usage = "usage: key NAME down|up";
    rest = trim(rest);
    // The state is the last word and everything before it is the name, so `key left shift down`
    // works without quotes.
    const auto split = rest.find_last_of(" \t");
    if (split == std::string_view::npos) throw ScriptError(usage);
    const std::string_view state = rest.substr(split + 1);
    const std::string_view nameText = trim(rest.substr(0, split));
    if ((state != "down" && state != "up") || nameText.empty()) throw ScriptError(usage);
    const std::string name = nameText.front() == '"' ? unquote(nameText) : std::string(nameText);
    const Key k = keyFromName(name);
    if (k == Key::Unknown)
        throw ScriptError("unknown key '" + name +
                          "' (keys are named like \"w\", \"space\", \"left shift\", "
                          "\"up\", \"f1\")");
    return {k, state == "down"};
}

struct DragSpec {
    glm::vec2 from, to;
    float seconds;
};

DragSpec parseDrag(std::string_view rest) {
    // Numbers are collected first and counted afterwards, so too few and too many get the same
    // usage message. Zero seconds are allowed; drag() then only presses and lifts.
    std::vector<float> n;
    while (!rest.empty()) {
        auto [word, r] = firstWord(rest);
        const auto v = parseNumber(word);
        if (!v) throw ScriptError("usage: drag X0 Y0 X1 Y1 SECONDS (pixels, origin bottom-left)");
        n.push_back(*v);
        rest = r;
    }
    if (n.size() != 5) throw ScriptError("usage: drag X0 Y0 X1 Y1 SECONDS (pixels, origin bottom-left)");
    if (n[4] < 0.0f) throw ScriptError("drag: SECONDS must be a positive number");
    if (n[4] > kMaxSeconds)
        throw ScriptError("drag: SECONDS must be at most " + Value(kMaxSeconds).toString() + ", got " +
                          Value(n[4]).toString());
    return {{n[0], n[1]}, {n[2], n[3]}, n[4]};
}

// The first live, active and enabled component of the joystick's class; nullptr when there is none.
Component* findJoystick(const ClassInfo*& cls) {
    // cls can be set even when no joystick is found, so callers must go by the returned pointer.
    // With a joystick, cls is the class that fieldOf() needs to read it.
    cls = Registry::instance().find(kJoystickClass);
    if (!cls || !cls->isComponent) return nullptr;
    for (auto& go : Engine::current().objects())
        if (go->isAlive() && go->activeInHierarchy())
            if (Component* c = go->getComponent(*cls); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Reads a registered field by name. A getter, where the field has one, goes before the stored
// value; otherwise the field's type loads it from its address in the object.
Value fieldOf(const ClassInfo& cls, Component& c, const char* name) {
    const FieldInfo* f = cls.findField(name);
    if (!f) throw ScriptError(std::string("the joystick tells no ") + name);
    void* self = cls.fromObject(&c);
    return f->get ? f->get(self) : f->type->load(f->address(self));
}

} // namespace

// An empty runFrame is replaced by stepping the current engine, looked up anew for each frame.
// Both log marks start at the end of the log, so lines written before the runner existed are
// neither printed by `log` nor found by `expect log`.
CommandRunner::CommandRunner(std::ostream& out, std::ostream& err, std::function<void(float)> runFrame)
    : out_(out), err_(err), runFrame_(std::move(runFrame)) {
    if (!runFrame_) runFrame_ = [](float dt) { Engine::current().frame(dt); };
    logMark_ = sceneMark_ = Debug::lines().size();
}

CommandRunner::Line CommandRunner::parse(std::string_view text, int number) {
    // Strip a comment: '#' outside quotes.
    bool quoted = false;
    // Quotes are followed so that a '#' inside a text stays: `echo "a # b" # note` keeps `"a #
    // b"`. An escaped quote does not end the text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\'))
            quoted = !quoted;
        else if (text[i] == '#' && !quoted) {
            text = text.substr(0, i);
            break;
        }
    }
    auto [cmd, rest] = firstWord(text);
    // Line holds copies, so runScript() can reuse its text buffer for the next line.
    return {number, cmd, std::string(rest)};
}

// Tests what can be known before the script runs: word counts, number ranges, operators, and the
// names of scenes, templates and keys. Objects and the targets of paths are left to execute(), as
// they may come into being only while the script runs.
void CommandRunner::check(const Line& l) {
    // Quoted texts count as one word here, but a vector written with spaces counts as several.
    auto words = [&] {
        std::vector<std::string> w;
        std::string_view r = l.rest;
        while (!r.empty()) {
            auto [word, rest] = firstWord(r);
            w.push_back(word);
            r = rest;
        }
        return w;
    }();
    auto need = [&](std::size_t n, const char* usage) {
        if (words.size() != n) throw ScriptError(std::string("usage: ") + usage);
    };
    const std::string& c = l.command;
    if (c.empty()) return;
    if (c == "scene") {
        if (l.rest.empty()) throw ScriptError("usage: scene NAME");
        const std::string name = l.rest.front() == '"' ? unquote(l.rest) : l.rest;
        if (!SceneManager::exists(name)) throw ScriptError("unknown scene '" + name + "'");
    } else if (c == "frames")
        need(1, "frames N"), requireWhole(words[0], "frames", kMaxFrames);
    else if (c == "wait")
        need(1, "wait SECONDS"), requireSeconds(words[0], "wait", true);
    else if (c == "dt")
        need(1, "dt SECONDS"), requireSeconds(words[0], "dt", false);
    else if (c == "call") {
        if (words.empty()) throw ScriptError("usage: call TARGET.PATH.OP [ARG]");
        // The parts are dropped; whether the path leads anywhere shows only when the line runs and
        // resolves it.
        PathResolver::split(words[0]);
    } else if (c == "get")
        need(1, "get TARGET.PATH"), PathResolver::split(words[0]);
    else if (c == "set") {
        // At least two words, not exactly two: a value such as (1, 2, 3) makes three words of its
        // own.
        if (words.size() < 2) throw ScriptError("usage: set TARGET.PATH VALUE");
        PathResolver::split(words[0]);
    } else if (c == "count")
        need(1, "count CLASS | count \"Name\"");
    else if (c == "until") {
        if (words.size() < 2) throw ScriptError("usage: until SECONDS TARGET.PATH OP VALUE");
        requireSeconds(words[0], "until", true);
        const std::size_t space = l.rest.find(' ');
        check(Line{l.number, "expect", std::string(trim(std::string_view(l.rest).substr(space + 1)))});
    } else if (c == "expect") {
        if (words.empty()) throw ScriptError("usage: expect TARGET.PATH OP VALUE");
        if (words[0] == "log") {
            need(2, "expect log \"TEXT\"");
            unquote(words[1]);
        } else if (words[0] == "count") {
            need(4, "expect count CLASS OP N");
            if (!kOperators.count(words[2])) throw ScriptError("unknown operator '" + words[2] + "'");
            // This limit keeps the number within int, to which holds() casts it.
            requireWhole(words[3], "count", INT32_MAX);
        } else {
            // The value may be several words and is not parsed yet, because an @Name in it may not
            // exist before the script runs.
            if (words.size() < 3 || !kOperators.count(words[1]))
                throw ScriptError("usage: expect TARGET.PATH OP VALUE, OP one of == != < <= > >=");
            PathResolver::split(words[0]);
        }
    } else if (c == "prefs") {
        if (words.empty())
            throw ScriptError("usage: prefs clear | prefs set KEY INT | prefs setfloat KEY FLOAT");
        if (words[0] == "clear")
            need(1, "prefs clear");
        else if (words[0] == "set") {
            need(3, "prefs set KEY INT");
            if (!parseInt(words[2])) throw ScriptError("prefs set takes a 32-bit integer");
        } else if (words[0] == "setfloat") {
            need(3, "prefs setfloat KEY FLOAT");
            if (!parseNumber(words[2])) throw ScriptError("prefs setfloat takes a number");
        } else
            throw ScriptError("unknown prefs command '" + words[0] + "'");
    } else if (c == "random") {
        need(4, "random next LO HI VALUE");
        if (words[0] != "next") throw ScriptError("usage: random next LO HI VALUE");
        for (int i = 1; i < 4; ++i)
            if (!parseInt(words[i]))
                throw ScriptError("random next takes whole numbers of 32 bits, got '" + words[i] + "'");
        const int lo = *parseInt(words[1]), hi = *parseInt(words[2]), v = *parseInt(words[3]);
        // LO and HI may come in either order and both ends count: `random next 5 1 5` passes,
        // `random next 1 5 6` does not.
        if (v < std::min(lo, hi) || v > std::max(lo, hi))
            throw ScriptError("random next: " + words[3] + " is outside " + words[1] + ".." + words[2]);
    } else if (c == "log")
        need(0, "log");
    else if (c == "echo")
        return;
    else if (c == "spawn")
        parseSpawn(l.rest);
    else if (c == "destroy")
        need(1, "destroy \"NAME\""), unquote(words[0]);
    else if (c == "joystick")
        parseJoystick(l.rest);
    else if (c == "key")
        parseKey(l.rest);
    else if (c == "drag")
        parseDrag(l.rest);
    else if (c == "tap")
        need(1, "tap \"OBJECT NAME\""), unquote(words[0]);
    else
        throw ScriptError("unknown command '" + c + "'");
}

// Returns 2 when a line is malformed or a command cannot be carried out, 1 when the script got
// through but expectations failed, and 0 otherwise.
int CommandRunner::runScript(std::istream& in) {
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    bool bad = false;
    while (std::getline(in, text)) {
        ++number;
        // Editors that save UTF-8 may open the file with a byte-order mark; it is no part of the command.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        Line l = parse(text, number);
        try {
            // Checking goes on after a bad line, so one run lists the bad lines together.
            check(l);
        } catch (const ScriptError& e) {
            err_ << "ERROR line " << number << ": " << e.what() << std::endl;
            bad = true;
        }
        if (!l.command.empty()) lines.push_back(std::move(l));
    }
    // Nothing has been executed yet, so a typo on the last line stops the script before its first
    // command.
    if (bad) return 2;
    for (auto& l : lines) {
        try {
            execute(l);
        } catch (const ScriptError& e) {
            err_ << "ERROR line " << l.number << ": " << e.what() << std::endl;
            // An error ends the run at once, unlike a failed `expect`: the lines after it would
            // build on a step that did not happen.
            return 2;
        }
        // A quit request ends the script early; failures counted up to then still decide the
        // result.
        if (Engine::current().quitRequested()) break;
    }
    return failures_ > 0 ? 1 : 0;
}

// Lets a ScriptError reach the caller, where runScript() would print it. The result tells only
// whether this line added a failure, found by comparing failures_ before and after, so earlier
// failures do not matter.
bool CommandRunner::runLine(std::string_view text, int lineNumber) {
    Line l = parse(text, lineNumber);
    check(l);
    if (l.command.empty()) return true;
    const int before = failures_;
    execute(l);
    return failures_ == before;
}

// May run fewer frames than asked, since a quit request stops it before the next one. Callers
// cannot assume that the time has passed.
void CommandRunner::runFrames(long count) {
    for (long i = 0; i < count && !Engine::current().quitRequested(); ++i)
        runFrame_(frameTime_);
}

// Needs a line that check() has passed: it takes the front of the rest and dereferences parsed
// numbers without testing them, and skips a command it does not know. What depends on the state of
// the game is tested here and throws ScriptError.
void CommandRunner::execute(const Line& l) {
    const std::string& c = l.command;
    const std::string_view rest = l.rest;
    if (c == "scene") {
        const std::string name = rest.front() == '"' ? unquote(rest) : std::string(rest);
        if (!SceneManager::exists(name)) throw ScriptError("unknown scene '" + name + "'");
        // Set before the load, so that `expect log` covers what the new scene writes while
        // loading, but nothing logged before this command.
        sceneMark_ = Debug::lines().size();
        liftJoystick(); // the next scene's joystick must not find a finger it never felt go down
        SceneManager::load(name);
        // The load takes effect at the end of this frame; the next one runs Start and the first Update.
        runFrames(2);
    } else if (c == "frames") {
        runFrames(requireWhole(rest, "frames", kMaxFrames));
    } else if (c == "wait") {
        // Counted with the frame time now in force: `wait 1` is 10 frames at dt 0.1 and 20 at dt
        // 0.05.
        runFrames(framesFor(requireSeconds(rest, "wait", true), frameTime_, "wait"));
    } else if (c == "dt") {
        frameTime_ = requireSeconds(rest, "dt", false);
    } else if (c == "call") {
        auto [path, argText] = firstWord(rest);
        auto [node, opName] = paths_.resolveForCall(path);
        void* self = nullptr;
        // The lookup also fills in self, the object that callWith() runs the operation on.
        const OperationInfo* op = PathResolver::findOperation(node, opName, self);
        if (!op) throw ScriptError("unknown operation '" + opName + "' of " + node.where.str());
        std::vector<Value> args;
        for (std::string_view word : argumentWords(argText))
            args.push_back(parseValue(word));
        if (args.empty() && !op->arguments.empty())
            throw ScriptError(opName + " needs " +
                              (op->arguments.size() == 1 ? "an argument (" : "arguments (") +
                              signatureOf(*op) + ")");
        if (args.size() != op->arguments.size())
            throw ScriptError(opName + " takes " + describeArguments(*op));
        Value result;
        // Arguments of the wrong type come back as invalid_argument. It is turned into a
        // ScriptError because that is what runScript() catches and reports with the line number.
        try {
            result = op->callWith(self, args);
        } catch (const std::invalid_argument&) {
            std::string given;
            for (const Value& a : args)
                given += (given.empty() ? "" : ", ") + std::string(a.kindName());
            throw ScriptError(opName + " takes " + describeArguments(*op) + ", not " + given);
        }
        if (!result.isNone()) out_ << path << " = " << result.toString() << std::endl;
    } else if (c == "get") {
        // Resolve and read before printing, so that a bad path leaves no half-written line.
        const std::string text = PathResolver::describe(paths_.resolve(rest));
        out_ << rest << " = " << text << std::endl;
    } else if (c == "set") {
        auto [path, valueText] = firstWord(rest);
        auto node = paths_.resolve(path);
        if (!node.setter) throw ScriptError(path + " is read-only");
        const Value v = parseValue(valueText);
        if (!node.setter(v))
            throw ScriptError(std::string(valueText) + " does not fit " + path +
                              PathResolver::valuesOf(node));
    } else if (c == "count") {
        const std::string n = countOf(rest);
        out_ << "count " << rest << " = " << n << std::endl;
    } else if (c == "expect") {
        expect(l);
    } else if (c == "until") {
        until(l);
    } else if (c == "prefs") {
        auto [sub, args] = firstWord(rest);
        auto [key, value] = firstWord(args);
        if (sub == "clear")
            Prefs::deleteAll();
        else if (sub == "set")
            Prefs::setInt(key, *parseInt(value));
        else
            Prefs::setFloat(key, *parseNumber(value));
    } else if (c == "random") {
        auto [next, a] = firstWord(rest);
        auto [lo, b] = firstWord(a);
        auto [hi, v] = firstWord(b);
        Random::queueNext(*parseInt(lo), *parseInt(hi), *parseInt(v));
    } else if (c == "log") {
        const auto& lines = Debug::lines();
        // Starts at lines.first() when the mark lies before it. Moving the mark to the end
        // afterwards keeps a line from being printed twice; `expect log` has its own mark and
        // still finds lines printed here.
        for (std::size_t i = std::max(logMark_, lines.first()); i < lines.size(); ++i) {
            const char* level = lines[i].level == LogLevel::Error     ? "error: "
                                : lines[i].level == LogLevel::Warning ? "warning: "
                                                                      : "";
            out_ << level << lines[i].text << std::endl;
        }
        logMark_ = lines.size();
    } else if (c == "echo") {
        out_ << rest << std::endl;
    } else if (c == "spawn") {
        spawn(rest);
    } else if (c == "destroy") {
        const std::string name = unquote(rest);
        GameObject* go = objectNamed(name);
        if (!go) throw ScriptError("no object named \"" + name + "\"");
        // No frame runs here, nor after `spawn`, so a script that needs the game to respond
        // follows with `frames 1`.
        destroy(go);
    } else if (c == "joystick") {
        joystick(rest);
    } else if (c == "key") {
        key(rest);
    } else if (c == "drag") {
        drag(rest);
    } else if (c == "tap") {
        tap(rest);
    }
}

void CommandRunner::spawn(std::string_view rest) {
    // Parsed again, as check() keeps nothing. The turn is about the Y axis in degrees, so `facing
    // 90` is a quarter turn.
    const SpawnSpec s = parseSpawn(rest);
    const glm::quat yaw = glm::angleAxis(glm::radians(s.facing), glm::vec3(0.0f, 1.0f, 0.0f));
    GameObject* go = instantiate(s.templateName, s.at, yaw);
    if (!go) throw ScriptError("template '" + s.templateName + "' built nothing");
    // Renamed only once it is built, so code that runs inside instantiate() still sees the earlier
    // name.
    if (s.name) go->setName(*s.name);
}

// Lifts the finger at its last point and does nothing when none is down, so callers need not ask
// first. It runs no frame itself; both callers do so afterwards.
void CommandRunner::liftJoystick() {
    if (!joystickHeld_) return;
    InputFeed::pointerUp(kJoystickFinger, joystickPoint_);
    joystickHeld_ = false;
}

// Through a touch on the joystick's ring, so a script drives the same code a thumb does. One frame runs,
// so the next line sees the joystick pushed (or let go).
void CommandRunner::joystick(std::string_view rest) {
    const std::optional<glm::vec2> to = parseJoystick(rest);
    if (!to) {
        liftJoystick();
        runFrames(1);
        return;
    }
    const ClassInfo* cls = nullptr;
    Component* stick = findJoystick(cls);
    if (!stick) throw ScriptError("joystick: there is no on-screen joystick in this scene");
    const glm::vec2 centre = fieldOf(*cls, *stick, "screenCentre").as<glm::vec2>();
    const float radius = fieldOf(*cls, *stick, "screenRadius").as<float>();
    // The ring is read anew for each command, as it may have moved. With its centre at (100, 100)
    // and a radius of 50, `joystick 1 0` touches pixel (150, 100).
    joystickPoint_ = centre + *to * radius;
    // A finger already down is moved, so successive `joystick` lines form one touch until a
    // release, a new scene or a failure ends it.
    if (joystickHeld_)
        InputFeed::pointerMove(kJoystickFinger, joystickPoint_);
    else
        InputFeed::pointerDown(kJoystickFinger, joystickPoint_);
    joystickHeld_ = true;
    const Ref<Component> kept(stick); // the frame may destroy it
    runFrames(1);

    // The touch counts as taken when the component still exists, its fingerId is 0 or more and the
    // class's static dragging is true. A class without that static fails the test.
    const StaticInfo* dragging = cls->findStatic("dragging");
    Component* now = kept.get();
    const bool held = now && fieldOf(*cls, *now, "fingerId").as<int>() >= 0 && dragging &&
                      dragging->get().is<bool>() && dragging->get().as<bool>();
    if (!held) {
        // Withdrawn before the throw, so that no finger stays down and the next `joystick` starts
        // with a fresh press.
        InputFeed::pointerCancel(kJoystickFinger);
        joystickHeld_ = false;
        throw ScriptError("joystick: the joystick did not take the touch at pixel (" +
                          Value(joystickPoint_.x).toString() + ", " + Value(joystickPoint_.y).toString() +
                          "); something covers it, or it went away");
    }
}

// Held or let go from the next frame on; one frame runs, so the next line sees it.
void CommandRunner::key(std::string_view rest) {
    const auto [k, down] = parseKey(rest);
    // Nothing is released at the end of the line: after `key w down`, it takes `key w up` to send
    // the release.
    InputFeed::key(k, down);
    runFrames(1);
}

// Down at the start (one frame), then moved along the line over the frames that cover SECONDS, and
// lifted at the end (one more frame).
void CommandRunner::drag(std::string_view rest) {
    const DragSpec d = parseDrag(rest);
    // Worked out before the press, since framesFor() can throw and would then leave the finger
    // down.
    const long steps = framesFor(d.seconds, frameTime_, "drag");
    InputFeed::pointerDown(kDragFinger, d.from);
    runFrames(1);
    // At dt 0.1, `drag 0 0 100 0 0.4` moves to x 25, 50, 75 and 100, and takes 6 frames with the
    // press and the lift. With 0 seconds the loop is skipped, so nothing is divided by zero, and
    // the finger goes up at the end point.
    for (long i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        InputFeed::pointerMove(kDragFinger, d.from + (d.to - d.from) * t);
        runFrames(1);
    }
    InputFeed::pointerUp(kDragFinger, d.to);
    runFrames(1);
}

// Down on the centre of the object's layout rectangle for one frame, up there the next: a button under
// it is pressed, then clicked.
void CommandRunner::tap(std::string_view rest) {
    const std::string name = unquote(rest);
    GameObject* go = objectNamed(name);
    if (!go) throw ScriptError("no object named \"" + name + "\"");
    const auto* rect = go->getComponent<RectTransform>();
    if (!rect) throw ScriptError("\"" + name + "\" is not on the user interface (it has no RectTransform)");
    // objectNamed() can return an inactive object, so this is tested before a touch goes to its
    // pixel and lands on something else.
    if (!go->activeInHierarchy()) throw ScriptError("\"" + name + "\" is hidden; a tap cannot reach it");
    // Taken once, before a frame runs: the press may move or destroy the object, and rect must not
    // be used after that.
    const glm::vec2 at = rect->screenRect().center();
    InputFeed::pointerDown(kTapFinger, at);
    runFrames(1);
    InputFeed::pointerUp(kTapFinger, at);
    runFrames(1);
}

// Quotes choose what is counted: `"Crate"` counts live objects of that name, active or not, and
// `Crate` live components of that class. Finding none gives "0", while an unknown class is an
// error.
std::string CommandRunner::countOf(std::string_view what) {
    std::size_t n = 0;
    if (!what.empty() && what.front() == '"') {
        const std::string name = unquote(what);
        for (auto& o : Engine::current().objects())
            if (o->isAlive() && o->name() == name) ++n;
    } else {
        const ClassInfo* cls = Registry::instance().find(what);
        if (!cls || !cls->isComponent)
            throw ScriptError("unknown component class '" + std::string(what) + "'");
        n = Engine::current().liveComponentCount(*cls);
    }
    return std::to_string(n);
}

// Fills shown with the text for a failure message, even when the expectation holds. One that
// cannot be tested, such as a path that does not resolve, throws: expect() passes that on, until()
// takes it as not held yet.
bool CommandRunner::holds(std::string_view expectation, std::string& shown) {
    auto [first, rest] = firstWord(expectation);
    if (first == "log") {
        const std::string text = unquote(rest);
        shown = "no log line contains \"" + text + "\"";
        // Searches from the last `scene` command on, so a line logged before it cannot satisfy the
        // expectation.
        return Debug::contains(text, sceneMark_);
    }
    if (first == "count") {
        auto [what, r1] = firstWord(rest);
        auto [op, r2] = firstWord(r1);
        const std::string actual = countOf(what);
        shown = "count " + what + " " + op + " " + std::string(r2) + " (is " + actual + ")";
        // Both sides are ints, so the tolerance plays no part. `count Crate >= 3` with two alive
        // fails and shows "count Crate >= 3 (is 2)".
        return compare(Value(std::stoi(actual)), op,
                       Value(static_cast<int>(requireWhole(r2, "count", INT32_MAX))));
    }
    auto [op, valueText] = firstWord(rest);
    const Value actual = PathResolver::read(paths_.resolve(first));
    const Value expected = parseValue(valueText);
    shown = first + " " + op + " " + std::string(valueText) + " (is " + actual.toString() + ")";
    return compare(actual, op, expected);
}

void CommandRunner::expect(const Line& l) {
    std::string shown;
    if (!holds(l.rest, shown)) {
        // Counted, not thrown, so the lines that follow still run.
        ++failures_;
        out_ << "FAIL line " << l.number << ": " << shown << std::endl;
    }
}

void CommandRunner::until(const Line& l) {
    const auto words = firstWord(l.rest);
    const std::string limitText(words.first);
    // Names of their own, not a structured binding: clang 14 lets no lambda capture one.
    const std::string_view expectation = words.second;
    // The limit is a number of frames: 0.3 s at dt 0.1 allows 3 frames and 4 tests, one before
    // each frame and one after the last. With 0 s the expectation is tested once.
    const long most = framesFor(requireSeconds(limitText, "until", true), frameTime_, "until");
    std::string shown;
    // A path that does not resolve yet (the object comes with the next scene) is not held yet either;
    // it is an error only if it never resolves.
    auto heldNow = [&] {
        try {
            return holds(expectation, shown);
        } catch (const ScriptError& e) {
            // Takes the place of the compared values, so the failure line tells why the last try
            // could not be tested.
            shown = e.what();
            return false;
        }
    };
    for (long i = 0; i < most; ++i) {
        if (heldNow()) return;
        runFrames(1);
    }
    if (heldNow()) return;
    ++failures_;
    out_ << "FAIL line " << l.number << ": not within " << limitText << " s: " << shown << std::endl;
}

// The form of the text settles the type: fixed words first, then the opening character for texts,
// objects and vectors, and numbers last. Text that fits none of these throws.
Value CommandRunner::parseValue(std::string_view text) {
    text = trim(text);
    if (text.empty()) throw ScriptError("missing value");
    if (text == "none") return Value(Ref<Object>());
    if (text == "true") return Value(true);
    if (text == "false") return Value(false);
    if (text.front() == '"') return Value(unquote(text));
    if (text.front() == '@') {
        // @Door and @"Big Door" both work; the quotes matter in `call`, where a blank would split
        // the arguments. The name is looked up at once, so the object must already exist.
        const std::string name =
            text.size() > 1 && text[1] == '"' ? unquote(text.substr(1)) : std::string(text.substr(1));
        GameObject* go = objectNamed(name);
        if (!go) throw ScriptError("no object named \"" + name + "\"");
        return Value(static_cast<Object*>(go));
    }
    if (text.front() == '(') {
        // Also refuses a lone "(", so there are two brackets to cut off below.
        if (text.back() != ')') throw ScriptError("a vector is written (x, y, z)");
        std::vector<float> parts;
        std::string_view body = text.substr(1, text.size() - 2);
        while (true) {
            const auto comma = body.find(',');
            // Without a comma, substr() runs to the end, so the last number needs no case of its
            // own. An empty part, as in () or (1, , 3), is a bad number.
            auto n = parseNumber(trim(body.substr(0, comma)));
            if (!n) throw ScriptError("bad number in vector " + std::string(text));
            parts.push_back(*n);
            if (comma == std::string_view::npos) break;
            body = body.substr(comma + 1);
        }
        switch (parts.size()) {
        case 2:
            return Value(glm::vec2(parts[0], parts[1]));
        case 3:
            return Value(glm::vec3(parts[0], parts[1], parts[2]));
        case 4:
            return Value(glm::vec4(parts[0], parts[1], parts[2], parts[3]));
        default:
            throw ScriptError("a vector has 2, 3 or 4 numbers");
        }
    }
    // Tried before floats, so 3 becomes an int, while 3.0 and 1e3 are not used up by parseWhole()
    // and become floats.
    if (auto whole = parseWhole(text)) {
        if (*whole < INT32_MIN || *whole > INT32_MAX)
            throw ScriptError(std::string(text) + " is beyond 32 bits");
        return Value(static_cast<int>(*whole));
    }
    if (auto f = parseNumber(text)) return Value(*f);
    throw ScriptError("bad value '" + std::string(text) + "' (strings are written in double quotes)");
}

// An int may be compared with a float; otherwise both sides must be of the same kind. Numbers and
// texts have an order, while true/false, vectors and objects take == and != only and throw for the
// rest.
bool CommandRunner::compare(const Value& a, std::string_view op, const Value& b) {
    // equal is passed apart from cmp because floats within the tolerance are equal although one is
    // larger: for 1.00005 and 1, `>` is false and `>=` is true.
    auto ordered = [&](int cmp, bool equal) {
        if (op == "==") return equal;
        if (op == "!=") return !equal;
        if (op == "<") return !equal && cmp < 0;
        if (op == "<=") return equal || cmp < 0;
        if (op == ">") return !equal && cmp > 0;
        return equal || cmp > 0;
    };
    auto equalityOnly = [&](bool equal, const char* what) {
        if (op != "==" && op != "!=") throw ScriptError(std::string(what) + " compare with == or != only");
        return op == "==" ? equal : !equal;
    };
    const bool aNum = a.is<int>() || a.is<float>(), bNum = b.is<int>() || b.is<float>();
    if (aNum && bNum) {
        const float x = *a.toFloat(), y = *b.toFloat();
        // Two ints must match exactly; the tolerance applies as soon as one side is a float.
        const bool exact = a.is<int>() && b.is<int>();
        const bool equal = exact ? a.as<int>() == b.as<int>() : std::abs(x - y) <= kTolerance;
        return ordered(x < y ? -1 : (x > y ? 1 : 0), equal);
    }
    if (a.is<bool>() && b.is<bool>()) return equalityOnly(a.as<bool>() == b.as<bool>(), "true/false");
    if (a.is<std::string>() && b.is<std::string>()) {
        // Texts are ordered by their bytes, so "Z" comes before "a".
        const int cmp = a.as<std::string>().compare(b.as<std::string>());
        return ordered(cmp, cmp == 0);
    }
    // Tests each component by itself, not the distance between the points. length() is the number
    // of components, so one lambda serves all three vector sizes.
    auto near = [](auto u, auto v) {
        for (int i = 0; i < u.length(); ++i)
            if (std::abs(u[i] - v[i]) > kTolerance) return false;
        return true;
    };
    if (a.is<glm::vec2>() && b.is<glm::vec2>())
        return equalityOnly(near(a.as<glm::vec2>(), b.as<glm::vec2>()), "vectors");
    if (a.is<glm::vec3>() && b.is<glm::vec3>())
        return equalityOnly(near(a.as<glm::vec3>(), b.as<glm::vec3>()), "vectors");
    if (a.is<glm::vec4>() && b.is<glm::vec4>())
        return equalityOnly(near(a.as<glm::vec4>(), b.as<glm::vec4>()), "vectors");
    if (a.isObject() && b.isObject()) {
        // @Name names a game object; a component field compares equal when it sits on that object.
        Object* x = a.toObject();
        Object* y = b.toObject();
        // Maps a component to the object it sits on; a game object or null comes back as it is.
        auto owner = [](Object* o) -> Object* {
            if (auto* c = dynamic_cast<Component*>(o); c && dynamic_cast<GameObject*>(o) == nullptr)
                return &c->gameObject();
            return o;
        };
        // Two nulls are equal, which makes `== none` a test for an empty reference. Two different
        // components of one object are not equal, since one side has to be the game object itself.
        const bool equal = x == y || (x && y && owner(x) == owner(y) &&
                                      (dynamic_cast<GameObject*>(x) || dynamic_cast<GameObject*>(y)));
        return equalityOnly(equal, "objects");
    }
    // Kinds that do not match end here, such as a number against a quoted text; nothing is
    // converted to make them fit.
    throw ScriptError(std::string("cannot compare ") + a.kindName() + " with " + b.kindName());
}

} // namespace engine
