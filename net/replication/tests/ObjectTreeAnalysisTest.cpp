// The object tree analysis: one descriptor per control object of a vehicle,
// equal parts sharing one record, held projectiles and parts with ids of
// their own left out, the grouping cached per template and checked against
// each later tree, and trees that need more than 12 records refused.

#include <gtest/gtest.h>

#include <memory>

#include "ReplicationFakes.h"
#include "core/diagnostics/Debug.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/physics/PhysicsIds.h"
#include "net/replication/NetworkableInfo.h"

using namespace repltest;

namespace {

// The template ids of the property members' owners, per property.
std::vector<std::vector<std::string>> shape(const NetworkableDescriptor* d)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& property : d->m_properties) {
        out.emplace_back();
        for (INetworkable* member : property.m_networkables)
            out.back().push_back(world::getNetworkableOwner(member)->getName());
    }
    return out;
}

using Shape = std::vector<std::vector<std::string>>;

std::vector<std::string> warnings;
void recordWarning(DebugType, const std::string&, const std::string&, int, const std::string&,
                   const std::string& message, const std::string&)
{
    warnings.push_back(message);
}

// A tank: a control-object root with two turrets, two equal wheels, a
// projectile still in its launcher and a part that keeps its own id.
struct Tank {
    explicit Tank(NamedTemplate& body)
        : root(&body), turret1(&turretTemplate), turret2(&turretTemplate), wheel1(&wheelTemplate),
          wheel2(&wheelTemplate), shell(&shellTemplate), gun(&gunTemplate)
    {
        root.setName("root");
        turret1.setName("turret1");
        turret2.setName("turret2");
        wheel1.setName("wheel1");
        wheel2.setName("wheel2");
        shell.setName("shell");
        gun.setName("gun");
        link(&root, {&turret1, &wheel1, &wheel2, &shell, &turret2});
        link(&turret1, {&gun});
        for (IObject* o : std::initializer_list<IObject*>{&root, &turret1, &turret2, &wheel1, &wheel2, &shell, &gun})
            attach(o);
    }
    ~Tank() { unlink({&root, &turret1, &turret2, &wheel1, &wheel2, &shell, &gun}); }

    NamedTemplate turretTemplate{"Turret", 20};
    NamedTemplate wheelTemplate{"Wheel", 21};
    worldtest::ClassTemplate shellTemplate{world::CID_ProjectileTemplate};
    NamedTemplate gunTemplate{"Gun", 23};
    worldtest::FakePco root, turret1, turret2;
    world::Object wheel1, wheel2, shell, gun;
};

} // namespace

TEST(ObjectTreeAnalysis, VehicleBecomesOneDescriptorPerControlObject)
{
    FakeGame game;
    NetworkManager registry;
    NamedTemplate body("Tank", 10);
    Tank tank(body);

    EXPECT_EQ(registry.addObject(&tank.root, 600), 600);
    ASSERT_EQ(registry.getDescriptorMap().size(), 3u);
    const NetworkableDescriptor* root = registry.getDescriptor(600);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->m_root);
    EXPECT_EQ(root->m_controlObjectId, 4);
    // Equal wheels share one record; the held projectile is left out.
    EXPECT_EQ(shape(root), (Shape{{"root"}, {"wheel1", "wheel2"}}));
    // The turrets take automatic ids in tree order, below the requested one.
    const NetworkableDescriptor* t1 = registry.getDescriptor(601);
    const NetworkableDescriptor* t2 = registry.getDescriptor(602);
    ASSERT_TRUE(t1 && t2);
    EXPECT_FALSE(t1->m_root);
    EXPECT_EQ(shape(t1), (Shape{{"turret1"}, {"gun"}}));
    EXPECT_EQ(shape(t2), (Shape{{"turret2"}}));
    EXPECT_EQ(game.notices.size(), 3u);
}

TEST(ObjectTreeAnalysis, TreesWithoutControlObjectsOrWithoutOneAtTheRoot)
{
    NetworkManager registry;
    // No control object: one root descriptor for the whole tree.
    NamedTemplate crateTemplate("Crate", 30), lidTemplate("Lid", 31);
    world::Object crate(&crateTemplate), hinge, lid(&lidTemplate);
    crate.setName("crate");
    lid.setName("lid");
    link(&crate, {&hinge});
    link(&hinge, {&lid}); // found below a part without networkable
    attach(&crate);
    attach(&lid);
    const std::uint16_t id = registry.addObject(&crate);
    ASSERT_EQ(id, 513);
    EXPECT_TRUE(registry.getDescriptor(id)->m_root);
    EXPECT_EQ(shape(registry.getDescriptor(id)), (Shape{{"crate"}, {"lid"}}));

    // A root that is no control object registers only those below it.
    NamedTemplate baseTemplate("Base", 32);
    world::Object base(&baseTemplate);
    worldtest::FakePco gunner;
    gunner.setName("gunner");
    link(&base, {&gunner});
    attach(&base);
    attach(&gunner);
    EXPECT_EQ(registry.addObject(&base), 0);
    ASSERT_EQ(registry.getDescriptorMap().size(), 2u);
    EXPECT_EQ(shape(registry.getDescriptor(514)), (Shape{{"gunner"}}));
    EXPECT_FALSE(registry.getDescriptor(514)->m_root);

    // An object without networkable registers nothing.
    world::Object bare(&crateTemplate);
    EXPECT_EQ(registry.addObject(&bare), 0);
    unlink({&crate, &hinge, &lid, &base, &gunner});
}

TEST(ObjectTreeAnalysis, UniqueAndForcedIdInfosAndRotationalBundleSettings)
{
    NetworkManager registry;
    world::NetworkableInfo unique, forced;
    unique.setIsUnique(true);
    forced.setForceNetworkableId(true);
    NamedTemplate bodyTemplate("Body", 40), wheelTemplate("Wheel", 41), flagTemplate("Flag", 42);
    world::RotationalBundleTemplate yawA, yawB, pitch;
    for (world::RotationalBundleTemplate* t : {&yawA, &yawB, &pitch}) {
        t->setMaxSpeed(Vec3(1, 2, 3));
        t->setInputToYaw(1);
    }
    yawA.setId(43);
    yawB.setId(44);
    pitch.setId(45);
    yawB.setPivotPosition(Vec3(5, 0, 0)); // not compared
    pitch.setMaxSpeed(Vec3(1, 2, 4));
    world::Object body(&bodyTemplate), w1(&wheelTemplate), w2(&wheelTemplate), flag(&flagTemplate), a(&yawA),
        b(&yawB), c(&pitch);
    const char* names[] = {"body", "w1", "w2", "flag", "a", "b", "c"};
    world::Object* all[] = {&body, &w1, &w2, &flag, &a, &b, &c};
    for (int i = 0; i < 7; ++i) {
        all[i]->setName(names[i]);
        if (i)
            attach(all[i]);
    }
    attach(&body);
    link(&body, {&w1, &w2, &flag, &a, &b, &c});
    asNetworkableBase(w2.m_networkable)->m_networkableInfo = &unique;
    asNetworkableBase(flag.m_networkable)->m_networkableInfo = &forced;

    const std::uint16_t id = registry.addObject(&body);
    EXPECT_EQ(shape(registry.getDescriptor(id)), (Shape{{"body"}, {"w1"}, {"w2"}, {"a", "b"}, {"c"}}));
    unlink({&body, &w1, &w2, &flag, &a, &b, &c});
}

TEST(ObjectTreeAnalysis, CachedGroupingIsCheckedAgainstEachTreeAndRedoneOnAMismatch)
{
    NetworkManager registry;
    NamedTemplate body("Tank", 10);
    Tank first(body), second(body);
    registry.addObject(&first.root);
    ASSERT_EQ(registry.getAnalysisCache().size(), 1u);
    ASSERT_EQ(registry.getAnalysisCache().at(10).m_descriptors.size(), 3u);

    // Same shape: the cached pattern is filled with the second tank's parts.
    const std::uint16_t id = registry.addObject(&second.root);
    EXPECT_EQ(shape(registry.getDescriptor(id)), (Shape{{"root"}, {"wheel1", "wheel2"}}));
    EXPECT_EQ(world::getNetworkableOwner(registry.getDescriptor(id)->first()), &second.root);

    // A third tank lost its wheels and its shell left the launcher: the
    // cached indexes would name the wrong parts, so the tree is analysed
    // again and the entry replaced.
    Tank third(body);
    unlink({&third.wheel1, &third.wheel2, &third.shell});
    link(&third.root, {&third.turret1, &third.turret2});
    const std::uint16_t thirdId = registry.addObject(&third.root);
    EXPECT_EQ(shape(registry.getDescriptor(thirdId)), (Shape{{"root"}}));
    EXPECT_EQ(registry.getAnalysisCache().at(10).m_descriptors[0].m_classIds.size(), 1u);

    // A turret lost: fewer control objects than the entry holds.
    Tank fourth(body);
    link(&fourth.root, {&fourth.turret1, &fourth.wheel1, &fourth.wheel2});
    fourth.wheel2.m_nextSibling = nullptr;
    fourth.turret2.m_parent = nullptr;
    const std::size_t before = registry.getDescriptorMap().size();
    registry.addObject(&fourth.root);
    EXPECT_EQ(registry.getDescriptorMap().size(), before + 2);
    EXPECT_EQ(registry.getAnalysisCache().at(10).m_descriptors.size(), 2u);
}

TEST(ObjectTreeAnalysis, MoreThanTwelveRecordsRefusesTheWholeTree)
{
    NetworkManager registry;
    NamedTemplate body("Convoy", 50);
    worldtest::FakePco root(&body), turret;
    std::vector<std::unique_ptr<NamedTemplate>> templates;
    std::vector<std::unique_ptr<world::Object>> parts;
    link(&root, {&turret});
    attach(&root);
    attach(&turret);
    IObject* last = &turret;
    for (int i = 0; i < 12; ++i) { // 13 properties with the root
        templates.push_back(std::make_unique<NamedTemplate>("Part" + std::to_string(i), 60 + i));
        parts.push_back(std::make_unique<world::Object>(templates.back().get()));
        attach(parts.back().get());
        last->m_nextSibling = parts.back().get();
        parts.back()->m_parent = &root;
        last = parts.back().get();
    }
    warnings.clear();
    setDebugCallback(DT_Warning, recordWarning);
    EXPECT_EQ(registry.addObject(&root), 0);
    setDebugCallback(DT_Warning, defaultCallback);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Convoy"), std::string::npos) << warnings[0];
    EXPECT_TRUE(registry.getDescriptorMap().empty()) << "the turret is not registered either";
    EXPECT_TRUE(registry.getAnalysisCache().empty());

    // Twelve fit.
    last = &turret;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        last = last->m_nextSibling;
    last->m_nextSibling = nullptr;
    parts.back()->m_parent = nullptr;
    EXPECT_NE(registry.addObject(&root), 0);
    EXPECT_EQ(registry.getDescriptorMap().size(), 2u);
    for (auto& p : parts)
        unlink({p.get()});
    unlink({&root, &turret});
}
