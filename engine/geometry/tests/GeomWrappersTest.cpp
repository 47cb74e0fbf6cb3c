// The geometry layer's reflection entries: the level-of-detail records and
// mode, the active template and its name.
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "engine/geometry/GeomWrappers.h"
#include "reflection/SimpleWrapperMan.h"
#include "reflection/WrapperMan.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using vorn::WNodePtr;

class GeomWrappersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorn::addWrapperSystemWrappers();
        vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
        addGeomWrappers();
    }
    void SetUp() override { geometryLodMode = GeometryLodHigh; }

    static std::string run(const std::string& line)
    {
        std::string answer;
        G_simple_line_parser->execute_line(line, answer);
        return answer;
    }
    static WNodePtr lodNode(W_Lod* w) { return WNodePtr(w, typeid(W_Lod*), false, nullptr, typeid(W_Lod)); }
    static std::string call(W_Lod* w, const char* name, const char* arg = nullptr)
    {
        vorn::Wrapper* entry = vorn::wrapMan->wrapper(lodNode(w), name);
        EXPECT_NE(entry, nullptr) << name;
        if (!entry)
            return {};
        std::string answer;
        if (arg) {
            entry->primeArgument(lodNode(w));
            entry->setArgs({arg});
            entry->execute(1, lodNode(w), nullptr);
        } else {
            entry->execute(0, lodNode(w), &answer);
        }
        return answer;
    }
};

TEST_F(GeomWrappersTest, LodRecordsAndModeFollowTheirTextForms)
{
    const GeometryLodSettings& medium = geometryLodSettings[GeometryLodMedium];
    EXPECT_EQ(medium.distanceCullConst, 70.0f);
    EXPECT_EQ(medium.distanceCullFade, 15.0f);
    EXPECT_EQ(medium.minCullDistance, 115.0f);
    EXPECT_EQ(medium.distanceLodFactor, 1.0f);
    EXPECT_EQ(geometryLodSettings[GeometryLodLow].minCullDistance, 72.5f);
    EXPECT_EQ(geometryLodSettings[GeometryLodHigh].distanceLodFactor, 1.5f);

    W_Lod lod;
    EXPECT_EQ(call(&lod, "geometryLodMode"), "High");
    call(&lod, "geometryLodMode", "medium");
    EXPECT_EQ(geometryLodMode, GeometryLodMedium);
    call(&lod, "geometryLodMode", "Ultra");
    EXPECT_EQ(geometryLodMode, GeometryLodMedium);

    // The records whatever object the entries are called on, none too.
    EXPECT_EQ(GeomWrappers::getLowLod(nullptr), &geometryLodSettings[0]);
    EXPECT_EQ(GeomWrappers::getMediumLod(&lod), &geometryLodSettings[1]);
    EXPECT_EQ(GeomWrappers::getHighLod(nullptr), &geometryLodSettings[2]);
    vorn::Wrapper* high = vorn::wrapMan->wrapper(lodNode(&lod), "high");
    ASSERT_NE(high, nullptr);
    high->execute(0, lodNode(nullptr), nullptr);
    EXPECT_EQ(high->returnedObject(), &geometryLodSettings[2]);

    // Values are stored as given, also out of any sensible range.
    const WNodePtr record(&geometryLodSettings[1], typeid(GeometryLodSettings*), false, nullptr,
                          typeid(GeometryLodSettings));
    vorn::Wrapper* factor = vorn::wrapMan->wrapper(record, "distanceLodFactor");
    ASSERT_NE(factor, nullptr);
    factor->setArgs({"-2"});
    factor->execute(1, record, nullptr);
    EXPECT_EQ(geometryLodSettings[1].distanceLodFactor, -2.0f);
    GeomWrappers::addWrappers();
    EXPECT_EQ(geometryLodSettings[1].distanceLodFactor, 1.0f);
}

TEST_F(GeomWrappersTest, GeometryTemplateIsTheActiveOne)
{
    geomtest::ScopedTemplateManager templates;
    EXPECT_EQ(GeomWrappers::getGeometryTemplate(), nullptr);
    IGeometryTemplate* t = templates->createTemplate(CID_SimpleGeomTemplate, "rock");
    ASSERT_NE(t, nullptr);
    templates.forget("rock");
    EXPECT_EQ(GeomWrappers::getGeometryTemplate(), t);
    EXPECT_EQ(run("geometryTemplate.name"), "rock");
    templates->setActive(nullptr);
    EXPECT_EQ(GeomWrappers::getGeometryTemplate(), nullptr);

    // A scaleable's scale, through the interface.
    IGeometry* g = t->createGeometry();
    ASSERT_NE(g, nullptr);
    auto* scaleable = static_cast<IScaleable*>(g->queryInterface(IID_IScaleable));
    ASSERT_NE(scaleable, nullptr);
    const WNodePtr node(scaleable, typeid(IScaleable*), false, nullptr, typeid(IScaleable));
    vorn::Wrapper* scale = vorn::wrapMan->wrapper(node, "scale");
    ASSERT_NE(scale, nullptr);
    scale->setArgs({"2/3/4"});
    scale->execute(1, node, nullptr);
    EXPECT_EQ(scaleable->getScale(), Vec3(2, 3, 4));
    g->release();
}

} // namespace
