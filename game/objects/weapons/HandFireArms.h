/*
 * Splits a carried weapon into tuning values shared by all weapons of a kind and the state of a
 * single weapon. The template creates the weapons, and each weapon reads its template through
 * handTemplate() whenever it needs a value, so most tuning changes reach existing weapons at once.
 * The item type is the exception, as it is copied when the weapon is created. Both classes join a
 * fire arm with an item interface and keep one reference count for the two sides.
 */
#pragma once
// The fire arm a soldier carries as an item: rifles, grenades, packs and
// tools. It is selected (enabled) and put away (disabled) by the soldier,
// recharges a recharging magazine while put away, and spreads more or less
// by the soldier's pose, zoom, movement and turning.

#include "game/objects/weapons/FireArms.h"
#include "game/objects/items/IItemObject.h"

namespace vorn::mox2::world {

class ISoldierSettings;

class HandFireArmsTemplate : public FireArmsTemplate, public IItemTemplate {
public:
    HandFireArmsTemplate();

    // Sends counting through the item interface to the fire arm's counter, so a reference taken on
    // one side can be released on the other.
    int addRef() override { return FireArmsTemplate::addRef(); }
    int release() override { return FireArmsTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_HandFireArmsTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setItemIndex(int index) override { itemIndex = index; }
    int getItemIndex() const override { return itemIndex; }
    // Affects only weapons created afterwards; existing ones hold their own copy.
    void setItemType(int type) override { itemType = type; }
    int getItemType() const override { return itemType; }

    // Takes the vertical look rate before the horizontal one. All four are plain floats, so a swap
    // compiles without complaint.
    void setTurnDev(float maximum, float perLookY, float perLookX, float recovery)
    {
        turnDevMaximum = maximum, turnDevPerMouseLookY = perLookY, turnDevPerMouseLookX = perLookX;
        turnDevRecovery = recovery;
    }
    void setSpeedDev(float maximum, float perThrottle, float perYaw, float recovery)
    {
        speedDevMaximum = maximum, speedDevPerThrottle = perThrottle, speedDevPerYaw = perYaw;
        speedDevRecovery = recovery;
    }
    void setMiscDev(float maximum, float perUpdate, float recovery)
    {
        miscDevMaximum = maximum, miscDevPerUpdate = perUpdate, miscDevRecovery = recovery;
    }
    // Unlike the setters above, this one has no maximum or recovery: three pose factors, then the
    // zoom factor that multiplies whichever of them applies.
    void setDevMod(float stand, float crouch, float lie, float zoom)
    {
        devModStand = stand, devModCrouch = crouch, devModLie = lie, devModZoom = zoom;
    }

    int itemIndex = -1;
    int itemType = -1;
    // Also read from the alternative weapon when this one is selected.
    bool cantSelectWhenNoAmmo = false;
    // With all values at 0 the part never leaves 0, so a template that sets nothing gets no spread
    // from turning. The same goes for the speed and misc values below.
    float turnDevMaximum = 0, turnDevPerMouseLookY = 0, turnDevPerMouseLookX = 0, turnDevRecovery = 0;
    float speedDevMaximum = 0, speedDevPerThrottle = 0, speedDevPerYaw = 0, speedDevRecovery = 0;
    float miscDevMaximum = 0, miscDevPerUpdate = 0, miscDevRecovery = 0;
    // 1 changes nothing, a smaller factor tightens the spread and speeds up recovery, and 0
    // switches the movement, jump and fire parts off. Standing at 0.8 with a zoom of 0.5 gives
    // 0.4.
    float devModStand = 1.0f, devModCrouch = 1.0f, devModLie = 1.0f, devModZoom = 1.0f;
    float healDistance = 0, healFactor = 0, selfHealFactor = 0;
    float repairFactor = 0, repairDistance = 0, disarmMinesDistance = 0;
};

class HandFireArms : public FireArms, public IItemObject {
public:
    // Simulation ticks per second: the recharge of a put-away weapon.
    static constexpr float kSimulationFps = 30.0f;

    explicit HandFireArms(const HandFireArmsTemplate* t);

    int addRef() override { return FireArms::addRef(); }
    int release() override { return FireArms::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    const HandFireArmsTemplate* handTemplate() const
    {
        // An unchecked cast that relies on the constructor accepting only this kind of template.
        // It must not be called on a weapon whose m_template is null.
        return static_cast<const HandFireArmsTemplate*>(m_template);
    }

    bool isReadyToUse() override { return FireArms::isReadyToUse(); }
    float getDevMod() override;
    void updateDeviation(bool jumping) override;
    void checkIfToTriggerRefillSound() override;
    // A constant, true even when rootSoldier() finds nobody.
    bool isHeldBySoldier() override { return true; }

    // IItemObject
    bool handlePickup(IPlayer* player, IObject* container) override;
    bool handleDrop(IPlayer* player, IObject* container) override;
    // Stores the id only; moving the weapon between containers is the work of handlePickup() and
    // handleDrop().
    void setOwnerId(int id) override { m_ownerId = id; }
    int getOwnerId() const override { return m_ownerId; }
    void setItemType(int type) override { m_itemType = type; }
    int getItemType() const override { return m_itemType; }
    bool enable() override;
    void disable() override;
    int getItemIndex() const override { return handTemplate()->itemIndex; }

    bool isEnabled() const { return m_enabled; }
    bool waitsForEnable() const { return m_waitForEnable; }
    bool fireBlocked() const { return m_fireBlocked; }
    bool altFireBlocked() const { return m_altFireBlocked; }
    float speedDeviation() const { return m_speedDeviation; }
    float turnDeviation() const { return m_turnDeviation; }
    float miscDeviation() const { return m_miscDeviation; }

    // The precise clock of the recharge; tests replace it.
    using Clock = double (*)();
    // Static, so the change reaches every weapon. It takes a plain function pointer, which rules
    // out a lambda with captures.
    static void setClock(Clock clock);

private:
    // The soldier at the root of the weapon, or null.
    ISoldierSettings* rootSoldier() const;

    // -1 stands for no owner, as after a drop or a pickup without a player.
    int m_ownerId = -1;
    int m_itemType = -1;
    bool m_enabled = false;
    // These three parts carry over from one update to the next, which is what lets spread build up
    // and fade.
    float m_turnDeviation = 0;
    float m_speedDeviation = 0;
    float m_miscDeviation = 0;
    // A reading of the replaceable clock, taken at creation and in disable(), and used by enable()
    // to work out the recharge.
    double m_disabledTime = 0;
};

} // namespace vorn::mox2::world
