// Challenge rules and the challenge mode over rules built in code, with a
// local human as the challenge player: objectives and requirements at their
// limits, the rule texts, the set-up rules, the winner check and the kits.

#include <gtest/gtest.h>

#include "ModesTestSupport.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/modes/ChallengeMode.h"

namespace {

using namespace vorn::qz;
using modestest::ModesTest;

// Stands in for the bot settings that the rules change: it records each call instead of acting on
// it, so a test can read back which values arrived and in what order.
class AISettings : public IChallengeAISettings {
public:
    void resetMaxNBots(int count) override { maxBots = count; }
    void setRespawnAllowed(int team, bool allowed) override { respawn.emplace_back(team, allowed); }

    // Minus one marks that no bot maximum was passed on; TextsAndSetUp puts it back before each
    // case that must leave the settings alone.
    int maxBots = -1;
    std::vector<std::pair<int, bool>> respawn;
};

// Builds a rule with the same constructor argument throughout the tests. The caller then fills in
// the value fields, and the unique_ptr can be moved into a challenge's rule list.
template <class Rule>
std::unique_ptr<Rule> rule()
{
    return std::make_unique<Rule>(false);
}

// Player 1 on team 1 is the local human, the one whose statistics the rules read. The two template
// ids are the keys under which tests write counters, while the rules name the same templates by
// text.
class ChallengeTest : public ModesTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the players and templates added below live in what it sets
        // up.
        ModesTest::SetUp();
        m_player = addPlayer(1, "", 1);
        m_players.setLocalHumanPlayer(m_player);
        m_jeep = addTemplate("Jeep");
        m_rifle = addTemplate("Rifle");
        // The rules reach the settings through this registered pointer. It points into the
        // fixture, so TearDown has to take it back before the fixture is destroyed.
        setChallengeAISettings(&m_ai);
    }
    void TearDown() override
    {
        setChallengeAISettings(nullptr);
        ModesTest::TearDown();
    }
    // The cast gives the null a definite pointer type, so the argument is an IPlayer pointer
    // whatever other pointer types the function may accept.
    void noLocalHuman() { m_players.setLocalHumanPlayer(static_cast<vorn::mox2::world::IPlayer*>(nullptr)); }

    QZPlayer* m_player = nullptr;
    std::int32_t m_jeep = 0;
    std::int32_t m_rifle = 0;
    AISettings m_ai;
};

// Minimum rules answer through checkFulfillment and maximum rules through checkRequirement. The
// counters are raised step by step from below a limit, to it and past it, so one set of rules
// shows all three answers.
TEST_F(ChallengeTest, CountsAtTheLimit)
{
    auto minJeeps = rule<MinVehicleDestroyed>();
    // Lower case on purpose: the template is called Jeep, and the rule must still find it.
    minJeeps->m_value = "jeep";
    minJeeps->m_secondValue = 2;
    auto maxJeeps = rule<MaxVehicleDestroyed>();
    maxJeeps->m_value = "Jeep";
    maxJeeps->m_secondValue = 2;
    auto minWith = rule<MinVehicleDestroyedWithWeapon>();
    minWith->m_value = "Jeep";
    minWith->m_secondValue = 1;
    minWith->m_thirdValue = "Rifle";
    auto maxWith = rule<MaxVehicleDestroyedWithWeapon>();
    maxWith->m_value = "Jeep";
    // With a limit of 0 the first jeep destroyed with the rifle already breaks the rule.
    maxWith->m_secondValue = 0;
    maxWith->m_thirdValue = "Rifle";
    auto minKills = rule<MinWeaponKill>();
    minKills->m_value = "Rifle";
    minKills->m_secondValue = 3;
    auto maxKills = rule<MaxWeaponKill>();
    maxKills->m_value = "Rifle";
    maxKills->m_secondValue = 3;
    auto deaths = rule<PlayerDeathLimit>();
    deaths->m_value = 1;

    // No entries yet: minimums open, maximums hold.
    EXPECT_FALSE(minJeeps->checkFulfillment());
    EXPECT_FALSE(minWith->checkFulfillment());
    EXPECT_FALSE(minKills->checkFulfillment());
    EXPECT_TRUE(maxJeeps->checkRequirement());
    EXPECT_TRUE(maxWith->checkRequirement());
    EXPECT_TRUE(maxKills->checkRequirement());

    // One jeep is short of the minimum of 2. Three rifle kills equal both the minimum and the
    // maximum of 3, and one death equals the death limit of 1.
    m_player->setVehicleDestroyed(m_jeep, 1);
    m_player->setKillsWithWeapon(m_rifle, 3);
    m_player->getRoundScores().m_deaths = 1;
    EXPECT_FALSE(minJeeps->checkFulfillment());
    EXPECT_TRUE(minKills->checkFulfillment()) << "equal achieves a minimum";
    EXPECT_TRUE(maxKills->checkRequirement()) << "equal keeps a maximum";
    EXPECT_TRUE(deaths->checkRequirement());

    // Two jeeps now meet the minimum and still keep the maximum of 2. Four rifle kills exceed 3,
    // two deaths exceed 1, and a single jeep destroyed with the rifle reaches minWith's 1 but
    // passes maxWith's 0.
    m_player->setVehicleDestroyed(m_jeep, 2);
    m_player->setKillsWithWeapon(m_rifle, 4);
    m_player->getRoundScores().m_deaths = 2;
    m_player->setDestroyedVehicleWithWeapon(m_jeep, m_rifle, 1);
    EXPECT_TRUE(minJeeps->checkFulfillment());
    EXPECT_TRUE(maxJeeps->checkRequirement());
    EXPECT_TRUE(minWith->checkFulfillment());
    EXPECT_FALSE(maxWith->checkRequirement());
    EXPECT_FALSE(maxKills->checkRequirement()) << "one more breaks a maximum";
    EXPECT_FALSE(deaths->checkRequirement());

    m_player->setVehicleDestroyed(m_jeep, 3);
    EXPECT_FALSE(maxJeeps->checkRequirement());
    // The counters are gone after this, so minJeeps can answer true only by remembering that it
    // was achieved earlier.
    m_player->resetStats();
    EXPECT_TRUE(minJeeps->checkFulfillment()) << "an achieved objective stays";

    // An unknown template: no objective, the maximum holds.
    auto ghost = rule<MinVehicleDestroyed>();
    ghost->m_value = "Ghost";
    auto ghostMax = rule<MaxVehicleDestroyed>();
    ghostMax->m_value = "Ghost";
    ghostMax->m_secondValue = 0;
    EXPECT_FALSE(ghost->checkFulfillment());
    EXPECT_TRUE(ghostMax->checkRequirement());

    // Without a local human nothing is achieved and nothing broken.
    noLocalHuman();
    // Nine jeeps would break the maximum of 2, so the true answer from maxJeeps below comes from
    // the absent local human and not from the count.
    m_player->setVehicleDestroyed(m_jeep, 9);
    // A new rule is needed here, since minJeeps has been achieved and would go on answering true.
    auto fresh = rule<MinVehicleDestroyed>();
    fresh->m_value = "Jeep";
    EXPECT_FALSE(fresh->checkFulfillment());
    // Both rules answered false earlier in this test. Unlike an achieved objective, a broken
    // requirement is not remembered and is worked out anew at each check.
    EXPECT_TRUE(maxJeeps->checkRequirement());
    EXPECT_TRUE(deaths->checkRequirement());
}

TEST_F(ChallengeTest, TeamDeathsAndControlPoints)
{
    vorn::mox2::world::ScoreManager scores;
    // The rule reads team scores through this global, which now points at a local object. It is
    // set back to null before the test ends; the checks between are EXPECTs, so a failed one still
    // reaches that line.
    vorn::mox2::world::scoreManager = &scores;
    auto teamDeaths = rule<TeamMateDeathLimit>();
    teamDeaths->m_value = 3;
    // The fixture put the player on team 1, so this is the record the rule looks up. Three deaths
    // equal the limit and hold, the fourth breaks it.
    scores.getTeamScore(1)->m_deaths = 3;
    EXPECT_TRUE(teamDeaths->checkRequirement());
    scores.getTeamScore(1)->m_deaths = 4;
    EXPECT_FALSE(teamDeaths->checkRequirement());
    m_player->setTeam(3);
    EXPECT_TRUE(teamDeaths->checkRequirement()) << "a team without a score record holds";
    m_player->setTeam(1);
    vorn::mox2::world::scoreManager = nullptr;

    // No control point of that name: objectives open, the defence broken.
    auto capture = rule<ControlPointCapture>();
    capture->m_value = "Bridge";
    auto hold = rule<ControlPointPossession>();
    hold->m_value = "Bridge";
    hold->m_secondValue = 30;
    auto defend = rule<ControlPointDefense>();
    defend->m_value = "Bridge";
    EXPECT_FALSE(capture->checkFulfillment());
    EXPECT_FALSE(hold->checkFulfillment());
    EXPECT_FALSE(defend->checkRequirement());
    // The control point is still missing, yet the defence now holds: the absent local human
    // decides the answer before the missing point does.
    noLocalHuman();
    EXPECT_TRUE(defend->checkRequirement());
}

// Calls init on rules that were filled in by hand and checks what it leaves behind: the two texts,
// the objective flag, and the values handed to the game, the bot settings or a template.
TEST_F(ChallengeTest, TextsAndSetUp)
{
    auto jeeps = rule<MinVehicleDestroyedWithWeapon>();
    EXPECT_EQ(jeeps->m_challengeText, L"no_challenge");
    EXPECT_EQ(jeeps->m_failureText, L"no_failure");
    jeeps->m_value = "Jeep";
    jeeps->m_secondValue = 3;
    jeeps->m_thirdValue = "Rifle";
    // Until init runs, the texts are the placeholders checked above. It joins the text keys and
    // the rule's values into one sentence, and the failure text is that sentence behind a failed
    // prefix.
    jeeps->init();
    EXPECT_TRUE(jeeps->m_hasObjective);
    EXPECT_EQ(jeeps->m_challengeText, L"CHTEXT_DEESTROY_AT_LEAST 3 Jeep CHTEXT_WITH Rifle.");
    EXPECT_EQ(jeeps->m_failureText, L"CHTEXT_FAILED: CHTEXT_DEESTROY_AT_LEAST 3 Jeep CHTEXT_WITH Rifle.");
    auto hold = rule<ControlPointPossession>();
    hold->m_value = "Bridge";
    // A negative time is not clamped or refused; it goes into the text as it is.
    hold->m_secondValue = -5;
    hold->init();
    EXPECT_EQ(hold->m_challengeText, L"CHTEXT_POSSESS_CONTROL_POINT Bridge CHTEXT_FOR -5 CHTEXT_SECONDS.");
    auto deaths = rule<TeamMateDeathLimit>();
    deaths->m_value = 4;
    deaths->init();
    // A limit is a requirement and no objective, so init leaves the flag off, where the minimum
    // rule above turned it on.
    EXPECT_FALSE(deaths->m_hasObjective);
    EXPECT_EQ(deaths->m_challengeText, L"CHTEXT_DO_NOT_EXCEED 4 CHTEXT_TEAM_MATE_DEATHS.");

    auto players = rule<NbrOfPlayersPerTeam>();
    // 4 + 4 = 8 players give a bot maximum of 7, one less than the sum. Each ratio is the team's
    // count over that 7, so the two add up to 8/7 and not to 1.
    players->m_value = 4;
    players->m_secondValue = 4;
    players->init();
    EXPECT_EQ(m_ai.maxBots, 7);
    EXPECT_FLOAT_EQ(m_game->ratio.first, 4.0f / 7.0f);
    EXPECT_FLOAT_EQ(m_game->ratio.second, 4.0f / 7.0f);
    // The sums are 1, 0 and -1, so one less than the sum is 0 or negative. That would be a useless
    // bot maximum and, in the first case, a division by zero, so init must leave both settings
    // alone.
    for (auto [first, second] : {std::pair{1, 0}, std::pair{0, 0}, std::pair{-2, 1}}) {
        // The marker values wipe out what an earlier init left, so a single write by this one
        // would show.
        m_ai.maxBots = -1;
        m_game->ratio = {-1.0f, -1.0f};
        players->m_value = first;
        players->m_secondValue = second;
        players->init();
        EXPECT_EQ(m_ai.maxBots, -1) << first << "+" << second << " players does nothing";
        EXPECT_EQ(m_game->ratio.first, -1.0f);
    }

    auto noRespawn = rule<NoBotRespawningForTeam>();
    noRespawn->m_value = 2;
    noRespawn->init();
    // Comparing the whole list also proves that init made exactly one call.
    EXPECT_EQ(m_ai.respawn, (std::vector<std::pair<int, bool>>{{2, false}}));
    auto time = rule<TimeLimit>();
    time->m_value = 600;
    time->init();
    EXPECT_EQ(m_game->timeLimit, 600u);

    auto once = rule<NoVehicleRespawning>();
    once->m_value = "JEEP";
    once->init();
    // The flag is set on the template, which is found despite the upper case name. The mask keeps
    // other flags out of the comparison.
    EXPECT_EQ(vorn::mox2::world::objectTemplateManager->getTemplate("Jeep")->getFlags() & 0x100u, 0x100u);
    // No template has this name. Nothing is checked afterwards; init just has to return without
    // using a template it did not find.
    once->m_value = "Nothing";
    once->init();

    // Rules that set nothing up and test nothing.
    for (SubChallenge* quiet : std::initializer_list<SubChallenge*>{
             rule<AIDifficulty>().release(), rule<BotControlPoint>().release(), rule<BotSpawnGroup>().release()}) {
        // An initializer_list gives only const access to its elements, so unique_ptrs could not be
        // moved out of it. The rules travel as raw pointers instead, and each is owned again here
        // before anything is called on it.
        std::unique_ptr<SubChallenge> owned(quiet);
        owned->init();
        EXPECT_FALSE(owned->m_hasObjective);
        // True from both checks means such a rule neither keeps a win open nor loses a round.
        EXPECT_TRUE(owned->checkFulfillment());
        EXPECT_TRUE(owned->checkRequirement());
    }
}

// Adds a mode whose maps and challenges are filled in by hand. A challenge is selected by map
// name, player team and player class.
class ChallengeModeTest : public ChallengeTest {
protected:
    // Reuses a map that already has the name, so repeated calls collect challenges under one map,
    // alike ones included. The returned reference stays valid while the lists grow, because the
    // challenge is held by pointer; it ends when the maps are cleared.
    ChallengeMode::Challenge& addChallenge(const std::string& map, int team, int playerClass)
    {
        ChallengeMode::Map* found = findObject(map, m_mode.m_maps);
        if (!found) {
            m_mode.m_maps.push_back(std::make_unique<ChallengeMode::Map>());
            found = m_mode.m_maps.back().get();
            found->setName(map);
        }
        found->m_challenges.push_back(std::make_unique<ChallengeMode::Challenge>());
        ChallengeMode::Challenge& challenge = *found->m_challenges.back();
        challenge.m_playerTeam = team;
        // The cast accepts numbers outside the enumeration as well.
        challenge.m_playerClass = static_cast<GameMode::GMClassType>(playerClass);
        return challenge;
    }

    ChallengeMode m_mode{"ChallengeMode.wst", "DefaultChallengeMode.wst"};
};

TEST_F(ChallengeModeTest, SelectingAChallenge)
{
    ChallengeMode::Challenge& first = addChallenge("Hill", 1, 2);
    addChallenge("Hill", 1, 2);
    addChallenge("Hill", 2, 2);
    std::wstring text;
    EXPECT_EQ(m_mode.checkWinner(text, true), -1) << "no active challenge";
    std::string insignia = "x";
    EXPECT_FALSE(m_mode.getInsignia(insignia, "Hill", 1));
    // Without an active challenge there is nothing to restrict the kits, so the answer is yes.
    EXPECT_TRUE(m_mode.isKitEnabled(3, 1, "Hill"));

    // First an unknown map, then a known map with a class that none of its challenges has. Neither
    // failure may make a challenge active.
    EXPECT_FALSE(m_mode.setChallenge("Valley", 1, 2));
    EXPECT_FALSE(m_mode.setChallenge("Hill", 1, 3));
    EXPECT_EQ(m_mode.activeChallenge(), nullptr);
    EXPECT_TRUE(m_mode.setChallenge("HILL", 1, 2));
    EXPECT_EQ(m_mode.activeChallenge(), &first) << "the first of two alike";

    first.m_insignia = "Star";
    // The empty map name and the 0 do not matter: the insignia comes from the active challenge.
    EXPECT_TRUE(m_mode.getInsignia(insignia, "", 0));
    EXPECT_EQ(insignia, "Star");

    // Kits: class 2 with both, the first or the alternative kit.
    struct Case {
        int playerClass;
        int playerKit;
        std::vector<int> enabled;
    };
    // Kits a multiple of four apart belong to the same class: 5 % 4 = 1, so class 1 has kits 1 and
    // 5. A player kit of 0 allows both, 1 the lower one, 2 the one four higher.
    for (const Case& c : {Case{1, 0, {1, 5}}, Case{1, 1, {1}}, Case{1, 2, {5}}, Case{2, 0, {2, 6}}}) {
        first.m_playerClass = static_cast<GameMode::GMClassType>(c.playerClass);
        first.m_playerKit = c.playerKit;
        std::vector<int> enabled;
        for (int kit = 0; kit < 8; ++kit) {
            if (m_mode.isKitEnabled(kit, 0, ""))
                enabled.push_back(kit);
        }
        EXPECT_EQ(enabled, c.enabled) << c.playerClass << "/" << c.playerKit;
    }
    first.m_playerClass = GameMode::Assault;
    first.m_playerKit = 0;
    EXPECT_TRUE(m_mode.isKitEnabled(-3, 0, "")) << "a negative kit number counts from its remainder";
    // No kit number has a remainder of 7 by four, yet kit 0 is enabled: a class out of range
    // restricts nothing here.
    first.m_playerClass = static_cast<GameMode::GMClassType>(7);
    EXPECT_TRUE(m_mode.isKitEnabled(0, 0, ""));
}

// checkWinner returns -1 while undecided and otherwise the winning team's number; its second
// argument says that the round is over. The parts cover a challenge with no rules, with a
// requirement only, and with two objectives.
TEST_F(ChallengeModeTest, WinnerCheck)
{
    // Without rules: undecided, then the player team when the round ends.
    ChallengeMode::Challenge& empty = addChallenge("Hill", 2, 0);
    ASSERT_TRUE(m_mode.initChallenge("Hill", 2, 0));
    std::wstring text;
    EXPECT_EQ(m_mode.checkWinner(text, false), -1);
    EXPECT_EQ(m_mode.checkWinner(text, true), 2);
    // With no rules there is none to report as open, hence null.
    EXPECT_EQ(empty.checkFulfillmentFailure(), nullptr);

    // Requirements only: lost the moment one breaks, to the other team.
    struct Case {
        int playerTeam;
        int other;
    };
    // All three challenges share one map and class and differ in team, which is how initChallenge
    // tells them apart. The opponent of team 1 is 2; for 2 and also for 0 it is 1.
    for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{0, 1}}) {
        ChallengeMode::Challenge& guarded = addChallenge("Plain", c.playerTeam, 1);
        auto deaths = rule<PlayerDeathLimit>();
        deaths->m_value = 0;
        // The move leaves the local pointer empty, so the rule is reached through the challenge
        // from here on.
        guarded.m_subChallenges.push_back(std::move(deaths));
        ASSERT_TRUE(m_mode.initChallenge("Plain", c.playerTeam, 1));
        // Selecting with initChallenge also hands the player's team to the rules and builds the
        // failure text expected below.
        EXPECT_EQ(guarded.m_subChallenges[0]->m_team, c.playerTeam);
        // The pass before left one death, which would break this limit of 0 at once.
        m_player->getRoundScores().m_deaths = 0;
        EXPECT_EQ(m_mode.checkWinner(text, false), -1);
        EXPECT_EQ(m_mode.checkWinner(text, true), c.playerTeam);
        m_player->getRoundScores().m_deaths = 1;
        // Emptied so that the text compared below can only come from the next call.
        text.clear();
        EXPECT_EQ(m_mode.checkWinner(text, false), c.other) << c.playerTeam;
        EXPECT_EQ(text, L"CHTEXT_FAILED: CHTEXT_DO_NOT_EXCEED 0 CHTEXT_PLAYER_DEATHS.");
        EXPECT_EQ(m_mode.m_lastFailureText, text);
    }
    m_player->getRoundScores().m_deaths = 0;

    // Two open objectives: the first one's failure; achieving both wins at
    // once.
    ChallengeMode::Challenge& goals = addChallenge("Ridge", 1, 3);
    auto kills = rule<MinWeaponKill>();
    kills->m_value = "Rifle";
    kills->m_secondValue = 1;
    auto jeeps = rule<MinVehicleDestroyed>();
    jeeps->m_value = "Jeep";
    jeeps->m_secondValue = 1;
    // The order counts: with both objectives open at the end of the round, the failure text is
    // that of the kills, the first in the list.
    goals.m_subChallenges.push_back(std::move(kills));
    goals.m_subChallenges.push_back(std::move(jeeps));
    ASSERT_TRUE(m_mode.initChallenge("ridge", 1, 3));
    EXPECT_EQ(m_mode.checkWinner(text, false), -1);
    EXPECT_EQ(m_mode.checkWinner(text, true), 2);
    EXPECT_EQ(text, L"CHTEXT_FAILED: CHTEXT_AT_LEAST 1 CHTEXT_KILLS_WITH Rifle.");
    // The second objective is achieved while the first is still open. The round stays undecided,
    // but the last objective text moves on, so the check does not stop at the first open rule.
    m_player->setVehicleDestroyed(m_jeep, 1);
    EXPECT_EQ(m_mode.checkWinner(text, false), -1);
    EXPECT_EQ(goals.m_lastObjectiveText, L"CHTEXT_DEESTROY_AT_LEAST 1 Jeep.") << "the second advanced too";
    m_player->setKillsWithWeapon(m_rifle, 1);
    // The round is not over here; with no objective left open the player's team wins straight
    // away.
    EXPECT_EQ(m_mode.checkWinner(text, false), 1);
    EXPECT_EQ(goals.m_lastObjectiveText, L"CHTEXT_AT_LEAST 1 CHTEXT_KILLS_WITH Rifle.");

    // This destroys the challenges, so the references taken above must not be used any more.
    m_mode.clearMaps();
    EXPECT_EQ(m_mode.activeChallenge(), nullptr);

    // A reload that empties the maps itself leaves no active challenge.
    addChallenge("Hill", 1, 0);
    ASSERT_TRUE(m_mode.setChallenge("Hill", 1, 0));
    // Empties the list behind the mode's back, without clearMaps. The remembered challenge is
    // destroyed, and the next check has to notice that rather than follow the old pointer.
    m_mode.m_maps.clear();
    EXPECT_EQ(m_mode.checkWinner(text, true), -1);
    EXPECT_EQ(m_mode.activeChallenge(), nullptr);
}

} // namespace
