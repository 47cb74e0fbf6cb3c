#pragma once
// The vegetation tests run over the terrain tests' set-up (geometry, file
// and terrain classes, a file manager over the temporary folder) with the
// object classes and a template registry added, the reflection value types
// and the vegetation entries registered once, a flat terrain of a chosen
// size as the base terrain, and plant templates: an object template and a
// geometry template of the same name whose geometry has a given radius.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TerrainTestSupport.h"
#include "engine/GeomPatchTerrain/GeomUnderGrowthWrappers.h"
#include "engine/GeomPatchTerrain/OverGrowthManager.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/geometry/module/GeometryTemplateManager.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "PlantFakes.h"

namespace vegtest {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

// Registers the classes, value types and entries once, before any member
// of a test (the terrain fixture registers the terrain module, whose entries
// need the value types).
struct RegisteredOnce {
    RegisteredOnce();
};

// One fresh object manager, template registry and geometry template
// manager per test; the two vegetation managers made by the driver's call.
class VegetationTest : public ::testing::Test, private RegisteredOnce {
protected:
    void SetUp() override;
    void TearDown() override;

    // An object template and geometry template named `name`.
    PlantTemplate* addPlant(const std::string& name, float radius, bool mesh = false);
    // A growth type of `geometry` on the material at index `material`.
    GrowthManager::Type* addType(GrowthManager& m, int material, const std::string& geometry);
    // A reflection command line's answer.
    static std::string run(const std::string& line);

    terraintest::TerrainFixture files;
    geomtest::ScopedTemplateManager geometries;
    std::vector<PlantTemplate*> plants;
};

} // namespace vegtest
