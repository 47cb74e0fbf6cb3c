/*
 * Runs single steps of a bot's plan statements. Each execute casts the script to its own statement
 * type, acts through the bot's input, sensing or pose, and reports through success and finished; a
 * statement left unfinished keeps what it must remember, such as m_pressed, in the script object.
 * The two triggers first tune the active weapon and then write the player input. The info wrapper
 * runs its inner statement through the plan interpreter and, for fire statements, afterwards reads
 * that same input to decide whether a simulated shot replaces the real one.
 */
#include "game/ai/AIPlanInterpreter/ActionEntries.h"

#include <cmath>
#include <vector>

#include "core/math/Random.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/services/IAICollisionHandler.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Vec3;

namespace {

// m_types is a bit set, so one record can have several types at once.
bool hasType(const Information* record, int type) { return (record->m_types & (1u << type)) != 0; }

// A missing condition counts as one that does not hold.
bool holds(BAPCondition* condition, Bot* bot) { return condition && condition->evaluate(bot); }

float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// Fire inputs tune the active weapon to the bot's skill, its target time,
// whether the target is human and an extra spread against aircraft
// (airAlone for a shooter that is no primary object and no ship, airOther
// otherwise; none from an aircraft). False when the active weapon is
// missing.
bool tuneWeapon(Bot* bot, io::PlayerInputMap input, float airAlone, float airOther)
{
    // Other inputs need no weapon, so they pass without any lookup.
    if (input != io::PIFire && input != io::PIAltFire)
        return true;
    Information* shooter = resolveInformation(bot->getCurrentEquipment());
    IPIArmament* armament = shooter ? shooterArmament(shooter, bot) : nullptr;
    const int active = armament ? armament->getActiveWeapon() : -1;
    // Having no armament or no active slot is no failure; only a selected slot without a weapon
    // behind it returns false below.
    if (active == -1)
        return true;
    Weapon* weapon = armament->getWeapon(active);
    if (!weapon)
        return false;
    float penalty = 0.0f;
    // A shooter in the air skips the target lookup, so an unknown target does not keep its weapon
    // from being tuned. With EntryTrigger's values 20 and 7, a shooter that is neither primary nor
    // naval gets 20 against an aircraft, a ship gets 7, and a target on the ground gives 0.
    if (!hasType(shooter, ITAir)) {
        Information* target = resolveInformation(bot->getFiringTarget());
        if (!target)
            return true; // nothing known of the target: left as it is
        if (hasType(target, ITAir)) {
            const bool primary = shooter->m_object && shooter->m_object->isPrimary();
            penalty = !primary && !hasType(shooter, ITNaval) ? airAlone : airOther;
        }
    }
    if (!IAISettings::instance)
        return true;
    const bool human =
        IAIMain::instance && IAIMain::instance->isHumanPlayer(static_cast<int>(bot->getFiringTarget()));
    weapon->setBotSkill(IAISettings::instance->getBotSkill(), bot->getFiringTargetTime(), penalty, human);
    return true;
}

// The tuning step of both triggers: false, with the statement ended
// unsuccessfully, when the active weapon is missing.
bool tunedOrEnded(Bot* bot, io::PlayerInputMap input, float airAlone, float airOther, bool& success,
                  bool& finished)
{
    if (tuneWeapon(bot, input, airAlone, airOther))
        return true;
    success = false;
    finished = true;
    return false;
}

// The zero vector stands in for a direction when both points coincide, which avoids dividing by
// zero.
Vec3 unitOrZero(const Vec3& v)
{
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Vec3();
}

float uniform() { return mox2::uniformFromRaw(mox2::Rand.getRaw()); }

// The simulated shot of a bot at a target bot below full detail: hit or
// miss from the bot's skill and the weapon's strength against the target's
// armour, the damage and shot record of a hit, the impact effect, and the
// notice to the bots around.
void fakeFire(Bot* bot, Information* shooter, IPIArmament* armament, Weapon* weapon, AIHandle targetHandle,
              Information* target, Bot* targetBot)
{
    WeaponTemplate* weaponTemplate = weapon->getTemplate();
    auto* shooterPhysical = static_cast<IPIPhysical*>(shooter->getPlugIn(IPTPhysical));
    auto* shooterUnit = dynamic_cast<IPIUnit*>(shooter->getPlugIn(IPTUnit));
    auto* targetPhysical = static_cast<IPIPhysical*>(target->getPlugIn(IPTPhysical));
    auto* targetUnit = dynamic_cast<IPIUnit*>(target->getPlugIn(IPTUnit));

    float armour = 0.0f;
    // The target's strengths are indexed by the shooter's type; a type of -1 or one past the end
    // of the list leaves the armour at 0.
    const int shooterType = shooterPhysical ? shooterPhysical->getStrengthType() : -1;
    if (targetUnit && shooterType >= 0 && static_cast<std::size_t>(shooterType) < targetUnit->m_battleStrengths.size())
        armour = targetUnit->m_battleStrengths[static_cast<std::size_t>(shooterType)];
    // Keeps the division below from having a zero divisor, for a target without a usable entry as
    // well as for an entry of 0.
    if (armour == 0.0f)
        armour = 0.5f;
    const auto strength =
        static_cast<float>(weaponTemplate->getStrength(targetPhysical ? targetPhysical->getStrengthType() : -1));
    // For example, strength 5 against the default armour 0.5 gives 5 / 0.5 * 0.1 = 1.
    const float ratio = strength / armour * 0.1f;

    const Vec3 targetPosition = target->getPosition();
    const Vec3 towardShooter = unitOrZero(shooter->getPosition() - targetPosition);
    // Per-weapon totals hold the first slots only.
    const int active = armament->getActiveWeapon();
    const bool counted = active >= 0 && active < 8;

    bool hit = false;
    float margin = 0.0f;
    // Without a spotted-object record no hit is possible, and the hit branch below relies on that
    // when it uses record unchecked.
    Bot::SpottedObject* record = bot->getSpottedObjectFromHandle(targetHandle);
    if (record) {
        record->firedAt = true;
        ++record->shotCount;
        if (counted)
            record->firedStrength[active] += strength;
        const float r = uniform();
        const float skill = IAISettings::instance ? IAISettings::instance->getBotSkill() : 0.0f;
        // Skill 0 still keeps half of the ratio. With ratio 1, skill 0 and r = 0.3 the margin is
        // 0.5 - 0.3 = 0.2, a hit; with r = 0.7 it is -0.2, a miss. Any r above 0.9 hits whatever
        // the margin.
        margin = (skill * 0.5f + 0.5f) * ratio - r;
        hit = margin > 0.0f || r > 0.9f;
    }

    Vec3 impact;
    int material = 0;
    bool play = true;
    if (hit) {
        const float maxHealth = targetPhysical ? targetPhysical->getMaxHealth() : 0.0f;
        // A hit granted by luck alone (margin 0 or less) still does the
        // least damage, as against ships, rather than healing the target.
        float damage;
        // The margin scales the damage: at maxHealth 100 and margin 0.2 a ship loses 100 * 0.2 *
        // 0.2 = 4, any other target 100 * 2 * 0.2 = 40.
        if (hasType(target, ITNaval))
            damage = std::max(maxHealth * 0.2f * margin, 1.0f);
        else
            damage = margin > 0.0f ? maxHealth * 2.0f * margin : 1.0f;
        if (IBotManager::instance)
            IBotManager::instance->registerDamageOnBot(damage, static_cast<int>(targetBot->getBotId()),
                                                       static_cast<int>(bot->getBotId()));
        ++record->hitCount;
        if (counted)
            record->hitStrength[active] += strength;
        // Stays null when the shooter is no unit or its list is shorter than the number of battle
        // strengths in the settings, so a reader going by that number cannot run past the end.
        float* strengths = nullptr;
        const int count = IAISettings::instance ? IAISettings::instance->getNBattleStrengths() : 0;
        if (shooterUnit && static_cast<int>(shooterUnit->m_battleStrengths.size()) >= count)
            strengths = shooterUnit->m_battleStrengths.data();
        targetBot->event_projectile(
            new FireObject(shooter->getPosition(), targetPosition, strengths, true, gameTime(), 3.0f, false),
            bot->getCurrentEquipment());
        // Moves the impact from the target's centre out to its radius, on the side facing the
        // shooter.
        impact = targetPosition + towardShooter * (targetPhysical ? targetPhysical->getRadius() : 0.0f);
        material = targetPhysical ? targetPhysical->getMaterial() : 0;
    } else {
        // A miss lands up to 4 units from the target on the shooter's side: the horizontal
        // direction to the shooter is turned by an angle of at most a quarter turn either way and
        // scaled by k. With direction (1, 0, 0), angle 0 and k = 2, the impact is 2 units in front
        // of the target.
        const float a = uniform() * 3.14159265f - 1.5707963f;
        const float k = 4.0f * uniform();
        const float c = std::cos(a);
        const float sn = std::sin(a);
        impact.x = targetPosition.x + k * (c * towardShooter.x - sn * towardShooter.z);
        impact.z = targetPosition.z + k * (sn * towardShooter.x + c * towardShooter.z);
        IAIEnvironment* environment = IAIEnvironment::instance;
        const float ground = environment ? environment->getHeight(impact.x, impact.z) : 0.0f;
        // Compares the height of the line of fire at distance k with the ground. With a target at
        // height 10, a level shot and ground 0, 0 + 3 <= 10 holds and no effect is played.
        // impact.y is left unset in that case, so it must not be used while play is false.
        if (ground + 3.0f <= targetPosition.y + k * towardShooter.y) {
            play = false; // the shot went over: nothing to hear where it lands
        } else {
            impact.y = ground;
            material = environment ? environment->getMaterial(impact.x, impact.z) : 0;
        }
    }
    if (play && IAIEnvironment::instance)
        IAIEnvironment::instance->playEffect(impact, weaponTemplate->m_projectileEffect, material);

    // Sent for hits and misses alike, with the target's position rather than the computed impact.
    if (IAICollisionHandler* handler = IAICollisionHandler::instance) {
        mox2::world::IPlayer* player = bot->getPlayer() ? bot->getPlayer()->getPlayer() : nullptr;
        handler->handleProjectileFire(targetPosition, nullptr, player);
        handler->handleIndirectProjectileHit(player, shooter->m_object, targetPosition, bot->getPlayerId(), false);
    }
}

} // namespace

// A press takes two executions: the first sets the input to 1 and stays unfinished, the next sets
// it back to 0 and finishes. The break condition is tested before both and ends the statement with
// the input at 0.
bool EntryTrigger::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTrigger", __LINE__);
    auto* trigger = static_cast<BAPATrigger*>(script);
    // The statement was handled, though unsuccessfully, so the return value is true and the
    // failure travels in success and finished.
    if (!tunedOrEnded(bot, trigger->m_input, 20.0f, 7.0f, success, finished))
        return true;
    io::PlayerInput& input = bot->input()->getInput();
    success = true;
    if (holds(trigger->m_breakCondition, bot)) {
        input.setInput(trigger->m_input, 0.0f);
        finished = true;
    } else if (trigger->m_pressed) {
        input.setInput(trigger->m_input, 0.0f);
        // Reset so that the same statement can press again when the plan runs it another time.
        trigger->m_pressed = false;
        finished = true;
    } else if (holds(trigger->m_pressCondition, bot)) {
        input.setInput(trigger->m_input, 1.0f);
        trigger->m_pressed = true;
        finished = false;
    } else {
        input.setInput(trigger->m_input, 0.0f);
        finished = false;
    }
    return true;
}

// A press does not finish this statement; once the weapon is tuned, only the break condition does.
bool EntryTriggerContinously::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryTriggerContinously", __LINE__);
    auto* trigger = static_cast<BAPATriggerContinously*>(script);
    if (!tunedOrEnded(bot, trigger->m_input, 3.0f, 1.0f, success, finished))
        return true;
    io::PlayerInput& input = bot->input()->getInput();
    success = true;
    if (holds(trigger->m_breakCondition, bot)) {
        finished = true;
        return true;
    }
    finished = false;
    // Tested before the release condition, so the input stays at 1 while both hold.
    if (holds(trigger->m_pressCondition, bot)) {
        input.setInput(trigger->m_input, 1.0f);
        trigger->m_pressed = true;
    } else {
        // Holding on after the press condition lapses needs a release condition that is not yet
        // true and an earlier press. Without a release condition the input simply follows the
        // press condition.
        const bool held =
            trigger->m_releaseCondition && trigger->m_pressed && !trigger->m_releaseCondition->evaluate(bot);
        input.setInput(trigger->m_input, held);
    }
    return true;
}

// Sends nothing itself; it ends successfully at once, so the plan can go on to its next statement.
bool EntrySendMessage::execute(BotScript*, Bot*, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntrySendMessage", __LINE__);
    success = true;
    finished = true;
    return true;
}

// The second condition is tested first: when both hold, the statement ends without touching the
// attention value. While neither holds it stays unfinished.
bool EntrySense::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntrySense", __LINE__);
    auto* sense = static_cast<BAPASense*>(script);
    success = true;
    if (holds(sense->getSecondCondition(), bot)) {
        finished = true;
    } else if (holds(sense->getFirstCondition(), bot)) {
        bot->sensing()->setInvAttention(0.0f);
        finished = true;
    } else {
        finished = false;
    }
    return true;
}

// The wanted pose is worked out anew on each execution and compared with the object's actual pose,
// so the statement cannot finish before the bot has taken it.
bool EntrySoldierPose::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntrySoldierPose", __LINE__);
    auto* pose = static_cast<BAPASoldierPose*>(script);
    Information* own = resolveInformation(bot->getCurrentEquipment());
    // Unlike a trigger with a missing weapon, this returns false and leaves the statement
    // unfinished.
    if (!own) {
        success = false;
        finished = false;
        return false;
    }
    const float security = IAIEnvironment::instance ? IAIEnvironment::instance->getSecurity(bot) : 0.0f;
    const SoldierPose wanted = pose->computeCurrentPose(bot->getAttackerStrength(), security, gameTime(),
                                                        own->getPosition());
    const int current = own->m_object ? own->m_object->getSoldierPose() : SPNone;
    success = true;
    if (wanted == current) {
        // The break condition is consulted only once the pose matches; without one, reaching the
        // pose is enough to finish.
        finished = pose->getBreakCondition() ? pose->getBreakCondition()->evaluate(bot) : true;
    } else {
        // A missing run condition means that the pose is never requested; the statement then waits
        // until the pose matches by other means.
        if (holds(pose->getRunCondition(), bot))
            bot->requestSoldierPose(wanted);
        finished = false;
    }
    return true;
}

bool EntryInfoWrapper::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryInfoWrapper", __LINE__);
    auto* wrapper = static_cast<BAPInfoWrapper*>(script);
    PlanInterpreter* interpreter = bot->equipmentState()->getPlanInterpreter();
    BAPStatement* inner = wrapper->getInner();
    // Both exits fill in success and finished, either here or through the interpreter, so callers
    // can pass the result straight on.
    auto runInner = [&]() {
        if (!interpreter || !inner) {
            success = false;
            finished = true;
            return false;
        }
        return interpreter->execute(inner, bot, success, finished);
    };
    // The other wrapper kinds add nothing to their inner statement.
    if (wrapper->getInfoType() != BAPITFire)
        return runInner();

    // Only the fire wrapper says BAPITFire.
    const AIHandle targetHandle = static_cast<BAPIWFire*>(wrapper)->m_target;
    Information* target = resolveInformation(targetHandle);
    // An unknown target ends the statement before the inner one gets to run.
    if (!target) {
        success = false;
        finished = true;
        return true;
    }
    Bot* targetBot =
        IBotManager::instance && target->m_object ? IBotManager::instance->getBot(target->m_object) : nullptr;
    const bool result = runInner();

    // Looked up after the inner statement, which may have set the fire input or changed the active
    // weapon. From here on the inner result is returned whatever happens to the shot.
    Information* shooter = resolveInformation(bot->getCurrentEquipment());
    IPIArmament* armament = shooter ? shooterArmament(shooter, bot) : nullptr;
    const int active = armament ? armament->getActiveWeapon() : -1;
    Weapon* weapon = active != -1 ? armament->getWeapon(active) : nullptr;
    if (!weapon || !weapon->getTemplate())
        return result;
    WeaponTemplate* weaponTemplate = weapon->getTemplate();
    // The shot stays real when the target is no bot, when the shooter is an aircraft, when the
    // target bot runs at full detail, or when the weapon is indirect. The flag is written on every
    // pass that gets this far, so a weapon returns to real fire as soon as, say, its target
    // reaches full detail.
    if (!targetBot || hasType(shooter, ITAir) || targetBot->getLodLevel() == BLLFull || weaponTemplate->m_indirect) {
        weapon->setFakeFire(false);
        return result;
    }
    weapon->setFakeFire(true);
    // A shot needs both the weapon's own fire input and a ready weapon; with the input alone, a
    // held trigger would count another shot on every execution.
    if (bot->input()->getInput().value(weaponTemplate->m_weaponFire) == 0.0f || !weapon->isReadyToFire())
        return result;
    fakeFire(bot, shooter, armament, weapon, targetHandle, target, targetBot);
    return result;
}

} // namespace vorn::qz::ai
