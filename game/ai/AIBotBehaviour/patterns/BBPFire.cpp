/*
 * Keeps a target and a favoured weapon for each bot in arrays with one entry per bot, and hands
 * out the failure records of the behaviour that feeds the pattern.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

BBPFire::BBPFire(int behaviourId) : BBPPattern(behaviourId)
{
    const auto n = static_cast<std::size_t>(getNBots());
    targets = new std::uint32_t[n];
    preferredWeapons = new std::int32_t[n];
}

BBPFire::~BBPFire()
{
    delete[] targets;
    delete[] preferredWeapons;
}

void BBPFire::setUrgencyGenerator(BotBehaviour* behaviour)
{
    urgencyGenerator = behaviour;
    // A cast across to a second interface: null when the behaviour keeps no records, which
    // getFeedback then passes on.
    m_feedback = dynamic_cast<BBPFeedbackSource*>(behaviour);
}

BBPFeedback* BBPFire::getFeedback(int bot, unsigned int handle)
{
    return m_feedback ? m_feedback->getBBPFeedback(bot, handle) : nullptr;
}

bool BBPFire::storeTarget(Bot* bot, unsigned int target, int preferredWeapon)
{
    const int i = markInitiated(bot);
    if (i < 0)
        return false;
    targets[i] = target;
    preferredWeapons[i] = preferredWeapon;
    return true;
}

} // namespace vorn::qz::ai
