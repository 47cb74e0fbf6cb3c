#pragma once
// Weapon actions: changing to a weapon of the bot's armament (done here),
// and pressing an input once or holding it while conditions say so (done by
// the plan interpreter's trigger entries; the actions hold the input and the
// conditions).

#include <cstdint>

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class IPIArmament;
class Weapon;

// Presses the weapon's activation input until the armament reports it
// active, then releases the weapon inputs and finishes once it is ready to
// fire, pressing Reload while its first magazine is empty.
class BAPAChangeWeapon final : public BAPAction {
public:
    // The mask is the weapon's activation input; weaponIndex is its slot in
    // the armament.
    BAPAChangeWeapon(Bot* bot, int weaponIndex, int behaviourId);

    // An equipment, armament or weapon that cannot be found fails and ends.
    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTChangeWeapon; }
    bool hasDefault() override { return true; }

    // The bot's current equipment's armament, or that of the bot's soldier
    // when the equipment is a free fire position; null when it has none.
    static IPIArmament* findArmament(Bot* bot);

    Weapon* getWeapon() const { return m_weapon; }
    int getWeaponIndex() const { return m_weaponIndex; }

    AI_POOLED_CLASS;

private:
    Bot* m_bot;
    int m_weaponIndex;
    Weapon* m_weapon;
};

// Presses the input once when the press condition holds; the break
// condition ends it.
class BAPATrigger final : public BAPAction {
public:
    BAPATrigger(mox2::io::PlayerInputMap input, BAPCondition* pressCondition, BAPCondition* breakCondition,
                std::uint64_t controls, int behaviourId);
    ~BAPATrigger() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTTrigger; }
    bool hasDefault() override { return false; }
    void debug(BotScriptDebugger::DebugLevel level, std::string& text) override;

    mox2::io::PlayerInputMap m_input;
    BAPCondition* m_pressCondition;
    BAPCondition* m_breakCondition;
    bool m_pressed = false;

    AI_POOLED_CLASS;
};

// Holds the input while the press condition holds, and after it until the
// release condition (when there is one) holds; the break condition ends it.
class BAPATriggerContinously final : public BAPAction {
public:
    BAPATriggerContinously(mox2::io::PlayerInputMap input, BAPCondition* pressCondition,
                           BAPCondition* releaseCondition, BAPCondition* breakCondition, std::uint64_t controls,
                           int behaviourId);
    ~BAPATriggerContinously() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTTriggerContinously; }
    bool hasDefault() override { return false; }

    mox2::io::PlayerInputMap m_input;
    BAPCondition* m_pressCondition;
    BAPCondition* m_releaseCondition;
    BAPCondition* m_breakCondition;
    bool m_pressed = false;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
