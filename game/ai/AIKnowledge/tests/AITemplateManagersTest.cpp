/*
 * Checks the managers that keep AI, plug-in, weapon and kit templates by name, and the services
 * through which the world creates AI objects from them. Creation calls answer with console text
 * and move the active entry, on which later calls such as addPlugIn act. Plug-ins are reference
 * counted and shared between the manager, the templates and the AI objects' own plug-ins, so much
 * of the code counts holders through resets and destruction. The managers and the console are
 * reached through global pointers, which makes the order of construction and destruction part of
 * what is tested.
 */
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Weapon.h"

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "console/OldConsole.h"
#include "game/objects/services/IAIKitTemplates.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <typeinfo>

using namespace knowledgetest;
namespace world = vorn::mox2::world;
namespace io = vorn::mox2::io;
using vorn::qz::KitType;
using vorn::qz::KTAssault;
using vorn::qz::KTEngineerAlt;

namespace {

// A console that runs the script the test names; "" is a typed line.
class ScriptConsole : public io::OldConsole {
public:
    // Installs itself as the main console for its lifetime and puts the previous one back on
    // destruction. Nested consoles must therefore end in the reverse order of their creation, or
    // the pointer would be restored to the wrong one.
    ScriptConsole() : m_previous(io::mainConsole) { io::mainConsole = this; }
    ~ScriptConsole() override { io::mainConsole = m_previous; }
    // Hands out the public member itself, so a test switches scripts by assigning to file, and the
    // next creation sees the new name.
    const std::string& getWorkingFile() const override { return file; }
    std::string file;

private:
    io::Console* m_previous;
};

// The AI template and plug-in managers as the console groups drive them.
class TemplateManagers : public ::testing::Test {
protected:
    // Turns one table row into a manager call. The two set operations have no answer of their own
    // and give the empty string, which is why their rows expect one; only plugIn uses the second
    // argument.
    std::string run(const std::string& op, const std::string& a, const std::string& b = "")
    {
        if (op == "plugIn")
            return plugIns.create(a, b);
        if (op == "create")
            return templates.create(a);
        if (op == "addPlugIn")
            return templates.addPlugIn(a);
        if (op == "setActive")
            templates.setActive(a);
        else if (op == "setActivePlugIn")
            plugIns.setActive(a);
        return "";
    }

    // Members are built from top to bottom and destroyed from bottom to top. The settings and the
    // console thus exist before either manager and outlast both, and the templates give up their
    // plug-ins before the plug-in manager goes.
    FakeAISettings settings; // the unit plug-in sizes its strengths by it
    ScriptConsole console;
    AITemplatePlugInManager plugIns;
    AITemplateManager templates;
};

} // namespace

TEST_F(TemplateManagers, AnswersAndTheActiveEntryCallByCall)
{
    // The rows form one running script: each relies on the state left by those before it. For
    // example, creating 'tank' a second time fails and clears the active template, so the next
    // addPlugIn finds none until setActive names 'Tank'. The two active entries are independent,
    // and a failed creation clears only that of its own manager.
    const struct {
        const char *op, *a, *b, *answer, *activeTemplate, *activePlugIn;
    } calls[] = {
        {"plugIn", "Cover", "wall", "AITemplatePlugIn 'wall' successfully created", "", "wall"},
        {"plugIn", "cover", "hedge", "TemplatePlugIn type 'cover' doesn't exist", "", ""},
        {"setActivePlugIn", "wall", "", "", "", "wall"},
        // A taken name is checked before the type word.
        {"plugIn", "Bogus", "wall", "Error: TemplatePlugIn 'wall' already exists", "", ""},
        {"plugIn", "Unit", "", "AITemplatePlugIn '' successfully created", "", ""},
        {"addPlugIn", "wall", "", "Error: No active template", "", ""},
        {"create", "tank", "", "AITemplate 'tank' successfully created", "tank", ""},
        {"addPlugIn", "wall", "", "Successfully added plugin wall", "tank", ""},
        {"addPlugIn", "Wall", "", "AITemplatePlugIn 'Wall' doesn't exist", "tank", ""},
        {"create", "Tank", "", "AITemplate 'Tank' successfully created", "Tank", ""},
        {"create", "tank", "", "Error: Template 'tank' already exists", "", ""},
        {"addPlugIn", "wall", "", "Error: No active template", "", ""},
        {"setActive", "Tank", "", "", "Tank", ""},
        // The same plug-in again, in a second template.
        {"addPlugIn", "wall", "", "Successfully added plugin wall", "Tank", ""},
        {"addPlugIn", "", "", "Successfully added plugin ", "Tank", ""},
        {"setActive", "TANK", "", "", "", ""},
        {"create", "", "", "AITemplate '' successfully created", "", ""},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(std::string(c.op) + " '" + c.a + "' '" + c.b + "'");
        EXPECT_EQ(run(c.op, c.a, c.b), c.answer);
        EXPECT_EQ(templates.getActive(), c.activeTemplate);
        EXPECT_EQ(plugIns.getActive(), c.activePlugIn);
    }
    // An empty active name can mean that nothing is active or that the template named "" is.
    // Comparing pointers tells the two apart: the last row made that template, and it is the
    // active one.
    EXPECT_EQ(templates.getActiveTemplate(), templates.getTemplate(""));
    EXPECT_EQ(plugIns.getTemplatePlugIn("hedge"), nullptr);

    AITemplate* lower = templates.getTemplate("tank");
    AITemplate* upper = templates.getTemplate("Tank");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower->m_name, "tank");
    EXPECT_EQ(templates.getTemplate("TANK"), nullptr);
    // Both templates and the manager hold the one wall; the unit sits in
    // Tank's slot 3.
    AITemplatePlugIn* wall = plugIns.getTemplatePlugIn("wall");
    EXPECT_EQ(lower->getPlugIn(0), wall);
    EXPECT_EQ(upper->getPlugIn(0), wall);
    // The three holders are the manager, 'tank' and 'Tank'. The refused addPlugIn calls in the
    // script must not have added to the count.
    EXPECT_EQ(wall->getRefCount(), 3);
    EXPECT_EQ(upper->getPlugIn(3), plugIns.getTemplatePlugIn(""));
}

TEST_F(TemplateManagers, ADuplicateLeavesTheEarlierTemplateAsItWas)
{
    templates.create("jeep");
    // Marks the template with a value of the test's own choosing, so that a duplicate creation
    // which replaced or refilled it would be noticed.
    templates.getActiveTemplate()->m_degeneration = 0.25f;
    AITemplate* first = templates.getActiveTemplate();
    EXPECT_EQ(templates.create("jeep"), "Error: Template 'jeep' already exists");
    EXPECT_EQ(templates.getActiveTemplate(), nullptr);
    EXPECT_EQ(templates.getTemplate("jeep"), first);
    EXPECT_EQ(first->m_degeneration, 0.25f);

    plugIns.create("Mobile", "wheels");
    AITemplatePlugIn* wheels = plugIns.getActiveTemplatePlugIn();
    // The second creation asks for another type under the taken name. The entry must stay the same
    // object and still be a Mobile plug-in, as the cast below confirms.
    EXPECT_EQ(plugIns.create("Cover", "wheels"), "Error: TemplatePlugIn 'wheels' already exists");
    EXPECT_EQ(plugIns.getActiveTemplatePlugIn(), nullptr);
    EXPECT_EQ(plugIns.getTemplatePlugIn("wheels"), wheels);
    EXPECT_NE(dynamic_cast<AITemplateMobile*>(wheels), nullptr);
}

TEST_F(TemplateManagers, EachTypeWordMakesItsClass)
{
    // Holds the exact class for each word. Comparing typeid on the object, unlike a dynamic_cast,
    // also fails when a class derived from the expected one is made.
    const struct {
        const char* word;
        const std::type_info& made;
    } words[] = {
        {"Cover", typeid(AITemplateCover)},
        {"Mobile", typeid(AITemplateMobile)},
        {"Physical", typeid(AITemplatePhysical)},
        {"Armament", typeid(AITemplateArmament)},
        {"Unit", typeid(AITemplateUnit)},
        {"ControlInfo", typeid(AITemplateControlInfo)},
        {"ControlInfo3d", typeid(AITemplateControlInfo3d)},
    };
    for (const auto& w : words) {
        ASSERT_EQ(plugIns.create(w.word, w.word), "AITemplatePlugIn '" + std::string(w.word) + "' successfully created");
        EXPECT_EQ(typeid(*plugIns.getActiveTemplatePlugIn()), w.made) << w.word;
    }
    // Type words must match in full, including case and trailing blanks. All four attempts use the
    // name 'x', which stays free because a refused type registers nothing; otherwise the later
    // ones would answer that the name already exists.
    for (const char* word : {"controlInfo3d", "ControlInfo3D", "Cover ", ""})
        EXPECT_EQ(plugIns.create(word, "x"), "TemplatePlugIn type '" + std::string(word) + "' doesn't exist");
    EXPECT_EQ(plugIns.getTemplatePlugIn("x"), nullptr);
}

TEST_F(TemplateManagers, WorkingFilesOfScriptedCreationsOnly)
{
    // The console's file is still empty here, so this template counts as typed and has no working
    // file.
    templates.create("typed");
    console.file = "ai/vehicles.con";
    templates.create("scout");
    // The name is taken, so this creation fails. The template keeps its empty file even though a
    // script is now running, and it stays out of the used templates below.
    templates.create("typed"); // a rerun records nothing new
    plugIns.create("Cover", "wall");
    console.file = "ai/soldiers.con";
    templates.create("soldier");
    console.file = "ai/vehicles.con";
    templates.create("tank");
    console.file = "";
    plugIns.create("Cover", "hedge");

    const struct {
        const char* name;
        const char* file;
    } files[] = {{"typed", ""}, {"scout", "ai/vehicles.con"}, {"soldier", "ai/soldiers.con"}, {"tank", "ai/vehicles.con"}};
    for (const auto& f : files)
        EXPECT_EQ(templates.getWorkingFileAndPath(templates.getTemplate(f.name)), f.file) << f.name;

    std::list<AITemplate*> used;
    templates.getAllUsedTemplates(used);
    // The used templates come in no promised order, so both lists are sorted by pointer before
    // they are compared.
    used.sort();
    std::list<AITemplate*> expected{templates.getTemplate("scout"), templates.getTemplate("soldier"),
                                    templates.getTemplate("tank")};
    expected.sort();
    EXPECT_EQ(used, expected);

    // Starting with an entry shows that the call adds to the list and does not clear it. 'scout'
    // and 'tank' share ai/vehicles.con, yet the file appears once, and the files come in
    // alphabetical order, not in the order of creation.
    std::list<std::string> names{"kept"};
    templates.getAllUsedTemplateFiles(names);
    EXPECT_EQ(names, (std::list<std::string>{"kept", "ai/soldiers.con", "ai/vehicles.con"}));

    std::list<AITemplatePlugIn*> usedPlugIns;
    plugIns.getAllUsedTemplates(usedPlugIns);
    // Only 'wall' was made while a script was named; 'hedge' came after the file was emptied, so
    // it is left out.
    EXPECT_EQ(usedPlugIns, std::list<AITemplatePlugIn*>{plugIns.getTemplatePlugIn("wall")});
    EXPECT_EQ(plugIns.getWorkingFileAndPath(plugIns.getTemplatePlugIn("hedge")), "");
}

TEST_F(TemplateManagers, ResetEmptiesAndAPlugInGoesAfterItsLastHolder)
{
    EXPECT_TRUE(templates.reset()); // empty: nothing to do
    EXPECT_TRUE(plugIns.reset());
    EXPECT_EQ(templates.getActive(), "");

    console.file = "ai/a.con";
    plugIns.create("Physical", "body");
    plugIns.create("Cover", "spare"); // no template takes it
    templates.create("a");
    templates.addPlugIn("body");
    templates.create("b");
    templates.addPlugIn("body");
    AITemplatePlugIn* body = plugIns.getTemplatePlugIn("body");
    // One reference belongs to the manager and one to each of the templates 'a' and 'b'; the count
    // falls as these holders go.
    EXPECT_EQ(body->getRefCount(), 3);

    // The manager's references go first; the templates keep the plug-in.
    EXPECT_TRUE(plugIns.reset());
    EXPECT_EQ(plugIns.getTemplatePlugIn("body"), nullptr);
    EXPECT_EQ(plugIns.getActive(), "");
    EXPECT_EQ(templates.getTemplate("a")->getPlugIn(1), body);
    // Only the manager's reference is gone, so the count drops from 3 to 2 and the pointer held by
    // the test remains valid.
    EXPECT_EQ(body->getRefCount(), 2);
    // The manager's record of working files has to go with its entries, or a reset manager would
    // still name ai/a.con.
    std::list<std::string> files;
    plugIns.getAllUsedTemplateFiles(files);
    EXPECT_TRUE(files.empty());

    // This drops the last two references to the body plug-in, so the local pointer must not be
    // used after this line.
    EXPECT_TRUE(templates.reset());
    EXPECT_EQ(templates.getTemplate("a"), nullptr);
    EXPECT_EQ(templates.getActive(), "");
    templates.getAllUsedTemplateFiles(files);
    EXPECT_TRUE(files.empty());
    // The reset also cleared the active template. That is checked before the plug-in name, hence
    // this answer and not one about a missing plug-in.
    EXPECT_EQ(templates.addPlugIn("body"), "Error: No active template");
}

TEST_F(TemplateManagers, AnAIObjectsPlugInHoldsItsTemplatePlugInPastBothResets)
{
    registerWorldModules();
    PoolScope pool;
    plugIns.create("Unit", "unit");
    templates.create("crate");
    templates.addPlugIn("unit");
    auto* unitTemplate = dynamic_cast<AITemplateUnit*>(plugIns.getTemplatePlugIn("unit"));
    ASSERT_NE(unitTemplate, nullptr);
    auto* objectTemplate = new world::SimpleObjectTemplate();
    world::IObject* object = new world::SimpleObject(objectTemplate);
    AIObject* ai = templates.getTemplate("crate")->createObject(1, object);
    auto* unit = dynamic_cast<AIObjectUnit*>(ai->getPlugIn(AIOUnit));
    ASSERT_NE(unit, nullptr);
    // Held by the manager, by the 'crate' template and by the plug-in of the AI object just
    // created. The two resets below take away the first two and leave 1.
    EXPECT_EQ(unitTemplate->getRefCount(), 3);

    // The templates go first here, the reverse of the previous test, and the plug-in template must
    // survive in this order too.
    templates.reset();
    plugIns.reset();
    EXPECT_EQ(unit->m_template, unitTemplate);
    EXPECT_EQ(unitTemplate->getRefCount(), 1) << "the object plug-in's";
    unitTemplate->m_ammo = 5; // still there to be read
    // The AI object is let go before the world object it was created for, and that object before
    // its own template.
    ai->release();
    object->release();
    objectTemplate->release();
}

TEST(AITemplatePlugIns, SharedByTwoTemplatesFreedOnceAfterBoth)
{
    // Static because a member function of a local class cannot use the automatic variables of the
    // enclosing function.
    static int deleted = 0;
    struct CountedCover : AITemplateCover {
        ~CountedCover() override { ++deleted; }
    };
    // A new plug-in starts without any reference: two additions bring the count to exactly 2. The
    // templates are therefore its only owners, and the test must not release it itself.
    auto* cover = new CountedCover();
    auto first = std::make_unique<AITemplate>("first");
    auto second = std::make_unique<AITemplate>("second");
    first->addPlugIn(cover);
    second->addPlugIn(cover);
    // Adding the plug-in that the slot already holds must leave the count at 2. An extra reference
    // would keep it alive after both templates, and releasing the old one too early could free it
    // while it is being stored.
    first->addPlugIn(cover); // the slot already holds it
    EXPECT_EQ(cover->getRefCount(), 2);
    // This is the smart pointer's reset, which destroys the whole template and with it one
    // reference; the second template still keeps the plug-in alive.
    first.reset();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(second->getPlugIn(0), cover);
    // Refilling the slot drops the last reference.
    second->addPlugIn(new AITemplateCover());
    EXPECT_EQ(deleted, 1);
    second.reset();
    // Still 1, since the slot last held a plain AITemplateCover, whose destructor does not count,
    // and the counted one was not freed twice.
    EXPECT_EQ(deleted, 1);
}

TEST(AITemplateManagerLife, InstancesAndTheWorldsAIService)
{
    registerWorldModules();
    // The world's AI service must not exist before the managers do; the end of the test checks
    // that it is gone again.
    EXPECT_EQ(world::objectAI, nullptr);
    FakeAISettings settings;
    {
        auto templates = std::make_unique<AITemplateManager>();
        auto plugIns = std::make_unique<AITemplatePlugInManager>();
        EXPECT_EQ(AITemplateManager::m_instance, templates.get());
        EXPECT_EQ(AITemplatePlugInManager::m_instance, plugIns.get());
        ASSERT_NE(world::objectAI, nullptr);
        templates->create("crate");
        // Gives the template a side of its own, which the AI object made from it further down must
        // report as 2.
        templates->getActiveTemplate()->m_side = 2;

        auto* objectTemplate = new world::SimpleObjectTemplate();
        world::IObject* object = new world::SimpleObject(objectTemplate);
        // While no AI main object exists nothing is made.
        EXPECT_EQ(world::objectAI->createAIObject("crate", object), nullptr);
        {
            // The pool and the AI main object live only in this block, so the AI object made here
            // is released before the block ends.
            PoolScope pool;
            FakeAIMain main;
            // Differs from the template's name only in its first letter, which is enough for no AI
            // object to be made.
            EXPECT_EQ(world::objectAI->createAIObject("Crate", object), nullptr);
            EXPECT_EQ(world::objectAI->createWeapon("crate", object), nullptr);
            EXPECT_EQ(world::objectAI->createWeapon("rifle", object), nullptr) << "no weapon template manager";
            auto* ai = dynamic_cast<AIObject*>(world::objectAI->createAIObject("crate", object));
            ASSERT_NE(ai, nullptr);
            EXPECT_EQ(ai->getAITemplate(), templates->getTemplate("crate"));
            EXPECT_EQ(ai->getSide(), 2);
            EXPECT_EQ(ai->getObject(), object);
            ai->release();
        }
        object->release();
        objectTemplate->release();

        // Destroys the plug-in manager through the smart pointer, unlike the manager's own reset,
        // which only empties it. Its instance pointer must become null.
        plugIns.reset();
        EXPECT_EQ(AITemplatePlugInManager::m_instance, nullptr);
        // 'crate' is still active, so the call gets as far as looking up the plug-in. Having no
        // plug-in manager then gives the same answer as an unknown name.
        EXPECT_EQ(templates->addPlugIn("anything"), "AITemplatePlugIn 'anything' doesn't exist");
    }
    EXPECT_EQ(AITemplateManager::m_instance, nullptr);
    EXPECT_EQ(world::objectAI, nullptr);
}

TEST(AITemplateManagerLife, WeaponsByTemplateNameAndKitTemplatesForTheSoldier)
{
    WorldWeapons world;
    AITemplateManager templates;
    WeaponTemplateManager weapons(7);
    weapons.create("rifle");
    world::FireArms* gun = world.gun();
    // The weapon template exists already, so the null result is due to the AI main object alone;
    // the same call succeeds in the block below.
    EXPECT_EQ(world::objectAI->createWeapon("rifle", gun), nullptr) << "no AI main object";
    {
        PoolScope pool;
        FakeAIMain main;
        vorn::mox2::IBase* made = world::objectAI->createWeapon("rifle", gun);
        auto* weapon = dynamic_cast<Weapon*>(made);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->getObject(), gun);
        EXPECT_EQ(world::objectAI->createWeapon("Rifle", gun), nullptr);
        EXPECT_EQ(world::objectAI->createAIObject("rifle", gun), nullptr) << "a weapon template is no AI template";
        // Releases the weapon through the base pointer that the service returned. The weapon
        // variable points to the same object and is not used afterwards.
        made->release();
    }

    EXPECT_EQ(IAIKitTemplates::instance, nullptr);
    {
        // The kit service is available just as long as this manager lives, which the null checks
        // before and after the block confirm.
        KitTemplateManager kits;
        ASSERT_NE(IAIKitTemplates::instance, nullptr);
        kits.create("scoutKit", vorn::qz::KTScout);
        FakeAIObject soldier;
        // The name differs in case from the one created, so the call finds no template and must
        // leave the existing one untouched. Only the exact name fills it.
        IAIKitTemplates::instance->initKitTemplate("scoutkit", &soldier);
        EXPECT_FALSE(kits.getTemplate("scoutKit")->m_initialised);
        IAIKitTemplates::instance->initKitTemplate("scoutKit", &soldier);
        EXPECT_TRUE(kits.getTemplate("scoutKit")->m_initialised);
    }
    EXPECT_EQ(IAIKitTemplates::instance, nullptr);
}

TEST(WeaponTemplateManagers, SevenStrengthsAndTheCommonAnswers)
{
    ScriptConsole console;
    // The number given to the manager becomes the count of strengths in the templates it creates,
    // as checked on 'rifle' below.
    WeaponTemplateManager weapons(7);
    EXPECT_EQ(WeaponTemplateManager::m_instance, &weapons);
    const struct {
        const char *name, *answer, *active;
    } calls[] = {
        {"rifle", "WeaponTemplate 'rifle' successfully created", "rifle"},
        {"Rifle", "WeaponTemplate 'Rifle' successfully created", "Rifle"},
        {"rifle", "Error: Template 'rifle' already exists", ""},
        {"", "WeaponTemplate '' successfully created", ""},
    };
    for (const auto& c : calls) {
        EXPECT_EQ(weapons.create(c.name), c.answer) << c.name;
        EXPECT_EQ(weapons.getActive(), c.active) << c.name;
    }
    ASSERT_NE(weapons.getTemplate("rifle"), nullptr);
    EXPECT_NE(weapons.getTemplate("rifle"), weapons.getTemplate("Rifle"));
    EXPECT_EQ(weapons.getTemplate("rifle")->getNStrengths(), 7);
    // As the empty string is also what getActive gives when nothing is active, the pointer shows
    // that the template named "" really is the active one.
    EXPECT_EQ(weapons.getActiveTemplate(), weapons.getTemplate(""));
    // Choosing a name that does not exist clears the active template and does not keep the earlier
    // choice.
    weapons.setActive("RIFLE");
    EXPECT_EQ(weapons.getActiveTemplate(), nullptr);

    console.file = "ai/weapons.con";
    weapons.create("bazooka");
    std::list<std::string> files;
    weapons.getAllUsedTemplateFiles(files);
    // The earlier templates were created while the console named no file, so only the script
    // behind 'bazooka' is listed.
    EXPECT_EQ(files, std::list<std::string>{"ai/weapons.con"});
    EXPECT_EQ(weapons.getWorkingFileAndPath(weapons.getTemplate("rifle")), "");
    EXPECT_TRUE(weapons.reset());
    EXPECT_EQ(weapons.getTemplate("bazooka"), nullptr);
    EXPECT_EQ(weapons.getActive(), "");
    // A reset of a manager that is already empty succeeds as well.
    EXPECT_TRUE(weapons.reset());
}

TEST(KitTemplateManagers, TheTableByKitTypeAndTheRefusedTypes)
{
    ScriptConsole console;
    KitTemplateManager kits;
    EXPECT_EQ(KitTemplateManager::m_instance, &kits);
    // The table has one slot for each kit type from 0 to 7 and keeps that size even while no
    // template exists.
    ASSERT_EQ(kits.getAllTemplates().size(), 8u);
    // The two kinds of refusal treat the active entry differently. A refused type leaves it alone,
    // so 'assault' stays active through three such rows, while a taken name clears it. The row for
    // 'scout' with type 9 follows that clearing, and so it shows an empty active name.
    const struct {
        const char* name;
        int type;
        const char *answer, *active;
    } calls[] = {
        {"scout", 0, "KitTemplate 'scout' successfully created", "scout"},
        {"assault", 1, "KitTemplate 'assault' successfully created", "assault"},
        {"none", 9, "Error: Template 'none' is of type 'KTNoKit'", "assault"},
        // Past the table: refused as the no-kit value is.
        {"beyond", 8, "Error: Template 'beyond' is of type 'KTNoKit'", "assault"},
        {"below", -1, "Error: Template 'below' is of type 'KTNoKit'", "assault"},
        {"assault2", 1, "KitTemplate 'assault2' successfully created", "assault2"},
        {"scout", 0, "Error: Template 'scout' already exists", ""},
        // The kit type is checked first.
        {"scout", 9, "Error: Template 'scout' is of type 'KTNoKit'", ""},
        {"Scout", 7, "KitTemplate 'Scout' successfully created", "Scout"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kits.create(c.name, static_cast<KitType>(c.type)), c.answer);
        EXPECT_EQ(kits.getActive(), c.active);
    }
    EXPECT_EQ(kits.getTemplate("none"), nullptr);
    EXPECT_EQ(kits.getTemplate("beyond"), nullptr);
    // Two templates were made for type 1. The table slot goes to the later one, while the earlier
    // can still be found by name, so lookup by type and lookup by name can give different
    // templates.
    KitTemplate* second = kits.getTemplate("assault2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(kits.getTemplate(KTAssault), second);
    EXPECT_NE(kits.getTemplate("assault"), nullptr);
    EXPECT_EQ(kits.getTemplate("assault")->getType(), KTAssault);
    EXPECT_EQ(kits.getTemplate(KTEngineerAlt), kits.getTemplate("Scout"));
    // Values on both sides of the table's range 0 to 7 must give null and not index outside it.
    for (int type : {9, 8, -1, 100})
        EXPECT_EQ(kits.getTemplate(static_cast<KitType>(type)), nullptr) << type;
    // A reference to the manager's table, where a type without a template, such as 2, has a null
    // slot.
    const std::vector<KitTemplate*>& table = kits.getAllTemplates();
    EXPECT_EQ(table[1], second);
    EXPECT_EQ(table[2], nullptr);

    EXPECT_TRUE(kits.reset());
    EXPECT_EQ(kits.getTemplate(KTAssault), nullptr);
    EXPECT_EQ(kits.getTemplate("assault"), nullptr);
    EXPECT_EQ(kits.getActiveTemplate(), nullptr);
    // Reset empties the slots but keeps all eight, so a lookup by a valid type still finds a slot
    // to read.
    EXPECT_EQ(kits.getAllTemplates(), std::vector<KitTemplate*>(8, nullptr));
}

TEST(AITemplateManagerLife, ASoldierPickingUpAKitFillsItsAIKitTemplateOnce)
{
    registerWorldModules();
    PoolScope pool;
    FakeAISettings settings;
    // Sets how many strategic strengths there are, which is why the vectors expected below have
    // two elements.
    settings.strategicStrengths = 2;
    auto* grid = new KitGrid();
    // The previous object manager is kept so that it can be put back at the end; the pointer is
    // global and would otherwise reach into later tests.
    world::IObjectManager* previousManager = world::objectManager;
    world::objectManager = grid;
    KitTemplateManager kits;
    kits.create("medicKit", vorn::qz::KTEngineer);
    KitTemplate* aiKit = kits.getTemplate("medicKit");

    auto* soldierTemplate = new world::QZSoldierTemplate();
    auto* kitTemplate = new world::KitTemplate();
    // Names the AI kit template that a pickup fills. It is separate from the world kit template's
    // own name, which selects the strategic strengths later on.
    kitTemplate->setAITemplate("medicKit");
    auto* soldier = new world::QZSoldier(soldierTemplate);
    AITemplate soldierAI("soldier");
    auto* unitTemplate = new AITemplateUnit();
    // Only strength 0 is given a value. Strength 1 stays at zero, which leads to the {1, 0}
    // expected after the first pickup.
    unitTemplate->setStrategicStrength(0, 1);
    soldierAI.addPlugIn(unitTemplate);
    AIObject* ai = soldierAI.createObject(1, soldier);
    soldier->setComponent(IID_IAIObject, ai);
    // Drops the test's reference once the soldier has the AI object as a component. The component
    // keeps it alive, so ai and the unit plug-in fetched from it stay usable until the component
    // is cleared.
    ai->release();
    auto* unit = dynamic_cast<AIObjectUnit*>(ai->getPlugIn(AIOUnit));
    ASSERT_NE(unit, nullptr);
    // Three different values make it visible which one is copied: the kit template's strength 1
    // must become 6, not 5 or 7.
    unit->m_battleStrengths = {5, 6, 7};

    auto* kit = static_cast<world::Kit*>(kitTemplate->createObject());
    grid->kit = kit;
    ASSERT_TRUE(soldier->pickupKitObject(kit));
    EXPECT_TRUE(aiKit->m_initialised);
    EXPECT_EQ(aiKit->m_battleStrengths[1], 6);
    // No AI kit template is named like the world kit template: the unit's
    // own strategic strengths.
    EXPECT_EQ(unit->m_strategicStrengths, (std::vector<int>{1, 0}));

    // A filled template is not measured again; one named like the kit's
    // template speaks for the soldier.
    aiKit->m_battleStrengths[1] = 42;
    // Gives the world kit template a name that an AI kit template will have too, while its AI
    // template is still 'medicKit'. The second pickup thus uses two AI kit templates: 'medicKit'
    // for the measured strengths and 'medic' for the strategic ones.
    kitTemplate->setName("medic");
    kits.create("medic", vorn::qz::KTEngineerAlt);
    kits.getTemplate("medic")->setStrategicStrength(1, 9);
    ASSERT_TRUE(soldier->pickupKitObject(kit));
    // The unit's own strength 1 is still 6, so finding 42 proves that the second pickup did not
    // measure again.
    EXPECT_EQ(aiKit->m_battleStrengths[1], 42);
    // The strengths are replaced as a whole, not merged. Strength 0 falls from 1 to the 0 that
    // 'medic' has there, and strength 1 becomes its 9.
    EXPECT_EQ(unit->m_strategicStrengths, (std::vector<int>{0, 9}));

    // Clears the component while the pool and the settings still exist. After this the ai and unit
    // pointers must not be used.
    soldier->setComponent(IID_IAIObject, nullptr);
    soldier->release();
    kit->release();
    kitTemplate->release();
    soldierTemplate->release();
    // The global pointer is put back before the grid is released, so at no moment does it point to
    // a freed object.
    world::objectManager = previousManager;
    grid->release();
}
