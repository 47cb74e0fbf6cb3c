// The geometry layer's reflection entries: the level-of-detail records and
// mode, the active template and its name, and the mesh template classes
// (their settings by name, creators, and trees saved from a template).
#include <gtest/gtest.h>

#include <string>

#include "GeometryTestSupport.h"
#include "MeshFixtures.h"
#include "engine/geometry/module/GeomWrappers.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"
#include "io/module/IoModule.h"
#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using vorn::WNodePtr;

// The value types first, as at start-up; then both modules' entries.
void registerOnce()
{
    static const bool done = [] {
        geomtest::registerValueTypes();
        addGeomWrappers();
        addGeomBaseWrappers();
        return true;
    }();
    (void)done;
}

std::string run(const std::string& line)
{
    std::string answer;
    G_simple_line_parser->execute_line(line, answer);
    return answer;
}

class GeomWrappersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerOnce(); }
    void SetUp() override { geometryLodMode = GeometryLodHigh; }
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

template <class T>
WNodePtr nodeOf(T* object)
{
    return WNodePtr(object, typeid(T*), false, nullptr, typeid(T));
}

std::string read(const WNodePtr& node, const char* name)
{
    vorn::Wrapper* w = vorn::wrapMan->wrapper(node, name);
    std::string answer;
    if (w)
        w->execute(0, node, &answer);
    return answer;
}

class MeshTemplateEntries : public meshfixtures::MeshFiles {
protected:
    static void SetUpTestSuite() { registerOnce(); }
};

TEST_F(MeshTemplateEntries, EachClassOffersItsEntriesUnderTheirNames)
{
    auto* plain = new StandardMeshTemplate();
    auto* animated = new AnimatedMeshTemplate();
    const WNodePtr p = nodeOf(plain);
    const WNodePtr a = nodeOf(animated);
    // Name, value as constructed, and which class answers it.
    const struct {
        const char* name;
        const char* value;
        bool plain;
        bool animated;
    } cases[] = {{"name", "", true, true},
                 {"file", "", true, true},
                 {"textureFadeMaxDist", "200", true, true},
                 {"alphaLodDistance", "100", true, true},
                 {"alphaTestValue", "0", true, true},
                 {"triangleSortLodDistance", "10", true, true},
                 {"cullFactor", "0.03", true, true},
                 {"scale", "1/1/1", true, true},
                 {"skin", "", false, true},
                 {"onlyUseHigestLod", "true", true, false},
                 {"minLodStepPercent", "0", true, false},
                 {"cullDistance", "0", true, false}};
    for (const auto& c : cases) {
        for (auto [node, offered] : {std::pair{p, c.plain}, std::pair{a, c.animated}}) {
            vorn::Wrapper* w = vorn::wrapMan->wrapper(node, c.name);
            ASSERT_EQ(w != nullptr, offered) << c.name;
            if (!w)
                continue;
            EXPECT_TRUE(w->m_flags.saveInTree) << c.name;
            EXPECT_EQ(read(node, c.name), c.value) << c.name;
        }
    }
    vorn::Wrapper* reload = vorn::wrapMan->wrapper(p, "reload");
    ASSERT_NE(reload, nullptr);
    EXPECT_FALSE(reload->m_flags.saveInTree);

    // The creators make the class they are named after.
    for (const char* name : {"StandardMeshTemplate", "AnimatedMeshTemplate"}) {
        auto* creator = dynamic_cast<vorn::ObjectCreator*>(vorn::wrapMan->objectCreator(name));
        ASSERT_NE(creator, nullptr) << name;
        EXPECT_STREQ(creator->typeId().name(), name == std::string("StandardMeshTemplate")
                                                   ? typeid(StandardMeshTemplate*).name()
                                                   : typeid(AnimatedMeshTemplate*).name());
    }
    EXPECT_EQ(vorn::wrapMan->objectCreator(p), vorn::wrapMan->objectCreator("StandardMeshTemplate"));
    plain->release();
    animated->release();
}

TEST_F(MeshTemplateEntries, ActiveTemplateIsSetAndRebuiltThroughItsEntries)
{
    place("v9.sm", "tree");
    IGeometryTemplate* t = manager->createTemplate(CID_StandardMeshTemplate, "tree");
    ASSERT_NE(t, nullptr);
    manager.forget("tree");
    auto* mesh = static_cast<StandardMeshTemplate*>(t);
    run("geometryTemplate.file tree");
    run("geometryTemplate.cullFactor 0.5");
    run("geometryTemplate.scale 2/2/2");
    run("geometryTemplate.onlyUseHigestLod false");
    EXPECT_EQ(mesh->getFile(), "tree");
    EXPECT_FLOAT_EQ(mesh->getCullFactor(), 0.5f);
    EXPECT_EQ(mesh->getScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(mesh->onlyUseHigestLod);
    EXPECT_FALSE(mesh->isBuilt());
    run("geometryTemplate.reload");
    EXPECT_TRUE(mesh->isBuilt());
    EXPECT_EQ(mesh->lod0VertexCount(), 4);
}

TEST_F(MeshTemplateEntries, TreesSavedFromMeshTemplatesLoadBack)
{
    io::addIOWrappers();
    auto* plain = static_cast<StandardMeshTemplate*>(manager->createTemplate(CID_StandardMeshTemplate, "rock"));
    auto* animated =
        static_cast<AnimatedMeshTemplate*>(manager->createTemplate(CID_AnimatedMeshTemplate, "soldier"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(animated, nullptr);
    manager.forget("rock");
    manager.forget("soldier");

    plain->setFile("rock_a");
    plain->setTextureFadeMaxDist(50.0f);
    plain->setAlphaTestValue(0.25f);
    plain->setScale(Vec3(1, 2, 3));
    plain->onlyUseHigestLod = false;
    plain->minLodStepPercent = 30;
    plain->cullDistance = 80.0f;
    animated->setFile("soldier_body");
    animated->setSkin("soldier_skin");
    animated->setTriangleSortLodDistance(4.0f);

    // Saved below the active template, as the tools save them.
    const auto save = [this](IGeometryTemplate* t, const char* file) {
        manager->setActive(t);
        const WNodePtr node(t, typeid(IGeometryTemplate*), true, nullptr, typeid(IGeometryTemplate));
        return vorn::saveWrapTree(file, node, nullptr, "geometryTemplate/");
    };
    ASSERT_TRUE(save(plain, "trees/rock"));
    ASSERT_TRUE(save(animated, "trees/soldier"));
    const std::string rockText = TempDir::get("trees/rock.wst");
    for (const char* entry : {"file = \"rock_a\"", "onlyUseHigestLod = \"false\"", "minLodStepPercent = \"30\"",
                              "scale = \"1/2/3\"", "textureFadeMaxDist = \"50\""})
        EXPECT_NE(rockText.find(entry), std::string::npos) << entry << "\n" << rockText;
    EXPECT_EQ(rockText.find("reload"), std::string::npos);
    EXPECT_NE(TempDir::get("trees/soldier.wst").find("skin = \"soldier_skin\""), std::string::npos);

    plain->setFile("other");
    plain->setTextureFadeMaxDist(1.0f);
    plain->setAlphaTestValue(0.0f);
    plain->setScale(Vec3(1, 1, 1));
    plain->onlyUseHigestLod = true;
    plain->minLodStepPercent = 0;
    plain->cullDistance = 0.0f;
    animated->setSkin("");
    animated->setTriangleSortLodDistance(10.0f);

    manager->setActive(plain);
    ASSERT_TRUE(vorn::loadWrapTree("trees/rock", true));
    manager->setActive(animated);
    ASSERT_TRUE(vorn::loadWrapTree("trees/soldier", true));
    EXPECT_EQ(plain->getFile(), "rock_a");
    EXPECT_FLOAT_EQ(plain->getTextureFadeMaxDist(), 50.0f);
    EXPECT_FLOAT_EQ(plain->getAlphaTestValue(), 0.25f);
    EXPECT_EQ(plain->getScale(), Vec3(1, 2, 3));
    EXPECT_FALSE(plain->onlyUseHigestLod);
    EXPECT_EQ(plain->minLodStepPercent, 30);
    EXPECT_FLOAT_EQ(plain->cullDistance, 80.0f);
    EXPECT_EQ(plain->getName(), "rock");
    EXPECT_EQ(animated->getSkin(), "soldier_skin");
    EXPECT_EQ(animated->getFile(), "soldier_body");
    EXPECT_FLOAT_EQ(animated->getTriangleSortLodDistance(), 4.0f);
}

} // namespace
