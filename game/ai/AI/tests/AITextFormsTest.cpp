/*
 * Checks how the AI's enumerations, number lists, point lists and brushes turn into text and back
 * through the stream operators. readAs and textOf wrap a single read or write. The table helpers
 * build on them: expectTable takes hand-picked pairs, while expectLongTable takes a word list in
 * which position is the value. The expected numbers are literals, so inserting or moving an
 * enumerator shows up as a failure here. An unreadable word is expected to give a fallback value
 * that differs from type to type, and often lies one past the last written value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ai/AI/AITextForms.h"
#include "game/ai/AI/script/ScriptTypes.h"
#include "game/objects/templates/GameTemplateEnums.h"

using namespace vorn::qz::ai;
using vorn::mox2::Vec2;
using vorn::qz::KitType;
using vorn::qz::menu::RadioMessage;
namespace sc = vorn::qz::ai::strategycondition;

namespace {

// The target starts value-initialised, which is 0 for an enumeration, and the stream state is not
// looked at. A fallback other than 0 therefore proves that the reader stored it; a fallback of 0
// looks the same as a target left untouched.
template <class T>
T readAs(const std::string& text)
{
    std::istringstream in(text);
    T value{};
    in >> value;
    return value;
}

// A writer that puts out nothing gives "", which is how the tables below express a value without
// text.
template <class T>
std::string textOf(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The value is a plain int so that one struct serves all the enumerations, including fallbacks
// such as -1 or 32 that have no text of their own.
struct Read {
    const char* word;
    int value;
};
// An empty text means that nothing may be written for the value, which is how the tables probe one
// past the end.
struct Written {
    int value;
    const char* text;
};

// E appears in neither parameter, so it cannot be deduced and each call has to name it. Either
// list may be empty when only one direction is of interest. The checks are EXPECTs, so a wrong row
// does not hide the rows after it, and the message names the word or value that failed.
template <class E>
void expectTable(std::initializer_list<Read> reads, std::initializer_list<Written> writes)
{
    for (const Read& r : reads)
        EXPECT_EQ(static_cast<int>(readAs<E>(r.word)), r.value) << "reading \"" << r.word << '"';
    for (const Written& w : writes)
        EXPECT_EQ(textOf(static_cast<E>(w.value)), w.text) << "writing " << w.value;
}

// The texts of values 0, 1, 2, ... in order, "-" for a value without one and
// "~" for one checked apart: each text is written for its value and reads
// back as it; a value without text and the one past the last write nothing.
template <class E>
void expectLongTable(const std::string& texts)
{
    std::istringstream words(texts);
    std::string text;
    int value = 0;
    // The value advances in the loop header, so a word passed over with continue still uses up its
    // number. In "Carrier ~ LCVP" Carrier is 0, the mark takes 1 and LCVP is 2.
    for (; words >> text; ++value) {
        if (text == "~")
            continue;
        // A gap is only checked for writing, since there is no word to read back.
        if (text == "-") {
            EXPECT_EQ(textOf(static_cast<E>(value)), "") << value;
            continue;
        }
        EXPECT_EQ(textOf(static_cast<E>(value)), text) << value;
        EXPECT_EQ(static_cast<int>(readAs<E>(text)), value) << text;
    }
    // After the loop the value equals the number of words, the first number past the table: 31 for
    // the InformationType list, whose last word is 30. This catches a text added to the code but
    // not to the list.
    EXPECT_EQ(textOf(static_cast<E>(value)), "") << value;
    EXPECT_EQ(textOf(static_cast<E>(-1)), "");
}

TEST(AITextForms, ShortEnumerations)
{
    // The prefix may be left out, the digit of a value is read too, and both spellings of infantry
    // give 0. Case matters: "cstair" falls back to 6. That is also the value of CSTNumberOfTypes,
    // so the rows for "All" and "6" give the same result as an unknown word would.
    expectTable<CombatStrengthType>(
        {{"CSTInfantry", 0}, {"CSTInfantery", 0}, {"Infantry", 0}, {"Infantery", 0}, {"0", 0},
         {"LightArmour", 1}, {"2", 2}, {"NavalArmour", 3}, {"CSTAir", 4}, {"4", 4}, {"Air", 4},
         {"5", 5}, {"Structure", 5}, {"All", 6}, {"cstair", 6}, {"6", 6}, {"", 6}},
        {{0, "CSTInfantry"}, {1, "CSTLightArmour"}, {2, "CSTHeavyArmour"}, {3, "CSTNavalArmour"},
         {4, "CSTAir"}, {5, "CSTStructure"}, {6, "CSTNumberOfTypes"}, {7, ""}});
    // None doubles as the fallback, so "full" in small letters ends at 3, the opposite end from
    // "Full" at 0.
    expectTable<BotLodLevel>({{"BLLFull", 0}, {"Full", 0}, {"0", 0}, {"Medium", 1}, {"1", 1}, {"Light", 2},
                              {"2", 2}, {"None", 3}, {"BLLNone", 3}, {"3", 3}, {"full", 3}, {"", 3}},
                             {{0, "BLLFull"}, {1, "BLLMedium"}, {2, "BLLLight"}, {3, "BLLNone"}, {4, ""}});
    // Numbers outside the range do not pass through: "-1" and "5" both end at 4, the undefined
    // direction.
    expectTable<LandingZoneDirection>(
        {{"LZXMin", 0}, {"XMin", 0}, {"0", 0}, {"ZMin", 1}, {"XMax", 2}, {"3", 3}, {"ZMax", 3},
         {"-1", 4}, {"Undefined", 4}, {"4", 4}, {"5", 4}, {"", 4}},
        {{0, "LZXMin"}, {1, "LZZMin"}, {2, "LZXMax"}, {3, "LZZMax"}, {4, "LZUndefined"}, {5, ""}});
    // Here the fallback is 4 while the texts end at 2. Digits are not read either, so "3" gives 4
    // and not 3.
    expectTable<sc::ConditionType>({{"Constant", 0}, {"Heterogeneous", 2}, {"Area", 4}, {"3", 4}, {"", 4}},
                                   {{0, "Constant"}, {1, "Homogeneous"}, {2, "Heterogeneous"}, {3, ""}});
    expectTable<sc::ConditionStrength>({{"Required", 0}, {"AdvisoryNegative", 5}, {"required", 6}, {"", 6}},
                                       {{1, "RequiredPositive"}, {2, "RequiredNegative"}, {3, "Advisory"},
                                        {4, "AdvisoryPositive"}, {6, ""}});
    expectTable<sc::CompareType>({{"Crisp", 0}, {"Fuzzy", 1}, {"FuzzySqr", 2}, {"fuzzy", 3}, {"", 3}},
                                 {{0, "Crisp"}, {2, "FuzzySqr"}, {3, ""}});
    expectTable<sc::ConditionSide>({{"Friendly", 0}, {"Enemy", 1}, {"Both", 2}, {"Neither", 3}, {"", 3}},
                                   {{0, "Friendly"}, {1, "Enemy"}, {2, "Both"}, {3, ""}});
    // Each comparison reads as a word or as a sign, but is written as the word. In the
    // two-character signs the order counts: "<=" is 2, while "=<" is unknown and gives 9. In the
    // same way ">/" is 4 and ">-" is 7, with the comparison in front of the operation.
    expectTable<sc::Compare>(
        {{"Equal", 0}, {"=", 0}, {">=", 1}, {"<=", 2}, {"/", 3}, {">/", 4}, {"</", 5}, {"-", 6},
         {">-", 7}, {"<-", 8}, {"EqualSmaller", 2}, {"DifferenceGreater", 7}, {"=<", 9}, {"==", 9}, {"", 9}},
        {{0, "Equal"}, {1, "EqualGreater"}, {2, "EqualSmaller"}, {3, "Quotient"}, {4, "QuotientGreater"},
         {5, "QuotientSmaller"}, {6, "Difference"}, {7, "DifferenceGreater"}, {8, "DifferenceSmaller"}, {9, ""}});
    // This writer differs from the others in the test: a value outside the range, such as 7 or -1,
    // is written as "Unknown" and not as nothing.
    expectTable<statusmap::Status>({{"Owned", 0}, {"Hostile", 1}, {"Neutral", 2}, {"Unknown", 3}, {"owned", 3},
                                    {"", 3}},
                                   {{0, "Owned"}, {1, "Hostile"}, {2, "Neutral"}, {3, "Unknown"}, {7, "Unknown"},
                                    {-1, "Unknown"}});
}

TEST(AITextForms, ScriptMoveAndCompareKinds)
{
    // Unlike the tables above, these two types ignore case, so "moveto" and "PATROL" are both
    // found.
    expectTable<SCMoveType>({{"Follow", 0}, {"moveto", 1}, {"patrol", 2}, {"PATROL", 2}, {"Unknown", 3},
                             {"Stroll", 3}, {"", 3}},
                            {{0, "Follow"}, {1, "MoveTo"}, {2, "Patrol"}, {3, "Unknown"}});
    // Signs and words both read, but the sign is what gets written. The unknown comparison has a
    // text of its own, "?", which reads back as 6 like any word not in the table.
    expectTable<SVUCompareType>(
        {{"<", 0}, {"Less", 0}, {"lESS", 0}, {">", 1}, {"GREATER", 1}, {"<=", 2}, {"lessequal", 2},
         {">=", 3}, {"GreaterEqual", 3}, {"==", 4}, {"equal", 4}, {"!=", 5}, {"NotEqual", 5},
         {"=<", 6}, {"?", 6}, {"Unknown", 6}, {"<>", 6}, {"", 6}},
        {{0, "<"}, {1, ">"}, {2, "<="}, {3, ">="}, {4, "=="}, {5, "!="}, {6, "?"}});
}

TEST(AIScriptTextForms, ReadAnyCaseWithTheUnknownValueAsFallback)
{
    // One word is read as four different types, and each row holds what each of them must make of
    // it. The fallbacks are 8, 6, 6 and 13 in that order, so "while" gives 8, 5, 6, 13: only the
    // flow type knows it.
    struct Case {
        const char* word;
        int command, flow, variable, updater;
    };
    const Case cases[] = {
        {"Avoid", 0, 6, 6, 13},      {"takecover", 7, 6, 6, 13},  {"CALL", 8, 0, 6, 13},
        {"while", 8, 5, 6, 13},      {"info", 8, 6, 3, 13},       {"Information", 8, 6, 3, 13},
        {"VEC3", 8, 6, 5, 13},       {"botexists", 8, 6, 6, 0},   {"PlayerPosition", 8, 6, 6, 12},
        {"Time", 8, 6, 6, 7},        {"Unknown", 8, 6, 6, 13},    {"Scouts", 8, 6, 6, 13},
        {"", 8, 6, 6, 13},
    };
    for (const Case& c : cases) {
        // The four checks below print only the values, so the trace adds the word they belong to.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(readAs<ScriptCommandType>(c.word), c.command);
        EXPECT_EQ(readAs<ScriptFlowType>(c.word), c.flow);
        EXPECT_EQ(readAs<ScriptVariableType>(c.word), c.variable);
        EXPECT_EQ(readAs<ScriptVariableUpdaterType>(c.word), c.updater);
    }
}

TEST(AIScriptTextForms, WrittenTexts)
{
    expectTable<ScriptCommandType>({}, {{0, "Avoid"}, {4, "MedicSupport"}, {7, "TakeCover"}, {8, ""}});
    expectTable<ScriptFlowType>({}, {{0, "Call"}, {2, "Parallel"}, {6, "Unknown"}, {7, ""}});
    expectTable<ScriptVariableType>({}, {{3, "Information"}, {5, "Vec3"}, {6, "Unknown"}});
    // Values 5 and 8 lie inside the range but have no text, unlike 14, which is past the end.
    expectTable<ScriptVariableUpdaterType>({}, {{1, "BotDistance"}, {5, ""}, {8, ""}, {13, "Unknown"}, {14, ""}});
    // Every written text reads back as its value.
    for (int v = 0; v < 13; ++v) {
        const std::string text = textOf(static_cast<ScriptVariableUpdaterType>(v));
        // Values without text are left out, because an empty word reads as 13 and could never give
        // back a 5 or an 8.
        if (!text.empty()) {
            EXPECT_EQ(readAs<ScriptVariableUpdaterType>(text), v) << text;
        }
    }
}

// The landed kit texts, as the AI reads them.
TEST(AITextForms, KitTypeReusesTheTemplateTexts)
{
    // The prefix is optional and case counts, as "scout" shows by falling to 9. Of the digits, "0"
    // and "6" are read as their values, while "8" goes to the fallback 9, in keeping with 8 having
    // no text.
    expectTable<KitType>({{"KTScout", 0}, {"Scout", 0}, {"0", 0}, {"AT", 2}, {"KTATAlt", 6}, {"6", 6},
                          {"EngineerAlt", 7}, {"scout", 9}, {"8", 9}, {"", 9}},
                         {{0, "KTScout"}, {3, "KTEngineer"}, {7, "KTEngineerAlt"}, {8, ""}, {9, ""}});
}

TEST(AITextForms, LongEnumerations)
{
    // These words need their full prefix in exact case, and the position of each is its value:
    // ITUnit is 0 and ITFreeFirePos is 30. A new entry belongs at its own number, since a word put
    // in the middle shifts all that follow.
    expectLongTable<InformationType>(
        "ITUnit ITAir ITGround ITNaval ITControlpoint ITTransportation ITArtillery ITFixed ITCover ITMobile "
        "ITEditors ITNonHideObject ITUnmanned ITLowPriority ITStructure ITBiological ITVegetation ITSoldier "
        "ITObstructedView ITNoTemperature ITNoRender ITNoChildRender ITScaleRender ITAmfibious "
        "ITTargetTemperature ITAirHeli ITAirHeliLight ITAirHeliHeavy ITAirHeliAssault ITAirHeliHeavyAssault "
        "ITFreeFirePos");
    expectLongTable<TemperatureTreeNode>(
        "TTNTop TTNDynamic TTNStatic TTNFriendly TTNHostile TTNTactical TTNStrategic TTNFriendGroundAndNaval "
        "TTNHostileGroundAndNaval TTNFriendArtillery TTNHostileArtillery TTNFriendGround TTNFriendNaval "
        "TTNFriendAir TTNHostileGround TTNHostileAir TTNHostileNaval TTNFriendGroundFixed "
        "TTNFriendGroundMobile TTNFriendNavalFixed TTNFriendNavalMobile TTNFriendAirFixed TTNFriendAirMobile "
        "TTNHostileGroundFixed TTNHostileGroundMobile TTNHostileNavalFixed TTNHostileNavalMobile "
        "TTNHostileAirFixed TTNHostileAirMobile TTNDefensivePos TTNTopography TTNEditors TTNFixedWeapons "
        "TTNAirfield TTNProduction TTNRadar TTNTransportation TTNControlPoint TTNSupplies TTNSuppliesRepair "
        "TTNSuppliesAmmunition");
    // The leading mark makes 0 a value without text, so Flank is 1. The two later marks stand for
    // 21 and 25, which puts Neutral at 26.
    expectLongTable<StrategicObjectType>(
        "- Flank Centre Base Close Remote AirSpawner LandSpawner NavalSpawner SoldierSpawner StrongPoint "
        "ChokePoint Bridge AirField SupplyPoint Route ControlPoint North West South East - Front Safe Enemy - "
        "Neutral");
    // 1 is written BattleShip but reads back as nothing, so it stands apart.
    expectLongTable<sc::Conditional>(
        "Carrier ~ LCVP Naval Bomber Fighter AntiAir Air Infantery Artillery AntiTank HeavyAttack FastAttack "
        "Security AverageStrategicStrength AttackStrategicStrength DefenceStrategicStrength Ticket ControlPoint "
        "Time StartTime Attacks Defences NumberOfFriendlyAreas NumberOfNeutralAreas NumberOfHostileAreas Flank "
        "Base Close Centre Remote Route Bridge North West South East FrontFlank FrontBase FrontClose "
        "FrontCentre FrontRemote FrontNeutral Front Safe EnemyObject UnReachable Challenge UnitConstant");
    // Value 1 is written with one word and read from another: "HeavyNaval" gives 1, but
    // "BattleShip" falls to 49, one past UnitConstant at 48. "Infantry" is accepted for 8 although
    // the written form is "Infantery".
    expectTable<sc::Conditional>({{"BattleShip", 49}, {"HeavyNaval", 1}, {"Infantry", 8}, {"carrier", 49},
                                  {"", 49}},
                                 {{1, "BattleShip"}});
    // The fallbacks differ: -1 for the first two types, and 27, one past the last text, for the
    // third. "Top" shows that the prefix cannot be left out here.
    expectTable<InformationType>({{"ITunit", -1}, {"", -1}}, {});
    expectTable<TemperatureTreeNode>({{"Top", -1}, {"", -1}}, {});
    expectTable<StrategicObjectType>({{"flank", 27}, {"Spawner", 27}, {"", 27}}, {});
}

TEST(AITextForms, PlanStatementsWithAndWithoutTheirPrefix)
{
    // The position of each word is its value, from Parallel at 0 to PhysicsEnable at 31. These are
    // the short forms, which are read but not written.
    const char* shortForms =
        "Parallel Serial PlanEnd If Wait While AImAt MoveTo MoveToDirection MoveToObject Trigger "
        "TriggerContinously SendMessage Idle ResetControls InfoWrapper AimingWrapper FinishedWrapper "
        "WeaponWrapper Sense LookAt Turn Roll3d SoldierPose UpdateVehicle ChangeWeapon ChangeVehicle Scout "
        "TurnLock Evaluate NotifyBot PhysicsEnable";
    std::istringstream words(shortForms);
    std::string word;
    for (int value = 0; words >> word; ++value) {
        EXPECT_EQ(readAs<BAPStatementType>(word), value) << word;
        // Values 26 to 28 (ChangeVehicle, Scout, TurnLock) carry the longer prefix, so 26 is
        // "BAPSTICChangeVehicle" while its neighbour 25 is "BAPSTChangeWeapon".
        const std::string prefix = value >= 26 && value <= 28 ? "BAPSTIC" : "BAPST";
        // Value 6 is spelt differently in its two forms: "AImAt" when short, "BAPSTAimAt" in full.
        const std::string full = prefix + (value == 6 ? std::string("AimAt") : word);
        EXPECT_EQ(readAs<BAPStatementType>(full), value) << full;
        // Written by the plan printer's writer, always in full.
        EXPECT_EQ(textOf(static_cast<BAPStatementType>(value)), full) << value;
    }
    // The two spellings of value 6 may not be swapped, and a prefix is taken whole or not at all:
    // "ICScout" and "BAPSTScout" are both unknown. The fallback 32 is one past the last statement,
    // which the demo level test relies on.
    expectTable<BAPStatementType>(
        {{"AimAt", 32}, {"BAPSTAImAt", 32}, {"ICScout", 32}, {"BAPSTScout", 32}, {"parallel", 32}, {"", 32}},
        {{32, ""}, {-1, ""}});
}

// The demo level's plan interpreters: every statement its script turns on
// must be a name the console reads, or the statement stays off and every
// plan that holds it fails at once (a bot never boards a vehicle without
// its change statement, nor drives up to one without the turn lock).
TEST(AITextForms, TheDemoLevelTurnsOnStatementsByTheirNames)
{
    std::ifstream script(std::string(GAMEHOST_REPO_DIR) +
                         "/mods/demo/content/QzTarvish/Levels/training_grounds/AI/Interpreter.con");
    // A missing script stops the test here, so it is not mistaken for a script that turns nothing
    // on.
    ASSERT_TRUE(script.good());
    std::set<int> on;
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string command, vehicle, statement;
        // Blank lines, lines of fewer than three words and other commands are passed over. The
        // second word, the vehicle, is read only to get at the statement behind it.
        if (!(words >> command >> vehicle >> statement) || command != "aiSettings.activateDefaultInterpreter")
            continue;
        const int value = readAs<BAPStatementType>(statement);
        // An unknown name reads as 32, so anything below that was recognised. The failure prints
        // the whole script line.
        EXPECT_LT(value, 32) << line;
        on.insert(value);
    }
    // The set ignores which vehicle a statement was turned on for: being turned on once, for any
    // vehicle, is enough to pass.
    for (int needed : {BAPSTAimAt, BAPSTICChangeVehicle, BAPSTICTurnLock, BAPSTUpdateVehicle})
        EXPECT_TRUE(on.count(needed)) << textOf(static_cast<BAPStatementType>(needed));
}

TEST(AITextForms, PlayerInputsInTheAIsWords)
{
    // The input sits inside a struct, so these two lambdas do the unwrapping and wrapping that the
    // table helpers do with a plain cast.
    auto read = [](const std::string& word) { return static_cast<int>(readAs<AIPlayerInput>(word).input); };
    auto text = [](int value) { return textOf(AIPlayerInput{static_cast<vorn::mox2::io::PlayerInputMap>(value)}); };
    // The same notation as in the long tables: position is value and "-" marks an input without
    // text. PIMenuSelect6 is 19, the two marks take 20 and 21, and PIMenuSelect9 is 22.
    const char* texts =
        "PIYaw PIPitch PIRoll PIThrottle PIMouseLookX PIMouseLookY PICameraX PICameraY PIFire PIAction PIUse "
        "PIMouseLook PIWalk PIRun PIMenuSelect1 PIMenuSelect2 PIMenuSelect3 PIMenuSelect4 PIMenuSelect5 "
        "PIMenuSelect6 - - PIMenuSelect9 PIAltFire PIReload PIDrop PIToggleCameraMode PIToggleCameraPrevious "
        "PILie PICrouch - - - - - - - - - - - - - - PISayAll PISayTeam PINextItem PIPrevItem PICommunication - "
        "PIMap PIZoomMap - - - PINone";
    std::istringstream words(texts);
    std::string word;
    int value = 0;
    for (; words >> word; ++value) {
        EXPECT_EQ(text(value), word == "-" ? "" : word) << value;
        if (word != "-") {
            EXPECT_EQ(read(word), value) << word;
        }
    }
    // This guards the list itself: a word lost from it or added to it would change the count, and
    // PINone, the last, must be 55.
    EXPECT_EQ(value, 56);
    EXPECT_EQ(text(56), "");
    EXPECT_EQ(text(-1), "");
    // Unknown words give -1, be it for a foreign prefix, for small letters or for a menu number
    // that falls in a gap of the list.
    for (const char* unknown : {"c_PIFire", "PIMenuSelect7", "PIShowScoreBoard", "pifire", ""})
        EXPECT_EQ(read(unknown), -1) << unknown;
}

TEST(AITextForms, RadioMessageWordsOnly)
{
    // Only reading is covered. Unknown words give 0, among them "93", although RMLocalGo has that
    // value: digits are not read here. The control point words end at 7, which is 42, so
    // RMControlPoint8 gives 0 and not 43.
    expectTable<RadioMessage>(
        {{"RMRoger", 1}, {"RMNegative", 2}, {"RMPickup", 8}, {"RMReinforcement", 9}, {"RMSupportAirstrike", 15},
         {"RMSupportRiver", 16}, {"RMFighterSpotted", 22}, {"RMTroopsSpotted", 23}, {"RMSniperSpotted", 24},
         {"RMArmorSpotted", 25}, {"RMArtillerySpotted", 26}, {"RMShipSpotted", 27}, {"RMControlPoint1", 36},
         {"RMControlPoint4", 39}, {"RMControlPoint7", 42}, {"RMLocalRoger", 71}, {"RMLocalNegative", 72},
         {"RMIAttack", 73}, {"RMIDefend", 74}, {"RMLocalWait", 82}, {"RMLocalFire", 83},
         {"RMLocalCeaseFire", 84}, {"RMLocalTakeCover", 85}, {"RMLocalBailOut", 86}, {"RMLocalCoverMe", 87},
         {"RMLocalHoldPosition", 88}, {"RMLocalFallBack", 90}, {"RMLocalStickTogether", 91},
         {"RMLocalFollowMe", 92}, {"RMLocalGo", 93}, {"RMNumberOfRadioMessages", 95}, {"RMControlPoint8", 0},
         {"rmroger", 0}, {"93", 0}, {"", 0}},
        {});
}

// An unknown word is no error: the stream stays usable for what follows.
TEST(AITextForms, UnknownWordLeavesTheStreamGood)
{
    std::istringstream in("Bogus Air nonsense BLLLight");
    // Neither variable is initialised, so both rely on the reader storing its fallback even when
    // the word is unknown.
    CombatStrengthType type;
    BotLodLevel level;
    in >> type;
    EXPECT_EQ(type, CSTNumberOfTypes);
    // If the reader had set the fail bit, the extractions below would do nothing and leave the old
    // values in place.
    EXPECT_FALSE(in.fail());
    in >> type >> level;
    EXPECT_EQ(type, CSTAir);
    // "nonsense" was consumed as the level, which leaves "BLLLight" as the next word.
    EXPECT_EQ(level, BLLNone);
    EXPECT_FALSE(in.fail());
    in >> level;
    EXPECT_EQ(level, BLLLight);
}

TEST(AITextForms, NumberListsReadUntilABlank)
{
    struct Case {
        const char* text;
        std::vector<unsigned> items;
        // The text that must still be in the stream afterwards, with its leading blank where there
        // is one.
        const char* rest;
    };
    const Case cases[] = {
        {"3/5/7", {3, 5, 7}, ""},
        {"3,5,7", {3, 5, 7}, ""},
        {"1/2 3", {1, 2}, " 3"},
        {"4", {4}, ""},
        {"", {}, ""},
        {"1/x/3", {1}, "x/3"}, // an item that does not read ends the list unadded
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        // The 99 must be gone afterwards, even for an empty text: reading replaces the contents
        // and does not append.
        std::vector<unsigned> items{99};
        in >> items;
        EXPECT_EQ(items, c.items) << c.text;
        in.clear();
        // The iterator takes raw characters without skipping blanks, so the rest of "1/2 3" is "
        // 3" and shows that the reader stopped in front of the blank.
        std::string rest(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    const std::vector<unsigned> items{3, 5, 7};
    // Slash and comma both separate on reading, but only the slash is written.
    EXPECT_EQ(textOf(items), "3/5/7");
    EXPECT_EQ(readAs<std::vector<unsigned>>(textOf(items)), items);
    EXPECT_EQ(textOf(std::vector<unsigned>{}), "");
}

TEST(AITextForms, PointListsRoundTrip)
{
    // A slash joins the two coordinates and a comma separates the points. The numbers chosen are
    // exact in a float, so plain equality holds.
    const auto points = readAs<std::list<Vec2>>("10/20,30.5/40");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.front().x, 10.0f);
    EXPECT_EQ(points.front().y, 20.0f);
    EXPECT_EQ(points.back().x, 30.5f);
    EXPECT_EQ(points.back().y, 40.0f);
    EXPECT_EQ(textOf(points), "10/20,30.5/40");
    EXPECT_EQ(textOf(readAs<std::list<Vec2>>(textOf(points))), "10/20,30.5/40");

    // Only the first point is complete. Neither the 3 without its partner nor the pair behind the
    // blank may reach the list.
    std::istringstream in("1/2;3/x 5/6");
    std::list<Vec2> partial;
    in >> partial;
    EXPECT_EQ(textOf(partial), "1/2"); // the half point is not added
    EXPECT_TRUE(readAs<std::list<Vec2>>("").empty());
}

TEST(AITextForms, Brushes)
{
    // Width and height are what the brush must have after reading. The written form is kept apart
    // from the input, because malformed input comes back as something else.
    struct Case {
        const char* text;
        unsigned width, height;
        const char* written;
    };
    const Case cases[] = {
        {"**/**", 2, 2, "**/**"},
        {"-*-/***/-*-", 3, 3, "-*-/***/-*-"},
        {"**/*", 1, 1, "*"},      // unequal rows
        {"*/**", 1, 1, "*"},
        {"**//**", 1, 1, "*"},
        {"", 1, 1, "*"},          // empty word
        {"/", 1, 1, "*"},
        {"*x*/***", 3, 2, "*--/---"}, // reading stops at the x
        {"-*--", 4, 1, "-*--"},
        {"***/***", 3, 2, "***/***"},
    };
    for (const Case& c : cases) {
        // The brush starts larger than any case and with its last cell set, so a reader that kept
        // the old size would be caught.
        Brush brush(5, 5);
        brush.set(4, 4);
        std::istringstream in(c.text);
        in >> brush;
        EXPECT_EQ(brush.width, c.width) << c.text;
        EXPECT_EQ(brush.height, c.height) << c.text;
        EXPECT_EQ(textOf(brush), c.written) << c.text;
        // What was written must read and write again unchanged, which also holds for the forms
        // that malformed input was turned into.
        EXPECT_EQ(textOf(readAs<Brush>(textOf(brush))), c.written) << c.text;
    }
    // Rows run along x: column k of row i is cell (k, i).
    const Brush corner = readAs<Brush>("*--/---");
    EXPECT_TRUE(corner.isSet(0, 0));
    EXPECT_FALSE(corner.isSet(0, 1));
    // Two columns and three rows, with the mark in column 1 of row 0. With x and y swapped the
    // height would be 2.
    const Brush column = readAs<Brush>("-*/--/--");
    EXPECT_TRUE(column.isSet(1, 0));
    EXPECT_EQ(column.height, 3u);
}

} // namespace
