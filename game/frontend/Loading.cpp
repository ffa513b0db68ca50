/*
 * Registers Loading under LoadingScreen, adding no fields of its own.
 */
#include "game/frontend/Loading.h"

#include "engine/core/Registry.h"

using game::Loading;
DT_REGISTER(Loading, game::LoadingScreen) {}
