/*
 * Gives each test a small world in which code under test reaches recorders through the usual
 * globals, so that a test can read afterwards what was done. ProjectileTest swaps the object
 * manager, the current game and the material manager in SetUp and puts the last two back in
 * TearDown. Projectiles come from make and targets from place, which also lists them in the grid;
 * both kinds go into m_objects for release at the end. hold moves an object out of that list so
 * that it can be looked at after its destruction. advance then drives world time and the update
 * passes together.
 */
#pragma once
// For the projectile, cluster projectile and flame tests: a grid that finds
// objects by distance, a game and game server that record damage, blasts and
// effects, a material table of chosen damages and modifiers, a weapon double
// that records its cluster shots and hands out flame projectiles, and a
// seeded shared generator.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "NullGame.h"
#include "TemplateTestSupport.h"
#include "core/math/Random.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/tests/ArmorDouble.h"
#include "engine/world/tests/MaterialTableDouble.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "game/objects/weapons/FireManager.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileWeapon.h"

namespace projectiletest {

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

// The object grid as a plain list: every listed object whose position lies
// within the radius, in the order listed.
class SphereGrid : public ObjectManager {
public:
    // Clears out first, so hits of an earlier search never remain. Only the object's position
    // counts, not its size, and an object at exactly the radius is found. The predicator is
    // ignored: a filter given by the caller changes nothing here.
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator*) override
    {
        out.clear();
        for (IObject* o : listed)
            if ((o->getAbsolutePosition() - centre).length() <= radius)
                out.push_back(o);
    }
    // place fills this list. An object from make is not in it, so a search does not find a
    // projectile unless the test adds it.
    std::vector<IObject*> listed;
};

// giveDamage fills this by position, so the order of the fields must match the braces there. Blast
// and ClusterShot are filled the same way.
struct Damage {
    IObject* object;
    float amount;
    int attacker, team, weapon;
    Vec3 position;
};

struct Blast {
    Vec3 position;
    float radius;
    int material;
    float damage;
    int attacker, team, weapon;
    float force;
    IObject* source;
    float verticalScale;
    bool canTeamKill;
};

class RecordingServer : public gametest::NullGameServer {
public:
    // The counts are fixed because the server is a plain member of RecordingGame: a real count
    // that reached zero would delete memory that was never allocated on its own.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    // Only records. The object's armour is left as it was, so a test looks for the hit in damages
    // and not in hit points.
    bool giveDamage(IObject* object, float damage, int attacker, int team, int weapon, Vec3 position, int, bool,
                    bool) override
    {
        damages.push_back({object, damage, attacker, team, weapon, position});
        return true;
    }
    std::vector<Damage> damages;
};

class RecordingGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    // Answers for the server interface only while isServer is true; a test clears that flag to run
    // the same code as a client. The const_cast is needed because the query is const while the
    // recorder must be written to.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == qz::IID_IGameServer && isServer)
            return static_cast<qz::IGameServer*>(const_cast<RecordingServer*>(&server));
        return nullptr;
    }
    void handleExplosion(const Vec3& position, float radius, int material, float damage, int attacker, IArmor*,
                         int team, int weapon, float force, IObject* source, float verticalScale, bool canTeamKill,
                         bool) override
    {
        blasts.push_back({position, radius, material, damage, attacker, team, weapon, force, source, verticalScale,
                          canTeamKill});
    }
    void removeScoutCamera(IObject* camera) override { scoutCamerasRemoved.push_back(camera); }

    bool isServer = true;
    RecordingServer server;
    std::vector<Blast> blasts;
    std::vector<IObject*> scoutCamerasRemoved;
};

// Damages per material and modifiers per pair (1.0 when not set).
class MaterialTable : public worldtest::NullMaterialTable {
public:
    // Points into the map. A std::map does not move its entries, so the pointer stays valid while
    // further materials are added.
    Material* getMaterialPtr(std::uint32_t id) override
    {
        auto found = records.find(id);
        return found == records.end() ? nullptr : &found->second;
    }
    float getDamageMod(std::uint32_t attacker, std::uint32_t target) override
    {
        // The pair is ordered: a modifier set for {1, 2} does not apply to {2, 1}. find is used
        // because operator[] would insert a 0.0 entry for an unset pair, and later lookups would
        // return that instead of 1.0.
        auto found = modifiers.find({attacker, target});
        return found == modifiers.end() ? 1.0f : found->second;
    }
    float getDamageForMaterial(std::uint32_t id) override
    {
        auto found = damages.find(id);
        return found == damages.end() ? 0.0f : found->second;
    }
    std::map<std::uint32_t, Material> records;
    std::map<std::pair<std::uint32_t, std::uint32_t>, float> modifiers;
    std::map<std::uint32_t, float> damages;
};

struct ClusterShot {
    float generation;
    float effectRadius;
    bool first;
    bool mirror;
};

class WeaponDouble : public IProjectileWeapon {
public:
    float getStartingGeneration() const override { return startingGeneration; }
    bool getHasFirstCollision() const override { return firstCollision; }
    void setHasFirstCollision(bool on) override { firstCollision = on; }
    bool getHasFirstCollisionPoint() const override { return hasPoint; }
    const Vec3& getFirstCollisionPoint() const override { return point; }
    // Marks the point as present too, but leaves firstCollision alone, which has its own setter.
    void setFirstCollisionPoint(const Vec3& p) override
    {
        point = p;
        hasPoint = true;
    }
    Vec3 getWeaponPosition() const override { return position; }
    Vec3 getAimingVector() const override { return aim; }
    bool hasNetworkedProjectiles() const override { return networked; }
    void fireClusterShot(const Mat4&, const Vec3&, float generation, float effectRadius, bool first, bool mirror, bool,
                         bool) override
    {
        shots.push_back({generation, effectRadius, first, mirror});
    }
    // Each call returns the same object, null until the test sets flame. The request is recorded
    // in both cases.
    IObject* createFlameProjectile(const Vec3& at, float radius) override
    {
        flameRequests.emplace_back(at, radius);
        return flame;
    }

    float startingGeneration = 1.0f;
    bool firstCollision = false;
    bool hasPoint = false;
    Vec3 point;
    Vec3 position;
    Vec3 aim{0.0f, 0.0f, 1.0f};
    bool networked = false;
    std::vector<ClusterShot> shots;
    std::vector<std::pair<Vec3, float>> flameRequests;
    IObject* flame = nullptr;
};

// A simple object template of a chosen class id.
class KindTemplate : public SimpleObjectTemplate {
public:
    explicit KindTemplate(std::uint32_t classId = CID_SimpleObjectTemplate) : m_classId(classId) {}
    std::uint32_t getClassID() const override { return m_classId; }

private:
    std::uint32_t m_classId;
};

// A placed object that may answer as a player-control object.
class Target : public SimpleObject {
public:
    Target(const SimpleObjectTemplate* t, bool pco) : SimpleObject(t), m_pco(pco) {}
    // Only the control-object id depends on m_pco, and only when it is true; all else goes to
    // SimpleObject.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IPlayerControlObject && m_pco)
            return const_cast<Target*>(this);
        return SimpleObject::queryInterface(iid);
    }

private:
    bool m_pco;
};

class ProjectileTest : public templatetest::TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        // The base SetUp comes first because the manager released here is in place after it. The
        // grid then has to be set in both objectManager and the static pointer in Object, or the
        // two would name different managers.
        objectManager->release();
        objectManager = grid = new SphereGrid();
        Object::mObjectManagerImpl = grid;
        Projectile::initMemory();
        m_savedGame = qz::game;
        qz::game = &game;
        m_savedMaterials = materialManager;
        materialManager = &materials;
        // A fixed seed gives the same random sequence in each run, whatever tests ran before.
        Rand.mState = 12345;
        WorldPref::mWorldTime = 0.0;
        fireManager.clear();
        clustProjDebugMan.clear();
    }
    void TearDown() override
    {
        // The managers let go of their entries first, then the objects are released, and the held
        // ones come last. The game and materials are restored only after that, so objects are
        // still destroyed in the world they lived in.
        fireManager.clear();
        clustProjDebugMan.clear();
        for (IObject* o : m_objects)
            if (!o->isObjectDestroyed())
                o->release();
        objectManager->destroyObjects();
        for (IObject* o : m_held)
            o->release();
        qz::game = m_savedGame;
        materialManager = m_savedMaterials;
        WorldPref::mWorldTime = 0.0;
        TemplateTest::TearDown();
    }

    template <class T, class... Args>
    T* makeTemplate(Args&&... args)
    {
        // The fixture owns the template until its members are destroyed, which is after TearDown,
        // so templates outlive the objects made from them.
        m_templates.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(m_templates.back().get());
    }
    // The cast is unchecked: P must be the class that the template creates. Unlike place, this
    // also calls init.
    template <class P = Projectile>
    P* make(const ProjectileTemplate* t)
    {
        IObject* o = t->createObject();
        o->init();
        m_objects.push_back(o);
        return static_cast<P*>(o);
    }
    // An armoured object of the given mass at position, listed in the grid.
    Target* place(const Vec3& position, float mass, std::uint32_t classId = CID_SimpleObjectTemplate, bool pco = false,
                  bool armoured = true)
    {
        // Each target gets its own template, so its mass and class id do not affect other targets.
        auto* t = makeTemplate<KindTemplate>(classId);
        t->setHasMobilePhysics(true);
        t->setMass(mass);
        auto* o = new Target(t, pco);
        o->setAbsolutePosition(position);
        if (armoured) {
            auto* armor = new worldtest::BasicArmor();
            o->setComponent(IID_IArmor, armor);
            // Gives back the reference from new, leaving the object as the holder of the armour.
            armor->release();
        }
        grid->listed.push_back(o);
        m_objects.push_back(o);
        return o;
    }
    // Keeps the object's memory until the test ends, even once the object
    // manager has destroyed it.
    void hold(IObject* o)
    {
        // The reference added here replaces the one that m_objects stood for; TearDown gives back
        // just this one. Use it for objects that the test expects to be destroyed.
        o->addRef();
        m_held.push_back(o);
        std::erase(m_objects, o);
    }
    // Runs the object manager's update passes (messages included) for
    // seconds in steps of step.
    void advance(float seconds, float step = 0.01f)
    {
        // The small margin stops rounding in t from adding a pass: 0.03 seconds in steps of 0.01
        // makes three. The last step is not shortened, so 0.025 seconds also makes three and moves
        // the clock by 0.03. Time moves before the pass, so the updates see the new time.
        for (float t = 0.0f; t < seconds - 1e-6f; t += step) {
            WorldPref::mWorldTime += step;
            objectManager->updateObjects(step, UFT_DEFAULT, 3);
        }
    }

    // The same object as objectManager, kept under its own type so that tests can reach listed.
    SphereGrid* grid = nullptr;
    RecordingGame game;
    MaterialTable materials;
    std::vector<std::unique_ptr<ObjectTemplate>> m_templates;
    std::vector<IObject*> m_objects;
    std::vector<IObject*> m_held;

private:
    qz::IGame* m_savedGame = nullptr;
    IMaterialManager* m_savedMaterials = nullptr;
};

} // namespace projectiletest
