// The team tables: skins and kits insert only, kit keys carry the team,
// custom combat fills them once per process, insignia and name lists for
// teams 1 and 2, bot names in their draw order, and the pre-caching of what
// the tables name.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "CustomCombatSupport.h"
#include "DriverTestSupport.h"
#include "GameDoubles.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using gametest::CountingTemplate;
using gametest::NamedPlayers;
using gametest::TestGame;

namespace {

std::deque<int>& draws()
{
    static std::deque<int> values;
    return values;
}

int nextDraw()
{
    if (draws().empty())
        return 0;
    const int value = draws().front();
    draws().pop_front();
    return value;
}

TEST(GameTeams, TablesInsertOnlyAndAnswerTeamTwoForOtherNumbers)
{
    TestGame game;
    game.setKit(2, 1, "first");
    game.setKit(2, 1, "second");
    EXPECT_EQ(game.getKits(2).at(513), "first");
    game.setKit(1, 0, "scout");
    EXPECT_EQ(game.getKits(1).at(256), "scout");
    game.setKit(7, 0, "stray"); // team 2's map, the key keeps team 7
    EXPECT_EQ(game.getKits(2).at(7 * 256), "stray");

    game.setTeamSkin(1, 1, "a");
    game.setTeamSkin(1, 1, "b");
    EXPECT_EQ(game.getTeamSkin(1, 1), "a");
    EXPECT_EQ(game.getTeamSkin(1, 2), "");
    EXPECT_EQ(game.getTeamSkin(3, 1), "");

    game.setTeamInsignia(1, "one");
    game.setTeamInsignia(2, "two");
    game.setTeamInsignia(0, "none");
    game.setTeamInsigniaName(2, "Two");
    EXPECT_EQ(game.getTeamInsignia(1), "one");
    EXPECT_EQ(game.getTeamInsignia(0), "two");
    EXPECT_EQ(game.getTeamInsignia(9), "two");
    EXPECT_EQ(game.getTeamInsigniaName(5), "Two");
    EXPECT_EQ(game.getTeamInsigniaName(1), "");

    game.setRandomNames(true);
    game.setRandomNames(false);
    EXPECT_FALSE(game.getRandomNames());
}

TEST(GameTeams, CustomCombatFillsSkinsAndKitsOncePerProcess)
{
    TestGame game;
    game.setGamePlayMode(static_cast<qz::GamePlayMode>(5));
    game.setTeamSkin(1, 1, "ignored"); // no custom combat yet: nothing
    EXPECT_TRUE(game.getAllSkins().empty());

    drivertest::CustomCombatModes modes;
    game.setTeamSkin(1, 9, "ignored");
    game.setKit(1, 0, "ignored");
    EXPECT_EQ(game.getTeamSkin(1, 1), "SkinA");
    EXPECT_EQ(game.getTeamSkin(1, 2), "SkinB");
    EXPECT_EQ(game.getTeamSkin(2, 1), "SkinC");
    EXPECT_EQ(game.getTeamSkin(1, 9), "");
    // Four classes: entry 0 of class c is kit c, entry 1 is c + 4.
    EXPECT_EQ(game.getKits(1), (qz::KitMap{{256, "Scout"}, {257, "Assault"}, {260, "ScoutAlt"}}));
    EXPECT_TRUE(game.getKits(2).empty());

    // A later level takes nothing, whatever the records say then.
    modes.manager().getCustomCombat()->m_teams[0]->setName("Changed");
    TestGame next;
    next.setGamePlayMode(static_cast<qz::GamePlayMode>(5));
    next.setTeamSkin(1, 1, "x");
    next.setKit(1, 0, "x");
    EXPECT_TRUE(next.getAllSkins().empty());
    EXPECT_TRUE(next.getKits(1).empty());
}

TEST(GameTeams, BotNamesFollowTheDrawOrderAndNumberTakenNames)
{
    drivertest::startEngineOnce();
    qz::setBotNameRandomSource(nextDraw);
    NamedPlayers players;
    {
        TestGame game;
        EXPECT_EQ(game.getRandomNameForTeam(2), "Player");
        players.add("Player");
        EXPECT_EQ(game.getRandomNameForTeam(2), "Player2");
        game.addFirstNameOnTeam(3, "Nobody");
        EXPECT_EQ(game.getRandomNameForTeam(3), "Player2");
    }
    {
        // Two first names, one second name: every draw gives the pair 0.
        TestGame game;
        game.addFirstNameOnTeam(1, "Al");
        game.addFirstNameOnTeam(1, "Bo");
        game.addSecondNameOnTeam(1, "Ace");
        draws() = {5, 7};
        EXPECT_EQ(game.getRandomNameForTeam(1), "Al Ace");
        players.add("Al Ace");
        EXPECT_EQ(game.getRandomNameForTeam(1), "Al Ace1");
        players.add("Al Ace1");
        EXPECT_EQ(game.getRandomNameForTeam(1), "Al Ace2");
    }
    {
        // Random names: first i then j per draw; without them the pairs
        // are tried in order after the draws.
        TestGame game;
        for (const char* name : {"Cy", "Di", "Ed"})
            game.addFirstNameOnTeam(2, name);
        for (const char* name : {"One", "Two"})
            game.addSecondNameOnTeam(2, name);
        game.setRandomNames(true);
        draws() = {2, 1};
        EXPECT_EQ(game.getRandomNameForTeam(2), "Ed Two");
        game.setRandomNames(false);
        players.add("Cy One");
        draws().clear(); // every draw 0: Cy One, taken twenty times
        EXPECT_EQ(game.getRandomNameForTeam(2), "Di Two");
    }
    qz::setBotNameRandomSource(nullptr);
}

TEST(GameTeams, PreCachingVisitsTheNamedTemplatesAndTheSpawnerClasses)
{
    drivertest::startEngineOnce();
    auto* manager = new mox2::world::ObjectTemplateManager();
    mox2::world::IObjectTemplateManager* previous = mox2::world::objectTemplateManager;
    mox2::world::objectTemplateManager = manager;
    {
        auto* skin = new CountingTemplate(38014, "Skin");
        auto* kit = new CountingTemplate(38014, "Kit");
        auto* other = new CountingTemplate(38014, "Other");
        auto* spawner = new CountingTemplate(38049, "Spawner");
        auto* point = new CountingTemplate(38053, "Point");
        auto* camera = new CountingTemplate(38027, "Camera");
        TestGame game;
        game.setTeamSkin(1, 1, "Skin");
        game.setTeamSkin(2, 1, "Missing");
        game.setKit(1, 0, "Kit");
        game.setKit(2, 0, "Kit");
        game.preCacheKitsAndSkins();
        EXPECT_EQ(skin->preCaches, 1);
        EXPECT_EQ(kit->preCaches, 2);
        EXPECT_EQ(other->preCaches, 0);
        game.preCacheObjectSpawnsAndControlPoints();
        EXPECT_EQ(spawner->preCaches, 1);
        EXPECT_EQ(point->preCaches, 1);
        EXPECT_EQ(camera->preCaches, 1);
        EXPECT_EQ(other->preCaches, 0);
        for (CountingTemplate* t : std::vector<CountingTemplate*>{skin, kit, other, spawner, point, camera}) {
            manager->unregisterTemplate(t);
            t->release();
        }
    }
    mox2::world::objectTemplateManager = previous;
    manager->release();
}

} // namespace
