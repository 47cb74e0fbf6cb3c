// The path-finding manager over a level "levels/flat/" in the working
// folder, for manager_maps_check.py:
//   types BITS     declares search map "Flat" (levels 0 to 2) and vehicle
//                  "Soldier", builds the strategic maps from the level
//                  files there (createAllSearchTypes) and prints the report
//                  and then validateMaps' text
//   generate BITS  the same declarations over a flat terrain with one wall
//                  of 4 x 4 boxes along x = 100 from z = 20 to z = 200, open
//                  from z = 100 to z = 112, seeded at (20, 20); builds and
//                  saves every map (createAllMaps) and prints the report
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/tests/BoxGeometry.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/objects/tests/NullGame.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

class FlatLevel : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    const std::string& getGameLevelPath() override { return path; }
    std::string path = "levels/flat/";
};

} // namespace

int main(int argc, char** argv)
{
    auto* unix = static_cast<mox2::io::IFileSystem*>(mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
    auto* files =
        static_cast<mox2::io::IFileManager*>(mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
    files->setBaseSystem(unix);
    mox2::io::fileManager = files;
    FlatLevel level;
    qz::game = &level;
    worldtest::FakeTerrain terrain;
    const std::string command = argc > 1 ? argv[1] : "";
    if ((command != "types" && command != "generate") || argc != 3)
        return 2;
    const int bits = std::atoi(argv[2]);
    MapPos::setSizeInBits(bits, 32, bits);
    MapPos::setScale(1, 1, 1);
    AIPathfinding pf;
    if (!pf.addSearchMap("Flat", false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0, 0, 0, 0, 2) ||
        !pf.addSearchType("Soldier", 0, 0))
        return 1;
    if (command == "types") {
        std::printf("%s", pf.createAllSearchTypes().c_str());
    } else {
        auto* manager = new mox2::world::ObjectManager();
        mox2::world::objectManager = manager;
        std::vector<mox2::world::Object*> wall;
        for (int z = 22; z < 200; z += 4) {
            if (z > 96 && z < 116)
                continue;
            auto* object = new mox2::world::Object();
            object->init();
            object->m_id = static_cast<std::uint32_t>(wall.size() + 1);
            auto* geometry = new worldtest::BoxGeometry(2.0f);
            object->setComponent(mox2::geom::IID_IGeometry, geometry);
            geometry->release();
            object->m_flags |= mox2::world::OF_HAS_COLLISION;
            manager->addObjectToGrid(object);
            object->setAbsolutePosition(mox2::Vec3(100.0f, 0.0f, static_cast<float>(z)));
            wall.push_back(object);
        }
        pf.setMapSpawnPoints(0, {mox2::Vec2(20.0f, 20.0f)});
        std::printf("%s", pf.createAllMaps().c_str());
        mox2::world::objectManager = nullptr;
        for (auto* object : wall)
            object->release();
        manager->release();
    }
    std::printf("validate:%s\n", pf.validateMaps().c_str());
    return 0;
}
