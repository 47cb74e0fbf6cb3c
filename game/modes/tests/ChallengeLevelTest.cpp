// Challenge rules on a level's own control points and spawn groups: the
// control-point objectives and the defence follow the named point as it is
// taken, held and lost; the spawn rules leave one group to a team's humans
// or bots through the game's spawn point manager.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "ModesTestSupport.h"
#include "core/classes/ClassManager.h"
#include "core/memory/IMemoryPool.h"
#include "core/module/CoreModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/module/WorldIds.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/modes/SubChallenge.h"
#include "game/objects/rounds/ControlPoint.h"

namespace {

using namespace vorn::qz;
using vorn::mox2::world::ControlPoint;
using vorn::mox2::world::ControlPointTemplate;
namespace world = vorn::mox2::world;

// A rule as the settings tree makes it, its parameters given in order.
template <class Rule>
std::unique_ptr<Rule> rule()
{
    return std::make_unique<Rule>(false);
}
template <class Rule, class A>
std::unique_ptr<Rule> rule(A value)
{
    auto made = rule<Rule>();
    made->m_value = value;
    return made;
}
template <class Rule, class A, class B>
std::unique_ptr<Rule> rule(A value, B second)
{
    auto made = rule<Rule>(value);
    made->m_secondValue = second;
    return made;
}

// The world's classes, registered once as the driver does.
void registerWorldClasses()
{
    static const bool registered = [] {
        vorn::mox2::classManager->setDefaultClass(vorn::mox2::IID_IMemoryPool, vorn::mox2::CID_MemoryPool);
        vorn::mox2::classManager->registerServer(new vorn::mox2::Module());
        auto* objects = new world::ObjectModule();
        vorn::mox2::classManager->registerServer(objects);
        return objects->init();
    }();
    ASSERT_TRUE(registered);
}

// A level on a game server: an object manager, the game's spawn point
// manager with spawn groups 1 and 2 of team 1 and 3 of team 2, and the
// player on team 1.
class ChallengeLevelTest : public modestest::ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        registerWorldClasses();
        m_player = addPlayer(1, "", 1);
        m_players.setLocalHumanPlayer(m_player);
        world::objectManager = static_cast<world::IObjectManager*>(vorn::mox2::classManager->createInstance(
            world::CID_ObjectManager, world::IID_IObjectManager, nullptr));
        ASSERT_NE(world::objectManager, nullptr);
        m_spawns = new QZSpawnPointManager();
        world::spawnPointManager = m_spawns;
        m_game->status = kStatusPlaying;
        for (auto [group, team] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}})
            addSpawnPoint(group, team);
    }
    void TearDown() override
    {
        for (QZSpawnPoint* point : m_points)
            point->immediateDestroy();
        for (ControlPoint* point : m_controlPoints)
            point->release();
        for (auto* t : m_templates)
            t->release();
        world::spawnPointManager = nullptr;
        m_spawns->release();
        world::objectManager->release();
        world::objectManager = nullptr;
        ModesTest::TearDown();
    }

    void addSpawnPoint(int group, int team)
    {
        auto* t = new QZSpawnPointTemplate();
        t->m_group = group;
        m_templates.push_back(t);
        auto* point = static_cast<QZSpawnPoint*>(t->createObject());
        point->init();
        m_points.push_back(point);
        m_spawns->getSpawnGroup(group)->m_team = team;
    }
    // A point of the level, neutral, listing the spawn groups.
    ControlPoint* addControlPoint(const std::string& name, std::initializer_list<int> groups = {})
    {
        auto* t = new ControlPointTemplate();
        t->setControlPointName(name);
        for (int group : groups)
            t->addSpawnGroupId(group);
        m_templates.push_back(t);
        auto* point = new ControlPoint(t);
        world::objectManager->addControlPoint(point);
        m_controlPoints.push_back(point);
        return point;
    }
    // Per group: h humans, 1 and 2 the bots of that team, a any team.
    std::map<int, std::string> flags() const
    {
        std::map<int, std::string> out;
        for (const auto& [id, group] : m_spawns->groups())
            out[static_cast<int>(id)] = std::string(group->m_humansAllowed ? "h" : "") +
                                        (group->m_team1BotsAllowed ? "1" : "") +
                                        (group->m_team2BotsAllowed ? "2" : "") + (group->m_anyTeam ? "a" : "");
        return out;
    }
    void resetFlags()
    {
        for (const auto& [id, group] : m_spawns->groups()) {
            group->m_humansAllowed = group->m_team1BotsAllowed = group->m_team2BotsAllowed = true;
            group->m_anyTeam = false;
        }
    }
    static void play(ControlPoint* point, int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            point->handleUpdate(1.0f, 0);
    }

    QZPlayer* m_player = nullptr;
    QZSpawnPointManager* m_spawns = nullptr;
    std::vector<QZSpawnPoint*> m_points;
    std::vector<ControlPoint*> m_controlPoints;
    std::vector<vorn::mox2::world::ObjectTemplate*> m_templates;
};

TEST_F(ChallengeLevelTest, ControlPointObjectivesFollowTheFirstPointOfTheName)
{
    ControlPoint* bridge = addControlPoint("Bridge");
    ControlPoint* twin = addControlPoint("BRIDGE");
    twin->setTeam(1);
    auto capture = rule<ControlPointCapture>("bridge");
    auto hold = rule<ControlPointPossession>("Bridge", 30);
    auto defend = rule<ControlPointDefense>("BRIDGE");
    EXPECT_FALSE(capture->checkFulfillment()) << "the first point of the name is neutral";
    EXPECT_FALSE(defend->checkRequirement());

    // Taken by the player's team as a capture takes it, then held.
    bridge->setTeam(1);
    bridge->CPEnable();
    EXPECT_TRUE(capture->checkFulfillment());
    EXPECT_TRUE(defend->checkRequirement());
    play(bridge, 30);
    EXPECT_FALSE(hold->checkFulfillment()) << "held exactly 30 s";
    bridge->handleUpdate(0.5f, 0);
    EXPECT_TRUE(hold->checkFulfillment());

    // Lost: the defence breaks; what was achieved stays.
    bridge->setTeam(0);
    bridge->CPDisable();
    EXPECT_FALSE(defend->checkRequirement());
    EXPECT_TRUE(capture->checkFulfillment());
    EXPECT_TRUE(hold->checkFulfillment());

    // Taken again, the time held starts anew and counts only during play.
    auto again = rule<ControlPointPossession>("Bridge", 10);
    bridge->setTeam(1);
    bridge->CPEnable();
    m_game->status = 0;
    play(bridge, 20);
    EXPECT_FALSE(again->checkFulfillment());
    m_game->status = kStatusPlaying;
    play(bridge, 11);
    EXPECT_TRUE(again->checkFulfillment());
}

TEST_F(ChallengeLevelTest, SpawnRulesLeaveOneGroupToTheTeam)
{
    addControlPoint("Hill", {2, 3});
    addControlPoint("Empty");
    const std::map<int, std::string> untouched{{1, "h12"}, {2, "h12"}, {3, "h12"}};
    struct Case {
        const char* name;
        std::unique_ptr<SubChallenge> rule;
        std::map<int, std::string> expected;
    };
    Case cases[] = {
        {"the player's group", rule<PlayerSpawnGroup>(2), {{1, "12"}, {2, "h12"}, {3, "h12"}}},
        {"the other team's group", rule<PlayerSpawnGroup>(3), {{1, "12"}, {2, "12"}, {3, "h12a"}}},
        {"the point's first group", rule<PlayerControlPoint>("HILL"), {{1, "12"}, {2, "h12"}, {3, "h12"}}},
        {"team 2's bots in a group of team 1", rule<BotTeamSpawnGroup>(2, 1), {{1, "h12a"}, {2, "h12"}, {3, "h1"}}},
        {"team 1's bots at the point", rule<BotTeamControlPoint>(1, "hill"), {{1, "h2"}, {2, "h12"}, {3, "h12"}}},
        {"an unknown group", rule<PlayerSpawnGroup>(9), untouched},
        {"an unknown point", rule<PlayerControlPoint>("Nowhere"), untouched},
        {"a point without groups", rule<BotTeamControlPoint>(1, "Empty"), untouched},
    };
    for (Case& c : cases) {
        resetFlags();
        c.rule->m_team = 1;
        c.rule->init();
        EXPECT_EQ(flags(), c.expected) << c.name;
        EXPECT_FALSE(c.rule->m_hasObjective) << c.name;
    }
    EXPECT_EQ(m_spawns->getSpawnGroup(3)->m_team, 2) << "a group offered to both keeps its team";

    // The group the team already uses alone: nothing changes.
    resetFlags();
    cases[0].rule->init();
    const std::map<int, std::string> alone = flags();
    cases[0].rule->init();
    EXPECT_EQ(flags(), alone);
}

} // namespace
