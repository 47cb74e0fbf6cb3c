#include <gtest/gtest.h>

#include "core/classes/ClassFactory.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

int g_liveGeometries = 0;

// A geometry that keeps every default body of the face.
class PlainGeometry : public RefCounted<IGeometry> {
public:
    PlainGeometry() { ++g_liveGeometries; }
    ~PlainGeometry() override { --g_liveGeometries; }

    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IRenderable || iid == IID_IGeometry)
            return const_cast<PlainGeometry*>(this);
        return nullptr;
    }
    void draw(rend::IRenderView*, IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(IRenderContext*) override { return true; }
    IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return 0.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    int count() const { return m_refCount; }

private:
    LocalBoundingBox m_box;
};

TEST(GeometryInterfaces, DefaultsOfTheGeometryFace)
{
    PlainGeometry* g = new PlainGeometry();
    EXPECT_FLOAT_EQ(g->getIntensity(), 1.0f);
    g->overideTransformation(true);
    g->setCullParams(Vec3(1.0f, 2.0f, 3.0f), 4.0f);
    EXPECT_FLOAT_EQ(g->getIntensity(), 1.0f);

    // The renderable and geometry faces are one pointer; asking adds no reference.
    EXPECT_EQ(g->queryInterface(IID_IRenderable), g->queryInterface(IID_IGeometry));
    EXPECT_EQ(g->queryInterface(IID_ITerrain), nullptr);
    EXPECT_EQ(g->count(), 1);
    EXPECT_EQ(g->release(), 0);
}

TEST(GeometryInterfaces, CreateFunctionRefusesOuterAndUnknownInterface)
{
    PlainGeometry outer;
    EXPECT_EQ(ClassFactory<PlainGeometry>::create(IID_IGeometry, &outer), nullptr);
    const int live = g_liveGeometries;
    EXPECT_EQ(ClassFactory<PlainGeometry>::create(IID_IScaleable, nullptr), nullptr);
    EXPECT_EQ(g_liveGeometries, live);

    IBase* made = ClassFactory<PlainGeometry>::create(IID_IGeometry, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->release(), 0);
    EXPECT_EQ(g_liveGeometries, live);
}

// A terrain that keeps the texture level-of-detail defaults.
class FlatTerrain : public RefCounted<ITerrain> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_ITerrain ? const_cast<FlatTerrain*>(this) : nullptr;
    }
    float getSizeX() const override { return 0.0f; }
    float getSizeZ() const override { return 0.0f; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override { return m_v; }
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0.0f; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0.0f; }
    WaterPatch* getWaterPatches() override { return nullptr; }
    WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override { return m_v; }
    float getIntensity(const Vec3&) override { return 1.0f; }
    float getHeight(float, float) const override { return 0.0f; }
    float getAltitude(const Vec3& p) const override { return p.y; }
    int getMaterial(float, float) const override { return 0; }
    void getNormal(float, float, Vec3& n) const override { n = Vec3(0.0f, 1.0f, 0.0f); }
    float getHeightAndNormal(float, float, Vec3& n) const override
    {
        n = Vec3(0.0f, 1.0f, 0.0f);
        return 0.0f;
    }
    float getSlope(float, float) const override { return 0.0f; }
    float getWaterLevel(float, float, float) const override { return 0.0f; }
    bool getWaterVisible() override { return false; }
    float getXZScale() const override { return 1.0f; }

private:
    Vec3 m_v;
};

TEST(GeometryInterfaces, TerrainTextureLodDefaults)
{
    FlatTerrain* t = new FlatTerrain();
    EXPECT_FLOAT_EQ(t->getTextureLodFactor(), 0.0f);
    t->setTextureLodFactor(3.0f);
    EXPECT_FLOAT_EQ(t->getTextureLodFactor(), 0.0f);
    t->release();
}

TEST(GeometryInterfaces, IdsKeepTheirFullWidth)
{
    static_assert(IID_IRenderable == 2915824892u);
    static_assert(IID_ICollisionMesh == 3498475003u);
    static_assert(IID_IGeometry == 1227874558u);
    static_assert(IID_IAnimatedMesh == 522477859u);
    static_assert(sizeof(IID_ITerrain) == 4);
    EXPECT_STREQ(CLASSNAME_PortalMesh, "vorn.mox2.geom.PortalMesh.standard");
}

} // namespace
