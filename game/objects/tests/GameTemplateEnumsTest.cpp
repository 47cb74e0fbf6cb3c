// The text forms of the game template enumerations: every word each reader
// takes, what it stores for any other word, and what each writer writes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/objects/templates/GameTemplateEnums.h"

using namespace vorn::mox2::world;
using vorn::qz::KitType;

namespace {

// Reads one value from text by way of the stream operator, and returns it as a plain int so that
// tables and literals can be compared without a cast for each enumeration.
template <class E>
int readAs(const std::string& text)
{
    std::istringstream in(text);
    // The start value 12345 is one that no check expects, so a reader that leaves its target alone
    // fails the comparison instead of passing by luck.
    E value = static_cast<E>(12345);
    in >> value;
    return static_cast<int>(value);
}

template <class E>
std::string written(int value)
{
    std::ostringstream out;
    // A value the writer has no word for leaves the stream empty, so the checks below treat "" as
    // "nothing written".
    out << static_cast<E>(value);
    return out.str();
}

// One enumeration: its prefix, names by value (empty: none), the values
// whose digit reads, the names read but never written, its no-match value.
struct Table {
    std::string prefix;
    std::vector<std::string> names;
    // names[i] stands for firstValue + i. ProjectileType starts at 1, so "AntiVehicle" is 1 and
    // "SmokeGrenade" is 4.
    int firstValue = 0;
    bool digits = false;
    // Holds enumeration values, not positions in names; the two differ once firstValue is not 0.
    std::vector<int> readOnly;
    int noMatch = 0;
};

// Runs a table through reader and writer. It needs names without gaps, because a name's value
// comes from its position, and the first value after the list is taken to be one the writer does
// not know.
template <class E>
void checkBothWays(const Table& table)
{
    for (size_t i = 0; i < table.names.size(); ++i) {
        const int value = table.firstValue + static_cast<int>(i);
        const std::string& name = table.names[i];
        SCOPED_TRACE(table.prefix + name);
        EXPECT_EQ(readAs<E>(table.prefix + name), value);
        EXPECT_EQ(readAs<E>(name), value);
        // With digits set, "2" reads as 2 for ProjectileType. Without it the digit is a word like
        // any other that names nothing, so "2" reads as 7 for AmmoType.
        EXPECT_EQ(readAs<E>(std::to_string(value)), table.digits ? value : table.noMatch);
        bool readOnly = false;
        for (int v : table.readOnly)
            readOnly |= v == value;
        // A read-only value is accepted in both spellings above, yet must write nothing, so it is
        // left out of the round trip.
        EXPECT_EQ(written<E>(value), readOnly ? "" : table.prefix + name);
        // Written forms read back to the same value.
        if (!readOnly) {
            EXPECT_EQ(readAs<E>(written<E>(value)), value);
        }
    }
    // For ProjectileType this is 1 + 4 = 5. For KitType it is 8, which is not its no-match value
    // 9, so the two must not be merged.
    const int past = table.firstValue + static_cast<int>(table.names.size());
    EXPECT_EQ(written<E>(past), "") << table.prefix;
    EXPECT_EQ(written<E>(-1), "") << table.prefix;
    // The smallest int is written as a difference because 2147483648 does not fit in an int and
    // would take a wider type before the minus applied.
    EXPECT_EQ(written<E>(-2147483647 - 1), "") << table.prefix;
    // The first two give the stream no word at all, and the no-match value must be stored even
    // then. "none" differs from the AmmoType name "None" by case alone.
    for (const char* other : {"", "   ", "Unknown", "none"})
        EXPECT_EQ(readAs<E>(other), table.noMatch) << table.prefix << " '" << other << "'";
}

const std::vector<std::string> vehicleNames = {
    "HeavyTank", "LightTank", "Artillery",   "Apc",        "ScoutCar",   "Fighter",    "DiveBomber",
    "Bomber",    "AAGun",     "StationaryMG", "Destroyer", "Battleship", "Carrier",    "Submarine",
    "Lcvp",      "DefGun",    "LevelBomber", "ArmoredCar", "TankHunter", "ATGun",      "Transporter",
};

std::vector<std::string> toolTipNames()
{
    // The first sixteen names, up to "DefGun" at 15, are shared with the vehicles. After that the
    // lists part, so "ATGun" is 19 as a vehicle type but 18 as a tool tip. Adding a vehicle name
    // before that point shifts both.
    std::vector<std::string> names(vehicleNames.begin(), vehicleNames.begin() + 16);
    for (const char* name : {"QZ110", "Mosquito", "ATGun", "ArmoredCar", "SturmGeschutz", "M3GMC"})
        names.push_back(name);
    return names;
}

} // namespace

TEST(GameTemplateEnums, PrefixedEnumerationsReadBothFormsAndWriteThePrefixedName)
{
    checkBothWays<AmmoType>({"AT",
                             {"None", "AmmoBar", "Icon", "IconAndStrengthBar", "IconAndReloadBar", "IconNoText",
                              "IconAndHeatBar"},
                             0, false, {}, 7});
    checkBothWays<AmmoBar>({"AB",
                            {"None", "AmmoBarOnly", "AmmoBarHeatBar", "AmmoBarReloadBar", "HeatBarOnly",
                             "ReloadBarOnly", "IconOnly", "ArtillaryBar"},
                            0, false, {}, 8});
    checkBothWays<ProjectileType>(
        {"PT", {"AntiVehicle", "AntiPersonnel", "AntiVehicleAndPersonnel", "SmokeGrenade"}, 1, true, {}, -1});
    checkBothWays<CrossHairType>({"CHT", {"None", "Icon", "CrossHair"}, 0, false, {}, 3});
    checkBothWays<VehicleCategory>({"VC", {"Land", "Sea", "Air", "Passenger"}, 0, false, {}, 4});
    // Value 15 is "DefGun": both "DefGun" and "VTDefGun" read as 15, but writing 15 gives an empty
    // string.
    checkBothWays<VehicleType>({"VT", vehicleNames, 0, false, {15}, 21});
    checkBothWays<ToolTipType>({"TT", toolTipNames(), 0, false, {15}, 22});
    checkBothWays<KitType>({"KT",
                            {"Scout", "Assault", "AT", "Engineer", "ScoutAlt", "AssaultAlt", "ATAlt", "EngineerAlt"},
                            0, true, {}, 9});
}

TEST(GameTemplateEnums, ReadersMatchWholeWordsWithCase)
{
    struct Case {
        int read;
        int expected;
    };
    // The reads run while the array is being built, and the loop below just compares. "04" fails
    // where "4" works because a digit is matched as a word, not parsed as a number, and "VCLand,"
    // fails because the comma belongs to the word.
    const Case cases[] = {
        {readAs<AmmoType>("None"), 0},
        {readAs<AmmoType>("none"), 7},
        {readAs<ProjectileType>("0"), -1},
        {readAs<ProjectileType>("4"), 4},
        {readAs<ProjectileType>("04"), -1},
        {readAs<KitType>("8"), 9},
        {readAs<KitType>("at"), 9},
        {readAs<KitType>("2"), 2},
        {readAs<VehicleType>("ATGun"), 19},
        {readAs<ToolTipType>("ATGun"), 18},
        {readAs<VehicleType>("VTDefGun"), 15},
        {readAs<ToolTipType>("TTDefGun"), 15},
        {readAs<ToolTipType>("VTDefGun"), 22},
        {readAs<VehicleCategory>("VCLand,"), 4},
        {readAs<VehicleCategory>("  VCAir"), 2},
        {readAs<CrossHairType>("CHTCross"), 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].read, cases[i].expected) << "case " << i;
}

TEST(GameTemplateEnums, ReaderTakesOneWordAndFailsOnlyWhenThereIsNone)
{
    std::istringstream in("VCLand extra");
    VehicleCategory category = VCAir;
    in >> category;
    EXPECT_EQ(category, VCLand);
    EXPECT_FALSE(in.fail());
    std::string rest;
    std::getline(in, rest);
    // The space is still there, so the reader stops at the end of its word and does not eat the
    // separator.
    EXPECT_EQ(rest, " extra");

    std::istringstream blank("   ");
    // Set back to a real value, so that finding VCNumTypes afterwards proves the failed read
    // stored it.
    category = VCAir;
    blank >> category;
    EXPECT_TRUE(blank.fail());
    EXPECT_EQ(category, VCNumTypes);

    // A word that names nothing sets no error.
    std::istringstream unknown("Boat");
    unknown >> category;
    EXPECT_FALSE(unknown.fail());
    EXPECT_EQ(category, VCNumTypes);
}

TEST(GameTemplateEnums, SpawnerAndControlPointTypesHaveNoPrefix)
{
    for (const auto& [value, name] : {std::pair{0, "Air"}, std::pair{1, "Land"}, std::pair{2, "Sea"}}) {
        EXPECT_EQ(readAs<ObjectSpawnerType>(name), value);
        EXPECT_EQ(written<ObjectSpawnerType>(value), name);
    }
    // "None" is a word the writer gives for any of these, but it is no name to the reader: it
    // reads as 3, the same as other unknown words.
    for (int other : {3, -1, 7})
        EXPECT_EQ(written<ObjectSpawnerType>(other), "None") << other;
    for (const char* word : {"None", "OSAir", "air", "0", ""})
        EXPECT_EQ(readAs<ObjectSpawnerType>(word), 3) << word;

    for (const auto& [value, name] :
         {std::pair{2, "CPSpawnGroup"}, std::pair{4, "CPObjectSpawner"}, std::pair{16, "CPAreaValue"}}) {
        EXPECT_EQ(readAs<ControlPointType>(name), value);
        EXPECT_EQ(written<ControlPointType>(value), name);
    }
    // The fallback here is 2, the value of CPSpawnGroup, so an unknown word cannot be told apart
    // from that name after reading.
    for (const char* word : {"AreaValue", "cpAreaValue", "16", ""})
        EXPECT_EQ(readAs<ControlPointType>(word), 2) << word;
    // 6 is 2 and 4 combined and still writes nothing, so the writer compares whole values and does
    // not split them into bits.
    for (int other : {0, 6, 8, -16})
        EXPECT_EQ(written<ControlPointType>(other), "") << other;
}
