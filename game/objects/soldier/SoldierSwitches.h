#pragma once
// Debugging switches of the soldiers, set by console commands and read by
// the soldier's frame update: with animation tweaking on, four keys of the
// keyboard change the speed of a soldier's animations. The frustum grid
// switch is kept for the scripts that set it; nothing reads it.

extern bool g_animationTweakingEnabled;
extern bool globalUseGrid;
