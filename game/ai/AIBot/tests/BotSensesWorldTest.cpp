// The senses over the landed world: a real object manager and environment,
// an enemy soldier with his AI object standing in the grid, a box between
// them, a ground cover whose material map the test writes, the soldier's
// lower-body states for his pose and a weapon he holds and fires.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/BoneAnimation/AnimationState.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/BoxGeometry.h"
#include "game/ai/AIBot/tests/SenseWorld.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/QZEnvironment.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace sensetest {
namespace {

namespace geom = vorn::mox2::geom;

void placeInGrid(world::IObject* object, float half, const Vec3& at)
{
    auto* geometry = new worldtest::BoxGeometry(half);
    object->setComponent(geom::IID_IGeometry, geometry);
    geometry->release();
    object->updateFlags(world::OF_VISIBLE | world::OF_HAS_COLLISION, 0);
    object->updateFlags(world::OF_IN_GRID, 0);
    object->setAbsolutePosition(at);
}

// The bot's world over the real environment, with an enemy soldier of side
// 2 and his AI object; the soldier's one sense point is his chest, unless
// his template lists none.
struct LandedWorld : SenseWorld {
    // Armed: the soldier holds a bundle of two guns with an AI weapon heard
    // for 50 m, and his AI template has armament and mobile plug-ins.
    explicit LandedWorld(bool armed = false, bool sensePoints = true) : soldierAI("soldier")
    {
        auto* grid = new world::ObjectManager();
        world::objectManager = grid;
        grid->initGrid(vorn::mox2::Vec2(-2048, -2048), vorn::mox2::Vec2(2048, 2048), 0, Vec3());
        environment = std::make_unique<QZEnvironment>();
        IAIEnvironment::instance = environment.get();

        if (sensePoints)
            soldierTemplate->m_sensePoints = {Vec3(0.0f, 1.0f, 0.0f)};
        soldier = new world::QZSoldier(soldierTemplate);
        soldier->init();
        soldierAI.addType(ITSoldier);
        if (armed) {
            weaponTemplate.m_soundSphereRadius = 50.0f;
            bundle = weapons.bundle({weapons.gun(), weapons.gun()});
            Weapon* weapon = weaponTemplate.createWeapon(true, bundle);
            bundle->setComponent(IID_IWeapon, weapon);
            weapon->release();
            weapon->init(); // as the bundle's init does
            soldier->addWeapon(bundle);
            soldierAI.addPlugIn(new AITemplateArmament());
            auto* mobile = new AITemplateMobile();
            mobile->m_maxSpeed = 5.0f; // standing still he is heard within 10 m
            soldierAI.addPlugIn(mobile);
        }
        AIObject* ai = soldierAI.createObject(2, soldier);
        soldier->setComponent(IID_IAIObject, ai);
        ai->release();
        ai->init();
        enemy = ai;
        main.humans.insert(enemy);
    }
    ~LandedWorld()
    {
        if (bundle)
            bundle->setComponent(IID_IWeapon, nullptr);
        soldier->setComponent(IID_IAIObject, nullptr);
        soldier->release();
        for (world::IObject* box : boxes)
            box->release();
        soldierTemplate->release();
        environment.reset();
        IAIEnvironment::instance = &sensing;
        world::objectManager->release();
        world::objectManager = nullptr;
    }
    // The quad tree takes an object only once it has left height 0: his box
    // stands on the ground.
    void standAt(const Vec3& at)
    {
        placeInGrid(soldier, 0.5f, at);
        settle();
    }
    void box(const Vec3& at, float half)
    {
        auto* object = new world::Object();
        object->init();
        placeInGrid(object, half, at);
        boxes.push_back(object);
        settle();
    }
    void settle() { static_cast<world::ObjectManager*>(world::objectManager)->updateObjectsInGrid(); }
    bool seen()
    {
        sweep();
        return bot->getSpottedObjectFromHandle(static_cast<AIHandle>(enemy->getInformation(1))) != nullptr;
    }

    knowledgetest::WorldWeapons weapons;
    WeaponTemplate weaponTemplate;
    world::FireArmsBundle* bundle = nullptr;
    std::unique_ptr<QZEnvironment> environment;
    world::QZSoldierTemplate* soldierTemplate = new world::QZSoldierTemplate();
    AITemplate soldierAI;
    world::QZSoldier* soldier = nullptr;
    AIObject* enemy = nullptr;
    std::vector<world::IObject*> boxes;
};

// A soldier whose template lists no sense points is looked for on his
// body, as any other object is.
TEST(LandedVision, ASoldierInTheOpenIsSeenAndOneBehindABoxIsNot)
{
    for (const bool listed : {true, false})
        for (const bool behindBox : {false, true}) {
            SCOPED_TRACE(std::string(behindBox ? "behind a box" : "in the open") +
                         (listed ? ", his sense point listed" : ", no sense points listed"));
            LandedWorld w(false, listed);
            w.main.humans.clear();
            w.standAt(Vec3(0.0f, 0.5f, 30.0f));
            if (behindBox)
                w.box(Vec3(0.0f, 1.0f, 15.0f), 2.0f);
            ASSERT_EQ(w.seen(), !behindBox);
            if (behindBox || !listed)
                continue;
            Bot::SpottedObject* spotted =
                w.bot->getSpottedObjectFromHandle(static_cast<AIHandle>(w.enemy->getInformation(1)));
            EXPECT_EQ(spotted->localPoint, Vec3(0.0f, 1.0f, 0.0f));
            EXPECT_EQ(spotted->worldPoint, Vec3(0.0f, 1.5f, 30.0f));
        }
}

// A human soldier standing in a view of 100 m, on a draw of 0.92: night
// (0.9) hides him at 40 m, a third of the view (0.85) at 20 m by day;
// within 15 m neither counts.
TEST(LandedVision, NightAndNearnessHideAHumanSoldierFromFifteenMetres)
{
    const struct {
        const char* name;
        bool night;
        float distance;
        bool seen;
    } cases[] = {
        {"day at 40 m", false, 40.0f, true},
        {"night at 40 m", true, 40.0f, false},
        {"night at 14 m", true, 14.0f, true},
        {"day at 20 m", false, 20.0f, false},
        {"day at 14 m", false, 14.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LandedWorld w;
        w.game.night = c.night;
        w.main.values = {0.92f};
        w.standAt(Vec3(0.0f, 0.5f, c.distance));
        EXPECT_EQ(w.seen(), c.seen);
    }
}

// The soldiers' lower-body states with the flags their pose is read from.
struct PoseStates {
    PoseStates()
    {
        vorn::anim::AnimationStateMachine::init();
        auto* machine = vorn::anim::activeAnimationStateMachine;
        for (const auto& [name, flag] : {std::pair<const char*, std::uint32_t>{"Lb_Idle", 0u},
                                         {"Lb_Crouch", vorn::mox2::world::LB_CROUCHING},
                                         {"Lb_Lie", vorn::mox2::world::LB_LYING}}) {
            machine->createState(name);
            machine->getState(machine->findState(name))->setFlag(flag);
        }
    }
    ~PoseStates()
    {
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
    }
};

// Ground cover of one material everywhere: with no terrain the map's scale
// is 0 and every place reads its first cell.
struct OneMaterialCover {
    explicit OneMaterialCover(unsigned material)
    {
        geom::underGrowthManager = &cover;
        cover.materialMapSideSize = 16;
        cover.init();
        cover.materialMap->unPack();
        cover.materialMap->setPixel(0, 0, material);
    }
    ~OneMaterialCover() { geom::underGrowthManager = nullptr; }
    geom::UnderGrowthManager cover;
};

// A human soldier in the ground cover, in a view of 100 m, on a draw of
// 0.5: lying in a listed material hides him from 15 m on, crouching there
// leaves less than 0.1; standing, unlisted or bare ground does not hide.
TEST(LandedVision, LyingOrCrouchingInHidableUndergrowthHidesFromFifteenMetres)
{
    PoseStates poses;
    const struct {
        const char* name;
        const char* state;
        int pose;
        unsigned material;
        float distance;
        bool seen;
    } cases[] = {
        {"lying at 20 m", "Lb_Lie", SPLying, 3, 20.0f, false},
        {"lying at 14 m", "Lb_Lie", SPLying, 3, 14.0f, true},
        {"crouching at 20 m", "Lb_Crouch", SPCrouching, 3, 20.0f, false},
        {"crouching at 60 m", "Lb_Crouch", SPCrouching, 3, 60.0f, false},
        {"standing at 20 m", "Lb_Idle", SPStanding, 3, 20.0f, true},
        {"lying in an unlisted material", "Lb_Lie", SPLying, 4, 20.0f, true},
        {"lying on bare ground", "Lb_Lie", SPLying, 0, 20.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneMaterialCover ground(c.material);
        LandedWorld w;
        w.game.hidable = {3};
        w.soldier->setAnimationState(0, c.state, true);
        ASSERT_EQ(w.enemy->getSoldierPose(), c.pose);
        w.standAt(Vec3(0.0f, 0.5f, c.distance));
        EXPECT_EQ(w.seen(), c.seen);
    }
}

// A soldier standing still 20 m away is beyond his movement sound; the shot
// of the weapon he holds is heard for 3 s, but not by a bot that fired
// within 3 s itself.
TEST(LandedHearing, ASoldiersShotIsHeardForThreeSeconds)
{
    const struct {
        const char* name;
        bool fires;
        float heardAt;    // after the shot at 10 s
        float botFiredAt; // the bot's own last shot
        bool heard;
    } cases[] = {
        {"silent", false, 0.0f, -100.0f, false},
        {"just fired", true, 0.0f, -100.0f, true},
        {"2.9 s after", true, 2.9f, -100.0f, true},
        {"3 s after", true, 3.0f, -100.0f, false},
        {"the bot fired 2 s before", true, 0.0f, 8.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LandedWorld w(true);
        w.standAt(Vec3(0.0f, 0.5f, 20.0f));
        w.timer.gameTime = c.botFiredAt;
        bool fired = false;
        w.bot->event_firing(fired, 1, Vec3());
        w.timer.gameTime = 10.0f;
        if (c.fires)
            w.bundle->handleMessage(world::TemplateMessage(6), nullptr);
        w.timer.gameTime = 10.0f + c.heardAt;
        const auto handle = static_cast<AIHandle>(w.enemy->getInformation(1));
        w.bot->event_soundEmitter(handle);
        w.bot->updateHearingMemory(1.0);
        EXPECT_EQ(w.bot->getSoundEmittingEnemyObjects().size(), c.heard ? 1u : 0u);
    }
}

} // namespace
} // namespace sensetest
