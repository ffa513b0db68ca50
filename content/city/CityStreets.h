#pragma once
// The traffic and crowd network of a generated city: lanes along its roads and through its junctions,
// lights planned for every junction of three or more arms, stop lines, parking spots from the car
// parks, and the pavements with their crossings.
#include "content/city/CityLayout.h"

#include "packages/streets/SignalPlanner.h"
#include "packages/streets/StreetNetwork.h"

namespace content {

packages::StreetNetwork buildStreetNetwork(const CityLayout& city,
                                           const packages::SignalTiming& timing = packages::SignalTiming{});

} // namespace content
