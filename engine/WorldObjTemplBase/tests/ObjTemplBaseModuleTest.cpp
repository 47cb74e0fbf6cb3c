// The module: class rows and factories, type names, and the free camera
// template's own count, interfaces and class answers.

#include <memory>

#include "TemplBaseTestSupport.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/FreeCamera.h"

namespace templbasetest {
namespace {

using Module = TemplBaseTest;

// Hands the module's two list methods vectors that already hold elements, so clearing or
// overwriting them would show, and then tries one factory from the rows it added.
TEST_F(Module, ClassListAppendsEightRowsAndNoSingletons)
{
    auto* module = new ObjTemplBaseModule();
    // These successful queries take no reference: the single release at the end of the test still
    // brings the module's count to 0.
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer})
        EXPECT_EQ(module->queryInterface(iid), module) << iid;
    EXPECT_EQ(module->queryInterface(IID_IObjectTemplate), nullptr);

    std::vector<SingletonRegInfo> singletons(1);
    module->getSingletonList(singletons);
    EXPECT_EQ(singletons.size(), 1u);

    // Two blank rows come first, so the module's rows start at index 2 and the total must be 2 + 8
    // = 10.
    std::vector<ClassRegInfo> rows(2);
    module->getClassList(rows);
    const struct {
        std::uint32_t id;
        const char* name;
    } expected[] = {
        {50031, "vorn.mox2.world.ObjectTemplateManager.Standard"},
        {38001, "vorn.mox2.world.ObjectTemplate.Bundle"},
        {38002, "vorn.mox2.world.ObjectTemplate.Camera"},
        {38007, "vorn.mox2.world.ObjectTemplate.EntryPoint"},
        {38013, "vorn.mox2.world.ObjectTemplate.RotationalBundle"},
        {38014, "vorn.mox2.world.ObjectTemplate.SimpleObject"},
        {38026, "vorn.mox2.world.ObjectTemplate.SpawnPoint"},
        {38027, "vorn.mox2.world.ObjectTemplate.FreeCamera"},
    };
    // Asserted, not just expected, because the loop indexes rows by the length of the expected
    // table.
    ASSERT_EQ(rows.size(), 2 + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ClassRegInfo& row = rows[2 + i];
        EXPECT_EQ(row.classId, expected[i].id) << i;
        EXPECT_EQ(row.className, expected[i].name) << i;
        ASSERT_NE(row.create, nullptr) << i;
    }

    // Factories: no aggregation, and an interface the class lacks leaves
    // nothing behind.
    const ClassRegInfo& simple = rows[2 + 5];
    // Row 5 of the table is SimpleObject. Any non-null outer object must make its factory refuse;
    // the module merely happens to be at hand.
    auto* outer = module;
    EXPECT_EQ(simple.create(IID_IObjectTemplate, outer), nullptr);
    // A simple object template is no bundle, so the factory answers null for this interface.
    EXPECT_EQ(simple.create(IID_IBundleTemplate, nullptr), nullptr);
    IBase* made = simple.create(IID_IObjectTemplate, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<IObjectTemplate*>(made)->getClassID(), CID_SimpleObjectTemplate);
    // A count of 0 after one release shows that the factory handed over exactly one reference.
    EXPECT_EQ(made->release(), 0);
    EXPECT_TRUE(module->close());
    EXPECT_EQ(module->release(), 0);
}

TEST_F(Module, InitGaveTheRegistryTheSevenTypeNames)
{
    const struct {
        std::uint32_t id;
        const char* name;
    } names[] = {{38001, "Bundle"},           {38002, "Camera"},       {38007, "EntryPoint"},
                 {38013, "RotationalBundle"}, {38014, "SimpleObject"}, {38026, "SpawnPoint"},
                 {38027, "FreeCamera"}};
    for (const auto& n : names)
        EXPECT_EQ(objectTemplateManager->getClassNameFromTemplateClassID(n.id), n.name) << n.id;
    // The manager has a class row but is no template type, so its id gets the fallback text; hence
    // seven names against eight rows.
    EXPECT_EQ(objectTemplateManager->getClassNameFromTemplateClassID(CID_ObjectTemplateManager),
              "UnknownTemplateClass");
}

TEST_F(Module, FreeCameraTemplateKeepsItsOwnCountAndAnswersAsABundle)
{
    std::vector<ClassRegInfo> rows;
    // The module is a temporary and is gone after this statement, so the row's create function has
    // to work without it.
    ObjTemplBaseModule().getClassList(rows);
    // Relies on the free camera being the last row the module appends.
    const ClassRegInfo& freeCamera = rows.back();
    IBase* face = freeCamera.create(IID_IBundleTemplate, nullptr);
    ASSERT_NE(face, nullptr);
    // The pointer came back as the IBase of the bundle interface, so it has to go down through
    // IBundleTemplate first; a cast by way of another interface could give a wrong address.
    auto* t = static_cast<FreeCameraTemplate*>(static_cast<IBundleTemplate*>(face));
    // IBase is answered through the object template face, not the bundle face the factory
    // returned.
    EXPECT_EQ(t->queryInterface(IID_IBase), static_cast<IObjectTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_IObjectTemplate), static_cast<IObjectTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_IBundleTemplate), face);
    EXPECT_EQ(t->queryInterface(IID_IPersist), nullptr);
    // The answer is an untyped pointer, so it must be the address of the whole FreeCameraTemplate
    // for every id accepted.
    for (std::uint32_t id : {CID_FreeCameraTemplate, CID_BundleTemplate, CID_SimpleObjectTemplate, CID_ObjectTemplate})
        EXPECT_EQ(t->queryImplementation(id), static_cast<void*>(t)) << id;
    // Despite its name the class does not answer as a camera template; code that looks for
    // CID_CameraTemplate will not find it.
    for (std::uint32_t id : {CID_CameraTemplate, CID_RotationalBundleTemplate, CID_SpawnPointTemplate})
        EXPECT_EQ(t->queryImplementation(id), nullptr) << id;
    EXPECT_EQ(t->getClassID(), CID_FreeCameraTemplate);

    // Both faces count on the one count.
    EXPECT_EQ(static_cast<IBundleTemplate*>(t)->addRef(), 2);
    // The factory left the count at 1 and the queries added nothing, so addRef through one face
    // gives 2 and release through the other gives 1.
    EXPECT_EQ(static_cast<IObjectTemplate*>(t)->release(), 1);
    // Its objects are free cameras built as bundles, with a physics body:
    // the driver tests create them with the engine running.
    EXPECT_EQ(face->release(), 0);
}

} // namespace
} // namespace templbasetest
