#pragma once
// A table of builders by name, as scenes and templates keep them: registered from static initialisers,
// found by name, listed in name order.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class Builder> class NamedBuilders {
public:
    // A second registration under a name replaces the first.
    void add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    bool exists(std::string_view name) const { return builders_.find(name) != builders_.end(); }
    // nullptr when nothing is registered under `name`.
    const Builder* find(std::string_view name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(builders_.size());
        for (const auto& entry : builders_)
            out.push_back(entry.first);
        return out;
    }

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

} // namespace engine
