/*
 * Checks the template registry: how templates enter it, how they are found by name, id and class,
 * and what deleting them does to references. Setting a name is what registers a template, so most
 * tests start with named() and then look the template up, rename it or delete it. The registry
 * owns references of its own, and the counts checked along the way show who still holds what. The
 * last tests turn to the settings of a single template and to searches through objects built from
 * one.
 */
#include <gtest/gtest.h>

#include "core/classes/ClassManager.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

using TemplateRegistryTest = WorldTest;

// A template registered by naming it; the registry holds its own reference.
TestTemplate* named(const std::string& name, std::uint32_t classId = CID_ObjectTemplate)
{
    // The caller gets a borrowed pointer. A test that looks at the template after deleting it must
    // call addRef() first, or the object may be gone.
    auto* t = new TestTemplate(classId);
    t->setName(name);
    t->release(); // the registry's reference keeps it
    return t;
}

TEST_F(TemplateRegistryTest, IdsCountFromZeroAndRenamesTakeANewOne)
{
    TestTemplate* a = named("a");
    TestTemplate* b = named("b");
    EXPECT_EQ(a->getId(), 0u);
    EXPECT_EQ(b->getId(), 1u);
    EXPECT_EQ(templates().getActiveObjectTemplate(), b);

    // Setting the name it already has returns false and costs no id.
    EXPECT_FALSE(a->setName("a"));
    EXPECT_EQ(a->getId(), 0u);
    // The rename takes the next id, 2. The old id 0 is not handed on and leads nowhere.
    EXPECT_TRUE(a->setName("c"));
    EXPECT_EQ(a->getId(), 2u);
    EXPECT_EQ(templates().getTemplate(0u), nullptr);
    EXPECT_EQ(templates().getTemplate(2u), a);
    // Lookup ignores case, so null here means that the old name is really gone, while "C" finds
    // "c".
    EXPECT_EQ(templates().getTemplate("A"), nullptr);
    EXPECT_EQ(templates().getTemplate("C"), a);
    EXPECT_EQ(templates().getTemplateList().back(), a);
    EXPECT_EQ(templates().getActiveObjectTemplate(), a);
    // The rename took the template out and put it back in, at the end of the list, and the
    // registry still holds just one reference.
    EXPECT_EQ(a->refCount(), 1);

    // An empty name is refused: the template keeps its name, id and place.
    EXPECT_FALSE(a->setName(""));
    EXPECT_EQ(a->getName(), "c");
    EXPECT_EQ(templates().getTemplate(2u), a);
    EXPECT_EQ(a->refCount(), 1);
}

TEST_F(TemplateRegistryTest, CreateRefusesADuplicateOfNameAndClass)
{
    IObjectTemplate* first = templates().createTemplate("SimpleObject", "a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getClassID(), CID_SimpleObjectTemplate);
    // Class name and template name are both compared without regard to case. The refusal also
    // leaves no template active, so later settings cannot land on the earlier one.
    EXPECT_EQ(templates().createTemplate("simpleobject", "A"), nullptr);
    EXPECT_EQ(templates().getActiveObjectTemplate(), nullptr);

    // The same name under another class is allowed; a lookup by name alone then returns the one
    // registered first.
    IObjectTemplate* bundle = templates().createTemplate("Bundle", "A");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(templates().getActiveObjectTemplate(), bundle);
    EXPECT_EQ(templates().getTemplate("a"), first);
    EXPECT_EQ(templates().createTemplate("NoSuchClass", "z"), nullptr);

    // Removing the second "a" leaves the first holder of the name in place.
    EXPECT_TRUE(templates().deleteTemplate(bundle));
    EXPECT_EQ(templates().getTemplate("a"), first);
    templates().deleteTemplate("a");
    EXPECT_EQ(templates().getTemplate("a"), nullptr);
    EXPECT_FALSE(templates().deleteTemplate(static_cast<const IObjectTemplate*>(nullptr)));
}

TEST_F(TemplateRegistryTest, ClassNamesMatchByLeadingPart)
{
    struct Case {
        const char* name;
        std::uint32_t id;
    };
    // The given name has to be the beginning of a registered one, in any case. "bund" finds
    // Bundle, while "Bundles" runs past it and gives 0.
    const Case cases[] = {
        {"bund", CID_BundleTemplate},
        {"r", CID_RotationalBundleTemplate},
        {"CAMERA", kTestCameraClass},
        {"", CID_BundleTemplate},
        {"Bundles", 0},
        {"x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(templates().getClassIDFromTemplateClassName(c.name), c.id) << c.name;
    EXPECT_EQ(templates().getClassNameFromTemplateClassID(5), "UnknownTemplateClass");
}

TEST_F(TemplateRegistryTest, TemplateClassesListInIdOrderAndMoveOnReregistration)
{
    // A separate manager, so that the list holds just the classes registered here.
    auto* fresh = static_cast<IObjectTemplateManager*>(
        classManager->createInstance(CID_ObjectTemplateManager, IID_IObjectTemplateManager, nullptr));
    fresh->registerTemplateClass(3, "Three");
    fresh->registerTemplateClass(1, "One");
    fresh->registerTemplateClass(2, "Two");
    // Matches "One" without regard to case, so the entry under id 1 goes away and ids 2, 3 and 4
    // remain, sorted although 3 was registered first.
    fresh->registerTemplateClass(4, "one"); // a name lives under one id only
    TemplateClassList list;
    fresh->getTemplateClasses(list);
    EXPECT_EQ(list, (TemplateClassList{{2, "Two"}, {3, "Three"}, {4, "one"}}));
    fresh->release();
}

TEST_F(TemplateRegistryTest, DeleteAllForgetsNamesAndIds)
{
    TestTemplate* kept = named("kept");
    // Raises the count to 2; deleteAll() drops the registry's share, and kept can still be
    // examined.
    kept->addRef(); // someone else still holds it
    named("gone");
    const std::uint32_t keptId = kept->getId();
    templates().deleteAll();

    EXPECT_EQ(templates().getTemplate("kept"), nullptr);
    EXPECT_EQ(templates().getActiveObjectTemplate(), nullptr);
    EXPECT_TRUE(templates().getTemplateList().empty());
    // Neither a released nor a surviving template is handed out by id.
    EXPECT_EQ(templates().getTemplate(keptId), nullptr);
    EXPECT_EQ(templates().getTemplate(keptId + 1), nullptr);
    // Ids 0 and 1 went to kept and gone. Counting goes on at 2 after deleteAll(), so an old id
    // cannot come to mean a new template.
    EXPECT_EQ(named("next")->getId(), 2u);

    // A template the registry no longer holds keeps the references it has:
    // deleting, unregistering or renaming it takes none away.
    EXPECT_EQ(kept->refCount(), 1);
    EXPECT_FALSE(templates().deleteTemplate(kept));
    EXPECT_FALSE(templates().unregisterTemplate(kept));
    EXPECT_EQ(kept->refCount(), 1);
    // A new name registers the template again, which adds the registry's reference: 1 becomes 2.
    // The release below gives up the test's own.
    EXPECT_TRUE(kept->setName("renamed"));
    EXPECT_EQ(templates().getTemplate("renamed"), kept);
    EXPECT_EQ(kept->refCount(), 2);
    kept->release();

    // Given another id after its registration (as scripts may), a template
    // is still deleted, and no id leads to it afterwards.
    TestTemplate* moved = named("moved");
    const std::uint32_t registeredId = moved->getId();
    // Changes the id the template reports, not the one it was registered under. Removal has to
    // clear the registered id as well, or a lookup would return a dead pointer.
    moved->setId(700);
    // Two extra references make 3, and deleteTemplate() leaves 1. It takes two here, so a single
    // addRef() would not keep the template readable.
    moved->addRef();
    moved->addRef();
    EXPECT_TRUE(templates().deleteTemplate(moved));
    EXPECT_EQ(moved->refCount(), 1);
    EXPECT_EQ(templates().getTemplate(registeredId), nullptr);
    EXPECT_EQ(templates().getTemplate(700u), nullptr);
    EXPECT_EQ(templates().getTemplate("moved"), nullptr);
    moved->release();
    TestTemplate* movedThenAll = named("movedThenAll");
    const std::uint32_t allId = movedThenAll->getId();
    movedThenAll->setId(701);
    templates().deleteAll();
    EXPECT_EQ(templates().getTemplate(allId), nullptr);
}

TEST_F(TemplateRegistryTest, TemplateSettings)
{
    TestTemplate* t = named("t");
    // Reports true the first time and false once it has been done.
    EXPECT_TRUE(t->preCache());
    EXPECT_FALSE(t->preCache());
    EXPECT_EQ(t->updateFlags(0x3, 0x1), 0x82u);

    auto* geometry = new FakeGeometry();
    t->setComponent(geom::IID_IGeometry, geometry);
    EXPECT_EQ(t->queryComponent(geom::IID_IGeometry, geom::IID_IGeometry), geometry);
    // Clearing the component gives back the reference that setting it took. The count of 1 below
    // is the test's own, so queryComponent() added none.
    t->setComponent(geom::IID_IGeometry, nullptr);
    EXPECT_EQ(t->queryComponent(geom::IID_IGeometry, geom::IID_IGeometry), nullptr);
    EXPECT_EQ(geometry->refCount(), 1);
    geometry->release();

    EXPECT_EQ(t->queryImplementation(CID_ObjectTemplate), t);
    EXPECT_EQ(t->queryImplementation(CID_BundleTemplate), nullptr);
    // The class given must match too; the name alone is not enough.
    EXPECT_EQ(templates().getTemplate("t", CID_BundleTemplate), nullptr);
    EXPECT_EQ(templates().getTemplate("t", CID_ObjectTemplate), t);
}

TEST_F(TemplateRegistryTest, UsedTemplatesAndObjectSearch)
{
    TestTemplate* used = named("used", CID_SimpleObjectTemplate);
    named("unused");
    IObject* root = used->createObject();
    root->init();
    IObject* child = used->createObject();
    child->init();
    child->setInputId(3);
    root->addChild(child);

    std::vector<const IObjectTemplate*> usedList;
    templates().getAllUsedTemplates(usedList);
    // Two objects come from the same template, yet it is listed once, and the template without
    // objects is left out.
    EXPECT_EQ(usedList, (std::vector<const IObjectTemplate*>{used}));

    EXPECT_EQ(templates().getObjectOfCIDAndInputId(root, CID_SimpleObjectTemplate, 3), child);
    // The search includes the object it starts from, not just its children.
    EXPECT_EQ(templates().getObjectOfCIDAndInputId(root, CID_SimpleObjectTemplate, -1), root);
    // The input id 3 exists below root, but on an object of another class, so nothing is found.
    EXPECT_EQ(templates().getObjectOfCIDAndInputId(root, CID_BundleTemplate, 3), nullptr);
    EXPECT_EQ(templates().getObjectOfIIDAndInputId(root, IID_IObject, 3), child);
    EXPECT_EQ(templates().getTemplate(child, CID_SimpleObjectTemplate), used);
}

} // namespace
} // namespace worldtest
