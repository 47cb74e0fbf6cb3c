// Custom combat over team records and vehicle types built in code: the
// team selection and its bounds, kits, skins and weapon slots, the bit sets
// and the vehicle replacement with a seeded generator.

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/Random.h"
#include "game/modes/CustomCombat.h"

namespace {

using namespace vorn::qz;
using Team = CustomCombat::Team;

// Kits per class as "name:flag" pairs, weapon slot flags.
std::unique_ptr<Team> makeTeam(const std::string& name,
                               const std::vector<std::vector<std::pair<std::string, bool>>>& classes,
                               const std::vector<bool>& weapons = {}, const std::vector<bool>& skins = {})
{
    // A new team already has its four classes, and the outer list is matched to them by position.
    // It may be shorter, which leaves the remaining classes without kits, but must not be longer
    // than four.
    auto team = std::make_unique<Team>();
    team->setName(name);
    for (size_t c = 0; c < classes.size(); ++c) {
        for (const auto& [kitName, on] : classes[c]) {
            auto kit = std::make_unique<CustomCombat::Kit>();
            kit->setName(kitName);
            kit->setEnabled(on);
            team->m_classes[c]->m_kits.push_back(std::move(kit));
        }
    }
    for (size_t i = 0; i < weapons.size(); ++i) {
        team->m_weapons.push_back(std::make_unique<GMEnableObject>());
        // A slot is addressed by its position in the list, which the number in its name repeats.
        // Skins are looked up by name, so tests ask for skin0, skin1 and so on.
        team->m_weapons.back()->setName("slot_" + std::to_string(i));
        team->m_weapons.back()->setEnabled(weapons[i]);
    }
    for (size_t i = 0; i < skins.size(); ++i) {
        team->m_skins.push_back(std::make_unique<GMEnableObject2>());
        team->m_skins.back()->setName("skin" + std::to_string(i));
        team->m_skins.back()->setEnabled(skins[i]);
    }
    return team;
}

// Each tuple is a vehicle's name, its alternative and its rank, which is stored in m_changeType.
// The returned pointer stays valid when more types are added, since the mode holds each type by
// pointer.
CustomCombat::VehicleType* addVehicleType(CustomCombat& mode,
                                          const std::vector<std::tuple<std::string, std::string, int>>& vehicles)
{
    mode.m_vehicleTypes.push_back(std::make_unique<CustomCombat::VehicleType>());
    for (const auto& [name, alternative, rank] : vehicles) {
        auto vehicle = std::make_unique<CustomCombat::Vehicle>();
        vehicle->setName(name);
        vehicle->m_alternative = alternative;
        vehicle->m_changeType = rank;
        mode.m_vehicleTypes.back()->m_vehicles.push_back(std::move(vehicle));
    }
    return mode.m_vehicleTypes.back().get();
}

TEST(CustomCombat, NewTeamHasItsFourClasses)
{
    const Team team;
    ASSERT_EQ(team.m_classes.size(), 4u);
    EXPECT_EQ(team.m_classes[0]->getName(), "Scout");
    EXPECT_EQ(team.m_classes[1]->getName(), "Assault");
    EXPECT_EQ(team.m_classes[2]->getName(), "Heavy_Assault");
    EXPECT_EQ(team.m_classes[3]->getName(), "Engineer");

    // Only the first class gets kits, one off and one on. The class counts as enabled, so a single
    // enabled kit is enough.
    auto full = makeTeam("T", {{{"a", false}, {"b", true}}});
    CustomCombat::Class& scout = *full->m_classes[0];
    EXPECT_TRUE(scout.getEnabled());
    const CustomCombat::Class copy(scout);
    ASSERT_EQ(copy.m_kits.size(), 2u);
    EXPECT_NE(copy.m_kits[1].get(), scout.m_kits[1].get());
    EXPECT_TRUE(copy.m_kits[1]->getEnabled());
    // Switching the class off reaches its kits. Had the copy shared them, it would answer false
    // below as well.
    scout.setEnabled(false);
    EXPECT_FALSE(scout.getEnabled());
    EXPECT_TRUE(copy.getEnabled()) << "the copy has kits of its own";
}

// Team numbers 1 and 2 are looked up in m_activeTeams, whose entries are indices into m_teams.
// Both steps have bounds: the team number and the stored index.
TEST(CustomCombat, TeamRecordsAndTheirBounds)
{
    CustomCombat mode("CustomCombat.wst", "DefaultCustomCombat.wst");
    // The active indices already say 0 and 1 while the list is empty, so the index has to be
    // checked before use.
    EXPECT_EQ(mode.getTeam(1), nullptr) << "no records yet";
    mode.m_teams.push_back(makeTeam("Red", {{{"Rifle", true}}}, {}, {true, false}));
    mode.m_teams.push_back(makeTeam("Blue", {{{"Rifle", false}}, {{"Sniper", true}}}));
    mode.m_teams.push_back(makeTeam("Green", {{}, {}, {{"Mortar", true}}}));
    EXPECT_EQ(mode.getTeam(1), mode.m_teams[0].get()) << "activeTeams starts at 0 and 1";
    EXPECT_EQ(mode.getTeam(2), mode.m_teams[1].get());
    EXPECT_EQ(mode.getTeam(0), nullptr);
    EXPECT_EQ(mode.getTeam(3), nullptr);

    // The name is found without regard to case, and team 2 then stands for the record at index 2.
    // This lasts through the table below, where team 2 therefore owns the Mortar.
    mode.setTeam("GREEN", 2);
    EXPECT_EQ(mode.getTeam(2), mode.m_teams[2].get());
    mode.setTeam("Nobody", 2);
    EXPECT_EQ(mode.getTeam(2), mode.m_teams[2].get()) << "an unknown name changes nothing";

    struct Case {
        int activeTeam1;
        const char* kit;
        int team;
        bool kitEnabled;
    };
    // Each case puts its own index in for team 1: 0 is Red, while 5 lies past the three records
    // and -1 before them, so those two have no kits at all. Team number 3 fails whatever the
    // indices are.
    for (const Case& c : {Case{0, "rifle", 1, true}, Case{0, "Mortar", 2, true}, Case{0, "Mortar", 1, false},
                          Case{0, "Rifle", 3, false}, Case{5, "Rifle", 1, false}, Case{-1, "Rifle", 1, false}}) {
        mode.m_activeTeams[0] = c.activeTeam1;
        EXPECT_EQ(mode.isKitEnabled(c.kit, c.team), c.kitEnabled) << c.activeTeam1 << " " << c.kit << " " << c.team;
    }
    // Back to Red, the one team built with skins: the first on, the second off. A name it does not
    // have, such as skin9, answers like a disabled one.
    mode.m_activeTeams[0] = 0;
    EXPECT_TRUE(mode.isSkinEnabled("SKIN0", 1));
    EXPECT_FALSE(mode.isSkinEnabled("skin1", 1));
    EXPECT_FALSE(mode.isSkinEnabled("skin9", 1));
    mode.m_activeTeams[0] = 7;
    EXPECT_FALSE(mode.isSkinEnabled("skin0", 1)) << "an index outside the list is no team";
}

// The answer is the flag of the first kit with that name, not whether the team has the kit. The
// search stops in the first class, where the pistol is off, and never gets to the enabled one. No
// team at all also gives false.
TEST(CustomCombat, KitInTwoClassesAnswersTheFirst)
{
    auto team = makeTeam("T", {{{"Pistol", false}}, {{"Pistol", true}}});
    EXPECT_FALSE(CustomCombat::hasKit("pistol", team.get()));
    EXPECT_FALSE(CustomCombat::hasKit("Pistol", nullptr));
}

// Within a team's slots, the team must own the kit and have the slot on. Team 0 asks whether
// either team passes, and a slot outside a team's range passes without a look at the kit.
TEST(CustomCombat, WeaponSlots)
{
    CustomCombat mode("CustomCombat.wst", "DefaultCustomCombat.wst");
    mode.m_teams.push_back(makeTeam("One", {{{"Rifle", true}}}, {true, false}));
    mode.m_teams.push_back(makeTeam("Two", {{{"Rocket", true}}}, {false, true, true}));
    struct Case {
        const char* kit;
        int slot;
        int team;
        bool enabled;
    };
    // Rocket in slot 0 for team 0 fails twice: team One has the slot on but no Rocket, team Two
    // has the Rocket but the slot off. Rocket in slot 1 passes, because team Two has both.
    for (const Case& c : {
             Case{"Rifle", 0, 1, true},
             Case{"Rifle", 1, 1, false},
             Case{"Unknown", 2, 1, true},  // beyond team 1's slots: true even unknown
             Case{"Unknown", -1, 1, true}, // negative counts as out of range
             Case{"Rocket", 1, 1, false},  // team 1 only
             Case{"Rocket", 1, 0, true},   // either team: team 2 holds it
             Case{"Rocket", 0, 0, false},
             Case{"Rocket", 2, 0, true},   // out of team 1's range first
             Case{"Rifle", 0, 2, false},
             Case{"Unknown", 1, 0, false},
             Case{"Rifle", 0, 3, false},
         })
        EXPECT_EQ(mode.isWeaponEnabled(c.kit, c.slot, c.team), c.enabled) << c.kit << " " << c.slot << " " << c.team;
}

// The first element is the lowest bit, and a set has room for eight. Reading leaves out the
// elements beyond that; writing switches them off.
TEST(CustomCombat, BitSetsHoldEightElements)
{
    std::vector<std::pair<std::string, bool>> kits;
    for (int i = 0; i < 10; ++i)
        kits.emplace_back("k" + std::to_string(i), true);
    // Ten kits over two classes: class by class, kit by kit.
    auto team = makeTeam("T", {{kits.begin(), kits.begin() + 6}, {}, {kits.begin() + 6, kits.end()}},
                         {true, false, true}, {false, true});
    // Kits k0 to k5 fill bits 0 to 5 and k6 and k7 the last two. k8 and k9 are enabled too but
    // have no bit, so the result is 255.
    EXPECT_EQ(team->getEnabledKits(), 255);
    EXPECT_EQ(team->getEnabledWeapons(), 0b101);
    EXPECT_EQ(team->getEnabledSkins(), 0b10);

    // Writing back the value just read is not neutral: k7, the eighth, stays on, but k8 and k9
    // were on before and are now off.
    team->setEnabledKits(255);
    EXPECT_TRUE(team->m_classes[2]->m_kits[1]->getEnabled()) << "kit 8";
    EXPECT_FALSE(team->m_classes[2]->m_kits[2]->getEnabled()) << "kit 9";
    EXPECT_FALSE(team->m_classes[2]->m_kits[3]->getEnabled()) << "kit 10";
    // Bit 2 stands for k2, the third kit of the first class. The bits that are 0 switch their kits
    // off, so the set replaces the old state rather than adding to it.
    team->setEnabledKits(0b100);
    EXPECT_EQ(team->getEnabledKits(), 0b100);
    EXPECT_TRUE(team->m_classes[0]->m_kits[2]->getEnabled());
    team->setEnabledWeapons(0b010);
    EXPECT_EQ(team->getEnabledWeapons(), 0b010);
    team->setEnabledSkins(0b01);
    EXPECT_EQ(team->getEnabledSkins(), 0b01);
}

TEST(CustomCombat, VehicleReplacement)
{
    CustomCombat mode("CustomCombat.wst", "DefaultCustomCombat.wst");
    addVehicleType(mode, {{"Jeep", "", 0}, {"Truck", "Jeep", 1}});
    // The last number is the rank used for random choices: a vehicle may be replaced by those of
    // its own type whose rank is not above its own. Medium's keyword is in lower case to show that
    // case does not matter there either.
    const CustomCombat::VehicleType* tanks = addVehicleType(mode, {{"Light", "MENU_RANDOM", 0},
                                                                   {"Medium", "menu_random", 1},
                                                                   {"Heavy", "MENU_NONE", 2},
                                                                   {"Scout", "x", 0}});

    struct Case {
        const char* in;
        bool kept;
        const char* out;
    };
    // A listed vehicle takes the name of its alternative, and one that is in no type keeps its
    // own. Heavy, marked MENU_NONE, gives false, and its name is left as it was passed in.
    for (const Case& c : {Case{"truck", true, "Jeep"}, Case{"JEEP", true, ""}, Case{"Boat", true, "Boat"},
                          Case{"heavy", false, "heavy"}}) {
        // changeVehicle writes the replacement into its argument, so each case needs a string of
        // its own.
        std::string name = c.in;
        EXPECT_EQ(mode.changeVehicle(name), c.kept) << c.in;
        EXPECT_EQ(name, c.out) << c.in;
    }

    std::vector<CustomCombat::Vehicle*> alternatives;
    // Medium has rank 1, which admits Light (0), Medium (1) and Scout (0) in list order and leaves
    // out Heavy (2).
    EXPECT_TRUE(tanks->getVehicleAlternatives("medium", alternatives));
    ASSERT_EQ(alternatives.size(), 3u);
    EXPECT_EQ(alternatives[0]->getName(), "Light");
    EXPECT_EQ(alternatives[2]->getName(), "Scout");
    alternatives.clear();
    // The last argument is the index of the vehicle type. There are two types, so 2 and -1 are out
    // of range; index 1 is valid, but holds no vehicle called Nothing.
    EXPECT_FALSE(mode.getVehicleAlternatives("Light", alternatives, 2));
    EXPECT_FALSE(mode.getVehicleAlternatives("Light", alternatives, -1));
    EXPECT_FALSE(mode.getVehicleAlternatives("Nothing", alternatives, 1));
    EXPECT_TRUE(mode.getVehicleAlternatives("Light", alternatives, 1));
    EXPECT_EQ(alternatives.size(), 2u) << "Light and Scout share the lowest rank";

    // A random replacement: index floor((n - 1) u + 0.5) of the draw.
    vorn::mox2::Random expected;
    // A second generator with the same seed follows the shared one draw by draw, which lets the
    // test predict each choice.
    expected.mState = 12345;
    vorn::mox2::Rand.mState = 12345;
    const char* const mediumChoices[] = {"Light", "Medium", "Scout"};
    for (int draw = 0; draw < 20; ++draw) {
        std::string name = "Medium";
        ASSERT_TRUE(mode.changeVehicle(name));
        const float u = vorn::mox2::uniformFromRaw(expected.getRaw());
        // With three candidates the index is floor(2u + 0.5): u = 0.1 gives 0, u = 0.5 gives 1 and
        // u = 0.9 gives 2. The middle one covers u from 0.25 to 0.75, twice the share of either
        // end.
        EXPECT_EQ(name, mediumChoices[static_cast<int>(std::floor(2.0f * u + 0.5f))]) << draw;
        std::string light = "Light";
        ASSERT_TRUE(mode.changeVehicle(light));
        // The choice for Light used up one draw of the shared generator. Dropping one here keeps
        // the two in step for the next Medium.
        expected.getRaw();
        EXPECT_TRUE(light == "Light" || light == "Scout") << light;
    }
    // The generator is global, so its default state is put back for whatever runs next.
    vorn::mox2::Rand.mState = vorn::mox2::Random::kDefaultState;
}

} // namespace
