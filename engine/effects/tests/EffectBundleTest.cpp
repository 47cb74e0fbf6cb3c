// Effect bundles: the template's member bits and materials, the drawn
// lifetime, the water band, the routing of messages and inputs to members,
// the count of playing emitters up the chain, the view distance the object
// manager's frustum query keeps to, and a spring starting a bundle on a
// listed ground material.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/math/Frustum.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "EmitterFakes.h"

namespace {

using namespace effectstest;
using worldtest::FakeTerrain;

// Runs effect bundles against recording members, whose calls land in the world tests' shared log,
// so a test acts on a bundle and compares what was logged with an exact, ordered list of messages.
// The log is drained on each read, and tests that care about routing drain it once after making
// the bundle to drop whatever creation logged. Bundles find their members by template name, so a
// member's template has to be in the registry before the bundle is made. Time is passed in either
// through the object manager's update pass or straight into a bundle's update, which leaves the
// rest of the world still.
constexpr float kDt = 1.0f / 30.0f;

class EffectBundleTest : public EmitterTestBase {
protected:
    // A bundle template of recording members "m0".."m(n-1)".
    EffectBundleTemplate* bundleTemplate(const std::string& name, int members, float timeToLive = 0.0f)
    {
        auto* t = named(new EffectBundleTemplate(), name);
        // With CRDNone the draw gives the first value itself, so a test picks the exact lifetime:
        // -1 here shows up as an mTimeToLive of -1 in a member bundle.
        t->setTimeToLive(RandomDistribution{CRDNone, timeToLive, 0.0f, false});
        for (int i = 0; i < members; ++i) {
            const std::string member = "m" + std::to_string(i);
            // Members are shared by name within a test. A second bundle template asking for "m0"
            // uses the one already registered instead of registering another under the same name.
            if (!templates().getTemplate(member))
                named(new worldtest::TestTemplate(), member);
            t->addTemplate(member);
        }
        return t;
    }
    // Returns the messages logged since the last call. The whole log is cleared, including the
    // calls filtered out here, so each comparison starts from an empty list.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const std::string& call : worldtest::callLog().calls)
            if (call.find(".message") != std::string::npos)
                out.push_back(call);
        worldtest::callLog().calls.clear();
        return out;
    }
};

TEST_F(EffectBundleTest, TemplateMembersBitsAndMaterials)
{
    EffectBundleTemplate* t = bundleTemplate("b", 2);
    EXPECT_EQ(t->getClassID(), 38004u);
    EXPECT_EQ(t->queryImplementation(38004), t);
    // The base class's ID must answer with the BundleTemplate part of the object, hence the cast
    // on the expected pointer.
    EXPECT_EQ(t->queryImplementation(38001), static_cast<BundleTemplate*>(t));
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 1);
    t->setStartOnEffects(0x10, 1);
    t->setStopOnEffects(0x3, 0);
    // With two members the valid indices are 0 and 1. A setter given -1 or 2 changes nothing, and
    // the getters answer 0 there, the same as for a member with no bits set.
    for (int bad : {-1, 2})
        t->setStartOnEffects(0xff, bad);
    EXPECT_EQ(t->getStartOnEffects(1), 0x10u);
    EXPECT_EQ(t->getStopOnEffects(0), 0x3u);
    EXPECT_EQ(t->getStartOnEffects(0), 0u);
    EXPECT_EQ(t->getStartOnEffects(2), 0u);
    EXPECT_EQ(t->getStopOnEffects(-1), 0u);

    // Both limits at -1 mean no water band. Setting the minimum alone is enough to put a bundle
    // under water control, as the water test below does.
    EXPECT_EQ(t->getMinDistanceUnderWaterSurface(), -1.0f);
    EXPECT_EQ(t->getMaxDistanceUnderWaterSurface(), -1.0f);
    EXPECT_EQ(t->getLodDistance(), 500.0f);
    t->addWorkOnMaterial(5);
    t->addWorkOnMaterial(9);
    auto* materials = static_cast<IEffectMaterials*>(t->queryImplementation(IID_IEffectMaterials));
    ASSERT_NE(materials, nullptr);
    EXPECT_TRUE(materials->worksOnMaterial(9));
    EXPECT_FALSE(materials->worksOnMaterial(6));
}

TEST_F(EffectBundleTest, LifetimeDrawnAtConstruction)
{
    // One second of updates, then the bundle goes.
    EffectBundleTemplate* once = bundleTemplate("once", 1, 1.0f);
    auto* b = make<EffectBundle>(once);
    // Masking both flags checks them together: a bundle with a lifetime has to be updated and must
    // not start disabled.
    EXPECT_EQ(b->m_flags & (OF_HAS_UPDATE | OF_DISABLED), OF_HAS_UPDATE);
    // 29 steps of 1/30 make about 0.97 s, short of the one second lifetime. Thirty reach 1 only up
    // to float rounding, so a second tick after the check puts the total clearly past it.
    for (int i = 0; i < 29; ++i)
        tick(kDt);
    EXPECT_FALSE(objectsOf(once).empty());
    tick(kDt);
    tick(kDt);
    EXPECT_TRUE(objectsOf(once).empty());
    EXPECT_TRUE(objectsOf(templates().getTemplate("m0")).empty()) << "members go with it";

    // Lifetime 0: never updated, never expires.
    EffectBundleTemplate* forever = bundleTemplate("forever", 0, 0.0f);
    b = make<EffectBundle>(forever);
    EXPECT_EQ(b->m_flags & (OF_HAS_UPDATE | OF_DISABLED), OF_DISABLED);
    // Called directly because the manager has no reason to update this bundle. Even 100 seconds at
    // once must not expire a lifetime of 0.
    b->handleUpdate(100.0f, 3);
    EXPECT_FALSE(b->isObjectDestroyed());

    // Negative: half a second without a parent, no limit as a member.
    EffectBundleTemplate* negative = bundleTemplate("negative", 0, -1.0f);
    b = make<EffectBundle>(negative);
    EXPECT_EQ(b->mTimeToLive, 0.5f);
    EXPECT_EQ(b->m_flags & (OF_HAS_UPDATE | OF_DISABLED), OF_HAS_UPDATE);
    auto* outer = bundleTemplate("outer", 0, 0.0f);
    outer->addTemplate("negative");
    auto* o = make<EffectBundle>(outer);
    auto* member = static_cast<EffectBundle*>(o->m_firstChild);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->mTimeToLive, -1.0f);
    member->handleUpdate(10.0f, 3);
    EXPECT_FALSE(member->isObjectDestroyed());
}

TEST_F(EffectBundleTest, WaterBandStartsAndStopsMembersAndSilencesMessages)
{
    FakeTerrain terrain;
    // Depth is this height less the bundle's y, so y = 8 lies at depth 10 - 8 = 2.
    terrain.water = 10.0f;
    EffectBundleTemplate* t = bundleTemplate("b", 2);
    t->setMinDistanceUnderWaterSurface(1.0f);
    // The maximum left at -1: every depth is above it, nothing ever starts.
    auto* b = make<EffectBundle>(t);
    // The lifetime is 0, so the update flag can only come from the water limit set above.
    EXPECT_TRUE(b->m_flags & OF_HAS_UPDATE);
    messages();
    b->setAbsolutePosition(Vec3(0.0f, 8.0f, 0.0f));
    b->handleUpdate(kDt, 3);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(terrain.lastWaterQueryY, 10.0f) << "asked at y + 2";

    t->setMaxDistanceUnderWaterSurface(3.0f);
    // The band is now depth 1 to 3, and only crossing its edge sends anything: message 0 on entry,
    // message 1 on leaving. At y = 7.5 the depth is 2.5, still inside, so nothing is repeated. At
    // y = 11 the depth is -1, outside as before, so no second stop is sent. Depth 1 equals the
    // minimum and counts as inside.
    struct Step {
        float y;
        std::vector<std::string> sent;
    } steps[] = {
        {8.0f, {"m0.message0", "m1.message0"}}, // depth 2
        {7.5f, {}},                             // still inside
        {6.0f, {"m0.message1", "m1.message1"}}, // depth 4
        {11.0f, {}},                            // above the surface
        {9.0f, {"m0.message0", "m1.message0"}}, // depth 1
    };
    for (const Step& s : steps) {
        b->setAbsolutePosition(Vec3(0.0f, s.y, 0.0f));
        b->handleUpdate(kDt, 3);
        EXPECT_EQ(messages(), s.sent) << s.y;
    }
    // A water-controlled bundle ignores messages, and counts no emitters.
    b->handleMessage(static_cast<TemplateMessage>(3), nullptr);
    EXPECT_TRUE(messages().empty());
    b->addNumEmittersPlaying();
    EXPECT_EQ(b->mNumEmittersPlaying, 0);
}

TEST_F(EffectBundleTest, TriggerMessagesStartBeforeStopAndThenReachEveryMember)
{
    EffectBundleTemplate* t = bundleTemplate("b", 3);
    t->setStartOnEffects(0x10, 0);
    t->setStopOnEffects(0x10, 0);
    t->setStopOnEffects(0x10 | 0x8, 1);
    t->setStartOnEffects(0x40, 2);
    auto* b = make<EffectBundle>(t);
    messages();
    // Message n is looked up as bit n + 1: 3 tests 0x10, 2 tests 0x8 and 5 tests 0x40. Member 0
    // has 0x10 in both masks and gets only the start. Message 6 tests 0x80, which no member lists,
    // so it is just passed on. The start or stop messages go out before the original message
    // reaches the members.
    struct Case {
        int message;
        std::vector<std::string> sent;
    } cases[] = {
        {3, {"m0.message0", "m1.message1", "m0.message3", "m1.message3", "m2.message3"}},
        {2, {"m1.message1", "m0.message2", "m1.message2", "m2.message2"}},
        {5, {"m2.message0", "m0.message5", "m1.message5", "m2.message5"}},
        {6, {"m0.message6", "m1.message6", "m2.message6"}},
        {0, {"m0.message0", "m1.message0", "m2.message0"}},
    };
    for (const Case& c : cases) {
        b->handleMessage(static_cast<TemplateMessage>(c.message), nullptr);
        EXPECT_EQ(messages(), c.sent) << c.message;
    }
}

TEST_F(EffectBundleTest, InputsInPriorityOrderOneMessageAMember)
{
    EffectBundleTemplate* t = bundleTemplate("b", 3);
    t->setStartOnEffects(0x1, 0);
    t->setStopOnEffects(0x1, 0); // both: started
    t->setStopOnEffects(0x2, 1);
    t->setStartOnEffects(0x4, 1);
    t->setStopOnEffects(0x4, 2);
    auto* b = make<EffectBundle>(t);
    messages();
    auto press = [](std::initializer_list<int> inputs, float value = 1.0f) {
        io::PlayerInput in;
        for (int i : inputs) {
            in.setEnabled(i, true);
            in.m_values[i] = value;
        }
        return in;
    };
    // Inputs 8, 9 and 10 test bits 0x1, 0x2 and 0x4 in that order, and the first match settles a
    // member. With 9 and 10 both pressed, member 1 is stopped by 0x2 and its start on 0x4 is never
    // used; with 10 alone that start applies. Unlike messages, the input itself is not passed on
    // as a message.
    struct Case {
        io::PlayerInput input;
        std::vector<std::string> sent;
    } cases[] = {
        {press({8}), {"m0.message0"}},
        {press({9, 10}), {"m1.message1", "m2.message1"}}, // the action input comes first
        {press({10}), {"m1.message0", "m2.message1"}},
        {press({8, 9, 10}, 0.5f), {}}, // not above 0.5
    };
    for (const Case& c : cases) {
        b->handlePlayerInput(nullptr, c.input, kDt);
        EXPECT_EQ(messages(), c.sent);
    }
    // The value is set but the input is not enabled, so it must not count as pressed.
    io::PlayerInput unmasked;
    unmasked.m_values[8] = 1.0f;
    b->handlePlayerInput(nullptr, unmasked, kDt);
    EXPECT_TRUE(messages().empty());
    Emitter::mDebugNoParticles = true;
    b->handlePlayerInput(nullptr, press({8}), kDt);
    EXPECT_TRUE(messages().empty());
}

TEST_F(EffectBundleTest, AStartingEmitterCountsInEveryEnclosingBundle)
{
    movingTemplate("p");
    auto* e = named(new EmitterTemplate(), "e");
    e->setTemplate("p");
    e->setLodDistance(120.0f);
    EffectBundleTemplate* inner = bundleTemplate("inner", 0);
    inner->addTemplate("e");
    EffectBundleTemplate* outer = bundleTemplate("outer", 0);
    outer->addTemplate("inner");
    auto* o = make<EffectBundle>(outer);
    auto* i = static_cast<EffectBundle*>(o->m_firstChild);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(o->m_flags & OF_DISABLED);
    // Both inits took the first-child chain's emitter distance.
    EXPECT_EQ(inner->getLodDistance(), 120.0f);
    EXPECT_EQ(outer->getLodDistance(), 120.0f);

    // The outer bundle passes the start to its member bundle, which passes it to the emitter. The
    // emitter then reports up the chain, adding one to each bundle and clearing the disabled flag
    // that their lifetime of 0 had given them.
    o->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    EXPECT_EQ(i->mNumEmittersPlaying, 1);
    EXPECT_EQ(o->mNumEmittersPlaying, 1);
    EXPECT_FALSE(o->m_flags & OF_DISABLED);
    EXPECT_FALSE(i->m_flags & OF_DISABLED);
    o->handleMessage(static_cast<TemplateMessage>(1), nullptr);
    EXPECT_EQ(o->mNumEmittersPlaying, 1) << "the count never falls";
}

TEST_F(EffectBundleTest, StartAtCreationPlaysTheWholeBundle)
{
    movingTemplate("p");
    auto* e = named(new EmitterTemplate(), "e");
    e->setTemplate("p");
    e->setStartAtCreation(true);
    // The emitter heads the first-child chain that init looks down.
    EffectBundleTemplate* t = bundleTemplate("b", 0);
    t->addTemplate("e");
    // Registered and added by hand, since asking bundleTemplate for a member would put "m0" ahead
    // of the emitter.
    named(new worldtest::TestTemplate(), "m0");
    t->addTemplate("m0");
    auto* b = make<EffectBundle>(t);
    auto* emitter = static_cast<Emitter*>(b->m_firstChild);
    EXPECT_TRUE(emitter->mPlaying);
    // The bundle answers the emitter's setting by starting all its members, so the recording
    // member gets message 0 as well. The emitter itself writes nothing to this log.
    EXPECT_EQ(messages(), (std::vector<std::string>{"m0.message0"}));
    // Parentless emitters start themselves.
    auto* alone = make(e);
    EXPECT_TRUE(alone->mPlaying);
}

TEST_F(EffectBundleTest, FrustumQueriesLeaveOutBundlesBeyondTheirDistance)
{
    EffectBundleTemplate* t = bundleTemplate("b", 0, 0.0f);
    t->setLodDistance(501.0f);
    auto* near = make<EffectBundle>(t);
    near->setAbsolutePosition(Vec3(0.0f, 0.0f, 500.0f));
    auto* far = make<EffectBundle>(t);
    far->setAbsolutePosition(Vec3(0.0f, 0.0f, 502.0f));
    // A lifetime of 0 leaves both bundles disabled. Clearing that on both leaves distance as the
    // only difference between them.
    for (IObject* o : {static_cast<IObject*>(near), static_cast<IObject*>(far)})
        o->updateFlags(0, OF_DISABLED);
    // The query reads the object grid, so the grid has to catch up with the moves made above
    // first.
    manager().updateObjectsInGrid();
    Frustum frustum;
    frustum.setupFrustum(1.0f, 1.0f, 1.0f, 2000.0f);
    frustum.transform(Mat4());
    ObjectVector seen;
    manager().getNoCollisionObjectsFromGrid(frustum, seen, nullptr, false, 0.0f);
    // Seen from the origin, 500 is within the limit of 501 and 502 is beyond it. The query after
    // this one does find the far bundle, so the frustum reaches it and only its distance kept it
    // out here.
    EXPECT_NE(std::find(seen.begin(), seen.end(), near), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), far), seen.end());

    // Without the effect services nothing is left out.
    unregisterEffectServices();
    // The vector is not cleared, but the far bundle was just shown to be missing from it, so
    // finding it now proves that this query added it.
    manager().getNoCollisionObjectsFromGrid(frustum, seen, nullptr, false, 0.0f);
    EXPECT_NE(std::find(seen.begin(), seen.end(), far), seen.end());
}

TEST_F(EffectBundleTest, FirstPersonFieldOfViewOfEffectObjects)
{
    EffectBundleTemplate* t = bundleTemplate("b", 1);
    auto* b = make<EffectBundle>(t);
    auto* e = make(named(new EmitterTemplate(), "e"), b);
    EXPECT_EQ(b->m_firstPersonFov, -1.0f);
    EXPECT_EQ(e->m_firstPersonFov, -1.0f);
    ASSERT_NE(effectServices, nullptr);
    effectServices->setFirstPersonFov(e, 55.0f);
    effectServices->setFirstPersonFov(b->m_firstChild, 55.0f); // a recording member: untouched
    EXPECT_EQ(e->m_firstPersonFov, 55.0f);
    float distance = 0.0f;
    // Only a bundle template has a distance to give; for the emitter's template the answer is
    // false. The bundle's first child at init was a recording member, not an emitter, so its
    // distance is still the default 500.
    EXPECT_FALSE(effectServices->getEffectBundleDistance(e->m_template, distance));
    EXPECT_TRUE(effectServices->getEffectBundleDistance(t, distance));
    EXPECT_EQ(distance, 500.0f);
}

// The spring starts its effect bundle when a wheel touches a material the
// bundle's template lists, and the bundle starts its emitter.
TEST_F(EffectBundleTest, ASpringStartsABundleOnAListedMaterial)
{
    movingTemplate("p");
    auto* e = named(new EmitterTemplate(), "dust");
    e->setTemplate("p");
    EffectBundleTemplate* bundle = bundleTemplate("dustBundle", 0);
    bundle->addTemplate("dust");
    bundle->addWorkOnMaterial(5);
    auto* springTemplate = named(new SpringTemplate(), "spring");
    springTemplate->addTemplate("dustBundle");
    auto* spring = make<Spring>(springTemplate);
    auto* fx = dynamic_cast<EffectBundle*>(spring->m_firstChild);
    ASSERT_NE(fx, nullptr);
    auto* emitter = static_cast<Emitter*>(fx->m_firstChild);
    EXPECT_FALSE(emitter->mPlaying);

    // A collision only notes the contact and its material, the last argument; the update that
    // follows acts on it. Each collision therefore comes before its update. Material 6 is not in
    // the bundle's list, which holds just 5.
    spring->handleCollision(nullptr, Vec3(), Vec3(0, 1, 0), Vec3(), 0, 6);
    spring->handleUpdate(kDt, 0);
    EXPECT_FALSE(emitter->mPlaying) << "not a listed material";
    spring->handleCollision(nullptr, Vec3(), Vec3(0, 1, 0), Vec3(), 0, 5);
    spring->handleUpdate(kDt, 0);
    EXPECT_TRUE(emitter->mPlaying);
    EXPECT_EQ(fx->mNumEmittersPlaying, 1);
    // Contact lasts for one update. With no new collision since the previous one, the spring stops
    // the bundle, which stops its emitter.
    spring->handleUpdate(kDt, 0); // no contact: stopped
    EXPECT_FALSE(emitter->mPlaying);
}

} // namespace
