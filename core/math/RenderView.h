#pragma once
// What the server keeps of rendering: the state of a camera. World, culling
// and AI code read the global render view's field of view and view distance
// and test objects against its frustum. Matrices and the frustum are
// recomputed lazily on the first read after a change.

#include "core/math/Frustum.h"
#include "core/classes/IBase.h"
#include "core/math/Mat4.h"

namespace vorn::mox2::rend {

inline constexpr unsigned int IID_IRenderView = 500030;
inline constexpr unsigned int CID_RenderView = 184730624;

enum ProjectionType : int {
    PROJECTION_PERSPECTIVE = 0,
    PROJECTION_ORTHOGRAPHIC = 1,
};

class IRenderView : public IBase {
public:
    virtual void setViewPort(const Vec4& viewPort) = 0;
    virtual const Vec4& getViewPort() const = 0;
    virtual void setFieldOfView(float fov) = 0;
    virtual float getFieldOfView() const = 0;
    virtual float getStartFieldOfView() const = 0;
    virtual float getFieldOfViewModifier() const = 0;
    virtual float getInverseFieldOfViewModifier() const = 0;
    virtual void setNearPlane(float d) = 0;
    virtual float getNearPlane() const = 0;
    virtual void setViewDistance(float d) = 0;
    virtual float getViewDistance() const = 0;
    virtual void setAspect(float a) = 0;
    virtual float getAspect() const = 0;
    virtual void setProjectionType(ProjectionType t) = 0;
    virtual ProjectionType getProjectionType() const = 0;
    virtual void setOrthoWidth(float w) = 0;
    virtual float getOrthoWidth() const = 0;
    virtual void setOrthoHeight(float h) = 0;
    virtual float getOrthoHeight() const = 0;
    virtual void setTransformation(const Mat4& m) = 0;
    virtual const Mat4& getTransformation() const = 0;
    virtual const Mat4& getViewMatrix() const = 0;
    // Full 4x4 matrices: read them element-wise or copy-construct them, as
    // Mat4 assignment would drop their fourth column.
    virtual const Mat4& getProjectionMatrix() const = 0;
    virtual const Mat4& getProjectionMatrixTranspose() const = 0;
    virtual const Frustum& getFrustum() const = 0;
    // New view (one reference) with a copy of this one's state.
    virtual IRenderView* clone() const = 0;
};

class RenderView : public IRenderView {
public:
    static constexpr float DEFAULT_FOV = 1.0471976f;

    RenderView();
    RenderView& operator=(const RenderView&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void setViewPort(const Vec4& viewPort) override;
    const Vec4& getViewPort() const override;
    void setFieldOfView(float fov) override;
    float getFieldOfView() const override;
    float getStartFieldOfView() const override;
    float getFieldOfViewModifier() const override;
    float getInverseFieldOfViewModifier() const override;
    void setNearPlane(float d) override;
    float getNearPlane() const override;
    void setViewDistance(float d) override;
    float getViewDistance() const override;
    void setAspect(float a) override;
    float getAspect() const override;
    void setProjectionType(ProjectionType t) override;
    ProjectionType getProjectionType() const override;
    void setOrthoWidth(float w) override;
    float getOrthoWidth() const override;
    void setOrthoHeight(float h) override;
    float getOrthoHeight() const override;
    void setTransformation(const Mat4& m) override;
    const Mat4& getTransformation() const override;
    const Mat4& getViewMatrix() const override;
    const Mat4& getProjectionMatrix() const override;
    const Mat4& getProjectionMatrixTranspose() const override;
    const Frustum& getFrustum() const override;
    IRenderView* clone() const override;

    // Outdated flags, for inspection.
    bool isViewMatrixOutdated() const { return m_viewOutdated; }
    bool isProjectionOutdated() const { return m_projectionOutdated; }
    bool isFrustumOutdated() const { return m_frustumOutdated; }

    // The first field of view ever set on any render view.
    static float m_startFov;

private:
    RenderView(const RenderView&) = default; // for clone(), which resets the count

    void updateProjection() const;
    void markProjectionOutdated() { m_projectionOutdated = m_frustumOutdated = true; }

    int m_refCount = 1;
    Vec4 m_viewPort;
    ProjectionType m_projectionType = PROJECTION_PERSPECTIVE;
    float m_fovModifier = 1.0f;
    float m_inverseFovModifier = 1.0f;
    float m_fov = DEFAULT_FOV;
    float m_nearPlane = 0.1f;
    float m_viewDistance = 1000.0f;
    float m_aspect = 0.75f;
    float m_orthoWidth = 1.0f;
    float m_orthoHeight = 1.0f;
    Mat4 m_transformation;
    mutable Mat4 m_viewMatrix;
    mutable Mat4 m_projection;
    mutable Mat4 m_projectionTranspose;
    mutable Frustum m_frustum;
    mutable bool m_viewOutdated = true;
    mutable bool m_projectionOutdated = true;
    mutable bool m_frustumOutdated = true;

    static bool s_firstFov;
};

// The render view the rest of the server reads; filled at start-up.
extern IRenderView* renderView;

namespace TransformUtil {
// The server has no screen: returns false and writes nothing.
bool convertWorldPosToScreenPos(const Vec3& world, Vec3& screenOut, const IRenderView* view);
} // namespace TransformUtil

// Set while the engine is brought up without a rendering device; nothing in
// the server reads it.
extern bool useNullDeviceRenderer;

} // namespace vorn::mox2::rend
