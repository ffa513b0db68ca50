#pragma once
// What the engine-semantics tests' small components did, one line per hook ("Name Hook"), in order.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace journal_support {

using Lines = std::vector<std::string>;

inline Lines& journal() {
    static Lines j;
    return j;
}

inline void note(std::string line) {
    journal().push_back(std::move(line));
}

// The journal lines whose second word is one of `hooks`, in order.
inline Lines only(std::initializer_list<std::string_view> hooks) {
    Lines out;
    for (auto& line : journal()) {
        const auto space = line.find(' ');
        const std::string_view hook =
            space == std::string::npos ? std::string_view() : std::string_view(line).substr(space + 1);
        for (auto h : hooks)
            if (hook == h) out.push_back(line);
    }
    return out;
}

} // namespace journal_support
