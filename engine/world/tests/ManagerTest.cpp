/*
 * Runs the object registry through update passes, frame updates, timed messages, name and grid
 * lookups and camera creation, with objects that write their calls to a shared log. A typical test
 * makes objects, puts them into the update set through withUpdate, hooks a change into one
 * object's callback, runs a pass and compares callLog().calls with the exact order it expects. The
 * log carries on from one pass to the next, so it is cleared wherever only a later pass is to be
 * judged. Tests that loop over cases empty the registry after each case, so that no objects carry
 * over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

using Calls = std::vector<std::string>;
using ObjectRegistryTest = WorldTest;

// The first argument of updateFlags sets flags and the second clears them. With both flags set the
// object takes part in ticks and in frame updates; it is handed back so that creation and joining
// fit in one expression.
RecordingObject* withUpdate(RecordingObject* o)
{
    o->updateFlags(OF_HAS_UPDATE | OF_FRAME_UPDATE, 0);
    return o;
}

TEST_F(ObjectRegistryTest, UpdatePassRunsTheSetInIdOrderWithTheFrameFlags)
{
    RecordingObject* a = withUpdate(makeObject("a"));
    RecordingObject* b = withUpdate(makeObject("b"));
    // The disabled object keeps both update flags, yet it must show up in neither pass.
    RecordingObject* disabled = withUpdate(makeObject("d"));
    disabled->updateFlags(OF_DISABLED, 0);
    RecordingObject* otherClass = withUpdate(makeObject("x"));
    // A different frequency type keeps x out of the UFT_DEFAULT tick but not out of the frame
    // updates, hence x.frame without x.update.
    otherClass->setUpdateFrequencyType(static_cast<UpdateFreqencyType>(1));
    makeObject("noUpdate");

    // The 3 passed here is the value that a must hold in lastFrameFlags once both passes are done.
    manager().updateObjects(0.1f, UFT_DEFAULT, 3);
    manager().handleFrameUpdates(0.1f);
    EXPECT_EQ(callLog().calls, (Calls{"a.update", "b.update", "a.frame", "b.frame", "x.frame"}));
    EXPECT_EQ(a->lastFrameFlags, 3u);
    (void)b;
}

// Removals and destruction requested while the update set is walked.
TEST_F(ObjectRegistryTest, ChangesDuringAPass)
{
    // duringUpdateOfA runs inside a's first update. secondPass is the whole log of the following
    // pass, where the registry has settled after the change.
    struct Case {
        const char* name;
        std::function<void(RecordingObject* a, RecordingObject* b)> duringUpdateOfA;
        Calls secondPass;
    };
    const Case cases[] = {
        {"a leaves the set", [](RecordingObject* a, RecordingObject*) { a->updateFlags(0, OF_HAS_UPDATE); },
         {"b.update"}},
        {"a leaves and comes back",
         [](RecordingObject* a, RecordingObject*) {
             // Leaving and rejoining within one visit must end with a single entry; a stale second
             // one would show as another a.update.
             a->updateFlags(0, OF_HAS_UPDATE);
             a->updateFlags(OF_HAS_UPDATE, 0);
         },
         {"a.update", "b.update"}},
        {"b leaves the set", [](RecordingObject*, RecordingObject* b) { b->updateFlags(0, OF_HAS_UPDATE); },
         {"a.update"}},
        {"b is destroyed", [](RecordingObject*, RecordingObject* b) { b->destroy(); }, {"a.update"}},
        // b's last reference goes while the walk is about to reach it.
        {"b is released", [](RecordingObject*, RecordingObject* b) { b->release(); }, {"a.update"}},
        {"a is released", [](RecordingObject* a, RecordingObject*) { a->release(); }, {"b.update"}},
    };
    for (const Case& c : cases) {
        RecordingObject* a = withUpdate(makeObject("a"));
        RecordingObject* b = withUpdate(makeObject("b"));
        // The hook stays installed for the second pass, so the change has to be held to one run: a
        // second b->release() would reach an object that is already gone.
        bool once = true;
        a->onUpdate = [&] {
            if (once) {
                once = false;
                c.duringUpdateOfA(a, b);
            }
        };
        manager().updateObjects(0.1f, UFT_DEFAULT, 0);
        // The calls of the first pass depend on how far the walk had come, so they are dropped and
        // the second pass alone is compared.
        callLog().calls.clear();
        manager().updateObjects(0.1f, UFT_DEFAULT, 0);
        EXPECT_EQ(callLog().calls, c.secondPass) << c.name;
        // The hook refers to this iteration's locals, so the objects must go before the iteration
        // ends. The second clear then drops whatever their deletion logged.
        manager().deleteAllRegisteredObjects();
        callLog().calls.clear();
    }
}

TEST_F(ObjectRegistryTest, ObjectsMadeDuringAPass)
{
    // While a is visited, b still lies ahead, so fromA joins behind b and is reached in the same
    // pass. fromA is then the last entry when it makes fromLast.
    RecordingObject* a = withUpdate(makeObject("a"));
    withUpdate(makeObject("b"));
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        RecordingObject* fromA = withUpdate(makeObject("fromA"));
        fromA->onUpdate = [fromA, this] {
            fromA->onUpdate = nullptr;
            withUpdate(makeObject("fromLast"));
        };
    };
    manager().updateObjects(0.1f, UFT_DEFAULT, 0);
    // The object made while the last entry was handled waits for the next pass.
    EXPECT_EQ(callLog().calls, (Calls{"a.update", "b.update", "fromA.update"}));
    callLog().calls.clear();
    // The hooks have run out by now, so this pass adds no objects and shows all four in the order
    // they were made.
    manager().updateObjects(0.1f, UFT_DEFAULT, 0);
    EXPECT_EQ(callLog().calls, (Calls{"a.update", "b.update", "fromA.update", "fromLast.update"}));
}

// An older object joining during a pass lands between entries already
// walked past: the pass goes on from where it was and reaches it next time.
TEST_F(ObjectRegistryTest, AnOlderObjectJoiningDuringAPassWaitsForTheNext)
{
    RecordingObject* a = withUpdate(makeObject("a"));
    // Made between a and c but without update flags, b has its place in the id order and is not
    // yet in the set.
    RecordingObject* b = makeObject("b");
    RecordingObject* c = withUpdate(makeObject("c"));
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        withUpdate(b);
    };
    c->onUpdate = [&] {
        c->onUpdate = nullptr;
        a->updateFlags(0, OF_HAS_UPDATE);
        withUpdate(a); // leaves and joins again while the walk is at the end
    };
    manager().updateObjects(0.1f, UFT_DEFAULT, 0);
    EXPECT_EQ(callLog().calls, (Calls{"a.update", "c.update"}));
    callLog().calls.clear();
    // One a.update here shows that leaving and rejoining left no double entry, and b now runs
    // between its neighbours although it joined last. The frame updates must follow the same
    // order.
    manager().updateObjects(0.1f, UFT_DEFAULT, 0);
    manager().handleFrameUpdates(0.1f);
    EXPECT_EQ(callLog().calls, (Calls{"a.update", "b.update", "c.update", "a.frame", "b.frame", "c.frame"}));
}

// Records the memory hints a frame update's walk asks of it.
class HintedObject : public RecordingObject {
public:
    using RecordingObject::RecordingObject;
    // Logs entries such as "o9.hint0". The ".hint" part is what the test below uses to tell hints
    // from visits in the shared log.
    void prefetchFrameUpdate(int step) const override { callLog().add(label() + ".hint" + std::to_string(step)); }
};

// A frame without a tick asks the objects ahead for their memory; it visits
// the same objects in the same order as a frame after a tick, with objects
// leaving, going and joining during the visits, the walk's look ahead
// reaching past them.
TEST_F(ObjectRegistryTest, FrameUpdatesWithoutATickVisitAsAfterOne)
{
    struct Case {
        const char* name;
        // Gets the whole vector so that a case can pick its target by distance from the first
        // object: o[1] is the very next visit, o[4] lies a few entries ahead.
        std::function<void(std::vector<RecordingObject*>& objects)> duringFrameOfFirst;
    };
    const Case cases[] = {
        {"nothing changes", [](std::vector<RecordingObject*>&) {}},
        {"the next is released", [](std::vector<RecordingObject*>& o) { o[1]->release(); }},
        {"one further ahead is destroyed", [](std::vector<RecordingObject*>& o) { o[3]->destroy(); }},
        {"one leaves the frame updates", [](std::vector<RecordingObject*>& o) { o[2]->updateFlags(0, OF_FRAME_UPDATE); }},
        {"one leaves the set", [](std::vector<RecordingObject*>& o) { o[2]->updateFlags(0, OF_HAS_UPDATE); }},
        {"one is disabled", [](std::vector<RecordingObject*>& o) { o[4]->updateFlags(OF_DISABLED, 0); }},
    };
    constexpr int kObjects = 14; // past the walk's farthest look ahead
    // Builds the same fourteen objects for each run, makes one frame update with or without a tick
    // before it, and returns the visits and the hints as separate lists, each in log order.
    auto run = [&](const Case& c, bool afterTick) {
        std::vector<RecordingObject*> objects;
        for (int i = 0; i < kObjects; ++i) {
            // makeObject gives plain recording objects without the hint override, so these are
            // built and initialised here.
            auto* object = new HintedObject(nullptr, "o" + std::to_string(i));
            object->init();
            objects.push_back(withUpdate(object));
        }
        // o5 stays in the update set, so the look ahead still comes across it and has to pass over
        // it without a hint.
        objects[5]->updateFlags(0, OF_FRAME_UPDATE); // updated per tick only
        bool once = true;
        objects[0]->onFrame = [&] {
            if (once) {
                once = false;
                c.duringFrameOfFirst(objects);
            }
        };
        if (afterTick)
            manager().updateObjects(0.1f, UFT_DEFAULT, 0);
        // Drops the tick's update calls, so that warm and cold runs are compared by their frame
        // calls alone.
        callLog().calls.clear();
        manager().handleFrameUpdates(0.1f);
        Calls frames, hints;
        for (const std::string& call : callLog().calls)
            (call.find(".hint") == std::string::npos ? frames : hints).push_back(call);
        // Every hint of an object comes before its visit, and is asked of a
        // frame-updated object only.
        for (std::size_t h = 0; h < callLog().calls.size(); ++h) {
            const std::string& call = callLog().calls[h];
            if (call.find(".hint") == std::string::npos)
                continue;
            // The label is cut at the dot and compared as a whole entry: "o12.hint1" gives "o12"
            // and looks for "o12.frame", so o1 and o12 are not mixed up.
            const std::string label = call.substr(0, call.find('.'));
            EXPECT_NE(label, "o5") << c.name;
            for (std::size_t v = 0; v < h; ++v)
                EXPECT_NE(callLog().calls[v], label + ".frame") << c.name << ": " << call;
        }
        // The next run uses the same labels, so neither objects nor log entries may be left over.
        manager().deleteAllRegisteredObjects();
        callLog().calls.clear();
        return std::make_pair(frames, hints);
    };
    for (const Case& c : cases) {
        // The same change is made in both runs, so a differing visit list can come only from the
        // walk without a tick. The hint lists must differ: none after a tick, some without one.
        const auto [warmFrames, warmHints] = run(c, true);
        const auto [coldFrames, coldHints] = run(c, false);
        EXPECT_EQ(coldFrames, warmFrames) << c.name;
        EXPECT_TRUE(warmHints.empty()) << c.name;
        EXPECT_FALSE(coldHints.empty()) << c.name;
        EXPECT_EQ(std::count(warmFrames.begin(), warmFrames.end(), "o5.frame"), 0) << c.name;
    }
    // With nothing changing every frame-updated object but the first ones
    // gets all three steps before its visit.
    const auto [frames, hints] = run(cases[0], false);
    // Fourteen objects less o5, which left the frame updates, makes thirteen visits.
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(kObjects - 1));
    // o9 is far enough from the front to be seen at each look-ahead distance. A count of exactly 1
    // also rules out a step being asked twice.
    for (const char* step : {".hint0", ".hint1", ".hint2"})
        EXPECT_EQ(std::count(hints.begin(), hints.end(), std::string("o9") + step), 1) << step;
}

TEST_F(ObjectRegistryTest, DestroyedObjectsGoAtTheEndOfTheTickWithTheirMessages)
{
    RecordingObject* parent = withUpdate(makeObject("p"));
    RecordingObject* child = makeChild(parent, "c");
    RecordingObject* other = makeObject("o");
    // All three messages are due at once, yet the expected log holds no message entry: they must
    // be dropped with their receivers and not delivered.
    manager().postMessage(child, TM_DESTROYED, 0.0f);
    manager().postMessage(parent, TM_TOUCHED, 0.0f);
    manager().postMessage(other, TM_REPAIRED, 0.0f);
    // Destroyed during another object's destruction, after the cancellations ran.
    parent->onImmediateDestroy = [&] { other->destroy(); };
    // destroy() inside the update only requests the destruction: p.update ends first, then
    // p.immediateDestroy runs and its hook asks for o to go as well. The child is deleted before
    // its parent, and o follows after both, still within the same updateObjects call.
    parent->onUpdate = [&] { parent->destroy(); };

    manager().updateObjects(0.1f, UFT_DEFAULT, 0);
    EXPECT_EQ(callLog().calls, (Calls{"p.update", "p.immediateDestroy", "c.immediateDestroy", "c.deleted",
                                      "p.deleted", "o.immediateDestroy", "o.deleted"}));
    EXPECT_TRUE(manager().getMessageQueue().empty());
    EXPECT_TRUE(manager().getAllRegisteredObjects().empty());
}

TEST_F(ObjectRegistryTest, TimedMessagesKeepTimeAndPostingOrder)
{
    RecordingObject* a = makeObject("a");
    RecordingObject* b = makeObject("b");
    manager().postMessage(a, TM_TOUCHED, 1.0f);
    manager().postMessage(b, TM_REPAIRED, 0.5f);
    manager().postMessage(b, TM_DESTROYED, 1.0f);
    // Posts from inside a delivery with no delay. The new message must be delivered by the same
    // checkMessages call, behind those already due.
    a->onMessage = [&](TemplateMessage kind) {
        if (kind == TM_TOUCHED)
            manager().postMessage(a, TM_TIME_TO_LIVE_OVER, 0.0f);
    };
    // True although a waits for TM_TOUCHED alone: the answer goes by the receiver, whatever kind
    // is asked for.
    EXPECT_TRUE(manager().checkForMessage(a, TM_REPAIRED));

    manager().checkMessages(0.5f);
    EXPECT_EQ(callLog().calls, (Calls{"b.message19"}));
    // The clock now stands at 0.5 + 0.5 = 1.0, and a message due at exactly that time counts as
    // due. a.message0 precedes b.message21 because it was posted first; the reply a.message22
    // comes last.
    manager().checkMessages(0.5f);
    EXPECT_EQ(callLog().calls, (Calls{"b.message19", "a.message0", "b.message21", "a.message22"}));
    EXPECT_FALSE(manager().checkForMessage(a, TM_TOUCHED));

    a->destroy();
    // Posting to an object already marked for destruction leaves nothing in the queue.
    manager().postMessage(a, TM_TOUCHED, 0.0f);
    EXPECT_FALSE(manager().checkForMessage(a, TM_TOUCHED));
}

TEST_F(ObjectRegistryTest, Cancellations)
{
    RecordingObject* a = makeObject("a");
    RecordingObject* b = makeObject("b");
    manager().postMessage(a, TM_TOUCHED, 1.0f);
    manager().postMessage(b, TM_TOUCHED, 1.0f);
    manager().removeAllMessagesTo(a);
    EXPECT_TRUE(manager().checkForMessage(a, TM_TOUCHED)); // marked, not yet dropped
    manager().destroyMessages();
    EXPECT_FALSE(manager().checkForMessage(a, TM_TOUCHED));
    // Unlike removeAllMessagesTo, this empties the queue of b's messages at once, with no
    // destroyMessages call to follow.
    manager().destroyMessagesTo(b);
    EXPECT_TRUE(manager().getMessageQueue().empty());
}

TEST_F(ObjectRegistryTest, UnloadingTheWorldDropsEverything)
{
    RecordingObject* root = withUpdate(makeObject("r"));
    makeChild(root, "c");
    root->setName("root");
    // The root is now held by the registry, the update set, the name lookup and the control
    // points, and next as active object and message receiver. Unloading has to clear each of
    // these, or a pointer to a deleted object stays behind.
    manager().addControlPoint(root);
    manager().setActiveObject(root);
    manager().postMessage(root, TM_TOUCHED, 5.0f);

    manager().deleteAllRegisteredObjects();
    EXPECT_TRUE(manager().getAllRegisteredObjects().empty());
    EXPECT_TRUE(manager().getControlPointVector().empty());
    EXPECT_EQ(manager().getActiveObject(), nullptr);
    EXPECT_EQ(manager().getObjectFromNameHash("root"), nullptr);
    EXPECT_TRUE(manager().getMessageQueue().empty());
    // Numbering starts again at 1 after an unload.
    EXPECT_EQ(manager().getNewID(), 1u);

    // Nothing reaches a deleted object afterwards.
    callLog().calls.clear();
    // Ten seconds is past the message's delay of 5, so a message that outlived the unload would be
    // delivered here.
    manager().updateObjects(10.0f, UFT_DEFAULT, 0);
    EXPECT_TRUE(callLog().calls.empty());
}

TEST_F(ObjectRegistryTest, NameHashKeepsTheFirstHolder)
{
    RecordingObject* first = makeObject("first");
    RecordingObject* second = makeObject("second");
    first->setName("Jeep");
    second->setName("jeep"); // refused: the first keeps the name
    EXPECT_EQ(manager().getObjectFromNameHash("JEEP"), first);
    // Renaming second must not erase the entry for its old name, since first holds it.
    second->setName("other");
    EXPECT_EQ(manager().getObjectFromNameHash("jeep"), first);
    second->setName("jeep");
    // The same holds for destruction: second carries the name but not the entry, so its end must
    // leave first findable.
    second->immediateDestroy();
    EXPECT_EQ(manager().getObjectFromNameHash("Jeep"), first);
}

TEST_F(ObjectRegistryTest, RegistryOddsAndEnds)
{
    RecordingObject* a = makeObject("a");
    RecordingObject* b = makeObject("b");
    // With a's id on b, registering b replaces a under that key: the last one registered wins.
    b->m_id = a->m_id;
    manager().registerObject(b);
    EXPECT_EQ(manager().getAllRegisteredObjects().at(a->m_id), b);

    // One vector is shared by all callers and emptied on each request, so a caller must be done
    // with it before anything else asks for it.
    ObjectVector& scratch = manager().getObjectTempVector();
    scratch.push_back(a);
    EXPECT_EQ(&manager().getObjectTempVector(), &scratch);
    EXPECT_TRUE(scratch.empty());

    EXPECT_EQ(manager().addObjectSpawner(a), 0);
    EXPECT_EQ(manager().addObjectSpawner(a), 0);
    EXPECT_EQ(manager().getObjectSpawner(static_cast<int>(a->m_id)), a);

    // Starts with an entry so that the empty result proves the query clears the list before
    // filling it.
    ObjectVector found{a};
    manager().getObjectsFromGrid(Vec3(0, 0, 0), 100.0f, found, nullptr);
    EXPECT_TRUE(found.empty()); // no culler holds anything yet
    // Preset so that a miss can be seen to leave the caller's object untouched; the return value
    // alone tells hit from miss.
    IObject* hit = a;
    Vec3 point, normal;
    int material = 0;
    EXPECT_FALSE(manager().intersectLine(hit, point, normal, material, Vec3(0, 0, 0), Vec3(0, -10, 0), nullptr,
                                         true, true));
    EXPECT_EQ(hit, a);
    manager().removeObjectSpawner(a);
    manager().unregisterObject(b); // a keeps its registry entry's id slot empty now
    manager().registerObject(a);
}

TEST_F(ObjectRegistryTest, GridMapsFollowTheFlags)
{
    RecordingObject* o = makeObject("o");
    // In the grid without collision the object belongs to one map. Adding OF_HAS_COLLISION must
    // move it to the other, so it is not found in both.
    o->updateFlags(OF_IN_GRID, 0);
    EXPECT_EQ(manager().getObjectFromNoCollisionGrid(o->m_id), o);
    o->updateFlags(OF_HAS_COLLISION, 0);
    EXPECT_EQ(manager().getObjectFromNoCollisionGrid(o->m_id), nullptr);
    EXPECT_EQ(manager().getObjectFromGrid(o->m_id), o);
    ObjectVector all;
    makeChild(o, "c");
    manager().getAllObjectsFromGrid(all);
    // The child was given no grid flag here, yet it is listed along with its parent.
    EXPECT_EQ(all.size(), 2u);
    o->updateFlags(0, OF_IN_GRID);
    EXPECT_TRUE(manager().getAllObjectsFromGrid().empty());
    manager().updateObjectsInGrid();
}

TEST_F(ObjectRegistryTest, CameraComesFromItsTemplateEvenAfterAnUnload)
{
    IObject* camera = manager().getCamera();
    ASSERT_NE(camera, nullptr);
    // The first call makes the camera; later calls return the same object until an unload.
    EXPECT_EQ(manager().getCamera(), camera);
    EXPECT_EQ(camera->getName(), "Camera");
    EXPECT_EQ(manager().getObjectFromNameHash("camera"), camera);
    IObjectTemplate* cameraTemplate = templates().getTemplate("ObjectManagerCamera", kTestCameraClass);
    ASSERT_NE(cameraTemplate, nullptr);
    // The registry's reference and the camera's.
    EXPECT_EQ(static_cast<TestTemplate*>(cameraTemplate)->refCount(), 2);

    manager().deleteAllRegisteredObjects();
    IObjectTemplate* active = templates().createTemplate("Bundle", "level");
    // Gives up the reference from createTemplate. The registry's own keeps the template alive, so
    // active can still be compared at the end.
    active->release();
    IObject* again = manager().getCamera();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_template, cameraTemplate);
    // Making the camera again must not change which template is active.
    EXPECT_EQ(templates().getActiveObjectTemplate(), active);
}

TEST_F(ObjectRegistryTest, TheCameraKeepsItsTemplateWhenTheRegistryEmptiesFirst)
{
    // As at engine close: the registry empties while the manager still has
    // its camera, which goes only with the manager.
    auto& deleted = TestTemplate::deletedNames();
    // The list is shared between tests, so names from earlier ones are removed first.
    deleted.clear();
    IObject* camera = manager().getCamera();
    ASSERT_NE(camera, nullptr);
    // The registry lets go of its reference here, but the camera still has one, so the template
    // must survive.
    templates().deleteAll();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(camera->m_template->getName(), "ObjectManagerCamera");
    EXPECT_EQ(manager().getCamera(), camera);

    // Deleting the camera drops the last reference, and with it the template.
    manager().deleteAllRegisteredObjects();
    EXPECT_EQ(deleted, std::vector<std::string>{"ObjectManagerCamera"});
}

} // namespace
} // namespace worldtest
