/*
 * Builds the plans for changing to another vehicle or position and for bailing out. The change
 * patterns share one sequence: init stores the target and the key choice in the bot's row,
 * handOver decides whether the running plan stays, and wrap puts the new statement under a wrapper
 * that names the target. That name is what the next handOver compares, so a plan built without
 * wrap would not be recognised and kept.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPChange.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIBotActionPlan/actions/BAPVehicleActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

namespace io = mox2::io;

namespace {

constexpr std::uint64_t kUseMask = std::uint64_t{1} << io::PIUse;

// Lets go of controls that the previous plan may still hold down.
void resetControls(Bot* bot)
{
    bot->input()->resetAllControls(true, true, true);
}

AITemplateUnit* unitTemplateOf(Information* info)
{
    // A missing record, object or template gives null, not a crash, so callers test the result
    // only.
    AITemplate* t = info && info->m_object ? info->m_object->getAITemplate() : nullptr;
    return t ? static_cast<AITemplateUnit*>(t->getPlugIn(AIOUnit)) : nullptr;
}

} // namespace

BBPChangeBase::BBPChangeBase(int behaviourId) : BBPPattern(behaviourId)
{
    // The rows are not filled here; the initiated flag guards them until init has run.
    const auto n = static_cast<std::size_t>(getNBots());
    targets = new std::uint32_t[n];
    bySelectKey = new std::uint8_t[n];
}

BBPChangeBase::~BBPChangeBase()
{
    delete[] targets;
    delete[] bySelectKey;
}

void BBPChangeBase::init(unsigned int target, bool selectKey, Bot* bot)
{
    const int i = markInitiated(bot);
    if (i < 0)
        return;
    targets[i] = target;
    bySelectKey[i] = selectKey;
}

// A caller returns kept at once when the result is negative: this is the running plan or null.
int BBPChangeBase::handOver(Bot* bot, BotScript*& kept, bool reset, bool needTarget)
{
    kept = nullptr;
    const int i = planSlot(bot);
    if (i < 0)
        return -1;
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return -1;
    }
    // Only the behaviour and the target are compared, so a new key choice alone does not restart a
    // plan. The cast gives null for another kind of plan.
    if (auto* plan = dynamic_cast<BAPIWChange*>(bot->getPlan());
        plan && plan->getBehaviourId() == behaviourId && plan->m_vehicle == targets[i]) {
        kept = plan;
        return -1;
    }
    // Comes after the keep test, so a plan that stays does not lose the controls it is using.
    if (reset)
        resetControls(bot);
    const bool targetKnown = resolveInformation(targets[i]) != nullptr;
    clearPlanState(bot);
    dropPlan(bot);
    // By now the old plan is gone even if no new one follows. The bot's own equipment must resolve
    // in every case, the target only on request.
    if ((needTarget && !targetKnown) || !resolveInformation(bot->getCurrentEquipment()))
        return -1;
    return i;
}

BotScript* BBPChangeBase::wrap(std::uint32_t target, BAPStatement* inner)
{
    // The interrupt has to run beside the inner statement, not before it, hence the parallel
    // combiner.
    auto* parallel = new BAPCombinerParallel(behaviourId);
    parallel->addStatement(new BAPICChangeVehicle(target));
    parallel->addStatement(inner);
    auto* root = new BAPIWChange(target, parallel, behaviourId);
    root->parent = this;
    return root;
}

BAPStatement* BBPChangeBase::selectKeyTrigger(std::uint32_t target)
{
    AITemplateUnit* unit = unitTemplateOf(resolveInformation(target));
    if (!unit)
        return nullptr;
    const io::PlayerInputMap key = unit->m_selectKey;
    // The key's number is also its bit in the control mask: key 5 would give 32.
    return new BAPATrigger(key, new BAPConTrue(), new BAPConFalse(), std::uint64_t{1} << key, behaviourId);
}

BAPStatement* BBPChangeBase::useTrigger()
{
    return new BAPATrigger(io::PIUse, new BAPConTrue(), new BAPConFalse(), kUseMask, behaviourId);
}

BotScript* BBPChange::createPlan(Bot* bot)
{
    BotScript* kept = nullptr;
    const int i = handOver(bot, kept, true, true);
    if (i < 0)
        return kept;
    const std::uint32_t target = targets[i];
    // Not tested for null, because handOver returned a row only after resolving the same
    // equipment.
    Information* own = resolveInformation(bot->getCurrentEquipment());
    // Comes before the select key test: a soldier has to walk to the target even if the key was
    // asked for.
    if (hasType(own->m_types, ITSoldier))
        return walkPlan(bot, own, target);
    if (bySelectKey[i]) {
        BAPStatement* trigger = selectKeyTrigger(target);
        return trigger ? wrap(target, trigger) : nullptr;
    }
    // Equipment that cannot move skips the drive and just presses use.
    if (own->hasPlugIn(IPTMobile))
        return drivePlan(bot, own, target);
    return wrap(target, useTrigger());
}

BotScript* BBPChangeLandingCraft::createPlan(Bot* bot)
{
    BotScript* kept = nullptr;
    // Neither resets the controls nor needs the target to resolve, so the use key works even with
    // a target that is gone.
    const int i = handOver(bot, kept, false, false);
    if (i < 0)
        return kept;
    const std::uint32_t target = targets[i];
    // A select key of a target that is gone cannot be read: no plan.
    BAPStatement* trigger = bySelectKey[i] ? selectKeyTrigger(target) : useTrigger();
    return trigger ? wrap(target, trigger) : nullptr;
}

BotScript* BBPChangeTeleport::createPlan(Bot* bot)
{
    BotScript* kept = nullptr;
    const int i = handOver(bot, kept, false, false);
    if (i < 0)
        return kept;
    const std::uint32_t target = targets[i];
    // Set on both paths, whether the key or the strategic AI makes the change.
    bot->setChangeTarget(target);
    if (bySelectKey[i]) {
        BAPStatement* trigger = selectKeyTrigger(target);
        return trigger ? wrap(target, trigger) : nullptr;
    }
    // The change itself is made by the strategic AI of the bot's side.
    if (ISAI* sai = IAIMain::instance ? IAIMain::instance->getSAI(bot->getSide()) : nullptr)
        sai->registerTeleporter(static_cast<std::int32_t>(bot->getBotId()));
    // No key is pressed; the 2 second wait keeps the wrapper, and with it the named target, in
    // place meanwhile.
    return wrap(target, new BAPFlowCWait(new BAPConTime(2.0f, false, false), behaviourId));
}

BotScript* BBPBailOut::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i]) {
        clearPlanState(bot); // the plan itself stays
        return nullptr;
    }
    // There is no target to compare, so any plan of this behaviour stays.
    if (auto* plan = dynamic_cast<BAPStatement*>(bot->getPlan()); plan && plan->getBehaviourId() == behaviourId)
        return plan;
    dropPlan(bot);
    clearPlanState(bot);
    resetControls(bot);
    // Use must come first: the vehicle update is there to pick up its result.
    auto* root = new BAPCombinerSerial(behaviourId);
    root->addStatement(new BAPATrigger(io::PIUse, new BAPConTrue(), new BAPConFalse(), kUseMask, behaviourId));
    root->addStatement(new BAPAUpdateVehicle(behaviourId));
    root->parent = this;
    return root;
}

} // namespace vorn::qz::ai
