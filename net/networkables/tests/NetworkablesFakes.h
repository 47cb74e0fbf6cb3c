#pragma once
// Doubles for the networkables tests: a mobile physics node that keeps the
// six motion vectors and its sleep state, an armour with settable hit
// points, a crate (a simple object) with either, and the pools.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/tests/TempDir.h"
#include "engine/world/ObjectServices.h"
#include "engine/world/PointPhysicsNode.h"
#include "engine/world/SimpleObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "net/replication/NetworkableInfo.h"
#include "net/replication/tests/ReplicationFakes.h"

namespace nettest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using vorn::mox2::io::BitStream;
using vorn::mox2::io::BaseLineData;

class MobileNode : public StaticPhysicsNode {
public:
    // Larger than a pooled static body: from the heap.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    bool getIsMobile() override { return mobile; }
    const Vec3& getPositionalSpeed() override { return positionalSpeed; }
    const Vec3& getRotationalSpeed() override { return rotationalSpeed; }
    const Vec3& getPositionalAcceleration() override { return positionalAcceleration; }
    const Vec3& getRotationalAcceleration() override { return rotationalAcceleration; }
    const Vec3& getPositionalFriction() override { return positionalFriction; }
    const Vec3& getRotationalFriction() override { return rotationalFriction; }
    void setPositionalSpeed(const Vec3& v) override { positionalSpeed = v; }
    void setRotationalSpeed(const Vec3& v) override { rotationalSpeed = v; }
    void setPositionalAcceleration(const Vec3& v) override { positionalAcceleration = v; }
    void setRotationalAcceleration(const Vec3& v) override { rotationalAcceleration = v; }
    void setPositionalFriction(const Vec3& v) override { positionalFriction = v; }
    void setRotationalFriction(const Vec3& v) override { rotationalFriction = v; }
    bool isSleeping() override { return sleeping; }
    void setSleepiness(int s) override { sleepiness = s; }
    void setIsAwake() override { awakened = true; }

    bool mobile = true;
    bool sleeping = false;
    int sleepiness = 0;
    bool awakened = false;
    Vec3 positionalSpeed, rotationalSpeed, positionalAcceleration, rotationalAcceleration, positionalFriction,
        rotationalFriction;
};

class Armor : public RefCounted<IArmor> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IArmor ? const_cast<Armor*>(this) : nullptr;
    }
    void init(IObject*) override {}
    void setSettings(const ArmorSettings&) override {}
    void setHitPoints(float hp) override { hitPoints = hp; }
    float getHitPoints() override { return hitPoints; }
    void setMaxHitPoints(float hp) override { maxHitPoints = hp; }
    float getMaxHitPoints() override { return maxHitPoints; }
    void damage(float) override {}
    void heal(float) override {}
    void update(float) override {}
    void collision() override {}
    void setLastHitMaterialIndex(int) override {}
    bool isInColList(IObject*) override { return false; }
    void addColObject(IObject*) override {}
    bool isDestroyed() override { return false; }
    void setLastCollisionHeight(float) override {}
    bool isSendingMessage() override { return false; }

    float hitPoints = 100.0f;
    float maxHitPoints = 100.0f;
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
inline std::vector<std::string> encodeInPython(const std::vector<std::string>& records)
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
                                "/net/networkables/tests/simple_object_record.py' < '" + in + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace nettest
