/*
 * Collects the values that movement patterns work with from the record of the bot's current
 * equipment, and sorts out whether the bot's current plan belongs to a behaviour. A pattern calls
 * read first and goes on only if it answers true; the two predicates then work on the pointers
 * that read stored. The free functions stand apart from the struct and take null records, plans or
 * roots as a plain no.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

bool BBPVehicleValues::read(Bot* bot, unsigned needs)
{
    info = resolveInformation(bot->getCurrentEquipment());
    AITemplate* t = info && info->m_object ? info->m_object->getAITemplate() : nullptr;
    if (!t)
        return false;
    control = static_cast<AITemplateControlInfo*>(t->getPlugIn(AIOControlInfo));
    mobileTemplate = static_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile));
    mobile = static_cast<IPIMobile*>(info->getPlugIn(IPTMobile));
    physical = static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical));
    // The control template is required whatever needs holds; the others count only when their bit
    // is set. With needs 5 a missing mobileTemplate still passes, so a pattern must ask for each
    // pointer it dereferences.
    if (!control || ((needs & kMobileView) && !mobile) || ((needs & kMobileTemplate) && !mobileTemplate) ||
        ((needs & kPhysicalView) && !physical))
        return false;
    driveMask = widenControls(control->getDriveControls());
    lookMask = widenControls(control->getLookControls());
    // A view that was not asked for may be missing here; its value is then 0.
    radius = physical ? physical->getRadius() : 0.0f;
    maxSpeed = mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f;
    return true;
}

bool BBPVehicleValues::turnable() const { return mobile && mobileTemplate && mobileTemplate->m_isTurnable; }

bool BBPVehicleValues::looksIndependently() const
{
    return control && control->m_lookHorizontalControl != control->m_driveTurnControl;
}

float physicalRadius(Information* record)
{
    auto* physical = record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
    return physical ? physical->getRadius() : 0.0f;
}

BotScript* droppedPlan(Bot* bot)
{
    BBPPattern::clearPlanState(bot);
    BBPPattern::dropPlan(bot);
    return nullptr;
}

BAPStatement* ownRoot(Bot* bot, int behaviourId)
{
    auto* root = dynamic_cast<BAPStatement*>(bot->getPlan());
    return root && bot->hasPlan() && root->getBehaviourId() == behaviourId ? root : nullptr;
}

BAPInfoWrapper* asWrapper(BAPStatement* root, int infoType)
{
    auto* wrapper = root && root->getId() == BAPSTInfoWrapper ? dynamic_cast<BAPInfoWrapper*>(root) : nullptr;
    return wrapper && wrapper->getInfoType() == infoType ? wrapper : nullptr;
}

} // namespace vorn::qz::ai
