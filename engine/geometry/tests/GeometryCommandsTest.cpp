// The geometry console commands as scripts run them: through the console's
// command handling, with full access, against the active template and the
// active object's geometry.

#include "MeshFixtures.h"
#include "console/OldConsole.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/geometry/meshes/SimpleGeom.h"
#include "engine/geometry/meshes/StandardMesh.h"

namespace {

using namespace meshfixtures;
using namespace vorn::mox2::geom;
using Reply = std::pair<int, std::string>;

IBase* g_objectGeometry = nullptr;

IBase* activeObjectComponent(std::uint32_t componentId, std::uint32_t interfaceId)
{
    if (componentId != IID_IGeometry || !g_objectGeometry)
        return nullptr;
    return g_objectGeometry->queryInterface(interfaceId);
}

struct GeometryCommands : MeshFiles {
    io::OldConsole console;
    ActiveObjectComponentLookup previousLookup = setActiveObjectComponentLookup(&activeObjectComponent);

    GeometryCommands()
    {
        static const bool registered = [] {
            geomtest::registerValueTypes();
            geom::Module().init();
            BaseModule().init();
            return true;
        }();
        (void)registered;
    }
    ~GeometryCommands() override
    {
        g_objectGeometry = nullptr;
        setActiveObjectComponentLookup(previousLookup);
    }
    Reply run(const std::string& line, AccessType access = totalAccess)
    {
        std::string text;
        const int code = console.handleCommand(line, text, access);
        return {code, text};
    }
    std::string answer(const std::string& line) { return run(line).second; }
};

TEST_F(GeometryCommands, CreateAndSetASimpleGeometryTemplate)
{
    manager.forget("b1");
    EXPECT_EQ(answer("GeometryTemplate.create SimpleGeom b1"), "b1");
    EXPECT_EQ(answer("geometryTemplate.active"), "b1");
    const std::pair<const char*, const char*> cases[] = {
        {"geometryTemplate.type Box", ""},
        {"geometryTemplate.type", "Box"},
        {"geometryTemplate.getType", "Box"},
        {"geometryTemplate.setType plane", ""},
        {"geometryTemplate.type", "Plane"},
        {"geometryTemplate.color 1/0.5/0", ""},
        {"geometryTemplate.color", "1/0.5/0"},
        {"geometryTemplate.color 0.25", ""},
        {"geometryTemplate.color", "0.25/0.25/0.25"},
        {"geometryTemplate.tesselation", "40/40"},
        {"geometryTemplate.tesselation 8/4", ""},
        {"geometryTemplate.tesselation", "8/4"},
        {"geometryTemplate.reloadShader", ""},
        {"GeometryTemplate.printScript", ""},
        {"particleSystem.cullFactorScale", "1"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(run(line), (Reply{0, expected})) << line;

    // A taken name, in any case, creates nothing and leaves none active.
    EXPECT_EQ(answer("GeometryTemplate.create SimpleGeom B1"), "No geometry template");
    EXPECT_EQ(answer("geometryTemplate.active"), "No geometry template");
    EXPECT_EQ(run("geometryTemplate.type").first, 2) << "inactive without a simple template";
    // An unknown type keeps the active template.
    EXPECT_EQ(answer("geometryTemplate.active b1"), "");
    EXPECT_EQ(answer("GeometryTemplate.create Teapot t1"), "No geometry template");
    EXPECT_EQ(answer("geometryTemplate.active"), "b1");
    EXPECT_EQ(answer("geometryTemplate.active nothere"), "");
    EXPECT_EQ(answer("geometryTemplate.active"), "No geometry template");
}

TEST_F(GeometryCommands, MeshTemplateLodCommands)
{
    manager.forget("hut");
    EXPECT_EQ(answer("GeometryTemplate.create AnimatedMesh hut"), "hut");
    auto* hut = dynamic_cast<AnimatedMeshTemplate*>(manager->getTemplate("hut"));
    ASSERT_NE(hut, nullptr);
    hut->onlyUseHigestLod = false;
    io::IMemStream* stream = memoryStream(bytes("v9.sm"));
    ASSERT_TRUE(hut->load(stream));
    stream->release();

    const std::pair<const char*, const char*> cases[] = {
        {"geometryTemplate.lods", "3"},
        {"geometryTemplate.getLodDistance 2", "300"},
        {"geometryTemplate.setLodRange 0 50 1 100 2 200", ""},
        {"geometryTemplate.getLodDistance 0", "50"},
        {"geometryTemplate.getLodDistance 1", "100"},
        {"geometryTemplate.getLodDistance 2", "200"},
        {"geometryTemplate.setLodDistance 1 75", ""},
        {"geometryTemplate.getLodDistance 1", "75"},
        // Indexes outside the table are ignored, also through the range.
        {"geometryTemplate.setLodDistance 12 5", ""},
        {"geometryTemplate.setLodRange -1 5 10 6 2 7", ""},
        {"geometryTemplate.getLodDistance 2", "7"},
        {"geometryTemplate.getLodDistance 12", "0"},
        {"geometryTemplate.setSkin soldier.skin", ""},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(run(line), (Reply{0, expected})) << line;
    EXPECT_EQ(hut->getSkin(), "soldier.skin");

    // A static mesh has no skin command; a simple template no LOD commands,
    // but the LOD range is always accepted.
    manager.forget("rock");
    EXPECT_EQ(answer("GeometryTemplate.create StandardMesh rock"), "rock");
    EXPECT_EQ(run("geometryTemplate.setSkin x").first, 2);
    EXPECT_EQ(answer("geometryTemplate.lods"), "0");
    manager.forget("ball");
    EXPECT_EQ(answer("GeometryTemplate.create SimpleGeom ball"), "ball");
    EXPECT_EQ(run("geometryTemplate.lods").first, 2);
    EXPECT_EQ(run("geometryTemplate.setLodRange 0 50 1 100 2 200"), (Reply{0, ""}));
}

TEST_F(GeometryCommands, ObjectCommandsReachTheActiveObjectsGeometry)
{
    EXPECT_EQ(run("Object.geometry.template").first, 2) << "no active object";
    auto* t = new StandardMeshTemplate();
    t->setName("crate");
    io::IMemStream* stream = memoryStream(bytes("v9.sm"));
    ASSERT_TRUE(t->load(stream));
    stream->release();
    StandardMesh* mesh = t->createInstance();
    g_objectGeometry = static_cast<IStandardMesh*>(mesh);

    const std::pair<const char*, const char*> cases[] = {
        {"Object.geometry.template", "crate"},
        {"object.geometry.scale", "1/1/1"},
        {"object.geometry.scale 2/1/1", ""},
        {"object.geometry.scale", "2/1/1"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(run(line), (Reply{0, expected})) << line;
    EXPECT_TRUE(mesh->isScaled());
    EXPECT_EQ(run("object.geometry.type").first, 2) << "not a simple geometry";

    auto* simple = new SimpleGeomTemplate();
    IGeometry* ball = simple->createGeometry();
    g_objectGeometry = ball;
    EXPECT_EQ(run("object.geometry.type box"), (Reply{0, ""}));
    EXPECT_EQ(answer("object.geometry.type"), "Box");
    EXPECT_EQ(run("object.geometry.color 1,2,3"), (Reply{0, ""}));
    EXPECT_EQ(answer("object.geometry.color"), "1/2/3");
    EXPECT_EQ(run("object.geometry.tesselation 3/5"), (Reply{0, ""}));
    EXPECT_EQ(answer("object.geometry.tesselation"), "3/5");
    EXPECT_EQ(run("object.geometry.reload").first, 2) << "not a mesh";
    g_objectGeometry = nullptr;
    ball->release();
    simple->release();
    mesh->release();
    t->release();
}

TEST_F(GeometryCommands, EveryCommandNeedsFullAccess)
{
    for (const char* line : {"GeometryTemplate.create SimpleGeom x", "geometryTemplate.active",
                             "geometryTemplate.deleteAll", "particleSystem.cullFactorScale 2",
                             "geometryTemplate.setLodRange 0 1 1 2 2 3"})
        EXPECT_EQ(run(line, endUserAccess), (Reply{2, "Unauthorized method!"})) << line;
    EXPECT_EQ(ParticleSystem::m_cullFactorScale, 1.0f);
}

} // namespace
