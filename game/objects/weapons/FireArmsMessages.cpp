// Fire arms: the trigger messages a holder passes on and the per-tick update
// that runs the timers, keeps firing, fires by itself, charges and cools.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/classes/KeptCast.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/weapons/FireArms.h"

namespace vorn::mox2::world {

namespace {

// These numbers are what handleMessage compares the incoming kind with. The template's inputFire
// is also tested against 8 and 23, but never against a message kind, so the equal values of
// kEjectClip and kEnabled have no link to it.
constexpr int kFire = 6;
constexpr int kAltFire = 7;
constexpr int kEjectClip = 8;
constexpr int kReload = 9;
constexpr int kLeave = 3;
constexpr int kEnabled = 23;
constexpr int kZoom = 24;

TemplateMessage message(int kind)
{
    return static_cast<TemplateMessage>(kind);
}

// Only the two exact class ids pass; a null object or one without a template gives false, so
// callers may hand in m_parent unchecked.
bool isFireArmsObject(const IObject* o)
{
    if (!o || !o->m_template)
        return false;
    const std::uint32_t id = o->m_template->getClassID();
    return id == CID_FireArmsTemplate || id == CID_HandFireArmsTemplate;
}

} // namespace

// The player is looked up by id on each call instead of being kept as a pointer. A negative id
// stands for nobody.
IPlayer* FireArms::lastFiringPlayer() const
{
    if (m_lastFiringPlayerId < 0 || !playerManager)
        return nullptr;
    return playerManager->getPlayerFromId(m_lastFiringPlayerId);
}

// An unknown shooter gives false, so keepFiringAfterARelease treats a weapon without a last player
// as not fired by a bot.
bool FireArms::firedByABot() const
{
    IPlayer* player = lastFiringPlayer();
    return player && player->getIsAIPlayer();
}

IPlayer* FireArms::queuedPlayer() const
{
    if (m_queuedPlayerId < 0 || !playerManager)
        return nullptr;
    return playerManager->getPlayerFromId(m_queuedPlayerId);
}

// Gives null unless the controlling object is a soldier, so callers skip their soldier steps for a
// weapon held by anything else. The const_cast is there because findPlayerControlObject takes a
// non-const object.
IObject* FireArms::soldierObject() const
{
    IObject* holder = nullptr;
    findPlayerControlObject(const_cast<FireArms*>(this), &holder);
    if (!holder || !holder->m_template || holder->m_template->getClassID() != CID_QZSoldierTemplate)
        return nullptr;
    return holder;
}

// Picks one receiver. An alternative weapon handles the message itself, since its parent is a
// weapon with a reload of its own. Otherwise the player's vehicle gets it, then the parent, and
// last this weapon.
void FireArms::sendReload(IPlayer* player)
{
    auto* parent = mox2::keptCast<FireArms>(m_parent);
    if (parent && isFireArmsObject(m_parent) && parent->m_alternativeWeapon == this) {
        handleMessage(message(kReload), nullptr);
    } else if (IObject* vehicle = player ? player->getVehicle() : nullptr) {
        vehicle->handleMessage(message(kReload), player);
    } else {
        IObject* target = m_parent ? m_parent : this;
        target->handleMessage(message(kReload), player);
    }
}

// Fires nothing itself. coolOrCharge consumes the request on the next update, and the shot leaves
// on a later update that finds no new request. The id is stored for that delayed shot.
void FireArms::chargeRequest(IPlayer* player)
{
    m_fireRequested = true;
    m_queuedPlayerId = player ? player->getId() : -1;
}

void FireArms::tryFire(IPlayer* player)
{
    if (timeToReloadFinished() > 0 || timeToOverHeatFinished() > 0)
        return;
    // 1.0 is the cap coolOrCharge puts on the charge, so a charge weapon fired by this route
    // shoots at full charge.
    if (isChargeWeapon())
        m_heat = 1.0f;
    m_fireRequested = true;
    // The request above stands even while the fire timer still runs. An autoFire weapon is left to
    // fireByItself, which would otherwise compete with this shot.
    if (timeToFireFinished() <= 0 && !fireArmsTemplate()->autoFire)
        Fire(player);
}

void FireArms::handleMessage(TemplateMessage kindValue, IPlayer* player)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    const int kind = static_cast<int>(kindValue);

    // Rewritten by every message, even one that is dropped below; a null player clears it.
    // ejectAnEmptyClip reads it later to decide whether to eject unasked.
    m_localHumanOperated = player && playerManager && playerManager->getLocalHumanPlayer() == player;

    // Leaves before m_lastFireInputTime is written and before the base class sees the message, so
    // a shot refused here has no other effect than the block.
    if (t->noFireCloseToVehicle && kind == kFire && isSpawnCloseToVehicle(3.0f, player)) {
        m_fireBlocked = true;
        return;
    }

    // Until kEnabled arrives every other message is dropped, so a weapon being drawn can neither
    // fire nor reload. kEnabled itself is handled in full here and never reaches the switch.
    if (m_waitForEnable) {
        if (kind != kEnabled)
            return;
        m_waitForEnable = false;
        if (t->altFireOnce) {
            m_altFireBlocked = true;
            m_lastAltFireInputTime = m_clock;
        } else {
            m_altFireBlocked = false;
        }
        // A fire-once weapon starts blocked, with the present clock noted as its last fire input,
        // so a trigger already held does not shoot at once. updateFireLatches opens the latch on
        // the first update without a fire message.
        if (t->fireOnce) {
            m_fireBlocked = true;
            m_lastFireInputTime = m_clock;
        } else {
            m_fireBlocked = t->noFireCloseToVehicle && isSpawnCloseToVehicle(3.0f, nullptr);
        }
        // handleUpdate drops this flag when the keep-alive runs out, so it must be set again here.
        // The timer gets only 1.0, against 15.0 after a handled trigger message.
        if (!(m_flags & OF_HAS_UPDATE))
            updateFlags(OF_HAS_UPDATE, 0);
        m_keepAliveTimer = 1.0f;
        if (hasAutoReload() && getAmmoInActiveMag() == 0)
            sendReload(player);
        AnimatedBundle::handleMessage(kindValue, player);
        return;
    }

    const bool ejectIdle = timeToEjectClipFinished() <= 0;
    bool keepAlive = true;
    switch (kind) {
    case kLeave:
        m_continueFire = false;
        keepAlive = false;
        break;
    case kFire:
        // Noted before the block test, so a blocked trigger still leaves its input time.
        m_lastFireInputTime = m_clock;
        if (m_fireBlocked)
            break;
        // inputFire 8 shoots on this message and 23 shoots on kAltFire. A charge weapon also uses
        // the opposite message to charge: 23 charges here, and 8 charges on kAltFire or kZoom.
        if (isChargeWeapon() && t->inputFire == 23) {
            chargeRequest(player);
        } else if (t->inputFire == 8 && (!m_alternativeWeapon || m_alternativeWeapon->isReadyToAim()) && ejectIdle) {
            tryFire(player);
        }
        break;
    case kAltFire: {
        m_lastAltFireInputTime = m_clock;
        if (m_altFireBlocked)
            break;
        // Here alternative fire lets off a shot, once until m_salvoFired is cleared. After that
        // shot the break skips charging and zoom; if the fire timer still runs, only the request
        // is set and the code below goes on.
        if (t->disableAsynchronyFireOnAltFire && !m_salvoFired && ejectIdle && timeToReloadFinished() <= 0 &&
            timeToOverHeatFinished() <= 0) {
            if (isChargeWeapon())
                m_heat = 1.0f;
            m_fireRequested = true;
            if (timeToFireFinished() <= 0 && !t->autoFire) {
                m_salvoFired = true;
                Fire(player);
                break;
            }
        }
        if (isChargeWeapon() && t->inputFire == 8) {
            chargeRequest(player);
            break;
        }
        if (t->zoomFov > 0)
            toggleZoom();
        if (t->inputFire == 23) {
            // A weapon mounted on a hand weapon waits while its parent reloads, is overheated or
            // is between shots. With a parent interval of 0.1, a timer of 0.05 holds this weapon
            // back, but 0.3 does not, because it lies above the interval.
            if (m_parent && m_parent->m_template && m_parent->m_template->getClassID() == CID_HandFireArmsTemplate) {
                if (auto* parent = mox2::keptCast<FireArms>(m_parent)) {
                    const float fire = parent->timeToFireFinished();
                    if (parent->timeToReloadFinished() > 0 || parent->timeToOverHeatFinished() > 0 ||
                        (fire > 0 && fire <= parent->m_fireInterval))
                        break;
                }
            }
            if (ejectIdle)
                tryFire(player);
        }
        break;
    }
    case kEjectClip:
        if (ejectIdle && timeToFireFinished() <= 0)
            EjectClip();
        break;
    case kReload:
        if (t->inputReload == 24 && (!m_alternativeWeapon || m_alternativeWeapon->isReadyToAim()) && ejectIdle &&
            timeToReloadFinished() <= 0 && timeToFireFinished() <= 0) {
            std::vector<std::int32_t>& m = mags();
            const int active = m.empty() ? 0 : m[0];
            // Skips a reload that would gain nothing. With magSize 30, a single magazine of 30 and
            // a round in the chamber stay as they are, while 29 rounds or an empty chamber lead to
            // Reload.
            if (active != t->magSize || (m.size() >= 2 && getTotalAmmo() != 0) || !bulletInChamber())
                Reload();
        }
        break;
    case kZoom:
        // A fire message in the same update wins over zoom. Both branches below note the
        // alternative-fire time, so this message also counts as alternative-fire input.
        if (fireMessageThisUpdate() || m_altFireBlocked)
            break;
        if (isChargeWeapon() && t->inputFire == 8) {
            m_lastAltFireInputTime = m_clock;
            chargeRequest(player);
        } else if (t->zoomFov > 0) {
            m_lastAltFireInputTime = m_clock;
            toggleZoom();
        }
        break;
    default:
        keepAlive = false;
        break;
    }

    // kLeave and unknown kinds do not prolong the updates. The others do, even when a latch
    // refused them.
    if (keepAlive) {
        if (!(m_flags & OF_HAS_UPDATE))
            updateFlags(OF_HAS_UPDATE, 0);
        m_keepAliveTimer = 15.0f;
    }

    // The timers are read again because the switch may have fired or ejected. The base class gets
    // the message only when no eject, overheat or queued shot is pending and the fire timer is
    // either done or above one interval.
    const float fire = timeToFireFinished();
    if (timeToEjectClipFinished() <= 0 && timeToOverHeatFinished() <= 0 && (fire <= 0 || fire > m_fireInterval) &&
        !m_fireQueued)
        AnimatedBundle::handleMessage(kindValue, player);
}

void FireArms::handleUpdate(float dt, unsigned int frameFlags)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    // Sampled before continueFire, which may send a fire message itself. Thus fireNow means the
    // holder's own trigger, while m_fireInputSeen, read again afterwards, includes the weapon's
    // own.
    const bool fireNow = fireMessageThisUpdate();
    const bool replayed = (frameFlags & FF_REPLAYED_TICK) != 0;

    keepFiringAfterARelease(t, fireNow);
    continueFire(t, fireNow);
    m_fireInputSeen = fireMessageThisUpdate();
    reloadAnEmptyChamber(t);
    if (replayed)
        repeatReplayedRecoil(t);
    updateFireLatches(t, fireNow, replayed);
    // A replayed tick ends here, so that replaying does not run the timers, clock, heat or
    // magazine down again.
    if (replayed)
        return;

    // A running reload or a refilling magazine holds the keep-alive still, so updates cannot stop
    // halfway through either.
    bool keepAliveRuns = true;
    if (countDownReload(dt))
        keepAliveRuns = false;
    // Must come before countDownShotTimers: it recognises a new shot by a timer still equal to the
    // full interval, and one countdown would break that equality.
    startShotOfTheParts(t);
    countDownShotTimers(dt);
    ejectAnEmptyClip(t);
    autoReloadAnEmptyMagazine();
    fireAQueuedShot(dt);
    showThePartHiddenDuringAShot(dt);
    fireByItself(t);
    if (refillARechargingMagazine(t))
        keepAliveRuns = false;
    kickVisualRecoil(t, dt);
    coolOrCharge(t);

    // The clock moves only after all steps, so every step of one tick sees the same m_clock.
    m_clock += dt;
    if (keepAliveRuns) {
        m_keepAliveTimer -= dt;
        // At a dt of 0.05, a keep-alive of 15.0 lasts about 300 ticks before the weapon stops
        // updating; the next handled message sets the flag again.
        if (m_keepAliveTimer <= 0)
            updateFlags(0, OF_FRAME_UPDATE | OF_HAS_UPDATE);
    }
}

void FireArms::keepFiringAfterARelease(const FireArmsTemplate* t, bool fireNow)
{
    // A soldier's automatic weapon released just after a shot keeps firing.
    // Not a bot's: a bot's trigger pulls each shot after testing that no
    // team mate is in the way, and a weapon firing on by itself would shoot
    // the mate the trigger held back for.
    IObject* pcoObject = nullptr;
    IPlayerControlObject* pco = findPlayerControlObject(this, &pcoObject);
    // m_fireInputSeen still holds the previous update's value, so together with !fireNow it marks
    // the tick of release. With an interval of 0.1 and soundOverlapTime 0.5, the fire timer must
    // be below 0.05.
    if (t->type != 1 && pco && pco->isOccupied() && !(isChargeWeapon() && t->inputFire == 23) && m_fireInputSeen &&
        !t->fireOnce && !t->altFireOnce && !fireNow && timeToOverHeatFinished() == 0 &&
        timeToFireFinished() < m_fireInterval * t->soundOverlapTime && m_parent && m_parent->m_template &&
        m_parent->m_template->getClassID() == CID_QZSoldierTemplate && !firedByABot())
        m_continueFire = true;
}

void FireArms::continueFire(const FireArmsTemplate* t, bool fireNow)
{
    if (timeToReloadFinished() > 0) {
        m_continueFire = false;
    } else if (m_continueFire) {
        // The holder's own trigger takes over from the automatic firing. The limit of one round
        // keeps a release from emptying the magazine: from 5 rounds it stops when 1 is left.
        if (fireNow || getAmmoInActiveMag() <= 1 ||
            (t->noFireCloseToVehicle && isSpawnCloseToVehicle(3.0f, nullptr))) {
            m_continueFire = false;
        } else {
            // Looked up again by id: a player who left is none.
            handleMessage(message(kFire), lastFiringPlayer());
        }
    }
}

void FireArms::reloadAnEmptyChamber(const FireArmsTemplate* t)
{
    // An empty chamber on a soldier's weapon asks the soldier to reload.
    if (!bulletInChamber() && timeToFireFinished() == 0) {
        std::vector<std::int32_t>& m = mags();
        const int active = m.empty() ? 0 : m[0];
        // A weapon loaded round by round asks only when its active magazine is empty and a second
        // entry exists; others ask as soon as the chamber is empty.
        if (t->singleBulletReloadTime == 0 || (active == 0 && m.size() >= 2)) {
            if (IObject* soldier = soldierObject()) {
                // Cleared first, since handleMessage would drop a reload that comes back to this
                // weapon while it waits for kEnabled.
                m_waitForEnable = false;
                soldier->handleMessage(message(kReload), nullptr);
            }
        }
    }
}

void FireArms::repeatReplayedRecoil(const FireArmsTemplate* t)
{
    // Replayed inputs repeat the holder's recoil.
    if (t->hasRecoilForce && qz::game) {
        const int current = qz::game->getCurrentInputIndex();
        auto* holder = mox2::keptCast<IFireArmsHolder>(soldierObject());
        // Each matching entry gives one kick, so an input index stored twice repeats the recoil
        // twice.
        for (int entry : m_recoilInputs)
            if (entry == current && holder)
                holder->calcRecoil();
    }
}

void FireArms::updateFireLatches(const FireArmsTemplate* t, bool fireNow, bool replayed)
{
    // The fire-once and alternative-fire-once latches.
    if (!replayed) {
        // A fire message shuts the latch and the first tick without one opens it, which gives one
        // shot per pull. The zoom test needs the latch still shut, so it must stay ahead of the
        // line that opens it.
        if (t->fireOnce) {
            if (fireNow)
                m_fireBlocked = true;
            else if (m_fireBlocked && m_zoomRestoreFov > 0 && t->unZoomBetweenFireTime > 0)
                setZoom(false);
        }
        if (!fireNow)
            m_fireBlocked = false;
    }
    if (t->noFireCloseToVehicle)
        m_fireBlocked = isSpawnCloseToVehicle(3.0f, nullptr);
    if (t->altFireOnce)
        m_altFireBlocked = altFireThisUpdate();
}

bool FireArms::countDownReload(float dt)
{
    if (timeToReloadFinished() > 0) {
        timeToReloadFinished() -= dt;
        if (timeToReloadFinished() <= 0)
            ReloadFinished();
        // Also true on the tick that finishes the reload, so the keep-alive counts again only from
        // the next tick.
        return true;
    }
    return false;
}

void FireArms::startShotOfTheParts(const FireArmsTemplate* t)
{
    // Shot start: the barrels and other parts play their shot.
    if (timeToFireFinished() == m_fireInterval && !t->asynchronyFire) {
        IPlayer* player = queuedPlayer();
        for (IObject* c = m_firstChild; c;) {
            IObject* next = c->m_nextSibling;
            if (!isFireArmsObject(c))
                c->handleMessage(message(0), player);
            c = next;
        }
    }
}

void FireArms::countDownShotTimers(float dt)
{
    if (timeToEjectClipFinished() > 0) {
        timeToEjectClipFinished() -= dt;
        if (timeToEjectClipFinished() <= 0)
            timeToEjectClipFinished() = 0;
    }
    if (timeToFireFinished() > 0) {
        timeToFireFinished() -= dt;
        // fireFinished is held back only when the magazine is empty and m_outOfAmmo is set.
        if (timeToFireFinished() <= 0 && (getAmmoInActiveMag() > 0 || !m_outOfAmmo))
            fireFinished();
    }
    if (timeToOverHeatFinished() > 0)
        timeToOverHeatFinished() -= dt;
}

void FireArms::ejectAnEmptyClip(const FireArmsTemplate* t)
{
    // A weapon the local human does not operate ejects only on request. The message goes through
    // the parent, so the holder can take part, and the request is spent.
    if ((m_localHumanOperated || m_ejectRequested) && t->ejectClipTime > 0 && m_clipLoaded &&
        timeToEjectClipFinished() <= 0 && timeToFireFinished() <= 0 && getAmmoInActiveMag() < 1) {
        IObject* target = m_parent ? m_parent : this;
        target->handleMessage(message(kEjectClip), nullptr);
        m_ejectRequested = false;
    }
}

void FireArms::autoReloadAnEmptyMagazine()
{
    if (hasAutoReload() && timeToEjectClipFinished() <= 0 && timeToReloadFinished() <= 0 &&
        timeToFireFinished() <= 0) {
        std::vector<std::int32_t>& m = mags();
        // Needs a second magazine entry, since with one alone there is nothing to change to. The
        // receiver is chosen as in sendReload, but without the vehicle.
        if (!m.empty() && m[0] == 0 && m.size() >= 2) {
            auto* parent = mox2::keptCast<FireArms>(m_parent);
            if (parent && isFireArmsObject(m_parent) && parent->m_alternativeWeapon == this)
                handleMessage(message(kReload), nullptr);
            else
                (m_parent ? m_parent : this)->handleMessage(message(kReload), nullptr);
        }
    }
}

void FireArms::fireAQueuedShot(float dt)
{
    if (m_fireQueued && m_fireDelayTimer > 0) {
        m_fireDelayTimer -= dt;
        if (m_fireDelayTimer <= 0) {
            // The queued flag falls only after Fire returns, so during the call the shot still
            // counts as queued.
            Fire(queuedPlayer());
            m_fireQueued = false;
        }
    }
}

void FireArms::showThePartHiddenDuringAShot(float dt)
{
    // A timer that is not above zero (NaN too) has nothing to show.
    if (!(m_hideTimer > 0))
        return;
    m_hideTimer -= dt;
    // Without a pool only the first child was hidden, and it returns when the timer ends. With
    // one, the projectile last handed out by createProjectile stays hidden while the child is
    // disabled, and both switch back together.
    if (m_projectilePoolSize < 1) {
        if (m_hideTimer <= 0) {
            m_hideTimer = 0;
            if (m_firstChild)
                m_firstChild->updateFlags(0, OF_DISABLED);
        }
    } else if (m_lastPoolIndex >= 0 && static_cast<std::size_t>(m_lastPoolIndex) < m_projectilePool.size()) {
        IObject* projectile = m_projectilePool[static_cast<std::size_t>(m_lastPoolIndex)];
        if (m_hideTimer > 0) {
            projectile->updateFlags(0, OF_VISIBLE);
            if (m_firstChild)
                m_firstChild->updateFlags(OF_DISABLED, 0);
        } else {
            projectile->updateFlags(OF_VISIBLE, 0);
            m_hideTimer = 0;
            if (m_firstChild)
                m_firstChild->updateFlags(0, OF_DISABLED);
        }
    }
}

void FireArms::fireByItself(const FireArmsTemplate* t)
{
    if (t->autoFire && timeToReloadFinished() <= 0 && timeToOverHeatFinished() <= 0) {
        if (timeToFireFinished() <= 0)
            Fire(nullptr);
        // Requested on every tick, which for a charge weapon feeds coolOrCharge later in the same
        // update.
        m_fireRequested = true;
    }
}

bool FireArms::refillARechargingMagazine(const FireArmsTemplate* t)
{
    // A recharging magazine refills by reloadTime rounds a tick.
    if (t->type != 1)
        return false;
    std::vector<std::int32_t>& m = mags();
    if (m.empty())
        return false;
    // Only whole rounds are added, and the sum is a double so that it cannot overflow. With
    // magSize 100 and reloadTime 5.9, 97 rounds grow by 5 to 102 and are cut to 100, returning
    // false; 90 become 95, returning true.
    const float step = std::isnan(t->reloadTime) ? 0.0f : std::trunc(t->reloadTime);
    const double grown = static_cast<double>(m[0]) + static_cast<double>(step);
    if (grown > static_cast<double>(t->magSize)) {
        m[0] = t->magSize;
        return false;
    }
    // The lower bound keeps a large negative step within the integer range, where the cast is
    // defined.
    m[0] = static_cast<std::int32_t>(std::max(grown, static_cast<double>(std::numeric_limits<std::int32_t>::min())));
    return true;
}

void FireArms::kickVisualRecoil(const FireArmsTemplate* t, float dt)
{
    // Visual recoil: one kick back along the weapon's forward axis.
    if (!(t->recoilSpeed > 0)) {
        m_recoilTimer = 0;
        return;
    }
    // The rest position is taken once, before any kick moves the weapon; taken during a kick it
    // would make the shifted place the new rest.
    if (m_captureRecoilBase) {
        m_captureRecoilBase = false;
        m_recoilBase = getRelativeTransformation().getPosition();
    }
    Mat4 m = getRelativeTransformation();
    if (m_recoilTimer > 0) {
        // The factors come to -0.025, so a recoilSize of 2 moves the weapon at most 0.05 against
        // its forward axis. The sine returns towards zero as the timer runs out, and the branch
        // below then restores the base.
        const Vec3 k = m.getRow(2) * (t->recoilSize * 0.05f * -0.5f);
        const float angle = std::clamp(t->recoilSpeed * m_recoilTimer, -1000.0f, 1000.0f);
        m.setPosition(m_recoilBase + k * std::sin(angle));
        setRelativeTransformation(m);
        m_recoilTimer -= dt;
    } else {
        m.setPosition(m_recoilBase);
        setRelativeTransformation(m);
    }
}

void FireArms::coolOrCharge(const FireArmsTemplate* t)
{
    // Heat: cooling once per update, or a charge built while held.
    if (!isChargeWeapon()) {
        if (timeToFireFinished() <= 0 && timeToOverHeatFinished() <= 0)
            m_heat = std::max(0.0f, m_heat - t->coolDownPerTick);
    } else if (!m_fireQueued && timeToFireFinished() <= 0 && timeToReloadFinished() <= 0) {
        // Charge must be requested anew for each tick. With startingHeat 0.2 and heatAddWhenFire
        // 0.1, the first tick gives 0.3 and the eighth reaches the cap of 1.0. The first tick
        // without a request fires.
        if (m_fireRequested) {
            if (m_heat > 0) {
                m_heat += t->heatAddWhenFire;
            } else {
                // Heat at zero marks the first tick of a charge, so the prefire animation starts
                // once and not on every tick.
                if (t->TTLDependentOnHeat) {
                    if (auto* holder = mox2::keptCast<IFireArmsHolder>(soldierObject()))
                        holder->triggerUbAnimation("Ub_Prefire", "Ub_LiePreFire");
                }
                m_heat = t->startingHeat + t->heatAddWhenFire;
            }
            m_heat = std::min(m_heat, 1.0f);
            m_fireRequested = false;
        } else if (m_heat > 0.01f) {
            Fire(queuedPlayer());
            if (auto* holder = mox2::keptCast<IFireArmsHolder>(soldierObject()))
                holder->triggerFireAnimation();
        }
    }
}

} // namespace vorn::mox2::world
