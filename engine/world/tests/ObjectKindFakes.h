/*
 * Stands in for the services that world objects call, so that a test can check what an object
 * asked for and in which order. SetUp points the service slots at the fixture's own members, and
 * TearDown clears them after the world is gone. Several doubles append text to the one vector
 * named calls, which keeps the order across services visible; the others keep counts or lists of
 * their own. Tests register a template with makeTemplate, make an object from it with build, and
 * then read the records.
 */
#pragma once
// Doubles for the services the simple objects reach above the world object
// core (armour, game, levels of detail, decals, portals, AI, networkables),
// each recording its calls, and a fixture that installs them over a world
// with real physics bodies and a fake terrain.

#include <string>
#include <utility>
#include <vector>

#include "engine/world/objects/Bundle.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/SpawnPoint.h"
#include "io/module/INetworkable.h"
#include "AIObjectDouble.h"
#include "ArmorDouble.h"
#include "CameraFakes.h"
#include "PhysicsTestSupport.h"
#include "WeaponStub.h"

namespace kindtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

using worldtest::expectVec;

// An armour whose state the test sets; it can send messages to its object
// as the real armour does, marked as sending meanwhile.
class FakeArmor : public worldtest::BasicArmor {
public:
    // The log belongs to the caller and must outlive the armour, as is true for the other doubles
    // that take one.
    explicit FakeArmor(std::vector<std::string>* log) : m_log(log)
    {
        hitPoints = 0.0f;
        maxHitPoints = 0.0f;
    }
    void damage(float amount) override { m_log->push_back("damage " + std::to_string(amount)); }
    // Adding 0.0f turns a negative zero into a plain one, so the entry reads "heal 0.000000"
    // whatever the sign of the zero passed in.
    void heal(float amount) override { m_log->push_back("heal " + std::to_string(amount + 0.0f)); }
    // Counted and not logged, so that regular updates do not mix with the calls a test compares.
    int update(float) override
    {
        ++updates;
        return 1;
    }
    void collision() override { m_log->push_back("armor.collision"); }
    bool isInColList(IObject* other) override
    {
        for (IObject* o : colObjects)
            if (o == other)
                return true;
        return false;
    }
    // Keeps duplicates and takes no reference, so an entry is good only while that object lives.
    void addColObject(IObject* other) override { colObjects.push_back(other); }

    // Sends message to the object as the armour's own change of state.
    void send(TemplateMessage message)
    {
        // The mark covers handleMessage and whatever it calls in turn, so the object can tell that
        // its armour is the sender. The armour's object must be set before this is used.
        sending = true;
        object->handleMessage(message, nullptr);
        sending = false;
    }

    int updates = 0;
    std::vector<IObject*> colObjects;

private:
    std::vector<std::string>* m_log;
};

class FakeArmorFactory : public IArmorFactory {
public:
    explicit FakeArmorFactory(std::vector<std::string>* log) : m_log(log) {}
    IArmor* createArmor(const DamageEffectMap& effects) override
    {
        // Stores the address of the caller's map, not a copy; it may be read only while that map
        // exists.
        lastEffects = &effects;
        auto* armor = new FakeArmor(m_log);
        made.push_back(armor);
        return armor;
    }
    // Plain pointers in order of creation, without a reference: an entry dangles once its armour
    // is deleted.
    std::vector<FakeArmor*> made;
    const DamageEffectMap* lastEffects = nullptr;

private:
    std::vector<std::string>* m_log;
};

class FakeGame : public IObjectGame {
public:
    explicit FakeGame(std::vector<std::string>* log) : m_log(log) {}
    bool getIsAiLevel() override { return aiLevel; }
    bool isGameServer() override { return gameServer; }
    void giveDamage(IObject* victim, double amount, int, int, int, const Vec3&, int, bool, bool) override
    {
        // The amount is reduced to whether it exceeds 1e9: 50 logs 0 and 2e9 logs 1, so tests need
        // not match an exact huge number.
        m_log->push_back("giveDamage " + victim->getName() + " " + std::to_string(amount > 1e9));
    }
    void destroyObject(IObject* object) override { m_log->push_back("destroy " + object->getName()); }
    void handleCollision(IObject* object, IObject* other, const Vec3&, const Vec3&, const Vec3&, int material,
                         int otherMaterial) override
    {
        // For object a hitting b with materials 3 and 4 the entry is "collision a>b 3/4". The
        // projectile call uses the same form with its own first word, so the two paths can be told
        // apart.
        m_log->push_back("collision " + object->getName() + ">" + other->getName() + " " +
                         std::to_string(material) + "/" + std::to_string(otherMaterial));
    }
    void handleCollisionForProjectile(IObject* object, IObject* other, const Vec3&, const Vec3&, const Vec3&,
                                      int material, int otherMaterial) override
    {
        m_log->push_back("projectile " + object->getName() + ">" + other->getName() + " " +
                         std::to_string(material) + "/" + std::to_string(otherMaterial));
    }
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override { m_log->push_back("playEffect"); }
    // Hands out the fixture's own list, which a test can fill beforehand; the template and count
    // asked for are ignored.
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return spawned; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    std::vector<IObject*> spawned;
    bool aiLevel = false;
    // Server by default; a test for client behaviour has to switch this off.
    bool gameServer = true;

private:
    std::vector<std::string>* m_log;
};

class FakeLod : public ILodServices {
public:
    void setComparisonLodSelectorValue(float v) override { selectorValues.push_back(v); }
    // Reports success for any geometry, null included. The opacities pile up call by call, while
    // only the latest geometry is kept.
    bool setOpacity(geom::IGeometry* g, float opacity) override
    {
        lastGeometry = g;
        opacities.push_back(opacity);
        return true;
    }
    void setUseDestroyedLod(IObject* object, bool on) override { destroyedLods.emplace_back(object, on); }
    std::vector<std::pair<IObject*, bool>> destroyedLods;
    std::vector<float> selectorValues;
    std::vector<float> opacities;
    geom::IGeometry* lastGeometry = nullptr;
};

// A component that answers one interface id.
class FakeComponent : public RefCounted<IBase> {
public:
    explicit FakeComponent(std::uint32_t iid) : m_iid(iid) {}
    // Adds no reference to the pointer it returns. The cast is needed because the query is const
    // but its result is not.
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == m_iid ? const_cast<FakeComponent*>(this) : nullptr;
    }

private:
    std::uint32_t m_iid;
};

class FakeDecals : public IDecalManager {
public:
    IBase* createEmitter() override
    {
        ++emitters;
        // The caller receives the creating reference. The object answers to the emitter's id but
        // has none of an emitter's methods, so it may be held and queried only.
        return new FakeComponent(IID_IDecalEmitter);
    }
    int emitters = 0;
};

class FakePortals : public RefCounted<IPortalManager> {
public:
    explicit FakePortals(std::vector<std::string>* log) : m_log(log) {}
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void subscribeGlobalEvents(PortalEventType, IPortalEventCallback*) override {}
    void unSubscribeGlobalEvents(PortalEventType, IPortalEventCallback*) override {}
    bool subscribePortalPassingObjectEvents(PortalEventType, IObject*, IPortalEventCallback*) override { return false; }
    bool unSubscribePortalPassingObjectEvents(PortalEventType, IObject*, IPortalEventCallback*) override { return false; }
    bool subscribeSectorEvents(PortalEventType, IObject*, IPortalEventCallback*) override { return false; }
    bool unSubscribeSectorEvents(PortalEventType, IObject*, IPortalEventCallback*) override { return false; }
    void update(float) override {}
    void renderStats() override {}
    int getPortalCount(IObject*) override { return portals; }
    void registerSectorObject(IObject* o) override
    {
        m_log->push_back("sector+ " + o->getName());
        auto* sector = new FakeComponent(IID_ISector);
        // The slot takes its own reference, so the creating one is released right after; otherwise
        // the component would outlive its object.
        o->setComponent(IID_ISector, sector);
        sector->release();
    }
    // Logs the call but leaves the component in the object's slot.
    void unRegisterSectorObject(IObject*) override { m_log->push_back("sector-"); }
    void registerPortalPassingObject(IObject*, const Vec3& p) override
    {
        // Only the height is logged: a position of (1, 2, 3) gives "passing+ 2.000000".
        m_log->push_back("passing+ " + std::to_string(p.y));
    }
    void unRegisterPortalPassingObject(IObject*) override { m_log->push_back("passing-"); }
    int portals = 0;

private:
    std::vector<std::string>* m_log;
};

class FakeAIObject : public RefCounted<worldtest::AIObjectDouble> {
public:
    explicit FakeAIObject(std::vector<std::string>* log) : m_log(log) {}
    // Logging the deletion lets a test see when the last reference to the AI object is given up.
    ~FakeAIObject() override { m_log->push_back("ai.deleted"); }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == vorn::qz::ai::IID_IAIObject || iid == IID_IObjectComponent
                   ? const_cast<FakeAIObject*>(this)
                   : nullptr;
    }
    void setObject(IObject*) override {}
    void init() override { m_log->push_back("ai.init"); }
    // The object passed to setObject is not remembered, so this stays null even after attaching.
    IObject* getObject() const override { return nullptr; }

private:
    std::vector<std::string>* m_log;
};

class FakeWeapon : public worldtest::WeaponStub {
public:
    explicit FakeWeapon(std::vector<std::string>* log) : m_log(log) {}
    void init() override { m_log->push_back("weapon.init"); }

private:
    std::vector<std::string>* m_log;
};

class FakeAI : public IObjectAI {
public:
    explicit FakeAI(std::vector<std::string>* log) : m_log(log) {}
    IBase* createAIObject(const std::string& name, IObject*) override
    {
        // One known name succeeds and any other gives null, so a test can reach both outcomes by
        // its choice of name. createWeapon works the same way with "rifleAI".
        return name == "soldierAI" ? new FakeAIObject(m_log) : nullptr;
    }
    IBase* createWeapon(const std::string& name, IObject*) override
    {
        return name == "rifleAI" ? new FakeWeapon(m_log) : nullptr;
    }

private:
    std::vector<std::string>* m_log;
};

// A replication part that replicates nothing; the object's slot holds it
// as a networkable.
class FakeNetworkable : public RefCounted<io::INetworkable> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_INetworkable ? const_cast<FakeNetworkable*>(this) : nullptr;
    }
    bool init(void*) override { return true; }
    unsigned getGhostStateMask() const override { return 0; }
    void updateStateMask(unsigned*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned, int) override { return false; }
    void setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*) override {}
    bool getBaseLine(io::BaseLineData&) override { return false; }
};

class FakeNetworkables : public INetworkableFactory {
public:
    IBase* createNetworkable(IObject*, unsigned int classId) override
    {
        // Recorded before the outcome is decided, so a refused request is listed too.
        classes.push_back(classId);
        return fail ? nullptr : new FakeNetworkable();
    }
    std::vector<unsigned int> classes;
    bool fail = false;
};

// A simple object template that also stands for another template class
// (projectile, obstacle, ...).
class ClassedSimpleTemplate : public SimpleObjectTemplate {
public:
    explicit ClassedSimpleTemplate(std::uint32_t classId = CID_SimpleObjectTemplate) : m_classId(classId) {}
    std::uint32_t getClassID() const override { return m_classId; }
    void* queryImplementation(unsigned int classId) override
    {
        // Other ids go on to the base, so a template posing as a projectile still answers whatever
        // a simple object template answers.
        return classId == m_classId ? this : SimpleObjectTemplate::queryImplementation(classId);
    }

private:
    std::uint32_t m_classId;
};

// A world with physics managers, the fake terrain (flat at 0) and every
// service slot filled with its recording double.
class ObjectKindTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override
    {
        // The base comes first because the terrain used on the next line belongs to its world.
        physicstest::PhysicsTest::SetUp();
        terrain->ground = 0.0f;
        armorFactory = &armors;
        objectGame = &game;
        lodServices = &lod;
        decalManager = &decals;
        portalManager = &portals;
        objectAI = &ai;
        networkableFactory = &networkables;
    }
    void TearDown() override
    {
        // The world goes first, while slots and log are still in place: objects deleted here may
        // still call a service or log their end, as the AI object does.
        physicstest::PhysicsTest::TearDown();
        armorFactory = nullptr;
        objectGame = nullptr;
        lodServices = nullptr;
        decalManager = nullptr;
        portalManager = nullptr;
        objectAI = nullptr;
        networkableFactory = nullptr;
    }

    // A template of class T registered under name; the registry holds it.
    template <class T>
    T* makeTemplate(const std::string& name)
    {
        auto* t = new T();
        t->setName(name);
        // Gives up the creating reference. The returned pointer lives on through the registry's,
        // so a test must not release it.
        t->release();
        return t;
    }

    // A new initialised object of template t.
    template <class O = SimpleObject>
    O* build(const IObjectTemplate* t, const std::string& name = "")
    {
        IObject* o = t->createObject();
        // Named before init() so that entries logged during initialisation, such as "sector+ "
        // with the name, already carry it.
        if (!name.empty())
            o->setName(name);
        o->init();
        // Unchecked cast: O must be the class that the template really creates.
        return static_cast<O*>(o);
    }

    // The cast holds because the armour factory slot makes FakeArmor objects; an object without
    // armour gives null.
    FakeArmor* armorOf(IObject* o) { return static_cast<FakeArmor*>(o->queryComponent(IID_IArmor, IID_IArmor)); }

    // Declared ahead of the doubles that keep its address, so it is destroyed after them.
    std::vector<std::string> calls;
    FakeArmorFactory armors{&calls};
    FakeGame game{&calls};
    FakeLod lod;
    FakeDecals decals;
    FakePortals portals{&calls};
    FakeAI ai{&calls};
    FakeNetworkables networkables;
};

} // namespace kindtest
