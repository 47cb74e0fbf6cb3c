// The tour of duty over campaigns built in code: unlocking maps and
// campaigns, the insignia of a finished campaign, and the kit and team
// queries.

#include <gtest/gtest.h>

#include "ModesTestSupport.h"
#include "game/modes/TourOfDuty.h"

namespace {

using namespace vorn::qz;
using modestest::ModesTest;

// Plain data for one campaign, so a fixture can list campaigns as braces. Each map is a name and
// an unlocked flag, and mapClass goes to every map of the campaign; 0 when left out.
struct CampaignSpec {
    std::string name;
    bool enabled;
    std::string insignia;
    std::vector<std::pair<std::string, bool>> maps;
    int mapClass = 0;
};

// Appends one team record. Records are stored from index 0 while the tour's queries count teams
// from 1, so the first call makes team 1 (m_teams[0]) and the second team 2 (m_teams[1]).
void addTeam(TourOfDuty& tour, const std::vector<CampaignSpec>& campaigns)
{
    auto team = std::make_unique<TourOfDuty::Team>();
    for (const CampaignSpec& spec : campaigns) {
        auto campaign = std::make_unique<TourOfDuty::Campaign>();
        campaign->setName(spec.name);
        campaign->setEnabled(spec.enabled);
        campaign->m_insignia = spec.insignia;
        for (const auto& [name, on] : spec.maps) {
            auto map = std::make_unique<TourOfDuty::Map>();
            map->setName(name);
            map->setEnabled(on);
            map->m_value = static_cast<GameMode::GMClassType>(spec.mapClass);
            campaign->m_maps.push_back(std::move(map));
        }
        team->m_campaigns.push_back(std::move(campaign));
    }
    // The tour owns the whole tree through unique pointers, so the raw pointers its queries return
    // stay valid while m_tour lives.
    tour.m_teams.push_back(std::move(team));
}

class TourTest : public ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        // The active mode is a static pointer to a member of this fixture, so TearDown has to
        // clear it before m_tour is destroyed.
        GameMode::m_activeGameMode = &m_tour;
        addTeam(m_tour, {{"First", true, "", {{"a", true}, {"b", false}}},
                         {"Second", false, "", {{"x", false}}}});
        // The first campaign has the same name as its first map, so the level "a" can match both a
        // map and a campaign.
        addTeam(m_tour, {{"a", true, "", {{"a", true}, {"b", false}, {"c", false}}, 1},
                         {"Next", false, "BlueStar", {{"d", false}}},
                         {"Last", false, "", {}}});
    }
    void TearDown() override
    {
        GameMode::m_activeGameMode = nullptr;
        ModesTest::TearDown();
    }

    TourOfDuty m_tour{"TourOfDuty.wst", "DefaultTourOfDuty.wst"};
};

TEST_F(TourTest, WinningMapsAndCampaigns)
{
    // Winning "a" unlocks "b", saves, and earns nothing.
    m_driver.level = "A";
    // A non-empty start value shows that a call earning nothing also clears the string.
    std::string insignia = "stale";
    // The level is given as "A" while the map is named "a": the match ignores case.
    EXPECT_FALSE(m_tour.getInsignia(insignia, "A", 2));
    EXPECT_TRUE(insignia.empty());
    EXPECT_TRUE(m_tour.m_teams[1]->m_campaigns[0]->m_maps[1]->getEnabled());
    EXPECT_EQ(m_driver.saves, (std::vector<std::string>{"save/GameModeSettings/TourOfDuty.wst"}));

    m_driver.level = "b";
    EXPECT_FALSE(m_tour.getInsignia(insignia, "b", 2));
    ASSERT_TRUE(m_tour.m_teams[1]->m_campaigns[0]->m_maps[2]->getEnabled());

    // The last map: team 2's last unlocked campaign's insignia, and the
    // campaign after the one named like the level unlocks ("a" here).
    m_tour.m_teams[1]->m_campaigns[0]->m_insignia = "RedStar";
    m_driver.level = "c";
    // Emptied so that the check below sees saves made by the next call alone.
    m_driver.saves.clear();
    EXPECT_TRUE(m_tour.getInsignia(insignia, "c", 2));
    EXPECT_EQ(insignia, "RedStar");
    EXPECT_FALSE(m_tour.m_teams[1]->m_campaigns[1]->getEnabled()) << "no campaign is named c";
    EXPECT_TRUE(m_driver.saves.empty());

    // Winning "a" again with map b already unlocked moves on to the campaign step: campaign "a"
    // matches the level, so "Next" after it unlocks, and that change is saved once.
    EXPECT_TRUE(m_tour.getInsignia(insignia, "A", 2));
    EXPECT_TRUE(m_tour.m_teams[1]->m_campaigns[1]->getEnabled());
    EXPECT_EQ(insignia, "RedStar") << "the insignia is read before the next campaign unlocks";
    EXPECT_EQ(m_driver.saves.size(), 1u);
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(2), m_tour.m_teams[1]->m_campaigns[1].get());

    // Team 1 wins a map of its own: team 2's insignia all the same.
    m_driver.level = "zzz";
    // "Next" is now team 2's last unlocked campaign, so its BlueStar is the answer although team 1
    // asks.
    EXPECT_TRUE(m_tour.getInsignia(insignia, "zzz", 1));
    EXPECT_EQ(insignia, "BlueStar");
}

TEST_F(TourTest, LastUnlockedAndTheQueries)
{
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(1), m_tour.m_teams[0]->m_campaigns[0].get());
    m_tour.m_teams[0]->m_campaigns[1]->setEnabled(true);
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(1), m_tour.m_teams[0]->m_campaigns[1].get()) << "all unlocked: the last";
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(1)->getLastUnlockedMap()->getName(), "x") << "first map though locked";
    // With both campaigns locked the query falls back to the first one instead of null.
    m_tour.m_teams[0]->m_campaigns[0]->setEnabled(false);
    m_tour.m_teams[0]->m_campaigns[1]->setEnabled(false);
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(1), m_tour.m_teams[0]->m_campaigns[0].get());

    // No record, no campaigns, no maps: none and false.
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(0), nullptr);
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(3), nullptr);
    // Adds a team 3 without campaigns: the query gave null before because the record was absent,
    // and gives null now because it is empty.
    addTeam(m_tour, {});
    EXPECT_EQ(m_tour.getLastUnlockedCampaign(3), nullptr);
    EXPECT_FALSE(m_tour.unlockNextMap("a", 3));
    EXPECT_FALSE(m_tour.unlockNextTour("a", 3));
    EXPECT_FALSE(m_tour.isTeamEnabled(3, "a"));
    EXPECT_EQ(m_tour.m_teams[1]->m_campaigns[2]->getLastUnlockedMap(), nullptr);

    // Team 2's maps allow class 1: kit types 1, 5 and -3.
    struct Case {
        int kit;
        bool enabled;
    };
    // The accepted numbers lie a multiple of 4 from class 1: 5 - 4 = 1 and -3 + 4 = 1, while -1 +
    // 4 = 3 and 2 do not match.
    for (const Case& c : {Case{1, true}, Case{5, true}, Case{-3, true}, Case{2, false}, Case{-1, false}})
        EXPECT_EQ(m_tour.isKitEnabled(c.kit, 2, "B"), c.enabled) << c.kit;
    EXPECT_FALSE(m_tour.isKitEnabled(1, 2, "d")) << "not in the last unlocked campaign";
    EXPECT_TRUE(m_tour.isTeamEnabled(2, "a"));
    EXPECT_FALSE(m_tour.isTeamEnabled(2, "b")) << "locked";
}

} // namespace
