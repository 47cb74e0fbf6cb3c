#pragma once
// Doubles for the networkables tests: a mobile physics node that keeps the
// six motion vectors and its sleep state, an armour with settable hit
// points, a crate (a simple object) with either, the pools, and a level that
// reads a client's reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/tests/TempDir.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "engine/world/objects/SimpleObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "engine/world/tests/TerrainFake.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"
#include "net/replication/tests/ReplicationFakes.h"
#include "GameObjectFaceDoubles.h"
#include "WorldDoubles.h"

namespace nettest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using vorn::mox2::io::BitStream;
using vorn::mox2::io::BaseLineData;

// A level of 512 m (the object grid from 0 to 512, the ground flat at 2 m,
// water at 1 m) whose registry reads what follows as a client's report of
// the object it controls, at 10 s on the server's clock; all put back after.
struct ClientReportLevel {
    ClientReportLevel() : savedManager(objectManager)
    {
        io::networkManager = &registry;
        objectManager = &grid;
        grid.initGrid(Vec2(0.0f, 0.0f), Vec2(512.0f, 512.0f), 5, Vec3());
        ground.water = 1.0f;
        WorldPref::mWorldTime = 10.0;
        registry.m_readingClientReport = true;
    }
    ~ClientReportLevel()
    {
        WorldPref::mWorldTime = 0.0;
        objectManager = savedManager;
        io::networkManager = nullptr;
    }
    ClientReportLevel(const ClientReportLevel&) = delete;
    ClientReportLevel& operator=(const ClientReportLevel&) = delete;

    io::NetworkManager registry;
    ObjectManager grid;
    worldtest::FakeTerrain ground{2.0f};
    IObjectManager* savedManager;
};

// A simple object with a networkable of its own, optionally a node and an
// armour. The networkable is held by the crate.
struct Crate {
    explicit Crate(bool withNode = true, bool withArmor = true) : object(&bare(crateTemplate))
    {
        crateTemplate.setName("crate");
        crateTemplate.setId(7);
        if (withNode) {
            node = new MobileNode();
            object.setComponent(IID_IPhysicsNode, node);
            node->release();
        }
        if (withArmor) {
            armor = new Armor();
            object.setComponent(IID_IArmor, armor);
            armor->release();
        }
        auto* n = static_cast<SimpleObjectNetworkable*>(
            static_cast<NetworkableBase*>(SimpleObjectNetworkable::create(io::IID_INetworkable, nullptr)));
        n->m_networkableInfo = &info;
        EXPECT_TRUE(n->init(&object));
        object.setComponent(IID_INetworkable, static_cast<NetworkableBase*>(n));
        static_cast<NetworkableBase*>(n)->release();
        networkable = n;
    }

    // The template adds no physics of its own: the test gives the node.
    static SimpleObjectTemplate& bare(SimpleObjectTemplate& t)
    {
        t.setHasMobilePhysics(false);
        t.setHasCollisionPhysics(false);
        return t;
    }

    void place(const Quat& rotation, const Vec3& position)
    {
        Mat4 m;
        rotation.toMat(m);
        m.setPosition(position);
        object.setAbsoluteTransformation(m);
    }
    Vec3 position() const { return object.getAbsoluteTransformation().getPosition(); }
    // One snapshot; answers the changed bits.
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    const SimpleObjectNetworkable::UPDATE& newest() const { return networkable->record(networkable->m_newestIndex); }

    SimpleObjectTemplate crateTemplate;
    NetworkableInfo info;
    SimpleObject object;
    MobileNode* node = nullptr;
    Armor* armor = nullptr;
    SimpleObjectNetworkable* networkable = nullptr;
};

inline std::string hexOf(const BitStream& s)
{
    std::string out;
    const unsigned bytes = (s.getSizeBits() + 7) / 8;
    for (unsigned i = 0; i < bytes; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", s.getData()[i]);
        out += pair;
    }
    return out;
}

// Runs the independent encoder over JSON records; answers "hex bits" lines.
inline std::vector<std::string> encodeInPython(const std::vector<std::string>& records,
                                               const std::string& script = "simple_object_record.py")
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    if (!source)
        return {};
    TempDir dir;
    const std::string in = (dir.path() / "records.json").string();
    const std::string out = (dir.path() / "records.hex").string();
    {
        std::ofstream file(in);
        for (const std::string& r : records)
            file << r << '\n';
    }
    const std::string command = std::string("python3 '") + source +
                                "/net/networkables/tests/" + script + "' < '" + in + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// JSON forms of a vector and a quaternion, exact to the float.
inline std::string jsonVector(const Vec3& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "[%.9g,%.9g,%.9g]", v.x, v.y, v.z);
    return text;
}

inline std::string jsonQuat(const Quat& q)
{
    char text[128];
    std::snprintf(text, sizeof text, "[%.9g,%.9g,%.9g,%.9g]", q.x, q.y, q.z, q.w);
    return text;
}

// An object of type O made from a template without physics, holding a
// networkable of kind N with an info of its own.
template <typename N, typename O>
struct Bound {
    Bound() : object(&t) { networkable = attachNetworkable<N>(&object, &info); }
    // One snapshot; answers the changed bits.
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    StillTemplate t;
    NetworkableInfo info;
    O object;
    N* networkable = nullptr;
};

} // namespace nettest
