#pragma once
// For the level-of-detail tests: the module's classes registered and its
// init run once, as the driver does; per test the world registries, a
// selector template manager, a camera at the origin, a distance factor of
// 1 and no render view.

#include <string>

#include "core/math/RenderView.h"
#include "engine/effects/lod/LodInterfaces.h"
#include "engine/effects/lod/LodSelector.h"
#include "engine/geometry/module/GeomWrappers.h"
#include "engine/world/tests/WorldTestEnvironment.h"

namespace lodtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

class LodTest : public worldtest::WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    IObject& camera() { return *manager().getCamera(); }
    // A registered template of the class that makes recording objects.
    IObjectTemplate* objectTemplate(const std::string& name);
    // A root recording object at position p, or a child of parent.
    worldtest::RecordingObject* rootAt(const Vec3& p, const std::string& templateName = "");
    worldtest::RecordingObject* childOf(IObject* parent, const std::string& templateName = "");

private:
    float m_savedFactor = 0.0f;
    rend::IRenderView* m_savedView = nullptr;
};

} // namespace lodtest
