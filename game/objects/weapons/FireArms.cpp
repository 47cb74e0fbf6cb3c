/*
 * Runs a weapon's ammunition, reloading, zoom, aiming frame and readiness checks. The constructor
 * fills the magazines and resolves template names, and init then builds the visible parts and
 * finds an alternative weapon among the children. Magazine 0 is the active one, and -1 rounds mean
 * ammunition that is not counted. A weapon may link to another in its holder's inventory, so
 * ammunition goes through mags() and timers through their accessors instead of the weapon's own
 * fields. Reload only starts a timer; the rounds move in ReloadFinished.
 */
#include "game/objects/weapons/FireArms.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/classes/KeptCast.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/faces/IObjectManager.h"
#include "game/objects/services/IEventLog.h"
#include "core/math/RenderView.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/ISoldierSettings.h"
#include "game/objects/items/IItemObject.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "game/objects/weapons/FireManager.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

// Null covers an empty name as well as a missing manager, so callers need a single test before
// using the result.
IObjectTemplate* templateNamed(const std::string& name)
{
    if (name.empty() || !objectTemplateManager)
        return nullptr;
    return objectTemplateManager->getTemplate(name);
}

// Compares exact class IDs. It guards the casts to FireArms below, so a new kind of fire arm has
// to be added here before links and alternative weapons accept it.
bool isFireArmsClass(std::uint32_t id)
{
    return id == CID_FireArmsTemplate || id == CID_HandFireArmsTemplate;
}

// Script values become whole numbers here; out of range values are clamped
// first and NaN gives 0.
int toCount(float value)
{
    if (std::isnan(value))
        return 0;
    // The lower bound, -2^31, is exact as a float. INT_MAX is not: it rounds up to 2^31, and
    // converting that to int is undefined, hence the smaller upper bound.
    constexpr float lo = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float hi = 2147483520.0f; // the largest float below 2^31
    return static_cast<int>(std::clamp(value, lo, hi));
}

} // namespace

void* FireArmsTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_FireArmsTemplate)
        return this;
    return AnimatedBundleTemplate::queryImplementation(classId);
}

IObject* FireArmsTemplate::createObject() const
{
    return new FireArms(this);
}

bool FireArmsTemplate::preCache() const
{
    if (!AnimatedBundleTemplate::preCache())
        return false;
    for (const std::string* name : {&projectileTemplate, &projectile2Template, &tracerTemplate,
                                    &visibleDummyProjectileTemplate, &visibleBarrelTemplate}) {
        // Unset names and unknown templates are skipped, and a nested failure does not change the
        // result.
        if (IObjectTemplate* t = templateNamed(*name))
            t->preCache();
    }
    return true;
}

void FireArmsTemplate::setFireCameraShakeAnimationState(const std::string& name)
{
    // The name is resolved here and now. Without an active state machine the earlier state stays,
    // so the machine has to exist before this is set.
    if (const anim::AnimationStateMachine* machine = anim::AnimationStateMachine::getActiveAnimationStateMachine())
        fireCameraShakeState = machine->findState(name, true);
}

FireArms::FireArms(const FireArmsTemplate* t) : AnimatedBundle(t)
{
    // Each weapon starts from the same seed, so its own random sequence is repeatable.
    m_random.mState = kRandomSeed;
    // A weapon without a link owns its magazines. With numOfMag 3, magSize 30 and startingMag 10
    // the list becomes 10, 30, 30.
    if (t->weaponLink == -1) {
        int toMake = t->numOfMag;
        // The test for toMake > 0 matters because -1 has its own meaning below: lowering a count
        // of 0 would turn it into -1 and create a magazine. With numOfMag -1 the starting value is
        // ignored and one magazine of magSize is made.
        if (t->startingMag != -1 && toMake > 0) {
            m_mags.push_back(t->startingMag);
            --toMake;
        }
        if (toMake == -1)
            m_mags.push_back(t->magSize);
        else
            for (int i = 0; i < toMake; ++i)
                m_mags.push_back(t->magSize);
    } else {
        // A linked weapon keeps one uncounted entry of its own, which linkedMags falls back to
        // while the link cannot be resolved.
        m_mags.assign(1, -1);
    }
    m_outOfAmmo = !m_mags.empty() && m_mags[0] == 0;
    // Needs the magazines filled above. It is the baseline for checkIfToTriggerRefillSound, so the
    // initial load does not count as a refill.
    m_lastTotalAmmo = getTotalAmmo();

    m_alternateAmmoTemplate = templateNamed(t->alternateAmmoTemplate);
    m_projectileTemplate = templateNamed(t->projectileTemplate);
    m_projectile2Template = templateNamed(t->projectile2Template);
    m_tracerTemplate = templateNamed(t->tracerTemplate);
    m_visibleDummyProjectileTemplate = templateNamed(t->visibleDummyProjectileTemplate);
    m_visibleBarrelTemplate = templateNamed(t->visibleBarrelTemplate);

    // Only weapons that fire cluster projectiles get this extra state; for others the pointers
    // stay null and have to be tested before use.
    if (m_projectileTemplate && m_projectileTemplate->getClassID() == CID_ClusterProjectileTemplate) {
        m_clusterRandom = std::make_unique<Random>();
        m_clusterRandom->mState = kRandomSeed;
        m_clusterFirePosition = std::make_unique<Vec3>(0.0f, 0.0f, 0.0f);
        m_clusterFireDirection = std::make_unique<Vec3>(0.0f, 0.0f, 0.0f);
    }
    initProjectilePool();

    m_fireDelayTimer = t->fireDelay;
    // roundOfFire is a rate, so 10 gives an interval of 0.1. The readiness checks compare the fire
    // timer with this interval.
    m_fireInterval = 1.0f / t->roundOfFire;
    // The qualified name spells out that this class's version runs, which is also all that
    // construction allows.
    FireArms::updateDeviation(false);

    // The draw is cut to a whole number before it is multiplied by the number of firing positions:
    // 2.9 with two positions gives 4, not 5.
    int countdown = toCount(t->tracerInterval.draw(Rand));
    if (!t->fireArmsPositions.empty())
        countdown = toCount(static_cast<float>(countdown) * static_cast<float>(t->fireArmsPositions.size()));
    m_tracerCountdown = countdown;
}

FireArms::~FireArms()
{
    // Flames and cluster projectiles outlive the weapon; they forget it.
    fireManager.forgetWeapon(this);
    // A pooled projectile may point to another weapon by now, so only links to this one are
    // cleared. This has to happen before the pool is released, while the list still names them.
    for (IObject* o : m_projectilePool)
        if (auto* cluster = dynamic_cast<ClusterProjectile*>(o); cluster && cluster->getWeapon() == this)
            cluster->setWeapon(nullptr);
    releaseProjectilePool();
    // An object taken in by reloadWithObject belongs to the weapon and goes with it.
    if (m_storedObject) {
        if (qz::game)
            qz::game->destroyObject(m_storedObject);
        m_storedObject = nullptr;
    }
}

IBase* FireArms::queryInterface(unsigned int iid) const
{
    return AnimatedBundle::queryInterface(iid);
}

void FireArms::init()
{
    AnimatedBundle::init();
    if (m_visibleDummyProjectileTemplate)
        createAllDummyProjectiles();
    if (m_visibleBarrelTemplate)
        createAllBarrels();
    if (m_template && m_template->getClassID() == CID_HandFireArmsTemplate) {
        // The children must be attached before init runs. Only direct children are searched, and
        // the first fire arm found becomes the alternative weapon.
        for (IObject* c = m_firstChild; c; c = c->m_nextSibling) {
            const IObjectTemplate* ct = c->m_template;
            if (ct && isFireArmsClass(ct->getClassID())) {
                m_alternativeWeapon = mox2::keptCast<FireArms>(c);
                break;
            }
        }
    }
}

void FireArms::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_FireArmsNetworkable);
}

// Looks the slot up in the holder's inventory on each call instead of caching a pointer, so an
// item that was swapped or removed is noticed. Null means no link, no holder, no inventory, an
// empty slot or an item that is not a fire arm.
FireArms* FireArms::resolveLink()
{
    const int slot = fireArmsTemplate()->weaponLink;
    if (slot == -1)
        return nullptr;
    IObject* holder = nullptr;
    if (!findPlayerControlObject(this, &holder) || !holder)
        return nullptr;
    auto* items = mox2::keptCast<IItemContainerObject>(holder);
    if (!items)
        return nullptr;
    IObject* item = items->getItem(slot);
    if (!item || !item->m_template || !isFireArmsClass(item->m_template->getClassID()))
        return nullptr;
    return mox2::keptCast<FireArms>(item);
}

FireArms* FireArms::linkedWeapon()
{
    return linkEnd();
}

FireArms* FireArms::followLinks()
{
    // Follows only links found before, each checked again against the
    // holder's inventory; a chain that comes back stops where it closes.
    FireArms* current = this;
    std::vector<const FireArms*> visited{this};
    // An ID of 0 means linkedMags has not found a link yet, so the walk ends at this weapon. If A
    // links to B and B back to A, it returns B, the same end that linkedMags reaches.
    while (current->m_linkedWeaponId != 0) {
        FireArms* next = current->resolveLink();
        if (!next || next->m_id != current->m_linkedWeaponId)
            break;
        if (std::find(visited.begin(), visited.end(), next) != visited.end())
            break;
        visited.push_back(next);
        current = next;
    }
    return current;
}

// Walks to the last weapon of the link chain and returns its list, recording each link's ID on the
// way for followLinks. The reference belongs to another weapon when there is a link, so use it at
// once and do not keep it.
std::vector<std::int32_t>& FireArms::linkedMags()
{
    FireArms* current = this;
    std::vector<const FireArms*> visited{this};
    for (;;) {
        if (current->fireArmsTemplate()->weaponLink == -1)
            return current->m_mags;
        FireArms* next = current->resolveLink();
        if (!next)
            return current->m_mags;
        // Recorded before the check for a closed loop, so followLinks can see the closing link too
        // and stop at the same weapon.
        current->m_linkedWeaponId = next->m_id;
        if (std::find(visited.begin(), visited.end(), next) != visited.end())
            return current->m_mags;
        visited.push_back(next);
        current = next;
    }
}

int FireArms::getAmmoInActiveMag()
{
    std::vector<std::int32_t>& m = mags();
    // Can be -1 for uncounted ammunition, so test for that before doing arithmetic with it.
    return m.empty() ? 0 : m[0];
}

// Stores the number as given, without a limit at magSize, and does nothing when there is no
// magazine.
void FireArms::setAmmoInActiveMag(int rounds)
{
    std::vector<std::int32_t>& m = mags();
    if (!m.empty())
        m[0] = rounds;
}

int FireArms::getTotalAmmo()
{
    // A stored object counts as the single round, whatever the magazines hold.
    if (m_storedObject)
        return 1;
    std::vector<std::int32_t>& m = mags();
    if (fireArmsTemplate()->numOfMag == -1 || (!m.empty() && m[0] == -1))
        return -1;
    // Summed in 64 bits and clamped, so very large script values cannot overflow.
    long long sum = 0;
    for (std::int32_t rounds : m)
        sum += rounds;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void FireArms::recordRecoilInput(int inputIndex)
{
    // A ring buffer: once it is full, each new input index replaces the oldest one.
    m_recoilInputs[static_cast<std::size_t>(m_recoilRingPos)] = inputIndex;
    m_recoilRingPos = (m_recoilRingPos + 1) % static_cast<int>(m_recoilInputs.size());
}

// Counts down from 20 with the age of the newest recorded input. With current index 105 and an
// entry of 100 the result is 15; an entry of 80 would give -5 and leaves the result at 0. Entries
// ahead of the current index are skipped.
int FireArms::getRecoilCnt() const
{
    if (!fireArmsTemplate()->hasRecoilForce)
        return 0;
    const int current = qz::game ? qz::game->getCurrentInputIndex() : 0;
    int best = 0;
    for (int entry : m_recoilInputs) {
        const long long diff = static_cast<long long>(current) - entry;
        if (diff >= 0)
            best = static_cast<int>(std::max<long long>(best, 20 - diff));
    }
    return best;
}

float FireArms::getTimeToNotAllowChange() const
{
    const float limit = fireArmsTemplate()->timeToNotAllowChange;
    // -1 switches the limit off and is passed on unchanged. Otherwise an interval of 0.5 and a
    // limit of 0.2 give 0.3.
    if (limit == -1.0f)
        return -1.0f;
    return m_fireInterval - limit;
}

IObject* FireArms::firingCamera() const
{
    if (!fireArmsTemplate()->fireInCameraDof)
        return nullptr;
    IPlayerControlObject* pco = findPlayerControlObject(const_cast<FireArms*>(this));
    IPlayer* player = pco ? pco->getOccupingPlayer() : nullptr;
    // An occupant without a camera fires from the weapon itself.
    return player ? mox2::keptCast<IObject>(player->getCamera()) : nullptr;
}

Mat4 FireArms::getFireArmsTransformation() const
{
    if (IObject* camera = firingCamera()) {
        Mat4 m = camera->getAbsoluteTransformation();
        // The offset is added to the world position as it stands and does not turn with the
        // camera. getFireArmsTransformationPosition and getFireArmsFrame repeat this sum and have
        // to stay in step.
        m.setPosition(m.getPosition() + fireArmsTemplate()->fireInDofOffset);
        return m;
    }
    return getAbsoluteTransformation();
}

Vec3 FireArms::getFireArmsTransformationPosition() const
{
    if (IObject* camera = firingCamera())
        return camera->getAbsoluteTransformation().getPosition() + fireArmsTemplate()->fireInDofOffset;
    return getAbsoluteTransformation().getPosition();
}

// Finds the camera once for both results. The transformation includes fireInDofOffset, while
// position is the camera's own point without it, as in getFireArmsPosition.
void FireArms::getFireArmsFrame(Mat4& transformation, Vec3& position) const
{
    if (IObject* camera = firingCamera()) {
        transformation = camera->getAbsoluteTransformation();
        transformation.setPosition(transformation.getPosition() + fireArmsTemplate()->fireInDofOffset);
        position = camera->getAbsolutePosition();
        return;
    }
    transformation = getAbsoluteTransformation();
    position = getAbsolutePosition();
}

Vec3 FireArms::getFireArmsPosition() const
{
    if (IObject* camera = firingCamera())
        return camera->getAbsolutePosition();
    return getAbsolutePosition();
}

// Each call is one step of recovery. With a fire deviation of 0.5, fireDevSub 0.2 and minDev 1 the
// total becomes 1.3. The AI share is added once and then cleared, so it has to be supplied again
// to last.
void FireArms::updateDeviation(bool)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    m_fireDeviation = std::max(0.0f, m_fireDeviation - t->fireDevSub);
    m_deviation = m_fireDeviation + t->minDev + m_aiDeviation;
    m_aiDeviation = 0;
}

void FireArms::setAIDeviation(float value)
{
    m_aiDeviation = value;
    updateDeviation(false);
    // The update has just cleared the value; putting it back lets the next regular update count it
    // as well. The extra update also takes one more recovery step off the fire deviation.
    m_aiDeviation = value;
}

// A negative ID means no queued player. Null at this or a later step makes currentFov fall back to
// the global view.
rend::IRenderView* FireArms::queuedPlayerView() const
{
    if (m_queuedPlayerId < 0 || !playerManager)
        return nullptr;
    IPlayer* player = playerManager->getPlayerFromId(m_queuedPlayerId);
    qz::QZPlayer* record = player ? qz::getQZPlayer(player) : nullptr;
    return record ? record->getRenderView() : nullptr;
}

float FireArms::currentFov() const
{
    if (rend::IRenderView* view = queuedPlayerView())
        return view->getFieldOfView();
    return rend::renderView ? rend::renderView->getFieldOfView() : 0.0f;
}

// Writes to both views, unlike currentFov, which reads the global one only when there is no player
// view.
void FireArms::applyFov(float fov) const
{
    if (rend::IRenderView* view = queuedPlayerView())
        view->setFieldOfView(fov);
    if (rend::renderView)
        rend::renderView->setFieldOfView(fov);
}

// m_zoomRestoreFov carries the state: -1 is not zoomed, 10000 is zoomed in third person with the
// view untouched, and a value between 0 and 10000 is the field of view to return to.
// m_zoomTargetFov is the goal of a running ease, or -1 when none runs. Calling with the current
// state again does not start a second zoom.
void FireArms::setZoom(bool on)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    if (t->zoomFov < 0.0f)
        return;
    ISoldierSettings* soldier = soldierHolder();
    // The soldier eases its camera toward the targets in its own update.
    if (!on) {
        if (m_zoomRestoreFov > 0.0f && m_zoomRestoreFov < 10000.0f) {
            // The way back is eased in handleFrameUpdate; a disabled weapon sets the old view at
            // once instead.
            if (!(m_flags & OF_DISABLED)) {
                m_zoomTargetFov = m_zoomRestoreFov;
                updateFlags(OF_FRAME_UPDATE | OF_HAS_UPDATE, 0);
            } else {
                m_zoomTargetFov = -1.0f;
                applyFov(m_zoomRestoreFov);
            }
            if (soldier)
                soldier->setZoomTargets(1.0f, t->soldierCameraPosition);
        } else if (m_zoomRestoreFov < 0.0f && m_zoomTargetFov > 0.0f) {
            // A second call to switch off while the view is still easing back finishes that ease
            // immediately.
            applyFov(m_zoomTargetFov);
            m_zoomTargetFov = -1.0f;
        }
        m_zoomRestoreFov = -1.0f;
    } else if (m_zoomRestoreFov == -1.0f) {
        if (soldier && !soldier->isFirstPerson()) {
            m_zoomRestoreFov = 10000.0f;
        } else {
            // If the view is still easing back from an earlier zoom, its goal is taken and not the
            // value it has reached. With a normal view of 1.0, zooming again at 0.7 has to
            // remember 1.0, or the view would stay narrowed afterwards.
            m_zoomRestoreFov = m_zoomTargetFov != -1.0f ? m_zoomTargetFov : currentFov();
            m_zoomTargetFov = t->zoomFov;
            updateFlags(OF_FRAME_UPDATE | OF_HAS_UPDATE, 0);
            if (soldier && t->soldierZoomFov > 0.0f)
                soldier->setZoomTargets(t->soldierZoomFov, t->soldierZoomPosition);
        }
    }
    m_zoomed = m_zoomRestoreFov >= 0.0f;
}

void FireArms::toggleZoom()
{
    // Leaving the zoom is allowed at any time; the conditions below only hold back entering it.
    if (m_zoomRestoreFov > 0.0f) {
        setZoom(false);
        return;
    }
    if (timeToEjectClipFinished() > 0 || timeToReloadFinished() > 0 || timeToOverHeatFinished() > 0)
        return;
    const float between = fireArmsTemplate()->unZoomBetweenFireTime;
    // 0 sets no limit, a negative value refuses the zoom outright, and a positive one refuses it
    // while the fire timer runs.
    if (between != 0.0f && (between < 0.0f || timeToFireFinished() > 0))
        return;
    setZoom(true);
}

void FireArms::handleFrameUpdate(float dt)
{
    // The -1 is assigned and never calculated, so the exact comparison is reliable. Frame updates
    // are given up only on the call after the ease has ended.
    if (m_zoomTargetFov == -1.0f) {
        updateFlags(0, OF_FRAME_UPDATE);
        return;
    }
    const float current = currentFov();
    const float target = m_zoomTargetFov;
    float next;
    if (std::fabs(current - target) <= 0.001f) {
        next = target;
        m_zoomTargetFov = -1.0f;
    } else {
        // Moves 5 units per unit of dt and stops at the target: from 1.0 towards 0.5 with dt 0.02
        // the next value is 0.9. The min and max keep a long frame from overshooting.
        const float step = 5.0f * dt;
        next = current < target ? std::min(current + step, target) : std::max(current - step, target);
    }
    applyFov(next);
}

void FireArms::EjectClip()
{
    m_clipLoaded = false;
    // The accessor returns a reference, so on a linked weapon this starts the shared timer. The
    // rounds in the magazine are left alone.
    timeToEjectClipFinished() = fireArmsTemplate()->ejectClipTime;
}

float FireArms::fullReloadTime()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    if (t->singleBulletReloadTime > 0 && t->magSize > 0) {
        const long long active = getAmmoInActiveMag();
        // Rounds to load are limited by the room in the magazine and by the reserve. With magSize
        // 8, 3 loaded, 20 in total, 0.5 per round and reloadTime 1, five rounds take 3.5. The
        // clamp below keeps a negative difference from shortening the time.
        long long n = std::min<long long>(t->magSize - active, getTotalAmmo() - active);
        n = std::clamp<long long>(n, 0, t->magSize);
        return static_cast<float>(n) * t->singleBulletReloadTime + t->reloadTime;
    }
    return t->reloadTime;
}

void FireArms::Reload()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    // Cleared before the tests, so even a refused reload stops continuous fire.
    m_continueFire = false;
    if (t->magSize == 0 || t->type == 1 || (t->allowReloadOnEmptyClipOnly && getAmmoInActiveMag() > 0))
        return;
    timeToReloadFinished() = fullReloadTime();
    // The holder's reload animation belongs to the soldier.
    if (t->hideDuringFireTime > 0 && m_firstChild)
        m_firstChild->updateFlags(0, OF_DISABLED);
    if (m_zoomRestoreFov > 0)
        setZoom(false);
}

bool FireArms::startedReloading()
{
    // Nothing records the start; the timer is compared with the full duration, which matches only
    // until it has counted down noticeably. The duration is worked out from the current rounds, so
    // changing them during a reload can also change the answer.
    return std::fabs(timeToReloadFinished() - fullReloadTime()) <= 0.001f;
}

void FireArms::ReloadFinished()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    // An empty chamber only takes a round.
    if (!bulletInChamber()) {
        fireFinished();
        return;
    }
    if (t->type == 1)
        return;
    std::vector<std::int32_t>& m = mags();
    if (t->numOfMag == -1) {
        // With numOfMag -1 the active magazine is simply refilled and no reserve is used up.
        if (!m.empty())
            m[0] = t->magSize;
    } else if (m.size() >= 2) {
        // Removing the active magazine also discards the rounds left in it. The size test above
        // makes sure there is another to take its place.
        if (t->dropClipOnReload || m[0] == 0) {
            m.erase(m.begin());
        } else {
            // Tops up the active magazine from the last one. With magSize 30, the list 10, 30, 15
            // becomes 25, 30 and then 30, 25. Each pass either fills the front or removes the
            // emptied back, so the loop ends.
            while (m.size() >= 2 && m[0] < t->magSize) {
                const std::int32_t moved = std::min(m.back(), t->magSize - m[0]);
                m[0] += moved;
                m.back() -= moved;
                if (m.back() <= 0)
                    m.pop_back();
            }
        }
    }
    const std::int32_t active = m.empty() ? 0 : m[0];
    if (active > 0)
        m_clipLoaded = true;
    // Uncounted ammunition, -1, is neither loaded nor out: it leaves m_clipLoaded as it was and
    // clears this flag.
    m_outOfAmmo = active == 0;
}

bool FireArms::hasAutoReload()
{
    if (fireArmsTemplate()->autoReload)
        return true;
    const ISoldierSettings* soldier = soldierHolder();
    return soldier && soldier->getAutoReload();
}

// The class ID is checked before the cast, so null also covers a holder that is not a soldier.
ISoldierSettings* FireArms::soldierHolder() const
{
    IObject* holder = nullptr;
    findPlayerControlObject(const_cast<FireArms*>(this), &holder);
    if (!holder || !holder->m_template || holder->m_template->getClassID() != CID_QZSoldierTemplate)
        return nullptr;
    return mox2::keptCast<ISoldierSettings>(holder);
}

// Takes an object from the world back into the weapon as its round, and from then on the weapon's
// destructor disposes of it. An object that players can control is first removed from the object
// manager's lists.
void FireArms::reloadWithObject(IObject* object)
{
    if (!object)
        return;
    if (qz::IEventLog* log = qz::eventLog()) {
        if (IPlayer* player = occupyingPlayer()) {
            log->beginEvent("undeployObject", player);
            log->addEventParam("type", object->m_template ? object->m_template->getName() : std::string());
            log->endEvent();
        }
    }
    if (objectManager && object->queryInterface(IID_IPlayerControlObject)) {
        objectManager->removePco(object);
        if (auto* impl = static_cast<IObjectManagerForImpl*>(objectManager->queryInterface(IID_IObjectManagerForImpl)))
            impl->unregisterObject(object);
    }
    reloadAmmo(1);
    if (objectManager)
        objectManager->postMessage(object, static_cast<TemplateMessage>(22), 0.0f);
    object->updateFlags(OF_DISABLED, OF_SEARCHABLE);
    // Set last, because getTotalAmmo answers 1 as soon as it is set, and the refill check inside
    // reloadAmmo has to compare the real magazine count.
    m_storedObject = object;
}

bool FireArms::magazineReady()
{
    std::vector<std::int32_t>& m = mags();
    // A weapon without magazines and one with uncounted rounds are both ready; only an active
    // magazine at 0 or below -1 is not.
    return m.empty() || m[0] > 0 || m[0] == -1;
}

bool FireArms::isReadyToUse()
{
    if (m_alternativeWeapon && !m_alternativeWeapon->isReadyToUse())
        return false;
    if (m_waitForEnable || m_altFireBlocked || m_fireBlocked)
        return false;
    if (timeToEjectClipFinished() > 0 || timeToReloadFinished() > 0 || timeToOverHeatFinished() > 0)
        return false;
    const float fire = timeToFireFinished();
    // Blocks strictly between 0 and the interval, so a timer standing exactly at m_fireInterval
    // still passes.
    if ((fire > 0 && fire < m_fireInterval) || m_fireQueued)
        return false;
    return magazineReady();
}

// Follows isReadyToUse but leaves out m_altFireBlocked, so blocked alternative fire does not stop
// the main fire. Changes to the shared conditions belong in both.
bool FireArms::isReadyToUseFire()
{
    if (m_alternativeWeapon && !m_alternativeWeapon->isReadyToUseFire())
        return false;
    if (m_waitForEnable || m_fireBlocked)
        return false;
    if (timeToEjectClipFinished() > 0 || timeToReloadFinished() > 0 || timeToOverHeatFinished() > 0)
        return false;
    const float fire = timeToFireFinished();
    if ((fire > 0 && fire < m_fireInterval) || m_fireQueued)
        return false;
    return magazineReady();
}

bool FireArms::isReadyToAim()
{
    if (m_alternativeWeapon && !m_alternativeWeapon->isReadyToAim())
        return false;
    if (m_waitForEnable || m_fireBlocked)
        return false;
    // The timers live at the link's end: found once for the four.
    const FireArms* end = linkEnd();
    if (end->m_timeToEjectClipFinished > 0 || end->m_timeToReloadFinished > 0 || end->m_timeToOverHeatFinished > 0)
        return false;
    const float fire = end->m_timeToFireFinished;
    // A timer equal to the interval blocks here, unlike in isReadyToUse: with an interval of 0.1,
    // a timer of 0.1 stops aiming but not use. Magazines are not tested, so an empty weapon can
    // still aim.
    if ((fire > 0 && fire <= m_fireInterval) || m_fireQueued)
        return false;
    return isHeldBySoldier() || !m_altFireBlocked;
}

bool FireArms::isAnimationReadyToUse(bool checkAim)
{
    if (checkAim && m_alternativeWeapon && !m_alternativeWeapon->isReadyToAim())
        return false;
    if (m_waitForEnable || m_fireBlocked)
        return false;
    if (timeToEjectClipFinished() > 0 || timeToReloadFinished() > 0 || timeToOverHeatFinished() > 0)
        return false;
    const FireArmsTemplate* t = fireArmsTemplate();
    if (t->fireOnce) {
        // A queued shot blocks once its delay timer has dropped below fireDelay, which means the
        // countdown is under way.
        if (m_fireQueued && t->fireDelay > m_fireDelayTimer)
            return false;
        const float fire = timeToFireFinished();
        // A timer that still stands at the full interval reads as ready and skips the magazine
        // test, so the shot that has just emptied the magazine can still play.
        if (std::fabs(fire - m_fireInterval) <= 0.001f)
            return true;
        if (fire > 0 && fire < m_fireInterval)
            return false;
    }
    return magazineReady();
}

bool FireArms::isAltFireAnimationReadyToUse()
{
    // The alternative weapon's answer replaces this weapon's own, including its block flag.
    if (m_alternativeWeapon)
        return m_alternativeWeapon->isAltFireAnimationReadyToUse();
    if (m_altFireBlocked)
        return false;
    if (fireArmsTemplate()->inputFire == 23)
        return isAnimationReadyToUse(true);
    const float fire = timeToFireFinished();
    return m_fireQueued || fire <= 0 || fire > m_fireInterval;
}

// Adds rounds to the magazines and returns those that did not fit, after offering them to the
// alternative weapon. Uncounted ammunition takes none, so the full number is passed on.
int FireArms::reloadAmmo(unsigned int rounds)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    m_salvoFired = false;
    long long r = rounds;
    const bool unlimited = t->magSize == 0 || t->magSize == -1 || t->numOfMag == -1;
    if (!unlimited) {
        std::vector<std::int32_t>& m = mags();
        if (r > 0) {
            const long long size = t->magSize;
            if (t->numOfMag == 1) {
                if (m.empty())
                    m.push_back(0);
                // With size 30 and 20 loaded, 15 rounds fill the magazine and leave 5 over.
                const long long grown = m[0] + r;
                r = grown > size ? grown - size : 0;
                m[0] = static_cast<std::int32_t>(std::min(grown, size));
            } else if (!t->dropClipOnReload) {
                for (std::size_t i = 0; static_cast<long long>(i) < t->numOfMag; ++i) {
                    if (i == m.size())
                        m.push_back(0);
                    // The active magazine is skipped, since only a reload tops it up. With
                    // numOfMag 3 and size 30, adding 25 rounds to 12, 20 gives 12, 30, 15 and
                    // leaves none over.
                    if (i > 0 && m[i] != size) {
                        const long long grown = m[i] + r;
                        if (grown <= size) {
                            m[i] = static_cast<std::int32_t>(grown);
                            r = 0;
                            break;
                        }
                        r = grown - size;
                        m[i] = static_cast<std::int32_t>(size);
                        if (r == 0)
                            break;
                    }
                }
            } else if (static_cast<long long>(m.size()) < t->numOfMag) {
                // Weapons that drop their magazines take only full ones, so odd rounds wait in
                // m_looseRounds. With size 30 and 10 waiting, 25 more make one magazine and 5 stay
                // loose. If that magazine was the last one allowed, the 5 are returned instead.
                long long loose = static_cast<long long>(m_looseRounds) + r;
                while (static_cast<long long>(m.size()) < t->numOfMag && loose >= size) {
                    m.push_back(static_cast<std::int32_t>(size));
                    loose -= size;
                }
                if (static_cast<long long>(m.size()) >= t->numOfMag) {
                    r = loose;
                    loose = 0;
                } else {
                    r = 0;
                }
                m_looseRounds = static_cast<int>(std::min<long long>(loose, std::numeric_limits<int>::max()));
            }
            // An automatic reload starts only when no eject, reload or fire timer runs and the
            // active magazine is empty.
            if (hasAutoReload() && timeToEjectClipFinished() <= 0 && timeToReloadFinished() <= 0 &&
                timeToFireFinished() <= 0 && !m.empty() && m[0] == 0 && m_mags.size() >= 2) {
                auto* parent = mox2::keptCast<FireArms>(m_parent);
                // A weapon that is its parent's alternative, or has no parent, handles the message
                // itself; otherwise the parent gets it.
                IObject* target = (parent && parent->m_alternativeWeapon == this) || !m_parent ? this : m_parent;
                target->handleMessage(static_cast<TemplateMessage>(9), nullptr);
            }
        }
        checkIfToTriggerRefillSound();
    }
    const unsigned int left = static_cast<unsigned int>(std::clamp<long long>(r, 0, std::numeric_limits<int>::max()));
    // The second test keeps a weapon that names itself from calling itself without end.
    if (m_alternativeWeapon && m_alternativeWeapon != this)
        return m_alternativeWeapon->reloadAmmo(left);
    return static_cast<int>(left);
}

IPlayer* FireArms::occupyingPlayer() const
{
    IPlayerControlObject* pco = findPlayerControlObject(const_cast<FireArms*>(this));
    return pco ? pco->getOccupingPlayer() : nullptr;
}

void FireArms::checkIfToTriggerRefillSound()
{
    const int total = getTotalAmmo();
    // Only a total above the baseline counts as a refill. Uncounted ammunition reports -1, so it
    // never exceeds a baseline of -1 or more.
    if (total <= m_lastTotalAmmo)
        return;
    if (IPlayer* player = occupyingPlayer()) {
        auto* server =
            qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
        if (server)
            server->triggerSpecialGameEvent(0, player->getId());
    }
    // Moved up even when there is no player or server to tell, so the same refill is not announced
    // later.
    m_lastTotalAmmo = total;
}

} // namespace vorn::mox2::world
