#pragma once
// Every weapon of the world: an animated bundle with magazines, four timers,
// heat, a deviation and an optional zoom, set up by its template. Magazines
// may be shared with another weapon of the same holder (the weapon link).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Random.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/templates/GameTemplateEnums.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/ProjectileWeapon.h"
#include "net/networkables/FireArmsFace.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::rend {
class IRenderView;
} // namespace vorn::mox2::rend

namespace vorn::mox2::world {

class FireArms;
class ISoldierSettings;

// Told of every shot of a fire arm; the AI's weapon records register one.
class FireArmsCallback {
public:
    virtual void fire() = 0;

protected:
    ~FireArmsCallback() = default;
};

// What a weapon asks of the soldier that holds it on a shot; the soldier
// implements it, and a holder without it is left alone.
class IFireArmsHolder {
public:
    virtual void triggerUbAnimation(const std::string& standing, const std::string& lying) = 0;
    virtual void triggerFireAnimation() = 0;
    virtual void calcRecoil() = 0;

protected:
    ~IFireArmsHolder() = default;
};

class FireArmsTemplate : public AnimatedBundleTemplate {
public:
    FireArmsTemplate() = default;

    std::uint32_t getClassID() const override { return CID_FireArmsTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    // Given as maximum, added per shot, taken off per update.
    void setFireDev(float maximum, float added, float takenOff)
    {
        fireDevAdd = added, fireDevSub = takenOff, fireDevMax = maximum;
    }
    void setMinDev(float value) { minDev = value; }
    void addFireArmsPosition(const Vec3& position, const Vec3& rotation)
    {
        fireArmsPositions.push_back(position);
        fireArmsRotations.push_back(rotation);
    }
    void setTracerTemplate(const std::string& name, const RandomDistribution& interval)
    {
        tracerTemplate = name;
        tracerInterval = interval;
    }
    // Keeps the index unchanged while no state machine is active.
    void setFireCameraShakeAnimationState(const std::string& name);
    float getSoundOverlapTime() const { return soundOverlapTime; }
    void setSoundOverlapTime(float v) { soundOverlapTime = v; }
    bool getSpawnOverGroundOnly() const { return spawnOverGroundOnly; }
    void setSpawnOverGroundOnly(bool v) { spawnOverGroundOnly = v; }

    // Settings, filled by the template commands; seconds, degrees.
    float DetectionTime = 4.0f;
    bool noFireCloseToVehicle = false;
    bool fireArmLimSet = false;
    float leftAngle = 0, rightAngle = 0, upAngle = 0, downAngle = 0, lieUpAngle = 0, lieDownAngle = 0;
    float fireDelay = 0;
    float hideDuringFireTime = 0;
    float recoilSpeed = 0;
    float recoilSize = 1.0f;
    bool changeWeaponWhenNoAmmo = false;
    bool destroyVehicleWhenNoAmmo = false;
    std::string alternateAmmoTemplate, projectileTemplate, projectile2Template, tracerTemplate,
        visibleDummyProjectileTemplate, visibleBarrelTemplate;
    Vec3 projectilePosition;
    Vec3 fireInDofOffset;
    std::vector<Vec3> fireArmsPositions;
    std::vector<Vec3> fireArmsRotations;
    int magSize = 30;
    int startingMag = -1;
    bool altFireAmmoPickup = false;
    bool preservePickedUpProjectile = true;
    int type = 0;
    int numOfMag = 3;
    int ammoType = 0;
    float reloadTime = 1.0f;
    float singleBulletReloadTime = 0;
    float roundOfFire = 10.0f;
    float exhaustRepairTime = 100.0f;
    float delayToUse = 0;
    RandomDistribution tracerInterval;
    bool fireOnce = false, altFireOnce = false, autoReload = false, selfDestroy = false;
    bool fireInCameraDof = false, fireInRootDof = false, deployOnGround = false, autoFire = false;
    float unZoomBetweenFireTime = 0;
    bool useScope = false;
    float zoomFov = -1.0f;
    float soldierZoomFov = -1.0f;
    Vec3 soldierZoomPosition;
    Vec3 soldierCameraPosition;
    bool addRootSpeed = true;
    bool createProjectilesOnDemand = false;
    int GUIIndex = 0;
    AmmoType hudAmmoType = ATNone;
    std::string ammoIcon, ammoBar, ammoBarFill;
    int ammoBarSize = 0, ammoBarPosX = 5, ammoBarPosY = -11, ammoBarTextPosX = 6, ammoBarTextPosY = 4;
    bool hasMag = true;
    CrossHairType crossHairType = CHTNone;
    std::string crossHairIcon = "hk.tga", scopeIcon = "sniper.tga", sightIcon = "scout_ring_128x128.tga";
    bool sniperSight = false;
    int inputFire = 8;
    int inputReload = 24;
    Vec3 rotationalSpeed;
    float velocity = 200.0f;
    float fireingForce = 0;
    float fireDevAdd = 0, fireDevSub = 0, fireDevMax = 0;
    float minDev = 0;
    float startingHeat = 0, heatAddWhenFire = 0;
    // Heat taken off per simulation tick; scripts give it per second.
    float coolDownPerTick = 0;
    RandomDistribution recoilForceUp{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution recoilForceLeftRight{CRDNone, 0.0f, 0.0f, false};
    bool hasRecoilForce = false;
    bool goBackOnRecoil = true;
    bool dropClipOnReload = true;
    bool velocityDependentOnHeat = false, TTLDependentOnHeat = false;
    float maxHeatTTL = 10.0f;
    // Scripts that overheat set it; without one an overheat has no delay.
    float timeDelayOnOverHeat = 0;
    bool asynchronyFire = false;
    float timeToNotAllowChange = -1.0f;
    int weaponLink = -1;
    float soundOverlapTime = 0.1f;
    int fireCameraShakeState = -1;
    bool blastAmmoCount = false;
    std::string altWeapon, altWeapon2;
    int altWeaponIndex = -1;
    bool detonateAltWeapon = false;
    bool allowReloadOnEmptyClipOnly = false;
    bool disableWhenFired = false;
    float ejectClipTime = 0;
    bool isMedpack = false, isRepairpack = false;
    bool disableAsynchronyFireOnAltFire = false;
    bool spawnOverGroundOnly = false;
};

class FireArms : public AnimatedBundle, public INetworkedFireArms, public IProjectileWeapon {
public:
    static constexpr std::int32_t kRandomSeed = 0x759dc150;

    explicit FireArms(const FireArmsTemplate* t);
    ~FireArms() override;

    IBase* queryInterface(unsigned int iid) const override;
    void init() override;
    void initNetworkableComp() override;
    void handleMessage(TemplateMessage kind, IPlayer* player) override;
    void handleUpdate(float dt, unsigned int frameFlags) override;

    // One shot; the player may be none (automatic or AI fire).
    void Fire(IPlayer* player);
    void consumeAmmo();
    void fireFinished();
    void resyncOutOfAmmo();
    // Whether a vehicle other than the weapon's own blocks the muzzle or
    // stands below it within distance.
    bool isSpawnCloseToVehicle(float distance, IPlayer* player);
    // Magazine kind 2: a scout camera instead of a shot.
    void placeScoutCamera(IPlayer* player);
    int getScoutCameraId() const { return m_scoutCameraId; }
    // Magazine kind 3: checked when the shot starts, put down when it ends.
    bool checkDeploy(const Mat4& fire) const;
    void deploy();
    void addFireCallback(FireArmsCallback* callback) { m_fireCallbacks.push_back(callback); }
    void removeFireCallback(FireArmsCallback* callback) { std::erase(m_fireCallbacks, callback); }

    // The projectile pool, spawned once through the game and reused.
    void initProjectilePool();
    void releaseProjectilePool();
    void detonateProjectiles();
    int getNumProjectiles();
    int getNumAliveProjectiles();
    IObject* createProjectile(IObjectTemplate* projectileTemplate);
    void createAllDummyProjectiles();
    void createAllBarrels();
    const std::vector<IObject*>& projectilePool() const { return m_projectilePool; }
    const std::vector<IObject*>& flameProjectilePool() const { return m_flameProjectilePool; }
    int projectilePoolSize() const { return m_projectilePoolSize; }
    int lastPoolIndex() const { return m_lastPoolIndex; }
    const std::vector<IObject*>& barrels() const { return m_barrels; }
    const std::vector<IObject*>& dummyProjectiles() const { return m_dummyProjectiles; }

    // Launches the projectile of one barrel; -1 without fire positions.
    void fireBarrel(IPlayer* player, Mat4& transformation, int barrel);
    // A projectile carried by the weapon until its next shot.
    void setAttachedProjectile(IObject* projectile) { m_attachedProjectile = projectile; }

    // IProjectileWeapon
    float getStartingGeneration() const override { return m_clusterDepth; }
    bool getHasFirstCollision() const override { return m_clusterFirstCollision; }
    void setHasFirstCollision(bool on) override { m_clusterFirstCollision = on; }
    bool getHasFirstCollisionPoint() const override { return m_clusterFirePositionValid; }
    const Vec3& getFirstCollisionPoint() const override;
    void setFirstCollisionPoint(const Vec3& point) override;
    Vec3 getWeaponPosition() const override { return getAbsolutePosition(); }
    Vec3 getAimingVector() const override;
    bool hasNetworkedProjectiles() const override;
    void fireClusterShot(const Mat4& transformation, const Vec3& velocity, float generation, float effectRadius,
                         bool fixedAngle, bool mirrored, bool zOffset, bool yOffset) override;
    IObject* createFlameProjectile(const Vec3& position, float value) override;

    const FireArmsTemplate* fireArmsTemplate() const { return static_cast<const FireArmsTemplate*>(m_template); }

    // The magazines in use: this weapon's own or, through the weapon link,
    // those of the weapon at the end of the chain. Element 0 is active.
    // Asked many times a tick (total ammo, reloads, the bots' checks): an
    // unlinked weapon answers inline.
    std::vector<std::int32_t>& mags() final
    {
        return fireArmsTemplate()->weaponLink == -1 ? m_mags : linkedMags();
    }
    std::vector<std::int32_t>& getAmmo() { return mags(); }
    // An empty magazine list reads an active magazine of 0.
    int getAmmoInActiveMag();
    void setAmmoInActiveMag(int rounds);
    virtual int getTotalAmmo();

    // Timers and the chamber of the weapon at the end of the cached link.
    float& timeToReloadFinished() { return linkEnd()->m_timeToReloadFinished; }
    float& timeToEjectClipFinished() { return linkEnd()->m_timeToEjectClipFinished; }
    float& timeToFireFinished() { return linkEnd()->m_timeToFireFinished; }
    float& timeToOverHeatFinished() { return linkEnd()->m_timeToOverHeatFinished; }
    bool& bulletInChamber() { return linkEnd()->m_bulletInChamber; }
    float getTimeToReloadFinished() { return timeToReloadFinished(); }
    float getTimeToEjectClipFinished() { return timeToEjectClipFinished(); }
    float getTimeToFireFinished() { return timeToFireFinished(); }

    IObjectTemplate* getAlternateAmmoTemplate() const { return m_alternateAmmoTemplate; }
    IObjectTemplate* getProjectileTemplate() const { return m_projectileTemplate; }
    int getAmmoType() const { return fireArmsTemplate()->ammoType; }
    // Builds a charge while the trigger is held and fires on release.
    bool isChargeWeapon() const
    {
        return fireArmsTemplate()->velocityDependentOnHeat || fireArmsTemplate()->TTLDependentOnHeat;
    }
    float getHeat() const { return m_heat; }
    bool getHasHeat() const { return fireArmsTemplate()->heatAddWhenFire > fireArmsTemplate()->coolDownPerTick; }
    bool isZoomed() const override { return m_zoomRestoreFov >= 0.0f; }
    // The alternative fire held back; with an alternative weapon either one's.
    bool getInhibtAltFire() const
    {
        return m_altFireBlocked || (m_alternativeWeapon && m_alternativeWeapon->getInhibtAltFire());
    }
    void setInhibtAltFire(bool on)
    {
        m_altFireBlocked = on;
        m_lastAltFireInputTime = on ? m_clock : 0.0f;
    }
    virtual float getDevMod() { return 1.0f; }
    virtual bool isHeldBySoldier() { return false; }
    float getMenuCrossHairRadius() const { return m_deviation; }
    float getMenuCrossHairSize() const { return m_deviation; }
    void setFakeFire(bool on) { m_fakeFire = on; }
    bool getFakeFire() const { return m_fakeFire; }
    int getRecoilCnt() const;
    float getTimeToNotAllowChange() const;
    Mat4 getFireArmsTransformation() const;
    // getFireArmsTransformation().getPosition(), the frame not copied.
    Vec3 getFireArmsTransformationPosition() const;
    // Both of getFireArmsTransformation and getFireArmsPosition from one
    // walk to the occupant's camera.
    void getFireArmsFrame(Mat4& transformation, Vec3& position) const;
    Vec3 getFireArmsPosition() const;

    // Recovers the fire deviation once per call (not per second) and adds
    // the floor and the AI's share, which lasts for this one update.
    virtual void updateDeviation(bool misc);
    void setAIDeviation(float value);
    // Zoom in unless a timer runs, zoom out when zoomed.
    void toggleZoom();
    void handleFrameUpdate(float dt) override;

    // Magazines and reload.
    void EjectClip();
    void Reload();
    void ReloadFinished();
    // Loads rounds by the magazine model; answers what did not fit.
    virtual int reloadAmmo(unsigned int rounds);
    bool startedEjecting() { return timeToEjectClipFinished() == fireArmsTemplate()->ejectClipTime; }
    bool startedReloading();
    virtual void checkIfToTriggerRefillSound();
    // The template asks for automatic reloading; a soldier holder may too.
    virtual bool hasAutoReload();
    // Takes a deployed object back into the weapon, which then owns it.
    void reloadWithObject(IObject* object);

    // Readiness (timers through the weapon link).
    virtual bool isReadyToUse();
    bool isReadyToUseFire();
    bool isReadyToAim();
    bool isAnimationReadyToUse(bool checkAim);
    bool isAltFireAnimationReadyToUse();
    int looseRounds() const { return m_looseRounds; }
    void setFireDeviation(float value) { m_fireDeviation = value; }
    float fireDeviation() const { return m_fireDeviation; }
    float zoomRestoreFov() const { return m_zoomRestoreFov; }
    float zoomTargetFov() const { return m_zoomTargetFov; }

    // INetworkedFireArms
    int getMagSize() const override { return fireArmsTemplate()->magSize; }
    int getNumOfMag() const override { return fireArmsTemplate()->numOfMag; }
    bool getDropClipOnReload() const override { return fireArmsTemplate()->dropClipOnReload; }
    INetworkedFireArms* getAlternativeWeapon() override { return m_alternativeWeapon; }
    void setZoom(bool zoomed) override;
    void setEjectRequested(bool value) override { m_ejectRequested = value; }
    void setClipLoaded(bool value) override { m_clipLoaded = value; }

    // Read by tests and the fire path.
    int tracerCountdown() const { return m_tracerCountdown; }
    bool hasClusterRecords() const { return m_clusterRandom != nullptr; }
    bool outOfAmmo() const { return m_outOfAmmo; }
    int lastTotalAmmo() const { return m_lastTotalAmmo; }
    float deviation() const { return m_deviation; }
    float fireInterval() const { return m_fireInterval; }
    bool ejectRequested() const { return m_ejectRequested; }
    bool clipLoaded() const { return m_clipLoaded; }
    FireArms* alternativeWeapon() const { return m_alternativeWeapon; }
    // The kit slot of the alternative weapon; -1 for none.
    int getAlternativeWeaponIndex() const { return m_alternativeWeaponIndex; }
    void setAlternativeWeaponIndex(int index) { m_alternativeWeaponIndex = index; }
    // The weapon whose magazines and timers this one uses (itself without a
    // link); the link is looked up again on each use.
    FireArms* linkedWeapon();
    // Records a recoiling shot at the game's input index.
    void recordRecoilInput(int inputIndex);
    // A deployed object held in the weapon; the weapon counts one round.
    void setStoredObject(IObject* object) { m_storedObject = object; }
    // The player whose view the zoom changes.
    void setQueuedPlayerId(int id) { m_queuedPlayerId = id; }

protected:
    // One step of the link: the fire arm this weapon's template links to,
    // found in the holder's inventory, or null.
    FireArms* resolveLink();
    // Unlinked weapons (nearly all) are their own end, answered in line:
    // the timers below are read many times a frame.
    FireArms* linkEnd() { return m_linkedWeaponId == 0 ? this : followLinks(); }
    FireArms* followLinks();
    float fullReloadTime();
    // The nearest player-control object when it is a soldier, else null.
    ISoldierSettings* soldierHolder() const;
    // The view of the player whose shot waits, then the server's own view.
    rend::IRenderView* queuedPlayerView() const;
    float currentFov() const;
    void applyFov(float fov) const;
    // Ready by the magazines: none, rounds left, or unlimited.
    bool magazineReady();
    // The player the refill signal and views belong to, or null.
    IPlayer* occupyingPlayer() const;
    // mags() through the weapon link.
    std::vector<std::int32_t>& linkedMags();

    float m_timeToReloadFinished = 0;
    float m_timeToEjectClipFinished = 0;
    float m_timeToFireFinished = 0;
    float m_timeToOverHeatFinished = 0;
    std::vector<std::int32_t> m_mags;
    float m_deviation = 0;
    float m_fireDeviation = 0;
    float m_aiDeviation = 0;
    IObjectTemplate* m_alternateAmmoTemplate = nullptr;
    IObjectTemplate* m_projectileTemplate = nullptr;
    IObjectTemplate* m_projectile2Template = nullptr;
    IObjectTemplate* m_tracerTemplate = nullptr;
    IObjectTemplate* m_visibleDummyProjectileTemplate = nullptr;
    IObjectTemplate* m_visibleBarrelTemplate = nullptr;
    std::unique_ptr<Random> m_clusterRandom;
    std::unique_ptr<Vec3> m_clusterFirePosition;
    std::unique_ptr<Vec3> m_clusterFireDirection;
    bool m_clusterFirePositionValid = false;
    float m_clusterDepth = -1.0f;
    int m_scoutCameraId = -1;
    float m_zoomRestoreFov = -1.0f;
    float m_zoomTargetFov = -1.0f;
    // Players are kept by id and looked up when used.
    int m_queuedPlayerId = -1;
    int m_lastFiringPlayerId = -1;
    float m_fireDelayTimer = 0;
    float m_hideTimer = 0;
    bool m_waitForEnable = false;
    float m_clock = 0;
    float m_lastFireInputTime = -1.0f;
    float m_lastAltFireInputTime = 0;
    bool m_fireBlocked = false;
    bool m_altFireBlocked = false;
    float m_keepAliveTimer = 0;
    int m_tracerCountdown = 0;
    bool m_fireRequested = false;
    float m_fireInterval = 0;
    float m_heat = 0;
    // The random state of the last spread, seeded from the input index.
    Random m_random;
    bool m_zoomed = false;
    float m_recoilTimer = 0;
    bool m_captureRecoilBase = true;
    Vec3 m_recoilBase;
    std::array<int, 10> m_recoilInputs{};
    int m_recoilRingPos = 0;
    int m_looseRounds = 0;
    bool m_fireQueued = false;
    bool m_fakeFire = false;
    std::uint8_t m_nextBarrel = 0;
    bool m_bulletInChamber = true;
    int m_lastTotalAmmo = 0;
    bool m_localHumanOperated = false;
    bool m_ejectRequested = false;
    bool m_clipLoaded = true;
    bool m_salvoFired = false;
    // Object id of the linked weapon, 0 while none was found.
    std::uint32_t m_linkedWeaponId = 0;
    FireArms* m_alternativeWeapon = nullptr;
    int m_alternativeWeaponIndex = -1;
    bool m_continueFire = false;
    bool m_fireInputSeen = false;
    IObject* m_storedObject = nullptr;
    bool m_outOfAmmo = false;

    // Fire path.
    std::vector<FireArmsCallback*> m_fireCallbacks;
    std::vector<IObject*> m_projectilePool;
    std::vector<IObject*> m_flameProjectilePool;
    int m_projectilePoolSize = 0;
    int m_nextPoolIndex = 0;
    int m_lastPoolIndex = 0;
    int m_nextFlameIndex = 0;
    std::vector<IObject*> m_barrels;
    std::vector<IObject*> m_dummyProjectiles;
    IObject* m_attachedProjectile = nullptr;
    bool m_clusterFirstCollision = false;

    // Fire-path helpers.
    bool isVehicleProjectileTemplate() const;
    IPlayer* lastFiringPlayer() const;
    IPlayer* queuedPlayer() const;
    // The nearest player-control object when it is a soldier, else null.
    IObject* soldierObject() const;
    void sendReload(IPlayer* player);
    Mat4 fireTransformation(IPlayer* player);
    // The firing clause shared by fire and alternative fire.
    void tryFire(IPlayer* player);
    void chargeRequest(IPlayer* player);
    void recordOwnership(IObject* projectile, IPlayer* player, const Vec3& launch, float speed);
    // Messages arrive between updates and carry the clock of the next one.
    bool fireMessageThisUpdate() const { return m_lastFireInputTime == m_clock; }
    bool altFireThisUpdate() const { return m_lastAltFireInputTime == m_clock; }

private:
    // The occupant's camera when the weapon fires from it, else null.
    IObject* firingCamera() const;
    // The steps of handleUpdate, in their order; the replayed update of an
    // input runs only the first ones. A true answer stops the keep-alive
    // countdown of this update.
    void keepFiringAfterARelease(const FireArmsTemplate* t, bool fireNow);
    void continueFire(const FireArmsTemplate* t, bool fireNow);
    bool firedByABot() const;
    void reloadAnEmptyChamber(const FireArmsTemplate* t);
    void repeatReplayedRecoil(const FireArmsTemplate* t);
    void updateFireLatches(const FireArmsTemplate* t, bool fireNow, bool replayed);
    bool countDownReload(float dt);
    void startShotOfTheParts(const FireArmsTemplate* t);
    void countDownShotTimers(float dt);
    void ejectAnEmptyClip(const FireArmsTemplate* t);
    void autoReloadAnEmptyMagazine();
    void fireAQueuedShot(float dt);
    void showThePartHiddenDuringAShot(float dt);
    void fireByItself(const FireArmsTemplate* t);
    bool refillARechargingMagazine(const FireArmsTemplate* t);
    void kickVisualRecoil(const FireArmsTemplate* t, float dt);
    void coolOrCharge(const FireArmsTemplate* t);
};

} // namespace vorn::mox2::world
