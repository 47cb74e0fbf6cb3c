#include "core/math/RenderView.h"

#include "core/classes/ClassFactory.h"

#include "core/math/MathUtils.h"

namespace vorn::mox2::rend {

IRenderView* renderView = nullptr;
bool useNullDeviceRenderer = false;

float RenderView::m_startFov = RenderView::DEFAULT_FOV;
bool RenderView::s_firstFov = true;

RenderView::RenderView() = default;

IBase* RenderView::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<RenderView>::create(iid, outer);
}

int RenderView::addRef() { return ++m_refCount; }

int RenderView::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* RenderView::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IRenderView)
        return const_cast<RenderView*>(this);
    return nullptr;
}

void RenderView::setViewPort(const Vec4& viewPort) { m_viewPort = viewPort; }
const Vec4& RenderView::getViewPort() const { return m_viewPort; }

void RenderView::setFieldOfView(float fov)
{
    if (s_firstFov) {
        s_firstFov = false;
        m_startFov = fov;
    }
    if (fov != m_fov) {
        // Ratio of the cotangents: above 1 when narrower than at start.
        const float cotNow = clampedCos(fov / 2.0f) / clampedSin(fov / 2.0f);
        const float cotStart = clampedCos(m_startFov / 2.0f) / clampedSin(m_startFov / 2.0f);
        m_fovModifier = cotNow / cotStart;
        m_inverseFovModifier = m_fovModifier != 0.0f ? 1.0f / m_fovModifier : 0.0f;
    }
    markProjectionOutdated();
    m_fov = fov;
}

float RenderView::getFieldOfView() const { return m_fov; }
float RenderView::getStartFieldOfView() const { return m_startFov; }
float RenderView::getFieldOfViewModifier() const { return m_fovModifier; }
float RenderView::getInverseFieldOfViewModifier() const { return m_inverseFovModifier; }

void RenderView::setNearPlane(float d)
{
    m_nearPlane = d;
    markProjectionOutdated();
}
float RenderView::getNearPlane() const { return m_nearPlane; }

void RenderView::setViewDistance(float d)
{
    m_viewDistance = d;
    markProjectionOutdated();
}
float RenderView::getViewDistance() const { return m_viewDistance; }

void RenderView::setAspect(float a)
{
    m_aspect = a;
    markProjectionOutdated();
}
float RenderView::getAspect() const { return m_aspect; }

void RenderView::setProjectionType(ProjectionType t)
{
    if (t != m_projectionType) {
        m_projectionType = t;
        markProjectionOutdated();
    }
}
ProjectionType RenderView::getProjectionType() const { return m_projectionType; }

void RenderView::setOrthoWidth(float w)
{
    if (w != m_orthoWidth) { // a not-a-number always differs
        m_orthoWidth = w;
        markProjectionOutdated();
    }
}
float RenderView::getOrthoWidth() const { return m_orthoWidth; }

void RenderView::setOrthoHeight(float h)
{
    if (h != m_orthoHeight) {
        m_orthoHeight = h;
        markProjectionOutdated();
    }
}
float RenderView::getOrthoHeight() const { return m_orthoHeight; }

void RenderView::setTransformation(const Mat4& m)
{
    m_transformation = m;
    m_viewOutdated = m_frustumOutdated = true;
}
const Mat4& RenderView::getTransformation() const { return m_transformation; }

const Mat4& RenderView::getViewMatrix() const
{
    if (m_viewOutdated) {
        // The inverse of the camera frame.
        calcRotationMatrixFromAllVectors(m_viewMatrix, m_transformation.getRow(2),
                                         m_transformation.getRow(1), m_transformation.getRow(0),
                                         m_transformation.getRow(3));
        m_viewOutdated = false;
    }
    return m_viewMatrix;
}

void RenderView::updateProjection() const
{
    if (!m_projectionOutdated)
        return;
    if (m_projectionType != PROJECTION_ORTHOGRAPHIC) {
        const float c = clampedCos(m_fov / 2.0f) / clampedSin(m_fov / 2.0f);
        const float n = m_nearPlane;
        const float v = m_viewDistance;
        const float f = n + v;
        float(&p)[4][4] = m_projection.m;
        p[0][0] = c * m_aspect; p[0][1] = 0.0f; p[0][2] = 0.0f;    p[0][3] = 0.0f;
        p[1][0] = 0.0f;         p[1][1] = c;    p[1][2] = 0.0f;    p[1][3] = 0.0f;
        p[2][0] = 0.0f;         p[2][1] = 0.0f; p[2][2] = f / v;   p[2][3] = 1.0f;
        p[3][0] = 0.0f;         p[3][1] = 0.0f; p[3][2] = -n * f / v; p[3][3] = 0.0f;
    }
    m_projectionTranspose.setTranspose(m_projection);
    m_projectionOutdated = false;
}

const Mat4& RenderView::getProjectionMatrix() const
{
    updateProjection();
    return m_projection;
}

const Mat4& RenderView::getProjectionMatrixTranspose() const
{
    updateProjection();
    return m_projectionTranspose;
}

const Frustum& RenderView::getFrustum() const
{
    if (m_frustumOutdated) {
        const float farDist = m_nearPlane + m_viewDistance;
        if (m_projectionType == PROJECTION_ORTHOGRAPHIC)
            m_frustum.setupOrtho(m_orthoWidth, m_orthoHeight, m_nearPlane, farDist);
        else
            m_frustum.setupFrustum(m_fov, m_aspect, m_nearPlane, farDist);
        m_frustum.transform(m_transformation);
        m_frustumOutdated = false;
    }
    return m_frustum;
}

IRenderView* RenderView::clone() const
{
    auto* copy = new RenderView(*this);
    copy->m_refCount = 1;
    return copy;
}

namespace TransformUtil {
bool convertWorldPosToScreenPos(const Vec3&, Vec3&, const IRenderView*) { return false; }
} // namespace TransformUtil

} // namespace vorn::mox2::rend
