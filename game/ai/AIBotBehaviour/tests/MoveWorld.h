#pragma once
// The idle and move behaviours' world: real bots of side 1 whose player is
// on foot or drives, callers of side 1 on foot or in a vehicle, a radio
// whose strengths, senders and pickup state the test sets, and a strategic
// AI whose bot positions it sets. Bots count what they add to their move
// inclination.

#include <list>
#include <memory>
#include <vector>

#include "engine/world/objects/PlayerManager.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBot/tests/WaypointDoubles.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace movetest {

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;
namespace world = vorn::mox2::world;

class MovingBot : public BotMain {
public:
    using BotMain::BotMain;
    void addToMoveInclination(float amount) override
    {
        added += amount;
        BotMain::addToMoveInclination(amount);
    }
    float added = 0.0f;
};

class PositionsSAI : public test::NeutralSAI {
public:
    std::int32_t getBotCurrentPos(std::int32_t) const override { return current; }
    std::int32_t getBotOrderedPos(std::int32_t) const override { return ordered; }
    std::int32_t current = 3;
    std::int32_t ordered = 5;
};

class SAIMain : public test::AIMainStub {
public:
    ISAI* getSAI(int side) override { return side == 1 ? sai : nullptr; }
    ISAI* sai = nullptr;
};

// A body of side 1 at a point: a soldier, or a vehicle, over a record.
struct Body {
    Body(knowledgetest::PoolScope& pool, world::QZSoldierTemplate* soldierTemplate, const Vec3& at)
        : record(pool, 0, 0)
    {
        record.ai.position = at;
        if (soldierTemplate) {
            soldier = new world::QZSoldier(soldierTemplate);
            soldier->m_aiObject = &record.ai;
        }
    }
    ~Body()
    {
        if (soldier) {
            soldier->m_aiObject = nullptr;
            soldier->release();
        }
    }
    world::IObject* object() { return soldier ? static_cast<world::IObject*>(soldier) : record.object; }

    bottest::Vehicle record;
    world::QZSoldier* soldier = nullptr;
};

struct MoveWorld {
    static constexpr int kBotPlayer = 1;

    explicit MoveWorld(unsigned nBehaviours = 2) : world(nBehaviours)
    {
        world.settings.maxBots = 4;
        world::playerManager = &players;
        aiMain.sai = &sai;
        radio.sender = -1;
    }
    ~MoveWorld()
    {
        for (world::IPlayer* p : added)
            players.removePlayer(p);
        world::playerManager = nullptr;
    }

    Body& body(bool onFoot, const Vec3& at = Vec3())
    {
        bodies.push_back(std::make_unique<Body>(world.pool, onFoot ? soldierTemplate.get() : nullptr, at));
        return *bodies.back();
    }
    // A bot whose player and equipment are a body on foot or in a vehicle.
    std::unique_ptr<MovingBot> bot(bool onFoot, const Vec3& at = Vec3(), unsigned botId = 0)
    {
        Body& own = body(onFoot, at);
        world.player.setId(kBotPlayer);
        world.player.vehicle = own.object();
        players.addPlayer(&world.player);
        added.push_back(&world.player);
        auto b = world.makeBot<MovingBot>(botId);
        b->setCurrentEquipment(own.record.handle);
        return b;
    }
    // A caller of side 1 with its body.
    Body& caller(int id, bool onFoot, const Vec3& at = Vec3())
    {
        Body& b = body(onFoot, at);
        callers.push_back(std::make_unique<worldtest::FakePlayer>("caller", id, 1));
        callers.back()->vehicle = b.object();
        players.addPlayer(callers.back().get());
        added.push_back(callers.back().get());
        return b;
    }
    // Two points ahead: the list's urgency is 1 while both remain.
    static WPMoveTo* twoPoints(const Vec3& first = Vec3(50, 0, 0), const Vec3& second = Vec3(100, 0, 0))
    {
        std::list<Vec3> points{first, second};
        return new WPMoveTo(2.0f, 0, points, -1);
    }

    bottest::BotWorld world;
    std::unique_ptr<world::QZSoldierTemplate, void (*)(world::QZSoldierTemplate*)> soldierTemplate{
        new world::QZSoldierTemplate(), [](world::QZSoldierTemplate* t) { t->release(); }};
    world::PlayerManager players;
    test::RadioStub radio;
    PositionsSAI sai;
    SAIMain aiMain;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<worldtest::FakePlayer>> callers;
    std::vector<world::IPlayer*> added;
};

} // namespace movetest
