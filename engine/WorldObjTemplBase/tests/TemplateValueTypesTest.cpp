// How the base templates appear as values in the reflection tree: pointer
// descriptors (names, text, no parsing, no binary image), the registered
// unsigned descriptor, node conversions and the casters of the inheritance
// records, and the "physics" and "armor" entries.

#include <cstdlib>
#include <memory>
#include <regex>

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

using vorn::WNodePtr;
using vorn::WType;
using vorn::Wrapper;
using Groups = WorldObjTemplBaseWrappers;

// Checks what the reflection tree does with template pointers and the nodes that wrap them.
// Descriptors are tested on their own first, then bindings, node conversions, casters and the two
// group entries are tested on real templates from the global manager. The helper make creates such
// a template and gives its reference back, leaving it to the manager. Nodes are built in two ways,
// and much depends on the difference: nodeOf goes by the static type, while downcastNode lets the
// tree look for the most derived class.
template <class T>
T* make(const char* className, const char* name)
{
    IObjectTemplate* t = objectTemplateManager->createTemplate(className, name);
    EXPECT_NE(t, nullptr) << name;
    t->release();
    return dynamic_cast<T*>(t);
}

// A node of the most derived class reached through `Static`, as a wrapper
// with downcast on return hands it on.
template <class Static>
WNodePtr downcastNode(Static* object)
{
    // Records the static type and asks for a downcast: a bundle passed as SimpleObjectTemplate* is
    // then still found as a bundle.
    return WNodePtr(object, typeid(Static*), true, nullptr, typeid(Static));
}

// The descriptor is owned here, while the two type_info members are references, which is fine
// because typeid objects last as long as the program.
struct PointerCase {
    std::unique_ptr<WType> type;
    const char* name;
    const std::type_info& pointer;
    const std::type_info& pointee;
};

template <class T>
PointerCase pointerCase(const char* name)
{
    return {std::unique_ptr<WType>(vorn::createType<T*>()), name, typeid(T*), typeid(T)};
}

class TemplateValueTypes : public TemplBaseTest {};

TEST_F(TemplateValueTypes, PointerDescriptorsAreNamedByTheirClassAndShowAnAddress)
{
    // The expected names are written out instead of taken from typeid, so a changed descriptor
    // name can't slip through. The order matters too: the checks after the loop pick cases by
    // index.
    PointerCase cases[] = {
        pointerCase<ObjectTemplate>("N4vorn4mox25world14ObjectTemplateE"),
        pointerCase<SimpleObjectTemplate>("N4vorn4mox25world20SimpleObjectTemplateE"),
        pointerCase<Groups::PhysicsGroup>("N4vorn4mox25world25WorldObjTemplBaseWrappers12PhysicsGroupE"),
        pointerCase<Groups::ArmorGroup>("N4vorn4mox25world25WorldObjTemplBaseWrappers10ArmorGroupE"),
        pointerCase<SimpleObjectTemplate::ArmorEffect>("N4vorn4mox25world20SimpleObjectTemplate11ArmorEffectE"),
        pointerCase<BundleTemplate>("N4vorn4mox25world14BundleTemplateE"),
        pointerCase<BundleTemplate::TemplateInfo>("N4vorn4mox25world14BundleTemplate12TemplateInfoE"),
        pointerCase<RotationalBundleTemplate>("N4vorn4mox25world24RotationalBundleTemplateE"),
        pointerCase<CameraTemplate>("N4vorn4mox25world14CameraTemplateE"),
        pointerCase<EntryPointTemplate>("N4vorn4mox25world18EntryPointTemplateE"),
        pointerCase<SpawnPointTemplate>("N4vorn4mox25world18SpawnPointTemplateE"),
        pointerCase<ObjectTemplateManager>("N4vorn4mox25world21ObjectTemplateManagerE"),
        pointerCase<IObjectTemplateManager>("N4vorn4mox25world22IObjectTemplateManagerE"),
        pointerCase<void>("v"),
    };
    // Only its address is used. Each descriptor stores it as a bare pointer, whatever class the
    // descriptor is for.
    SpawnPointTemplate object;
    void* const address = &object;
    // The first group takes the hex digits without their 0x, the second the class name. A null
    // pointer is shown as "[0]" and does not match.
    const std::regex shown(R"(\[0x([0-9a-f]+)\]\((.*)\))");
    for (PointerCase& c : cases) {
        WType& t = *c.type;
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(t.name(), c.name);
        EXPECT_TRUE(t.isPtr());
        EXPECT_TRUE(t.typeId() == c.pointer);
        EXPECT_TRUE(t.pointeeId() == c.pointee);
        EXPECT_TRUE(t.isType(c.pointer));
        // A new descriptor holds null, shown without the 0x prefix.
        EXPECT_EQ(t.string(), std::string("[0](") + c.name + ")");

        // Any address; the width of an address is the machine's.
        t.setVal(&address);
        std::smatch m;
        const std::string text = t.string();
        ASSERT_TRUE(std::regex_match(text, m, shown)) << text;
        // Comparing numbers and not text keeps the check independent of how many digits the
        // address is printed with.
        EXPECT_EQ(std::strtoull(m[1].str().c_str(), nullptr, 16), reinterpret_cast<std::uintptr_t>(address));
        EXPECT_EQ(m[2].str(), c.name);

        // No text to parse, no binary image: the value stays.
        for (const char* text : {"0", "", "[0x1](x)", "nonsense"})
            t.set(text);
        // These bytes differ from the stored address, so if they were taken in as a value the
        // check of val() below would notice.
        unsigned char bytes[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        EXPECT_EQ(t.readFromBinary(bytes, sizeof bytes), 0);
        EXPECT_EQ(t.writeToBinary(bytes), 0);
        EXPECT_EQ(t.binarySize(), 0u);
        // val() gives the place where the pointer is stored, so it takes one more dereference to
        // reach the address itself.
        EXPECT_EQ(*static_cast<void* const*>(t.val()), address);
        // Clamping with the descriptor itself as both limits must leave the address alone.
        t.clampVal(&t, &t);
        EXPECT_EQ(*static_cast<void* const*>(t.val()), address);

        // The clone is a separate object that the caller owns, and it keeps the name and the exact
        // type.
        const std::unique_ptr<WType> copy(t.clone());
        EXPECT_STREQ(copy->name(), c.name);
        EXPECT_TRUE(copy->typeId() == c.pointer);
        // Comes last because the checks above need the stored address; afterwards the pointer is
        // null.
        t.resetVal();
        EXPECT_EQ(*static_cast<void* const*>(t.val()), nullptr);
    }
    // The type is compared exactly: a bundle pointer is no simple-template
    // pointer, though a bundle is a simple template.
    EXPECT_FALSE(cases[1].type->isType(typeid(BundleTemplate*)));
    // Case 5 is the BundleTemplate pointer and case 1 the SimpleObjectTemplate pointer, so a new
    // row in the table must not shift them.
    EXPECT_FALSE(cases[5].type->isType(typeid(SimpleObjectTemplate*)));
    // The class itself is not the pointer to it, so that is refused as well.
    EXPECT_FALSE(cases[1].type->isType(typeid(SimpleObjectTemplate)));
}

TEST_F(TemplateValueTypes, UnsignedValuesUseTheRegisteredDescriptor)
{
    auto* spawn = make<SpawnPointTemplate>("SpawnPoint", "spawn");
    // Both settings belong to the one spawn object: collisionGroup is reached through its
    // SimpleObjectTemplate base, spawnId through its own class.
    const struct {
        WNodePtr node;
        const char* name;
    } bindings[] = {{nodeOf(static_cast<SimpleObjectTemplate*>(spawn)), "collisionGroup"},
                    {nodeOf(spawn), "spawnId"}};
    for (const auto& b : bindings) {
        Wrapper* w = vorn::wrapMan->wrapper(b.node, b.name);
        ASSERT_NE(w, nullptr) << b.name;
        ASSERT_NE(w->arg(0), nullptr);
        // The name tells which descriptor is in use: the registered one says "uint", the plain one
        // further down says "j".
        EXPECT_STREQ(w->arg(0)->name(), "uint") << b.name;
        // 4294967295 is 2^32 - 1, the largest 32-bit value, which a signed descriptor could not
        // hold.
        write(b.node, b.name, "4294967295");
        EXPECT_EQ(read(b.node, b.name), "4294967295") << b.name;
        // The registered descriptor refuses a sign; the value stays.
        write(b.node, b.name, "-1");
        EXPECT_EQ(read(b.node, b.name), "4294967295") << b.name;
    }
    // Asks the template directly, so the writes are known to have reached the object.
    EXPECT_EQ(spawn->getCollisionGroup(), 4294967295u);

    // The plain descriptor stays a silent fallback.
    vorn::WTypeConcrete<unsigned int> plain(typeid(unsigned int).name());
    EXPECT_STREQ(plain.name(), "j");
    const unsigned int seven = 7;
    plain.setVal(&seven);
    // The text is ignored without an error: the 7 from setVal is still there after "9".
    plain.set("9");
    EXPECT_EQ(*static_cast<const unsigned int*>(plain.val()), 7u);
    EXPECT_EQ(plain.string(), "");
    EXPECT_FALSE(plain.isPtr());
    // A type that is no pointer reports void as its pointee.
    EXPECT_TRUE(plain.pointeeId() == typeid(void));
    unsigned char bytes[4] = {};
    EXPECT_EQ(plain.writeToBinary(bytes), 0);
    EXPECT_EQ(plain.readFromBinary(bytes, sizeof bytes), 0);
    plain.resetVal();
    EXPECT_EQ(*static_cast<const unsigned int*>(plain.val()), 0u);
}

TEST_F(TemplateValueTypes, NodesConvertToTheirClassOrToNothing)
{
    auto* bundle = make<BundleTemplate>("Bundle", "house");
    auto* manager = static_cast<ObjectTemplateManager*>(objectTemplateManager);
    // One object seen through two bases. With several bases the two pointers may hold different
    // addresses, so the checks below compare with these and not with the bundle's address alone.
    SimpleObjectTemplate* simple = bundle;
    SimpleSoundTemplate* sound = bundle;

    // An empty node, a node without type information, the class itself.
    EXPECT_EQ(vorn::getNodePtr<SimpleObjectTemplate>(WNodePtr()), nullptr);
    WNodePtr untyped;
    untyped.m_ptr = simple;
    // With no type recorded there is nothing to check against, so the pointer comes back as it is.
    EXPECT_EQ(vorn::getNodePtr<SimpleObjectTemplate>(untyped), simple);
    EXPECT_EQ(vorn::getNodePtr<BundleTemplate>(nodeOf(bundle)), bundle);

    // Down, up and across the hierarchy, with the address each class has.
    EXPECT_EQ(vorn::getNodePtr<SimpleObjectTemplate>(downcastNode(bundle)), simple);
    EXPECT_EQ(vorn::getNodePtr<BundleTemplate>(downcastNode(simple)), bundle);
    // This node has no downcast, yet the conversion still finds the whole bundle from its sound
    // base.
    EXPECT_EQ(vorn::getNodePtr<BundleTemplate>(nodeOf(sound)), bundle);
    // Goes from one base to another; the expected address is the one the compiler gives for
    // IObjectTemplate inside the bundle.
    EXPECT_EQ(vorn::getNodePtr<IObjectTemplate>(downcastNode(sound)), static_cast<IObjectTemplate*>(bundle));

    // Objects of other classes convert to nothing.
    EXPECT_EQ(vorn::getNodePtr<SimpleObjectTemplate>(nodeOf(manager)), nullptr);
    EXPECT_EQ(vorn::getNodePtr<SimpleObjectTemplate>(downcastNode(manager)), nullptr);
    auto* plain = make<SimpleObjectTemplate>("SimpleObject", "rock");
    // The object's real class decides: a plain simple object gives null here, not a pointer of the
    // wrong type.
    EXPECT_EQ(vorn::getNodePtr<BundleTemplate>(downcastNode(plain)), nullptr);
    EXPECT_EQ(vorn::getNodePtr<BundleTemplate>(nodeOf(plain)), nullptr);
    EXPECT_EQ(vorn::getNodePtr<SimpleObjectTemplate::ArmorEffect>(nodeOf(plain)), nullptr);
}

TEST_F(TemplateValueTypes, CastersFollowTheInheritanceRecords)
{
    auto* camera = make<CameraTemplate>("Camera", "eye");
    // All casters start from this one node, which knows the camera only as an IObjectTemplate.
    const WNodePtr node = downcastNode(static_cast<IObjectTemplate*>(camera));
    using Node = vorn::Wrapper_Man::Node_Info;
    // The expected values are cast to the base first and only then become void*, so each row holds
    // the address of that base within the camera. Classes the camera does not derive from expect
    // null.
    const struct {
        std::unique_ptr<Node::Dynamic_Caster> caster;
        void* expected;
    } casts[] = {
        {std::make_unique<Node::Dyn_Cast<IObjectTemplate>>(), static_cast<IObjectTemplate*>(camera)},
        {std::make_unique<Node::Dyn_Cast<ObjectTemplate>>(), static_cast<ObjectTemplate*>(camera)},
        {std::make_unique<Node::Dyn_Cast<SimpleSoundTemplate>>(), static_cast<SimpleSoundTemplate*>(camera)},
        {std::make_unique<Node::Dyn_Cast<SimpleObjectTemplate>>(), static_cast<SimpleObjectTemplate*>(camera)},
        {std::make_unique<Node::Dyn_Cast<BundleTemplate>>(), static_cast<BundleTemplate*>(camera)},
        {std::make_unique<Node::Dyn_Cast<RotationalBundleTemplate>>(), static_cast<RotationalBundleTemplate*>(camera)},
        {std::make_unique<Node::Dyn_Cast<CameraTemplate>>(), camera},
        {std::make_unique<Node::Dyn_Cast<FreeCameraTemplate>>(), nullptr},
        {std::make_unique<Node::Dyn_Cast<EntryPointTemplate>>(), nullptr},
        {std::make_unique<Node::Dyn_Cast<SpawnPointTemplate>>(), nullptr},
        {std::make_unique<Node::Dyn_Cast<IObjectTemplateManager>>(), nullptr},
        {std::make_unique<Node::Dyn_Cast<ObjectTemplateManager>>(), nullptr},
    };
    // The index in the message tells which row of the table failed.
    for (std::size_t i = 0; i < std::size(casts); ++i)
        EXPECT_EQ(casts[i].caster->cast(node), casts[i].expected) << i;
    EXPECT_EQ(casts[0].caster->cast(WNodePtr()), nullptr);

    // The registry's records carry their casters: a template reached as an
    // object template is known as its most derived registered class.
    const struct {
        const char* className;
        const char* creator;
        // A binding the bare interface does not show. For the free camera it is one that a plain
        // bundle shows too.
        const char* ownBinding;
    } classes[] = {
        {"SimpleObject", "SimpleObjectTemplate", "hasArmor"},
        {"Bundle", "BundleTemplate", "children"},
        {"RotationalBundle", "RotationalBundleTemplate", "continousRotationSpeed"},
        {"Camera", "CameraTemplate", "CVMInside"},
        {"FreeCamera", "FreeCameraTemplate", "explodePartAtDestroy"},
        {"EntryPoint", "EntryPointTemplate", "entryRadius"},
        {"SpawnPoint", "SpawnPointTemplate", "allowSpawningBelowGround"},
    };
    for (const auto& c : classes) {
        // The creator's name also serves as the template's name, which keeps the seven names
        // distinct in the manager.
        IObjectTemplate* t = make<IObjectTemplate>(c.className, c.creator);
        const WNodePtr n = downcastNode(t);
        // The creator is looked up by the object's real class, although the node was made from an
        // IObjectTemplate pointer.
        Wrapper* creator = vorn::wrapMan->objectCreator(n);
        ASSERT_NE(creator, nullptr) << c.className;
        EXPECT_STREQ(creator->name(), c.creator);
        EXPECT_NE(vorn::wrapMan->wrapper(n, c.ownBinding), nullptr) << c.className;
        // Without downcast only the interface's own bindings show.
        EXPECT_EQ(vorn::wrapMan->wrapper(nodeOf(t), c.ownBinding), nullptr) << c.className;
    }
    // Lookup climbs to the bases but does not cross to other branches: entryRadius belongs to the
    // entry point, so a camera lacks it.
    EXPECT_EQ(vorn::wrapMan->wrapper(downcastNode(static_cast<IObjectTemplate*>(camera)), "entryRadius"), nullptr);

    // The manager is reached through its interface.
    EXPECT_NE(vorn::wrapMan->wrapper(downcastNode(objectTemplateManager), "objectTemplates"), nullptr);
    // The base comes first and the derived class second.
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(IObjectTemplateManager*), typeid(ObjectTemplateManager*)));
}

TEST_F(TemplateValueTypes, GroupEntriesAnswerTheTemplateItselfOrNothing)
{
    auto* t = make<SimpleObjectTemplate>("SimpleObject", "tank");
    const WNodePtr node = nodeOf(t);
    const struct {
        const char* entry;
        const char* group;
        // A pointer to the setter lets one loop switch either flag.
        void (SimpleObjectTemplate::*set)(bool);
    } groups[] = {
        {"physics", "N4vorn4mox25world25WorldObjTemplBaseWrappers12PhysicsGroupE",
         &SimpleObjectTemplate::setHasMobilePhysics},
        {"armor", "N4vorn4mox25world25WorldObjTemplBaseWrappers10ArmorGroupE", &SimpleObjectTemplate::setHasArmor},
    };
    const std::regex shown(R"(\[0x([0-9a-f]+)\]\((.*)\))");
    for (const auto& g : groups) {
        SCOPED_TRACE(g.entry);
        Wrapper* w = vorn::wrapMan->wrapper(node, g.entry);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->numArgs(), 0);
        EXPECT_TRUE(w->returnsPointer());
        // With the flag off the entry yields a null pointer of the group's type, and it is still
        // shown with the group's name.
        EXPECT_EQ(read(node, g.entry), std::string("[0](") + g.group + ")");
        EXPECT_EQ(w->returnedObject(), nullptr);

        (t->*g.set)(true);
        const std::string text = read(node, g.entry);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, shown)) << text;
        // The group has no object of its own: its address is that of the template.
        EXPECT_EQ(std::strtoull(m[1].str().c_str(), nullptr, 16), reinterpret_cast<std::uintptr_t>(t));
        EXPECT_EQ(m[2].str(), g.group);
        // Each check of returnedObject follows a new read, made after the flag was changed.
        EXPECT_EQ(w->returnedObject(), static_cast<void*>(t));
        (t->*g.set)(false);
    }
    // Collision or point physics alone make no physics group.
    t->setHasCollisionPhysics(true);
    t->setHasPointPhysics(true);
    // The loop has switched mobile physics off again, so only the other two flags are on and the
    // entry stays null.
    EXPECT_EQ(read(node, "physics"), std::string("[0](") + groups[0].group + ")");
}

} // namespace
} // namespace templbasetest
