/*
 * Checks the free helper functions of the world module on small object trees and grids built by
 * the fixture: text forms of references, tree walks, level-of-detail lookups, geometry by template
 * name, entry points, line checks and one terrain command. The tests place fake objects, call a
 * helper and compare the returned pointers or the order of a result list. Several of them fill
 * global slots such as playerManager or geometryTemplateManager for a while and have to empty them
 * again before the objects behind them go. Objects placed in the grid are found by position after
 * updateObjectsInGrid has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "GridFixtures.h"
#include "LodFakes.h"
#include "PlayerFakes.h"
#include "core/console/ConsoleClass.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/module/WorldConsoleValues.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/module/GeometryTemplateManager.h"

namespace worldtest {
namespace {

// A world object that is a seat as well. It lets everybody in and out and names no player, so the
// tests see what the helpers decide by themselves.
class EntryPointObject : public RecordingObject, public IEntryPointObject {
public:
    using RecordingObject::RecordingObject;
    // Both bases declare the counting methods; forwarding to RecordingObject leaves one count,
    // whichever interface the caller holds.
    int addRef() override { return RecordingObject::addRef(); }
    int release() override { return RecordingObject::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The entry point interface is a second base at its own address, so the cast has to go
        // through IEntryPointObject; a plain pointer to the object would be wrong for the caller.
        // Other ids are left to RecordingObject.
        if (iid == IID_IEntryPointObject)
            return static_cast<IEntryPointObject*>(const_cast<EntryPointObject*>(this));
        return RecordingObject::queryInterface(iid);
    }
    bool enter(IPlayer*, int&) override { return true; }
    bool exit(IPlayer*) override { return true; }
    IPlayer* getPlayer() const override { return nullptr; }
};

// Holds for one object only.
class IsObject : public ObjectPredicator {
public:
    explicit IsObject(IObject* object) : m_object(object) {}
    bool predicate(IObject* object) override { return object == m_object; }
    unsigned int getFlags() const override { return 0; }
    bool performCulling(IObject*) override { return true; }

private:
    IObject* m_object;
};

// Makes a new fake geometry per call, or none.
class MeshTemplate : public RefCounted<geom::IGeometryTemplate> {
public:
    explicit MeshTemplate(std::string name) : m_name(std::move(name)) {}
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_IGeometryTemplate ? const_cast<MeshTemplate*>(this) : nullptr;
    }
    unsigned int getClassID() const override { return 0x7E57A11Cu; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    // The new geometry's first reference goes to the caller. The template keeps a bare pointer in
    // last, which is good for as long as somebody else holds the geometry.
    geom::IGeometry* createGeometry() override { return makes ? (last = new FakeGeometry()) : nullptr; }
    bool preCache() override { return false; }

    bool makes = true;
    FakeGeometry* last = nullptr;

private:
    std::string m_name;
};

class UtilsTest : public GridTest {
protected:
    // Sets the collision bit before the grid bit, so the object enters the grid as a colliding
    // one, and then moves it to its place one unit above the ground height. Returns the concrete
    // type for further use.
    template <class T>
    T* add(T* object, float x, float z)
    {
        object->init();
        object->updateFlags(OF_HAS_COLLISION, 0);
        object->updateFlags(OF_IN_GRID, 0);
        object->setAbsolutePosition(Vec3(x, kGround + 1, z));
        return object;
    }
    // Runs init before the child joins the parent, and hands the child back in its concrete type.
    template <class T>
    T* attach(IObject* parent, T* child)
    {
        child->init();
        parent->addChild(child);
        return child;
    }
    // Text that the console would print for a value. T is named by the caller, as in
    // written<IObject*>(nullptr), because the pointer type chooses the ConsoleValue form and a
    // bare nullptr names none.
    template <class T>
    static std::string written(T value)
    {
        std::ostringstream out;
        ConsoleValue<T>::write(out, value);
        return out.str();
    }
};

TEST_F(UtilsTest, TheActiveTemplateReachesTemplateCommandsThroughCore)
{
    // Creation also makes the template the active one: the lookups below find it without a call to
    // setActiveObjectTemplate.
    IObjectTemplate* crate = templates().createTemplate("SimpleObject", "crate");
    // The test templates answer as the base template class only.
    EXPECT_EQ(findActiveTemplate(CID_ObjectTemplate), static_cast<ObjectTemplate*>(static_cast<TestTemplate*>(crate)));
    // An active template of another class counts as none, so a command for rotational bundles
    // would not get hold of the crate.
    EXPECT_EQ(findActiveTemplate(CID_RotationalBundleTemplate), nullptr);
    ObjectTemplate* seen = consoleActiveTemplate<ObjectTemplate, CID_ObjectTemplate>();
    EXPECT_EQ(seen, static_cast<ObjectTemplate*>(static_cast<TestTemplate*>(crate)));
    templates().setActiveObjectTemplate(nullptr);
    EXPECT_EQ(findActiveTemplate(CID_ObjectTemplate), nullptr);
    // Gives back the reference that createTemplate returned.
    crate->release();
}

TEST_F(UtilsTest, ReferenceTextFormsReadAndWrite)
{
    RecordingObject* unnamed = placeBox("", 0, 0, 1);
    RecordingObject* named = placeBox("n", 5, 0, 1);
    named->setName("gate");
    // An object without a name is written as "id" and its number; a named one is written by its
    // name.
    const std::string idWord = "id" + std::to_string(unnamed->m_id);
    EXPECT_EQ(written<IObject*>(unnamed), idWord);
    EXPECT_EQ(written<IObject*>(named), "gate");
    EXPECT_EQ(written<IObject*>(nullptr), "NoObject");

    struct Case {
        std::string text;
        IObject* expected;
    };
    // An id is read up to the first character that is no digit, so "abc" behind it does no harm.
    // Blanks around a name and the case of letters do not count. A number too large for an id
    // names no object.
    const Case cases[] = {{idWord, unnamed},
                          {"ID" + std::to_string(unnamed->m_id), unnamed},
                          {idWord + "abc", unnamed},
                          {"  gate  ", named},
                          {"GATE", named},
                          {"idol", nullptr}, // id 0: no such object
                          {"id99999999999999999999", nullptr},
                          {"nothing", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        IObject* value = named; // never kept from before
        // Reading succeeds even when the text names nothing; a null value, not a false result,
        // reports the missing object.
        EXPECT_TRUE(ConsoleValue<IObject*>::read(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }

    IObjectTemplate* crate = templates().createTemplate("SimpleObject", "crate");
    const IObjectTemplate* constTemplate = nullptr;
    EXPECT_TRUE(ConsoleValue<const IObjectTemplate*>::read("CRATE", constTemplate));
    EXPECT_EQ(constTemplate, crate);
    // Starts out non-null, so the null below proves that a failed lookup overwrites the old value.
    IObjectTemplate* plainTemplate = crate;
    EXPECT_TRUE(ConsoleValue<IObjectTemplate*>::read("missing", plainTemplate));
    EXPECT_EQ(plainTemplate, nullptr);
    EXPECT_EQ(written<const IObjectTemplate*>(crate), "crate");
    EXPECT_EQ(written<IObjectTemplate*>(nullptr), "NoObjectTemplate");
    crate->release();

    FakePlayer ann("ann");
    IPlayer* player = &ann;
    EXPECT_TRUE(ConsoleValue<IPlayer*>::read("ann", player));
    EXPECT_EQ(player, nullptr); // no player registry yet
    PlayerManager players;
    // The player lives on the stack and outlasts the manager, which is declared after it and so is
    // destroyed first.
    players.addPlayer(&ann);
    playerManager = &players;
    EXPECT_TRUE(ConsoleValue<IPlayer*>::read("ann", player));
    EXPECT_EQ(player, &ann);
    EXPECT_TRUE(ConsoleValue<IPlayer*>::read("bob", player));
    EXPECT_EQ(player, nullptr);
    // The manager is a local, so the slot has to be emptied before the test returns.
    playerManager = nullptr;
    EXPECT_EQ(written<IPlayer*>(&ann), "ann");
    EXPECT_EQ(written<IPlayer*>(nullptr), "NoPlayer");
}

TEST_F(UtilsTest, TreeWalks)
{
    RecordingObject* root = makeObject("root");
    RecordingObject* a = makeChild(root, "a");
    RecordingObject* b = makeChild(root, "b");
    RecordingObject* a1 = makeChild(a, "a1");
    EXPECT_EQ(getRootParent(root), root);
    EXPECT_EQ(getRootParent(a1), root);
    EXPECT_EQ(getRootParent(nullptr), nullptr);
    // Cuts a1 loose, which makes it the root of its own tree; a root parent remembered from the
    // earlier call would now be wrong.
    a->removeChild(a1);
    EXPECT_EQ(getRootParent(a1), a1); // walked again after the change
    b->addChild(a1);
    EXPECT_EQ(getRootParent(a1), root);

    updateFlagsRecursive(root, OF_VISIBLE, 0);
    for (IObject* o : {static_cast<IObject*>(root), static_cast<IObject*>(a), static_cast<IObject*>(b),
                       static_cast<IObject*>(a1)})
        EXPECT_TRUE(o->m_flags & OF_VISIBLE) << o->getName();

    ObjectVector out;
    ObjectFlagPredicator all(0);
    // A predicate that holds leaves the object out. With no flags asked for it holds for the whole
    // tree, so the list stays empty.
    getChilds(root, out, nullptr, &all);
    EXPECT_TRUE(out.empty());
    IsObject stopAtA(a);
    getChilds(root, out, nullptr, &stopAtA);
    // By now a1 hangs below b, so leaving out a takes no other object with it.
    EXPECT_EQ(out, (ObjectVector{root, b, a1}));

    out.clear();
    _getChilds(a, OF_VISIBLE, out); // later siblings and everything below, not a itself
    EXPECT_EQ(out, (ObjectVector{b, a1}));

    // Both root and b are ancestors of a1, but a1 is turned down for root and passes for b: what
    // counts is the top of the tree, not the direct parent.
    IgnoreObjectAndFlagPredicator notRoots(root, 0);
    EXPECT_FALSE(notRoots.predicate(a1));
    EXPECT_TRUE(IgnoreObjectAndFlagPredicator(b, 0).predicate(a1));
}

TEST_F(UtilsTest, LevelOfDetailLookups)
{
    TestTemplateOf<CID_LodObjectTemplate> lodTemplate;
    TestTemplateOf<CID_PlayerControlObjectTemplate> stopTemplate;
    RecordingObject* root = makeObject("root");
    auto* lod = attach(root, new FakeLodObject(&lodTemplate, CID_DistCompareLodSelector));
    RecordingObject* low = makeChild(lod, "low");
    RecordingObject* high = makeChild(lod, "high");
    auto* highGeometry = new BoxGeometry(1.0f);
    high->setComponent(geom::IID_IGeometry, highGeometry);
    // The object holds its own reference after setComponent, so the test can drop its one and
    // still compare the pointer.
    highGeometry->release();

    // Without the has-children flag no geometry is looked for.
    root->m_flags &= ~OF_HAS_CHILDREN;
    EXPECT_EQ(getGeometry(root), nullptr);
    root->m_flags |= OF_HAS_CHILDREN;
    EXPECT_EQ(getGeometry(root), highGeometry);
    EXPECT_EQ(getCollisionMesh(root), static_cast<geom::ICollisionMesh*>(highGeometry->leveled));
    EXPECT_EQ(getPortalMesh(root), nullptr);
    IObject* owner = nullptr;
    // The optional second argument receives the object that carries the geometry, here the
    // starting object itself.
    EXPECT_EQ(getGeometry(high, &owner), highGeometry);
    EXPECT_EQ(owner, high);
    // The lookups above must not leave the global switch on, or later level-of-detail choices
    // would change.
    EXPECT_FALSE(ILodObject::m_forceHighestLod);

    ObjectVector out;
    getChilds(root, out, nullptr, nullptr);
    EXPECT_EQ(out, (ObjectVector{root, high})); // the level-of-detail object walks as its highest level
    (void)low;

    // Found below a plain object, hidden behind a stop class.
    RecordingObject* holder = makeObject("holder");
    RecordingObject* middle = makeChild(holder, "middle");
    auto* deep = attach(middle, new FakeLodObject(&lodTemplate, CID_DistCompareLodSelector));
    EXPECT_EQ(findChildOfLodSelectorCID(holder, CID_LodObjectTemplate, CID_DistCompareLodSelector,
                                        CID_PlayerControlObjectTemplate),
              static_cast<ILodObject*>(deep));
    // The template class fits but the selector does not, so the search goes on and ends with
    // nothing.
    EXPECT_EQ(findChildOfLodSelectorCID(holder, CID_LodObjectTemplate, 1, CID_PlayerControlObjectTemplate),
              nullptr);
    middle->m_template = &stopTemplate;
    EXPECT_EQ(findChildOfLodSelectorCID(holder, CID_LodObjectTemplate, CID_DistCompareLodSelector,
                                        CID_PlayerControlObjectTemplate),
              nullptr);
    // No stop class is passed here, so deep is found although middle still carries the stop
    // template.
    EXPECT_EQ(internalFindFirstChildOfCID(holder, CID_LodObjectTemplate, 1), deep);
    // stopTemplate is a local of this test; the object must not keep pointing at it.
    middle->m_template = nullptr;
    EXPECT_FALSE(setGeometry(root, "anything"));
}

TEST_F(UtilsTest, GeometryIsSetByTemplateName)
{
    RecordingObject* o = makeObject("crate");
    // The slot has to start empty: the next check wants a refusal without a registry, and the
    // helper struct below sets the slot to null when it goes.
    ASSERT_EQ(geom::geometryTemplateManager, nullptr);
    EXPECT_FALSE(setGeometry(o, "box"));

    // The registry with its two templates goes with the test, failed or not.
    struct Registry {
        // The member initializers further down have already run when this body starts, so manager,
        // box and empty are valid here.
        Registry()
        {
            geom::geometryTemplateManager = manager;
            empty->makes = false;
            manager->registerTemplate(box);
            manager->registerTemplate(empty);
        }
        // Each template leaves the registry before its reference is dropped, and the slot is
        // cleared before the manager goes, so nothing is reached through a dead pointer.
        ~Registry()
        {
            for (MeshTemplate* t : {box, empty}) {
                manager->unregisterTemplate(t);
                t->release();
            }
            geom::geometryTemplateManager = nullptr;
            manager->release();
        }
        geom::GeometryTemplateManager* manager = new geom::GeometryTemplateManager();
        MeshTemplate* box = new MeshTemplate("box");
        MeshTemplate* empty = new MeshTemplate("empty");
    } registry;
    MeshTemplate* box = registry.box;

    EXPECT_FALSE(setGeometry(o, "missing"));
    EXPECT_FALSE(setGeometry(o, "empty"));
    EXPECT_FALSE(setGeometry(nullptr, "box"));
    // An unknown name, a template that makes nothing and a null object are all refused, and the
    // first two leave the object's geometry as it was.
    EXPECT_EQ(o->m_geometry, nullptr);
    ASSERT_TRUE(setGeometry(o, "BOX")); // names are compared without case
    ASSERT_NE(box->last, nullptr);
    EXPECT_EQ(o->m_geometry, box->last);
    EXPECT_EQ(box->last->refCount(), 1); // the object holds the only reference
    FakeGeometry* first = box->last;
    // Keeps the first geometry alive past its replacement. Its count goes from 1 to 2 here and
    // back to 1 when the object lets go, which the check below reads.
    first->addRef();
    ASSERT_TRUE(setGeometry(o, "box")); // a new instance replaces the old one
    EXPECT_EQ(o->m_geometry, box->last);
    EXPECT_NE(box->last, first);
    EXPECT_EQ(first->refCount(), 1);
    first->release();
}

TEST_F(UtilsTest, EntryPointsAreFoundAndToggled)
{
    // Two seats at the same distance of 10 from the origin, one on each side, and a third 400
    // away.
    auto* first = add(new EntryPointObject(nullptr, "first"), 10, 0);
    auto* second = add(new EntryPointObject(nullptr, "second"), -10, 0);
    auto* far = add(new EntryPointObject(nullptr, "far"), 400, 0);
    manager().updateObjectsInGrid();
    FakePlayer player("p");
    ObjectVector listed;
    // With two seats equally near, the one the grid lists first wins. The listing is fetched here,
    // as its order is not the order of creation by promise.
    manager().getObjectsFromGrid(Vec3(0, kGround + 1, 0), 1000.0f, listed, nullptr);
    IObject* firstListed = *std::find_if(listed.begin(), listed.end(), [&](IObject* o) { return o == first || o == second; });
    EXPECT_EQ(findEntryPoint(&player, Vec3(0, kGround + 1, 0), 1000.0f), firstListed->queryInterface(IID_IEntryPointObject));
    // Never farther than sqrt(100000), about 316.2, whatever the radius.
    EXPECT_EQ(findEntryPoint(&player, Vec3(400, kGround + 1, 300), 1000.0f),
              static_cast<IEntryPointObject*>(far));
    // From z 400 the far seat is 400 away, and 160000 is more than 100000. From z 300 the square
    // was 90000, which still fits.
    EXPECT_EQ(findEntryPoint(&player, Vec3(400, kGround + 1, 400), 1000.0f), nullptr);

    // A vehicle with a seat, and a second one close by.
    RecordingObject* tank = placeBox("tank", 100, 100, 1);
    auto* hatch = attach(tank, new EntryPointObject(nullptr, "hatch"));
    hatch->setInputId(0);
    // Three units from the tank, so its door lies well within the search radius of 20 used below;
    // the seats near the origin do not.
    RecordingObject* jeep = placeBox("jeep", 103, 100, 1);
    auto* door = attach(jeep, new EntryPointObject(nullptr, "door"));
    door->setInputId(1);
    manager().updateObjectsInGrid();

    togglePlayerEntryPoint(&player, hatch, 20.0f);
    // The player is put into the object that the seat is attached to, not into the seat, and takes
    // over the seat's input id.
    EXPECT_EQ(player.vehicle, tank);
    EXPECT_EQ(player.getInputId(), 0);
    // Toggling the current one switches to the nearest other.
    togglePlayerEntryPoint(&player, hatch, 20.0f);
    EXPECT_EQ(player.vehicle, jeep);
    EXPECT_EQ(player.getInputId(), 1);
    // Leaving: no vehicle.
    togglePlayerEntryPoint(&player, nullptr, 20.0f);
    EXPECT_EQ(player.vehicle, nullptr);
    // The input id goes back to -1 together with the vehicle.
    EXPECT_EQ(player.getInputId(), -1);
    // From one seat to another, the new vehicle takes the old seat's place.
    player.setVehicle(jeep, 1);
    togglePlayerEntryPoint(&player, first, 20.0f);
    EXPECT_EQ(player.vehicle, first);
    // The jeep stood at x 103 and first at x 10, so the new value shows that first was moved.
    EXPECT_NEAR(first->getAbsolutePosition().x, 103.0f, 1e-4f);
}

TEST_F(UtilsTest, LineOfSightIgnoresTheLookersOwnTree)
{
    RecordingObject* looker = placeBox("looker", 0, 0, 1);
    RecordingObject* wall = placeBox("wall", 0, 20, 1);
    manager().updateObjectsInGrid();
    const Vec3 eye(0, kGround + 1, 0);
    // The line starts at the looker's own x and z, so the looker would be in the way if it were
    // not left out.
    EXPECT_EQ(checkLineCollision(looker, eye, Vec3(0, kGround + 1, 40)), wall);
    // Ends at z 10, short of the wall at z 20.
    IObject* short_ = checkLineCollision(looker, eye, Vec3(0, kGround + 1, 10));
    EXPECT_EQ(short_, nullptr) << (short_ ? short_->getName() : "");
    // The first argument alone decides who is ignored: with the wall passed in, the looker at the
    // start of the same line is the hit.
    EXPECT_EQ(checkLineCollision(wall, eye, Vec3(0, kGround + 1, 40)), looker);
}

TEST_F(UtilsTest, RefreshTerrainSamplingCommand)
{
    RecordingObject* rock = placeBox("rock", 0, 0, 1);
    ConsoleObject* command = mainConsoleObjects().getConsoleObject("Terrain", "refreshTerrainSampling");
    ASSERT_NE(command, nullptr);
    std::string args[1] = {"now"};
    command->execute(args, 1);
    EXPECT_EQ(boxOf(rock)->intensity, -1.0f); // with an argument it does nothing
    EXPECT_EQ(command->execute(args, 0), "");
    // The refresh has now written an intensity into the box; the -1 checked before meant that none
    // had arrived.
    EXPECT_EQ(boxOf(rock)->intensity, 255.0f);
}

} // namespace
} // namespace worldtest
