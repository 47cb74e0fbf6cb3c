// The fire arms bundle over real fire arms: the turn of fire, firing all at
// once, the fire and reload gates, what counts as one of its fire arms, its
// ammunition and what it hands on to each fire arm.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "BundleTestSupport.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "game/objects/weapons/HandFireArms.h"

namespace bundletest {
namespace {

// Fire arms that note the messages the bundle passes them; the shared log
// shows the order across fire arms.
std::vector<std::string>& shots()
{
    static std::vector<std::string> log;
    return log;
}

class RecordingFireArms : public FireArms {
public:
    using FireArms::FireArms;
    void handleMessage(TemplateMessage kind, IPlayer* player) override
    {
        shots().push_back(m_template->getName() + ":" + std::to_string(static_cast<int>(kind)));
        FireArms::handleMessage(kind, player);
    }
    float aiDeviation() const { return m_aiDeviation; }
};

class RecordingFireArmsTemplate : public FireArmsTemplate {
public:
    IObject* createObject() const override { return new RecordingFireArms(this); }
};

class RecordingHandFireArms : public HandFireArms {
public:
    using HandFireArms::HandFireArms;
    void handleMessage(TemplateMessage kind, IPlayer* player) override
    {
        shots().push_back(m_template->getName() + ":" + std::to_string(static_cast<int>(kind)));
        HandFireArms::handleMessage(kind, player);
    }
};

class RecordingHandFireArmsTemplate : public HandFireArmsTemplate {
public:
    IObject* createObject() const override { return new RecordingHandFireArms(this); }
};

class FireArmsBundleTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        shots().clear();
    }
    RecordingFireArmsTemplate* gun(const std::string& name, int magSize = 30, int numOfMag = 3)
    {
        auto* t = makeTemplate<RecordingFireArmsTemplate>(name);
        t->magSize = magSize;
        t->numOfMag = numOfMag;
        return t;
    }
    // A bundle of the named children, built as the object manager builds it;
    // the object manager takes it down with the test.
    FireArmsBundle* bundle(const std::string& name, std::initializer_list<std::string> children,
                           bool fireAllAtOnce = false)
    {
        auto* t = makeTemplate<FireArmsBundleTemplate>(name);
        t->fireAllAtOnce = fireAllAtOnce;
        t->roundOfFire = 4.0f;
        t->reloadTime = 2.0f;
        for (const std::string& child : children)
            t->addTemplate(child);
        return build<FireArmsBundle>(t);
    }
    // Fire, then let the fire timer run out.
    void fireAndWait(FireArmsBundle* b, int kind = 6)
    {
        b->handleMessage(TemplateMessage(kind), nullptr);
        b->handleUpdate(0.3f, 0);
    }
};

TEST_F(FireArmsBundleTest, FireArmsTakeTurnsOrAllFireTogether)
{
    gun("a");
    gun("b");
    gun("c");
    makeTemplate<RecordingHandFireArmsTemplate>("pistol");

    struct Case {
        bool fireAllAtOnce;
        std::vector<int> kinds;
        std::vector<std::string> shots;
    };
    const Case cases[] = {
        {false, {6, 6, 7, 6}, {"a:6", "b:6", "c:7", "a:6"}},
        {true, {6, 7}, {"a:6", "b:6", "c:6", "a:7", "b:7", "c:7"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fireAllAtOnce ? "all at once" : "in turn");
        shots().clear();
        // The hand fire arm is passed over.
        FireArmsBundle* b = bundle("pod" + std::to_string(n++), {"a", "pistol", "b", "c"}, c.fireAllAtOnce);
        EXPECT_EQ(b->getNumFireArms(), 3);
        EXPECT_NE(b->m_flags & 0x800, 0u);
        for (int kind : c.kinds) {
            b->handleMessage(TemplateMessage(kind), nullptr);
            // One fire timer per shot, whatever the number of fire arms.
            EXPECT_FLOAT_EQ(b->m_fireTimer, 0.25f);
            b->handleUpdate(0.3f, 0);
        }
        EXPECT_EQ(shots(), c.shots);
    }
}

class CountingCallback : public FireArmsCallback {
public:
    void fire() override { ++shots; }
    int shots = 0;
};

TEST_F(FireArmsBundleTest, FireCallbacksHearEveryBundleShotOnce)
{
    gun("a");
    gun("b");
    FireArmsBundle* b = bundle("twin", {"a", "b"}, true);
    CountingCallback first, second;
    b->addFireCallback(&first);
    b->addFireCallback(&second);
    fireAndWait(b);
    fireAndWait(b, 7);
    EXPECT_EQ(first.shots, 2) << "two fire arms fired together count as one shot";
    EXPECT_EQ(second.shots, 2);
    // A shot the fire timer holds back is not one.
    b->handleMessage(TemplateMessage(6), nullptr);
    b->handleMessage(TemplateMessage(6), nullptr);
    EXPECT_EQ(first.shots, 3);
}

TEST_F(FireArmsBundleTest, TimersGateFireAndReload)
{
    gun("a");
    gun("b");
    makeTemplate<RecordingHandFireArmsTemplate>("pistol");
    FireArmsBundle* b = bundle("twin", {"a", "pistol", "b"});

    b->handleMessage(TemplateMessage(6), nullptr);
    EXPECT_EQ(shots(), std::vector<std::string>{"a:6"});
    // While the fire timer runs, fire and reload are dropped.
    b->handleMessage(TemplateMessage(7), nullptr);
    b->handleMessage(TemplateMessage(9), nullptr);
    EXPECT_EQ(shots(), std::vector<std::string>{"a:6"});
    EXPECT_FLOAT_EQ(b->m_reloadTimer, 0.0f);
    EXPECT_EQ(b->m_nextFireArm, 1);

    // A replayed update moves no timer; a normal one lets it end below 0.
    b->handleUpdate(1.0f, 4);
    EXPECT_FLOAT_EQ(b->m_fireTimer, 0.25f);
    b->handleUpdate(0.3f, 0);
    EXPECT_FLOAT_EQ(b->m_fireTimer, -0.05f);
    b->handleUpdate(0.3f, 0);
    EXPECT_FLOAT_EQ(b->m_fireTimer, -0.05f) << "a timer at or below 0 stays where it ended";

    // The reload reaches every child, hand fire arms too, and starts the turn again.
    shots().clear();
    b->handleMessage(TemplateMessage(9), nullptr);
    EXPECT_EQ(shots(), (std::vector<std::string>{"a:9", "pistol:9", "b:9"}));
    EXPECT_FLOAT_EQ(b->m_reloadTimer, 2.0f);
    EXPECT_EQ(b->m_nextFireArm, 0);
    shots().clear();
    b->handleMessage(TemplateMessage(6), nullptr);
    b->handleMessage(TemplateMessage(9), nullptr);
    EXPECT_TRUE(shots().empty());
    b->handleUpdate(2.5f, 0);
    b->handleMessage(TemplateMessage(6), nullptr);
    EXPECT_EQ(shots(), std::vector<std::string>{"a:6"});

    // Other messages pass to every child whatever the timers.
    shots().clear();
    b->handleMessage(TemplateMessage(3), nullptr);
    EXPECT_EQ(shots(), (std::vector<std::string>{"a:3", "pistol:3", "b:3"}));
}

TEST_F(FireArmsBundleTest, ATurnPastTheLastFireArmFiresNoneAndStartsAgain)
{
    gun("a");
    gun("b");
    FireArmsBundle* b = bundle("pair", {"a", "b"});
    b->m_nextFireArm = 5; // fire arms were taken away
    fireAndWait(b);
    EXPECT_TRUE(shots().empty());
    EXPECT_EQ(b->m_nextFireArm, 0);
    fireAndWait(b);
    EXPECT_EQ(shots(), std::vector<std::string>{"a:6"});

    // Without fire arms the fire timer still starts and there is nothing to count.
    FireArmsBundle* empty = bundle("empty", {});
    empty->handleMessage(TemplateMessage(6), nullptr);
    EXPECT_FLOAT_EQ(empty->m_fireTimer, 0.25f);
    EXPECT_EQ(empty->getTotalAmmo(), 0);
    EXPECT_TRUE(empty->getAmmo().empty());
    EXPECT_EQ(empty->getProjectileTemplate(), nullptr);
}

TEST_F(FireArmsBundleTest, AmmunitionOfTheFireArmsOnly)
{
    gun("small", 10, 2);
    gun("large", 30, 1);
    gun("endless", 30, -1);
    gun("huge", std::numeric_limits<int>::max(), 2);
    auto* pistol = makeTemplate<RecordingHandFireArmsTemplate>("pistol");
    pistol->magSize = 7;
    pistol->numOfMag = 4;

    struct Case {
        const char* name;
        std::initializer_list<std::string> children;
        int total;
        std::vector<std::int32_t> ammo;
    };
    const Case cases[] = {
        {"two guns and a pistol", {"small", "pistol", "large"}, 50, {10, 10, 30}},
        {"one unlimited", {"large", "endless", "small"}, -1, {30, 30, 10, 10}},
        {"more than an int holds", {"huge", "small"}, std::numeric_limits<int>::max(),
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FireArmsBundle* b = bundle(c.name, c.children);
        EXPECT_EQ(b->getTotalAmmo(), c.total);
        EXPECT_EQ(b->getAmmo(), c.ammo);
        EXPECT_EQ(b->getAmmo(), c.ammo) << "asking again gives the same list";
    }
}

TEST_F(FireArmsBundleTest, FakeFireAndDeviationReachEachFireArm)
{
    gun("a");
    gun("b");
    makeTemplate<RecordingHandFireArmsTemplate>("pistol");
    FireArmsBundle* b = bundle("pair", {"a", "pistol", "b"});
    b->setFakeFire(true);
    b->setAIDeviation(1.5f);
    std::vector<bool> fake;
    std::vector<float> deviation;
    for (IObject* c = b->getChild(); c; c = c->m_nextSibling) {
        auto* arms = dynamic_cast<FireArms*>(c);
        ASSERT_NE(arms, nullptr);
        fake.push_back(arms->getFakeFire());
        if (auto* recording = dynamic_cast<RecordingFireArms*>(c))
            deviation.push_back(recording->aiDeviation());
    }
    EXPECT_EQ(fake, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(deviation, (std::vector<float>{1.5f, 1.5f}));
    EXPECT_EQ(b->getFireArmsPosition(), b->getAbsolutePosition());
}

TEST(FireArmsBundleTemplate, DefaultsAndClass)
{
    auto* t = new FireArmsBundleTemplate();
    EXPECT_EQ(t->getClassID(), CID_FireArmsBundleTemplate);
    EXPECT_EQ(t->queryImplementation(CID_FireArmsBundleTemplate), t);
    EXPECT_NE(t->queryImplementation(CID_BundleTemplate), nullptr);
    EXPECT_EQ(t->inputFire, 8);
    EXPECT_EQ(t->inputReload, 9);
    EXPECT_FLOAT_EQ(t->roundOfFire, 10.0f);
    EXPECT_FLOAT_EQ(t->reloadTime, 1.0f);
    EXPECT_FLOAT_EQ(t->numOfMag, 3.0f);
    EXPECT_FALSE(t->fireAllAtOnce);
    t->release();
}

} // namespace
} // namespace bundletest
