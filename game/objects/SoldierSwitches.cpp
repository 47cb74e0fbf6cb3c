/*
 * Defines two program-wide switches, both off at start.
 */
#include "game/objects/SoldierSwitches.h"

bool g_animationTweakingEnabled = false;
bool globalUseGrid = false;
