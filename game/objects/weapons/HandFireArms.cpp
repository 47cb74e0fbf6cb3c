/*
 * Implements the weapon a soldier carries, from pickup through selection to drop. enable() and
 * disable() bracket its use: disable() notes the time, and the next enable() turns the time put
 * away into ammunition for weapons of type 1. While the weapon is held, updateDeviation() gathers
 * the soldier's movement, turning and jumping into separate parts that grow and recover on their
 * own, then adds them up as the spread. The clock is shared by all weapons, so replacing it
 * affects every one of them.
 */
#include "game/objects/weapons/HandFireArms.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/classes/KeptCast.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/soldier/ISoldierSettings.h"
#include "io/module/System.h"

namespace vorn::mox2::world {

namespace {

HandFireArms::Clock exactClock = &io::System::getExactTime;

// One deviation accumulator: grows by the rate toward its cap, recovers
// toward 0 without a rate, and toward the cap when above it.
void accumulate(float& a, float rate, float cap, float recovery, float p)
{
    if (rate == 0.0f) {
        // No rate means that the cause is gone, so the part only recovers and stops at 0.
        a = std::max(0.0f, a - recovery);
    } else if (a >= cap) {
        // A part can exceed its cap when the soldier changes pose or zooms. It then sinks step by
        // step instead of jumping: 1.5 with a cap of 1 and a recovery of 0.2 becomes 1.3.
        a = std::max(cap, a - recovery);
    } else {
        // With a at 0.5, a rate of 0.4, p at 0.5 and a recovery of 0.1 the result is 0.6. The
        // rates that updateDeviation() passes already contain p, so growth follows p squared.
        a += rate * p - recovery;
        a = std::clamp(a, 0.0f, std::max(cap, 0.0f));
    }
}

} // namespace

HandFireArmsTemplate::HandFireArmsTemplate()
{
    updateFlags(OF_VISIBLE, 0);
    delayToUse = 0.5f;
}

IBase* HandFireArmsTemplate::queryInterface(unsigned int iid) const
{
    // The cast selects the IItemTemplate base, whose address can differ from that of the object in
    // a class with two bases.
    if (iid == IID_IItemTemplate)
        return static_cast<IItemTemplate*>(const_cast<HandFireArmsTemplate*>(this));
    return FireArmsTemplate::queryInterface(iid);
}

void* HandFireArmsTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_HandFireArmsTemplate)
        return this;
    return FireArmsTemplate::queryImplementation(classId);
}

IObject* HandFireArmsTemplate::createObject() const
{
    return new HandFireArms(this);
}

void HandFireArms::setClock(Clock clock)
{
    // Null puts the real clock back.
    exactClock = clock ? clock : &io::System::getExactTime;
}

HandFireArms::HandFireArms(const HandFireArmsTemplate* t) : FireArms(t)
{
    m_itemType = t->itemType;
    m_waitForEnable = true;
    // Counts as put away from its creation, so the first enable() has a start time for the
    // recharge.
    m_disabledTime = exactClock();
}

IBase* HandFireArms::queryInterface(unsigned int iid) const
{
    if (iid == IID_IItemObject)
        return static_cast<IItemObject*>(const_cast<HandFireArms*>(this));
    return FireArms::queryInterface(iid);
}

ISoldierSettings* HandFireArms::rootSoldier() const
{
    IObject* root = rootObjectOf(const_cast<HandFireArms*>(this));
    // Only a root whose template is the soldier class counts, so a weapon under any other root
    // gets null and its callers fall back to neutral behaviour.
    if (!root || !root->m_template || root->m_template->getClassID() != CID_QZSoldierTemplate)
        return nullptr;
    return mox2::keptCast<ISoldierSettings>(root);
}

float HandFireArms::getDevMod()
{
    const ISoldierSettings* soldier = rootSoldier();
    if (!soldier)
        return 1.0f;
    const HandFireArmsTemplate* t = handTemplate();
    switch (soldier->getPose()) {
    case POSE_STANDING:
        return t->devModStand;
    case POSE_CROUCHING:
        return t->devModCrouch;
    // Every pose other than standing and crouching uses the lying factor.
    default:
        return t->devModLie;
    }
}

void HandFireArms::updateDeviation(bool jumping)
{
    const ISoldierSettings* soldier = rootSoldier();
    if (!soldier) {
        // Without a soldier there is no input or pose to read, so the base class works out the
        // spread.
        FireArms::updateDeviation(jumping);
        return;
    }
    const HandFireArmsTemplate* t = handTemplate();
    const io::PlayerInput& input = soldier->getPlayerInput();
    const float yaw = input.value(io::PIYaw);
    const float throttle = input.value(3);
    const float lookX = input.value(4);
    const float lookY = input.value(5);

    float p = getDevMod();
    if (isZoomed())
        p *= t->devModZoom;
    // Has to be tested before the division below. In this case the spread is still minDev plus the
    // AI part, not 0.
    if (p == 0.0f || std::isnan(p)) {
        // A factor of 0 keeps the weapon exact: caps of 0, recovered at once.
        m_speedDeviation = m_turnDeviation = m_miscDeviation = m_fireDeviation = 0;
    } else {
        // Recovery is scaled the opposite way to growth: a factor of 0.5 halves the caps and
        // doubles the recovery.
        const float q = 1.0f / p;
        float s = 0, turn = 0;
        // Throttle and yaw add a flat rate once past the 0.01 dead zone, however far they are
        // pushed, while the look inputs below add in proportion to their size.
        if (std::fabs(throttle) > 0.01f)
            s += t->speedDevPerThrottle * p;
        if (std::fabs(yaw) > 0.01f)
            s += t->speedDevPerYaw * p;
        if (std::fabs(lookY) > 0.01f)
            turn += std::fabs(lookY) * t->turnDevPerMouseLookY * p;
        if (std::fabs(lookX) > 0.01f)
            turn += std::fabs(lookX) * t->turnDevPerMouseLookX * p;
        const float misc = jumping ? t->miscDevPerUpdate * p : 0.0f;
        accumulate(m_speedDeviation, s, t->speedDevMaximum * p, t->speedDevRecovery * q, p);
        accumulate(m_turnDeviation, turn, t->turnDevMaximum * p, t->turnDevRecovery * q, p);
        accumulate(m_miscDeviation, misc, t->miscDevMaximum * p, t->miscDevRecovery * q, p);
        // Shots do not add to this part here; it is only worked down, never below 0.
        m_fireDeviation = std::max(0.0f, m_fireDeviation - t->fireDevSub * q);
    }
    m_deviation =
        m_miscDeviation + m_fireDeviation + t->minDev + m_speedDeviation + m_turnDeviation + m_aiDeviation;
    // The AI part counts for one update and must be set again before the next.
    m_aiDeviation = 0;
}

void HandFireArms::checkIfToTriggerRefillSound()
{
    const int total = getTotalAmmo();
    // Only a rise counts: going from 30 to 60 raises the event once, and the next call sees 60
    // against 60 and returns.
    if (total <= m_lastTotalAmmo)
        return;
    IPlayer* owner = playerManager ? playerManager->getPlayerFromId(m_ownerId) : nullptr;
    if (owner) {
        auto* server =
            qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
        if (server)
            server->triggerSpecialGameEvent(0, owner->getId());
    }
    // Stored even when there was no owner or server to tell, so the same rise is not reported
    // later.
    m_lastTotalAmmo = total;
}

bool HandFireArms::handlePickup(IPlayer* player, IObject* container)
{
    // The owner is set before the container is asked, and stays set if the container refuses the
    // item.
    setOwnerId(player ? player->getId() : -1);
    auto* items = mox2::keptCast<IItemContainerObject>(container);
    return items && items->addItem(this, -1);
}

bool HandFireArms::handleDrop(IPlayer*, IObject* container)
{
    timeToReloadFinished() = 0;
    // A shot still in progress is finished while the owner id is still set, as it is cleared just
    // below.
    if (timeToFireFinished() > 0)
        fireFinished();
    setOwnerId(-1);
    auto* items = mox2::keptCast<IItemContainerObject>(container);
    return items && items->removeItem(this) != nullptr;
}

bool HandFireArms::enable()
{
    const HandFireArmsTemplate* t = handTemplate();
    // The refusals come before any change, so a false result leaves the weapon as it was.
    if (m_enabled)
        return false;
    if (t->cantSelectWhenNoAmmo && getTotalAmmo() == 0)
        return false;
    // An empty alternative weapon that may not be selected without ammunition blocks this one too,
    // even if this one has rounds left.
    if (auto* alt = mox2::keptCast<HandFireArms>(m_alternativeWeapon)) {
        if (alt->getTotalAmmo() == 0 && alt->handTemplate()->cantSelectWhenNoAmmo)
            return false;
    }
    // The press that selected the weapon does not fire it.
    if (t->altFireOnce) {
        m_altFireBlocked = true;
        m_lastAltFireInputTime = m_clock;
    }
    if (t->fireOnce) {
        m_fireBlocked = true;
        m_lastFireInputTime = m_clock;
    }
    if (isChargeWeapon())
        m_heat = 0;
    m_enabled = true;
    m_fireRequested = false;
    m_fireQueued = false;
    // A hide still pending from before is called off, and the first child is shown again.
    if (m_hideTimer > 0) {
        m_hideTimer = 0;
        if (m_firstChild)
            m_firstChild->updateFlags(0, OF_DISABLED);
    }
    m_fireDelayTimer = t->fireDelay;
    updateFlags(0, OF_HAS_UPDATE | OF_DISABLED);
    m_keepAliveTimer = 0;
    if (t->type == 1) {
        std::vector<std::int32_t>& m = mags();
        if (!m.empty()) {
            // Time put away times the reload time times 30: 2 seconds at a reloadTime of 0.5 adds
            // 30 rounds, so a magazine at 10 goes to 40 if magSize allows. Only the first magazine
            // recharges.
            double added = (exactClock() - m_disabledTime) * t->reloadTime * kSimulationFps;
            if (std::isnan(added))
                added = 0;
            // Part rounds are dropped, so a put-away too short for one round adds nothing.
            double grown = static_cast<double>(m[0]) + std::trunc(added);
            grown = std::min(grown, static_cast<double>(t->magSize));
            // Converting a double outside the int range is undefined, so the value is limited
            // before the cast.
            grown = std::clamp(grown, static_cast<double>(std::numeric_limits<int>::min()),
                               static_cast<double>(std::numeric_limits<int>::max()));
            m[0] = static_cast<std::int32_t>(grown);
        }
    }
    m_waitForEnable = true;
    if (objectManager)
        objectManager->postMessage(this, static_cast<TemplateMessage>(23), 0.1f);
    return true;
}

void HandFireArms::disable()
{
    // A second call must not move m_disabledTime, or the recharge time gathered so far would be
    // lost.
    if (!m_enabled)
        return;
    if (isChargeWeapon())
        m_heat = 0;
    m_enabled = false;
    updateFlags(OF_DISABLED, OF_HAS_UPDATE);
    m_keepAliveTimer = 0;
    m_waitForEnable = true;
    // Putting the weapon away abandons a running reload or shot; neither goes on while it is
    // disabled.
    timeToReloadFinished() = 0;
    timeToFireFinished() = 0;
    setZoom(false);
    m_disabledTime = exactClock();
}

} // namespace vorn::mox2::world
