#pragma once
// What the idle, move, medic and take-cover behaviours share: their
// set-up, the radio's and the orders' scaling, the stored urgency of a
// cheap step, and the views and templates of a record.

#include <list>

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

class Bot;
class BotBehaviour;
class PlanGenerator;

namespace parts {

// The settings' bot limit as the per-bot arrays are sized, 0 without
// settings.
int maxBots();
// Id, evaluation group, pattern and codes of a new behaviour.
void setUp(BotBehaviour& behaviour, unsigned char id, unsigned char group, PlanGenerator* pattern,
           const std::list<unsigned char>& codes);
// The radio's strength of the kind for the bot, 0 without a radio.
float radioStrength(menu::RadioMessage kind, int botId);
// The bot is ordered for the behaviour and takes orders.
bool ordered(Bot* bot, unsigned char behaviourId);
// The memory's order factor, 1 without memory.
float orderStrength(Bot* bot);
// The cheap step of a kind that keeps its urgency while its pattern runs:
// no change, and urgency 0 once the pattern stopped.
float keptUrgency(BotBehaviour& behaviour, PlanGenerator& pattern, Bot* bot, int i);

template <class Template>
Template* templateOf(Information* info, int slot)
{
    AITemplate* t = info->m_object ? info->m_object->getAITemplate() : nullptr;
    return t ? static_cast<Template*>(t->getPlugIn(slot)) : nullptr;
}

} // namespace parts
} // namespace vorn::qz::ai
