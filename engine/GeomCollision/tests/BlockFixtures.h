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

#include "core/math/Mat4.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/math/Bsp.h"
#include "engine/geometry/tests/WrittenFixtures.h"
#include "io/streams/MemStream.h"

namespace fixtures {

// Folder of the written fixtures; empty when the sources are not known.
inline const std::string& folder()
{
    static written_fixtures::FolderRemover remover;
    static const std::string path =
        written_fixtures::writeFolder("engine/GeomCollision/tests/collision_blocks.py", "collision", remover);
    return path;
}

inline std::string bytes(const std::string& name)
{
    return written_fixtures::readFile(folder(), name);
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

// A mesh loaded from one fixture for every test of a suite.
template <class Mesh>
class MeshFixture : public ::testing::Test {
protected:
    explicit MeshFixture(const char* name) : m_name(name) {}
    void SetUp() override
    {
        if (folder().empty())
            GTEST_SKIP() << "fixture writer not available";
        // The query counter as in a fresh process: the blocks store a
        // triangle's last check as written, and a query whose count meets it
        // passes the triangle over, so the count earlier tests reached would
        // decide what this one hits.
        vorn::mox2::geom::globalCheckCounter = 0;
        Stream in(bytes(m_name));
        ASSERT_TRUE(mesh->load(in));
    }
    void TearDown() override { mesh->release(); }

    Mesh* mesh = new Mesh();

private:
    const char* m_name;
};

// The results of one swept test, each starting at a value no test writes.
struct Hit {
    bool hit = false;
    vorn::mox2::Vec3 normal{-7, -7, -7};
    vorn::mox2::Vec3 point{-7, -7, -7};
    float normalDot = 123.0f;
    float endDistance = 123.0f;
    float hitDistance = 123.0f;
};

inline Hit sweep(const vorn::mox2::geom::IVectorCollider& mesh, const vorn::mox2::Vec3& from,
                 const vorn::mox2::Vec3& to, int* material = nullptr,
                 const vorn::mox2::Mat4& transform = vorn::mox2::Mat4(), bool doubleSided = false)
{
    Hit h;
    h.hit = mesh.getDistanceToGeometry(doubleSided, transform, from, to - from, h.normal, h.point, h.normalDot,
                                       h.endDistance, h.hitDistance, material);
    return h;
}

inline void expectNear(const vorn::mox2::Vec3& a, const vorn::mox2::Vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace fixtures

#define REQUIRE_FIXTURES()                                                                         \
    do {                                                                                           \
        if (fixtures::folder().empty())                                                            \
            GTEST_SKIP() << "fixture writer not available (GAMEHOST_SOURCE_DIR, python3)";        \
    } while (0)
