#pragma once
// Makes the city from its parameters: the same parameters give the same city on every machine.
#include "content/city/CityLayout.h"

namespace content {

CityLayout generateCity(const CityParams& params);

} // namespace content
