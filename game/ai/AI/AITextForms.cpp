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

// An enumerator written and read by its own name.
#define AI_WORD(e) Word{e, #e}

constexpr Word combatStrengthWords[] = {
    {CSTInfantry, "CSTInfantry"},       {CSTInfantry, "0", kRead},
    {CSTInfantry, "CSTInfantery", kRead}, {CSTInfantry, "Infantry", kRead},
    {CSTInfantry, "Infantery", kRead},  {CSTLightArmour, "CSTLightArmour"},
    {CSTLightArmour, "1", kRead},       {CSTLightArmour, "LightArmour", kRead},
    {CSTHeavyArmour, "CSTHeavyArmour"}, {CSTHeavyArmour, "2", kRead},
    {CSTHeavyArmour, "HeavyArmour", kRead}, {CSTNavalArmour, "CSTNavalArmour"},
    {CSTNavalArmour, "3", kRead},       {CSTNavalArmour, "NavalArmour", kRead},
    {CSTAir, "CSTAir"},                 {CSTAir, "4", kRead},
    {CSTAir, "Air", kRead},             {CSTStructure, "CSTStructure"},
    {CSTStructure, "5", kRead},         {CSTStructure, "Structure", kRead},
    {CSTNumberOfTypes, "CSTNumberOfTypes"},
};

constexpr Word lodWords[] = {
    {BLLFull, "BLLFull"},     {BLLFull, "Full", kRead},     {BLLFull, "0", kRead},
    {BLLMedium, "BLLMedium"}, {BLLMedium, "Medium", kRead}, {BLLMedium, "1", kRead},
    {BLLLight, "BLLLight"},   {BLLLight, "Light", kRead},   {BLLLight, "2", kRead},
    {BLLNone, "BLLNone"},     {BLLNone, "None", kRead},
};

constexpr Word landingZoneWords[] = {
    {LZXMin, "LZXMin"},           {LZXMin, "XMin", kRead},           {LZXMin, "0", kRead},
    {LZZMin, "LZZMin"},           {LZZMin, "ZMin", kRead},           {LZZMin, "1", kRead},
    {LZXMax, "LZXMax"},           {LZXMax, "XMax", kRead},           {LZXMax, "2", kRead},
    {LZZMax, "LZZMax"},           {LZZMax, "ZMax", kRead},           {LZZMax, "3", kRead},
    {LZUndefined, "LZUndefined"}, {LZUndefined, "Undefined", kRead}, {LZUndefined, "-1", kRead},
    {LZUndefined, "4", kRead},
};

constexpr Word informationWords[] = {
    AI_WORD(ITUnit),           AI_WORD(ITAir),
    AI_WORD(ITGround),         AI_WORD(ITNaval),
    AI_WORD(ITControlpoint),   AI_WORD(ITTransportation),
    AI_WORD(ITArtillery),      AI_WORD(ITFixed),
    AI_WORD(ITCover),          AI_WORD(ITMobile),
    AI_WORD(ITEditors),        AI_WORD(ITNonHideObject),
    AI_WORD(ITUnmanned),       AI_WORD(ITLowPriority),
    AI_WORD(ITStructure),      AI_WORD(ITBiological),
    AI_WORD(ITVegetation),     AI_WORD(ITSoldier),
    AI_WORD(ITObstructedView), AI_WORD(ITNoTemperature),
    AI_WORD(ITNoRender),       AI_WORD(ITNoChildRender),
    AI_WORD(ITScaleRender),    AI_WORD(ITAmfibious),
    AI_WORD(ITTargetTemperature), AI_WORD(ITAirHeli),
    AI_WORD(ITAirHeliLight),   AI_WORD(ITAirHeliHeavy),
    AI_WORD(ITAirHeliAssault), AI_WORD(ITAirHeliHeavyAssault),
    AI_WORD(ITFreeFirePos),
};

constexpr Word temperatureWords[] = {
    AI_WORD(TTNTop),
    AI_WORD(TTNDynamic),
    AI_WORD(TTNStatic),
    AI_WORD(TTNFriendly),
    AI_WORD(TTNHostile),
    AI_WORD(TTNTactical),
    AI_WORD(TTNStrategic),
    AI_WORD(TTNFriendGroundAndNaval),
    AI_WORD(TTNHostileGroundAndNaval),
    AI_WORD(TTNFriendArtillery),
    AI_WORD(TTNHostileArtillery),
    AI_WORD(TTNFriendGround),
    AI_WORD(TTNFriendNaval),
    AI_WORD(TTNFriendAir),
    AI_WORD(TTNHostileGround),
    AI_WORD(TTNHostileAir),
    AI_WORD(TTNHostileNaval),
    AI_WORD(TTNFriendGroundFixed),
    AI_WORD(TTNFriendGroundMobile),
    AI_WORD(TTNFriendNavalFixed),
    AI_WORD(TTNFriendNavalMobile),
    AI_WORD(TTNFriendAirFixed),
    AI_WORD(TTNFriendAirMobile),
    AI_WORD(TTNHostileGroundFixed),
    AI_WORD(TTNHostileGroundMobile),
    AI_WORD(TTNHostileNavalFixed),
    AI_WORD(TTNHostileNavalMobile),
    AI_WORD(TTNHostileAirFixed),
    AI_WORD(TTNHostileAirMobile),
    AI_WORD(TTNDefensivePos),
    AI_WORD(TTNTopography),
    AI_WORD(TTNEditors),
    AI_WORD(TTNFixedWeapons),
    AI_WORD(TTNAirfield),
    AI_WORD(TTNProduction),
    AI_WORD(TTNRadar),
    AI_WORD(TTNTransportation),
    AI_WORD(TTNControlPoint),
    AI_WORD(TTNSupplies),
    AI_WORD(TTNSuppliesRepair),
    AI_WORD(TTNSuppliesAmmunition),
};

constexpr int kNoPlanStatement = 32;

// The short form of a statement type: its name without "BAPST" ("BAPSTIC"
// for the immediate commands); 6's reads with a capital I.
std::string_view shortForm(BAPStatementType type)
{
    if (type == BAPSTAimAt)
        return "AImAt";
    std::string_view text = statementTypeText(type);
    text.remove_prefix(text.starts_with("BAPSTIC") ? 7 : 5);
    return text;
}

// What follows a list item: true when another item comes, its separator
// taken; a blank, the end or a missing separator ends the list.
bool takeSeparator(std::istream& in)
{
    const int next = in.peek();
    if (next == std::char_traits<char>::eof() || next == ' ')
        return false;
    char separator;
    return static_cast<bool>(in >> separator);
}

} // namespace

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
    type = static_cast<BAPStatementType>(kNoPlanStatement);
    std::string word;
    if (!(in >> word))
        return in;
    // The written names are the plan printer's.
    for (int value = 0; value < kNoPlanStatement; ++value) {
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

std::istream& operator>>(std::istream& in, Brush& brush)
{
    std::string word;
    in >> word;
    // Each "/" must close a row as long as the first.
    const std::size_t length = word.size();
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

std::istream& operator>>(std::istream& in, std::vector<unsigned int>& items)
{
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

constexpr Word conditionTypeWords[] = {AI_WORD(Constant), AI_WORD(Homogeneous), AI_WORD(Heterogeneous)};

constexpr Word strengthWords[] = {
    AI_WORD(Required), AI_WORD(RequiredPositive), AI_WORD(RequiredNegative),
    AI_WORD(Advisory), AI_WORD(AdvisoryPositive), AI_WORD(AdvisoryNegative),
};

constexpr Word compareTypeWords[] = {AI_WORD(Crisp), AI_WORD(Fuzzy), AI_WORD(FuzzySqr)};

constexpr Word sideWords[] = {AI_WORD(Friendly), AI_WORD(Enemy), AI_WORD(Both)};

constexpr Word compareWords[] = {
    AI_WORD(Equal),           {Equal, "=", kRead},
    AI_WORD(EqualGreater),    {EqualGreater, ">=", kRead},
    AI_WORD(EqualSmaller),    {EqualSmaller, "<=", kRead},
    AI_WORD(Quotient),        {Quotient, "/", kRead},
    AI_WORD(QuotientGreater), {QuotientGreater, ">/", kRead},
    AI_WORD(QuotientSmaller), {QuotientSmaller, "</", kRead},
    AI_WORD(Difference),      {Difference, "-", kRead},
    AI_WORD(DifferenceGreater), {DifferenceGreater, ">-", kRead},
    AI_WORD(DifferenceSmaller), {DifferenceSmaller, "<-", kRead},
};

constexpr Word conditionalWords[] = {
    AI_WORD(Carrier),
    {BattleShip, "BattleShip", kWrite},
    {BattleShip, "HeavyNaval", kRead},
    AI_WORD(LCVP),
    AI_WORD(Naval),
    AI_WORD(Bomber),
    AI_WORD(Fighter),
    AI_WORD(AntiAir),
    AI_WORD(Air),
    AI_WORD(Infantery),
    {Infantery, "Infantry", kRead},
    AI_WORD(Artillery),
    AI_WORD(AntiTank),
    AI_WORD(HeavyAttack),
    AI_WORD(FastAttack),
    AI_WORD(Security),
    AI_WORD(AverageStrategicStrength),
    AI_WORD(AttackStrategicStrength),
    AI_WORD(DefenceStrategicStrength),
    AI_WORD(Ticket),
    AI_WORD(ControlPoint),
    AI_WORD(Time),
    AI_WORD(StartTime),
    AI_WORD(Attacks),
    AI_WORD(Defences),
    AI_WORD(NumberOfFriendlyAreas),
    AI_WORD(NumberOfNeutralAreas),
    AI_WORD(NumberOfHostileAreas),
    AI_WORD(Flank),
    AI_WORD(Base),
    AI_WORD(Close),
    AI_WORD(Centre),
    AI_WORD(Remote),
    AI_WORD(Route),
    AI_WORD(Bridge),
    AI_WORD(North),
    AI_WORD(West),
    AI_WORD(South),
    AI_WORD(East),
    AI_WORD(FrontFlank),
    AI_WORD(FrontBase),
    AI_WORD(FrontClose),
    AI_WORD(FrontCentre),
    AI_WORD(FrontRemote),
    AI_WORD(FrontNeutral),
    AI_WORD(Front),
    AI_WORD(Safe),
    AI_WORD(EnemyObject),
    AI_WORD(UnReachable),
    AI_WORD(Challenge),
    AI_WORD(UnitConstant),
};

} // namespace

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
#define AI_STRATEGIC_OBJECT_TYPE_WORD(name, number) AI_WORD(name),
    AI_STRATEGIC_OBJECT_TYPES(AI_STRATEGIC_OBJECT_TYPE_WORD)
#undef AI_STRATEGIC_OBJECT_TYPE_WORD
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

constexpr Word statusWords[] = {AI_WORD(Owned), AI_WORD(Hostile), AI_WORD(Neutral)};

} // namespace

std::istream& operator>>(std::istream& in, Status& status) { return words::readInto(in, status, statusWords, Unknown); }
std::ostream& operator<<(std::ostream& out, Status status)
{
    if (status >= Owned && status <= Neutral)
        return words::writeFrom(out, status, statusWords);
    return out << "Unknown";
}

} // namespace statusmap

#undef AI_WORD

} // namespace vorn::qz::ai

namespace vorn::qz::menu {

namespace {

using ai::words::Word;

#define RM_WORD(e) Word{e, #e, ai::words::kRead}

constexpr Word radioWords[] = {
    RM_WORD(RMRoger),           RM_WORD(RMNegative),          RM_WORD(RMPickup),
    RM_WORD(RMReinforcement),   RM_WORD(RMSupportAirstrike),  RM_WORD(RMSupportRiver),
    RM_WORD(RMFighterSpotted),  RM_WORD(RMTroopsSpotted),     RM_WORD(RMSniperSpotted),
    RM_WORD(RMArmorSpotted),    RM_WORD(RMArtillerySpotted),  RM_WORD(RMShipSpotted),
    RM_WORD(RMControlPoint1),   RM_WORD(RMControlPoint2),     RM_WORD(RMControlPoint3),
    RM_WORD(RMControlPoint4),   RM_WORD(RMControlPoint5),     RM_WORD(RMControlPoint6),
    RM_WORD(RMControlPoint7),   RM_WORD(RMLocalRoger),        RM_WORD(RMLocalNegative),
    RM_WORD(RMIAttack),         RM_WORD(RMIDefend),           RM_WORD(RMLocalWait),
    RM_WORD(RMLocalFire),       RM_WORD(RMLocalCeaseFire),    RM_WORD(RMLocalTakeCover),
    RM_WORD(RMLocalBailOut),    RM_WORD(RMLocalCoverMe),      RM_WORD(RMLocalHoldPosition),
    RM_WORD(RMLocalFallBack),   RM_WORD(RMLocalStickTogether), RM_WORD(RMLocalFollowMe),
    RM_WORD(RMLocalGo),         RM_WORD(RMNumberOfRadioMessages),
};

#undef RM_WORD

} // namespace

std::istream& operator>>(std::istream& in, RadioMessage& message)
{
    return ai::words::readInto(in, message, radioWords, 0);
}

} // namespace vorn::qz::menu
