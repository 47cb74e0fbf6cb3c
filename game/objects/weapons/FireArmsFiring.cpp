// Fire arms: one shot, the rounds it takes, the end of the shot and the test
// that refuses a shot next to another vehicle.
#include <algorithm>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/VehicleFilter.h"

namespace vorn::mox2::world {

namespace {

// Objects with collision; OF_ROOT takes the cullers' results as they are.
constexpr std::uint32_t kVehicleMask = OF_ROOT | OF_HAS_COLLISION;

bool isLocalHuman(IPlayer* player)
{
    return player && !player->getIsRemote() && !player->getIsAIPlayer();
}

// Fire passes the template's shake state with a shot; -1 is passed when a shot is refused by heat
// or has finished.
void shakeCamera(IPlayer* player, int state)
{
    if (ICameraObject* camera = player ? player->getCamera() : nullptr)
        camera->applyShakeAnimation(state);
}

// Cuts toward zero, so 2.9 gives 2. Converting a float outside the int range is undefined in C++,
// hence the clamp to the largest float below 2^31; NaN would pass through the clamp and is caught
// first.
int truncated(float value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

} // namespace

// The camera setting wins over the root setting. With no player given, the active camera of the
// control object stands in, and the weapon's own transformation is the last resort in each case.
Mat4 FireArms::fireTransformation(IPlayer* player)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    if (t->fireInCameraDof) {
        if (player)
            return getFireArmsTransformation();
        if (IPlayerControlObject* pco = findPlayerControlObject(this)) {
            if (auto* camera = mox2::keptCast<IObject>(pco->getActiveCamera()))
                return camera->getAbsoluteTransformation();
        }
        return getAbsoluteTransformation();
    }
    if (t->fireInRootDof) {
        if (IObject* root = getRootParent(this))
            return root->getAbsoluteTransformation();
    }
    return getAbsoluteTransformation();
}

// One trigger request, taken through the refusals first (heat, delay), then the magazine kinds
// that launch no projectile, then the ordinary shot. Each early return leaves the later steps
// untouched, so their order decides what a refused shot costs.
void FireArms::Fire(IPlayer* player)
{
    const FireArmsTemplate* t = fireArmsTemplate();

    // 1.
    m_lastFiringPlayerId = player ? player->getId() : -1;
    m_localHumanOperated = isLocalHuman(player);
    m_fireRequested = false;

    // 2. Overheated: the shot is refused.
    if (m_heat >= 1.0f && !isChargeWeapon()) {
        // The lockout starts only if none is running, so pulling the trigger again while
        // overheated does not prolong it.
        if (timeToOverHeatFinished() <= 0)
            timeToOverHeatFinished() = t->timeDelayOnOverHeat;
        if (t->fireCameraShakeState > 0 && m_localHumanOperated)
            shakeCamera(player, -1);
        return;
    }

    // 3. Delayed: the update fires it later.
    if (m_fireDelayTimer > 0) {
        // One request at most is held, as a flag and a player id; a later request during the delay
        // replaces the id.
        m_fireQueued = true;
        m_queuedPlayerId = player ? player->getId() : -1;
        return;
    }

    // 4.
    m_fireDelayTimer = t->fireDelay;
    m_queuedPlayerId = -1;
    Mat4 transformation = fireTransformation(player);

    // 5. Magazine kinds.
    if (t->type == 1) {
        timeToFireFinished() = m_fireInterval;
        std::vector<std::int32_t>& m = mags();
        if (m.empty() || m[0] <= 0)
            return;
        // The template's rounds are taken in one go, in 64 bits so that the subtraction cannot
        // overflow. With 5 left and 10 to take, left is -5 and the magazine is set to minus the
        // repair time, for example -4; with exactly 10 left it becomes 0.
        const long long left = static_cast<long long>(m[0]) - truncated(t->roundOfFire);
        m[0] = left < 0 ? -truncated(t->exhaustRepairTime) : static_cast<std::int32_t>(left);
        return;
    }
    if (t->type == 2) {
        // Without a player record nothing is placed and neither ammo nor the fire interval is
        // used.
        if (!qz::getQZPlayer(player))
            return;
        placeScoutCamera(player);
        consumeAmmo();
        timeToFireFinished() = m_fireInterval;
        return;
    }
    if (t->type == 3) {
        // The object itself is put down when the shot ends.
        if (checkDeploy(transformation))
            timeToFireFinished() = m_fireInterval;
        return;
    }

    // 6.
    if (!m_projectileTemplate) {
        if (t->detonateAltWeapon)
            timeToFireFinished() = m_fireInterval;
        return;
    }

    const int active = getAmmoInActiveMag();
    // -1 in the magazine marks unlimited ammo, so a negative count alone must not be read as
    // empty. The refusal below also needs m_outOfAmmo, which resyncOutOfAmmo refreshes at the end
    // of a shot.
    const bool unlimited = !mags().empty() && active == -1;
    // 7. An empty magazine: no shot, but the rest of the trigger goes on.
    if (active <= 0 && !unlimited && m_outOfAmmo) {
        m_continueFire = false;
        if (!hasAutoReload()) {
            if (active == 0)
                m_fireBlocked = true;
        } else {
            sendReload(player);
        }
    } else {
        // 8.
        m_recoilTimer = t->recoilSpeed > 0 ? 3.14f / t->recoilSpeed : 0.0f;

        // 9.
        if (!m_fakeFire) {
            // A fake shot skips the barrels and the camera shake, but ammo, interval, callbacks,
            // push and heat below still apply.
            const int n = static_cast<int>(t->fireArmsPositions.size());
            if (n == 0) {
                fireBarrel(player, transformation, -1);
            } else if (n == 1) {
                fireBarrel(player, transformation, 0);
            } else if (!t->asynchronyFire) {
                // Four barrels with three rounds left fire three. With blastAmmoCount all four
                // fire, since consumeAmmo then takes one round for the whole blast.
                const int count = (unlimited || active >= n || t->blastAmmoCount) ? n : std::max(active, 0);
                for (int b = 0; b < count; ++b)
                    fireBarrel(player, transformation, b);
            } else {
                if (m_nextBarrel >= n)
                    m_nextBarrel = 0;
                // Normally one barrel fires per shot. A salvo fires the ones left in the turn:
                // with four barrels and m_nextBarrel at 1, barrels 1 to 3 fire, the index becomes
                // 4, and the next shot wraps it to 0. The flag has to be read here because
                // consumeAmmo clears it.
                if (!m_salvoFired) {
                    fireBarrel(player, transformation, m_nextBarrel);
                    ++m_nextBarrel;
                } else {
                    for (int b = m_nextBarrel; b < n; ++b)
                        fireBarrel(player, transformation, b);
                    m_nextBarrel = static_cast<std::uint8_t>(n);
                }
            }
            if (t->fireCameraShakeState > 0 && m_localHumanOperated)
                shakeCamera(player, t->fireCameraShakeState);
        }

        // 10.
        consumeAmmo();
        timeToFireFinished() = m_fireInterval;
        for (FireArmsCallback* callback : m_fireCallbacks)
            callback->fire();

        // 11. The push of the shot on the whole vehicle.
        if (t->fireingForce > 0) {
            // The acceleration goes to the root's physics node, at the weapon's position and
            // against its forward axis.
            IObject* root = getRootParent(this);
            if (IPhysicsNode* node = root ? root->m_physicsNode : nullptr) {
                node->setIsAwake();
                const Mat4& own = getAbsoluteTransformation();
                node->addAccelerationAtAbsolutePosition(own.getPosition(), own.getRow(2) * -t->fireingForce);
            }
        }

        // 12.
        m_fireDeviation = std::min(m_fireDeviation + t->fireDevAdd, t->fireDevMax);
        // A charge weapon's heat is set, not added up, and fireFinished returns it to 0. For other
        // weapons it accumulates: at 0.25 per shot and no cooling, four shots reach 1.0 and the
        // fifth is refused.
        if (isChargeWeapon())
            m_heat = t->startingHeat;
        else
            m_heat += t->heatAddWhenFire;

        // 13. The holder's recoil, remembered by input index for replays.
        if (t->hasRecoilForce) {
            IObject* root = getRootParent(this);
            if (root && root->m_template && root->m_template->getClassID() == CID_QZSoldierTemplate) {
                if (auto* holder = mox2::keptCast<IFireArmsHolder>(root))
                    holder->calcRecoil();
                recordRecoilInput(qz::game ? qz::game->getCurrentInputIndex() : 0);
            }
        }
    }

    // 14. Hiding during the shot.
    m_hideTimer = t->hideDuringFireTime;
    // Reached with an empty magazine too, as it stands after both branches. The index is checked
    // against the pool because it may be negative or too large.
    if (m_hideTimer > 0) {
        if (!m_projectilePool.empty() && m_lastPoolIndex >= 0 &&
            static_cast<std::size_t>(m_lastPoolIndex) < m_projectilePool.size())
            m_projectilePool[static_cast<std::size_t>(m_lastPoolIndex)]->updateFlags(OF_VISIBLE, 0);
        if (m_firstChild)
            m_firstChild->updateFlags(OF_DISABLED, 0);
    }
}

// Charges one shot to the active magazine and to the running total together. A simultaneous shot
// takes one round per position, a salvo takes what is left in the magazine, and other shots take
// one round.
void FireArms::consumeAmmo()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    // fireBarrel clears this flag, so Fire calls here after the barrels. It is set before the
    // unlimited return and so holds for unlimited weapons as well.
    m_bulletInChamber = true;
    std::vector<std::int32_t>& m = mags();
    if (!m.empty() && m[0] == -1)
        return;
    long long active = m.empty() ? 0 : m[0];
    long long total = m_lastTotalAmmo;
    const long long positions = static_cast<long long>(t->fireArmsPositions.size());
    // With four positions, 30 rounds and a total of 90, this leaves 26 and 86.
    if (!t->asynchronyFire && positions >= 2 && !t->blastAmmoCount) {
        active -= positions;
        total -= positions;
    } else if (m_salvoFired) {
        total -= active;
        active = 0;
        m_salvoFired = false;
    } else {
        active -= 1;
        total -= 1;
    }
    // Without the floor at 0, three rounds fired from four positions would leave -1, which means
    // unlimited.
    if (!m.empty())
        m[0] = static_cast<std::int32_t>(std::max(active, 0LL));
    m_lastTotalAmmo = static_cast<int>(std::max(total, 0LL));

    if (t->destroyVehicleWhenNoAmmo && m_lastTotalAmmo == 0 && qz::game) {
        IObject* root = getRootParent(this);
        // Only a root that is a player control object is destroyed, and only where the game offers
        // the server interface.
        if (root && root->queryInterface(IID_IPlayerControlObject)) {
            if (auto* server = static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)))
                server->giveDamage(root, 1e10f, -1, -1, -1, Vec3(0, 0, 0), -1, false, true);
        }
    }
}

void FireArms::fireFinished()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    if (t->type == 3)
        deploy();
    // Until this call m_outOfAmmo still describes the magazine as it was before the shot.
    resyncOutOfAmmo();
    timeToFireFinished() = 0;
    if (t->disableWhenFired) {
        for (IObject* dummy : m_dummyProjectiles)
            dummy->updateFlags(OF_DISABLED, 0);
    } else if (t->fireArmsPositions.size() < 2) {
        for (IObject* dummy : m_dummyProjectiles)
            dummy->updateFlags(OF_VISIBLE, 0);
    }
    if (isChargeWeapon()) {
        m_heat = 0;
        m_fireRequested = false;
    }
    if (t->fireCameraShakeState > 0 && playerManager) {
        IPlayer* local = playerManager->getLocalHumanPlayer();
        // The shot's player is known only by id at this point, and -1 stands for no player, so the
        // shake is stopped only for the local human who fired.
        if (local && m_lastFiringPlayerId >= 0 && local->getId() == m_lastFiringPlayerId)
            shakeCamera(local, -1);
    }
}

// Only exactly 0 counts as out of ammo; unlimited and other negative counts do not, nor does a
// weapon without magazines.
void FireArms::resyncOutOfAmmo()
{
    std::vector<std::int32_t>& m = mags();
    m_outOfAmmo = !m.empty() && m[0] == 0;
}

// Traces two lines: from the weapon forward to the muzzle, then from the muzzle straight down its
// up axis by distance. With a projectile offset of 2 and a distance of 1.5, that is 2 units ahead
// and then 1.5 down. Without a root or an object manager the answer is false.
bool FireArms::isSpawnCloseToVehicle(float distance, IPlayer*)
{
    IObject* root = getRootParent(this);
    if (!root || !objectManager)
        return false;
    const FireArmsTemplate* t = fireArmsTemplate();
    Mat4 m;
    if (t->fireInCameraDof)
        m = getFireArmsTransformation();
    else if (t->fireInRootDof)
        m = root->getAbsoluteTransformation();
    else
        m = getAbsoluteTransformation();

    PCOObjectAndFlagPredicator filter(root, kVehicleMask);
    IObject* hit = nullptr;
    Vec3 point, normal;
    int material = 0;
    const Vec3 start = m.getPosition();
    const Vec3 along = m.getRow(2) * t->projectilePosition.z;
    if (objectManager->intersectLine(hit, point, normal, material, start, along, &filter, true, false))
        return true;
    const Vec3 muzzle = start + along;
    return objectManager->intersectLine(hit, point, normal, material, muzzle, m.getRow(1) * -distance, &filter, true,
                                        false);
}

} // namespace vorn::mox2::world
