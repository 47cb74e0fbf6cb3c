/*
 * Builds object trees from small bundle templates and checks which children appear, where they
 * sit, which ids they carry and how they break away. Tests register templates, add entries by name
 * and, where a tree is needed, let build() turn a template into live objects whose sibling list is
 * then walked. A child is tied to its template entry by index, so many checks compare the two. The
 * active entry index and randomCounter are shared state, which makes the order of calls matter.
 */
#include "ObjectKindFakes.h"

namespace kindtest {
namespace {

class BundleTest : public ObjectKindTest {
protected:
    void SetUp() override
    {
        ObjectKindTest::SetUp();
        // Set after the base SetUp so that each test starts from a known counter; from 1, the
        // first pick out of two variants is number 2.
        randomCounter = 1;
    }

    // Takes a snapshot in sibling order, so a test can still reach the children after they have
    // been detached from the parent.
    static std::vector<IObject*> childrenOf(IObject* o)
    {
        std::vector<IObject*> out;
        for (IObject* c = o->m_firstChild; c; c = c->m_nextSibling)
            out.push_back(c);
        return out;
    }
    static std::vector<std::string> childTemplates(IObject* o)
    {
        std::vector<std::string> out;
        for (IObject* c : childrenOf(o))
            out.push_back(c->m_template->getName());
        return out;
    }
};

TEST_F(BundleTest, NumberedVariantsAreTakenInTurnFromOneCounter)
{
    for (const char* name : {"a1", "a2", "b"})
        makeTemplate<SimpleObjectTemplate>(name);
    auto* t = makeTemplate<BundleTemplate>("tank");
    t->addTemplate("a");
    // No template named plain "a" is registered: the picked number is appended to the entry's
    // name, giving a1 or a2.
    t->setRandomGeometries(2, 0);
    t->addTemplate("b");
    // The picks match counter % count + 1: counter 1 gives 2, counter 2 gives 1, counter 3 gives 2
    // again. Entry b must leave the counter alone; if it advanced it too, the counter would read
    // 1, 3, 5 and a2 would come every time.
    const std::vector<std::vector<std::string>> expected = {{"a2", "b"}, {"a1", "b"}, {"a2", "b"}};
    for (const auto& want : expected)
        EXPECT_EQ(childTemplates(build(t)), want);

    // With three variants the counter continues from where it stands.
    for (const char* name : {"w1", "w2", "w3"})
        makeTemplate<SimpleObjectTemplate>(name);
    auto* wrecks = makeTemplate<BundleTemplate>("wrecks");
    wrecks->addTemplate("w");
    wrecks->setRandomGeometries(3, 0);
    randomCounter = 1;
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(childTemplates(build(wrecks))[0]);
    // 1 % 3 + 1 = 2, then 3, then 3 % 3 + 1 = 1, and the fourth build wraps round to w2.
    EXPECT_EQ(seen, (std::vector<std::string>{"w2", "w3", "w1", "w2"}));
}

TEST_F(BundleTest, ChildrenKeepTheirEntryIndexAndTransformation)
{
    makeTemplate<BundleTemplate>("turret");
    auto* t = makeTemplate<BundleTemplate>("tank");
    // An entry whose template does not exist builds no child but still takes up index 0, so the
    // turret gets child id 1 although it is the first child.
    t->addTemplate("missing");
    t->addTemplate("turret");
    t->setPosition(Vec3(0, 2, 1), 1);
    Bundle* tank = build<Bundle>(t);
    tank->setAbsolutePosition(Vec3(10, 0, 0));
    const auto children = childrenOf(tank);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->getChildId(), 1);
    expectVec(children[0]->getRelativePosition(), Vec3(0, 2, 1));
    expectVec(children[0]->getAbsolutePosition(), Vec3(10, 2, 1));
    // Addresses are compared, not values: the child refers to the matrix held in its parent's
    // template entry instead of a copy. The root was built from no entry and reports a position at
    // the origin.
    EXPECT_EQ(&static_cast<Bundle*>(children[0])->getBundleTransformation(), &t->getTransformation(1));
    expectVec(tank->getBundleTransformation().getPosition(), Vec3());
}

TEST_F(BundleTest, EntryListOperationsIgnoreIndicesOutOfRange)
{
    auto* t = makeTemplate<BundleTemplate>("tank");
    EXPECT_EQ(t->listTemplates(), "");
    t->addTemplate("body");
    // Adding an entry makes it the active one. The index is a static member, so it is shared by
    // all bundle templates.
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 0);
    t->addTemplate("turret");
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 1);
    EXPECT_EQ(t->listTemplates(), "0 body\n1 turret\n");
    t->setActiveTemplate(0);
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 0);
    t->setActiveTemplate(2);
    t->setActiveTemplate(-1);
    EXPECT_EQ(BundleTemplate::mActiveMemberId, 0);

    // With two entries, -1 lies just below the valid range and 2 just above it. Setters must
    // change nothing and getters must return defaults; the count of 2 checked after the loop shows
    // that nothing was removed.
    for (int bad : {-1, 2}) {
        t->removeTemplate(bad);
        t->setPosition(Vec3(1, 1, 1), bad);
        t->setInputId(3, bad);
        t->setRotation(Vec3(90, 0, 0), bad);
        t->setTransformation(Mat4(), bad);
        EXPECT_EQ(t->getTemplate(bad), "");
        expectVec(t->getPosition(bad), Vec3());
        expectVec(t->getRotation(bad), Vec3());
        EXPECT_EQ(t->getTransformation(bad).getPosition(), Vec3());
    }
    EXPECT_EQ(t->getNoTemplates(), 2);
    t->removeTemplate(1);
    EXPECT_EQ(t->listTemplates(), "0 body\n");

    // The last column of an entry's matrix is forced back to 0, 0, 0, 1: the 5 and 7 put there are
    // dropped, while the position row is kept.
    Mat4 m;
    m(0, 3) = 5.0f;
    m(3, 3) = 7.0f;
    m.setPosition(Vec3(1, 2, 3));
    t->setTransformation(m, 0);
    EXPECT_EQ(t->getTransformation(0)(0, 3), 0.0f);
    EXPECT_EQ(t->getTransformation(0)(3, 3), 1.0f);
    expectVec(t->getPosition(0), Vec3(1, 2, 3));
    t->clearTemplateList();
    EXPECT_EQ(t->getNoTemplates(), 0);
}

TEST_F(BundleTest, RotationOfAnEntryIsBuiltFromYawPitchAndRoll)
{
    auto* t = makeTemplate<BundleTemplate>("tank");
    t->addTemplate("turret");
    t->setPosition(Vec3(0, 2, 0), 0);
    t->setRotation(Vec3(90, 0, 0), 0);
    expectVec(t->getRotation(0), Vec3(90, 0, 0), 1e-3f);
    expectVec(t->getPosition(0), Vec3(0, 2, 0));
    BundleTemplate::TemplateInfo* entry = t->getInfo(0);
    expectVec(entry->getRotation(), Vec3()); // only the entry's own setter stores angles
    entry->setRotation(Vec3(0, 30, 0));
    expectVec(entry->getRotation(), Vec3(0, 30, 0));
    // The angles come back from the matrix with some rounding, hence the wider tolerance.
    expectVec(t->getRotation(0), Vec3(0, 30, 0), 0.05f);
    // A quarter yaw turns the forward row onto the x axis (either way), keeping up.
    t->setRotation(Vec3(90, 0, 0), 0);
    EXPECT_NEAR(std::fabs(t->getTransformation(0).getRow(2).x), 1.0f, 1e-5f);
    // The up row would still be tilted if the earlier 30 degree pitch remained, so setting a
    // rotation replaces the old one instead of adding to it.
    expectVec(t->getTransformation(0).getRow(1), Vec3(0, 1, 0));
}

TEST_F(BundleTest, InputIdsPassToChildrenUnlessTheirEntryHasOne)
{
    makeTemplate<SimpleObjectTemplate>("gun");
    auto* turretT = makeTemplate<BundleTemplate>("turret");
    turretT->addTemplate("gun");
    auto* t = makeTemplate<BundleTemplate>("tank");
    t->addTemplate("turret");
    // The id belongs to the entry, not to the template: both entries name the same turret
    // template, but the first one alone overrides the id passed down.
    t->setInputId(3, 0);
    t->addTemplate("turret");
    Bundle* tank = build<Bundle>(t);
    const auto children = childrenOf(tank);
    ASSERT_EQ(children.size(), 2u);
    auto* stray = new SimpleObject(makeTemplate<SimpleObjectTemplate>("stray"));
    tank->addChild(stray);
    stray->init();
    stray->setInputId(9); // no entry: keeps its id

    tank->setInputId(7);
    EXPECT_EQ(tank->getInputId(), 7);
    EXPECT_EQ(children[0]->getInputId(), 3);
    EXPECT_EQ(children[1]->getInputId(), 7);
    // An override holds for the whole branch: the first turret hands its own 3 to its gun, the
    // second hands on the tank's 7.
    EXPECT_EQ(children[0]->m_firstChild->getInputId(), 3);
    EXPECT_EQ(children[1]->m_firstChild->getInputId(), 7);
    EXPECT_EQ(stray->getInputId(), 9);
}

TEST_F(BundleTest, DestroyedPartsBreakAwayWhileTheArmourSends)
{
    auto* partT = makeTemplate<BundleTemplate>("wheel");
    partT->setExplodePartAtDestroy(true);
    partT->setHasMobilePhysics(true);
    auto* t = makeTemplate<BundleTemplate>("jeep");
    t->setHasArmor(true);
    t->addTemplate("wheel");
    t->setPosition(Vec3(2, 0, 0), 0);
    t->addTemplate("wheel");
    t->setPosition(Vec3(-2, 0, 0), 1);
    Bundle* jeep = build<Bundle>(t);
    jeep->setAbsolutePosition(Vec3(0, 5, 0));
    const auto wheels = childrenOf(jeep);
    ASSERT_EQ(wheels.size(), 2u);
    FakeArmor* armor = armorOf(jeep);

    // Not from the armour: the parts stay.
    jeep->handleMessage(TM_DESTROYED, nullptr);
    EXPECT_EQ(childrenOf(jeep).size(), 2u);

    armor->send(TM_DESTROYED);
    EXPECT_TRUE(childrenOf(jeep).empty());
    EXPECT_TRUE(jeep->m_destroyedState);
    const float r = jeep->getBoundingRadius();
    for (IObject* wheel : wheels) {
        EXPECT_EQ(wheel->m_parent, nullptr);
        EXPECT_NE(wheel->m_flags & OF_HAS_UPDATE, 0u);
        // The wheels are thrown along the line from a point two radii below the jeep, at speed 10.
        // With a radius of 1 the wheel at x = 2 has d = (2, 2, 0) and leaves at about (7.07, 7.07,
        // 0).
        Vec3 d = wheel->getAbsolutePosition() + Vec3(0, 2 * r, 0) - jeep->getAbsolutePosition();
        d.normalize();
        expectVec(wheel->m_physicsNode->getPositionalSpeed(), d * 10.0f);
    }
}

TEST_F(BundleTest, ATemplateThatContainsItselfStops)
{
    auto* loop = makeTemplate<BundleTemplate>("loop");
    loop->addTemplate("loop");
    loop->addTemplate("loop");
    auto* a = makeTemplate<BundleTemplate>("a");
    auto* b = makeTemplate<BundleTemplate>("b");
    a->addTemplate("b");
    b->addTemplate("a");

    Bundle* o = build<Bundle>(loop);
    const auto children = childrenOf(o);
    ASSERT_EQ(children.size(), 2u);
    // A template met again inside itself is built once more but without children. Both entries
    // name the template itself, so otherwise the tree would double at each level.
    EXPECT_EQ(children[0]->m_firstChild, nullptr);
    Bundle* chain = build<Bundle>(a);
    // a, b, then a again without children.
    ASSERT_NE(chain->m_firstChild, nullptr);
    ASSERT_NE(chain->m_firstChild->m_firstChild, nullptr);
    EXPECT_EQ(chain->m_firstChild->m_firstChild->m_firstChild, nullptr);

    // Pre-caching a cycle ends too.
    auto* fresh = new BundleTemplate();
    fresh->setName("fresh");
    fresh->addTemplate("fresh");
    fresh->setRandomGeometries(-1, 0);
    EXPECT_TRUE(fresh->preCache());
    EXPECT_FALSE(fresh->preCache());
    // This template was made with new instead of makeTemplate, so the test gives up its own
    // reference.
    fresh->release();
}

TEST_F(BundleTest, DeepChainsStopAtTheDepthLimit)
{
    // 40 distinct templates, each containing the next.
    for (int i = 0; i < 40; ++i) {
        auto* t = makeTemplate<BundleTemplate>("level" + std::to_string(i));
        t->addTemplate("level" + std::to_string(i + 1));
    }
    IObject* o = build<Bundle>(objectTemplateManager->getTemplate("level0"));
    int depth = 0;
    for (IObject* c = o; c->m_firstChild; c = c->m_firstChild)
        ++depth;
    // The templates are all different, so the self-containment rule does not end this chain. The
    // loop counts steps below the root: level0 to level32 are built, 33 objects, and the rest are
    // cut off.
    EXPECT_EQ(depth, 32);
}

TEST(RoundVec3, RoundsEachComponentToThreeDecimals)
{
    // Rounding is to the nearest thousandth: -0.0004 becomes 0, where rounding down would give
    // -0.001, and the half in 2.0005 goes up to 2.001.
    const Vec3 r = tool::roundVec3(Vec3(1.23449f, -0.0004f, 2.0005f), 99.0f);
    EXPECT_FLOAT_EQ(r.x, 1.234f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.z, 2.001f);
}

} // namespace
} // namespace kindtest
