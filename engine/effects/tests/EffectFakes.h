#pragma once
// Doubles for the effect object tests: a mesh geometry that records its
// scale and opacity, the geometry template that makes it, a physics node
// registry that records what joins and leaves it, and a fixture with the
// world's managers, a geometry registry and a known generator state.

#include <algorithm>
#include <string>
#include <vector>

#include "core/math/Mat4.h"
#include "core/math/Random.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/module/GeometryTemplateManager.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/tests/WorldTestEnvironment.h"

namespace effectstest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

class FakeMesh : public RefCounted<geom::IStandardMesh>, public geom::IScaleable {
public:
    int addRef() override { return RefCounted<geom::IStandardMesh>::addRef(); }
    int release() override { return RefCounted<geom::IStandardMesh>::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<FakeMesh*>(this);
        if (iid == IID_IBase || iid == geom::IID_IGeometry || iid == geom::IID_IRenderable ||
            iid == geom::IID_IStandardMesh)
            return static_cast<geom::IStandardMesh*>(self);
        if (iid == geom::IID_IScaleable)
            return static_cast<geom::IScaleable*>(self);
        return nullptr;
    }
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return false; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return 1.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}
    void reload() override {}
    void setOpacity(float opacity) override { opacities.push_back(opacity); }
    float getOpacity() const override { return opacities.empty() ? 1.0f : opacities.back(); }
    const Mat4& getScaledTransform() const override { return m_transform; }
    void setScale(const Vec3& s) override { scales.push_back(s); }
    const Vec3& getScale() override { return scales.back(); }

    std::vector<float> opacities;
    std::vector<Vec3> scales;

private:
    LocalBoundingBox m_box;
    Mat4 m_transform;
};

class FakeMeshTemplate : public RefCounted<geom::IGeometryTemplate> {
public:
    explicit FakeMeshTemplate(std::string name) : m_name(std::move(name)) {}
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_IGeometryTemplate ? const_cast<FakeMeshTemplate*>(this) : nullptr;
    }
    unsigned int getClassID() const override { return 0x7E57EFFCu; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    geom::IGeometry* createGeometry() override
    {
        if (!makesGeometry)
            return nullptr;
        last = new FakeMesh();
        ++made;
        return last;
    }
    bool preCache() override
    {
        ++preCached;
        return true;
    }

    bool makesGeometry = true;
    int made = 0;
    int preCached = 0;
    FakeMesh* last = nullptr; // held by the particle that got it

private:
    std::string m_name;
};

class RecordingNodeManager : public RefCounted<IPhysicsNodeManager> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void addPhysicsNode(IPhysicsNode* node) override { nodes.push_back(node); }
    void removePhysicsNode(IPhysicsNode* node) override
    {
        nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
        ++removed;
    }
    void update(float, int, IPhysicsNode*) override {}
    std::string listProperties() override { return {}; }

    std::vector<IPhysicsNode*> nodes;
    int removed = 0;
};

// The object and template registries of the world tests, a geometry
// registry, a node registry and Rand at its default state.
class EffectsTest : public worldtest::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_geometry = new geom::GeometryTemplateManager();
        geom::geometryTemplateManager = m_geometry;
        physicsNodeManager = &m_nodes;
        m_savedRand = Rand.mState;
        Rand.mState = Random::kDefaultState;
    }
    void TearDown() override
    {
        // Objects go first: particles leave the node registry as they go.
        WorldTest::TearDown();
        // The registry keeps its references to the end; these are dropped.
        for (geom::IGeometryTemplate* t : m_registeredGeometry)
            m_geometry->unregisterTemplate(t);
        physicsNodeManager = nullptr;
        geom::geometryTemplateManager = nullptr;
        m_geometry->release();
        Rand.mState = m_savedRand;
    }

    // A mesh template registered under name; the registry holds it.
    FakeMeshTemplate* addMeshTemplate(const std::string& name)
    {
        auto* t = new FakeMeshTemplate(name);
        m_geometry->registerTemplate(t);
        t->release();
        m_registeredGeometry.push_back(t);
        return t;
    }

    // One update pass of the object manager at dt, as the server's tick runs it.
    void tick(float dt) { manager().updateObjects(dt, UFT_DEFAULT, 3); }

    RecordingNodeManager m_nodes;
    geom::GeometryTemplateManager* m_geometry = nullptr;
    // Unregistered from the geometry registry at the end of the test.
    std::vector<geom::IGeometryTemplate*> m_registeredGeometry;

private:
    std::int32_t m_savedRand = Random::kDefaultState;
};

} // namespace effectstest
