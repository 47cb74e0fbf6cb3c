#pragma once
// The vocabulary of the strategic AI: the kinds of a strategy condition, the
// types of a strategic object, the nodes of a temperature tree and the
// statuses of a map square. They are declared here, below their classes, so
// that the console's text forms and the lower AI libraries can use them; each
// owning class takes its enumerations in by alias. The names of each group
// share one scope, as they do in their class, so groups that reuse a name
// (Enemy, Neutral, Flank, ...) live in namespaces of their own.

namespace vorn::qz::ai {

namespace strategycondition {

enum ConditionType : int {
    Constant = 0,
    Homogeneous = 1,
    Heterogeneous = 2,
};

enum ConditionStrength : int {
    Required = 0,
    RequiredPositive = 1,
    RequiredNegative = 2,
    Advisory = 3,
    AdvisoryPositive = 4,
    AdvisoryNegative = 5,
};

enum CompareType : int {
    Crisp = 0,
    Fuzzy = 1,
    FuzzySqr = 2,
};

enum ConditionSide : int {
    Friendly = 0,
    Enemy = 1,
    Both = 2,
};

enum Compare : int {
    Equal = 0,
    EqualGreater = 1,
    EqualSmaller = 2,
    Quotient = 3,
    QuotientGreater = 4,
    QuotientSmaller = 5,
    Difference = 6,
    DifferenceGreater = 7,
    DifferenceSmaller = 8,
};

// An index into a world-state vector of 49 entries.
enum Conditional : int {
    Carrier = 0,
    BattleShip = 1,
    LCVP = 2,
    Naval = 3,
    Bomber = 4,
    Fighter = 5,
    AntiAir = 6,
    Air = 7,
    Infantery = 8,
    Artillery = 9,
    AntiTank = 10,
    HeavyAttack = 11,
    FastAttack = 12,
    Security = 13,
    AverageStrategicStrength = 14,
    AttackStrategicStrength = 15,
    DefenceStrategicStrength = 16,
    Ticket = 17,
    ControlPoint = 18,
    Time = 19,
    StartTime = 20,
    Attacks = 21,
    Defences = 22,
    NumberOfFriendlyAreas = 23,
    NumberOfNeutralAreas = 24,
    NumberOfHostileAreas = 25,
    Flank = 26,
    Base = 27,
    Close = 28,
    Centre = 29,
    Remote = 30,
    Route = 31,
    Bridge = 32,
    North = 33,
    West = 34,
    South = 35,
    East = 36,
    FrontFlank = 37,
    FrontBase = 38,
    FrontClose = 39,
    FrontCentre = 40,
    FrontRemote = 41,
    FrontNeutral = 42,
    Front = 43,
    Safe = 44,
    EnemyObject = 45,
    UnReachable = 46,
    Challenge = 47,
    UnitConstant = 48,
};

} // namespace strategycondition

namespace strategicobject {

// Each type by its name and number: the console's text forms and the
// manager's flag mapping read this list. 0, 21 and 25 name no type.
#define AI_STRATEGIC_OBJECT_TYPES(X)                                                                                \
    X(Flank, 1) X(Centre, 2) X(Base, 3) X(Close, 4) X(Remote, 5) X(AirSpawner, 6) X(LandSpawner, 7)             \
    X(NavalSpawner, 8) X(SoldierSpawner, 9) X(StrongPoint, 10) X(ChokePoint, 11) X(Bridge, 12) X(AirField, 13)  \
    X(SupplyPoint, 14) X(Route, 15) X(ControlPoint, 16) X(North, 17) X(West, 18) X(South, 19) X(East, 20)       \
    X(Front, 22) X(Safe, 23) X(Enemy, 24) X(Neutral, 26)

enum StrategicObjectType : int {
#define AI_STRATEGIC_OBJECT_TYPE(name, number) name = number,
    AI_STRATEGIC_OBJECT_TYPES(AI_STRATEGIC_OBJECT_TYPE)
#undef AI_STRATEGIC_OBJECT_TYPE
};

} // namespace strategicobject

// One past the last type.
inline constexpr int kStrategicObjectTypeEnd = 27;

// The name of a type, null for a number that names none.
constexpr const char* strategicObjectTypeName(int type)
{
#define AI_STRATEGIC_OBJECT_TYPE_NAME(name, number) \
    if (type == number)                            \
        return #name;
    AI_STRATEGIC_OBJECT_TYPES(AI_STRATEGIC_OBJECT_TYPE_NAME)
#undef AI_STRATEGIC_OBJECT_TYPE_NAME
    return nullptr;
}

namespace statusmap {

enum Status : int {
    Owned = 0,
    Hostile = 1,
    Neutral = 2,
    Unknown = 3,
};

} // namespace statusmap

using strategicobject::StrategicObjectType;
using statusmap::Status;

// Where temperature enters a tree; the parents are fixed (TemperatureTree).
enum TemperatureTreeNode : int {
    TTNTop = 0,
    TTNDynamic = 1,
    TTNStatic = 2,
    TTNFriendly = 3,
    TTNHostile = 4,
    TTNTactical = 5,
    TTNStrategic = 6,
    TTNFriendGroundAndNaval = 7,
    TTNHostileGroundAndNaval = 8,
    TTNFriendArtillery = 9,
    TTNHostileArtillery = 10,
    TTNFriendGround = 11,
    TTNFriendNaval = 12,
    TTNFriendAir = 13,
    TTNHostileGround = 14,
    TTNHostileAir = 15,
    TTNHostileNaval = 16,
    TTNFriendGroundFixed = 17,
    TTNFriendGroundMobile = 18,
    TTNFriendNavalFixed = 19,
    TTNFriendNavalMobile = 20,
    TTNFriendAirFixed = 21,
    TTNFriendAirMobile = 22,
    TTNHostileGroundFixed = 23,
    TTNHostileGroundMobile = 24,
    TTNHostileNavalFixed = 25,
    TTNHostileNavalMobile = 26,
    TTNHostileAirFixed = 27,
    TTNHostileAirMobile = 28,
    TTNDefensivePos = 29,
    TTNTopography = 30,
    TTNEditors = 31,
    TTNFixedWeapons = 32,
    TTNAirfield = 33,
    TTNProduction = 34,
    TTNRadar = 35,
    TTNTransportation = 36,
    TTNControlPoint = 37,
    TTNSupplies = 38,
    TTNSuppliesRepair = 39,
    TTNSuppliesAmmunition = 40,
};

inline constexpr int kTemperatureTreeNodes = 41;

} // namespace vorn::qz::ai
