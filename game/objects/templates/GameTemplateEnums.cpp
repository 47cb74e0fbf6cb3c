/*
 * Turns the template settings' enumerations into script words and back. Constant name tables pair
 * values with bare names, and a small descriptor adds the prefix, the fallback value and whether
 * digits are accepted. The stream operators below are thin: readers go through readWord, writers
 * through writeWord, both of which scan a table from the front. Nothing here changes shared state,
 * so a new name needs only its enumerator and a table entry.
 */
#include "game/objects/templates/GameTemplateEnums.h"

#include <iterator>
#include <string>

namespace vorn::mox2::world {

namespace {

// One value's name without the prefix; `written` false for a name that is
// read but never written.
struct EnumName {
    std::int32_t value;
    const char* name;
    // Entries that give only value and name keep this default; the two DefGun entries override it.
    bool written = true;
};

// Type-erased view of one table, so that a single reader and a single writer serve every
// enumeration. It points at the names without owning them, so the array must outlive it.
struct EnumWords {
    const char* prefix;
    const EnumName* names;
    std::size_t count;
    // Signed, because the projectile table falls back to -1.
    std::int32_t noMatch;
    bool digits; // the value's decimal digit reads too
};

// Deduces the count from the array, so adding an entry cannot leave a stale length behind.
template <std::size_t N>
constexpr EnumWords words(const char* prefix, const EnumName (&names)[N], std::int32_t noMatch, bool digits = false)
{
    return {prefix, names, N, noMatch, digits};
}

std::int32_t readWord(std::istream& in, const EnumWords& table)
{
    // Starts empty and stays so when the stream has no word left. No table has an empty name, so
    // that case ends in noMatch, with the stream's fail state left for the caller to test.
    std::string word;
    in >> word;
    for (std::size_t i = 0; i < table.count; ++i) {
        const EnumName& entry = table.names[i];
        // With the vehicle type table, "Apc" and "VTApc" both give 3, while "vtapc" gives 21, the
        // fallback. The digit test compares text, not numbers: "3" can match but "03" cannot.
        if (word == entry.name || word == std::string(table.prefix) + entry.name ||
            (table.digits && word == std::to_string(entry.value)))
            return entry.value;
    }
    return table.noMatch;
}

void writeWord(std::ostream& out, const EnumWords& table, std::int32_t value)
{
    for (std::size_t i = 0; i < table.count; ++i) {
        const EnumName& entry = table.names[i];
        // A read-only entry is passed over like a missing one, so vehicle type 15 reaches the end
        // of the loop and leaves the stream untouched.
        if (entry.value == value && entry.written) {
            out << table.prefix << entry.name;
            return;
        }
    }
}

constexpr EnumName ammoTypeNames[] = {
    {0, "None"}, {1, "AmmoBar"}, {2, "Icon"}, {3, "IconAndStrengthBar"}, {4, "IconAndReloadBar"},
    {5, "IconNoText"}, {6, "IconAndHeatBar"},
};
constexpr EnumName ammoBarNames[] = {
    {0, "None"},          {1, "AmmoBarOnly"},   {2, "AmmoBarHeatBar"}, {3, "AmmoBarReloadBar"},
    {4, "HeatBarOnly"},   {5, "ReloadBarOnly"}, {6, "IconOnly"},       {7, "ArtillaryBar"},
};
constexpr EnumName projectileTypeNames[] = {
    {1, "AntiVehicle"}, {2, "AntiPersonnel"}, {3, "AntiVehicleAndPersonnel"}, {4, "SmokeGrenade"},
};
constexpr EnumName crossHairTypeNames[] = {{0, "None"}, {1, "Icon"}, {2, "CrossHair"}};
constexpr EnumName vehicleCategoryNames[] = {{0, "Land"}, {1, "Sea"}, {2, "Air"}, {3, "Passenger"}};
// Lookup is by the stored value, not by position, so entries may be reordered but their numbers
// must agree with the enumerators.
constexpr EnumName vehicleTypeNames[] = {
    {0, "HeavyTank"},    {1, "LightTank"},    {2, "Artillery"},     {3, "Apc"},         {4, "ScoutCar"},
    {5, "Fighter"},      {6, "DiveBomber"},   {7, "Bomber"},        {8, "AAGun"},       {9, "StationaryMG"},
    {10, "Destroyer"},   {11, "Battleship"},  {12, "Carrier"},      {13, "Submarine"},  {14, "Lcvp"},
    {15, "DefGun", false}, {16, "LevelBomber"}, {17, "ArmoredCar"}, {18, "TankHunter"}, {19, "ATGun"},
    {20, "Transporter"},
};
// Numbers part from the vehicle types after 15: ATGun is 18 here but 19 there, and ArmoredCar 19
// against 17. A value of one enumeration must not be cast to the other.
constexpr EnumName toolTipTypeNames[] = {
    {0, "HeavyTank"},    {1, "LightTank"},  {2, "Artillery"},  {3, "Apc"},          {4, "ScoutCar"},
    {5, "Fighter"},      {6, "DiveBomber"}, {7, "Bomber"},     {8, "AAGun"},        {9, "StationaryMG"},
    {10, "Destroyer"},   {11, "Battleship"}, {12, "Carrier"},  {13, "Submarine"},   {14, "Lcvp"},
    {15, "DefGun", false}, {16, "QZ110"},   {17, "Mosquito"},  {18, "ATGun"},       {19, "ArmoredCar"},
    {20, "SturmGeschutz"}, {21, "M3GMC"},
};
// Numbered differently from the vehicle categories, where Sea is 1 and Air is 2.
constexpr EnumName spawnerTypeNames[] = {{0, "Air"}, {1, "Land"}, {2, "Sea"}};
constexpr EnumName controlPointTypeNames[] = {{2, "CPSpawnGroup"}, {4, "CPObjectSpawner"}, {16, "CPAreaValue"}};

// For the tables that fall back to a NumTypes value, that value lies one past the last entry, so
// an unknown word stays distinct from a real "None", which is 0 here.
constexpr EnumWords ammoTypeWords = words("AT", ammoTypeNames, ATNumTypes);
constexpr EnumWords ammoBarWords = words("AB", ammoBarNames, ABNumTypes);
// Accepts "1" to "4" as well; "0" has no entry and so gives PTInvalid.
constexpr EnumWords projectileTypeWords = words("PT", projectileTypeNames, PTInvalid, true);
constexpr EnumWords crossHairTypeWords = words("CHT", crossHairTypeNames, CHTNumTypes);
constexpr EnumWords vehicleCategoryWords = words("VC", vehicleCategoryNames, VCNumTypes);
constexpr EnumWords vehicleTypeWords = words("VT", vehicleTypeNames, VTNumTypes);
constexpr EnumWords toolTipTypeWords = words("TT", toolTipTypeNames, TTNumTypes);
constexpr EnumWords spawnerTypeWords = words("", spawnerTypeNames, OSNone);
// The fallback is also a real value, so a caller cannot tell an unknown word from "CPSpawnGroup"
// by the result.
constexpr EnumWords controlPointTypeWords = words("", controlPointTypeNames, CPSpawnGroup);

// The cast is needed because an integer does not convert implicitly to an enumeration. The old
// value is overwritten even when no word could be read.
template <class E>
std::istream& readInto(std::istream& in, E& value, const EnumWords& table)
{
    value = static_cast<E>(readWord(in, table));
    return in;
}

} // namespace

std::istream& operator>>(std::istream& in, AmmoType& value)
{
    return readInto(in, value, ammoTypeWords);
}
std::ostream& operator<<(std::ostream& out, AmmoType value)
{
    writeWord(out, ammoTypeWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, AmmoBar& value)
{
    return readInto(in, value, ammoBarWords);
}
std::ostream& operator<<(std::ostream& out, AmmoBar value)
{
    writeWord(out, ammoBarWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, ProjectileType& value)
{
    return readInto(in, value, projectileTypeWords);
}
std::ostream& operator<<(std::ostream& out, ProjectileType value)
{
    writeWord(out, projectileTypeWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, CrossHairType& value)
{
    return readInto(in, value, crossHairTypeWords);
}
std::ostream& operator<<(std::ostream& out, CrossHairType value)
{
    writeWord(out, crossHairTypeWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, VehicleCategory& value)
{
    return readInto(in, value, vehicleCategoryWords);
}
std::ostream& operator<<(std::ostream& out, VehicleCategory value)
{
    writeWord(out, vehicleCategoryWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, VehicleType& value)
{
    return readInto(in, value, vehicleTypeWords);
}
std::ostream& operator<<(std::ostream& out, VehicleType value)
{
    writeWord(out, vehicleTypeWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, ToolTipType& value)
{
    return readInto(in, value, toolTipTypeWords);
}
std::ostream& operator<<(std::ostream& out, ToolTipType value)
{
    writeWord(out, toolTipTypeWords, value);
    return out;
}

std::istream& operator>>(std::istream& in, ObjectSpawnerType& value)
{
    return readInto(in, value, spawnerTypeWords);
}
std::ostream& operator<<(std::ostream& out, ObjectSpawnerType value)
{
    // The table has no entry for OSNone, so writeWord alone would write nothing. The word "None"
    // written instead matches no entry when read back and so returns as OSNone.
    if (value >= OSAir && value <= OSSea)
        writeWord(out, spawnerTypeWords, value);
    else
        out << "None";
    return out;
}

std::istream& operator>>(std::istream& in, ControlPointType& value)
{
    return readInto(in, value, controlPointTypeWords);
}
std::ostream& operator<<(std::ostream& out, ControlPointType value)
{
    writeWord(out, controlPointTypeWords, value);
    return out;
}

} // namespace vorn::mox2::world

namespace vorn::qz {

namespace {

// The bare name "AT" is a kit here, so "AT", "KTAT" and "2" all read as KTAT.
constexpr mox2::world::EnumName kitNames[] = {
    {0, "Scout"},    {1, "Assault"},    {2, "AT"},    {3, "Engineer"},
    {4, "ScoutAlt"}, {5, "AssaultAlt"}, {6, "ATAlt"}, {7, "EngineerAlt"},
};

} // namespace

std::ostream& operator<<(std::ostream& out, KitType kit)
{
    // writeWord uses neither the fallback nor the digit flag, so kits are written as names, never
    // digits, and KTNone leaves no text.
    mox2::world::writeWord(out, mox2::world::words("KT", kitNames, KTNone, true), kit);
    return out;
}

std::istream& operator>>(std::istream& in, KitType& kit)
{
    // The descriptor is a temporary that lasts until the call returns, which is enough because
    // readWord hands back a plain number. Both "8" and "9" lack an entry and give KTNone.
    kit = static_cast<KitType>(mox2::world::readWord(in, mox2::world::words("KT", kitNames, KTNone, true)));
    return in;
}

} // namespace vorn::qz
