#pragma once
// The mesh file fixtures, written once per test run by the independent
// Python writer beside the tests, and a file manager over a temporary
// folder through which templates open them (loose, or packed into a flat
// archive), with the collision classes registered as the server has them.

#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "WrittenFixtures.h"
#include "core/tests/TempDir.h"
#include "engine/GeomCollision/CollisionModule.h"
#include "io/streams/MemStream.h"
#include "io/tests/ArchiveWriter.h"

namespace meshfixtures {

using namespace vorn::mox2;

// Folder of the written mesh files; empty when the sources are not known.
inline const std::string& folder()
{
    static written_fixtures::FolderRemover remover;
    static const std::string path =
        written_fixtures::writeFolder("engine/geometry/tests/sm_files.py", "meshes", remover);
    return path;
}

inline std::string bytes(const std::string& name)
{
    return written_fixtures::readFile(folder(), name);
}

inline void registerCollisionClasses()
{
    static const bool done = [] {
        geomtest::registerGeometryClasses();
        classManager->registerServer(new geom::CollisionModule());
        return true;
    }();
    (void)done;
}

// A memory stream holding the bytes, positioned at their start.
inline io::IMemStream* memoryStream(const std::string& data)
{
    auto* stream = static_cast<io::IMemStream*>(io::MemStream::create(io::IID_IMemStream, nullptr));
    stream->write(data.data(), static_cast<unsigned>(data.size()));
    stream->seek(io::SOBegin, 0);
    return stream;
}

// Templates open their files through this file manager, over a temporary
// working folder; a fresh template manager is the singleton meanwhile.
struct MeshFiles : ::testing::Test {
    TempDir dir;
    geomtest::ScopedFileManager files;
    geomtest::ScopedTemplateManager manager;

    MeshFiles() { registerCollisionClasses(); }
    void SetUp() override
    {
        if (folder().empty())
            GTEST_SKIP() << "the fixture writer needs GAMEHOST_SOURCE_DIR and python3";
    }
    // Puts fixture `name` at StandardMesh/<as>.sm.
    static void place(const std::string& name, const std::string& as)
    {
        TempDir::put("standardmesh/" + as + ".sm", bytes(name));
    }
};

// A template of kind T loaded from fixture `name` (not built: the file is
// read from memory).
template <class T>
T* loadedTemplate(const std::string& name)
{
    auto* t = new T();
    io::IMemStream* stream = memoryStream(bytes(name));
    EXPECT_TRUE(t->load(stream)) << name;
    stream->release();
    return t;
}

} // namespace meshfixtures
