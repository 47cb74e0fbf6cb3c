/*
 * Steps a weapon change through the bot's player input, and keeps the data of the two trigger
 * actions. The change looks its weapon up once, in the constructor, and derives from it the mask
 * of controls it claims. Each execute() then finds the armament afresh, zeroes the fire and reload
 * inputs and moves on by what the armament and the weapon report. The trigger actions own the
 * conditions handed to them, and their own execute() fails without touching an input.
 */
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

namespace io = mox2::io;

AI_POOLED_CLASS_DEFINE(BAPAChangeWeapon, s_changeWeaponPool, 10)
AI_POOLED_CLASS_DEFINE(BAPATrigger, s_triggerPool, 10)
AI_POOLED_CLASS_DEFINE(BAPATriggerContinously, s_triggerContinouslyPool, 10)

namespace {

// Turns the weapon's activation input into a one-bit control mask: input 5 gives 1 << 5 = 32. No
// weapon, no template or an index outside 0 to 63 gives 0, since shifting a 64-bit value by a
// negative count or by 64 and more is undefined.
std::uint64_t activationMask(Weapon* weapon)
{
    WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
    if (!t || t->m_weaponActivate < 0 || t->m_weaponActivate >= 64)
        return 0;
    return std::uint64_t{1} << t->m_weaponActivate;
}

} // namespace

// ----------------------------------------------------------- Change weapon

IPIArmament* BAPAChangeWeapon::findArmament(Bot* bot)
{
    return bot ? shooterArmament(resolveInformation(bot->getCurrentEquipment()), bot) : nullptr;
}

BAPAChangeWeapon::BAPAChangeWeapon(Bot* bot, int weaponIndex, int behaviourId)
    : BAPAction(0, behaviourId), m_bot(bot), m_weaponIndex(weaponIndex), m_weapon(nullptr)
{
    if (IPIArmament* armament = findArmament(m_bot))
        m_weapon = armament->getWeapon(weaponIndex);
    // The base is built before the weapon is known, so it starts with mask 0 and gets the real one
    // here.
    m_controls = activationMask(m_weapon);
}

bool BAPAChangeWeapon::execute(Bot* bot, bool& success, bool& finished)
{
    IPIArmament* armament = findArmament(bot);
    WeaponTemplate* weaponTemplate = m_weapon ? m_weapon->getTemplate() : nullptr;
    if (!armament || !weaponTemplate) {
        success = false;
        finished = true;
        return true;
    }
    io::PlayerInput& input = bot->input()->getInput();
    const io::PlayerInputMap activate = weaponTemplate->m_weaponActivate;
    // These are zeroed in every step before anything is pressed. The Reload press further down has
    // to stay after them, or it would be cleared again.
    input.setInput(io::PIFire, 0.0f);
    input.setInput(io::PIAltFire, 0.0f);
    input.setInput(io::PIReload, 0.0f);
    // A change still under way also reports success; only finished tells the two apart.
    success = true;
    if (armament->getActiveWeapon() != m_weaponIndex) {
        input.setInput(activate, 1.0f);
        finished = false;
        return true;
    }
    input.setInput(activate, 0.0f);
    finished = m_weapon->isReadyToFire();
    if (!finished) {
        const std::vector<std::int32_t>& mags = m_weapon->getMags();
        // The empty() test must come first, as front() on an empty vector is undefined.
        if (!mags.empty() && mags.front() == 0)
            input.setInput(io::PIReload, 1.0f);
    }
    return true;
}

// ----------------------------------------------------------------- Trigger

BAPATrigger::BAPATrigger(io::PlayerInputMap input, BAPCondition* pressCondition, BAPCondition* breakCondition,
                         std::uint64_t controls, int behaviourId)
    : BAPAction(controls, behaviourId), m_input(input), m_pressCondition(pressCondition),
      m_breakCondition(breakCondition)
{
    adopt(m_pressCondition, this);
    adopt(m_breakCondition, this);
}

BAPATrigger::~BAPATrigger()
{
    // The action owns its conditions, so none may be shared with another action. Deleting a null
    // one does nothing.
    delete m_pressCondition;
    delete m_breakCondition;
}

// The interpreter's trigger entries press the input; run
// without one, the trigger fails and ends.
bool BAPATrigger::execute(Bot*, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPATrigger", __LINE__);
    success = false;
    finished = true;
    return false;
}

void BAPATrigger::debug(BotScriptDebugger::DebugLevel level, std::string& text)
{
    // Level 0 leaves the text as the caller passed it.
    if (level != 0)
        text = "Pushed button with id '" + std::to_string(static_cast<int>(m_input)) + "'";
}

BAPATriggerContinously::BAPATriggerContinously(io::PlayerInputMap input, BAPCondition* pressCondition,
                                               BAPCondition* releaseCondition, BAPCondition* breakCondition,
                                               std::uint64_t controls, int behaviourId)
    : BAPAction(controls, behaviourId), m_input(input), m_pressCondition(pressCondition),
      m_releaseCondition(releaseCondition), m_breakCondition(breakCondition)
{
    adopt(m_pressCondition, this);
    adopt(m_releaseCondition, this);
    adopt(m_breakCondition, this);
}

BAPATriggerContinously::~BAPATriggerContinously()
{
    delete m_pressCondition;
    delete m_releaseCondition;
    delete m_breakCondition;
}

bool BAPATriggerContinously::execute(Bot*, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPATriggerContinously", __LINE__);
    success = false;
    finished = true;
    return false;
}

} // namespace vorn::qz::ai
