#pragma once
// The infantry fire pattern's world: soldiers of side 1 and targets of
// side 2 as records with physical, mobile, armament and control views over
// AI objects that carry plug-in slots and soldier eye heights; weapons with
// set ranges, magazines and templates; a cover object (the target's sector)
// with two portals on a world object whose geometry holds the portal mesh;
// a line-test environment, path finding over open ground with a test-set
// blocked predicate, a game clock, the AI main object with a generator, and
// bots that keep spotted records and a plan context.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/math/Random.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPFactories.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

namespace infantrytest {

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Pos2;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;
namespace mox2 = vorn::mox2;
namespace geom = vorn::mox2::geom;

// An AI object with plug-in slots; a soldier's eye is 1.7, 1.0 and 0.3 m
// up when standing, crouching and lying.
class Body : public knowledgetest::FakeAIObject {
public:
    ~Body() override
    {
        for (AIObjectPlugIn* p : plugIns)
            delete p;
    }
    AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override { return plugIns[slot]; }
    Vec3 getSoldierPoseCameraPosition(int pose) override
    {
        return Vec3(0.0f, pose == SPStanding ? 1.7f : pose == SPCrouching ? 1.0f : 0.3f, 0.0f);
    }
    AIObjectPlugIn* plugIns[AIONumberOfPlugIns] = {};
};

class Physical : public test::PhysicalViewStub {
public:
    float getHealth() const override { return health; }
    float getRadius() override { return radius; }
    int getStrengthType() override { return strengthType; }
    float getBestArmour() override { return bestArmour; }
    const mox2::LocalBoundingBox& getLocalBoundingBox() override { return box; }
    float health = 1.0f;
    int strengthType = 2;
    float bestArmour = 0.0f;
    float radius = 0.5f;
    mox2::LocalBoundingBox box;
};

class Mobile : public test::MobileViewStub {
public:
    using MobileViewStub::MobileViewStub;
    int getSector() const override { return sector; }
    Vec3 getSpeed() override { return speed; }
    int sector = -1;
    Vec3 speed;
};

// A weapon without a world weapon: ammunition, magazines and heat as set.
class Arm : public WeaponKnown<WeaponFireArm> {
public:
    explicit Arm(WeaponTemplate* t) : WeaponKnown(nullptr, t)
    {
        m_ammo = 30.0f;
        m_mags = {30, 30};
    }
    bool update() override { return true; }
    bool isReadyToFire() override { return true; }
    bool hasAutoReload() override { return autoReload; }
    bool hasHeat() override { return heat; }
    void shoot(float at) { m_timeOfFiring = at; }
    bool autoReload = false;
    bool heat = false;
};

class Armament : public IPIArmament {
public:
    using IPIArmament::IPIArmament;
    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    int getActiveWeapon() const override { return active; }
    void setActiveWeapon(int slot, int) override { active = slot; }
    Weapon* getWeapon(int slot) override
    {
        return slot >= 0 && slot < static_cast<int>(weapons.size()) ? weapons[static_cast<std::size_t>(slot)] : nullptr;
    }
    const std::vector<Weapon*>& getWeapons() override { return weapons; }
    bool isAntiAircraft() const override { return antiAir; }
    bool isAIStationaryFreePos() const override { return false; }
    Vec3 AIStationaryFreePosEntryPoint() const override { return {}; }
    void updateWeapons() override {}
    void rearm(float, int) override {}
    std::vector<Weapon*> weapons;
    int active = -1;
    bool antiAir = false;
};

// Weapon kinds: a rifle (burst, 0 to 100 m, fire input 8, slot key 10),
// a pistol (single shots, 5 to 60 m) and a grenade (thrown, indirect, 5 to 30 m).
struct Kit {
    Kit()
    {
        rifle.m_burst = true;
        rifle.m_maxRange = 100.0f;
        rifle.m_initialAmmo = 30;
        pistol.m_minRange = 5.0f;
        pistol.m_maxRange = 60.0f;
        grenade.setIsThrown(true);
        grenade.m_indirect = true;
        grenade.m_minRange = 5.0f;
        grenade.m_maxRange = 30.0f;
        for (WeaponTemplate* t : {&rifle, &pistol, &grenade}) {
            t->setStrength(2, 10);
            t->m_weaponFire = mox2::io::PIFire;
            t->m_weaponActivate = mox2::io::PIMenuSelect1;
        }
    }
    WeaponTemplate rifle, pistol, grenade;
};

// One object as its side knows it.
struct Thing {
    Thing(knowledgetest::PoolScope& pool, int side, std::uint32_t types, const Vec3& at)
        : aiTemplate("thing"), record(&ai, types, 1.0f, 0.0f, 0.0f)
    {
        ai.m_aiTemplate = &aiTemplate;
        ai.side = side;
        record.m_types = types;
        place(at);
        physical = new Physical();
        record.addPlugIn(physical);
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = ai.handles[2] = static_cast<int>(handle);
    }
    void place(const Vec3& at)
    {
        ai.position = at;
        ai.transformation = Mat4();
        ai.transformation.m[3][0] = at.x;
        ai.transformation.m[3][1] = at.y;
        ai.transformation.m[3][2] = at.z;
    }
    Body ai;
    AITemplate aiTemplate;
    InformationReal record;
    Physical* physical;
    AIHandle handle = kNoHandle;
};

// A soldier: mobile (vehicle 0, top speed 5), armed, with drive inputs 0
// and 1 and aim inputs 2 and 3 (shared with drive when sharedControls).
struct Soldier : Thing {
    Soldier(knowledgetest::PoolScope& pool, const Vec3& at, bool mobileView = true, bool sharedControls = false)
        : Thing(pool, 1, 1u << ITSoldier, at)
    {
        auto* mobileTemplate = new AITemplateMobile();
        mobileTemplate->m_vehicleNumber = 0;
        mobileTemplate->m_maxSpeed = 5.0f;
        aiTemplate.addPlugIn(mobileTemplate);
        controls = new AITemplateControlInfo();
        controls->m_driveThrottleControl = static_cast<mox2::io::PlayerInputMap>(0);
        controls->m_driveTurnControl = static_cast<mox2::io::PlayerInputMap>(1);
        controls->m_aimVerticalControl = static_cast<mox2::io::PlayerInputMap>(sharedControls ? 1 : 2);
        controls->m_aimHorizontalControl = static_cast<mox2::io::PlayerInputMap>(3);
        aiTemplate.addPlugIn(controls);
        if (mobileView) {
            mobile = new Mobile(&record);
            record.addPlugIn(mobile);
        }
        armament = new Armament(&record);
        record.addPlugIn(armament);
        record.addPlugIn(new IPIControlInfo(&record));
    }
    Arm& arm(WeaponTemplate& t)
    {
        arms.push_back(std::make_unique<Arm>(&t));
        armament->weapons.push_back(arms.back().get());
        return *arms.back();
    }
    Mobile* mobile = nullptr;
    Armament* armament;
    AITemplateControlInfo* controls;
    std::vector<std::unique_ptr<Arm>> arms;
};

// A geometry whose portal mesh is the cover's.
class PortalGeometry : public geom::IGeometry {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == geom::IID_IPortalMesh)
            return const_cast<Portals*>(&portals);
        return iid == geom::IID_IGeometry ? const_cast<PortalGeometry*>(this) : nullptr;
    }
    void draw(mox2::rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return true; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const mox2::LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return 1.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    struct Portals : geom::IPortalMesh {
        int addRef() override { return 1; }
        int release() override { return 1; }
        mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
        unsigned getPortalCount() const override { return count; }
        unsigned getPortalVertexCount(unsigned) const override { return 0; }
        void getPortal(unsigned, std::vector<Vec3>& out) const override { out.clear(); }
        const Vec3& getPortalVertex(unsigned, unsigned) const override { return none; }
        unsigned count = 0;
        Vec3 none;
    } portals;
    mox2::LocalBoundingBox box;
};

// A house of side 0 centred at `at`: portal 0 faces -x from (-5, 1, 0),
// portal 1 faces +x from (5, 1, 0), each 1 m to either side.
struct House {
    House(knowledgetest::PoolScope& pool, const Vec3& at)
        : aiTemplate("house"), record(&ai, 0, 1.0f, 0.0f, 0.0f)
    {
        ai.m_aiTemplate = &aiTemplate;
        ai.side = 0;
        ai.position = at;
        ai.transformation.m[3][0] = at.x;
        ai.transformation.m[3][1] = at.y;
        ai.transformation.m[3][2] = at.z;
        coverTemplate = new AITemplateCover();
        coverTemplate->m_coverValue = 2.0f;
        coverTemplate->m_portals = new AITemplateCover::PortalInfo(2);
        coverTemplate->m_portals->m_centers = {Vec3(-5.0f, 1.0f, 0.0f), Vec3(5.0f, 1.0f, 0.0f)};
        coverTemplate->m_portals->m_normals = {Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)};
        coverTemplate->m_portals->m_extentRight = {1.0f, 1.0f};
        coverTemplate->m_portals->m_extentLeft = {-1.0f, -1.0f};
        aiTemplate.addPlugIn(coverTemplate);
        geometry.portals.count = 2;
        object = new mox2::world::SimpleObject(bottest::Vehicle::objectTemplate());
        object->setComponent(geom::IID_IGeometry, &geometry);
        ai.world = object;
        ai.plugIns[AIOCover] = new AIObjectCover(&ai, coverTemplate);
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = ai.handles[2] = static_cast<int>(handle);
        record.addPlugIn(new IPICover(&record));
    }
    ~House()
    {
        delete ai.plugIns[AIOCover];
        ai.plugIns[AIOCover] = nullptr;
        object->release();
    }
    Body ai;
    AITemplate aiTemplate;
    AITemplateCover* coverTemplate;
    InformationReal record;
    PortalGeometry geometry;
    mox2::world::SimpleObject* object;
    AIHandle handle = kNoHandle;
};

class Environment : public knowledgetest::FakeEnvironment {
public:
    bool collideLineWithWorld(const Vec3& from, const Vec3& to, const std::vector<IAIObject*>&, bool, float, bool,
                              bool, int, bool, bool) override
    {
        return blocked && blocked(from, to);
    }
    bool hasIndirectLineOfFire(Weapon*, const Vec3&, const Vec3& to, const std::vector<IAIObject*>&, int) override
    {
        return indirectTo ? indirectTo(to) : indirect;
    }
    // The enemies the side knows near the bot, as the test lists them.
    void getEnemyObjects(Handles& out, Bot*, float radius) const override
    {
        out = enemies;
        asked = radius;
    }
    std::function<bool(const Vec3&, const Vec3&)> blocked;
    bool indirect = false;
    std::function<bool(const Vec3&)> indirectTo; // overrides indirect
    Handles enemies;
    mutable float asked = 0.0f; // the radius of the last enemy query
};

// Open ground: a walk reaches its end unless the end is blocked; every
// point is valid. The walks' ends are noted.
class Ground : public test::PathfindingStub {
public:
    bool trace(int, const Pos2&, const Pos2& end, Pos2* reached) override
    {
        walks.push_back(end);
        if (blocked && blocked(end))
            return false;
        if (reached)
            *reached = end;
        return true;
    }
    bool traceValidPoint(int, const Pos2& from, const Pos2&, Pos2& out) override
    {
        out = from;
        return true;
    }
    bool isValidPosition(int, const Vec2&) override { return true; }
    std::function<bool(const Pos2&)> blocked;
    std::vector<Pos2> walks;
};

// The bot's spotted record of the thing, seen now at its centre.
inline Bot::SpottedObject& spot(BotMain& bot, Thing& thing)
{
    bot.event_SpottedEnemyObject(thing.handle, Vec3(), 0, &thing.record);
    return *bot.getSpottedObjectFromHandle(thing.handle);
}

// The services every test of the pattern needs around real bots of side 1
// (BotWorld's pool, clock and settings, for up to 64 bots); the engine
// generator starts from its default state.
struct InfantryWorld {
    InfantryWorld()
    {
        world.settings.maxBots = 64;
        IAIEnvironment::instance = &environment;
        // Each bot gets its plan context (the library's registration object
        // need not be linked in).
        registerBotActionPlanFactories();
        mox2::Rand.mState = mox2::Random::kDefaultState;
    }
    ~InfantryWorld() { IAIEnvironment::instance = nullptr; }

    // A bot of the world in the soldier; made after the factories.
    std::unique_ptr<BotMain> bot(unsigned id, const Thing& soldier)
    {
        auto b = world.makeBot(id);
        b->setCurrentEquipment(soldier.handle);
        return b;
    }

    bottest::BotWorld world{1};
    knowledgetest::PoolScope& pool = world.pool;
    bottest::StepTimer& timer = world.timer;
    test::AIMainStub aiMain;
    Environment environment;
    Ground ground;
    Kit kit;
};

} // namespace infantrytest
