#pragma once
// The mesh file fixtures, written once per test run by the independent
// Python writer beside the tests, and a file manager over a temporary
// folder through which templates open them (loose, or packed into a flat
// archive), with the collision classes registered as the server has them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "GeometryTestSupport.h"
#include "core/tests/TempDir.h"
#include "engine/GeomCollision/CollisionModule.h"
#include "io/FileManager.h"
#include "io/FileSystem.h"
#include "io/FlatArchive.h"
#include "io/IoSingletons.h"
#include "io/MemStream.h"
#include "io/UnixFileSystem.h"
#include "io/tests/ArchiveWriter.h"

namespace meshfixtures {

using namespace vorn::mox2;

// Only the process that wrote the folder removes it: a death test's child
// runs the static destructors too when it exits.
struct FolderRemover {
    std::string path;
    pid_t owner = getpid();
    ~FolderRemover()
    {
        if (!path.empty() && getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Folder of the written mesh files; empty when the sources are not known.
inline const std::string& folder()
{
    static FolderRemover remover;
    static const std::string path = [] {
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        if (!source)
            return std::string();
        const std::string out =
            (std::filesystem::temp_directory_path() / ("gamehost-meshes-" + std::to_string(getpid()))).string();
        const std::string command =
            "python3 '" + std::string(source) + "/engine/geometry/tests/sm_files.py' '" + out + "'";
        remover.path = out;
        if (std::system(command.c_str()) != 0)
            return std::string();
        return out;
    }();
    return path;
}

inline std::string bytes(const std::string& name)
{
    std::ifstream in(folder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    io::IFileSystem* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    io::IArchiveHandler* handler =
        static_cast<io::IArchiveHandler*>(io::FlatArchiveHandler::create(io::IID_IArchiveHandler, nullptr));
    io::IFileManager* files = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    io::IFileManager* previous = io::fileManager;
    geomtest::ScopedTemplateManager manager;

    MeshFiles()
    {
        registerCollisionClasses();
        files->setBaseSystem(unix);
        files->addArchiveHandler(handler);
        io::fileManager = files;
    }
    ~MeshFiles() override
    {
        io::fileManager = previous;
        files->release();
        handler->release();
        unix->release();
    }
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

} // namespace meshfixtures
