// A soldier bot that idles by default and is handed a list of two points:
// its decision takes the move behaviour, whose plan the real interpreter
// runs through the infantry entries over a real path-finding map, and the
// game's soldier walks toward the first point.
#include "SoldierLoop.h"

#include <list>
#include <memory>
#include <vector>

#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBot/tests/PathWorld.h"
#include "game/ai/AIBotBehaviour/behaviours/BBIdle.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMoveTo.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointSea.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"

namespace {

using namespace soldiertest;
using namespace soldierloop;

constexpr unsigned char kIdle = 0;
constexpr unsigned char kMove = 1;

class SoldierMoveLoop : public SoldierLoop {
protected:
    SoldierMoveLoop() : SoldierLoop(2)
    {
        // The soldier as the bot's own equipment: kind 0, unit and physical
        // views, the map's vehicle 0.
        auto* unit = new AITemplateUnit();
        unit->m_equipmentType = 0;
        soldier.aiTemplate.addPlugIn(unit);
        soldier.record.addPlugIn(new knowledgetest::CountingView(IPTUnit, nullptr));
        soldier.record.addPlugIn(new bottest::PhysicalView(&soldier.record));
        soldier.record.m_types = bottest::kSoldier;
        soldier.mobileTemplate->m_vehicleNumber = 0;
        soldier.mobileTemplate->m_maxSpeed = 6.0f;
        soldier.control->m_throttleSensitivity = 6.0f;
        body->m_aiObject = &soldier.ai;
        body->setAbsolutePosition(Vec3(100.0f, 1.0f, 100.0f));
        follow();
        world.player.vehicle = body;

        // Every statement steps itself but where an infantry entry serves it.
        for (int type = 0; type < kStatementTypes; ++type)
            interpreter.activateEntry(static_cast<BAPStatementType>(type), BLLFull);
        for (const EntryCatalogueRow& row : entryCatalogue) {
            const std::string name = row.name;
            if (row.make && (name.rfind("Infantery", 0) == 0 || name == "SoldierPose" || name == "InfoWrapper")) {
                entries.emplace_back(row.make());
                interpreter.addEntry(entries.back().get());
            }
        }
        world.settings.interpreter = &interpreter;
        world.settings.behaviours[kMove] = &move;
        world.settings.defaultBehaviour = &idle;
    }
    ~SoldierMoveLoop() override { body->m_aiObject = nullptr; }

    bottest::MapWorld map{[](int, int) { return false; }};
    // Set before the behaviours and patterns size their arrays.
    int maxBots = world.settings.maxBots = 4;
    static constexpr int kStatementTypes = 32;
    BAPInterpreter interpreter{kStatementTypes};
    std::vector<std::unique_ptr<BAPEntry>> entries;
    BBPIdleInfantery idlePattern{kIdle};
    BBIdle idle{kIdle, 0, &idlePattern, nullptr, nullptr};
    BBPGotoWaypointSoldier movePattern{kMove};
    BBMoveTo move{kMove, 0, &movePattern, {}, nullptr, nullptr};
};

TEST_F(SoldierMoveLoop, TheDecisionTakesTheMoveAndTheSoldierWalksTowardTheFirstPoint)
{
    ASSERT_TRUE(bot->updateBot());
    // Idle first: the default plan while nothing is chosen.
    bot->planExecution(1.0);
    EXPECT_TRUE(bot->hasDefaultPlan());

    const Vec3 first(140.0f, 0.0f, 130.0f);
    const Vec3 second(200.0f, 0.0f, 60.0f);
    std::list<Vec3> points{first, second};
    bot->setWaypoints(new WPMoveTo(2.0f, 0, points, -1));
    bot->decisionMaking(1.0);
    EXPECT_EQ(bot->getMemory()->behaviour, kMove);
    ASSERT_NE(bot->getPlan(), nullptr);
    EXPECT_FALSE(bot->hasDefaultPlan());
    EXPECT_GT(move.getUrgency(bot.get()), 0.0f);

    const Pos2 goal(first.x, first.z);
    const float start = distanceTo(goal);
    float nearest = start;
    int ticks = 0;
    Vec3 heading = first;
    for (; ticks < 30 * 20 && heading == first; ++ticks) {
        bool searching = false;
        bool waiting = false;
        // A frame of the bot manager: plan, decide, search.
        bot->planExecution(0.0);
        bot->decisionMaking(1.0);
        bot->updatePathfinding(1.0, searching, &waiting);
        tick();
        nearest = std::min(nearest, distanceTo(goal));
        ASSERT_TRUE(bot->getWaypoints()->getGoalPoint(heading));
    }
    // 50 m at a run: well under twenty seconds, turn included; there the
    // list moves on to its second point.
    EXPECT_EQ(heading, second) << ticks << " ticks";
    EXPECT_LT(nearest, 6.0f) << "started " << start << " m away";
    EXPECT_EQ(bot->getMemory()->behaviour, kMove);
}

} // namespace
