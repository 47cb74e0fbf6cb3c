// The soldier's kit and its reactions: slots and selection, kits picked up
// and dropped, medic and repair packs, the state word and recoil, damage
// and death poses, the player's messages, lag compensation and ladders.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <sstream>

#include "RoundTestSupport.h"
#include "console/OldConsole.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/tests/AIObjectDouble.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/items/Kit.h"
#include "game/objects/services/IAIKitTemplates.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/weapons/HandFireArms.h"

namespace roundtest {
namespace {

// Registered roots within the radius, objects by id from the registry, and
// one line hit the test may set.
class SoldierGrid : public ObjectManager {
public:
    // Hands out roots in the sequence they hold in order, with the radius itself included. A
    // caller that takes the first match therefore depends on push order, not on distance. Attached
    // objects are left out because they have a parent, and the predicator is ignored.
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator*) override
    {
        out.clear();
        for (IObject* object : order)
            if (!object->m_parent && (object->getAbsolutePosition() - centre).length() <= radius)
                out.push_back(object);
    }
    // Looks the id up among the registered objects. An id that is not registered gives null, so
    // callers must test the result.
    IObject* getObjectFromGrid(unsigned int id) override
    {
        const auto& all = getAllRegisteredObjects();
        const auto it = all.find(id);
        return it == all.end() ? nullptr : it->second;
    }
    // The two end points are ignored: whatever lineHit holds is offered to the caller's
    // predicator, and a refusal counts as a miss. The predicator is read only once lineHit is set,
    // so from then on it must not be null.
    bool intersectLine(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&, const Vec3&, const Vec3&,
                       ObjectPredicator* predicator, bool, bool) override
    {
        if (!lineHit || !predicator->predicate(lineHit))
            return false;
        hitObject = lineHit;
        hitPoint = lineHitPoint;
        hitNormal = Vec3(0.0f, 1.0f, 0.0f);
        return true;
    }
    // Messages are noted with their delay and not delivered. A test that wants the effect has to
    // call handleMessage itself.
    void postMessage(IObject* target, TemplateMessage kind, float delay) override
    {
        posted.emplace_back(target, static_cast<int>(kind), delay);
    }
    // Borrowed pointers that double as the grid's search order. soldier() appends to it, and a
    // test may replace the whole list to limit what is found.
    std::vector<IObject*> order;
    IObject* lineHit = nullptr;
    Vec3 lineHitPoint;
    std::vector<std::tuple<IObject*, int, float>> posted;
};

// Stands in for the game rules. Damage is recorded but not applied to the object's armour, so a
// change in hit points seen by a test did not come from giveDamage.
class DamageGame : public RecordingGame {
public:
    bool giveDamage(IObject* object, float damage, int attackerId, int attackerTeam, int, Vec3, int, bool,
                    bool) override
    {
        damages.emplace_back(object, damage, attackerId, attackerTeam);
        return true;
    }
    qz::KitMap& getKits(int) override { return kits; }
    // The recoil draw is seeded from this index, so a test can repeat a draw by setting the same
    // value again.
    int getCurrentInputIndex() override { return inputIndex; }
    std::vector<std::tuple<IObject*, float, int, int>> damages;
    qz::KitMap kits;
    int inputIndex = 0;
};

// Flattens each event into one string, the name followed by " key=value" for its text and integer
// parameters, so that a test can compare a whole event at once. It is the active log from
// construction to destruction.
class EventRecorder : public qz::IEventLog {
public:
    EventRecorder() { qz::setEventLog(this); }
    ~EventRecorder() override { qz::setEventLog(nullptr); }
    void beginEvent(const std::string& name, IPlayer*) override { events.push_back(name); }
    // Appends to the newest event, so a beginEvent must have come first: back() on an empty vector
    // is undefined.
    void addEventParam(const std::string& name, const std::string& text) override
    {
        events.back() += " " + name + "=" + text;
    }
    void addEventParam(const std::string& name, int value) override
    {
        events.back() += " " + name + "=" + std::to_string(value);
    }
    // Positions are dropped, which keeps the recorded strings free of coordinates.
    void addEventParam(const std::string&, const Vec3&) override {}
    void endEvent() override {}
    std::vector<std::string> events;
};

// Draw for setDeathDraw: with 4 a standing soldier dies in the slow pose, while a crouching one
// still takes his chest pose.
int alwaysSlow()
{
    return 4;
}
// The counterpart draw: with 1 a standing soldier dies in the chest pose.
int neverSlow()
{
    return 1;
}

// Shared world for the soldier tests: a grid, game and animation machine of its own, one soldier
// template with a 12-slot inventory, and a medic and a repair pack in item slots 4 and 5.
class SoldierKitTest : public RoundTest {
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        // The base set-up may have skipped the test. IsSkipped does not leave the function by
        // itself, so the rest must be avoided here.
        if (IsSkipped())
            return;
        qz::game = &damageGame;
        // The base's object manager is exchanged for the grid. Object keeps its own static pointer
        // to the manager's implementation face, so that pointer has to be renewed as well or it
        // would still refer to the released manager.
        objectManager->release();
        grid = new SoldierGrid();
        objectManager = grid;
        Object::mObjectManagerImpl =
            static_cast<IObjectManagerForImpl*>(objectManager->queryInterface(IID_IObjectManagerForImpl));
        // The global state machine is dropped and cleared before the module starts, so states
        // registered earlier do not leak into this test.
        delete anim::activeAnimationStateMachine;
        anim::activeAnimationStateMachine = nullptr;
        ASSERT_TRUE(module.init());
        std::string script = "AnimationStateMachine.init\n"
                             "AnimationStateMachine.createState Lb_Idle\n"
                             "AnimationStateMachine.createState Ub_Idle\n";
        // These lower-body states carry pose flags. Code that asks whether the soldier is
        // crouching, lying, swimming or climbing can then be driven just by setting the state.
        for (const auto& [name, flag] :
             {std::pair<const char*, std::uint32_t>{"Lb_Crouch", LB_CROUCHING}, {"Lb_Lie", LB_LYING},
              {"Lb_Swim", LB_SWIMMING}, {"Lb_ClimbLadder1", LB_CLIMBING}})
            script += std::string("AnimationStateMachine.createState ") + name + "\nAnimationStateMachine.setFlag " +
                      std::to_string(flag) + "\n";
        for (const char* name : QZSoldierTemplate::kNamedStates)
            script += std::string("AnimationStateMachine.createState ") + name + "\n";
        for (const char* name : {"Ub_ClimbLadder1", "Ub_DieInVehicle", "Lb_Stand", "Lb_ExplosionLandFront",
                                 "Ub_ExplosionLandFront", "Lb_ExplosionLandBack", "Ub_ExplosionLandBack"})
            script += std::string("AnimationStateMachine.createState ") + name + "\n";
        // The script goes through the console one line at a time. The result text is not checked,
        // so a mistyped command would show up only in a later expectation.
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);) {
            std::string result;
            console.handleCommand(line, result, totalAccess);
        }
        // Made before the soldier template, which adds "body" by name as its child.
        for (const char* name : {"body", "Parachute"})
            makeTemplate<SimpleObjectTemplate>(name);
        soldierT = makeTemplate<QZSoldierTemplate>("soldier");
        soldierT->createSkeleton("soldier.skl");
        // Valid indices are 0 to 11, which makes 12 the first one beyond the inventory in the
        // tests below.
        soldierT->setInventorySize(12);
        // Instance 0 animates the lower body and instance 1 the upper. Both states must already
        // have been created by the script above.
        soldierT->setAnimationState(0, "Lb_Idle");
        soldierT->setAnimationState(1, "Ub_Idle");
        soldierT->addTemplate("body");
        // Healing others and healing oneself use different amounts, 5 and 2, so the hit points
        // reveal which path ran: 20 becomes 25 for a team mate, 50 becomes 52 for the medic.
        medT = hand("medpack", 4);
        medT->isMedpack = true;
        medT->healFactor = 5.0f;
        medT->selfHealFactor = 2.0f;
        medT->healDistance = 3.0f;
        // Repairs add 10 per use within a distance of 2. The repair test changes the factor on
        // this template between its cases.
        repairT = hand("wrench", 5);
        repairT->isRepairpack = true;
        repairT->repairDistance = 2.0f;
        repairT->repairFactor = 10.0f;
    }
    void TearDown() override
    {
        // The death draw and the latency are static and outlive the fixture, so they are put back
        // for the tests that follow.
        QZSoldier::setDeathDraw(nullptr);
        QZSoldierTemplate::latency = 0.1f;
        delete anim::activeAnimationStateMachine;
        anim::activeAnimationStateMachine = nullptr;
        module.close();
        anim::Skeleton::initMemory();
        RoundTest::TearDown();
    }
    // Makes a weapon template whose items ask for the given slot. An index of -1 leaves the choice
    // of slot to the soldier.
    HandFireArmsTemplate* hand(const std::string& name, int index)
    {
        auto* t = makeTemplate<HandFireArmsTemplate>(name);
        t->setItemIndex(index);
        return t;
    }
    // Each new soldier is appended to the grid's order, so the order of creation decides who is
    // found first in a search.
    QZSoldier* soldier(int team, const Vec3& position = Vec3())
    {
        auto* s = build<QZSoldier>(soldierT);
        s->setTeam(team);
        s->setAbsolutePosition(position);
        grid->order.push_back(s);
        return s;
    }
    // The component slot keeps the armour alive after the local reference is released. The
    // returned pointer is borrowed and holds only while the armour stays attached to the object.
    worldtest::BasicArmor* armor(IObject* object, float hp, float max, float critical = 0.0f)
    {
        auto* a = new CappedArmor(hp, max);
        a->criticalDamage = critical;
        object->setComponent(IID_IArmor, a);
        a->release();
        return a;
    }
    // The item templates must exist before this call, since children are added by name. Their
    // order here is the order in which the kit's items are later found. One speed value sets both
    // the speed and the acceleration factor.
    Kit* kit(const std::string& name, const std::vector<std::string>& children, float speed = 1.0f)
    {
        auto* t = makeTemplate<KitTemplate>(name);
        for (const auto& child : children)
            t->addTemplate(child);
        t->setKitSpeedFactor(speed);
        t->setKitAccelFactor(speed);
        return own(static_cast<Kit*>(t->createObject()));
    }
    // A human occupant of the team.
    qz::QZPlayer* occupy(QZSoldier* s, int team)
    {
        // The team is set once more after enter, so the soldier's team does not depend on what
        // entering does to it.
        qz::QZPlayer* record = player(team, s);
        s->enter(record, false);
        s->setTeam(team);
        return record;
    }
    // Turns a state name into the number that getCurrentState can be compared with.
    static int state(const std::string& name)
    {
        return anim::AnimationStateMachine::getActiveAnimationStateMachine()->findState(name);
    }
    static int lower(QZSoldier* s) { return s->animationInstance(0).getCurrentState(); }
    static int upper(QZSoldier* s) { return s->animationInstance(1).getCurrentState(); }

    DamageGame damageGame;
    // The same object as objectManager, kept under its real type to reach order, lineHit and
    // posted. The fixture does not own it a second time.
    SoldierGrid* grid = nullptr;
    QZSoldierTemplate* soldierT = nullptr;
    HandFireArmsTemplate* medT = nullptr;
    HandFireArmsTemplate* repairT = nullptr;
    io::OldConsole console;
    animationTools::AnimModule module;
};

// The terrain lies at height 10, so the soldier at 0 starts below it and the one at 20 above. The
// same flag bit is then expected set or clear on three levels: soldier, child and grandchild.
TEST_F(SoldierKitTest, ASoldierStartingBelowTheTerrainIsMarkedOnItsWholeTree)
{
    worldtest::FakeTerrain terrain(10.0f);
    for (const float y : {0.0f, 20.0f}) {
        SCOPED_TRACE(y);
        // Created straight from the template so that the test controls when init runs. The
        // grandchild and the position must be in place first, because init is the step whose
        // marking is examined.
        auto* s = static_cast<QZSoldier*>(soldierT->createObject());
        IObject* body = s->getChild();
        ASSERT_NE(body, nullptr);
        auto* grandchild = own(makeTemplate<SimpleObjectTemplate>("patch" + std::to_string(int(y)))->createObject());
        body->addChild(grandchild);
        s->setAbsolutePosition(Vec3(0.0f, y, 0.0f));
        s->init();
        const bool below = y < 10.0f;
        for (IObject* o : {static_cast<IObject*>(s), body, grandchild})
            EXPECT_EQ((o->m_flags & 0x1000000) != 0, below);
    }
}

// ---- slots and selection ------------------------------------------------------

TEST_F(SoldierKitTest, SlotsTakeItemsByTheirOwnIndexAndSelectionSwitchesToTheAlternative)
{
    // Three ways to a slot: pistol and rifle name slots 2 and 3, the knife names none. Slot 0 is
    // never used, so the knife ends up in slot 1.
    hand("pistol", 2);
    auto* rifleT = hand("rifle", 3);
    hand("knife", -1);
    Kit* k = kit("kit", {"knife", "pistol", "rifle"});
    // Third child of the kit, after knife and pistol. It has to be fetched before the pick-up,
    // which moves the items to the soldier and leaves the kit without children.
    auto* rifle = dynamic_cast<FireArms*>(k->getChild()->m_nextSibling->m_nextSibling);
    ASSERT_NE(rifle, nullptr);
    // Slot 1 is the knife's, so choosing the rifle twice should bring up the knife.
    rifle->setAlternativeWeaponIndex(1);
    (void)rifleT;

    QZSoldier* s = soldier(1);
    s->pickupKit(k);
    EXPECT_EQ(s->getKitId(), k->m_id);
    // Slot 0 is inside the range but empty and 12 is outside it; both give null.
    EXPECT_EQ(s->getItem(0), nullptr);
    EXPECT_EQ(s->getItem(12), nullptr);
    EXPECT_NE(s->getItem(1), nullptr) << "an item without its own index takes the next free slot";
    EXPECT_EQ(s->getItem(3), rifle);
    EXPECT_EQ(s->getActiveItemIndex(), 3) << "the best loaded weapon: slot 3 first";
    EXPECT_EQ(rifle->m_parent, s);
    EXPECT_EQ(k->getChild(), nullptr);
    EXPECT_EQ(s->getNWeapons(), 3);

    // Slot 3 is already active, so this call switches to slot 1. The rifle keeps its slot but is
    // detached from the soldier.
    s->enableItem(3);
    EXPECT_EQ(s->getActiveItemIndex(), 1) << "selecting the active slot again takes its alternative";
    EXPECT_EQ(rifle->m_parent, nullptr);
    s->enableItem(1);
    EXPECT_EQ(s->getActiveItemIndex(), 1) << "no alternative: nothing changes";

    // A slot whose id no held object has is emptied on use.
    IObject* pistol = s->getItem(2);
    // Clearing the held weapons leaves the slot ids alone. After just the item of slot 1 is added
    // back, slot 2 still names the pistol's id, and selecting it finds no held object and resets
    // the slot to -1.
    s->clearWeapons();
    s->addWeapon(s->getItem(1));
    s->enableItem(2);
    EXPECT_EQ(s->getItemSlots()[2], -1);
    (void)pistol;

    // Separates the two reasons for a refusal: the stone is no item and fails even for the valid
    // slot 4, while the kit is accepted for slot 6 and fails only for slots 12 and 0.
    Body* stone = body(&vehicleTemplate, Vec3());
    EXPECT_FALSE(s->isAddItemOk(stone, 4)) << "only items go into slots";
    EXPECT_FALSE(s->addItem(stone, 4));
    EXPECT_FALSE(s->addItem(k, 12)) << "beyond the inventory";
    EXPECT_FALSE(s->addItem(k, 0)) << "slot 0 is never used";
    EXPECT_TRUE(s->isAddItemOk(k, 6));
}

TEST_F(SoldierKitTest, AKitWalkedOverArmsTheSoldierAndAResetShowsTheWeaponAgain)
{
    auto* rifleT = hand("rifle", 3);
    rifleT->addTemplate("body"); // the weapon's model
    Kit* k = kit("kit", {"rifle"});
    QZSoldier* s = soldier(1);
    EXPECT_FALSE(k->handlePickup(nullptr, body(&vehicleTemplate, Vec3()))) << "only soldiers take kits";
    ASSERT_TRUE(k->handlePickup(nullptr, s));
    ASSERT_EQ(s->getActiveItemIndex(), 3);
    IObject* model = s->getActiveItem()->getChild();
    ASSERT_NE(model, nullptr);

    // As a vehicle leaves it after an exit: hidden, without its presentation flag.
    model->updateFlags(0x1, 0x2);
    // The low two flag bits of the model go from 01 back to 10: the hiding bit is cleared and the
    // presentation bit set again. The active slot stays the same.
    s->resetFireArms();
    EXPECT_EQ(model->m_flags & 0x3, 0x2u);
    EXPECT_EQ(s->getActiveItemIndex(), 3);
}

TEST_F(SoldierKitTest, SelectionsFromTheNetworkPutTheItemAwayOutsideTheKit)
{
    hand("pistol", 2);
    hand("rifle", 3);
    Kit* k = kit("kit", {"pistol", "rifle"});
    QZSoldier* s = soldier(1);
    s->pickupKit(k);
    // A recoil step other than 0 tells the two kinds of selection apart: the network call must
    // leave 5 standing, while enableItem at the end brings it to 0.
    s->setRecoilStep(5);
    s->enableItemForceNetwork(2);
    EXPECT_EQ(s->getActiveItemIndex(), 2);
    EXPECT_EQ(s->getRecoilStep(), 5) << "a network selection keeps the recoil";
    // Zero and negative slots become the active index as they are, so -3 stays -3. Slots at or
    // beyond the inventory size of 12 become -1. In none of these cases is an item in hand.
    const struct {
        std::int8_t slot;
        int active;
    } cases[] = {{0, 0}, {-3, -3}, {100, -1}, {12, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.slot));
        // Slot 2 is selected again first so that every case starts with an item in hand that can
        // be put away.
        s->enableItemForceNetwork(2);
        s->enableItemForceNetwork(c.slot);
        EXPECT_EQ(s->getActiveItemIndex(), c.active);
        // The pistol is still found in its slot; having no parent shows that it is no longer
        // carried visibly.
        EXPECT_EQ(s->getItem(2)->m_parent, nullptr) << "the item was put away";
        EXPECT_EQ(s->getActiveItem(), nullptr);
    }
    s->enableItem(3);
    EXPECT_EQ(s->getRecoilStep(), 0) << "a selection of the player's own resets the recoil";
}

TEST_F(SoldierKitTest, ADroppedKitTakesItsItemsBackAndLiesWhereTheSoldierStands)
{
    hand("rifle", 3);
    Kit* k = kit("kit", {"rifle"}, 0.8f);
    // The kit index is the key of the entry whose name matches the kit's template name, so "KIT"
    // under key 4 gives 4 for the kit called "kit".
    damageGame.kits = {{0, "Other"}, {4, "KIT"}};
    QZSoldier* s = soldier(1, Vec3(10.0f, 5.0f, 10.0f));
    s->pickupKit(k);
    EXPECT_FLOAT_EQ(s->getKitSpeedFactor(), 0.8f);
    EXPECT_FLOAT_EQ(s->getKitAccelFactor(), 0.8f);
    EXPECT_EQ(s->getKitIndex(), 4) << "kit names compare without case";

    // A crate below him is nearer than the terrain; a vehicle does not count.
    IObject* crate = own(makeTemplate<SimpleObjectTemplate>("crate")->createObject());
    // Crate and truck get the same flags, so the different outcome comes from the kind of object
    // and not from a flag.
    crate->updateFlags(0x400100, 0);
    Body* truck = body(&vehicleTemplate, Vec3(10.0f, 4.5f, 10.0f));
    truck->updateFlags(0x400100, 0);
    // The line hits the truck at 4.5, but that hit is passed over and the kit lies at 5.0, the
    // soldier's own height. The crate's hit at 4.0 is used as it is.
    for (const auto& [hit, height] : std::vector<std::pair<IObject*, float>>{{truck, 5.0f}, {crate, 4.0f}}) {
        grid->lineHit = hit;
        grid->lineHitPoint = Vec3(10.0f, hit == crate ? 4.0f : 4.5f, 10.0f);
        // The first round leaves the soldier without a kit, so the second round picks the same kit
        // up again. This also shows that a dropped kit can be reused with its items.
        if (s->getKitId() == static_cast<std::uint32_t>(-1))
            s->pickupKit(k);
        ASSERT_TRUE(s->dropKitObject());
        EXPECT_FLOAT_EQ(k->getAbsolutePosition().y, height);
        // The id is unsigned, so "no kit" is -1 converted to 32 bits.
        EXPECT_EQ(s->getKitId(), static_cast<std::uint32_t>(-1));
        EXPECT_FLOAT_EQ(s->getKitSpeedFactor(), 1.0f);
        EXPECT_FLOAT_EQ(s->getKitAccelFactor(), 1.0f);
        EXPECT_EQ(s->getActiveItemIndex(), -1);
        EXPECT_EQ(s->getNWeapons(), 0);
        // The rifle must be back as the kit's child, and every one of the 12 slots must read -1,
        // otherwise the soldier would still refer to an item he no longer has.
        ASSERT_NE(k->getChild(), nullptr);
        EXPECT_EQ(k->getChild()->m_template->getName(), "rifle");
        EXPECT_EQ(s->getItemSlots(), std::vector<int>(12, -1));
    }
    EXPECT_FALSE(s->dropKitObject()) << "no kit: nothing to drop";
}

// The AI's kit templates as the soldier asks them, and the root's AI object.
class RecordingKitTemplates : public qz::ai::IAIKitTemplates {
public:
    // Becomes the shared instance for as long as it lives and clears it on destruction. A test
    // chooses whether kit templates are available by when it creates this object.
    RecordingKitTemplates() { instance = this; }
    ~RecordingKitTemplates() { instance = nullptr; }
    void initKitTemplate(const std::string& name, qz::ai::IAIObject* ai) override { calls.emplace_back(name, ai); }
    std::vector<std::pair<std::string, qz::ai::IAIObject*>> calls;
};

// Lives on the test's stack, so addRef and release do nothing and holders cannot delete it.
// Whoever attaches it as a component must detach it before it goes out of scope.
class UpdatedAI : public worldtest::AIObjectDouble {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == qz::ai::IID_IAIObject ? const_cast<UpdatedAI*>(this) : nullptr;
    }
    void setObject(IObject*) override {}
    IObject* getObject() const override { return nullptr; }
    void init() override {}
    void update() override { ++updates; }
    int updates = 0;
};

TEST_F(SoldierKitTest, APickedUpKitIsMeasuredByTheAIFromTheRootsAIObject)
{
    hand("rifle", 3);
    Kit* k = kit("kit", {"rifle"});
    // The AI name differs from the kit's own name "kit", so the recorded call shows which of the
    // two is passed on. The cast is needed because the kit exposes its template as const.
    const_cast<KitTemplate*>(k->kitTemplate())->setAITemplate("scoutKit");
    QZSoldier* s = soldier(1);
    {
        // Without the AI's kit templates the pick-up goes on as before.
        UpdatedAI ai;
        // With no kit templates registered, the pick-up still has to finish and still has to
        // update the AI object.
        s->setComponent(qz::ai::IID_IAIObject, &ai);
        s->pickupKit(k);
        EXPECT_EQ(s->getKitId(), k->m_id);
        EXPECT_GT(ai.updates, 0);
        s->dropKitObject();
        // The component is removed before the closing brace destroys ai, or the soldier would keep
        // a dangling pointer.
        s->setComponent(qz::ai::IID_IAIObject, nullptr);
    }
    RecordingKitTemplates templates;
    s->pickupKit(k); // no AI object on the root: nothing to measure from
    EXPECT_TRUE(templates.calls.empty());
    s->dropKitObject();

    UpdatedAI ai;
    s->setComponent(qz::ai::IID_IAIObject, &ai);
    // Both conditions are now met, an AI object on the root and registered kit templates, so
    // exactly one call is expected, carrying the AI name and that very object.
    s->pickupKit(k);
    ASSERT_EQ(templates.calls.size(), 1u);
    EXPECT_EQ(templates.calls[0].first, "scoutKit");
    EXPECT_EQ(templates.calls[0].second, &ai);
    s->setComponent(qz::ai::IID_IAIObject, nullptr);
}

TEST_F(SoldierKitTest, ObjectCommandsGiveTheActiveSoldierItemsAndKitsByName)
{
    hand("rifle", 3);
    makeTemplate<KitTemplate>("kit")->addTemplate("rifle");
    QZSoldier* s = soldier(1);
    // The Object commands work on the active object, so it must be set before the first of them.
    objectManager->setActiveObject(s);
    // An unknown template name is reported like a success, code 0 with empty text. The untouched
    // slot is the sign that nothing was added.
    EXPECT_EQ(run("Object.addItem nothing 4"), std::make_pair(0, std::string()));
    EXPECT_EQ(s->getItem(4), nullptr);
    EXPECT_EQ(run("Object.addItem medpack 4"), std::make_pair(0, std::string()));
    ASSERT_NE(s->getItem(4), nullptr);
    EXPECT_EQ(s->getItem(4)->m_template->getName(), "medpack");
    EXPECT_EQ(run("Object.addKitByName nothing").first, 0);
    EXPECT_EQ(s->getKitId(), static_cast<std::uint32_t>(-1));
    EXPECT_EQ(run("Object.addKitByName kit").first, 0);
    EXPECT_NE(s->getKitId(), static_cast<std::uint32_t>(-1));
    ASSERT_NE(s->getItem(3), nullptr);
    EXPECT_EQ(s->getItem(3)->m_template->getName(), "rifle");
    // With no active object the same command answers with an error text instead of acting on the
    // previous soldier.
    objectManager->setActiveObject(nullptr);
    EXPECT_EQ(run("Object.addKitByName kit").second, "Method is not active!");
}

// ---- packs ----------------------------------------------------------------

TEST_F(SoldierKitTest, TheMedicPackHealsTheFirstWoundedTeamMateInGridOrderElseItsUser)
{
    // Must exist before the first use of the pack, since it registers itself as the event log when
    // constructed.
    EventRecorder log;
    Kit* k = kit("medkit", {"medpack"});
    QZSoldier* medic = soldier(1);
    qz::QZPlayer* medicPlayer = occupy(medic, 1);
    medic->pickupKit(k);
    // The pack works as the active item, and slot 4 is the index given to the medpack template.
    medic->enableItem(4);
    ASSERT_NE(medic->getActiveItem(), nullptr);
    armor(medic, 50.0f, 100.0f);

    // The search order is medic, enemy, whole, far, near. The first three must each be passed
    // over: the user himself although wounded, the wrong team although hurt worst, and full hit
    // points. At 2.5, far is still within the heal distance of 3.
    QZSoldier* enemy = soldier(2, Vec3(1.0f, 0.0f, 0.0f));
    armor(enemy, 10.0f, 100.0f);
    QZSoldier* whole = soldier(1, Vec3(0.5f, 0.0f, 0.0f));
    armor(whole, 100.0f, 100.0f);
    QZSoldier* far = soldier(1, Vec3(2.5f, 0.0f, 0.0f));
    auto* farArmor = armor(far, 20.0f, 100.0f);
    QZSoldier* near = soldier(1, Vec3(0.2f, 0.0f, 0.0f));
    auto* nearArmor = armor(near, 30.0f, 100.0f);

    // Far goes from 20 to 25, and the progress is 25 of 100, so 0.25. He has no player, hence
    // "(unknown)" in the event.
    ASSERT_TRUE(medic->useMedPack());
    EXPECT_FLOAT_EQ(farArmor->hitPoints, 25.0f) << "the first in the grid's order, not the nearest";
    EXPECT_FLOAT_EQ(nearArmor->hitPoints, 30.0f);
    EXPECT_FLOAT_EQ(medic->getHealProgress(), 0.25f);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], "beginMedPack medpack_status=30 healed_player=(unknown)");
    ASSERT_TRUE(medic->useMedPack());
    EXPECT_EQ(log.events.size(), 1u) << "one event per use period";

    // Both team mates are made whole, so the next use finds no patient. The enemy is still
    // wounded, which shows again that he is not considered.
    farArmor->hitPoints = nearArmor->hitPoints = 100.0f;
    // Two clock steps without a use close the use period. This writes the end event, and the next
    // use begins a new period with an event of its own.
    medic->advancePackClock(0.1f);
    medic->advancePackClock(0.1f);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1], "endMedPack medpack_status=30");
    ASSERT_TRUE(medic->useMedPack());
    // The self-heal amount applies here: 50 plus 2. The medic does have a player, so his id stands
    // in the event.
    EXPECT_FLOAT_EQ(medic->findArmor()->getHitPoints(), 52.0f) << "nobody wounded near: the medic heals himself";
    EXPECT_EQ(log.events[2], "beginMedPack medpack_status=30 healed_player=" + std::to_string(medicPlayer->getId()));
}

// Each case puts a single vehicle one unit away, inside the repair distance of 2, and compares the
// return value with the hit points afterwards.
TEST_F(SoldierKitTest, TheRepairPackRepairsOnlyVehiclesItMay)
{
    auto* pcoT = makeTemplate<PlayerControlObjectTemplate>("jeep");
    auto* tankT = makeTemplate<PlayerControlObjectTemplate>("tank");
    // For a vehicle of this category, repair is expected only below the critical damage: with a
    // critical value of 20 it is refused at 50 hit points and taken from 10 to 20.
    tankT->setVehicleCategory(static_cast<VehicleCategory>(1));
    struct Case {
        const char* what;
        PlayerControlObjectTemplate* t;
        int team;
        float hp, max, critical, factor;
        bool acts;
        float hpAfter;
    };
    const Case cases[] = {
        {"own team, damaged", pcoT, 1, 50, 100, 20, 10, true, 60},
        {"no team", pcoT, 0, 50, 100, 20, 10, true, 60},
        {"other team", pcoT, 2, 50, 100, 20, 10, false, 50},
        {"whole", pcoT, 1, 100, 100, 20, 10, false, 100},
        {"category 1 above critical", tankT, 1, 50, 100, 20, 10, false, 50},
        {"category 1 below critical", tankT, 1, 10, 100, 20, 10, true, 20},
        {"negative factor, other team", pcoT, 2, 50, 100, 20, -10, true, 49.999f},
    };
    Kit* k = kit("engkit", {"wrench"});
    QZSoldier* engineer = soldier(1);
    occupy(engineer, 1);
    engineer->pickupKit(k);
    engineer->enableItem(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The factor is changed on the shared template, and the wrench already in hand uses the
        // new value on its next use.
        repairT->repairFactor = c.factor;
        auto* vehicle = own(static_cast<PlayerControlObject*>(c.t->createObject()));
        vehicle->setTeam(c.team);
        vehicle->setAbsolutePosition(Vec3(0.0f, 0.0f, 1.0f));
        vehicle->updateFlags(0x400000, 0);
        // Replaces the whole search order, so neither the engineer nor the vehicles of earlier
        // cases can be found.
        grid->order = {vehicle};
        auto* a = armor(vehicle, c.hp, c.max, c.critical);
        damageGame.damages.clear();
        EXPECT_EQ(engineer->useRepairPack(), c.acts);
        // The tolerance is fine enough to tell 49.999 from 50, the difference the negative-factor
        // case relies on.
        EXPECT_NEAR(a->hitPoints, c.hpAfter, 1e-4);
        // The amount reaches the game with its sign, -10 and not 10. DamageGame merely records it,
        // so the small drop from 50 to 49.999 is not the work of this call.
        if (c.factor < 0.0f) {
            ASSERT_EQ(damageGame.damages.size(), 1u) << "damage goes through the game";
            EXPECT_FLOAT_EQ(std::get<1>(damageGame.damages[0]), -10.0f);
        }
    }

    // A vehicle whose maximum is its critical damage is whole at once.
    repairT->repairFactor = 10.0f;
    // Maximum and critical damage are both 100, which leaves no range between them to measure
    // progress over. The result is 1.0 although the armour starts at 50. The factor was set back
    // first, as the last case had left it negative.
    auto* vehicle = own(static_cast<PlayerControlObject*>(pcoT->createObject()));
    vehicle->setTeam(1);
    grid->order = {vehicle};
    armor(vehicle, 50.0f, 100.0f, 100.0f);
    ASSERT_TRUE(engineer->useRepairPack());
    EXPECT_FLOAT_EQ(engineer->getRepairProgress(), 1.0f);
}

// ---- state bits and recoil ------------------------------------------------------

TEST_F(SoldierKitTest, RecoilIsDrawnFromTheInputIndexAndPlaysItsCurve)
{
    auto* rifleT = hand("rifle", 3);
    // Up and sideways recoil use different distributions. The uniform one runs from 1 to 3, which
    // makes the pitch easy to recompute by hand.
    rifleT->hasRecoilForce = true;
    rifleT->recoilForceUp = {CRDUniform, 1.0f, 3.0f, false};
    rifleT->recoilForceLeftRight = {CRDExponential, 0.5f, 0.0f, true};
    Kit* k = kit("kit", {"rifle"});
    QZSoldier* s = soldier(1);
    s->pickupKit(k);
    ASSERT_EQ(s->getActiveItemIndex(), 3);

    damageGame.inputIndex = 0x80001234; // the top bit is not part of the seed
    s->calcRecoil();
    const float pitch = s->getPitchRecoilForce(), yaw = s->getYawRecoilForce();
    // The same draw, made independently: seed masked to 31 bits, one step first.
    Random r;
    // Masking the top bit off 0x80001234 leaves 0x1234. One raw value is thrown away before the
    // one that counts, and leaving out that step would give a different number.
    r.mState = 0x1234;
    r.getRaw();
    const float u = uniformFromRaw(r.getRaw());
    // Maps u onto the range 1 to 3: a u of 0.5, for example, gives a pitch of 2.
    EXPECT_FLOAT_EQ(pitch, 1.0f + 2.0f * u);
    // Compared exactly, not approximately: the same 31-bit seed must give the same two forces bit
    // for bit.
    damageGame.inputIndex = 0x1234;
    s->calcRecoil();
    EXPECT_EQ(s->getPitchRecoilForce(), pitch);
    EXPECT_EQ(s->getYawRecoilForce(), yaw);

    // Twenty frames back to 0: the kick first, then the push back.
    std::vector<float> curve;
    // Walks from step 20 down to 1. Dividing by the drawn force leaves the bare curve factor, so
    // the checks do not depend on the draw.
    for (int step = s->getRecoilStep(); step > 0; --step) {
        s->setRecoilStep(step);
        curve.push_back(s->pitchRecoil() / pitch);
    }
    ASSERT_EQ(curve.size(), 20u);
    // Entry i belongs to step 20 - i. The first entry, step 20, is the kick at -0.20; entries 8 to
    // 19, steps 12 to 1, must all push the other way.
    EXPECT_FLOAT_EQ(curve.front(), -0.20f);
    for (int i = 8; i < 20; ++i)
        EXPECT_GT(curve[static_cast<std::size_t>(i)], 0.0f) << "step " << 20 - i;

    // Steps from the network go up to 31 and read the curve's last step.
    s->setStateBits(static_cast<std::uint16_t>(31 << SB_RECOIL_STEP_SHIFT));
    EXPECT_EQ(s->getRecoilStep(), 31);
    // Step 31 lies beyond the 20 steps of the curve and gives the same -0.20 as step 20, so a
    // received value cannot read past the end.
    EXPECT_FLOAT_EQ(s->pitchRecoil(), -0.20f * pitch);
    EXPECT_EQ((s->getStateBits() & SB_RECOIL_STEP) >> SB_RECOIL_STEP_SHIFT, 31);
    // Without the return movement the recoil starts at 8 instead of 20. A step of 31 is then also
    // held to the curve's end, checked here on the yaw.
    rifleT->goBackOnRecoil = false;
    s->calcRecoil();
    EXPECT_EQ(s->getRecoilStep(), 8);
    s->setRecoilStep(31);
    EXPECT_FLOAT_EQ(s->yawRecoil(), -0.20f * s->getYawRecoilForce());

    // Without a recoil force nothing starts and a received step is cleared.
    rifleT->hasRecoilForce = false;
    // The step is set to 0 first, so that the check after calcRecoil shows nothing was started and
    // does not see the leftover 31.
    s->setRecoilStep(0);
    s->calcRecoil();
    EXPECT_EQ(s->getRecoilStep(), 0);
    // A step of 7 arrives while the weapon has no recoil force. Reading the word drops it, and the
    // force and the step read as 0 as well.
    s->setStateBits(static_cast<std::uint16_t>(7 << SB_RECOIL_STEP_SHIFT));
    EXPECT_EQ(s->getStateBits() & SB_RECOIL_STEP, 0);
    EXPECT_FLOAT_EQ(s->pitchRecoil(), 0.0f);
    EXPECT_EQ(s->getRecoilStep(), 0);
    EXPECT_TRUE(s->isNotFireingOrHaveRecoil());
}

TEST_F(SoldierKitTest, TheWeaponReachesItsHolderThroughTheFireArmsFace)
{
    auto* rifleT = hand("rifle", 3);
    rifleT->hasRecoilForce = true;
    // Minimum and maximum are equal, so the force is exactly 1 whatever the draw gives.
    rifleT->recoilForceUp = {CRDUniform, 1.0f, 1.0f, false};
    QZSoldier* s = soldier(1);
    s->pickupKit(kit("kit", {"rifle"}));
    // The weapons find their holder by casting the root object.
    auto* holder = dynamic_cast<IFireArmsHolder*>(static_cast<IObject*>(s));
    // The cast starts from IObject and crosses over to the holder face at run time. It would give
    // null if the soldier stopped deriving from IFireArmsHolder, and weapons could then no longer
    // report to him.
    ASSERT_NE(holder, nullptr);
    holder->calcRecoil();
    EXPECT_EQ(s->getRecoilStep(), 20);
    EXPECT_FLOAT_EQ(s->getPitchRecoilForce(), 1.0f);

    // The fixture's explicit script does not create these upper-body states, so they are made
    // before the triggers ask for them.
    for (const char* extra : {"Ub_Fire", "Ub_LieFire", "Ub_Prefire", "Ub_LiePreFire"}) {
        std::string result;
        console.handleCommand(std::string("AnimationStateMachine.createState ") + extra, result, totalAccess);
    }
    holder->triggerFireAnimation();
    EXPECT_EQ(upper(s), state("Ub_Fire"));
    holder->triggerUbAnimation("Ub_Prefire", "Ub_LiePreFire");
    EXPECT_EQ(upper(s), state("Ub_Prefire"));
    // Lb_Lie carries the lying flag, and that alone switches both triggers to their second, lying
    // variant.
    s->setAnimationState(0, "Lb_Lie", true);
    holder->triggerFireAnimation();
    EXPECT_EQ(upper(s), state("Ub_LieFire"));
    holder->triggerUbAnimation("Ub_Prefire", "Ub_LiePreFire");
    EXPECT_EQ(upper(s), state("Ub_LiePreFire"));
}

// Goes both ways: setting the word changes the weapon, and a change made on the weapon appears in
// the word. The weapon's value wins over the bit stored in the soldier.
TEST_F(SoldierKitTest, TheStateWordMirrorsTheWeaponsInhibit)
{
    hand("rifle", 3);
    Kit* k = kit("kit", {"rifle"});
    QZSoldier* s = soldier(1);
    EXPECT_FALSE(s->getInhibtAltFire()) << "no item: no inhibit";
    s->pickupKit(k);
    auto* rifle = dynamic_cast<FireArms*>(s->getActiveItem());
    ASSERT_NE(rifle, nullptr);
    s->setStateBits(SB_ALT_FIRE_INHIBITED);
    EXPECT_TRUE(rifle->getInhibtAltFire());
    rifle->setInhibtAltFire(false);
    EXPECT_EQ(s->getStateBits() & SB_ALT_FIRE_INHIBITED, 0);
}

// ---- damage and messages ---------------------------------------------------------

TEST_F(SoldierKitTest, TheStateWordIsTheThreeWeaponGettersInTurn)
{
    auto* rifleT = hand("rifle", 3);
    Kit* k = kit("kit", {"rifle"});
    QZSoldier* s = soldier(1);
    // With no active item the word is left as it is.
    s->setRawStateBits(static_cast<std::uint16_t>(SB_ZOOMED | SB_ALT_FIRE_INHIBITED | SB_RECOIL_STEP));
    EXPECT_EQ(s->getStateBits(), SB_ZOOMED | SB_ALT_FIRE_INHIBITED | SB_RECOIL_STEP);
    s->pickupKit(k);
    ASSERT_NE(dynamic_cast<FireArms*>(s->getActiveItem()), nullptr);
    // Runs 2 x 4 x 3 x 3 = 72 combinations of recoil force, weapon bits, step and stale word. A
    // raw word of 0 forces the getters to set bits, and 0xFFFF forces them to clear bits.
    for (const bool recoil : {false, true})
        for (const unsigned weapon : {0u, 1u, 2u, 3u})
            for (const int step : {0, 5, 31})
                for (const std::uint16_t raw : {std::uint16_t{0}, std::uint16_t{0xFFFF}, std::uint16_t{SB_ON_GROUND}}) {
                    rifleT->hasRecoilForce = recoil;
                    std::uint16_t set = static_cast<std::uint16_t>(step << SB_RECOIL_STEP_SHIFT);
                    // Bit 0 of weapon stands for zoom and bit 1 for the inhibit, so the values 0
                    // to 3 cover the four pairs.
                    if (weapon & 1u)
                        set |= SB_ZOOMED;
                    if (weapon & 2u)
                        set |= SB_ALT_FIRE_INHIBITED;
                    // Hands the wanted state to the weapon and the recoil step; the raw word is
                    // then overwritten, so it no longer agrees with them.
                    s->setStateBits(set);
                    s->setRawStateBits(raw);
                    // Called for their side effect: each getter writes its own part back into the
                    // stored word. The outcome after all three is the reference for the single
                    // call below.
                    s->getIsZoomed();
                    s->getInhibtAltFire();
                    s->getRecoilState();
                    const std::uint16_t expected = s->rawStateBits();
                    // The same stale word is restored, because the three getters have just
                    // corrected it and getStateBits must start from the same point.
                    s->setRawStateBits(raw);
                    EXPECT_EQ(s->getStateBits(), expected) << recoil << " " << weapon << " " << step << " " << raw;
                    EXPECT_EQ(s->rawStateBits(), expected);
                }
}

// The draw matters only when standing: 4 gives the slow death and 1 the chest pose, whereas the
// crouching case with 4 still uses its crouch pose. Lying and swimming have poses of their own.
TEST_F(SoldierKitTest, DeathPosesFollowPoseAndHitDirection)
{
    struct Case {
        const char* lowerState;
        int (*draw)();
        const char* lowerAfter;
        const char* upperAfter;
    };
    const Case cases[] = {
        {"Lb_Idle", neverSlow, "Lb_DieChestStand", "Ub_DieChestStand"},
        {"Lb_Idle", alwaysSlow, "Lb_DieSlow", "Ub_DieSlow"},
        {"Lb_Crouch", alwaysSlow, "Lb_DieChestCrouch", "Ub_DieChestCrouch"},
        {"Lb_Lie", neverSlow, "Lb_DieLie", "Ub_DieLie"},
        {"Lb_Swim", neverSlow, "Lb_DieSwim", "Ub_DieSwim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowerState);
        QZSoldier::setDeathDraw(c.draw);
        QZSoldier* s = soldier(1);
        auto* a = armor(s, 10.0f, 100.0f);
        s->setAnimationState(0, c.lowerState, true);
        // Set by hand before the hit, so that handleDamage meets destroyed armour and goes on to
        // the death poses.
        a->destroyed = true;
        s->handleDamage(20.0f);
        EXPECT_TRUE(s->isDead());
        EXPECT_EQ(lower(s), state(c.lowerAfter));
        EXPECT_EQ(upper(s), state(c.upperAfter));
        // Instance 2 carries the shaking, apart from the lower and upper body.
        EXPECT_EQ(s->animationInstance(2).getCurrentState(), state("DieShake"));
        // The value is taken after the fatal hit, so the second one is measured on its own.
        const float hp = a->hitPoints;
        s->handleDamage(20.0f);
        EXPECT_FLOAT_EQ(a->hitPoints, hp) << "the dead take no damage";
    }
}

TEST_F(SoldierKitTest, HitsHoldFireBackAndHealingIsNotAnimated)
{
    hand("rifle", 3);
    Kit* k = kit("kit", {"rifle"});
    QZSoldier* s = soldier(1);
    occupy(s, 1);
    s->pickupKit(k);
    auto* a = armor(s, 100.0f, 100.0f);

    // A negative amount is healing. The upper body must stay in its idle state and no recovery
    // time may start.
    s->handleDamage(-5.0f);
    EXPECT_EQ(upper(s), state("Ub_Idle")) << "healing plays nothing";
    EXPECT_FLOAT_EQ(s->getHitRecoveryTime(), 0.0f);

    // A hit re-reads the weapon's empty magazine.
    auto* rifle = dynamic_cast<FireArms*>(s->getActiveItem());
    ASSERT_NE(rifle, nullptr);
    // One magazine with no rounds in it. outOfAmmo still answers false right after this, since
    // emptying the list does not refresh the stored answer; the hit below does.
    rifle->getAmmo().assign(1, 0);
    ASSERT_FALSE(rifle->outOfAmmo());
    s->handleDamage(5.0f);
    EXPECT_TRUE(rifle->outOfAmmo());
    EXPECT_FLOAT_EQ(a->hitPoints, 95.0f);
    EXPECT_EQ(upper(s), state("Ub_HitChestStand"));
    EXPECT_EQ(s->animationInstance(2).getCurrentState(), state("HitShake"));
    EXPECT_FLOAT_EQ(s->getHitRecoveryTime(), 1.0f);

    // Thrown by a blast: no hit animation, no hold-back.
    s->setHitRecoveryTime(0.0f);
    // The upper body and the recovery time are put back to their resting values first. Otherwise
    // the traces of the previous hit would hide whether this one added anything.
    s->setAnimationState(1, "Ub_Idle", true);
    s->setAnimationState(0, "Lb_ExplosionForward", true);
    s->handleDamage(5.0f);
    EXPECT_EQ(upper(s), state("Ub_Idle"));
    EXPECT_FLOAT_EQ(s->getHitRecoveryTime(), 0.0f);

    // The item selection keys wait while a shot is on; message 23 forgets the vehicle.
    Body* jeep = body(&vehicleTemplate, Vec3(0.0f, 0.0f, 0.0f));
    // Remembers the vehicle and posts message 23 to arrive after 2.0. The grid only records it, so
    // the vehicle stays remembered until the message is handed over by hand below.
    s->setExitedFromVehicle(jeep);
    EXPECT_EQ(s->getExitedVehicle(), jeep);
    ASSERT_FALSE(grid->posted.empty());
    EXPECT_EQ(std::get<1>(grid->posted.back()), 23);
    EXPECT_FLOAT_EQ(std::get<2>(grid->posted.back()), 2.0f);
    EXPECT_TRUE(s->handleCollision(jeep, Vec3(), Vec3(0.0f, 1.0f, 0.0f), Vec3(), 0, 0))
        << "the vehicle just left is passed through";
    s->handleMessage(static_cast<TemplateMessage>(23), nullptr);
    EXPECT_EQ(s->getExitedVehicle(), nullptr);
}

TEST_F(SoldierKitTest, CollisionsKillOnDeadlyMaterialHurtOnceByObstacleAndFindTheGround)
{
    QZSoldier* s = soldier(1);
    armor(s, 100.0f, 100.0f);
    // Material 99 leads to damage of 1.0e10, far above any hit points used here. As the game
    // records it without applying it, the soldier is still alive for the steps that follow.
    EXPECT_TRUE(s->handleCollision(nullptr, Vec3(), Vec3(0.0f, 1.0f, 0.0f), Vec3(), 0, 99));
    ASSERT_EQ(damageGame.damages.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<1>(damageGame.damages[0]), 1.0e10f);

    auto* obstacleT = makeTemplate<ObstacleTemplate>("wire");
    obstacleT->setDamage(3.0f);
    IObject* wire = own(obstacleT->createObject());
    // Touching the same wire twice must add one entry only. With the deadly contact before it,
    // that makes two in all.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(s->handleCollision(wire, Vec3(), Vec3(0.0f, 1.0f, 0.0f), Vec3(), 0, 0));
    EXPECT_EQ(damageGame.damages.size(), 2u) << "an obstacle hurts once";
    EXPECT_FLOAT_EQ(std::get<1>(damageGame.damages[1]), 3.0f);
    EXPECT_TRUE(s->getTouchedObstacle());

    // The most upward-facing contact is the ground.
    s->clearGroundContacts();
    // A normal with y = 0.05 is too flat to count as standing, yet as the best contact so far it
    // still decides the kind of ground. No object means terrain.
    s->handleCollision(nullptr, Vec3(), Vec3(0.0f, 0.05f, 1.0f), Vec3(), 0, 0);
    EXPECT_EQ(s->rawStateBits() & SB_ON_GROUND, 0);
    EXPECT_TRUE(s->getGroundIsTerrain());
    Body* floor = body(&vehicleTemplate, Vec3());
    // With 0.9 this contact beats the earlier 0.05, so the normal, the kind of ground and the
    // on-ground bit all follow it.
    s->handleCollision(floor, Vec3(), Vec3(0.0f, 0.9f, 0.1f), Vec3(), 0, 0);
    EXPECT_FLOAT_EQ(s->getGroundNormal().y, 0.9f);
    EXPECT_FALSE(s->getGroundIsTerrain());
    EXPECT_NE(s->rawStateBits() & SB_ON_GROUND, 0);

    // A ladder is remembered by its material.
    s->handleCollision(floor, Vec3(), Vec3(1.0f, 0.0f, 0.0f), Vec3(), 0, 193);
    // The object and its material are stored together, and both are needed when the soldier later
    // tries to climb.
    EXPECT_EQ(s->getLadder(), floor);
    EXPECT_EQ(s->getLadderMaterial(), 193);
}

// ---- lag compensation ------------------------------------------------------------

TEST_F(SoldierKitTest, TheLatencyPositionReadsTheHistoryThePingAndLatencyPointAt)
{
    QZSoldier* s = soldier(1);
    // Positions 0..31 along x; the newest is 31.
    for (int i = 0; i < 32; ++i) {
        // With x equal to the index, an entry n ticks old reads 31 - n, so an expected x directly
        // shows how far back the lookup went.
        s->setAbsolutePosition(Vec3(static_cast<float>(i), 0.0f, 0.0f));
        s->recordPositionHistory();
    }
    qz::QZPlayer* shooter = player(2, nullptr);
    // Compensation applies to remote shooters only, as the local check at the end confirms.
    shooter->setIsRemote(true);
    struct Case {
        float latency;
        int ping;
        float x;
    };
    // The first row in numbers: 0.1 s latency plus 50 ms ping is 0.15 s, at 30 ticks a second 4.5
    // ticks, so 31 - 4.5 = 26.5. In the sixth row 16.5 ticks are cut to 14 with the half kept, so
    // 31 - 14.5 = 16.5.
    const Case cases[] = {
        {0.1f, 50, 26.5f},  // 4.5 ticks: halfway between 4 and 5 older than the newest
        {0.1f, 500, 22.0f}, // the ping counts at most 0.2 s: 9 ticks
        {0.0f, 50, 31.0f},  // no compensation: where he stands
        {2.0f, 0, 17.0f},   // at most 14 ticks back
        {-1.0f, 0, 31.0f},  // a negative setting reads the newest entry
        {0.5f, 50, 16.5f},  // 16.5 ticks: cut at 14, the fraction kept
        // Settings far past the history: cut at 14 ticks, not overflowed.
        {1e8f, 0, 17.0f},
        {1e30f, 0, 17.0f},
        {std::numeric_limits<float>::max(), 50, 17.0f},
        {std::numeric_limits<float>::infinity(), 0, 17.0f},
        {-1e30f, 50, 31.0f},
        {-std::numeric_limits<float>::infinity(), 0, 31.0f},
        {std::numeric_limits<float>::quiet_NaN(), 50, 31.0f}, // as no compensation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latency);
        QZSoldierTemplate::latency = c.latency;
        shooter->setPing(static_cast<std::uint16_t>(c.ping));
        EXPECT_NEAR(s->getLatencyPosition(shooter).x, c.x, 1e-4);
    }
    // The table leaves a NaN behind, which would read as no compensation. A working value is set
    // again so that the local shooter is the only reason for getting 31.
    QZSoldierTemplate::latency = 0.1f;
    shooter->setIsRemote(false);
    EXPECT_FLOAT_EQ(s->getLatencyPosition(shooter).x, 31.0f) << "a local shooter sees him where he is";
    // Shooters' code can reach the lookup through this interface without knowing the soldier's
    // class, so the query must succeed.
    auto* face = static_cast<ISoldierLatency*>(s->queryInterface(IID_ISoldierLatency));
    ASSERT_NE(face, nullptr);
}

// ---- ladders ---------------------------------------------------------------------

// A geometry of a given box: the ladder's climbing frame.
class BoxGeometry : public RefCounted<geom::IGeometry> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_IGeometry ? const_cast<BoxGeometry*>(this) : nullptr;
    }
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return false; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return 0.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}
    LocalBoundingBox box;
};

// Adds a ladder and the two calls that bring a soldier onto it: a contact that remembers the
// ladder, then a climb action that grabs it or lets it go.
class LadderTest : public SoldierKitTest {
protected:
    // A ladder 2 wide (x -1..1) and 5 high (y -1..4) standing at (0, 1, 0),
    // facing +z.
    IObject* ladder()
    {
        IObject* l = own(makeTemplate<SimpleObjectTemplate>("ladder")->createObject());
        auto* g = new BoxGeometry();
        g->box.min = Vec3(-1.0f, -1.0f, -0.1f);
        g->box.max = Vec3(1.0f, 4.0f, 0.1f);
        l->setComponent(geom::IID_IGeometry, g);
        g->release();
        // Standing at y = 1, the box reaches from 0 at the bottom to 5 at the top in world height.
        // The heights in the tests below are to be read against that.
        l->setAbsolutePosition(Vec3(0.0f, 1.0f, 0.0f));
        return l;
    }
    // Both inputs are marked as enabled as well as given a value. handleClimbAction may change
    // them, so a test builds a new input for each call.
    io::PlayerInput input(float throttle, float action = 0.0f)
    {
        io::PlayerInput in;
        in.setEnabled(io::PIThrottle, true);
        in.setEnabled(io::PIAction, true);
        in.setInput(io::PIThrottle, throttle);
        in.setInput(io::PIAction, action);
        return in;
    }
    // Touches the ladder and pushes in direction with the throttle.
    void walkInto(QZSoldier* s, IObject* l, const Vec3& position, Vec3 direction, float throttle = 1.0f)
    {
        // The contact must come before the climb action, which works on the ladder remembered from
        // it. direction is a copy, so what the action does to it is not seen by the caller.
        s->setAbsolutePosition(position);
        s->handleCollision(l, Vec3(), Vec3(0.0f, 0.0f, -1.0f), Vec3(), 0, 194);
        io::PlayerInput in = input(throttle);
        s->handleClimbAction(in, direction);
    }
    bool climbing(QZSoldier* s) { return !s->isNotClimbing(); }
};

TEST_F(LadderTest, TheLadderPositionIsHeldInsideItsSidesAndTakenOnce)
{
    IObject* l = ladder();
    // This value means that no lateral position has been taken yet. The function replaces it on
    // the first call and keeps the result afterwards.
    float lateral = -4711.0f;
    // The ladder's side is at 1, so x = 3 is held at 1 - 0.4 = 0.6. The height is kept at 2.5, and
    // the depth of -2 is replaced by the fixed -0.48.
    Vec3 p = getLadderClosestPosition(Vec3(3.0f, 2.5f, -2.0f), lateral, l);
    EXPECT_FLOAT_EQ(lateral, 0.6f) << "at least 0.4 inside the side";
    EXPECT_FLOAT_EQ(p.x, 0.6f);
    EXPECT_FLOAT_EQ(p.y, 2.5f) << "at the soldier's height";
    EXPECT_FLOAT_EQ(p.z, -0.48f) << "0.48 in front";
    // From x = -3 a fresh position would lie on the other side. Since lateral already holds 0.6,
    // the soldier does not slide sideways as he climbs.
    p = getLadderClosestPosition(Vec3(-3.0f, 3.0f, -2.0f), lateral, l);
    EXPECT_FLOAT_EQ(p.x, 0.6f) << "the lateral position is kept while climbing";

    Body* bare = body(&vehicleTemplate, Vec3(5.0f, 5.0f, 5.0f));
    // Marked as not taken again, so the last check can show that an object without geometry leaves
    // it that way.
    lateral = -4711.0f;
    p = getLadderClosestPosition(Vec3(1.0f, 2.0f, 3.0f), lateral, bare);
    EXPECT_FLOAT_EQ(p.length(), 0.0f) << "no geometry: the origin";
    EXPECT_FLOAT_EQ(lateral, -4711.0f);
}

TEST_F(LadderTest, WalkingIntoTheLadderFromBelowOrOntoItFromAboveGrabsIt)
{
    // The ground is far below the ladder, so it plays no part in the outcomes.
    worldtest::FakeTerrain terrain(-50.0f);
    struct Case {
        const char* what;
        Vec3 position;
        Vec3 direction;
        float water;
        bool grabs;
        float y;
    };
    // Above the ladder, the soldier is taken down 2, from 4.5 to 2.5, as he grabs it. Walking away
    // from below moves him down by the same 2 without a grab. A water level of 1.0 over feet at
    // 0.5 is 0.5 deep and prevents the grab; 0.9 is 0.4 deep and allows it.
    const Case cases[] = {
        {"below, walking in", Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f), -1000.0f, true, 0.5f},
        {"below, 45 degrees off", Vec3(0.0f, 0.5f, -1.0f), Vec3(0.707f, 0.0f, 0.707f), -1000.0f, false, 0.5f},
        {"below, walking away", Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, -1.0f), -1000.0f, false, -1.5f},
        {"above, walking onto it", Vec3(0.0f, 4.5f, -1.0f), Vec3(0.0f, 0.0f, -1.0f), -1000.0f, true, 2.5f},
        {"below, in deep water", Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f), 1.0f, false, 0.5f},
        {"below, in shallow water", Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f), 0.9f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terrain.water = c.water;
        // A new ladder and soldier for each case, so nothing remembered from the one before can
        // affect the grab.
        IObject* l = ladder();
        QZSoldier* s = soldier(1);
        walkInto(s, l, c.position, c.direction);
        EXPECT_EQ(climbing(s), c.grabs);
        EXPECT_EQ(s->getLadder(), c.grabs ? l : nullptr) << "a ladder touched and not grabbed is forgotten";
        EXPECT_NEAR(s->getAbsolutePosition().y, c.y, 1e-4);
        // The material is reset whether the ladder was grabbed or not, so one contact is good for
        // one attempt.
        EXPECT_EQ(s->getLadderMaterial(), 0);
        if (c.grabs) {
            EXPECT_NEAR(s->getAbsolutePosition().z, -0.48f, 1e-4) << "held on the climbing line";
        }
    }
}

TEST_F(LadderTest, ClimbingFollowsTheAimAndEndsAtTheBottomOverTheTopOrInWater)
{
    worldtest::FakeTerrain terrain(-50.0f);
    IObject* l = ladder();
    QZSoldier* s = soldier(1);
    walkInto(s, l, Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(climbing(s));

    // Looking down while pushing forward climbs down.
    s->setAbsolutePosition(Vec3(0.0f, 2.5f, -0.48f));
    // At 2.5 the soldier is well away from both ends, so the aim alone decides. The throttle of 1
    // is turned to -1 in the input itself, while direction is replaced by the upward axis;
    // together they mean down.
    s->setAimPitch(-10.0f);
    io::PlayerInput in = input(1.0f);
    Vec3 direction(0.0f, 0.0f, 1.0f);
    s->handleClimbAction(in, direction);
    EXPECT_FLOAT_EQ(in.m_values[io::PIThrottle], -1.0f);
    EXPECT_FLOAT_EQ(direction.y, 1.0f) << "the movement follows the ladder's up axis";
    EXPECT_TRUE(climbing(s));

    // Near the bottom, climbing down steps off: a push down, no lift.
    s->setAbsolutePosition(Vec3(0.0f, 0.5f, -0.48f));
    in = input(1.0f);
    // The previous call had turned direction upward and changed the throttle, so both start
    // afresh.
    direction = Vec3(0.0f, 0.0f, 1.0f);
    s->handleClimbAction(in, direction);
    EXPECT_FALSE(climbing(s));
    EXPECT_EQ(s->getLadder(), nullptr);
    // Leaving at the bottom forgets the ladder and starts a release time of 1. The height stays at
    // 0.5, in contrast to the exit over the top.
    EXPECT_FLOAT_EQ(s->getClimbReleaseTime(), 1.0f);
    EXPECT_FLOAT_EQ(s->getAbsolutePosition().y, 0.5f);
    EXPECT_FLOAT_EQ(direction.z, 1.0f) << "the direction given back";

    // Over the top: lifted 2.0 and one unit forward.
    s->setAimPitch(10.0f);
    walkInto(s, l, Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(climbing(s));
    // Half a unit below the top at 5, climbing up. The exit adds 2.0 to the height, 4.5 to 6.5,
    // and 1 to the depth, -0.48 to 0.52, which puts him past the ladder's plane.
    s->setAbsolutePosition(Vec3(0.0f, 4.5f, -0.48f));
    in = input(1.0f);
    s->handleClimbAction(in, direction);
    EXPECT_FALSE(climbing(s));
    EXPECT_NEAR(s->getAbsolutePosition().y, 6.5f, 1e-4);
    EXPECT_NEAR(s->getAbsolutePosition().z, 0.52f, 1e-4);

    // Climbing down into water deeper than 0.5 lets go.
    s->setAimPitch(0.0f);
    // The aim is level for the grab and lowered only afterwards, so the descent starts from an
    // established climb.
    walkInto(s, l, Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(climbing(s));
    s->setAimPitch(-10.0f);
    s->setAbsolutePosition(Vec3(0.0f, 3.0f, -0.48f));
    // The level 3.6 over a soldier at 3.0 makes the water 0.6 deep. He is far above the bottom, so
    // it is the water that ends this climb.
    terrain.water = 3.6f;
    in = input(1.0f);
    s->handleClimbAction(in, direction);
    EXPECT_FALSE(climbing(s));

    // Letting go, and a blast while climbing, end the climb too.
    terrain.water = -1000.0f;
    // With the water still at 3.6, the start at 0.5 would be 3.1 deep and the grab would fail; the
    // level was lowered for that reason.
    s->setAimPitch(0.0f);
    walkInto(s, l, Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(climbing(s));
    in = input(0.0f, 1.0f);
    s->handleClimbAction(in, direction);
    EXPECT_FALSE(climbing(s));
    // Setting the action back to 0 keeps the same key press from triggering something else later
    // in the frame.
    EXPECT_FLOAT_EQ(in.m_values[io::PIAction], 0.0f) << "letting go is used up";
    walkInto(s, l, Vec3(0.0f, 0.5f, -1.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(climbing(s));
    // Ten of 100 hit points leave the soldier alive, so it is the hit itself that ends the climb
    // and not his death.
    armor(s, 100.0f, 100.0f);
    s->handleDamage(10.0f);
    EXPECT_FALSE(climbing(s));
}

} // namespace
} // namespace roundtest
