#pragma once
// The cameras of player-control objects: each is a child object built from
// a CameraTemplate, a rotational bundle that the player's input turns within
// the template's limits. Its view mode decides how the view transformation is
// computed (inside through the soldier's eyes, smoothed chase views, fly-by
// and track views played back from recorded points, trace views turning to
// a point of interest); the template's switches decide which modes it
// accepts. Entering the inside view also switches the soldier to first
// person and the vehicle's cockpit levels of detail on.

#include <cstdint>
#include <list>

#include "core/math/Mat4.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/objects/RotationalBundle.h"

namespace vorn::mox2::world {

// The template's settings, also what a camera without a template uses.
struct CameraSettings {
    int pcoId = -1;
    bool hasTarget = false;
    int cameraId = 0;
    bool cvmInside = true;
    bool cvmChase = true;
    bool cvmFlyBy = true;
    bool cvmTrace = false;
    bool cvmExternTrace = false;
    bool cvmFrontChase = true;
    bool cvmTrackObject = false;
    bool forceCVMTrackObjectOnEnter = false;
    bool toggleMouseLook = false;
    Vec3 outsideHudOffset;
    float cameraHeightTolerance = 2.0f;
};

class CameraTemplate : public RotationalBundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_CameraTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setPcoId(int v) { m_settings.pcoId = v; }
    int getPcoId() const { return m_settings.pcoId; }
    void setHasTarget(bool v) { m_settings.hasTarget = v; }
    bool getHasTarget() const { return m_settings.hasTarget; }
    void setCameraId(int v) { m_settings.cameraId = v; }
    int getCameraId() const { return m_settings.cameraId; }
    void setCVMInside(bool v) { m_settings.cvmInside = v; }
    bool getCVMInside() const { return m_settings.cvmInside; }
    void setCVMChase(bool v) { m_settings.cvmChase = v; }
    bool getCVMChase() const { return m_settings.cvmChase; }
    void setCVMFlyBy(bool v) { m_settings.cvmFlyBy = v; }
    bool getCVMFlyBy() const { return m_settings.cvmFlyBy; }
    void setCVMTrace(bool v) { m_settings.cvmTrace = v; }
    bool getCVMTrace() const { return m_settings.cvmTrace; }
    void setCVMExternTrace(bool v) { m_settings.cvmExternTrace = v; }
    bool getCVMExternTrace() const { return m_settings.cvmExternTrace; }
    void setCVMFrontChase(bool v) { m_settings.cvmFrontChase = v; }
    bool getCVMFrontChase() const { return m_settings.cvmFrontChase; }
    void setCVMTrackObject(bool v) { m_settings.cvmTrackObject = v; }
    bool getCVMTrackObject() const { return m_settings.cvmTrackObject; }
    void setForceCVMTrackObjectOnEnter(bool v) { m_settings.forceCVMTrackObjectOnEnter = v; }
    bool getForceCVMTrackObjectOnEnter() const { return m_settings.forceCVMTrackObjectOnEnter; }
    void setToggleMouseLook(bool v) { m_settings.toggleMouseLook = v; }
    bool getToggleMouseLook() const { return m_settings.toggleMouseLook; }
    void setOutsideHudOffset(const Vec3& v) { m_settings.outsideHudOffset = v; }
    const Vec3& getOutsideHudOffset() const { return m_settings.outsideHudOffset; }
    void setCameraHeightTolerance(float v) { m_settings.cameraHeightTolerance = v; }
    float getCameraHeightTolerance() const { return m_settings.cameraHeightTolerance; }

    const CameraSettings& settings() const { return m_settings; }

private:
    CameraSettings m_settings;
};

class Camera : public RotationalBundle, public ICameraObject {
public:
    struct Frame {
        Vec3 position;
        float time = 0.0f;
    };

    explicit Camera(const CameraTemplate* cameraTemplate);
    ~Camera() override;

    static void initMemory() {}
    static void closeMemory() {}

    int addRef() override { return Object::addRef(); }
    int release() override { return Object::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    void handleUpdate(float dt, unsigned int frame) override;
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleMessage(TemplateMessage kind, IPlayer* player) override;

    bool getTransformation(float dt, Mat4& out) override;
    bool setViewMode(CameraViewMode mode, IObject* target, bool useHudOffset) override;
    CameraViewMode getViewMode() const override { return m_viewMode; }
    bool getUseOutsideHudOffset() const override { return m_useOutsideHudOffset; }
    void setUseOutsideHudOffset(bool use) override { m_useOutsideHudOffset = use; }
    bool isActive() const override { return m_active; }
    void setIsActive(bool active) override { m_active = active; }
    void setShowAll(bool showAll) override { m_showAll = showAll; }
    bool getShowAll() const override { return m_showAll; }
    int getCameraId() override;
    void prevViewMode() override { setViewMode(m_previousViewMode, nullptr, false); }
    void setTraceObjectId(unsigned int id) override { m_traceObjectId = id; }
    std::uint32_t getTraceObjectId() override { return m_traceObjectId; }
    // Assignment keeps the fourth column (0, 0, 0, 1).
    void setExternCameraTrans(Mat4 m) override { m_externTrans = m; }
    const Mat4& getExternCameraTrans() override { return m_externTrans; }
    bool getToggleMouseLook() override { return settings().toggleMouseLook; }
    void applyShakeAnimation(int state) override;
    void setTemporaryTransformation(const Mat4& m, float seconds) override;

    void resetCameraView();
    int getPcoId();
    void setTraceValid(bool valid);
    void resetTempCamera();

    void writeFrame(float time, const Vec3& position, float interval);
    Vec3 readFrame(float time);
    void viewTrace(float time, Mat4& out);

    // The view clock shared by all cameras (sum of every non-zero dt).
    static float viewClock() { return s_timeStamp; }

    const std::list<Frame>& frames() const { return m_frames; }
    const Mat4& viewOffset() const { return m_viewOffset; }
    const Vec3& lookTarget() const { return m_lookTarget; }
    float temporaryTime() const { return m_temporaryTime; }
    bool traceValid() const { return m_traceValid; }

private:
    const CameraSettings& settings() const;
    bool modeAllowed(CameraViewMode mode) const;
    bool belowTerrainTolerance() const;
    // The parent's frame, or the camera's own while it has none.
    const Mat4& referenceFrame() const;
    void viewInside(float dt, Mat4& out);
    void viewChase(float dt, bool front, Mat4& out);
    void viewRecorded(Mat4& out);
    void viewExternTrace(Mat4& out);
    void viewTraceMode(Mat4& out);
    void ensureLookTarget();

    static float s_timeStamp;
    static int s_lastViewMode;

    CameraViewMode m_viewMode = CVM_INSIDE;
    float m_temporaryTime = -1.0f;
    Mat4 m_savedExternTrans;
    float m_flyByFactor = 8.0f;
    Mat4 m_viewOffset;
    bool m_showAll = false;
    bool m_traceValid = false;
    std::list<Frame> m_frames;
    bool m_active = false;
    int m_pcoId = -1;
    Vec3 m_lookTarget;
    bool m_lookTargetSet = false;
    Vec3 m_lastPosition;
    Mat4 m_externTrans;
    CameraViewMode m_previousViewMode = CVM_INSIDE;
    std::uint32_t m_traceObjectId = 0;
    bool m_useOutsideHudOffset = false;
};

// Switch the cockpit levels of detail of the player-control object above
// object on (compare value 1) or off (0), for an empty object or a local
// human player's only.
void lodObjectOn(IObject* object);
void lodObjectOff(IObject* object);

// Selects level-of-detail objects of a template class whose selector is of
// a selector class.
struct LODCamPred {
    std::uint32_t templateClassId;
    std::uint32_t selectorClassId;
    bool operator()(IObject* o) const;
};

struct EnabledPred {};

namespace internal {
template <class Pred, class Enabled>
IObject* findChild(IObject* node, const Pred& pred, const Enabled& enabled, bool includeNode)
{
    if (!node)
        return nullptr;
    if (includeNode && pred(node))
        return node;
    // Following siblings (with their subtrees) before the node's children.
    IObject* found = internal::findChild(node->m_nextSibling, pred, enabled, true);
    if (!found && !(node->m_flags & OF_DISABLED))
        found = internal::findChild(node->getChild(), pred, enabled, true);
    return found;
}
} // namespace internal

template <class Pred, class Enabled>
IObject* findChild(IObject* start, const Pred& pred, const Enabled& enabled, bool includeStart)
{
    return start ? internal::findChild(start, pred, enabled, includeStart) : nullptr;
}

} // namespace vorn::mox2::world
