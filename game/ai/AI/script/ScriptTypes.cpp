#include "game/ai/AI/script/ScriptTypes.h"

#include "game/ai/AI/AIWordTable.h"

namespace vorn::qz::ai {

namespace {

using words::kAnyCase;
using words::kRead;
using words::kWrite;
using words::Word;

constexpr std::uint8_t kNamed = kWrite | kRead | kAnyCase;
constexpr std::uint8_t kAlias = kRead | kAnyCase;

constexpr Word commandWords[] = {
#define AI_SCRIPT_COMMAND_WORD(name) {SCT##name, #name, kNamed},
    AI_SCRIPT_COMMANDS(AI_SCRIPT_COMMAND_WORD)
#undef AI_SCRIPT_COMMAND_WORD
};

constexpr Word flowWords[] = {
    {SFTCall, "Call", kNamed},   {SFTIf, "If", kNamed},     {SFTParallel, "Parallel", kNamed},
    {SFTSerial, "Serial", kNamed}, {SFTWhen, "When", kNamed}, {SFTWhile, "While", kNamed},
    {SFTUnknown, "Unknown", kWrite},
};

constexpr Word variableWords[] = {
    {SVTBool, "Bool", kNamed},
    {SVTBot, "Bot", kNamed},
    {SVTFloat, "Float", kNamed},
    {SVTInformation, "Information", kNamed},
    {SVTInformation, "Info", kAlias},
    {SVTInt, "Int", kNamed},
    {SVTVec3, "Vec3", kNamed},
    {SVTUnknown, "Unknown", kWrite},
};

constexpr Word updaterWords[] = {
    {SVUTBotExists, "BotExists", kNamed},
    {SVUTBotDistance, "BotDistance", kNamed},
    {SVUTBotPosition, "BotPosition", kNamed},
    {SVUTBotHealth, "BotHealth", kNamed},
    {SVUTBotVehicle, "BotVehicle", kNamed},
    {SVUTExecutionTime, "ExecutionTime", kNamed},
    {SVUTTime, "Time", kNamed},
    {SVUTPlayerVehicle, "PlayerVehicle", kNamed},
    {SVUTPlayerExists, "PlayerExists", kNamed},
    {SVUTPlayerDistance, "PlayerDistance", kNamed},
    {SVUTPlayerPosition, "PlayerPosition", kNamed},
    {SVUTUnknown, "Unknown", kWrite},
};

constexpr Word compareWords[] = {
    {SVUCTLess, "<"},           {SVUCTLess, "Less", kAlias},
    {SVUCTGreater, ">"},        {SVUCTGreater, "Greater", kAlias},
    {SVUCTLessEqual, "<="},     {SVUCTLessEqual, "LessEqual", kAlias},
    {SVUCTGreaterEqual, ">="},  {SVUCTGreaterEqual, "GreaterEqual", kAlias},
    {SVUCTEqual, "=="},         {SVUCTEqual, "Equal", kAlias},
    {SVUCTNotEqual, "!="},      {SVUCTNotEqual, "NotEqual", kAlias},
    {SVUCTUnknown, "?"},        {SVUCTUnknown, "Unknown", kAlias},
};

constexpr Word moveWords[] = {
    {SCMTFollow, "Follow", kNamed},
    {SCMTMoveTo, "MoveTo", kNamed},
    {SCMTPatrol, "Patrol", kNamed},
    {SCMTUnknown, "Unknown", kWrite},
};

} // namespace

std::istream& operator>>(std::istream& in, ScriptCommandType& type)
{
    return words::readInto(in, type, commandWords, SCTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptCommandType type) { return words::writeFrom(out, type, commandWords); }

std::istream& operator>>(std::istream& in, ScriptFlowType& type)
{
    return words::readInto(in, type, flowWords, SFTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptFlowType type) { return words::writeFrom(out, type, flowWords); }

std::istream& operator>>(std::istream& in, ScriptVariableType& type)
{
    return words::readInto(in, type, variableWords, SVTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptVariableType type)
{
    return words::writeFrom(out, type, variableWords);
}

std::istream& operator>>(std::istream& in, ScriptVariableUpdaterType& type)
{
    return words::readInto(in, type, updaterWords, SVUTUnknown);
}
std::ostream& operator<<(std::ostream& out, ScriptVariableUpdaterType type)
{
    return words::writeFrom(out, type, updaterWords);
}

std::istream& operator>>(std::istream& in, SVUCompareType& type)
{
    return words::readInto(in, type, compareWords, SVUCTUnknown);
}
std::ostream& operator<<(std::ostream& out, SVUCompareType type) { return words::writeFrom(out, type, compareWords); }

std::istream& operator>>(std::istream& in, SCMoveType& type) { return words::readInto(in, type, moveWords, SCMTUnknown); }
std::ostream& operator<<(std::ostream& out, SCMoveType type) { return words::writeFrom(out, type, moveWords); }

} // namespace vorn::qz::ai
