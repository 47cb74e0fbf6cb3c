#pragma once
// Shared by the path-finding tests: a stepping AI clock, a grid of the given
// bits for one test (restored afterwards) and the file manager over a fresh
// temporary folder.

#include <cstdint>
#include <string>

#include "core/tests/TempDir.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/IAITimer.h"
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

} // namespace pathtest
