#pragma once
// An area of the level: a closed line of points (x, z) around the area
// object's position and a trigger radius around the line. Level scripts
// define the line on the template; an editor command records points from
// the camera. The server only keeps the area; no rule reads it here.

#include <vector>

#include "core/math/BoundingBox.h"
#include "core/math/Vec.h"
#include "engine/world/objects/Bundle.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

class AreaObjectTemplate : public BundleTemplate {
public:
    AreaObjectTemplate() = default;

    std::uint32_t getClassID() const override { return CID_AreaObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    // Appends a point and widens the bounds by it, pushed out by twice the
    // trigger radius.
    void addLinePoint(const Vec2& point);
    // Keeps |radius| and widens the bounds around the origin by it.
    void setTriggerRadius(float radius);
    float getTriggerRadius() const { return m_triggerRadius; }
    const std::vector<Vec2>& getLinePoints() const { return m_linePoints; }
    const LocalBoundingBox& getBounds() const { return m_bounds; }

private:
    std::vector<Vec2> m_linePoints;
    float m_triggerRadius = 0.0f;
    LocalBoundingBox m_bounds;
};

class AreaObject : public Bundle {
public:
    explicit AreaObject(const AreaObjectTemplate* t);

    void init() override;
    void handleFrameUpdate(float) override {}
    // Records the point under the camera on the template and marks it.
    void addAbsolutePoint();
    // Drawing the lines is a client's; the server has nothing to draw.
    void renderLines() {}

    const AreaObjectTemplate* areaTemplate() const { return static_cast<const AreaObjectTemplate*>(m_template); }

    static inline bool m_render = false;
};

} // namespace vorn::mox2::world
