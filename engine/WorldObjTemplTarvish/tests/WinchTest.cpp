// The winch, its hook and its wire links: spawning the rope in batches,
// the drop input, the rope's delay and movement, finding and catching a
// hook, towing, the ways a tow ends and the link count's bounds. A
// recording game spawns real links with real physics nodes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/world/tests/BoxGeometry.h"
#include "engine/world/tests/GridFixtures.h"
#include "engine/WorldObjTemplTarvish/PhysicsWinch.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PhysicsNodeManager.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

constexpr int kDropInput = 3;
constexpr int kReleaseInput = 4;
constexpr float kDt = 0.1f;

// Spawns real links, each with a physics node, and records the batches
// and the destroyed objects.
class RecordingGame : public IObjectGame {
public:
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return server; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject* object) override { destroyed.push_back(object->getName()); }
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override
    {
    }
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate* t, int count) override
    {
        batches.push_back(count);
        spawned.clear();
        const int made = limit >= 0 ? std::min(count, limit) : count;
        for (int i = 0; i < made; ++i) {
            IObject* o = t->createObject();
            o->setName("link" + std::to_string(serial++));
            o->init();
            auto* node = new PhysicsNode();
            node->setCompositeObject(o);
            o->setComponent(IID_IPhysicsNode, node);
            node->release();
            static_cast<WireLink*>(o)->init(t);
            spawned.push_back(o);
        }
        return spawned;
    }

    bool server = true;
    int limit = -1;
    int serial = 0;
    std::vector<int> batches;
    std::vector<std::string> destroyed;
    std::vector<IObject*> spawned;
};

// Network ids as the replication registry gives them: set by the test.
class FakeNetworkIds : public INetworkIds {
public:
    std::uint16_t networkIdOf(const IObject* object) override
    {
        const auto it = ids.find(object);
        return it == ids.end() ? 0 : it->second;
    }
    IObject* objectOf(std::uint16_t id) override
    {
        for (const auto& [object, given] : ids)
            if (given == id)
                return const_cast<IObject*>(object);
        return nullptr;
    }
    std::map<const IObject*, std::uint16_t> ids;
};

class WinchTest : public worldtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        objectGame = &game;
        linkTemplate = new WireLinkTemplate();
        linkTemplate->setName("rope");
        linkTemplate->length = 1.0f;
        templates().registerTemplate(linkTemplate);
        linkTemplate->release(); // the registry keeps it
        winchTemplate = new WinchTemplate();
        winchTemplate->setName("winch");
        winchTemplate->wireLinkTemplateName = "rope";
        winchTemplate->inputToDropWire = kDropInput;
        winchTemplate->nbrLinks = 4;
        templates().registerTemplate(winchTemplate);
        winchTemplate->release(); // the registry keeps it
        hookTemplate = new HookTemplate();
        hookTemplate->setName("hook");
        hookTemplate->inputToRelease = kReleaseInput;
        templates().registerTemplate(hookTemplate);
        hookTemplate->release(); // the registry keeps it
    }
    void TearDown() override
    {
        objectGame = nullptr;
        networkIds = m_previousIds;
        GridTest::TearDown();
    }

    Winch* makeWinch(float carrierMass = 5000.0f)
    {
        auto* w = static_cast<Winch*>(winchTemplate->createObject());
        w->setName("winch");
        w->init();
        w->setAbsolutePosition(Vec3(0.0f, 50.0f, 0.0f));
        auto* node = new PhysicsWinch();
        node->setCompositeObject(w);
        node->setMass(carrierMass);
        w->setComponent(IID_IPhysicsNode, node);
        node->release();
        return w;
    }
    // A hook in the grid on a towable root at position.
    Hook* makeHook(const std::string& name, const Vec3& position)
    {
        worldtest::RecordingObject* root = makeObject(name + "Root");
        auto* geometry = new worldtest::BoxGeometry(0.5f, 0);
        root->setComponent(geom::IID_IGeometry, geometry);
        geometry->release();
        root->updateFlags(OF_VISIBLE | OF_HAS_COLLISION | OF_IN_GRID, 0);
        root->setAbsolutePosition(position);
        auto* hook = static_cast<Hook*>(hookTemplate->createObject());
        hook->setName(name);
        hook->init();
        auto* hookGeometry = new worldtest::BoxGeometry(0.2f, 0);
        hook->setComponent(geom::IID_IGeometry, hookGeometry);
        hookGeometry->release();
        hook->updateFlags(OF_VISIBLE | OF_HAS_COLLISION, 0);
        root->addChild(hook);
        hook->setAbsolutePosition(position);
        manager().updateObjectsInGrid();
        return hook;
    }
    io::PlayerInput inputWith(int n, bool pressed)
    {
        io::PlayerInput input;
        input.setEnabled(n, true);
        input.setInput(static_cast<io::PlayerInputMap>(n), pressed);
        return input;
    }
    void press(Winch* w, bool pressed) { w->handlePlayerInput(nullptr, inputWith(kDropInput, pressed), kDt); }
    // Updates until the predicate holds; the number of updates, or -1.
    template <class P>
    int updatesUntil(Winch* w, P done, int bound = 500)
    {
        for (int i = 1; i <= bound; ++i) {
            w->handleUpdate(kDt, 3);
            if (done())
                return i;
        }
        return -1;
    }
    // Pays every link out.
    void payOut(Winch* w)
    {
        press(w, true);
        ASSERT_GT(updatesUntil(w, [&] { return w->m_activeLinkCount == winchTemplate->nbrLinks; }), 0);
    }

    RecordingGame game;
    INetworkIds* m_previousIds = networkIds;
    WireLinkTemplate* linkTemplate = nullptr;
    WinchTemplate* winchTemplate = nullptr;
    HookTemplate* hookTemplate = nullptr;
};

TEST_F(WinchTest, TemplatesKeepTheirDefaults)
{
    WinchTemplate w;
    EXPECT_EQ(w.getClassID(), 38074u);
    EXPECT_EQ(w.dropSpeed, 2.0f);
    EXPECT_EQ(w.raiseSpeed, 2.0f);
    EXPECT_EQ(w.hookUpTime, 2.0f);
    EXPECT_EQ(w.attachRadius, 2.0f);
    EXPECT_EQ(w.maxTension, 10000.0f);
    EXPECT_EQ(w.timeBeforeRehook, 0.0f);
    EXPECT_EQ(w.nbrLinks, 15);
    EXPECT_EQ(w.m_ropeDelay, 10);
    EXPECT_EQ(w.getInputToDropWire(), 55);
    EXPECT_TRUE(w.wireLinkTemplateName.empty());
    EXPECT_FALSE(w.drawAttachRadius || w.hookUpAtFullLength || w.rotate);
    EXPECT_EQ(w.damping, 0.0f);
    EXPECT_EQ(w.stiffness, 0.0f);
    EXPECT_NE(w.queryInterface(IID_IBundleTemplate), nullptr);
    EXPECT_EQ(w.queryImplementation(CID_WinchTemplate), &w);

    HookTemplate h;
    EXPECT_EQ(h.getClassID(), 38075u);
    EXPECT_EQ(h.attachRadius, 0.0f);
    EXPECT_EQ(h.hookWidth, 0.0f);
    EXPECT_EQ(h.hookLength, 0.0f);
    EXPECT_FALSE(h.drawAttachRadius);
    EXPECT_EQ(h.getInputToRelease(), 55);
    EXPECT_EQ(h.towingMass, 1000);

    WireLinkTemplate l;
    EXPECT_EQ(l.getClassID(), 38076u);
    EXPECT_EQ(l.getLength(), 0.2f);
    EXPECT_EQ(l.getStiffness(), 0.0f);
    EXPECT_EQ(l.getDampingConstant(), 0.0f);
    EXPECT_EQ(l.getMass(), 1.0f);
    EXPECT_TRUE(l.getCollisionGroup() & 0x8u);
    EXPECT_TRUE(l.getFlags() & TF_CREATE_NOT_IN_GRID);
}

TEST_F(WinchTest, LinksAreSpawnedFourteenAtATimeWithinTwenty)
{
    struct Case {
        int nbrLinks;
        int limit;
        std::vector<int> batches;
        std::size_t links;
    };
    const Case cases[] = {
        {15, -1, {14, 1}, 15}, {14, -1, {14}, 14},   {1, -1, {1}, 1},       {20, -1, {14, 6}, 20},
        {29, -1, {14, 6}, 20}, {0, -1, {}, 0},       {-3, -1, {}, 0},       {15, 10, {14}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nbrLinks);
        game.batches.clear();
        game.limit = c.limit;
        winchTemplate->nbrLinks = c.nbrLinks;
        Winch* w = makeWinch();
        EXPECT_EQ(game.batches, c.batches);
        ASSERT_EQ(w->m_links.size(), c.links);
        for (WireLink* link : w->m_links) {
            EXPECT_EQ(link->m_owner, w);
            EXPECT_FALSE(link->getActive());
            EXPECT_TRUE(link->m_flags & OF_DISABLED);
            EXPECT_TRUE(link->m_physicsNode->isSleeping());
        }
    }

    // No link template, or no server: no links.
    game.batches.clear();
    game.limit = -1;
    winchTemplate->nbrLinks = 4;
    winchTemplate->wireLinkTemplateName = "missing";
    EXPECT_TRUE(makeWinch()->m_links.empty());
    winchTemplate->wireLinkTemplateName = "rope";
    game.server = false;
    EXPECT_TRUE(makeWinch()->m_links.empty());
    EXPECT_TRUE(game.batches.empty());
}

TEST_F(WinchTest, TheDropInputAndTheRopeDelay)
{
    // Default input 55 is never set.
    winchTemplate->inputToDropWire = 55;
    Winch* idle = makeWinch();
    io::PlayerInput all;
    for (int i = 0; i < 55; ++i) {
        all.setEnabled(i, true);
        all.setInput(static_cast<io::PlayerInputMap>(i), true);
    }
    idle->handlePlayerInput(nullptr, all, kDt);
    EXPECT_FALSE(idle->m_dropping);

    winchTemplate->inputToDropWire = kDropInput;
    Winch* w = makeWinch();
    w->updateFlags(0, OF_HAS_UPDATE);
    press(w, true);
    EXPECT_TRUE(w->m_dropping);
    EXPECT_TRUE(w->m_flags & OF_HAS_UPDATE);

    // Nine updates still, the tenth moves; then every update moves.
    for (int i = 0; i < 9; ++i) {
        w->handleUpdate(kDt, 3);
        EXPECT_EQ(w->m_ropeLength, 0.0f) << i;
    }
    w->handleUpdate(kDt, 3);
    EXPECT_FLOAT_EQ(w->m_ropeLength, 0.2f);
    w->handleUpdate(kDt, 3);
    EXPECT_FLOAT_EQ(w->m_ropeLength, 0.4f);

    // The rope pays out a link per length and stops at nbrLinks.
    EXPECT_EQ(updatesUntil(w, [&] { return w->m_activeLinkCount == 1; }), 4);
    WireLink* first = w->m_links[0];
    EXPECT_TRUE(first->getActive());
    EXPECT_FALSE(first->m_flags & OF_DISABLED);
    EXPECT_TRUE(first->m_flags & OF_IN_GRID);
    EXPECT_FALSE(first->m_physicsNode->isSleeping());
    ASSERT_GT(updatesUntil(w, [&] { return w->m_activeLinkCount == 4; }), 0);
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_ropeLength, 4.0f);
    EXPECT_EQ(w->m_activeLinkCount, 4);

    // Letting go reels in after the same pause, then disables the winch.
    press(w, false);
    EXPECT_FALSE(w->m_dropping);
    for (int i = 0; i < 9; ++i) {
        w->handleUpdate(kDt, 3);
        EXPECT_EQ(w->m_ropeLength, 4.0f) << i;
    }
    w->handleUpdate(kDt, 3);
    EXPECT_FLOAT_EQ(w->m_ropeLength, 3.8f);
    ASSERT_GT(updatesUntil(w, [&] { return !(w->m_flags & OF_HAS_UPDATE); }), 0);
    EXPECT_EQ(w->m_activeLinkCount, 0);
    EXPECT_EQ(w->m_ropeLength, 0.0f);
    EXPECT_EQ(w->m_ropeDelayCounter, 10);
    for (WireLink* link : w->m_links)
        EXPECT_FALSE(link->getActive());

    // Off the server the input decides nothing.
    game.server = false;
    press(w, true);
    EXPECT_FALSE(w->m_dropping);
}

TEST_F(WinchTest, AHookIsSearchedFromTheRopeEndAndTheLastQualifyingOneWins)
{
    // Lower end of link 0 after one link: 50 - 1 = 49.
    for (bool atFullLength : {false, true}) {
        SCOPED_TRACE(atFullLength);
        winchTemplate->hookUpAtFullLength = atFullLength;
        Winch* w = makeWinch();
        Hook* first = makeHook(atFullLength ? "a2" : "a1", Vec3(0.0f, 48.5f, 0.5f));
        Hook* second = makeHook(atFullLength ? "b2" : "b1", Vec3(0.0f, 48.5f, -0.5f));
        press(w, true);
        ASSERT_GT(updatesUntil(w, [&] { return w->m_activeLinkCount == 1 || w->m_locatedHook; }), 0);
        if (atFullLength) {
            // Not found with one link out: the search waits for all four.
            EXPECT_EQ(w->m_locatedHook, nullptr);
        } else {
            ObjectVector found;
            manager().getObjectsFromGrid(w->ropeEnd(), winchTemplate->attachRadius, found, nullptr);
            // The grid lists the towable roots; the hook of the last one wins.
            Hook* last = nullptr;
            int both = 0;
            for (IObject* o : found)
                both += o == first->m_parent || o == second->m_parent;
            EXPECT_EQ(both, 2);
            for (IObject* o : found)
                if (o == first->m_parent || o == second->m_parent)
                    last = static_cast<Hook*>(o->m_firstChild);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(w->m_locatedHook, last);
            EXPECT_EQ(w->m_hookUpTimer, 2.0f);
        }
        w->removeRope();
        first->m_parent->updateFlags(0, OF_IN_GRID);
        second->m_parent->updateFlags(0, OF_IN_GRID);
        manager().updateObjectsInGrid();
    }

    // A hook template's radius widens the search.
    winchTemplate->hookUpAtFullLength = false;
    winchTemplate->attachRadius = 0.5f;
    hookTemplate->attachRadius = 0.0f;
    Winch* w = makeWinch();
    Hook* far = makeHook("far", Vec3(0.0f, 48.0f, 0.0f));
    EXPECT_EQ(w->locateHook(0.5f, Vec3(0.0f, 49.0f, 0.0f), 0), nullptr);
    hookTemplate->attachRadius = 0.6f;
    EXPECT_EQ(w->locateHook(1.5f, Vec3(0.0f, 49.0f, 0.0f), 0), far);
    // A hooked hook is never found.
    far->m_hooked = true;
    EXPECT_EQ(w->locateHook(1.5f, Vec3(0.0f, 49.0f, 0.0f), 0), nullptr);
}

TEST_F(WinchTest, HookingUpTowingAndEveryWayATowEnds)
{
    winchTemplate->hookUpTime = 0.3f;
    winchTemplate->timeBeforeRehook = 1.0f;
    Winch* w = makeWinch(5000.0f);
    Hook* hook = makeHook("hook", Vec3(0.0f, 48.5f, 0.0f));
    IObject* root = hook->m_parent;
    press(w, true);
    ASSERT_GT(updatesUntil(w, [&] { return w->m_locatedHook != nullptr; }), 0);

    // Link 0 is pulled towards the hook: 0.2 * (d / dt^2 - v / dt).
    WireLink* low = w->m_links[0];
    low->m_physicsNode->setPositionalAcceleration(Vec3());
    const Vec3 d = hook->getAbsolutePosition() - w->ropeEnd();
    w->handleUpdate(kDt, 3);
    EXPECT_NEAR(w->m_hookUpTimer, 0.2f, 1e-6f);
    const Vec3 a = low->m_physicsNode->getPositionalAcceleration();
    EXPECT_NEAR(a.y, 0.2f * d.y / (kDt * kDt), 1e-3f);

    // The timer never goes below 0 and the hook attaches as it reaches it.
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_attachedHook, nullptr);
    w->handleUpdate(0.5f, 3);
    EXPECT_EQ(w->m_hookUpTimer, 0.0f);
    ASSERT_EQ(w->m_attachedHook, hook);
    EXPECT_EQ(w->m_locatedHook, nullptr);
    EXPECT_TRUE(hook->m_hooked);
    EXPECT_TRUE(root->m_flags & kTowedFlag);
    EXPECT_FLOAT_EQ(w->m_towedMassPart, 1000.0f / 5000.0f);
    EXPECT_EQ(low->m_physicsNode->getPositionalSpeed().length(), 0.0f);

    // Letting go of the input keeps the rope down; the rope is not taut.
    press(w, false);
    EXPECT_TRUE(w->m_dropping);
    EXPECT_FALSE(w->isPartOfWireLengthToHook(1.0f));
    EXPECT_EQ(w->getTowedVehicleMassPart(), 0.0f);
    // Pressing again releases and reels in.
    press(w, true);
    EXPECT_FALSE(w->m_dropping);
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_attachedHook, nullptr);
    EXPECT_FALSE(hook->m_hooked);
    EXPECT_FALSE(root->m_flags & kTowedFlag);
    EXPECT_EQ(w->m_rehookTimer, 1.0f);

    // No rehook while the timer runs, the same hook included.
    press(w, true);
    w->handleUpdate(kDt, 3);
    w->prepareHookUp(0);
    EXPECT_EQ(w->m_locatedHook, nullptr);
    w->m_rehookTimer = 0.0f;
    w->prepareHookUp(0);
    EXPECT_EQ(w->m_locatedHook, hook);

    // The towed vehicle's player asks for a release.
    w->m_hookUpTimer = 0.0f;
    w->attachToHook();
    hook->handlePlayerInput(nullptr, inputWith(kReleaseInput, true), kDt);
    EXPECT_FALSE(hook->m_releaseRequested) << "nobody sits in the towed vehicle";
    hook->handleMessage(TM_PLAYER_ENTERED, nullptr);
    hook->handlePlayerInput(nullptr, inputWith(kReleaseInput, true), kDt);
    EXPECT_TRUE(hook->m_releaseRequested);
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_attachedHook, nullptr);
    hook->handleUpdate(kDt, 3);
    EXPECT_FALSE(hook->m_releaseRequested);

    // The driver leaving stops the drop.
    w->m_locatedHook = hook;
    w->attachToHook();
    w->handleMessage(TM_PLAYER_LEFT, nullptr);
    EXPECT_FALSE(w->m_dropping);
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_attachedHook, nullptr);
}

TEST_F(WinchTest, TautRopeAndTheTowedMassPart)
{
    struct Case {
        float distance;
        bool taut;
        bool massPart;
    };
    // nbrLinks 4 * L 1: taut from 4.0, mass part from 3.6.
    const Case cases[] = {{4.0f, true, true}, {5.0f, true, true}, {3.7f, false, true}, {3.5f, false, false}};
    Winch* w = makeWinch(2000.0f);
    Hook* hook = makeHook("hook", Vec3(0.0f, 40.0f, 0.0f));
    w->m_linkTemplate = linkTemplate;
    w->m_locatedHook = hook;
    w->attachToHook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        hook->setAbsolutePosition(Vec3(0.0f, 50.0f - c.distance, 0.0f));
        EXPECT_EQ(w->isPartOfWireLengthToHook(1.0f), c.taut);
        EXPECT_EQ(w->getTowedVehicleMassPart(), c.massPart ? 0.5f : 0.0f);
    }

    // A carrier without mass or without a body gives no share, never an infinity.
    for (float mass : {0.0f, -10.0f}) {
        Winch* light = makeWinch(mass);
        Hook* h = makeHook("h" + std::to_string(static_cast<int>(mass)), Vec3(0.0f, 40.0f, 30.0f));
        light->m_locatedHook = h;
        light->attachToHook();
        EXPECT_EQ(light->m_towedMassPart, 0.0f);
    }
    Winch* bodiless = makeWinch();
    bodiless->setComponent(IID_IPhysicsNode, nullptr);
    bodiless->m_locatedHook = makeHook("nobody", Vec3(0.0f, 40.0f, 60.0f));
    bodiless->attachToHook();
    EXPECT_EQ(bodiless->m_towedMassPart, 0.0f);
}

TEST_F(WinchTest, DamageEndsTowsAndARopeIsDestroyedLastLinkFirst)
{
    // A damaged hook that is not hooked can no longer be caught; one that
    // is asks for its release and keeps its towed flag.
    Hook* loose = makeHook("loose", Vec3(0.0f, 48.5f, 0.0f));
    loose->handleMessage(TM_CRITICALLY_DAMAGED, nullptr);
    EXPECT_TRUE(loose->m_hooked);
    Winch* w = makeWinch();
    EXPECT_EQ(w->locateHook(5.0f, Vec3(0.0f, 48.5f, 0.0f), 0), nullptr);

    Hook* held = makeHook("held", Vec3(30.0f, 48.5f, 0.0f));
    w->m_locatedHook = held;
    w->attachToHook();
    held->handleMessage(TM_DESTROYED, nullptr);
    EXPECT_TRUE(held->m_releaseRequested);
    w->detachFromHook();
    EXPECT_TRUE(held->m_hooked) << "a destroyed hook is not unhooked";
    EXPECT_TRUE(held->m_parent->m_flags & kTowedFlag);
    held->handleMessage(TM_REPAIRED, nullptr);
    EXPECT_FALSE(held->m_criticalState || held->m_destroyedState);

    // The winch's critical damage destroys the rope, last link first.
    payOut(w);
    std::vector<std::string> expected;
    for (auto it = w->m_links.rbegin(); it != w->m_links.rend(); ++it)
        expected.push_back((*it)->getName());
    w->handleMessage(TM_CRITICALLY_DAMAGED, nullptr);
    EXPECT_EQ(game.destroyed, expected);
    EXPECT_TRUE(w->m_links.empty());
    EXPECT_EQ(w->m_activeLinkCount, 0);
    w->handleUpdate(kDt, 3); // without links: nothing
}

TEST_F(WinchTest, LinksRecordTheirPlaceAndCollisions)
{
    Winch* w = makeWinch();
    payOut(w);
    WireLink* low = w->m_links[0];
    low->handleUpdate(kDt, 3);
    const Vec3 rel = low->getAbsolutePosition() - w->getAbsolutePosition();
    EXPECT_EQ(low->m_relativePosition.y, rel.y);
    EXPECT_TRUE(low->handleCollision(nullptr, Vec3(), Vec3(), Vec3(), 0, 0));

    EXPECT_EQ(w->getHighestCollidingLink(), 0);
    w->m_links[1]->setColliding(true);
    EXPECT_EQ(w->getHighestCollidingLink(), 2);
    w->m_links[3]->setColliding(true);
    EXPECT_EQ(w->getHighestCollidingLink(), 4);

    w->m_links[2]->deactivate();
    w->m_links[2]->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_links[2]->m_relativePosition.length(), 0.0f);
}

TEST_F(WinchTest, TheNodeManagerLeavesLinksOfALocalPlayerToTheirWinch)
{
    Winch* w = makeWinch();
    payOut(w);
    auto* nodes = new PhysicsNodeManager();
    IPhysicsNodeManager* previous = physicsNodeManager;
    physicsNodeManager = nodes;
    WireLink* steered = w->m_links[0];
    WireLink* free = w->m_links[1];
    for (WireLink* link : {steered, free}) {
        nodes->addPhysicsNode(link->m_physicsNode);
        link->m_physicsNode->setIsAwake();
        link->m_physicsNode->setPositionalSpeed(Vec3(0.0f, -3.0f, 0.0f));
    }
    steered->setInLocalPCO(true);
    const float steeredY = steered->getAbsolutePosition().y;
    const float freeY = free->getAbsolutePosition().y;
    nodes->update(kDt, 0, nullptr);
    EXPECT_EQ(steered->getAbsolutePosition().y, steeredY);
    EXPECT_LT(free->getAbsolutePosition().y, freeY);
    // Given on its own, the link is stepped.
    nodes->update(kDt, 0, steered->m_physicsNode);
    EXPECT_LT(steered->getAbsolutePosition().y, steeredY);
    for (WireLink* link : {steered, free})
        nodes->removePhysicsNode(link->m_physicsNode);
    physicsNodeManager = previous;
    nodes->release();
}

// Two winches of four links, 600.. and 700.., on the server.
TEST_F(WinchTest, OnTheServerAWinchListsItsOwnLinksAndTakesNoOthers)
{
    FakeNetworkIds registry;
    networkIds = &registry;
    Winch* a = makeWinch();
    Winch* b = makeWinch();
    const std::vector<WireLink*> ropeA = a->m_links, ropeB = b->m_links;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i != 2) // a link without a networkable is not listed
            registry.ids[ropeA[i]] = std::uint16_t(600 + i);
        registry.ids[ropeB[i]] = std::uint16_t(700 + i);
    }
    a->handleUpdate(kDt, 3);
    EXPECT_EQ(a->m_linkNetworkIds, (std::vector<std::uint16_t>{600, 601, 603}));
    registry.ids[ropeA[2]] = 602;
    a->handleUpdate(kDt, 3);
    EXPECT_EQ(a->m_linkNetworkIds.size(), 3u) << "listed once";

    // Ids naming the other winch's links, over a rope or with none: the
    // server resolves no id.
    b->m_linkNetworkIds = {600, 601, 602, 603};
    b->handleUpdate(kDt, 3);
    EXPECT_EQ(b->m_links, ropeB);
    auto* loose = static_cast<WireLink*>(game.spawnMultipleObjects(linkTemplate, 1)[0]);
    registry.ids[loose] = 650;
    winchTemplate->wireLinkTemplateName = "missing";
    Winch* bare = makeWinch();
    bare->m_linkNetworkIds = {650, 600, 601};
    bare->handleUpdate(kDt, 3);
    EXPECT_TRUE(bare->m_links.empty());
    EXPECT_EQ(loose->m_owner, nullptr);
    for (WireLink* link : ropeA)
        EXPECT_EQ(link->m_owner, a);
    // Removing one rope leaves the other whole.
    b->removeRope();
    EXPECT_EQ(game.destroyed.size(), 4u);
    EXPECT_EQ(a->m_links, ropeA);
    EXPECT_TRUE(b->m_linkNetworkIds.empty());
}

// Off the server a winch's rope is the links its ids name, resolved once.
TEST_F(WinchTest, OffTheServerIdsBecomeTheRopeOnceAndOnlyFreeLinks)
{
    FakeNetworkIds registry;
    networkIds = &registry;
    Winch* other = makeWinch();
    const std::vector<WireLink*> otherRope = other->m_links;
    registry.ids[otherRope[0]] = 600;
    std::vector<IObject*> loose = game.spawnMultipleObjects(linkTemplate, 9);
    std::vector<WireLink*> unowned;
    for (std::size_t i = 0; i < loose.size(); ++i) {
        registry.ids[loose[i]] = std::uint16_t(800 + i);
        unowned.push_back(static_cast<WireLink*>(loose[i]));
    }
    registry.ids[makeObject("crate")] = 900;
    game.server = false;
    Winch* w = makeWinch();
    ASSERT_TRUE(w->m_links.empty());

    // Another winch's link, an object that is no link, an unknown id and a
    // repeated one are passed over.
    w->m_linkNetworkIds = {800, 600, 900, 999, 801, 800, 802};
    w->handleUpdate(kDt, 3);
    ASSERT_EQ(w->m_links, (std::vector<WireLink*>{unowned[0], unowned[1], unowned[2]}));
    for (WireLink* link : w->m_links)
        EXPECT_EQ(link->m_owner, w);
    EXPECT_EQ(otherRope[0]->m_owner, other);
    EXPECT_EQ(other->m_links, otherRope);

    // A rope already held is not resolved again.
    w->m_linkNetworkIds.push_back(803);
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_links.size(), 3u);
    EXPECT_EQ(unowned[3]->m_owner, nullptr);

    // The template's four links are the most.
    Winch* full = makeWinch();
    full->m_linkNetworkIds = {803, 804, 805, 806, 807, 808};
    full->handleUpdate(kDt, 3);
    EXPECT_EQ(full->m_links, (std::vector<WireLink*>{unowned[3], unowned[4], unowned[5], unowned[6]}));

    // Once the rope is removed, the ids of its destroyed links are not taken
    // again.
    w->removeRope();
    EXPECT_EQ(game.destroyed, (std::vector<std::string>{"link6", "link5", "link4"}));
    w->handleUpdate(kDt, 3);
    EXPECT_TRUE(w->m_links.empty());
    EXPECT_TRUE(w->m_linkNetworkIds.empty());
}

// The rope's physics: a winch with four links of length 1 hanging straight
// down from (0, 50, 0), k = c = 1, and a towed root with a hook.
class WinchPhysicsTest : public WinchTest {
protected:
    void SetUp() override
    {
        WinchTest::SetUp();
        linkTemplate->stiffness = 1.0f;
        linkTemplate->dampingConstant = 1.0f;
        w = makeWinch(4000.0f);
        payOut(w);
        for (int i = 0; i < 4; ++i) {
            Mat4 m;
            m.setPosition(Vec3(0.0f, 46.5f + static_cast<float>(i), 0.0f));
            w->m_links[std::size_t(i)]->setAbsoluteTransformation(m);
        }
        zero();
    }
    // The towed root at height y, with a body, and its hook attached.
    Hook* tow(float y)
    {
        Hook* hook = makeHook("load", Vec3(0.0f, y, 0.0f));
        auto* node = new PhysicsNode();
        node->setCompositeObject(hook->m_parent);
        node->setMass(1000.0f);
        hook->m_parent->setComponent(IID_IPhysicsNode, node);
        node->release();
        w->m_locatedHook = hook;
        w->attachToHook();
        return hook;
    }
    void zero()
    {
        std::vector<IObject*> all(w->m_links.begin(), w->m_links.end());
        all.push_back(w);
        for (IObject* o : all) {
            o->m_physicsNode->setPositionalAcceleration(Vec3());
            o->m_physicsNode->setRotationalAcceleration(Vec3());
            o->m_physicsNode->setPositionalSpeed(Vec3());
            o->m_physicsNode->setRotationalSpeed(Vec3());
        }
    }
    static Vec3 acc(IObject* o) { return o->m_physicsNode->getPositionalAcceleration(); }
    void step() { w->m_physicsNode->updatePhysics(kDt); }

    Winch* w = nullptr;
};

TEST_F(WinchPhysicsTest, VectorHelpers)
{
    Vec3 out;
    PhysicsWinch::calcDeltaPos(out, Vec3(0, 0, 0), Vec3(0, -3, 0), 1.0f);
    EXPECT_EQ(out.y, -2.0f);
    PhysicsWinch::calcDeltaPos(out, Vec3(1, 1, 1), Vec3(1, 1, 1), 1.0f);
    EXPECT_EQ(out.length(), 0.0f) << "no direction, no rest offset, no NaN";
    PhysicsWinch::calcAcc(out, Vec3(0, 2, 0), Vec3(0, 1, 0), 0.5f);
    EXPECT_EQ(out.y, 2.0f / 0.25f - 1.0f / 0.5f);
    PhysicsWinch::calcDeltaVel(out, Vec3(3, 2, 1), Vec3(1, 1, 1));
    EXPECT_EQ(out.x, 2.0f);
}

TEST_F(WinchPhysicsTest, ASlackRopeMovesNeitherCarrierNorLoad)
{
    Hook* hook = tow(47.0f); // 3 from the winch: not taut
    IObject* load = hook->m_parent;
    step();
    EXPECT_EQ(acc(w).length(), 0.0f);
    EXPECT_EQ(acc(load).length(), 0.0f);
    // The lowest link is still drawn towards the hook.
    EXPECT_GT(acc(w->m_links[0]).y, 0.0f);

    // Asleep, or nothing paid out: nothing at all.
    zero();
    w->m_physicsNode->setSleepiness(-5);
    step();
    EXPECT_EQ(acc(w->m_links[0]).length(), 0.0f);
}

TEST_F(WinchPhysicsTest, ATautRopePullsCarrierAndLoad)
{
    // Exactly the full length counts as taut.
    Hook* hook = tow(46.0f);
    IObject* load = hook->m_parent;
    ASSERT_TRUE(w->isPartOfWireLengthToHook(1.0f));
    // Link 2 out of the rope: links 3, 1 and 0 are handled, 2 is not.
    w->m_links[2]->active = false;
    step();
    EXPECT_EQ(acc(w->m_links[2]).length(), 0.0f);
    // Top link half a length below the winch: d = 0.5 up, a = d / dt^2.
    const float a = 0.5f / (kDt * kDt);
    EXPECT_NEAR(acc(w).y, w->getTowedVehicleMassPart() * 1.0f * a, 1e-2f);
    EXPECT_FLOAT_EQ(w->getTowedVehicleMassPart(), 0.25f);
    // Stretched beyond its length the rope takes the load up.
    zero();
    load->m_physicsNode->setPositionalAcceleration(Vec3());
    load->setAbsolutePosition(Vec3(0.0f, 45.0f, 0.0f));
    step();
    EXPECT_GT(acc(load).y, 0.0f);
    // Zero hook width and length: the sling points all sit at the load's
    // origin, in line with the pull, so the load does not turn.
    EXPECT_EQ(load->m_physicsNode->getRotationalAcceleration().length(), 0.0f);
    EXPECT_FALSE(hook->m_releaseRequested);
}

TEST_F(WinchPhysicsTest, TensionAboveTheMaximumReleasesTheHookWithoutForces)
{
    winchTemplate->maxTension = 0.001f;
    Hook* hook = tow(40.0f);
    step();
    EXPECT_TRUE(hook->m_releaseRequested);
    EXPECT_EQ(acc(hook->m_parent).length(), 0.0f);
    w->handleUpdate(kDt, 3);
    EXPECT_EQ(w->m_attachedHook, nullptr);

    // Off the server the tension decides nothing.
    game.server = false;
    winchTemplate->maxTension = 0.001f;
    Hook* other = makeHook("other", Vec3(0.0f, 40.0f, 20.0f));
    auto* node = new PhysicsNode();
    node->setCompositeObject(other->m_parent);
    other->m_parent->setComponent(IID_IPhysicsNode, node);
    node->release();
    w->m_locatedHook = other;
    w->attachToHook();
    step();
    EXPECT_FALSE(other->m_releaseRequested);
}

TEST_F(WinchPhysicsTest, LinksAreTurnedAlongTheRopeByACouple)
{
    winchTemplate->stiffness = 2.0f;
    linkTemplate->stiffness = 0.0f;
    linkTemplate->dampingConstant = 0.0f;
    WireLink* top = w->m_links[3];
    top->m_physicsNode->setRotationalSpeed(Vec3(1.0f, 2.0f, 3.0f));
    // Move the top link aside: the couple turns it, with no net pull.
    Mat4 m;
    m.setPosition(Vec3(1.0f, 49.5f, 0.0f));
    top->setAbsoluteTransformation(m);
    step();
    EXPECT_EQ(top->m_physicsNode->getRotationalSpeed().length(), 0.0f);
    EXPECT_NEAR(acc(top).length(), 0.0f, 1e-5f);
    EXPECT_GT(top->m_physicsNode->getRotationalAcceleration().length(), 0.0f);
}

} // namespace
