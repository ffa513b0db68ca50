/*
 * Registers Loading_Start under LoadingScreen, adding no fields of its own.
 */
#include "game/frontend/Loading_Start.h"

#include "engine/core/Registry.h"

using game::Loading_Start;
DT_REGISTER(Loading_Start, game::LoadingScreen) {}
