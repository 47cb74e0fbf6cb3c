// The path-finding manager over a level "levels/flat/" in the working
// folder, for manager_maps_check.py:
//   types BITS     declares search map "Flat" (levels 0 to 2) and vehicle
//                  "Soldier", builds the strategic maps from the level
//                  files there (createAllSearchTypes) and prints the report
//                  and then validateMaps' text
#include <cstdio>
#include <cstdlib>
#include <string>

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
    if (command != "types" || argc != 3)
        return 2;
    const int bits = std::atoi(argv[2]);
    MapPos::setSizeInBits(bits, 32, bits);
    MapPos::setScale(1, 1, 1);
    AIPathfinding pf;
    if (!pf.addSearchMap("Flat", false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0, 0, 0, 0, 2) ||
        !pf.addSearchType("Soldier", 0, 0))
        return 1;
    std::printf("%s", pf.createAllSearchTypes().c_str());
    std::printf("validate:%s\n", pf.validateMaps().c_str());
    return 0;
}
