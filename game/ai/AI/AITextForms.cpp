/*
 * Gives the AI's enumerations and small value types their text forms through stream operators.
 * Most enumerations have a constexpr table of words, and their operators pass it to
 * words::readInto and words::writeFrom, so a new spelling is a new table row. Plan statements,
 * player inputs, brushes and lists have no table and are parsed or printed by hand. The tables sit
 * in unnamed namespaces beside the operators that use them, and the macros that fill them are
 * undefined once the last table is done.
 */
#include "game/ai/AI/AITextForms.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/world/objects/RotationalBundle.h"
#include "game/ai/AI/AIWordTable.h"
#include "game/ai/AIBotActionPlan/BAPStatementText.h"

namespace vorn::qz::ai {

namespace {

using words::kRead;
using words::kWrite;
using words::Word;

// An enumerator written and read by its own name; the second form takes an
// entry of an enumeration's list (name and number).
#define AI_WORD(e) Word{e, #e}
// The list's number is dropped, since the enumerator itself carries the value. The comma at the
// end lets further rows follow a list directly.
#define AI_LISTED_WORD(name, number) AI_WORD(name),

// Each value is written by its name and also read by the other words.
constexpr Word combatStrengthWords[] = {
    AI_COMBAT_STRENGTH_TYPES(AI_LISTED_WORD)
    {CSTInfantry, "0", kRead}, {CSTInfantry, "CSTInfantery", kRead},
    {CSTInfantry, "Infantry", kRead}, {CSTInfantry, "Infantery", kRead},
    {CSTLightArmour, "1", kRead}, {CSTLightArmour, "LightArmour", kRead},
    {CSTHeavyArmour, "2", kRead}, {CSTHeavyArmour, "HeavyArmour", kRead},
    {CSTNavalArmour, "3", kRead}, {CSTNavalArmour, "NavalArmour", kRead},
    {CSTAir, "4", kRead}, {CSTAir, "Air", kRead},
    {CSTStructure, "5", kRead}, {CSTStructure, "Structure", kRead},
};

// "2", "Light" and "BLLLight" all read as BLLLight, while writing gives the enumerator's name.
// BLLNone is the one level here without a number as an extra word.
constexpr Word lodWords[] = {
    AI_BOT_LOD_LEVELS(AI_LISTED_WORD)
    {BLLFull, "Full", kRead}, {BLLFull, "0", kRead},
    {BLLMedium, "Medium", kRead}, {BLLMedium, "1", kRead},
    {BLLLight, "Light", kRead}, {BLLLight, "2", kRead},
    {BLLNone, "None", kRead},
};

// LZUndefined is read from two numbers, "-1" and "4"; the four directions have one each, 0 to 3.
constexpr Word landingZoneWords[] = {
    AI_LANDING_ZONE_DIRECTIONS(AI_LISTED_WORD)
    {LZXMin, "XMin", kRead}, {LZXMin, "0", kRead},
    {LZZMin, "ZMin", kRead}, {LZZMin, "1", kRead},
    {LZXMax, "XMax", kRead}, {LZXMax, "2", kRead},
    {LZZMax, "ZMax", kRead}, {LZZMax, "3", kRead},
    {LZUndefined, "Undefined", kRead}, {LZUndefined, "-1", kRead}, {LZUndefined, "4", kRead},
};

// This table and the next add no extra words, so the enumerators' own names are the whole
// vocabulary.
constexpr Word informationWords[] = {AI_INFORMATION_TYPES(AI_LISTED_WORD)};

constexpr Word temperatureWords[] = {AI_TEMPERATURE_TREE_NODES(AI_LISTED_WORD)};

// One past the last number the statement reader tries, which is 31, so it cannot be mistaken for a
// match.
constexpr int kNoPlanStatement = 32;

// The short form of a statement type: its name without "BAPST" ("BAPSTIC"
// for the immediate commands); 6's reads with a capital I.
std::string_view shortForm(BAPStatementType type)
{
    // This answer replaces the cut name, so the reader takes "AImAt" or the full statement text
    // for this type.
    if (type == BAPSTAimAt)
        return "AImAt";
    std::string_view text = statementTypeText(type);
    // The longer prefix has to be tested, because a text starting with "BAPSTIC" also starts with
    // "BAPST" and would keep a stray "IC" if only 5 characters were cut. Each text must have at
    // least 5 characters, since remove_prefix past the end is undefined. The view points into the
    // text it was cut from and must not outlive it.
    text.remove_prefix(text.starts_with("BAPSTIC") ? 7 : 5);
    return text;
}

// What follows a list item: true when another item comes, its separator
// taken; a blank, the end or a missing separator ends the list.
bool takeSeparator(std::istream& in)
{
    // peek does not skip blanks, so a space right after an item is seen here and stays in the
    // stream for the next reader. Which character separates the items is not checked.
    const int next = in.peek();
    if (next == std::char_traits<char>::eof() || next == ' ')
        return false;
    char separator;
    return static_cast<bool>(in >> separator);
}

} // namespace

// "2", "HeavyArmour" and "CSTHeavyArmour" all give CSTHeavyArmour, so texts with numbers and texts
// with names can be mixed.
std::istream& operator>>(std::istream& in, CombatStrengthType& type)
{
    return words::readInto(in, type, combatStrengthWords, CSTNumberOfTypes);
}
std::ostream& operator<<(std::ostream& out, CombatStrengthType type)
{
    return words::writeFrom(out, type, combatStrengthWords);
}

std::istream& operator>>(std::istream& in, BotLodLevel& level) { return words::readInto(in, level, lodWords, BLLNone); }
std::ostream& operator<<(std::ostream& out, BotLodLevel level) { return words::writeFrom(out, level, lodWords); }

std::istream& operator>>(std::istream& in, LandingZoneDirection& direction)
{
    return words::readInto(in, direction, landingZoneWords, LZUndefined);
}
std::ostream& operator<<(std::ostream& out, LandingZoneDirection direction)
{
    return words::writeFrom(out, direction, landingZoneWords);
}

std::istream& operator>>(std::istream& in, InformationType& type)
{
    return words::readInto(in, type, informationWords, -1);
}
std::ostream& operator<<(std::ostream& out, InformationType type)
{
    return words::writeFrom(out, type, informationWords);
}

std::istream& operator>>(std::istream& in, TemperatureTreeNode& node)
{
    return words::readInto(in, node, temperatureWords, -1);
}
std::ostream& operator<<(std::ostream& out, TemperatureTreeNode node)
{
    return words::writeFrom(out, node, temperatureWords);
}

std::istream& operator>>(std::istream& in, BAPStatementType& type)
{
    // Set before reading, so a missing word and an unknown one both leave this value and not the
    // caller's old one. An unknown word does not fail the stream, so callers have to look at the
    // value.
    type = static_cast<BAPStatementType>(kNoPlanStatement);
    std::string word;
    if (!(in >> word))
        return in;
    // The written names are the plan printer's.
    for (int value = 0; value < kNoPlanStatement; ++value) {
        // Tries the numbers in rising order and compares the short and the full form, so the
        // lowest matching number wins.
        const auto candidate = static_cast<BAPStatementType>(value);
        if (word == shortForm(candidate) || word == statementTypeText(candidate)) {
            type = candidate;
            break;
        }
    }
    return in;
}

std::istream& operator>>(std::istream& in, AIPlayerInput& input)
{
    // The input's own reader knows exactly these words.
    mox2::io::operator>>(in, input.input);
    return in;
}

// The text goes to a stream of its own first, so that its "c_" can be cut off before anything
// reaches the output. A text without that prefix writes nothing at all.
std::ostream& operator<<(std::ostream& out, AIPlayerInput input)
{
    std::ostringstream text;
    mox2::io::operator<<(text, input.input);
    const std::string written = text.str();
    constexpr std::string_view prefix = "c_";
    if (written.starts_with(prefix))
        out << std::string_view(written).substr(prefix.size());
    return out;
}

// Reads rows of '*' (set) and '-' (clear) parted by '/'. "**-/-*-" has 7 characters with the slash
// at 3, so the width is 3, the last row has 7 - 3 - 1 = 3 cells and the height is 2; bits 0, 1 and
// 4 are set.
std::istream& operator>>(std::istream& in, Brush& brush)
{
    std::string word;
    in >> word;
    // Each "/" must close a row as long as the first.
    const std::size_t length = word.size();
    // Without a slash the whole word is one row, and its length is the width.
    std::size_t width = word.find('/');
    std::size_t height = 1;
    bool even = true;
    if (width == std::string::npos) {
        width = length;
    } else {
        std::size_t slash = width;
        while (slash != std::string::npos) {
            ++height;
            const std::size_t next = word.find('/', slash + 1);
            if (next == std::string::npos)
                even = length - slash - 1 == width;
            else if (next - slash != width + 1)
                even = false;
            if (!even)
                break;
            slash = next;
        }
    }
    if (!even || width == 0) {
        brush.width = brush.height = 1;
        brush.bits.setSize(1);
        brush.bits.setBit(0);
        return in;
    }
    brush.width = static_cast<unsigned>(width);
    brush.height = static_cast<unsigned>(height);
    brush.bits.setSize(brush.width * brush.height);
    unsigned cell = 0;
    // A slash takes no cell number, so the rows follow each other without a gap and the second one
    // starts at cell number width. A character other than the three known ones ends the filling.
    for (char c : word) {
        if (c == '/')
            continue;
        if (c == '*')
            brush.bits.setBit(cell);
        else if (c != '-')
            break;
        ++cell;
    }
    return in;
}

// Puts the slash before each row but the first, so the text has no slash at its end, which the
// reader would take for an uneven last row.
std::ostream& operator<<(std::ostream& out, const Brush& brush)
{
    for (unsigned j = 0; j < brush.height; ++j) {
        if (j > 0)
            out << '/';
        for (unsigned i = 0; i < brush.width; ++i)
            out << (brush.isSet(i, j) ? '*' : '-');
    }
    return out;
}

// "3/5/8" gives 3, 5 and 8. The type belongs to std alone, so argument-dependent lookup does not
// find this operator; code outside this namespace has to bring it in with a using declaration.
std::istream& operator>>(std::istream& in, std::vector<unsigned int>& items)
{
    // Cleared first, so a text without a leading number leaves an empty list and not the old
    // items.
    items.clear();
    unsigned int item;
    while (in >> item) {
        items.push_back(item);
        if (!takeSeparator(in))
            break;
    }
    return in;
}

std::ostream& operator<<(std::ostream& out, const std::vector<unsigned int>& items)
{
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            out << '/';
        out << items[k];
    }
    return out;
}

// "1/2,3/4" gives the points (1, 2) and (3, 4). A point is added only once both its numbers are
// read, so a half-written last one is dropped.
std::istream& operator>>(std::istream& in, std::list<mox2::Vec2>& points)
{
    points.clear();
    float x, y;
    char separator;
    while (in >> x >> separator >> y) {
        points.emplace_back(x, y);
        if (!takeSeparator(in))
            break;
    }
    return in;
}

// The numbers take the stream's own precision: at the default of 6 digits, 1234.5678 is written as
// 1234.57 and does not read back exactly.
std::ostream& operator<<(std::ostream& out, const std::list<mox2::Vec2>& points)
{
    bool first = true;
    for (const mox2::Vec2& point : points) {
        if (!first)
            out << ',';
        first = false;
        out << point.x << '/' << point.y;
    }
    return out;
}

namespace strategycondition {

namespace {

// The tables stand inside this namespace because the lists give bare enumerators, such as Equal,
// which have to be found by plain name.
constexpr Word conditionTypeWords[] = {AI_CONDITION_TYPES(AI_LISTED_WORD)};

constexpr Word strengthWords[] = {AI_CONDITION_STRENGTHS(AI_LISTED_WORD)};

constexpr Word compareTypeWords[] = {AI_CONDITION_COMPARE_TYPES(AI_LISTED_WORD)};

constexpr Word sideWords[] = {AI_CONDITION_SIDES(AI_LISTED_WORD)};

// The signs are read only; on writing, a comparison gives its enumerator's name, so ">=" comes
// back out as "EqualGreater".
constexpr Word compareWords[] = {
    AI_CONDITION_COMPARES(AI_LISTED_WORD)
    {Equal, "=", kRead},
    {EqualGreater, ">=", kRead},
    {EqualSmaller, "<=", kRead},
    {Quotient, "/", kRead},
    {QuotientGreater, ">/", kRead},
    {QuotientSmaller, "</", kRead},
    {Difference, "-", kRead},
    {DifferenceGreater, ">-", kRead},
    {DifferenceSmaller, "<-", kRead},
};

// 1 is written "BattleShip" but read only as "HeavyNaval".
#define AI_CONDITIONAL_WORD(name, number) Word{name, #name, name == BattleShip ? kWrite : words::kBoth},
// The comparison with BattleShip is settled at compile time for each row, which takes the reading
// right from that one name. Infantery keeps its own name both ways and is also read as "Infantry".
constexpr Word conditionalWords[] = {
    AI_CONDITIONALS(AI_CONDITIONAL_WORD)
    {BattleShip, "HeavyNaval", kRead},
    {Infantery, "Infantry", kRead},
};
#undef AI_CONDITIONAL_WORD

} // namespace

// The operators declared here hide those of the outer namespace from plain lookup, so code inside
// this one reaches the outer ones by argument-dependent lookup or by a qualified name.
std::istream& operator>>(std::istream& in, ConditionType& type)
{
    return words::readInto(in, type, conditionTypeWords, 4);
}
std::ostream& operator<<(std::ostream& out, ConditionType type)
{
    return words::writeFrom(out, type, conditionTypeWords);
}
std::istream& operator>>(std::istream& in, ConditionStrength& strength)
{
    return words::readInto(in, strength, strengthWords, 6);
}
std::ostream& operator<<(std::ostream& out, ConditionStrength strength)
{
    return words::writeFrom(out, strength, strengthWords);
}
std::istream& operator>>(std::istream& in, CompareType& type) { return words::readInto(in, type, compareTypeWords, 3); }
std::ostream& operator<<(std::ostream& out, CompareType type) { return words::writeFrom(out, type, compareTypeWords); }
std::istream& operator>>(std::istream& in, ConditionSide& side) { return words::readInto(in, side, sideWords, 3); }
std::ostream& operator<<(std::ostream& out, ConditionSide side) { return words::writeFrom(out, side, sideWords); }
std::istream& operator>>(std::istream& in, Compare& compare) { return words::readInto(in, compare, compareWords, 9); }
std::ostream& operator<<(std::ostream& out, Compare compare) { return words::writeFrom(out, compare, compareWords); }
std::istream& operator>>(std::istream& in, Conditional& conditional)
{
    return words::readInto(in, conditional, conditionalWords, 49);
}
std::ostream& operator<<(std::ostream& out, Conditional conditional)
{
    return words::writeFrom(out, conditional, conditionalWords);
}

} // namespace strategycondition

namespace strategicobject {

namespace {

constexpr Word objectTypeWords[] = {
    AI_STRATEGIC_OBJECT_TYPES(AI_LISTED_WORD)
};

} // namespace

std::istream& operator>>(std::istream& in, StrategicObjectType& type)
{
    return words::readInto(in, type, objectTypeWords, kStrategicObjectTypeEnd);
}
std::ostream& operator<<(std::ostream& out, StrategicObjectType type)
{
    return words::writeFrom(out, type, objectTypeWords);
}

} // namespace strategicobject

namespace statusmap {

namespace {

constexpr Word statusWords[] = {AI_MAP_STATUSES(AI_LISTED_WORD)};

} // namespace

std::istream& operator>>(std::istream& in, Status& status) { return words::readInto(in, status, statusWords, Unknown); }
std::ostream& operator<<(std::ostream& out, Status status)
{
    // A number outside Owned to Neutral is passed on as Unknown. This relies on the enumeration's
    // order: a new status has to lie between those two to be written by its own name.
    const Status written = status >= Owned && status <= Neutral ? status : Unknown;
    return words::writeFrom(out, written, statusWords);
}

} // namespace statusmap

#undef AI_LISTED_WORD
#undef AI_WORD

} // namespace vorn::qz::ai

namespace vorn::qz::menu {

namespace {

using ai::words::Word;

// The words are marked for reading only, as this namespace gives RadioMessage a reader and no
// writer here. The value comes from the enumerator and the list's number is dropped.
#define RM_WORD(name, number) Word{name, #name, ai::words::kRead},
constexpr Word radioWords[] = {AI_RADIO_MESSAGES(RM_WORD)};

#undef RM_WORD

} // namespace

std::istream& operator>>(std::istream& in, RadioMessage& message)
{
    return ai::words::readInto(in, message, radioWords, 0);
}

} // namespace vorn::qz::menu
