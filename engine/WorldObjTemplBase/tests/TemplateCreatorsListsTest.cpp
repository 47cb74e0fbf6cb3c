// Creators and child lists of the base templates: what each creator makes,
// how the template, child and armour-effect lists are counted, walked,
// searched, named, extended and emptied, and a walk that survives the
// children growing and shrinking behind it.

#include <memory>

#include "TemplBaseTestSupport.h"
#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SpawnPoint.h"

namespace templbasetest {
namespace {

using vorn::ListWrapper;
using vorn::WNodePtr;
using vorn::Wrapper;

// Gives back the reference that createTemplate handed out. The pointer stays usable because the
// registry still holds the template, until the fixture's deleteAll() ends it. Callers therefore
// never release the result themselves.
template <class T>
T* make(const char* className, const char* name)
{
    IObjectTemplate* t = objectTemplateManager->createTemplate(className, name);
    EXPECT_NE(t, nullptr) << name;
    t->release();
    return dynamic_cast<T*>(t);
}

// The cast yields null both for a missing binding and for one that is not a list. The expectation
// only records the failure, so a caller has to assert on the result before using it.
ListWrapper* listOf(const WNodePtr& owner, const char* name)
{
    auto* list = dynamic_cast<ListWrapper*>(vorn::wrapMan->wrapper(owner, name));
    EXPECT_NE(list, nullptr) << name;
    return list;
}

std::string activeName(ListWrapper* list)
{
    return list->listItem()->name();
}

// The item the list's item wrapper stands on; null when it stands on none
// or on an empty slot.
template <class T>
T* activeItem(ListWrapper* list, const WNodePtr& owner)
{
    // Reading the item wrapper is how the test learns whether there is an item: with no object to
    // return, the answer starts with "Error function". The rfind from position 0 is a plain
    // starts-with check.
    Wrapper* item = list->listItem();
    std::string answer;
    item->execute(0, owner, &answer);
    if (answer.rfind("Error function", 0) == 0)
        return nullptr;
    // The cast is unchecked, so T has to be the pointee type the list hands out, as with
    // TemplateInfo for children and IObjectTemplate for objectTemplates.
    return static_cast<T*>(item->returnedObject());
}

// Collects the names from first to last item. The loop moves the list's own active position, so a
// test that needs a certain item afterwards activates it again.
std::vector<std::string> walk(ListWrapper* list, const WNodePtr& owner)
{
    std::vector<std::string> names;
    for (bool on = list->activateFirstItem(owner); on; on = list->activateNextItem(owner))
        names.push_back(activeName(list));
    return names;
}

class TemplateCreatorsLists : public TemplBaseTest {};

// One row per creator: the name it is registered under, the pointee type it must report, and a
// check that takes ownership of the object it receives.
struct CreatorCase {
    const char* name;
    const std::type_info& made;
    // Checks the new object and frees it.
    void (*check)(void* object);
};

// The object arrives as a bare address, so T must be exactly the type the creator made. A template
// fresh from a creator has an empty name, and the release drops the reference the creation gave.
template <class T>
void releaseTemplate(void* object)
{
    auto* t = static_cast<T*>(object);
    EXPECT_EQ(t->getName(), "");
    t->release();
}

// Runs each creator three times, twice through create() and once through execute(), and compares
// both the objects and the place where their pointers are delivered.
TEST_F(TemplateCreatorsLists, CreatorsMakeUnregisteredObjectsByName)
{
    const CreatorCase cases[] = {
        {"SimpleObjectTemplate", typeid(SimpleObjectTemplate), &releaseTemplate<SimpleObjectTemplate>},
        {"BundleTemplate", typeid(BundleTemplate), &releaseTemplate<BundleTemplate>},
        {"RotationalBundleTemplate", typeid(RotationalBundleTemplate), &releaseTemplate<RotationalBundleTemplate>},
        {"CameraTemplate", typeid(CameraTemplate), &releaseTemplate<CameraTemplate>},
        {"EntryPointTemplate", typeid(EntryPointTemplate), &releaseTemplate<EntryPointTemplate>},
        {"SpawnPointTemplate", typeid(SpawnPointTemplate), &releaseTemplate<SpawnPointTemplate>},
        {"FreeCameraTemplate", typeid(FreeCameraTemplate),
         [](void* object) {
             auto* t = static_cast<FreeCameraTemplate*>(object);
             // Its own count starts at 1: one more reference makes 2.
             EXPECT_EQ(t->addRef(), 2);
             EXPECT_EQ(t->release(), 1);
             // The last reference goes here, so the object must not be touched after this line.
             EXPECT_EQ(t->release(), 0);
         }},
        {"ArmorEffect", typeid(SimpleObjectTemplate::ArmorEffect),
         [](void* object) {
             auto* e = static_cast<SimpleObjectTemplate::ArmorEffect*>(object);
             EXPECT_EQ(e->name, "noName");
             EXPECT_EQ(e->position, Vec3(0, 0, 0));
             EXPECT_EQ(e->hp, 0);
             // An armour effect has no reference count in use here; whoever created it deletes it.
             delete e;
         }},
        {"BTTemplateInfo", typeid(BundleTemplate::TemplateInfo),
         [](void* object) {
             auto* info = static_cast<BundleTemplate::TemplateInfo*>(object);
             EXPECT_EQ(info->m_name, "");
             delete info;
         }},
    };
    for (const CreatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lower = c.name;
        // The lookup is made with the lower-case name while name() must still give the registered
        // spelling, which shows that creators are found without regard to case. The unsigned char
        // cast keeps tolower within the range it accepts.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        Wrapper* w = vorn::wrapMan->objectCreator(lower.c_str());
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->name(), c.name);
        EXPECT_EQ(w->m_flags.bits(), 0x26);
        EXPECT_FALSE(w->returnsPointer());
        EXPECT_TRUE(w->returnPointeeTypeId() == c.made);
        EXPECT_TRUE(w->classTypeId() == Wrapper::NoClassTypeId);
        auto* creator = dynamic_cast<vorn::ObjectCreator*>(w);
        ASSERT_NE(creator, nullptr);
        EXPECT_TRUE(creator->typeId() == w->returnTypeId());

        // Two creations: two objects, one address (the last-created field).
        const void* first = creator->create();
        // create() returns the address of a field that holds the new pointer, not the object. The
        // pointer has to be copied out at once, since the next creation overwrites that field.
        void* firstObject = *static_cast<void* const*>(first);
        std::string text;
        w->execute(0, WNodePtr(), &text);
        EXPECT_EQ(text, c.name);
        // execute() in mode 0 creates as well, and returnVal() leads to the same kind of field,
        // now holding the new object.
        void* middleObject = *static_cast<void* const*>(w->returnVal());
        EXPECT_NE(middleObject, firstObject);
        // The middle object is freed before the next creation, so its memory may be handed out
        // again. For that reason the second object is compared only with the first, which is still
        // alive.
        c.check(middleObject);
        const void* second = creator->create();
        void* secondObject = *static_cast<void* const*>(second);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, w->returnVal());
        ASSERT_NE(firstObject, nullptr);
        ASSERT_NE(secondObject, nullptr);
        EXPECT_NE(firstObject, secondObject);
        c.check(firstObject);
        c.check(secondObject);
    }
    // Unlike createTemplate, the creators put nothing into the registry.
    EXPECT_TRUE(objectTemplateManager->getTemplateList().empty());
    // "Bundle" is a class name for createTemplate; the creator is filed as "BundleTemplate", so
    // the short name finds nothing.
    EXPECT_EQ(vorn::wrapMan->objectCreator("Bundle"), nullptr);
}

// Child names come from the position in the list and not from the child's own m_name: wall, roof
// and door are child0, child1 and child2, and after roof is removed door becomes child1.
TEST_F(TemplateCreatorsLists, ChildrenAreNamedByPositionAndRenamedAfterARemoval)
{
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    const WNodePtr node = nodeOf(bundle);
    ListWrapper* children = listOf(node, "children");
    ASSERT_NE(children, nullptr);
    // With no children the count is 0 and neither way of activating an item succeeds.
    EXPECT_EQ(children->numItems(node), 0);
    EXPECT_FALSE(children->activateFirstItem(node));
    EXPECT_FALSE(children->activateItem(node, 0));
    EXPECT_FALSE(children->tryMatchName());
    EXPECT_TRUE(children->isMutable());
    EXPECT_STREQ(children->enumPrefix(), "child");
    EXPECT_EQ(children->listItem()->m_flags.bits(), 0x07);

    for (const char* name : {"wall", "roof", "door"})
        bundle->addTemplate(name);
    EXPECT_EQ(walk(children, node), (std::vector<std::string>{"child0", "child1", "child2"}));
    ASSERT_TRUE(children->activateItem(node, std::string("child1")));
    EXPECT_EQ(activeItem<BundleTemplate::TemplateInfo>(children, node)->m_name, "roof");
    // Item names are compared with case, so the capital letter makes this miss.
    EXPECT_FALSE(children->activateItem(node, std::string("Child1")));

    // A removal restarts the walk; the names follow the positions.
    ASSERT_TRUE(children->activateItem(node, 1));
    // The pointer is taken before the removal, because afterwards index 1 stands for door and roof
    // could no longer be reached to free it.
    BundleTemplate::TemplateInfo* removed = bundle->getInfo(1);
    EXPECT_TRUE(children->removeActiveItem(node));
    delete removed; // the list never owned it
    EXPECT_EQ(activeName(children), "child0");
    EXPECT_EQ(activeItem<BundleTemplate::TemplateInfo>(children, node)->m_name, "wall");
    ASSERT_TRUE(children->activateItem(node, 1));
    EXPECT_EQ(activeName(children), "child1");
    EXPECT_EQ(activeItem<BundleTemplate::TemplateInfo>(children, node)->m_name, "door");

    // An item without value appends the initial value, named after the new
    // last position.
    EXPECT_TRUE(children->addItem(node, nullptr));
    // Two children were left, so the appended one is the third, at index 2. Its slot holds a null
    // pointer, and reading it gives no item although the name child2 exists.
    ASSERT_EQ(bundle->getNoTemplates(), 3);
    EXPECT_EQ(bundle->children()[2], nullptr);
    EXPECT_EQ(activeName(children), "child2");
    EXPECT_EQ(activeItem<BundleTemplate::TemplateInfo>(children, node), nullptr);
    // Takes the null slot out directly through the vector, so the steps below see only wall and
    // door.
    bundle->children().pop_back();

    // A walk resumes for a later index and restarts for an earlier one or
    // another owner.
    auto* other = make<BundleTemplate>("Bundle", "shed");
    other->addTemplate("plank");
    other->addTemplate("nail");
    const WNodePtr otherNode = nodeOf(other);
    // The steps share one list wrapper and their order is the test. Going from index 1 of house to
    // index 1 of shed must give nail and not door, which fails if the wrapper remembers the
    // position without the owner. Index 2 is one past the end of shed, and -1 lies before its
    // start.
    const struct {
        const WNodePtr* owner;
        int index;
        bool found;
        const char* template_;
    } steps[] = {
        {&node, 0, true, "wall"},       {&node, 1, true, "door"},       {&otherNode, 1, true, "nail"},
        {&node, 1, true, "door"},       {&node, 0, true, "wall"},       {&otherNode, 0, true, "plank"},
        {&otherNode, 2, false, nullptr}, {&otherNode, -1, false, nullptr}, {&node, 1, true, "door"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(children->activateItem(*s.owner, s.index), s.found) << s.index;
        auto* item = activeItem<BundleTemplate::TemplateInfo>(children, *s.owner);
        if (s.found) {
            ASSERT_NE(item, nullptr) << s.index;
            EXPECT_EQ(item->m_name, s.template_);
            EXPECT_EQ(activeName(children), "child" + std::to_string(s.index));
        } else {
            // A failed activation leaves no active item, not the previous one; the last step then
            // shows that the list recovers from it.
            EXPECT_EQ(item, nullptr) << s.index;
        }
    }
}

// The wrapper must keep its place by index, since an iterator or element address would dangle once
// the vector moves or shrinks.
TEST_F(TemplateCreatorsLists, WalkSurvivesChildrenGrowingAndShrinkingBehindIt)
{
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    for (const char* name : {"a", "b", "c"})
        bundle->addTemplate(name);
    const WNodePtr node = nodeOf(bundle);
    ListWrapper* children = listOf(node, "children");
    ASSERT_NE(children, nullptr);
    ASSERT_TRUE(children->activateItem(node, 1));
    // Script commands add children between two steps: the vector moves.
    const auto* storage = bundle->children().data();
    for (int i = 0; i < 100; ++i)
        bundle->addTemplate("x" + std::to_string(i));
    // Makes sure the storage really moved; without that the next step would prove nothing.
    EXPECT_NE(bundle->children().data(), storage);
    ASSERT_TRUE(children->activateNextItem(node));
    EXPECT_EQ(activeName(children), "child2");
    EXPECT_EQ(activeItem<BundleTemplate::TemplateInfo>(children, node)->m_name, "c");
    std::vector<std::string> names = walk(children, node);
    // Three named children plus the hundred added ones make 103, so the last is child102.
    ASSERT_EQ(names.size(), 103u);
    EXPECT_EQ(names.back(), "child102");

    // And remove them again while the walk stands on a later one.
    ASSERT_TRUE(children->activateItem(node, 100));
    bundle->clearTemplateList();
    bundle->addTemplate("only");
    EXPECT_FALSE(children->activateNextItem(node));
    EXPECT_EQ(activeItem<BundleTemplate::TemplateInfo>(children, node), nullptr);
    EXPECT_FALSE(children->removeActiveItem(node));
    EXPECT_EQ(bundle->getNoTemplates(), 1);
    EXPECT_EQ(walk(children, node), (std::vector<std::string>{"child0"}));
}

// Covers two lists that can be read but not changed. Armour effects are named by position behind a
// prefix, while the template list has no prefix and uses each template's own name.
TEST_F(TemplateCreatorsLists, FixedListsRefuseChangesAndMatchNamesExactly)
{
    auto* rock = make<SimpleObjectTemplate>("SimpleObject", "Rock");
    make<SimpleObjectTemplate>("SimpleObject", "rock2");
    make<BundleTemplate>("Bundle", "house");
    rock->addArmorEffect(5, "smoke", Vec3(1, 2, 3));
    rock->addArmorEffect(2, "fire", Vec3());
    const WNodePtr node = nodeOf(rock);

    ListWrapper* effects = listOf(node, "armorEffects");
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(effects->isMutable());
    EXPECT_TRUE(effects->tryMatchName());
    EXPECT_EQ(effects->listItem()->m_flags.bits(), 0x05);
    EXPECT_EQ(walk(effects, node), (std::vector<std::string>{"armorEffect0", "armorEffect1"}));
    SimpleObjectTemplate::ArmorEffect extra;
    // Items are passed by the address of a pointer. The effect is a local object, so a list that
    // accepted it would be left pointing at a dead one.
    SimpleObjectTemplate::ArmorEffect* extraPtr = &extra;
    EXPECT_FALSE(effects->addItem(node, &extraPtr));
    EXPECT_FALSE(effects->addItem(node, nullptr));
    ASSERT_TRUE(effects->activateItem(node, std::string("armorEffect1")));
    EXPECT_EQ(activeItem<SimpleObjectTemplate::ArmorEffect>(effects, node)->name, "fire");
    EXPECT_FALSE(effects->removeActiveItem(node));
    // removeAll returns nothing, so the refusal shows only in the count of effects that follows.
    effects->removeAll(node);
    EXPECT_EQ(rock->getArmorEffects().size(), 2u);

    auto* manager = static_cast<ObjectTemplateManager*>(objectTemplateManager);
    const WNodePtr managerNode = nodeOf(manager);
    ListWrapper* all = listOf(managerNode, "objectTemplates");
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->isMutable());
    EXPECT_TRUE(all->tryMatchName());
    EXPECT_EQ(all->enumPrefix(), nullptr);
    EXPECT_EQ(all->listItem()->m_flags.bits(), 0x07);
    EXPECT_EQ(walk(all, managerNode), (std::vector<std::string>{"Rock", "rock2", "house"}));
    // The name counts case.
    EXPECT_FALSE(all->activateItem(managerNode, std::string("rock")));
    // After the failed lookup no item is active, and the item wrapper reports the name "NULL".
    EXPECT_EQ(activeName(all), "NULL");
    ASSERT_TRUE(all->activateItem(managerNode, std::string("Rock")));
    // The list holds interface pointers, so rock is converted before the addresses are compared.
    EXPECT_EQ(activeItem<IObjectTemplate>(all, managerNode), static_cast<IObjectTemplate*>(rock));
    ASSERT_TRUE(all->activateItem(managerNode, 2));
    EXPECT_EQ(activeName(all), "house");
    IObjectTemplate* stray = rock;
    EXPECT_FALSE(all->addItem(managerNode, &stray));
    EXPECT_FALSE(all->removeActiveItem(managerNode));
    all->removeAll(managerNode);
    EXPECT_EQ(objectTemplateManager->getTemplateList().size(), 3u);
}

} // namespace
} // namespace templbasetest
