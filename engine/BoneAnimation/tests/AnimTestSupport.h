#pragma once
// Shared by the animation tests: the fixture files written once per run by
// the Python writer (anim_files.py), memory streams over their bytes, and
// the skeleton pools made as the animation module makes them.

#include <gtest/gtest.h>

#include <string>

#include "core/tests/TempDir.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/geometry/tests/GeometryTestSupport.h"
#include "engine/geometry/tests/WrittenFixtures.h"
#include "io/streams/MemStream.h"

namespace animtest {

using namespace vorn::mox2;
using vorn::anim::Skeleton;

inline const std::string& folder()
{
    static written_fixtures::FolderRemover remover;
    static const std::string path =
        written_fixtures::writeFolder("engine/BoneAnimation/tests/anim_files.py", "anim", remover);
    return path;
}

inline std::string bytes(const std::string& name)
{
    return written_fixtures::readFile(folder(), name);
}

// A stream over the bytes, read from its start; the caller releases it.
inline io::IMemStream* memoryStream(const std::string& data)
{
    auto* memory = new io::MemStream();
    memory->write(data.data(), static_cast<unsigned>(data.size()));
    memory->seek(io::SOBegin, 0);
    return static_cast<io::IMemStream*>(memory);
}

// Pools as the module creates them, for the whole test program.
inline void openPools()
{
    static const bool done = [] {
        geomtest::registerPoolClass();
        Skeleton::initMemory();
        return true;
    }();
    (void)done;
}

struct Fixtures : ::testing::Test {
    void SetUp() override
    {
        if (folder().empty())
            GTEST_SKIP() << "the fixture writer needs GAMEHOST_SOURCE_DIR and python3";
        openPools();
    }
};

// Reads fixture name into a skeleton.
inline bool loadSkeleton(const std::string& name, Skeleton& out)
{
    io::IMemStream* stream = memoryStream(bytes(name));
    bool ok = false;
    Skeleton loaded(name, ok, stream);
    stream->release();
    out = loaded;
    return ok;
}

inline void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace animtest
