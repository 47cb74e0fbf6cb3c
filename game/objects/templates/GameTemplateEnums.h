#pragma once
// The enumerations of game template settings that scripts write as words:
// vehicle kinds and tool tips, ammunition displays, cross-hairs, projectile,
// kit, spawner and control point types. Each reader takes one word and
// always stores a value: the name with or without its prefix (and for the
// projectile and kit types the value's digit), matched with case, else the
// enumeration's no-match value. Each writer writes the name with its prefix,
// or nothing for a value without one.

#include <cstdint>
#include <istream>
#include <ostream>

namespace vorn::qz {

enum KitType : std::int32_t {
    KTScout = 0,
    KTAssault = 1,
    KTAT = 2,
    KTEngineer = 3,
    KTScoutAlt = 4,
    KTAssaultAlt = 5,
    KTATAlt = 6,
    KTEngineerAlt = 7,
    KTNone = 9, // no kit: what the reader gives for a word that names none
};

} // namespace vorn::qz

namespace vorn::mox2::world {

enum AmmoType : std::int32_t {
    ATNone = 0,
    ATAmmoBar = 1,
    ATIcon = 2,
    ATIconAndStrengthBar = 3,
    ATIconAndReloadBar = 4,
    ATIconNoText = 5,
    ATIconAndHeatBar = 6,
    ATNumTypes = 7,
};

enum AmmoBar : std::int32_t {
    ABNone = 0,
    ABAmmoBarOnly = 1,
    ABAmmoBarHeatBar = 2,
    ABAmmoBarReloadBar = 3,
    ABHeatBarOnly = 4,
    ABReloadBarOnly = 5,
    ABIconOnly = 6,
    ABArtillaryBar = 7,
    ABNumTypes = 8,
};

// Value 0 has no name.
enum ProjectileType : std::int32_t {
    PTInvalid = -1,
    PTAntiVehicle = 1,
    PTAntiPersonnel = 2,
    PTAntiVehicleAndPersonnel = 3,
    PTSmokeGrenade = 4,
};

enum CrossHairType : std::int32_t {
    CHTNone = 0,
    CHTIcon = 1,
    CHTCrossHair = 2,
    CHTNumTypes = 3,
};

enum VehicleCategory : std::int32_t {
    VCLand = 0,
    VCSea = 1,
    VCAir = 2,
    VCPassenger = 3,
    VCNumTypes = 4,
};

// VTDefGun is read but written as nothing.
enum VehicleType : std::int32_t {
    VTHeavyTank = 0,
    VTLightTank = 1,
    VTArtillery = 2,
    VTApc = 3,
    VTScoutCar = 4,
    VTFighter = 5,
    VTDiveBomber = 6,
    VTBomber = 7,
    VTAAGun = 8,
    VTStationaryMG = 9,
    VTDestroyer = 10,
    VTBattleship = 11,
    VTCarrier = 12,
    VTSubmarine = 13,
    VTLcvp = 14,
    VTDefGun = 15,
    VTLevelBomber = 16,
    VTArmoredCar = 17,
    VTTankHunter = 18,
    VTATGun = 19,
    VTTransporter = 20,
    VTNumTypes = 21,
};

// The vehicle types' names up to 15 (TTDefGun, again read only), then its own.
enum ToolTipType : std::int32_t {
    TTHeavyTank = 0,
    TTLightTank = 1,
    TTArtillery = 2,
    TTApc = 3,
    TTScoutCar = 4,
    TTFighter = 5,
    TTDiveBomber = 6,
    TTBomber = 7,
    TTAAGun = 8,
    TTStationaryMG = 9,
    TTDestroyer = 10,
    TTBattleship = 11,
    TTCarrier = 12,
    TTSubmarine = 13,
    TTLcvp = 14,
    TTDefGun = 15,
    TTQZ110 = 16,
    TTMosquito = 17,
    TTATGun = 18,
    TTArmoredCar = 19,
    TTSturmGeschutz = 20,
    TTM3GMC = 21,
    TTNumTypes = 22,
};

// The object spawner template's kind (ObjectSpawnerTemplate::OSType). Its
// names have no prefix; every value outside 0 to 2 is written "None".
enum ObjectSpawnerType : std::int32_t {
    OSAir = 0,
    OSLand = 1,
    OSSea = 2,
    OSNone = 3,
};

// Single bits; a word that names none reads as CPSpawnGroup.
enum ControlPointType : std::int32_t {
    CPSpawnGroup = 2,
    CPObjectSpawner = 4,
    CPAreaValue = 16,
};

std::istream& operator>>(std::istream& in, AmmoType& value);
std::ostream& operator<<(std::ostream& out, AmmoType value);
std::istream& operator>>(std::istream& in, AmmoBar& value);
std::ostream& operator<<(std::ostream& out, AmmoBar value);
std::istream& operator>>(std::istream& in, ProjectileType& value);
std::ostream& operator<<(std::ostream& out, ProjectileType value);
std::istream& operator>>(std::istream& in, CrossHairType& value);
std::ostream& operator<<(std::ostream& out, CrossHairType value);
std::istream& operator>>(std::istream& in, VehicleCategory& value);
std::ostream& operator<<(std::ostream& out, VehicleCategory value);
std::istream& operator>>(std::istream& in, VehicleType& value);
std::ostream& operator<<(std::ostream& out, VehicleType value);
std::istream& operator>>(std::istream& in, ToolTipType& value);
std::ostream& operator<<(std::ostream& out, ToolTipType value);
std::istream& operator>>(std::istream& in, ObjectSpawnerType& value);
std::ostream& operator<<(std::ostream& out, ObjectSpawnerType value);
std::istream& operator>>(std::istream& in, ControlPointType& value);
std::ostream& operator<<(std::ostream& out, ControlPointType value);

} // namespace vorn::mox2::world

namespace vorn::qz {

// "KTScout" ... "KTEngineerAlt"; any other value writes nothing.
std::ostream& operator<<(std::ostream& out, KitType kit);
// Names, names without "KT" and the digits "0" to "7", with case; anything
// else gives KTNone.
std::istream& operator>>(std::istream& in, KitType& kit);

} // namespace vorn::qz
