#pragma once
// The vocabulary of the strategic AI: the kinds of a strategy condition, the
// types of a strategic object, the nodes of a temperature tree and the
// statuses of a map square. They are declared here, below their classes, so
// that the console's text forms and the lower AI libraries can use them; each
// owning class takes its enumerations in by alias. Each enumeration comes
// from a list of its names with their numbers, which the console's text
// forms read too. The names of each group share one scope, as they do in
// their class, so groups that reuse a name (Enemy, Neutral, Flank, ...) live
// in namespaces of their own.

namespace vorn::qz::ai {

namespace strategycondition {

#define AI_CONDITION_TYPES(X) X(Constant, 0) X(Homogeneous, 1) X(Heterogeneous, 2)

enum ConditionType : int {
#define AI_CONDITION_TYPE(name, number) name = number,
    AI_CONDITION_TYPES(AI_CONDITION_TYPE)
#undef AI_CONDITION_TYPE
};

#define AI_CONDITION_STRENGTHS(X)                                                                      \
    X(Required, 0) X(RequiredPositive, 1) X(RequiredNegative, 2) X(Advisory, 3) X(AdvisoryPositive, 4) \
    X(AdvisoryNegative, 5)

enum ConditionStrength : int {
#define AI_CONDITION_STRENGTH(name, number) name = number,
    AI_CONDITION_STRENGTHS(AI_CONDITION_STRENGTH)
#undef AI_CONDITION_STRENGTH
};

#define AI_CONDITION_COMPARE_TYPES(X) X(Crisp, 0) X(Fuzzy, 1) X(FuzzySqr, 2)

enum CompareType : int {
#define AI_CONDITION_COMPARE_TYPE(name, number) name = number,
    AI_CONDITION_COMPARE_TYPES(AI_CONDITION_COMPARE_TYPE)
#undef AI_CONDITION_COMPARE_TYPE
};

#define AI_CONDITION_SIDES(X) X(Friendly, 0) X(Enemy, 1) X(Both, 2)

enum ConditionSide : int {
#define AI_CONDITION_SIDE(name, number) name = number,
    AI_CONDITION_SIDES(AI_CONDITION_SIDE)
#undef AI_CONDITION_SIDE
};

#define AI_CONDITION_COMPARES(X)                                                                                 \
    X(Equal, 0) X(EqualGreater, 1) X(EqualSmaller, 2) X(Quotient, 3) X(QuotientGreater, 4) X(QuotientSmaller, 5) \
    X(Difference, 6) X(DifferenceGreater, 7) X(DifferenceSmaller, 8)

enum Compare : int {
#define AI_CONDITION_COMPARE(name, number) name = number,
    AI_CONDITION_COMPARES(AI_CONDITION_COMPARE)
#undef AI_CONDITION_COMPARE
};

// An index into a world-state vector of 49 entries.
#define AI_CONDITIONALS(X)                                                                                       \
    X(Carrier, 0) X(BattleShip, 1) X(LCVP, 2) X(Naval, 3) X(Bomber, 4) X(Fighter, 5) X(AntiAir, 6) X(Air, 7)     \
    X(Infantery, 8) X(Artillery, 9) X(AntiTank, 10) X(HeavyAttack, 11) X(FastAttack, 12) X(Security, 13)         \
    X(AverageStrategicStrength, 14) X(AttackStrategicStrength, 15) X(DefenceStrategicStrength, 16) X(Ticket, 17) \
    X(ControlPoint, 18) X(Time, 19) X(StartTime, 20) X(Attacks, 21) X(Defences, 22) X(NumberOfFriendlyAreas, 23) \
    X(NumberOfNeutralAreas, 24) X(NumberOfHostileAreas, 25) X(Flank, 26) X(Base, 27) X(Close, 28) X(Centre, 29)  \
    X(Remote, 30) X(Route, 31) X(Bridge, 32) X(North, 33) X(West, 34) X(South, 35) X(East, 36) X(FrontFlank, 37) \
    X(FrontBase, 38) X(FrontClose, 39) X(FrontCentre, 40) X(FrontRemote, 41) X(FrontNeutral, 42) X(Front, 43)    \
    X(Safe, 44) X(EnemyObject, 45) X(UnReachable, 46) X(Challenge, 47) X(UnitConstant, 48)

enum Conditional : int {
#define AI_CONDITIONAL(name, number) name = number,
    AI_CONDITIONALS(AI_CONDITIONAL)
#undef AI_CONDITIONAL
};

} // namespace strategycondition

namespace strategicobject {

// The manager's flag mapping reads this list too. 0, 21 and 25 name no type.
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

#define AI_MAP_STATUSES(X) X(Owned, 0) X(Hostile, 1) X(Neutral, 2) X(Unknown, 3)

enum Status : int {
#define AI_MAP_STATUS(name, number) name = number,
    AI_MAP_STATUSES(AI_MAP_STATUS)
#undef AI_MAP_STATUS
};

} // namespace statusmap

using strategicobject::StrategicObjectType;
using statusmap::Status;

// Where temperature enters a tree; the parents are fixed (TemperatureTree).
#define AI_TEMPERATURE_TREE_NODES(X)                                                                              \
    X(TTNTop, 0) X(TTNDynamic, 1) X(TTNStatic, 2) X(TTNFriendly, 3) X(TTNHostile, 4) X(TTNTactical, 5)            \
    X(TTNStrategic, 6) X(TTNFriendGroundAndNaval, 7) X(TTNHostileGroundAndNaval, 8) X(TTNFriendArtillery, 9)      \
    X(TTNHostileArtillery, 10) X(TTNFriendGround, 11) X(TTNFriendNaval, 12) X(TTNFriendAir, 13)                   \
    X(TTNHostileGround, 14) X(TTNHostileAir, 15) X(TTNHostileNaval, 16) X(TTNFriendGroundFixed, 17)               \
    X(TTNFriendGroundMobile, 18) X(TTNFriendNavalFixed, 19) X(TTNFriendNavalMobile, 20) X(TTNFriendAirFixed, 21)  \
    X(TTNFriendAirMobile, 22) X(TTNHostileGroundFixed, 23) X(TTNHostileGroundMobile, 24)                          \
    X(TTNHostileNavalFixed, 25) X(TTNHostileNavalMobile, 26) X(TTNHostileAirFixed, 27) X(TTNHostileAirMobile, 28) \
    X(TTNDefensivePos, 29) X(TTNTopography, 30) X(TTNEditors, 31) X(TTNFixedWeapons, 32) X(TTNAirfield, 33)       \
    X(TTNProduction, 34) X(TTNRadar, 35) X(TTNTransportation, 36) X(TTNControlPoint, 37) X(TTNSupplies, 38)       \
    X(TTNSuppliesRepair, 39) X(TTNSuppliesAmmunition, 40)

enum TemperatureTreeNode : int {
#define AI_TEMPERATURE_TREE_NODE(name, number) name = number,
    AI_TEMPERATURE_TREE_NODES(AI_TEMPERATURE_TREE_NODE)
#undef AI_TEMPERATURE_TREE_NODE
};

inline constexpr int kTemperatureTreeNodes = TTNSuppliesAmmunition + 1;

} // namespace vorn::qz::ai
