#pragma once
// The vegetation managers' entries in the reflection tree, the vocabulary
// of the vegetation settings trees: the two managers, their settings, the
// 17 materials by name with their growth types, and one tree file per
// manager. The terrain template's level-of-detail and cell settings too.

#include <string>
#include <vector>

#include "engine/GeomPatchTerrain/GrowthManager.h"

namespace vorn::mox2::geom {

class GeomUnderGrowthWrappers {
public:
    static void addWrappers();
    static std::vector<GrowthManager::Material*>& getMaterialVec(GrowthManager* manager);
    static std::string getMaterialName(GrowthManager*, std::vector<GrowthManager::Material*>& materials,
                                       std::vector<GrowthManager::Material*>::iterator position);
    static std::vector<GrowthManager::Type*>& getTypeVec(GrowthManager::Material* material);
    static std::string getTypeName(GrowthManager::Material*, std::vector<GrowthManager::Type*>& types,
                                   std::vector<GrowthManager::Type*>::iterator position);
};

// Run by the geometry module's init (handed over when the program loads).
void addGeomUnderGrowthWrappers();
// Run by the terrain module's init.
void addGeomPatchTerrainWrappers();

} // namespace vorn::mox2::geom
