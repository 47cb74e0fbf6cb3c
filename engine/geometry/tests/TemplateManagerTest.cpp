/*
 * Checks the registry of geometry templates: creation by type and name, lookup without regard to
 * case, replacement, renaming and clearing. The registry and the active slot each hold their own
 * reference to a template, so many tests read the count to see which of them still has it. A fake
 * mesh template, registered through a module of its own, stands in for types set up from text and
 * counts its live objects. Two recorders take the place of the global console and wrapper manager
 * to show what the registry reads from one and reports to the other; tests that install them must
 * put the globals back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GeometryTestSupport.h"
#include "console/OldConsole.h"
#include "core/classes/ClassFactory.h"
#include "engine/geometry/module/ObjectWrapperManager.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/geometry/meshes/SimpleGeom.h"

namespace {

using namespace geomtest;

constexpr std::uint32_t CID_FakeMeshTemplate = 0x7E57A001u;
// Raised by the constructor and lowered by the destructor of FakeMeshTemplate. It is shared by the
// tests, so an expectation of 0 also relies on earlier tests having let their templates go.
int g_liveMeshes = 0;

// A template that, like the mesh templates, takes its set-up from the text
// after the colon of a "Type:text" name; the text "bad" fails.
class FakeMeshTemplate : public IGeometryTemplate, public IStringInit {
public:
    FakeMeshTemplate() { ++g_liveMeshes; }
    ~FakeMeshTemplate() override { --g_liveMeshes; }
    int addRef() override { return ++m_count; }
    int release() override
    {
        // The count is copied first because m_count may not be read once the object has deleted
        // itself.
        const int c = --m_count;
        if (c == 0)
            delete this;
        return c;
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The query is const but hands out a mutable face. Each branch casts to its own base, as
        // the two bases lie at different addresses, and no reference is taken for the caller.
        auto* self = const_cast<FakeMeshTemplate*>(this);
        if (iid == IID_IBase || iid == IID_IGeometryTemplate)
            return static_cast<IGeometryTemplate*>(self);
        if (iid == IID_IStringInit)
            return static_cast<IStringInit*>(self);
        return nullptr;
    }
    unsigned int getClassID() const override { return CID_FakeMeshTemplate; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    IGeometry* createGeometry() override { return nullptr; }
    bool preCache() override { return false; }
    bool init(const std::string& text) override
    {
        file = text;
        return text != "bad";
    }

    std::string file;

private:
    // Starts at 1, the creator's reference, so a template made with new needs one release from its
    // maker besides those of the registry.
    int m_count = 1;
    std::string m_name;
};

class FakeMeshModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        // Type names are registered with the template prefix in front, while callers pass the bare
        // "FakeMesh".
        list.push_back({CID_FakeMeshTemplate, std::string(GEOMETRY_TEMPLATE_CLASS_PREFIX) + "FakeMesh",
                        &ClassFactory<FakeMeshTemplate>::create});
    }
};

struct TemplateRegistry : ::testing::Test {
    ScopedTemplateManager manager;
    TemplateRegistry()
    {
        // The class manager is shared by the tests while a fixture is built for each one. The
        // static initialiser runs once per process, so the module is not registered again for
        // every test.
        static const bool done = [] {
            classManager->registerServer(new FakeMeshModule());
            return true;
        }();
        (void)done;
    }
    IGeometryTemplate* create(const std::string& type, const std::string& name)
    {
        manager.forget(name);
        return manager->createTemplate(type, name);
    }
};

TEST_F(TemplateRegistry, NamesIgnoreCaseAndATakenNameIsRefused)
{
    IGeometryTemplate* tree = create("SimpleGeom", "Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getName(), "Tree");
    EXPECT_EQ(manager->getActive(), tree);
    EXPECT_EQ(refCount(tree), 2) << "the registry's and the active slot's";
    EXPECT_EQ(manager->getTemplate("TREE"), tree);

    // The name is compared without case, so "tree" clashes with "Tree". The refusal also empties
    // the active slot, which takes the count from 2 to 1 while the registry's entry stays.
    EXPECT_EQ(manager->createTemplate("SimpleGeom", "tree"), nullptr);
    EXPECT_EQ(manager->getActive(), nullptr) << "a refused creation leaves no template active";
    EXPECT_EQ(manager->getTemplate("tree"), tree);
    EXPECT_EQ(refCount(tree), 1);

    // An unknown type name changes nothing; an unknown class id clears the active template.
    manager->setActive(tree);
    // The two overloads differ on failure: a type name that cannot be resolved returns before the
    // active slot is touched, whereas an unknown class id has already cleared it.
    EXPECT_EQ(manager->createTemplate("NoSuchType", "other"), nullptr);
    EXPECT_EQ(manager->getActive(), tree);
    EXPECT_EQ(manager->createTemplate(0x7E57FFFFu, "other"), nullptr);
    EXPECT_EQ(manager->getActive(), nullptr);
    EXPECT_EQ(manager->getTemplate("other"), nullptr);
}

TEST_F(TemplateRegistry, RegistrationCountsOnceAndReleasesWhatItDisplaces)
{
    auto* first = new FakeMeshTemplate();
    first->setName("Crate");
    EXPECT_TRUE(manager->registerTemplate(first));
    EXPECT_TRUE(manager->registerTemplate(first));
    EXPECT_EQ(refCount(first), 2) << "registering the same template again takes no second reference";

    auto* second = new FakeMeshTemplate();
    second->setName("CRATE");
    // registerTemplate replaces the holder of a taken name, where createTemplate refuses. The
    // displaced template loses the registry's reference and is left with the test's.
    EXPECT_TRUE(manager->registerTemplate(second));
    EXPECT_EQ(manager->getTemplate("crate"), second);
    EXPECT_EQ(refCount(first), 1) << "the displaced template is released";

    // Unregistering a template whose name now belongs to another removes nothing.
    EXPECT_FALSE(manager->unregisterTemplate(first));
    EXPECT_EQ(manager->getTemplate("crate"), second);
    EXPECT_EQ(first->release(), 0);

    EXPECT_TRUE(manager->unregisterTemplate(second));
    EXPECT_EQ(manager->getTemplate("crate"), nullptr);
    EXPECT_EQ(second->release(), 0);
    EXPECT_EQ(g_liveMeshes, 0);

    // Unnamed templates are neither registered nor unregistered.
    FakeMeshTemplate unnamed;
    // This template lives on the stack with a count of 1, so a stray release by the registry would
    // make it delete itself; being refused leaves the count alone.
    EXPECT_FALSE(manager->registerTemplate(&unnamed));
    EXPECT_FALSE(manager->unregisterTemplate(&unnamed));
}

TEST_F(TemplateRegistry, AddTemplateNamesRegistersAndActivates)
{
    auto* t = new FakeMeshTemplate();
    manager->addTemplate(t, "Added");
    manager.forget("Added");
    EXPECT_EQ(manager->getTemplate("added"), t);
    EXPECT_EQ(manager->getActive(), t);
    // The test's own reference, the registry's and the active slot's. The release below gives up
    // the first, leaving the template to the manager.
    EXPECT_EQ(refCount(t), 3);
    t->release();
    manager->addTemplate(nullptr, "x");
    EXPECT_EQ(manager->getActive(), t);
}

TEST_F(TemplateRegistry, ColonNamesCreateTemplatesOnTheSpot)
{
    // The part before the first colon names the type, and the part after it goes to init through
    // IStringInit. The whole text becomes the template's name, so the next lookup finds it without
    // creating another.
    IGeometryTemplate* mesh = manager->getTemplate("FakeMesh:objects/crate");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getName(), "FakeMesh:objects/crate");
    EXPECT_EQ(static_cast<FakeMeshTemplate*>(mesh)->file, "objects/crate");
    EXPECT_EQ(manager->getTemplate("fakemesh:OBJECTS/crate"), mesh) << "found by name the second time";
    ASSERT_EQ(manager->getAllUsedTemplates().size(), 1u);

    // A failing set-up, or a type without one, answers null but the template stays.
    EXPECT_EQ(manager->getTemplate("FakeMesh:bad"), nullptr);
    // The failed template is reachable only through the active slot here, and the test needs its
    // pointer to unregister it at the end.
    IGeometryTemplate* bad = manager->getActive();
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getName(), "FakeMesh:bad");
    EXPECT_EQ(manager->getTemplate("SimpleGeom:x"), nullptr);
    IGeometryTemplate* simple = manager->getActive();
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->getClassID(), CID_SimpleGeomTemplate);

    // Taken before the unknown type is tried, so that the comparison shows no template was made
    // for it.
    const int live = g_liveMeshes;
    EXPECT_EQ(manager->getTemplate("Unknown:x"), nullptr);
    EXPECT_EQ(manager->getActive(), simple);
    EXPECT_EQ(g_liveMeshes, live);

    // The active slot holds a reference of its own, so it is emptied first. After that the
    // registry's is the last one, and unregistering destroys the template.
    manager->setActive(nullptr);
    for (IGeometryTemplate* t : {mesh, bad, simple})
        EXPECT_TRUE(manager->unregisterTemplate(t));
    EXPECT_EQ(g_liveMeshes, 0);
}

TEST_F(TemplateRegistry, UsedTemplatesAreThoseFetchedByName)
{
    create("SimpleGeom", "b");
    create("SimpleGeom", "A");
    create("SimpleGeom", "c");
    EXPECT_TRUE(manager->getAllUsedTemplates().empty()) << "creation clears the used flag";
    manager->getTemplate("c");
    manager->getTemplate("a");
    const std::vector<IGeometryTemplate*>& used = manager->getAllUsedTemplates();
    ASSERT_EQ(used.size(), 2u);
    // The lookups ran c and then a, yet A comes first, so the list does not follow the order of
    // fetching. b was created but never fetched and stays out.
    EXPECT_EQ(used[0]->getName(), "A");
    EXPECT_EQ(used[1]->getName(), "c");
}

// Records which templates the wrapper tree was given.
struct RecordingWrapperManager : world::IObjectWrapperManager {
    std::vector<std::pair<IGeometryTemplate*, std::string>> filed;
    // Bare addresses without references: a template may be gone by the time its entry is compared,
    // so entries are not to be dereferenced.
    std::vector<const IGeometryTemplate*> removed;
    void addGeometryTemplate(IGeometryTemplate* t, const std::string& folder) override
    {
        filed.emplace_back(t, folder);
    }
    void addObjectTemplate(world::IObjectTemplate*, const std::string&) override {}
    void removeObjectTemplate(const world::IObjectTemplate*) override {}
    void removeGeometryTemplate(const IGeometryTemplate* t) override { removed.push_back(t); }
};

// A console that is running a script file.
class ScriptConsole : public io::OldConsole {
public:
    const std::string& getWorkingFile() const override { return file; }
    const std::string& getWorkingPath() const override { return path; }
    std::string file, path;
};

TEST_F(TemplateRegistry, TemplatesRememberTheScriptThatMadeThem)
{
    ScriptConsole console;
    // The console and the recorder live on this test's stack, so the globals may point at them
    // only while the templates are being created.
    io::Console* previousConsole = io::mainConsole;
    io::mainConsole = &console;
    RecordingWrapperManager wrappers;
    world::objectWrapperManager = &wrappers;

    IGeometryTemplate* typed = create("SimpleGeom", "typed");
    console.file = "levels/canyon/init.con";
    console.path = "levels/canyon/";
    IGeometryTemplate* scripted = create("ParticleSystemTemplate", "scripted");

    // Restored before the checks because a failing ASSERT leaves the test at once and would
    // otherwise leave the globals pointing at dead objects.
    world::objectWrapperManager = nullptr;
    io::mainConsole = previousConsole;

    EXPECT_EQ(manager->getWorkingFolderAndFile(typed), "");
    EXPECT_EQ(manager->getWorkingFolderAndFile(scripted), "levels/canyon/init.con");
    EXPECT_EQ(manager->getWorkingFolderAndFile(nullptr), "");
    ASSERT_EQ(wrappers.filed.size(), 2u);
    // The wrapper tree is given the script's folder, while getWorkingFolderAndFile answers with
    // the full file name.
    EXPECT_EQ(wrappers.filed[1], std::make_pair(scripted, std::string("levels/canyon/")));

    // deleteAll forgets names and the active template, not the files.
    typed->addRef();
    scripted->addRef();
    // deleteAll empties the active slot, which held scripted, but does not release the registry's
    // references. Each template is left with that one and the one added above, so the two releases
    // below return 1 and then 0.
    manager->deleteAll();
    EXPECT_EQ(manager->getActive(), nullptr);
    EXPECT_EQ(manager->getTemplate("typed"), nullptr);
    EXPECT_EQ(manager->getTemplate("scripted"), nullptr);
    EXPECT_EQ(manager->getWorkingFolderAndFile(scripted), "levels/canyon/init.con");
    // The registry's references stay with the templates; drop them and ours.
    for (IGeometryTemplate* t : {typed, scripted}) {
        EXPECT_EQ(t->release(), 1);
        EXPECT_EQ(t->release(), 0);
    }
}

TEST_F(TemplateRegistry, TemplatesThatGoLeaveTheWrapperTreeAndRenamedOnesStay)
{
    RecordingWrapperManager wrappers;
    world::objectWrapperManager = &wrappers;
    IGeometryTemplate* renamed = create("ParticleSystemTemplate", "Smoke");
    IGeometryTemplate* dropped = create("ParticleSystemTemplate", "Dust");
    IGeometryTemplate* kept = create("ParticleSystemTemplate", "Fire");
    // Creation leaves the newest template, kept, in the active slot. Emptying it leaves each of
    // the three with the registry's reference alone, which the counts below depend on.
    manager->setActive(nullptr);
    renamed->setName("Steam");
    // A rename moves the registry entry but must not be reported as a removal, or the template
    // would vanish from the tree while still in use.
    EXPECT_TRUE(wrappers.removed.empty());
    EXPECT_TRUE(manager->unregisterTemplate(dropped));
    EXPECT_EQ(wrappers.removed, (std::vector<const IGeometryTemplate*>{dropped}));
    kept->addRef();
    manager->deleteAll();
    world::objectWrapperManager = nullptr;
    // dropped was reported when it was unregistered, and deleteAll adds the two that were left,
    // renamed and kept.
    ASSERT_EQ(wrappers.removed.size(), 3u);
    EXPECT_EQ(kept->release(), 1);
    EXPECT_EQ(kept->release(), 0);
    // One release is enough here: unlike kept, this template was given no extra reference, so only
    // the registry's remains.
    renamed->release();
}

TEST_F(TemplateRegistry, RenamingAParticleTemplateMovesItsEntry)
{
    auto* t = static_cast<ParticleSystemTemplate*>(create("ParticleSystemTemplate", "Smoke"));
    ASSERT_NE(t, nullptr);
    manager->setActive(nullptr);
    EXPECT_EQ(refCount(t), 1) << "registered once although its own setName registers too";
    // Renaming to the name it already has is refused, and the lookup below shows that the entry
    // survives the attempt.
    EXPECT_FALSE(t->rename("Smoke"));
    EXPECT_EQ(manager->getTemplate("smoke"), t);

    manager.forget("Dust");
    t->setName("Dust");
    EXPECT_EQ(manager->getTemplate("smoke"), nullptr);
    EXPECT_EQ(manager->getTemplate("dust"), t);
    EXPECT_EQ(refCount(t), 1) << "the registry's one reference moved with it";
}

TEST_F(TemplateRegistry, PreCreatedInstancesAreReleasedOnce)
{
    auto* simple = static_cast<SimpleGeomTemplate*>(create("SimpleGeom", "ball"));
    create("ParticleSystemTemplate", "sparks");
    manager->preCreateInstances();
    // The instance was made by the manager and is held by it; the test has no pointer of its own
    // and sees it only through the template's list.
    EXPECT_EQ(simple->instances().size(), 1u);
    manager->releasePreCreateInstances();
    EXPECT_TRUE(simple->instances().empty());
    // The second call must find nothing left to release. If the manager kept its pointers after
    // the first, it would release instances that are already gone.
    manager->releasePreCreateInstances();
    EXPECT_TRUE(simple->instances().empty());
}

TEST(SimpleGeomTypeText, ReadsAndWrites)
{
    // Case is ignored, and text that names no known shape, the empty string included, reads as a
    // sphere instead of failing.
    const std::pair<const char*, SimpleGeomType> reads[] = {
        {"box", SGBox}, {"BoX", SGBox}, {"PLANE", SGPlane}, {"Sphere", SGSphere}, {"", SGSphere}, {"cube", SGSphere}};
    for (const auto& [text, expected] : reads) {
        // Starts as a plane so that a sphere in the result must have been written by the operator,
        // even for the empty text.
        SimpleGeomType type = SGPlane;
        std::istringstream in(text);
        in >> type;
        EXPECT_EQ(type, expected) << text;
    }
    // The value 3 lies past the last shape and is written as nothing, so writing does not fall
    // back to the sphere as reading does.
    const std::pair<int, const char*> writes[] = {{0, "Sphere"}, {1, "Box"}, {2, "Plane"}, {3, ""}};
    for (const auto& [value, expected] : writes) {
        std::ostringstream out;
        out << static_cast<SimpleGeomType>(value);
        EXPECT_EQ(out.str(), expected);
    }
}

} // namespace
