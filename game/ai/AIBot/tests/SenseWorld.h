#pragma once
// A world for the senses: the bot world with a camera and a view distance
// for its player, bodies (AI objects with a record of the bot's side, a
// template, a pose, a radius and chosen plug-ins and views), an
// environment that hands out the bodies in a frustum and line tests the
// test decides, an AI main with scripted draws and human players, a bot
// manager that knows which bot drives which body, a game with night and
// hidable undergrowth, and a ground cover of chosen material.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/math/RenderView.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/objects/tests/PlayerTestSupport.h"

namespace sensetest {

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;
namespace world = vorn::mox2::world;

// A camera whose world object carries the transformation the test sets.
class CameraDouble : public playertest::FakeCamera {
public:
    CameraDouble() : object(new world::SimpleObject(bottest::Vehicle::objectTemplate())) {}
    ~CameraDouble() override { object->release(); }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == world::IID_IObject ? object : nullptr;
    }
    world::SimpleObject* object;
};

// A camera at eye looking along the horizontal direction yawDegrees from
// north (+z) towards east (+x).
inline Mat4 lookFrom(const Vec3& eye, float yawDegrees = 0.0f)
{
    const float a = yawDegrees * 3.14159265f / 180.0f;
    Mat4 m;
    m.setRow(0, Vec3(std::cos(a), 0.0f, -std::sin(a)));
    m.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
    m.setRow(2, Vec3(std::sin(a), 0.0f, std::cos(a)));
    m.setRow(3, eye);
    return m;
}

// An AI object with its own template, pose, radius and plug-ins.
class Body : public knowledgetest::FakeAIObject {
public:
    float getBoundingRadius() override { return radius; }
    int getSoldierPose() override { return pose; }
    AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override
    {
        const auto found = plugIns.find(slot);
        return found == plugIns.end() ? nullptr : found->second.get();
    }
    std::uint32_t getFlags() override
    {
        std::uint32_t mask = 0;
        for (auto& [slot, plugIn] : plugIns)
            mask |= 1u << slot;
        return mask;
    }
    AIObject* getFirstSecondaryObject(int& it) override
    {
        it = 0;
        return getSecondaryObject(it);
    }
    AIObject* getSecondaryObject(int& it) override
    {
        return it >= 0 && it < static_cast<int>(secondaries.size()) ? secondaries[static_cast<std::size_t>(it++)]
                                                                     : nullptr;
    }
    AIObject* getPrimaryObject() override { return primaryObject ? primaryObject : this; }

    float radius = 0.5f;
    int pose = 0;
    std::map<int, std::unique_ptr<AIObjectPlugIn>> plugIns;
    std::vector<AIObject*> secondaries;
    AIObject* primaryObject = nullptr;
};

// A body and the record of it for side 1 (the bots' side).
struct Thing {
    Thing(knowledgetest::PoolScope& pool, std::uint32_t types, const Vec3& at, int side)
        : aiTemplate("thing"), record(&body, types, 1.0f, 0.0f, 0.0f)
    {
        aiTemplate.m_types = static_cast<std::int32_t>(types);
        body.m_aiTemplate = &aiTemplate;
        body.side = side;
        place(at);
        handle = pool.pool().allocateHandle(&record);
        body.handles[1] = static_cast<int>(handle);
    }
    ~Thing()
    {
        if (object)
            object->release();
    }
    void place(const Vec3& at)
    {
        body.position = at;
        body.transformation.setPosition(at);
    }
    // A root world object behind the body.
    void makeRoot()
    {
        object = new world::SimpleObject(bottest::Vehicle::objectTemplate());
        body.world = object;
    }
    template <class View>
    View* addView(View* view)
    {
        record.addPlugIn(view);
        return view;
    }

    Body body;
    AITemplate aiTemplate;
    InformationReal record;
    AIHandle handle = kNoHandle;
    world::SimpleObject* object = nullptr;
};

class EnvironmentDouble : public bottest::EnvironmentDouble {
public:
    struct Line {
        Vec3 to;
        std::size_t ignored;
        bool useSpheres;
        int side;
        bool human;
    };
    void getWorldFrustumObjects(std::vector<IAIObject*>& out, const vorn::mox2::Frustum& frustum,
                                AIObjectPredicate* predicate) const override
    {
        for (AIObject* o : objects)
            if (frustum.inside(o->getPosition(), o->getBoundingRadius()) && predicate->predicate(o))
                out.push_back(o);
    }
    bool collideLineWithWorld(const Vec3&, const Vec3& to, const std::vector<IAIObject*>& exclude, bool useSpheres,
                              float, bool, bool, int side, bool, bool human) override
    {
        lines.push_back({to, exclude.size(), useSpheres, side, human});
        lastExclude = exclude;
        return blocked(to);
    }
    void pickRandomSensePosition(Vec3& world, Vec3& local, Vec3, IAIObject* object) override
    {
        local = Vec3(0.0f, 0.25f, 0.0f);
        world = object->getPosition() + local;
    }
    bool pickSoldierRandomSensePosition(Vec3& world, Vec3& local, IAIObject* object, unsigned& index) override
    {
        index = 7;
        local = Vec3(0.0f, 1.5f, 0.0f);
        world = object->getPosition() + local;
        return true;
    }
    bool getSoldierSensePosition(Vec3& world, Vec3& local, IAIObject* object, unsigned index) override
    {
        local = Vec3(0.0f, index == 7 ? 1.0f : 0.5f, 0.0f);
        world = object->getPosition() + local;
        return true;
    }

    std::vector<AIObject*> objects;
    std::vector<Line> lines;
    std::vector<IAIObject*> lastExclude;
    std::function<bool(const Vec3&)> blocked = [](const Vec3&) { return false; };
};

class MainDouble : public test::AIMainStub {
public:
    // The scripted draws first, then 0.5.
    float getAIRandomValue() override
    {
        ++draws;
        if (values.empty())
            return 0.5f;
        const float v = values.front();
        values.pop_front();
        return v;
    }
    bool isHumanPlayer(IAIObject* object) override { return humans.count(object) > 0; }
    using test::AIMainStub::isHumanPlayer;

    std::deque<float> values;
    std::set<IAIObject*> humans;
};

class BotManagerDouble : public test::NullBotManager {
public:
    using NullBotManager::getBot;
    Bot* getBot(IAIObject* object) const override
    {
        const auto found = drivers.find(object);
        return found == drivers.end() ? nullptr : found->second;
    }
    std::map<IAIObject*, Bot*> drivers;
};

class GameDouble : public knowledgetest::RecordingGame {
public:
    const std::list<std::uint32_t>& gethidableUndergrowthMaterials() override { return hidable; }
    std::list<std::uint32_t> hidable{3};
};

// Ground cover of one material everywhere.
class GroundCover : public vorn::mox2::geom::UnderGrowthManager {
public:
    GroundCover() { vorn::mox2::geom::underGrowthManager = this; }
    ~GroundCover() override { vorn::mox2::geom::underGrowthManager = nullptr; }
    int getMaterial(float, float) const override { return material; }
    int material = 0;
};

// The bot world with one bot of side 1 whose soldier stands at the origin,
// its eye 1.5 m up looking north, seeing 100 m.
struct SenseWorld : bottest::BotWorld {
    SenseWorld() : BotWorld(0), own(pool, 1u << ITSoldier, Vec3(), 1)
    {
        IAIEnvironment::instance = &sensing;
        player.setCamera(&camera);
        player.setRenderView(&view);
        view.setViewDistance(100.0f);
        look(0.0f);
        bot = makeBot();
        bot->setCurrentEquipment(own.handle);
        manager.drivers[&own.body] = bot.get();
        g_smokymanager.clear();
        g_randomGenerator.mState = vorn::mox2::Random::kDefaultState;
    }
    ~SenseWorld()
    {
        g_smokymanager.clear();
        bot.reset();
        player.setCamera(nullptr);
        player.setRenderView(nullptr);
        IAIEnvironment::instance = nullptr;
    }
    void look(float yawDegrees) { camera.object->setAbsoluteTransformation(lookFrom(Vec3(0.0f, 1.5f, 0.0f), yawDegrees)); }
    std::unique_ptr<Thing> enemy(const Vec3& at, std::uint32_t types = 1u << ITSoldier, int side = 2)
    {
        auto thing = std::make_unique<Thing>(pool, types, at, side);
        sensing.objects.push_back(&thing->body);
        return thing;
    }
    // Runs whole sweeps until the stage is 3.
    void sweep()
    {
        timer.step = 0.0;
        bot->sense(1.0);
        for (int i = 0; i < 3 && bot->getSensingStage() != 3; ++i)
            bot->sense(1.0);
    }
    std::vector<AIHandle> candidates() const
    {
        std::vector<AIHandle> out;
        for (auto& [d, h] : bot->getSensingCandidates())
            out.push_back(h);
        return out;
    }

    EnvironmentDouble sensing;
    MainDouble main;
    BotManagerDouble manager;
    GameDouble game;
    CameraDouble camera;
    vorn::mox2::rend::RenderView view;
    Thing own;
    std::unique_ptr<BotMain> bot;
};

} // namespace sensetest
