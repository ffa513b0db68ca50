/*
 * Both calls return at once and the address goes unused.
 */
#include "game/services/SFSafariView.h"

namespace game {

void SFSafariView::LaunchUrl(const std::string&) {}

void SFSafariView::Dismiss() {}

} // namespace game
