/*
 * Computes the view transformation of a camera object, by a different method for each view mode.
 * setViewMode guards the mode and prepares its state; getTransformation then advances a clock
 * shared by all cameras, calls the view method for the mode and stores the result relative to the
 * camera. That stored offset feeds the next chase step and answers calls with a zero dt. Fly-by
 * and track views go through a list of timed points, and a temporary view borrows the extern trace
 * mode until its time runs out. Player messages decide whether chase and recorded views may run.
 */
#include "engine/world/cameras/Camera.h"

#include <cmath>

#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/cameras/LookAt.h"
#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::world {

float Camera::s_timeStamp = 0.0f;
// Shared like the clock: it holds the mode of whichever camera computed a view last, not the last
// mode of this one.
int Camera::s_lastViewMode = 19;

namespace {

const Vec3 kUp(0.0f, 1.0f, 0.0f);

// a - b on x, y and z of all four rows.
Mat4 rowDifference(const Mat4& a, const Mat4& b)
{
    Mat4 d;
    for (int r = 0; r < 4; ++r)
        d.setRow(r, a.getRow(r) - b.getRow(r));
    return d;
}

// Counterpart of rowDifference: adding a stored difference to the same matrix gives the first
// operand back, up to rounding.
Mat4 rowSum(const Mat4& a, const Mat4& b)
{
    Mat4 s;
    for (int r = 0; r < 4; ++r)
        s.setRow(r, a.getRow(r) + b.getRow(r));
    return s;
}

// A share of 0 gives from and 1 gives to. Called repeatedly with 0.1 it leaves 0.9 of the gap each
// time, so a gap of 20 becomes 18, then 16.2.
Vec3 towards(const Vec3& from, const Vec3& to, float share) { return from + (to - from) * share; }

void switchCockpit(IObject* object, float compareValue)
{
    IObject* owner = nullptr;
    IPlayerControlObject* pco = findPlayerControlObject(object, &owner);
    if (!pco)
        return;
    if (IPlayer* player = pco->getOccupingPlayer())
        if (player->getIsRemote() || player->getIsAIPlayer())
            return;
    IObject* root = owner;
    auto* pcoTemplate = owner->m_template
                            ? dynamic_cast<const IPlayerControlObjectTemplate*>(owner->m_template)
                            : nullptr;
    // The search starts at the player-control object itself unless its template asks for the
    // cockpit to be shown, which widens it to the whole tree.
    if (pcoTemplate && pcoTemplate->getShowPCOCockpit())
        root = rootObjectOf(owner);
    const LODCamPred pred{CID_LodObjectTemplate, CID_DistCompareLodSelector};
    // The first search may return the root itself. Later ones exclude the last hit, or the loop
    // would find the same object forever, and go on through its following siblings and its
    // children.
    for (IObject* found = findChild(root, pred, EnabledPred{}, true); found;
         found = findChild(found, pred, EnabledPred{}, false)) {
        auto* lod = static_cast<ILodObject*>(found->queryInterface(IID_ILodObject));
        if (ILodSelector* selector = lod ? lod->getLodSelector() : nullptr)
            selector->setLodSelectorCompareValue(compareValue);
    }
}

} // namespace

bool LODCamPred::operator()(IObject* o) const
{
    // The cheap flag and class tests come first, so the interface is queried just on enabled
    // objects of the wanted template class.
    if ((o->m_flags & OF_DISABLED) || !o->m_template || o->m_template->getClassID() != templateClassId)
        return false;
    auto* lod = static_cast<ILodObject*>(o->queryInterface(IID_ILodObject));
    ILodSelector* selector = lod ? lod->getLodSelector() : nullptr;
    return selector && selector->getClassID() == selectorClassId;
}

void lodObjectOn(IObject* object) { switchCockpit(object, 1.0f); }
void lodObjectOff(IObject* object) { switchCockpit(object, 0.0f); }

void* CameraTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_CameraTemplate)
        return this;
    return RotationalBundleTemplate::queryImplementation(classId);
}

IObject* CameraTemplate::createObject() const
{
    return new Camera(this);
}

Camera::Camera(const CameraTemplate* cameraTemplate) : RotationalBundle(cameraTemplate)
{
    // May be -1, which getPcoId takes as a request to look the number up later.
    m_pcoId = settings().pcoId;
    // The mode already starts as CVM_INSIDE, so this call sees no change of mode and notifies no
    // soldier. If the template refuses the inside view, the initial value still stands.
    setViewMode(CVM_INSIDE, nullptr, false);
}

Camera::~Camera()
{
    m_frames.clear();
}

IBase* Camera::queryInterface(unsigned int iid) const
{
    // The casts name the base explicitly so that the pointer matches the interface asked for. No
    // reference is added here, and other interface numbers give null.
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(const_cast<Camera*>(this));
    if (iid == IID_ICameraObject)
        return static_cast<ICameraObject*>(const_cast<Camera*>(this));
    return nullptr;
}

const CameraSettings& Camera::settings() const
{
    // One shared set of defaults serves cameras without a CameraTemplate, so the returned
    // reference stays valid after the call.
    static const CameraSettings defaults;
    const auto* t = m_template ? dynamic_cast<const CameraTemplate*>(m_template) : nullptr;
    return t ? t->settings() : defaults;
}

int Camera::getCameraId()
{
    const auto* t = m_template ? dynamic_cast<const CameraTemplate*>(m_template) : nullptr;
    return t ? t->getCameraId() : 0;
}

bool Camera::modeAllowed(CameraViewMode mode) const
{
    const CameraSettings& s = settings();
    switch (mode) {
    case CVM_INSIDE: return s.cvmInside;
    case CVM_CHASE: return s.cvmChase;
    case CVM_FRONT_CHASE: return s.cvmFrontChase;
    case CVM_FLY_BY: return s.cvmFlyBy;
    case CVM_TRACE: return s.cvmTrace;
    case CVM_EXTERN_TRACE: return s.cvmExternTrace;
    case CVM_TRACK_OBJECT: return s.cvmTrackObject;
    // Unlisted modes are refused. CVM_DEFAULT is among them, which is why setViewMode replaces it
    // before asking.
    default: return false;
    }
}

bool Camera::belowTerrainTolerance() const
{
    if (!(m_flags & OF_BELOW_GROUND))
        return false;
    const Vec3& p = getAbsolutePosition();
    float h = 0.0f;
    // With terrain at 50 and a tolerance of 2, a height of 47.9 counts as below and 48 does not.
    // Without terrain the answer is false.
    return terrainHeight(p.x, p.z, h) && p.y < h - settings().cameraHeightTolerance;
}

const Mat4& Camera::referenceFrame() const
{
    return m_parent ? m_parent->getAbsoluteTransformation() : getAbsoluteTransformation();
}

bool Camera::setViewMode(CameraViewMode mode, IObject*, bool useHudOffset)
{
    // CVM_DEFAULT skips this test, so a camera deep below the terrain can still be sent to the
    // inside view while requests for a named mode fail.
    if (mode != CVM_DEFAULT && belowTerrainTolerance())
        return false;
    if (mode == CVM_DEFAULT)
        mode = CVM_INSIDE;
    if (!modeAllowed(mode))
        return false;

    const Vec3 position = getAbsolutePosition();
    switch (mode) {
    case CVM_INSIDE:
        lodObjectOn(this);
        m_useOutsideHudOffset = useHudOffset;
        break;
    case CVM_TRACE:
        lodObjectOff(this);
        // Row 2 is the forward axis, so the target starts 20 units straight ahead. Recording the
        // position as well makes the first movement step in viewTraceMode start from here.
        m_lookTarget = position + referenceFrame().getRow(2) * 20.0f;
        m_lookTargetSet = true;
        m_lastPosition = position;
        break;
    case CVM_EXTERN_TRACE:
        lodObjectOff(this);
        // An extern transformation placed exactly at the origin counts as not set, and the view
        // mode stays as it was.
        if (m_externTrans.getPosition() == Vec3(0.0f, 0.0f, 0.0f))
            return false;
        m_lookTarget = m_externTrans.getPosition() + m_externTrans.getRow(2) * 20.0f;
        m_lookTargetSet = true;
        break;
    default:
        lodObjectOff(this);
        break;
    }

    const CameraViewMode old = m_viewMode;
    // prevViewMode returns to this value, and since that call saves the mode it leaves, repeating
    // it swaps between two accepted modes.
    m_previousViewMode = m_viewMode;
    m_viewMode = mode;
    // Soldiers hear of real changes only. The soldier may be the occupant of the player-control
    // object or the camera's own parent, so both routes are tried.
    if (mode != old) {
        const bool firstPerson = mode == CVM_INSIDE;
        if (IPlayerControlObject* pco = findPlayerControlObject(this))
            if (ISoldier* soldier = soldierOf(pco->getOccupingObject()))
                soldier->setFirstPerson(firstPerson, false, true, true);
        if (ISoldier* soldier = soldierOf(m_parent))
            soldier->setFirstPerson(firstPerson, false, true, true);
    }
    return true;
}

void Camera::handleMessage(TemplateMessage kind, IPlayer* player)
{
    if (kind == TM_PLAYER_ENTERED) {
        // Chase and recorded views are opened for a local human player; for others the flag keeps
        // its value.
        if (player && !player->getIsRemote() && !player->getIsAIPlayer())
            setTraceValid(true);
        // Has to precede the forced track view, because it puts the camera back to the inside
        // view.
        resetTempCamera();
        if (settings().forceCVMTrackObjectOnEnter)
            setViewMode(CVM_TRACK_OBJECT, nullptr, false);
    } else if (kind == TM_PLAYER_LEFT) {
        setTraceValid(false);
        resetCameraView();
    }
    // Past the rotational bundle: a camera keeps its inputs when the
    // player leaves.
    Bundle::handleMessage(kind, player);
}

void Camera::setTraceValid(bool valid)
{
    m_traceValid = valid;
    // Points left from an earlier player would otherwise be played back at the start of the new
    // trace.
    if (valid)
        m_frames.clear();
}

void Camera::resetCameraView()
{
    // Ending the temporary view restores the saved extern transformation, so it must happen before
    // that is set to identity below.
    if (m_temporaryTime != -1.0f)
        resetTempCamera();
    m_frames.clear();
    // Set directly as well, so the mode is inside even when setViewMode refuses it.
    m_viewMode = CVM_INSIDE;
    setViewMode(CVM_INSIDE, nullptr, false);
    m_viewOffset.setIdentity();
    m_previousViewMode = CVM_INSIDE;
    m_externTrans.setIdentity();
    // Comes last because entering the inside view has just switched the cockpit on.
    lodObjectOff(this);
}

void Camera::setTemporaryTransformation(const Mat4& m, float seconds)
{
    // A time of -1 means no temporary view is running. Saving only then keeps a second call from
    // storing the first temporary transformation as the one to restore.
    if (m_temporaryTime == -1.0f)
        m_savedExternTrans = m_externTrans;
    setExternCameraTrans(m);
    setViewMode(CVM_EXTERN_TRACE, nullptr, false);
    // The longer time wins: with 3 left, a request for 1 keeps 3, while from -1 the request itself
    // is taken.
    m_temporaryTime = std::max(m_temporaryTime, seconds);
}

void Camera::resetTempCamera()
{
    setExternCameraTrans(m_savedExternTrans);
    setViewMode(CVM_INSIDE, nullptr, false);
    m_temporaryTime = -1.0f;
}

void Camera::handleUpdate(float dt, unsigned int frame)
{
    if (m_temporaryTime != -1.0f) {
        m_temporaryTime -= dt;
        // Resetting at zero or below puts the time back to exactly -1, so a leftover negative
        // value never passes for a running view.
        if (m_temporaryTime <= 0.0f)
            resetTempCamera();
    }
    RotationalBundle::handleUpdate(dt, frame);
}

void Camera::handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt)
{
    // During a temporary view the input does not turn the camera; use or action ends the view
    // early.
    if (m_temporaryTime != -1.0f) {
        if (input.isPressed(io::PIUse) || input.isPressed(io::PIAction))
            resetTempCamera();
        return;
    }
    if (settings().toggleMouseLook && !input.isPressed(io::PIMouseLook)) {
        // Released mouse look: the camera settles back towards its rest.
        m_angularSpeeds = Vec3(0.0f, 0.0f, 0.0f);
        m_inputs = Vec3(0.0f, 0.0f, 0.0f);
        const Vec3 before = m_angles;
        // Each call keeps three quarters of the angles, whatever dt is: 40 becomes 30, then 22.5.
        m_angles = m_angles * 0.75f;
        // Once the angles stop changing, at zero for instance, the state is no longer updated.
        if (m_angles.x != before.x || m_angles.y != before.y || m_angles.z != before.z)
            setState();
        return;
    }
    RotationalBundle::handlePlayerInput(player, input, dt);
}

void Camera::applyShakeAnimation(int state)
{
    if (IPlayerControlObject* pco = findPlayerControlObject(m_parent))
        if (ISoldier* soldier = soldierOf(pco->getOccupingObject()))
            soldier->triggerCameraShake(state, 0.0f, 0.0f);
}

int Camera::getPcoId()
{
    if (m_pcoId != -1)
        return m_pcoId;
    IPlayerControlObject* pco = findPlayerControlObject(this);
    // A failed search is stored as 0, which differs from -1, so the parent chain is searched at
    // most once.
    m_pcoId = pco ? pco->getPcoId() : 0;
    return m_pcoId;
}

// View computation.

bool Camera::getTransformation(float dt, Mat4& out)
{
    // Uses CVM_DEFAULT because a named mode would be refused by the same terrain test.
    if (belowTerrainTolerance())
        setViewMode(CVM_DEFAULT, nullptr, false);
    const Mat4 c = getAbsoluteTransformation();
    // No time has passed, so the last view is repeated, carried along with the camera's present
    // transformation, and the clock and smoothing stay untouched.
    if (dt == 0.0f) {
        out = rowSum(c, m_viewOffset);
    } else {
        s_timeStamp += dt;
        // Chase, front chase, fly-by and track views need a valid trace, the last two also a
        // parent. Failing that, they fall through to viewTraceMode without changing m_viewMode.
        if (m_viewMode == CVM_INSIDE)
            viewInside(dt, out);
        else if (m_traceValid && m_viewMode == CVM_CHASE)
            viewChase(dt, false, out);
        else if (m_traceValid && m_viewMode == CVM_FRONT_CHASE)
            viewChase(dt, true, out);
        else if (m_parent && m_traceValid && (m_viewMode == CVM_FLY_BY || m_viewMode == CVM_TRACK_OBJECT))
            viewRecorded(out);
        else if (m_viewMode == CVM_EXTERN_TRACE)
            viewExternTrace(out);
        else
            viewTraceMode(out);
        // Stored after the view is computed: viewChase reads the old offset as its starting point,
        // and viewRecorded compares the old mode with the present one.
        m_viewOffset = rowDifference(out, c);
        s_lastViewMode = m_viewMode;
    }
    // A recorded eye may lie under the ground. Raising it to 0.5 above the terrain changes its
    // direction to the camera, so the whole matrix is rebuilt.
    if ((m_viewMode == CVM_FLY_BY || m_viewMode == CVM_TRACK_OBJECT) && geom::terrainBase) {
        Vec3 normal;
        const Vec3 eye = out.getPosition();
        const float h = geom::terrainBase->getHeightAndNormal(eye.x, eye.z, normal);
        if (eye.y < h + 0.5f)
            calcLookAtMatrix(out, Vec3(eye.x, h + 0.5f, eye.z), c.getPosition(), kUp);
    }
    return true;
}

void Camera::viewInside(float dt, Mat4& out)
{
    ISoldier* soldier = soldierOf(m_parent);
    IObject* soldierObject = m_parent;
    // When the parent is no soldier, the view is taken from the soldier occupying the
    // player-control object, if there is one.
    if (!soldier) {
        if (IPlayerControlObject* pco = findPlayerControlObject(m_parent)) {
            soldierObject = pco->getOccupingObject();
            soldier = soldierOf(soldierObject);
            if (soldier) {
                const int k = pco->getVehicleCameraShake();
                if (k == -1) {
                    if (soldierObject->m_flags & OF_DISABLED)
                        soldier->updateCameraShake(dt);
                } else {
                    // The vehicle's shake state is set around this single update and put back to
                    // -1 afterwards.
                    soldier->triggerCameraShake(k, 0.0f, 0.0f);
                    soldier->updateCameraShake(dt);
                    soldier->triggerCameraShake(-1, 0.0f, 0.0f);
                }
            }
        }
    }
    Mat4 m;
    if (soldier)
        m = soldier->getCameraTransformation();
    // The offset is added before the camera's absolute transformation is applied, so it turns with
    // the camera.
    if (m_useOutsideHudOffset)
        m.setPosition(m.getPosition() + settings().outsideHudOffset);
    // A camera without a parent or soldier sees from its own frame.
    out.mult(m, getAbsoluteTransformation());
}

void Camera::viewChase(float dt, bool front, Mat4& out)
{
    IObject* root = rootObjectOf(this);
    const Mat4& r = root->getAbsoluteTransformation();
    // For a bounding radius of 10, d is 12: the eye aims for 12 behind or in front of the root and
    // 3.6 above, along the root's own axes.
    const float d = 1.2f * root->getBoundingRadius();
    const Vec3 forward = r.getRow(2) * (front ? d : -d);
    const Vec3 desired = forward + r.getRow(1) * (0.3f * d);
    Vec3 delta = desired - m_viewOffset.getPosition();
    // Speed pushes the eye further out in the direction it already lies, so a vehicle moving
    // forward is seen from a greater distance.
    if (root->m_physicsNode) {
        const Vec3 v = root->m_physicsNode->getPositionalSpeed() * 0.6f;
        delta = front ? delta + v : delta - v;
    }
    // The exponential makes smoothing follow elapsed time rather than the number of calls. A dt of
    // 0.1 closes about 18 percent of the gap, and a large dt nearly all of it.
    const Vec3 offset = m_viewOffset.getPosition() + delta * (1.0f - std::exp(-2.0f * dt));
    const Vec3 target = getAbsolutePosition();
    Vec3 eye = target + offset;
    float h = 0.0f;
    // The raised eye also enters m_viewOffset, so the next step continues from the corrected
    // place.
    if (terrainHeight(eye.x, eye.z, h) && eye.y < h + 1.0f)
        eye.y = h + 1.0f;
    calcLookAtMatrix(out, eye, target, kUp);
}

void Camera::viewRecorded(Mat4& out)
{
    // Points recorded for another mode would mix two kinds of path, so they are dropped when the
    // mode differs from the last one computed.
    if (s_lastViewMode != m_viewMode)
        m_frames.clear();
    IObject* root = rootObjectOf(this);
    Vec3 p;
    if (m_viewMode == CVM_FLY_BY) {
        const float d = 1.2f * root->getBoundingRadius();
        Vec3 ahead = root->getAbsoluteTransformation().getRow(2) * d;
        if (root->m_physicsNode)
            ahead += root->m_physicsNode->getPositionalSpeed() * 0.3f;
        // With a factor of 8 the lead is multiplied by 3.2: a resting root of radius 10 gives 12 *
        // 3.2 = 38.4 ahead of the camera.
        p = ahead * (0.4f * m_flyByFactor) + getAbsolutePosition();
        if (geom::terrainBase) {
            const float w = geom::terrainBase->getWaterLevel(p.x, p.z, p.y);
            if (p.y < w + 1.0f)
                p.y = w + 1.0f;
        }
    } else {
        p = getAbsolutePosition();
        if (IPlayerControlObject* pco = findPlayerControlObject(root))
            if (IObject* tracked = pco->getParentCameraToTrackObject())
                p = tracked->getAbsolutePosition();
    }
    // A point is offered on every call, but writeFrame keeps one per interval, here 60 * 8 = 480
    // on the view clock. Writing first ensures that the read finds a point.
    writeFrame(s_timeStamp, p, 60.0f * m_flyByFactor);
    viewTrace(s_timeStamp, out);
}

void Camera::ensureLookTarget()
{
    // Before any trace view was entered the target starts straight ahead.
    if (m_lookTargetSet)
        return;
    m_lookTarget = getAbsolutePosition() + referenceFrame().getRow(2) * 20.0f;
    m_lastPosition = getAbsolutePosition();
    m_lookTargetSet = true;
}

void Camera::viewExternTrace(Mat4& out)
{
    // Without a player-control object at or above the camera, out keeps what the caller passed in.
    if (!findPlayerControlObject(this))
        return;
    ensureLookTarget();
    IObject* traced = objectManager ? objectManager->getObjectFromGrid(m_traceObjectId) : nullptr;
    const Vec3 goal = traced ? traced->getAbsolutePosition()
                             : m_externTrans.getPosition() + m_externTrans.getRow(2) * 20.0f;
    // The eye stays at the extern position; just the point looked at glides, a tenth of the way
    // per call.
    m_lookTarget = towards(m_lookTarget, goal, 0.1f);
    calcLookAtMatrix(out, m_externTrans.getPosition(), m_lookTarget, m_externTrans.getRow(1));
}

void Camera::viewTraceMode(Mat4& out)
{
    if (!findPlayerControlObject(this))
        return;
    ensureLookTarget();
    const Vec3 o = getAbsolutePosition();
    // Moving the target along with the camera keeps the view direction steady while the camera
    // travels.
    m_lookTarget += o - m_lastPosition;
    IObject* traced = objectManager ? objectManager->getObjectFromGrid(m_traceObjectId) : nullptr;
    const Mat4& reference = referenceFrame();
    // An object within 2 units is not followed, and the view turns back to straight ahead.
    if (traced && (traced->getAbsolutePosition() - o).length() > 2.0f) {
        m_lookTarget = towards(m_lookTarget, traced->getAbsolutePosition(), 0.2f);
    } else {
        const Vec3 forward = reference.getRow(2);
        const Vec3 goal = o + forward * 20.0f;
        Vec3 dir = m_lookTarget - o;
        dir.normalize();
        // A dot product of 0.9 is an angle of about 26 degrees. Beyond it the target glides back
        // in tenths; within it the target is placed straight ahead at once.
        if (std::fabs(dir.dot(forward)) <= 0.9f)
            m_lookTarget = towards(m_lookTarget, goal, 0.1f);
        else
            m_lookTarget = goal;
    }
    calcLookAtMatrix(out, o, m_lookTarget, reference.getRow(1));
    m_lastPosition = out.getPosition();
}

void Camera::writeFrame(float time, const Vec3& position, float interval)
{
    // The interval counts from the oldest point held, which moves on as readFrame drops points.
    if (m_frames.empty() || time >= m_frames.front().time + interval)
        m_frames.push_back({position, time});
}

Vec3 Camera::readFrame(float time)
{
    if (m_frames.empty())
        return getAbsolutePosition();
    // Drops the oldest point once the next one is past too. With points at 0 and 480, time 480
    // keeps both and 481 drops the first.
    while (m_frames.size() >= 2 && time > std::next(m_frames.begin())->time)
        m_frames.pop_front();
    // A single point is returned for whatever time is asked, so the eye rests there until another
    // is recorded.
    if (m_frames.size() == 1)
        return m_frames.front().position;
    const Frame& first = m_frames.front();
    const Frame& second = *std::next(m_frames.begin());
    float f = (time - first.time) / (second.time - first.time);
    // A time before the first point gives that point. The loop above has already ruled out times
    // after the second.
    if (f < 0.0f)
        f = 0.0f;
    return second.position * f + first.position * (1.0f - f);
}

void Camera::viewTrace(float time, Mat4& out)
{
    const Vec3 p = readFrame(time);
    calcLookAtMatrix(out, p, getAbsolutePosition(), kUp);
}

} // namespace vorn::mox2::world
