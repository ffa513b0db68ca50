#pragma once
// The one rule for which addresses leave the game: http and https only, whatever the letter case.
#include <string>
#include <string_view>

namespace platform {

// The scheme before "://", lower-cased; empty when the text has none.
std::string addressScheme(std::string_view address);
bool isWebAddress(std::string_view address);

} // namespace platform
