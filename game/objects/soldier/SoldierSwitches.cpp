/*
 * Defines the two global debugging switches, both off at start.
 */
#include "game/objects/soldier/SoldierSwitches.h"

bool g_animationTweakingEnabled = false;
bool globalUseGrid = false;
