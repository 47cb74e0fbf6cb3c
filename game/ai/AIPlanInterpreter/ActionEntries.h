#pragma once
// The entries every kind of vehicle shares: pressing a key once or
// continuously, sensing, holding a soldier pose, the radio message, and the
// information wrapper, which also simulates a bot's fire at a bot kept at a
// lower level of detail.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

// Ends the statement at once; the message itself goes out elsewhere.
class EntrySendMessage final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTSendMessage; }
};

} // namespace vorn::qz::ai
