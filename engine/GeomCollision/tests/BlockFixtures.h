#pragma once
// The collision block fixtures, written once per test run by the
// independent Python writer beside the tests, and the stream helpers that
// carry them into the meshes and back out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "io/MemStream.h"

namespace fixtures {

// Removes the fixture folder when the test program ends.
struct FolderRemover {
    std::string path;
    ~FolderRemover()
    {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Folder of the written fixtures; empty when the sources are not known.
inline const std::string& folder()
{
    static FolderRemover remover;
    static const std::string path = [] {
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        if (!source)
            return std::string();
        const std::string out = (std::filesystem::temp_directory_path() /
                                 ("gamehost-collision-" + std::to_string(getpid())))
                                    .string();
        const std::string command = "python3 '" + std::string(source) +
                                    "/engine/GeomCollision/tests/collision_blocks.py' '" + out + "'";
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

// Every fixture whose name starts with prefix.
inline std::vector<std::string> named(const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A memory stream holding data, positioned at its start.
class Stream {
public:
    explicit Stream(const std::string& data = {})
    {
        if (!data.empty())
            m_stream->write(data.data(), static_cast<unsigned>(data.size()));
        m_stream->seek(vorn::mox2::io::SOBegin, 0);
    }
    ~Stream() { m_stream->release(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    vorn::mox2::io::MemStream* get() { return m_stream; }
    operator vorn::mox2::io::IStream*() { return static_cast<vorn::mox2::io::IMemStream*>(m_stream); }
    std::string contents()
    {
        return std::string(static_cast<const char*>(m_stream->getPtr()), m_stream->getSize());
    }

private:
    vorn::mox2::io::MemStream* m_stream = new vorn::mox2::io::MemStream();
};

} // namespace fixtures

#define REQUIRE_FIXTURES()                                                                         \
    do {                                                                                           \
        if (fixtures::folder().empty())                                                            \
            GTEST_SKIP() << "fixture writer not available (GAMEHOST_SOURCE_DIR, python3)";        \
    } while (0)
