/*
 * Each execution works out its value afresh, stores it in the script variable and reports
 * completion through one helper. The bot updaters share a single lookup from the bot to the record
 * of its current equipment and keep no record between executions. The call initialiser is the one
 * that can report failure.
 */
#include "game/ai/AI/script/ScriptUpdaters.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

namespace {

void completed(bool& finished, bool& yield, bool& success, bool ok = true)
{
    finished = true;
    yield = false;
    success = ok;
}

} // namespace

Information* BotRecordUpdater::presentRecord() const
{
    // Fetched anew at each call, because the bot may be gone since the last execution; the null
    // test must stay before isDead.
    Bot* bot = m_bot.get();
    if (!bot || bot->isDead())
        return nullptr;
    return resolveInformation(bot->getCurrentEquipment());
}

void SVUBotExists::execute(bool& finished, bool& yield, bool& success, float, int&, std::string&)
{
    m_variable->value = presentRecord() != nullptr;
    completed(finished, yield, success);
}

void SVUBotPos::execute(bool& finished, bool& yield, bool& success, float, int&, std::string&)
{
    Information* record = presentRecord();
    m_variable->value = record ? record->getPosition() : mox2::Vec3(0.0f, 0.0f, 0.0f);
    completed(finished, yield, success);
}

void SVUBotHealth::execute(bool& finished, bool& yield, bool& success, float, int&, std::string&)
{
    Information* record = presentRecord();
    if (!record) {
        m_variable->value = 0.0f;
    } else {
        // A missing plug-in and one that is not an IPIPhysical both end as null here, and so give
        // 1 and not the 0 of an absent bot.
        auto* physical = record->hasPlugIn(IPTPhysical) ? dynamic_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical))
                                                        : nullptr;
        m_variable->value = physical ? physical->getHealth() : 1.0f;
    }
    completed(finished, yield, success);
}

void SVUBotVehicle::execute(bool& finished, bool& yield, bool& success, float, int&, std::string&)
{
    // The bot needs no null test of its own: a record was found, so the bot exists.
    m_variable->value = presentRecord() ? m_bot.get()->getCurrentEquipment() : kNoHandle;
    completed(finished, yield, success);
}

std::unique_ptr<SVUCallInit> SVUCallInit::create(IAIScriptVariable* source, IAIScriptVariable* destination)
{
    // The range test depends on the order of the enumeration: a kind placed before SVTBool or
    // after SVTUnknown is refused.
    if (!source || !destination || source->getType() != destination->getType() ||
        source->getType() < SVTBool || source->getType() >= SVTUnknown)
        return nullptr;
    return std::unique_ptr<SVUCallInit>(new SVUCallInit(source, destination));
}

void SVUCallInit::execute(bool& finished, bool& yield, bool& success, float, int&, std::string& message)
{
    const bool copied = copyScriptValue(m_source, m_destination);
    // A failed copy still finishes the statement; it shows in success and in the message, which is
    // left alone when the copy works.
    if (!copied)
        message = "ERROR: Unknown type of variable: " + m_destination->getName() + " and " + m_source->getName() +
                  ".";
    completed(finished, yield, success, copied);
}

} // namespace vorn::qz::ai
