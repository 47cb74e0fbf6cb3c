/*
 * Chooses between free flight, chasing a player, a control point view and a death shot, and writes
 * the result as the camera's own transformation. handlePlayerInput sets m_chaseMode and flies the
 * camera, handleUpdate advances the death timer and keeps free flight above the terrain, and
 * updateDeathCamera places the camera in the other views. All three ask useFreeCamera,
 * useChaseCamera or useCPCamera, at most one of which is true at a time. setDeathCamera stores the
 * place and restarts the timer that deathPositionShot later reads. Without a host set through
 * setFreeCameraHost, mode input is ignored, the timer stands still and no death shot is drawn.
 */
#include "engine/world/cameras/FreeCamera.h"

#include <algorithm>
#include <cmath>

#include "core/math/MathUtils.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IControlPointTemplate.h"
#include "engine/world/faces/IFreeCameraHost.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "engine/world/cameras/LookAt.h"
#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::world {

bool FreeCamera::m_enableFreeCamera = false;
float FreeCameraTemplate::m_freeCameraBaseSpeed = 1.0f;
float FreeCameraTemplate::m_freeCameraSlowSpeed = 0.1f;
float FreeCameraTemplate::m_freeCameraFastSpeed = 10.0f;

namespace {

// Null until setFreeCameraHost is called, and not deleted here, so readers test it first;
// onGameServer includes that test.
IFreeCameraHost* g_host = nullptr;

const Vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr std::uint32_t kBelowGroundMarks = 0x1000000u | 0x2000000u;

// One of the two bits is enough, and a null object counts as unmarked.
bool carriesBelowGroundMark(const IObject* o) { return o && (o->m_flags & kBelowGroundMarks) != 0; }

// The death shots below ground pass no up hint; the picture then keeps the
// world's up axis instead of losing its side axes.
Vec3 upHint(const Vec3& u) { return u == Vec3(0.0f, 0.0f, 0.0f) ? kUp : u; }

bool onGameServer() { return g_host && g_host->isGameServer(); }

} // namespace

void setFreeCameraHost(IFreeCameraHost* host) { g_host = host; }
IFreeCameraHost* getFreeCameraHost() { return g_host; }

void setTransformation(IObject* obj, const Mat4& m)
{
    if (obj->m_parent)
        obj->setRelativeTransformation(m);
    else
        obj->setAbsoluteTransformation(m);
}

bool FreeCameraPredicator::predicate(IObject* o)
{
    if (rootObjectOf(o) == m_root)
        return false;
    if (o->m_template && o->m_template->getClassID() == CID_QZSoldierTemplate)
        return false;
    // Every bit of the mask has to be set, not just one of them.
    return (o->m_flags & m_mask) == m_mask;
}

void checkIfRayHitAnyObject(Vec3 from, Vec3& to, IObject* ignore)
{
    if (!objectManager)
        return;
    // Left at full length because its length tells intersectLine where the segment ends; it is
    // normalized only after a hit, so that 0.1 is a real distance. From z = 0 to z = 10 with a hit
    // at z = 4, `to` becomes z = 3.9. Without a hit, `to` keeps its value.
    Vec3 dir = to - from;
    FreeCameraPredicator predicator(rootObjectOf(ignore), OF_HAS_COLLISION);
    IObject* hit = nullptr;
    Vec3 point;
    Vec3 normal;
    int lod = 0;
    if (objectManager->intersectLine(hit, point, normal, lod, from, dir, &predicator, true, true) && hit) {
        dir.normalize();
        to = point - dir * 0.1f;
    }
}

int FreeCameraTemplate::release()
{
    // The count goes into a local because m_refCount can't be read once the object is deleted. It
    // starts at 1, so the creator already holds one reference.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* FreeCameraTemplate::queryInterface(unsigned int iid) const
{
    // The method is const but hands out mutable interfaces, hence the cast. No reference is added
    // here for the caller.
    auto* self = const_cast<FreeCameraTemplate*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IObjectTemplate:
        return static_cast<IObjectTemplate*>(self);
    case IID_IBundleTemplate:
        return static_cast<IBundleTemplate*>(self);
    default:
        return nullptr;
    }
}

void* FreeCameraTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_FreeCameraTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* FreeCameraTemplate::createObject() const
{
    return new FreeCamera(this);
}

FreeCamera::FreeCamera(const FreeCameraTemplate* t) : Bundle(t)
{
    updateFlags(OF_IN_GRID | OF_DYNAMIC, 0);
    updateFlags(OF_HAS_UPDATE, 0);
}

FreeCamera::~FreeCamera() = default;

IBase* FreeCamera::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<FreeCamera*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IObject: return static_cast<IObject*>(self);
    case IID_ICameraObject: return static_cast<ICameraObject*>(self);
    case IID_IEntryPointObject: return static_cast<IEntryPointObject*>(self);
    case IID_IPlayerControlObject: return static_cast<IPlayerControlObject*>(self);
    default: return nullptr;
    }
}

void FreeCamera::init()
{
    SimpleObject::init();
    // The camera is its own single camera and its own control object. Key 0 has to agree with
    // getPcoId(), which returns 0 and is also the id passed to setVehicle.
    m_cameras.push_front(this);
    m_pcos[0] = this;
}

void FreeCamera::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_FreeCameraNetworkable);
}

bool FreeCamera::getTransformation(float, Mat4& out)
{
    out = getAbsoluteTransformation();
    return true;
}

bool FreeCamera::setViewMode(CameraViewMode mode, IObject*, bool)
{
    // Whatever mode is asked for, the camera falls back to CVM_DEFAULT; the result tells whether
    // that was the mode requested.
    m_viewMode = CVM_DEFAULT;
    return mode == CVM_DEFAULT;
}

const Mat4& FreeCamera::getExternCameraTrans()
{
    // The free camera has no extern view; callers get an identity to read.
    static const Mat4 identity;
    return identity;
}

bool FreeCamera::enter(IPlayer* player, int& seat)
{
    // An occupied camera refuses the newcomer. This overload does not call setVehicle on the
    // player, unlike enter(IPlayer*, bool), which also takes the seat without asking whether it is
    // occupied.
    if (m_player)
        return false;
    m_player = player;
    if (player)
        m_spectator = player->isSpectator();
    seat = getInputId();
    return true;
}

bool FreeCamera::exit(IPlayer*)
{
    if (!m_player)
        return false;
    m_spectator = false;
    m_player = nullptr;
    return true;
}

void FreeCamera::enter(IPlayer* player, bool)
{
    if (!player)
        return;
    m_player = player;
    player->setVehicle(this, getPcoId());
    m_spectator = player->isSpectator();
}

void FreeCamera::exit(bool)
{
    if (!m_player)
        return;
    exitPlayer();
    m_viewMode = CVM_DEFAULT;
}

bool FreeCamera::exitPlayer()
{
    if (m_player) {
        // Has to come before m_player is cleared, as the call goes through it. The -1 undoes the
        // id given by enter(IPlayer*, bool).
        m_player->setVehicle(nullptr, -1);
        m_spectator = false;
        m_player = nullptr;
    }
    // False is returned whether or not somebody was seated; exit(bool) ignores it.
    return false;
}

bool FreeCamera::useFreeCamera()
{
    // A spectator is governed by the personal m_chaseMode: 0 flies, 1 and 2 chase the team of that
    // number, 3 shows a control point. For everybody else the shared m_enableFreeCamera decides
    // and m_chaseMode has no say.
    return m_spectator ? m_chaseMode == 0 : m_enableFreeCamera;
}

bool FreeCamera::useChaseCamera()
{
    if (m_spectator)
        return m_chaseMode == 1 || m_chaseMode == 2;
    // With free flight disabled and the death camera switched off, a non-spectator has none of the
    // three views, and updateDeathCamera then just runs liftAboveSurface.
    return !m_enableFreeCamera && m_deathCameraActive;
}

bool FreeCamera::useCPCamera()
{
    return m_spectator && m_chaseMode == 3;
}

bool FreeCamera::chaseTeamValid(int team) const
{
    // For a spectator the mode doubles as the team number, so mode 2 admits players of team 2.
    // Others may follow their own team, and without a player or record nobody is valid.
    if (m_spectator)
        return m_chaseMode != 0 && m_chaseMode == team;
    const IPlayerRecord* record = m_player ? playerRecord(m_player) : nullptr;
    return record && record->getTeam() == team;
}

int FreeCamera::tryChaseMode(int m) const
{
    switch (m) {
    case 0: return 0;
    case 1:
    // A team with nobody to chase is refused and the current mode stays: asking for 2 from mode 0
    // while team 2 is empty returns 0.
    case 2: return playerManager && playerManager->getNrOfChaseablePlayersInTeam(m) > 0 ? m : m_chaseMode;
    case 3: return 3;
    default: return m_chaseMode;
    }
}

int FreeCamera::getNextChaseMode(int m) const
{
    // -1 stands for the current mode. The loop skips teams without chaseable players: from 0 with
    // team 1 empty and team 2 populated, n goes 1, then 2, and 2 is returned. With both teams
    // empty it ends at 3, which needs no players. From 3, n becomes 4 and wraps to 0.
    int c = m == -1 ? m_chaseMode : m;
    int n;
    for (;;) {
        n = c + 1;
        if (c >= 2)
            break;
        if (playerManager && playerManager->getNrOfChaseablePlayersInTeam(n) > 0)
            break;
        c = n;
    }
    return n <= 3 ? n : 0;
}

bool FreeCamera::getTerrainHeight(const Vec3& p, float& height) const
{
    if (!geom::terrainBase)
        return false;
    const float h = geom::terrainBase->getHeight(p.x, p.z);
    if (h != 0.0f) {
        height = h;
        return true;
    }
    // Exactly 0 may be a hole in the height data: average the neighbours
    // that have a height.
    const float s = geom::terrainBase->getXZScale();
    // The neighbours lie one grid step away along x and z. Those at or below 0 are left out, so
    // 12, 0, 14 and 10 give 36 / 3 = 12. If none remains the result is false and height is not
    // written.
    const float samples[4] = {geom::terrainBase->getHeight(p.x - s, p.z), geom::terrainBase->getHeight(p.x + s, p.z),
                              geom::terrainBase->getHeight(p.x, p.z - s), geom::terrainBase->getHeight(p.x, p.z + s)};
    float sum = 0.0f;
    int count = 0;
    for (float sample : samples) {
        if (sample > 0.0f) {
            sum += sample;
            ++count;
        }
    }
    if (count == 0)
        return false;
    height = sum / static_cast<float>(count);
    return true;
}

void FreeCamera::handleUpdate(float dt, unsigned int)
{
    // -1 marks a timer that is not running; adding dt to it would turn it into a seemingly valid
    // time.
    if (onGameServer() && m_deathCameraActive && m_deathCameraTime != -1.0f)
        m_deathCameraTime += dt;
    if (useFreeCamera()) {
        Vec3 p = getAbsolutePosition();
        float h = 0.0f;
        // getTerrainHeight has to be evaluated first because it fills h. Over terrain at 5, a
        // camera at 5.2 is raised to 6; m_belowGround switches this off so that a camera under the
        // terrain is not thrown to the surface.
        if (getTerrainHeight(p, h) && p.y < h + 1.0f && !m_belowGround) {
            p.y = h + 1.0f;
            setAbsolutePosition(p);
        }
    }
}

void FreeCamera::handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt)
{
    if (m_parent)
        return;
    // Read again on each input because the player's spectator status may change while seated.
    if (player)
        m_spectator = player->isSpectator();

    if (onGameServer() && g_host->getGameStatus() != 4) {
        const std::uint8_t old = m_chaseMode;
        int modeInput = -1;
        // Relies on the four camera mode inputs having consecutive values. If several are pressed,
        // the lowest wins.
        for (int k = 0; k < 4 && modeInput < 0; ++k)
            if (input.isPressed(io::PICameraMode1 + k))
                modeInput = k;
        // Moves to another target once per key press: the latch is cleared here and set again only
        // when none of the mode or toggle inputs is held. Without it a held key would step on each
        // input.
        auto step = [&](bool backwards) {
            if (!m_inputLatch || !(useChaseCamera() || useCPCamera()))
                return;
            followNext(backwards);
            // A time of 10 lies past the last phase of the death shot, so a target chosen by hand
            // ends that shot.
            if (m_followedPlayerId != -1 || m_followedControlPointId != -1)
                m_deathCameraTime = 10.0f;
            m_inputLatch = false;
        };
        if (modeInput >= 0) {
            if (m_inputLatch) {
                m_chaseMode = static_cast<std::uint8_t>(tryChaseMode(modeInput));
                m_inputLatch = false;
            }
        } else if (input.isPressed(io::PIAction)) {
            if (m_inputLatch) {
                m_chaseMode = static_cast<std::uint8_t>(getNextChaseMode(-1));
                m_inputLatch = false;
            }
        } else if (input.isPressed(io::PIToggleCameraPrevious)) {
            step(true);
        } else if (input.isPressed(io::PIToggleCameraMode)) {
            step(false);
        } else {
            // Reached only when none of the inputs tested above is pressed. This rearms the latch
            // for the next press.
            m_inputLatch = true;
        }
        // A new chase mode needs a target at once, since the old one may belong to the other team.
        // Switching to the control point view needs nothing here, because updateDeathCamera picks
        // a point when none is set.
        if (m_chaseMode != old && useChaseCamera()) {
            followNext(false);
            if (m_followedPlayerId != -1 || m_followedControlPointId != -1)
                m_deathCameraTime = 10.0f;
        }
    }

    if (!useFreeCamera())
        return;
    const float strafe = input.value(io::PIYaw);
    const float move = input.value(io::PIThrottle);
    const float turn = input.value(io::PIMouseLookX);
    const float tilt = input.value(io::PIMouseLookY);
    // Dead zone: the camera is left untouched only if all four inputs are small. Once one exceeds
    // 0.01, the small ones are applied too.
    if (std::fabs(strafe) < 0.01f && std::fabs(move) < 0.01f && std::fabs(turn) < 0.01f && std::fabs(tilt) < 0.01f)
        return;
    float speed = FreeCameraTemplate::m_freeCameraBaseSpeed;
    // Walk and run multiply, so with the default factors holding both gives 1 * 0.1 * 10 = 1, the
    // base speed.
    if (input.isPressed(io::PIWalk))
        speed *= FreeCameraTemplate::m_freeCameraSlowSpeed;
    if (input.isPressed(io::PIRun))
        speed *= FreeCameraTemplate::m_freeCameraFastSpeed;

    // Both moves use the axes from before this input's rotation. At speed 1, full input covers 20
    // units per second, or 1 unit for a dt of 0.05.
    setAbsolutePosition(getAbsolutePosition() +
                        getAbsoluteTransformation().getRow(0) * (strafe * speed * 20.0f * dt));
    setAbsolutePosition(getAbsolutePosition() + getAbsoluteTransformation().getRow(2) * (move * speed * 20.0f * dt));

    Mat4 m = getAbsoluteTransformation();
    // In degrees, as turnRows expects: an input of 0.5 over 0.02 seconds gives 1 degree.
    const float turnAngle = turn * dt * 100.0f;
    if (turnAngle != 0.0f)
        turnRows(m, turnAngle, m.getRow(1));
    setTransformation(this, m);
    // Read back after the turn so that the tilt goes about the already turned right axis.
    m = getAbsoluteTransformation();
    const float tiltAngle = tilt * dt * 100.0f;
    if (tiltAngle != 0.0f)
        turnRows(m, tiltAngle, m.getRow(0));
    setTransformation(this, m);

    // Level the right axis and square the frame: the camera never rolls.
    m = getAbsoluteTransformation();
    Vec3 right(m.getRow(0).x, 0.0f, m.getRow(0).z);
    right.normalize();
    m.setRow(0, right);
    // Each cross product uses rows already corrected, so the order right, up, forward matters, and
    // so does the operand order: forward (0,0,1) cross right (1,0,0) gives up (0,1,0), while
    // swapping them would point it down.
    Vec3 up = m.getRow(2).cross(m.getRow(0));
    up.normalize();
    m.setRow(1, up);
    Vec3 forward = m.getRow(0).cross(m.getRow(1));
    forward.normalize();
    m.setRow(2, forward);
    setTransformation(this, m);
}

void FreeCamera::setDeathCamera(bool on, IObject* dead)
{
    // Switching off leaves the followed ids, the stored place and the timer as they are.
    if (!on) {
        m_deathCameraActive = false;
        m_belowGround = false;
        return;
    }
    m_deathCameraActive = true;
    m_followedPlayerId = -1;
    m_followedControlPointId = -1;
    // Cleared on each activation, so a caller that wants a trace object has to set it after this
    // call, as chaseShot does.
    m_traceObjectId = NO_TRACE_OBJECT;
    if (!dead) {
        // Without a dead object there is no place to show: the timer stays stopped, and
        // updateDeathCamera leaves the camera alone in chase view.
        m_deathCameraTime = -1.0f;
        return;
    }
    m_belowGround = carriesBelowGroundMark(dead);
    m_deathTrans = dead->getAbsoluteTransformation();
    m_deathCameraTime = 0.0f;
    const Vec3 d = m_deathTrans.getPosition();
    // NaN needs its own tests because it compares unequal to everything. The exact origin is
    // treated as no position at all. In both cases a living player is tried first, then the host's
    // position for the team.
    if (std::isnan(d.x) || std::isnan(d.y) || std::isnan(d.z) || d == Vec3(0.0f, 0.0f, 0.0f)) {
        followNext(false);
        if (m_followedPlayerId == -1) {
            const IPlayerRecord* record = m_player ? playerRecord(m_player) : nullptr;
            if (record && g_host) {
                // Resets the rotation, and goes first because it would otherwise overwrite the
                // position set next.
                setAbsoluteTransformation(Mat4());
                setAbsolutePosition(g_host->getBeforeSpawnCameraPosition(record->getTeam()));
            }
            // No shot over an unusable place, whether or not the camera moved.
            m_deathCameraTime = -1.0f;
        }
    }
}

bool FreeCamera::isCandidate(IPlayer* p) const
{
    const IPlayerRecord* record = playerRecord(p);
    // Reads m_player without a test; followNext checks it before calling.
    return record && chaseTeamValid(record->getTeam()) && record->isAlive() && !p->getIsAIPlayer() &&
           p->getId() != m_player->getId();
}

namespace {

// The next candidate after `current` in walking order, the first after the
// last one, and the first when `current` is not among them; -1 for none.
template <class Range, class IdOf, class IsCandidate>
int nextAfter(const Range& items, bool backwards, int current, IdOf idOf, IsCandidate isCandidate)
{
    // With candidates 4, 7 and 9 and current 7, first becomes 4 and 9 is returned; with current 9
    // the walk runs out and returns 4. Walking backwards from 4 meets 9 first and wraps to it. The
    // current item never becomes first, so if it is the sole candidate the result is -1.
    bool foundCurrent = false;
    int first = -1;
    auto visit = [&](auto begin, auto end) {
        for (auto it = begin; it != end; ++it) {
            if (!isCandidate(*it))
                continue;
            const int id = idOf(*it);
            if (id == current) {
                foundCurrent = true;
                continue;
            }
            if (first == -1)
                first = id;
            if (foundCurrent)
                return id;
        }
        return first;
    };
    return backwards ? visit(items.rbegin(), items.rend()) : visit(items.begin(), items.end());
}

} // namespace

void FreeCamera::followNext(bool backwards)
{
    // Outside the chase and control point views neither id changes.
    if (useChaseCamera()) {
        if (!m_player || !playerManager) {
            m_followedPlayerId = -1;
            return;
        }
        m_followedPlayerId = nextAfter(
            playerManager->getPlayers(), backwards, m_followedPlayerId, [](IPlayer* p) { return p->getId(); },
            [this](IPlayer* p) { return isCandidate(p); });
    } else if (useCPCamera()) {
        if (!objectManager)
            return;
        m_followedControlPointId = nextAfter(
            objectManager->getControlPointVector(), backwards, m_followedControlPointId,
            [](IObject* cp) { return static_cast<int>(cp->m_id); }, [](IObject* cp) { return cp != nullptr; });
    }
}

void FreeCamera::updateDeathCamera()
{
    // In free flight the position belongs to handlePlayerInput and handleUpdate.
    if (useFreeCamera())
        return;
    if (useCPCamera()) {
        if (m_followedControlPointId == -1)
            followNext(false);
        if (m_followedControlPointId == -1 || !objectManager)
            return;
        IObject* point = nullptr;
        // Only the id is kept between calls, so the point is looked up each time; if it no longer
        // exists, the camera stays where it was.
        for (IObject* cp : objectManager->getControlPointVector())
            if (cp && static_cast<int>(cp->m_id) == m_followedControlPointId)
                point = cp;
        if (!point)
            return;
        const Vec3 c = point->getAbsolutePosition();
        const auto* cpTemplate =
            point->m_template ? dynamic_cast<const IControlPointTemplate*>(point->m_template) : nullptr;
        const Vec3 offset = cpTemplate ? cpTemplate->getFreeCamOffset() : Vec3();
        Mat4 m;
        setAbsoluteTransformation(calcLookAtMatrix(m, c + offset, c, kUp));
        return;
    }
    if (useChaseCamera()) {
        if (m_deathCameraTime == -1.0f)
            return;
        // Past 10 seconds with nobody followed, a target is picked automatically. Until then the
        // death shot, or the last frame it left, remains in view.
        if (m_deathCameraTime > 10.0f && m_followedPlayerId == -1)
            followNext(false);
        // chaseShot runs only with a target, and may itself give up and hand over to the death
        // shot.
        if (m_followedPlayerId == -1 || !chaseShot())
            deathPositionShot();
    }
    liftAboveSurface();
}

// False when the death-position shot is to be shown instead.
bool FreeCamera::chaseShot()
{
    if (!playerManager)
        return false;
    IPlayer* p = playerManager->getPlayerFromId(m_followedPlayerId);
    if (!p) {
        followNext(false);
    } else {
        m_belowGround = carriesBelowGroundMark(p->getVehicle());
        const IPlayerRecord* record = playerRecord(p);
        // setDeathCamera clears the followed id, which leads to the false return below and starts
        // the death shot of that player. If the place was unusable it may have picked another
        // player instead, and the chase goes on with that one.
        if (record && !record->isAlive()) {
            // Take over the death shot of the player we were watching.
            setDeathCamera(true, p->getVehicle());
            IObject* theirs = record->getFreeCamera();
            auto* theirCamera =
                theirs ? static_cast<ICameraObject*>(theirs->queryInterface(IID_ICameraObject)) : nullptr;
            if (theirCamera)
                m_traceObjectId = theirCamera->getTraceObjectId();
        }
    }
    if (m_followedPlayerId == -1)
        return false;
    // Fetched again because followNext or setDeathCamera may have changed the id.
    p = playerManager->getPlayerFromId(m_followedPlayerId);
    ICameraObject* camera = p ? p->getCamera() : nullptr;
    auto* view = camera ? static_cast<IObject*>(camera->queryInterface(IID_IObject)) : nullptr;
    if (!view)
        return true;  // nothing to place this frame; the lift still applies
    const Mat4 v = view->getAbsoluteTransformation();
    IObject* vehicle = p->getVehicle();
    IObject* root = rootObjectOf(vehicle ? vehicle : view);
    // The bounding radius sets the chase distance, so larger objects are viewed from farther away.
    float r = root->getBoundingRadius();

    Vec3 target = v.getPosition();
    IObject* riding = nullptr;
    if (IPlayerControlObject* pco = findPlayerControlObject(vehicle, &riding)) {
        const Vec3 o = pco->getRidingWithOffset();
        r *= pco->getRidingWithDistMod();
        // The offset is applied along the view's own axes: (0, 2, 0) raises the target by 2 along
        // the view's up axis, while positive x and z move it left and back.
        if (!(o == Vec3(0.0f, 0.0f, 0.0f)))
            target = v.getPosition() - v.getRow(0) * o.x + v.getRow(1) * o.y - v.getRow(2) * o.z;
    }
    // Behind and slightly above: a radius of 5 gives 5 back and 1.5 up.
    const Vec3 wanted = (-v.getRow(2) + v.getRow(1) * 0.3f) * r;
    Vec3 delta = wanted - m_chaseOffset;
    // Shifts the goal against the motion, so the camera trails a moving object: 10 units per
    // second puts it 6 units farther behind.
    if (root->m_physicsNode)
        delta -= root->m_physicsNode->getPositionalSpeed() * 0.6f;
    const float fps = g_host ? g_host->getSimulationFps() : 30.0f;
    // Share of the remaining gap closed per call: about 0.064 at 30 frames per second and 0.033 at
    // 60. Two steps at 60 equal one at 30, so the easing takes the same time at either rate if
    // called once per simulation frame.
    const float k = 1.0f - std::exp(-2.0f / fps);
    Vec3 eye = target + (m_chaseOffset + delta * k);
    float h = 0.0f;
    if (getTerrainHeight(eye, h) && eye.y < h + 1.0f && !m_belowGround)
        eye.y = h + 1.0f;
    // Comes after the terrain correction so that the line is tested to the corrected eye.
    checkIfRayHitAnyObject(target, eye, root);
    Mat4 m;
    setAbsoluteTransformation(calcLookAtMatrix(m, eye, target, kUp));
    // Stores the offset after terrain and collision corrections, so the next call eases on from
    // where the camera really is.
    m_chaseOffset = eye - target;
    return true;
}

void FreeCamera::deathPositionShot()
{
    if (!g_host)
        return;
    const Vec3 d = m_deathTrans.getPosition();
    const float tau = m_deathCameraTime;
    const int type = g_host->getDeathCameraType();
    const bool single = g_host->getGameMode() == 0;
    Vec3 eye = d;
    Vec3 up(0.0f, 0.0f, 0.0f);
    Mat4 m;
    if (type == 0 || single || type == 1) {
        if (tau < 3.0f) {
            // Goes from 0 to about 1 over three seconds, fast at first and slowing at the top. At
            // 1.5 seconds it is 0.71, which puts the eye about 21.5 above the place.
            const float rise = std::sin(tau / 3.0f * 3.14f * 0.5f);
            if (!m_belowGround) {
                eye.y = d.y + 1.0f + 29.0f * rise;
                // The view is straight down, where the world's up axis is parallel to the forward
                // axis and cannot fix the side axes. This horizontal hint does, and slowly spins
                // the picture.
                up = Vec3(std::cos(tau * 0.5f), 0.0f, std::sin(tau * 0.5f));
            } else {
                // Below ground the eye stays within 1 unit of the place, fixed for type 0 or game
                // mode 0 and rising otherwise.
                eye.y = (type == 0 || single) ? d.y + 1.0f : d.y + rise;
            }
            setAbsoluteTransformation(calcLookAtMatrix(m, eye, d, upHint(up)));
        } else if (type == 1 && !single && tau < 5.0f) {
            IObject* killer = objectManager ? objectManager->getObjectFromGrid(m_traceObjectId) : nullptr;
            if (!killer)
                return;
            // Runs from 0 at 3 seconds to 1 at 5; at 4 seconds it is 0.5.
            const float f = (tau - 3.0f) * 0.5f;
            if (!m_belowGround) {
                // Height and up hint continue the first phase: 1 + 29 = 30, and an angle of 3 *
                // 0.5 = 1.5. Changing one phase alone would make the picture jump at 3 seconds.
                eye.y = d.y + 30.0f;
                const Vec3 a(std::cos(1.5f), 0.0f, std::sin(1.5f));
                up = a + (kUp - a) * f;
                up.normalize();
            } else {
                eye.y = d.y + 1.0f;
            }
            // Slides the point looked at from the place of death to the traced object, while the
            // hint above blends to the world's up axis.
            const Vec3 target = d + (killer->getAbsolutePosition() - d) * f;
            setAbsoluteTransformation(calcLookAtMatrix(m, eye, target, upHint(up)));
        }
    }
}

void FreeCamera::liftAboveSurface()
{
    if (!geom::terrainBase || m_belowGround)
        return;
    Vec3 p = getAbsolutePosition();
    const float ground = geom::terrainBase->getHeight(p.x, p.z) + 1.0f;
    const float water = geom::terrainBase->getWaterLevel(p.x, p.z, 100.0f) + 1.0f;
    // The higher surface counts: ground at 8 and water at 10 give a lower limit of 11.
    const float lim = std::max(ground, water);
    if (p.y < lim) {
        p.y = lim;
        setAbsolutePosition(p);
    }
}

} // namespace vorn::mox2::world
