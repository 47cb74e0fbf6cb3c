/*
 * Asks the bot to re-read its equipment, or brings the physics simulation of its vehicle to a
 * wanted state. Both actions report success and finish at once, even when there was nothing to act
 * on.
 */
#include "game/ai/AIBotActionPlan/actions/BAPVehicleActions.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPAUpdateVehicle, s_updateVehiclePool, 10)
AI_POOLED_CLASS_DEFINE(BAPAPhysicsEnable, s_physicsEnablePool, 10)

bool BAPAUpdateVehicle::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPAUpdateVehicle", __LINE__);
    if (bot) {
        bot->getBotType();
        bot->equipmentState()->setUpdateCurrentEquipment();
    }
    success = true;
    finished = true;
    return true;
}

bool BAPAPhysicsEnable::execute(Bot* bot, bool& success, bool& finished)
{
    // A null bot gives a null vehicle and so a null object, which is why the getSide() calls below
    // need no check of their own.
    Information* vehicle = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
    AIObject* object = vehicle ? vehicle->m_object : nullptr;
    if (object && object->isPrimary()) {
        auto* physical = static_cast<AIObjectPhysical*>(object->getPlugIn(AIOPhysical));
        // A vehicle already in the wanted state gets neither call.
        if (physical && m_enable != physical->hasPhysicsEnabled()) {
            if (m_enable)
                physical->enablePhysics(bot->getSide());
            else
                physical->disablePhysics(bot->getSide());
        }
    }
    success = true;
    finished = true;
    return true;
}

} // namespace vorn::qz::ai
