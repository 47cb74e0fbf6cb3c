#pragma once
// Shared by the path-finding tests: a stepping AI clock, a grid of the given
// bits for one test (restored afterwards), the file manager over a fresh
// temporary folder, the game of a level path and an AI mesh loader with one
// mesh for every geometry.

#include <cstdint>
#include <string>

#include "core/tests/TempDir.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/interfaces/IAIMeshLoader.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/objects/tests/NullGame.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

namespace pathtest {

using namespace vorn;

inline std::string le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// An AI clock that moves on by a step at every read.
class StepTimer : public qz::ai::IAITimer {
public:
    double time = 0.0;
    double step = 0.0;
    float getGameTime() override { return 0.0f; }
    float getTimeIncrease() override { return 0.0f; }
    double getUpdateTime() override
    {
        const double t = time;
        time += step;
        return t;
    }
    bool reset() override { return true; }
};

struct GridScope {
    int xBits, yBits, zBits;
    GridScope(int x, int z)
        : xBits(qz::ai::MapPos::mSizeXInBits), yBits(qz::ai::MapPos::mSizeYInBits), zBits(qz::ai::MapPos::mSizeZInBits)
    {
        qz::ai::MapPos::setSizeInBits(x, 32, z);
        qz::ai::MapPos::setScale(1, 1, 1);
    }
    ~GridScope() { qz::ai::MapPos::setSizeInBits(xBits, yBits, zBits); }
};

struct FileScope {
    TempDir dir;
    mox2::io::IFileSystem* unix =
        static_cast<mox2::io::IFileSystem*>(mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
    mox2::io::IFileManager* files =
        static_cast<mox2::io::IFileManager*>(mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
    mox2::io::IFileManager* previous = mox2::io::fileManager;
    FileScope()
    {
        files->setBaseSystem(unix);
        mox2::io::fileManager = files;
    }
    ~FileScope()
    {
        mox2::io::fileManager = previous;
        files->release();
        unix->release();
    }
};

// The game while it lives, answering only its level path, under which the
// maps' "Pathfinding/" folder lies.
class LevelScope : public gametest::NullGame {
public:
    explicit LevelScope(std::string levelPath = "levels/flat/") : path(std::move(levelPath)) { qz::game = this; }
    ~LevelScope() override { qz::game = previous; }
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    const std::string& getGameLevelPath() override { return path; }

    std::string path;
    qz::IGame* previous = qz::game;
};

// The set pixels of a map over a side x side grid.
inline int countSet(const qz::ai::CellMap& map, int side)
{
    int count = 0;
    const int step = 1 << map.getLevel();
    for (int z = 0; z < side; z += step)
        for (int x = 0; x < side; x += step)
            count += map.getPixel(qz::ai::MapPos{x, 0, z}) ? 1 : 0;
    return count;
}

// Hands out one AI mesh for every geometry while it lives.
class OneMeshLoader : public qz::ai::IAIMeshLoader {
public:
    explicit OneMeshLoader(mox2::geom::ICollisionMesh* mesh) : m_mesh(mesh) {}
    mox2::geom::ICollisionMesh* getAIMesh(mox2::geom::IGeometry*) override { return m_mesh; }
    mox2::geom::ICollisionMesh* getAIMesh(const std::string&) override { return m_mesh; }
    bool reset() override { return true; }

private:
    mox2::geom::ICollisionMesh* m_mesh;
};

} // namespace pathtest
