#pragma once
// The terrain module: registers the "PatchTerrain" template class and puts
// the terrain's console commands in place. Also the lookups the commands and
// other modules reach the terrain's template, the live terrain and its water
// through; each answers a borrowed pointer or null.

#include <list>
#include <vector>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::geom {

class ITerrain;
class ITerrainTemplate;
class PatchTerrainTemplate;
class WaterPatch;

// The active geometry template as a terrain template.
ITerrainTemplate* getPatchTerrainTemplate();
// The same, only when it is a patch terrain template.
PatchTerrainTemplate* getRealPatchTerrainTemplate();
// No shaders on the server.
void* getPatchShaderBuilder();
// The base terrain; null before the first terrain is installed.
ITerrain* getTerrain();
WaterPatch* getWater();
WaterPatch* getWaterBelow();

// The module's console commands, in registration order.
std::list<ConsoleObject*>& geomPatchTerrainList();

class PatchTerrainModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::geom
