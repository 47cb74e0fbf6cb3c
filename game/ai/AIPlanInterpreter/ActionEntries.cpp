#include "game/ai/AIPlanInterpreter/ActionEntries.h"

#include "game/ai/AIBase/CodeCheckpoints.h"

namespace vorn::qz::ai {

bool EntrySendMessage::execute(BotScript*, Bot*, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntrySendMessage", __LINE__);
    success = true;
    finished = true;
    return true;
}

} // namespace vorn::qz::ai
