// The template commands of kit parts, kits, supply depots, sonars,
// obstacles and areas as script lines run them: templates made by their type names,
// then read and set through the console, with the program-wide bone
// name registry and kit text tables they write to.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "TemplateTestSupport.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "game/objects/items/Item.h"
#include "game/objects/items/Kit.h"
#include "game/objects/rounds/AreaObject.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/rounds/SupplyDepot.h"

using namespace templatetest;

namespace {

// Fixture for tests that talk to templates the way a script does. Console lines go to whichever
// template is active, so a test calls create first, sends lines through line or expectAnswers, and
// checks the stored values through the returned pointer. Creating a second template turns the
// lines that follow to that one, while the first stays readable through its pointer.
class KitAndRoundCommands : public TemplateTest {
protected:
    // A template made by its type name, as a script's create makes it, and
    // made the active one; the manager keeps it.
    template <class T>
    T* create(const char* type, const std::string& name)
    {
        IObjectTemplate* t = objectTemplateManager->createTemplate(type, name);
        // A null goes back to the test, where ASSERT_NE stops it before the pointer is used.
        if (!t)
            return nullptr;
        objectTemplateManager->setActiveObjectTemplate(t);
        // This gives up the caller's reference, so the returned pointer stays usable only through
        // the references held elsewhere.
        t->release();
        // The cast gives null when the type name made an object of another class, so the ASSERT_NE
        // in each test checks the class as well as the creation.
        return dynamic_cast<T*>(t);
    }
    // Only the text half of the result is kept, so a refused command shows up here through its
    // message, such as "Method is not active!".
    static std::string line(const std::string& text) { return run(text).second; }

    // One console line and the exact text it must answer. An accepted set answers with empty text,
    // and so does reading a text value that is not set.
    struct Answer {
        const char* line;
        const char* text;
    };
    // The lines run in the order given and their effects stay, so a set can be followed by the
    // read that checks it. A mismatch is reported with its line and the rest still run.
    static void expectAnswers(std::initializer_list<Answer> answers)
    {
        for (const Answer& a : answers)
            EXPECT_EQ(line(a.line), a.text) << a.line;
    }
};

TEST_F(KitAndRoundCommands, KitPartBoneNamesShareTheRegistrysFirstSpellingAndTeamsKeepTheirFirstGeometry)
{
    // Nothing else in the program registers this name.
    const std::string bone = "kitparttest_collar_bone";
    std::string upper = bone;
    // toupper is defined only for EOF and values that fit an unsigned char, hence the inner cast.
    // Underscores come through unchanged.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    KitPartTemplate* first = create<KitPartTemplate>("KitPart", "Helmet");
    ASSERT_NE(first, nullptr);
    // Nothing set yet: no bone and no copied links.
    expectAnswers({{"ObjectTemplate.boneName", "Invalid bone name index"}, {"ObjectTemplate.copyLinksCount", "0"}});
    EXPECT_EQ(line("ObjectTemplate.boneName " + bone), "");
    // Team 1 is given helmet_blue and then helmet_red. Both lines answer with empty text, so a
    // script gets no sign that the second was ignored. One geometry name may serve several teams,
    // as helmet_red does for team 2.
    expectAnswers({{"ObjectTemplate.copyLinksCount 3", ""},
                   {"ObjectTemplate.copyLinksCount", "3"},
                   {"ObjectTemplate.setTeamGeometry 1 helmet_blue", ""},
                   {"ObjectTemplate.setTeamGeometry 1 helmet_red", ""},
                   {"ObjectTemplate.setTeamGeometry 2 helmet_red", ""},
                   {"ObjectTemplate.setTeamGeometry 1", "Too few arguments, the min no of arguments is 2!"}});
    // The whole map is compared, which also shows that the line with a single argument stored
    // nothing.
    EXPECT_EQ(first->getTeamGeometries(), (std::map<int, std::string>{{1, "helmet_blue"}, {2, "helmet_red"}}));

    // From here the console lines reach Vest, and Helmet is read only through its pointer.
    KitPartTemplate* second = create<KitPartTemplate>("KitPart", "Vest");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(line("ObjectTemplate.boneName " + upper), "");
    EXPECT_EQ(line("ObjectTemplate.boneName"), bone);
    // Checked before the comparison below, which two parts without a bone could also pass by
    // holding the same negative index.
    EXPECT_GE(first->getBoneNameIndex(), 0);
    EXPECT_EQ(second->getBoneNameIndex(), first->getBoneNameIndex());
    EXPECT_EQ(first->getBoneName(), bone);
    EXPECT_EQ(vorn::anim::BoneManager::getInstance().getBoneName(first->getBoneNameIndex()), bone);
    // Bone names are shared through the registry, but team geometries belong to one template: what
    // Helmet was given does not appear here.
    EXPECT_TRUE(second->getTeamGeometries().empty());
}

TEST_F(KitAndRoundCommands, KitValuesAndTypesWithTheItemCommandsActingOnKits)
{
    KitTemplate* kit = create<KitTemplate>("Kit", "AssaultKit");
    ASSERT_NE(kit, nullptr);
    // The first five lines are reads made before any set, so they show the defaults. The team is
    // only set here and is checked through its getter afterwards.
    expectAnswers({{"ObjectTemplate.timeToLiveAftherDeath", "30"},
                   {"ObjectTemplate.type", ""},
                   {"ObjectTemplate.healthBarIcon", ""},
                   {"ObjectTemplate.healthBarFullIcon", ""},
                   {"ObjectTemplate.itemType", "-1"},
                   {"ObjectTemplate.team 2", ""},
                   {"ObjectTemplate.timeToLiveAftherDeath 12.5", ""},
                   {"ObjectTemplate.timeToLiveAftherDeath", "12.5"},
                   {"ObjectTemplate.healthBarIcon Ingame/bar.tga", ""},
                   {"ObjectTemplate.healthBarIcon", "Ingame/bar.tga"},
                   {"ObjectTemplate.healthBarFullIcon Ingame/full.tga", ""},
                   {"ObjectTemplate.healthBarFullIcon", "Ingame/full.tga"}});
    EXPECT_EQ(kit->getTeam(), 2);

    struct TypeCase {
        const char* argument;
        int stored;
        const char* readBack;
    };
    // A type is accepted by name, with or without the KT prefix, or by number, and reads back with
    // the prefix: "3" stores 3 and answers KTEngineer. An argument that fits no type stores 9,
    // which reads back as empty text, as "8" does.
    const TypeCase types[] = {
        {"Engineer", 3, "KTEngineer"}, {"3", 3, "KTEngineer"},     {"KTATAlt", 6, "KTATAlt"},
        {"0", 0, "KTScout"},           {"Medic", 9, ""},           {"engineer", 9, ""}, // names are read with case
        {"8", 9, ""},
    };
    // The cases share one kit and the unknown ones come last, so the 9 after "Medic" shows that a
    // bad argument overwrites the 0 stored just before it.
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.argument);
        // The answer is empty for unknown types too, so a script is not told about the mistake.
        EXPECT_EQ(line(std::string("ObjectTemplate.type ") + c.argument), "");
        EXPECT_EQ(static_cast<int>(kit->getType()), c.stored);
        EXPECT_EQ(line("ObjectTemplate.type"), c.readBack);
    }

    // Factors are kept as given; icons pile up, duplicates included.
    expectAnswers({{"ObjectTemplate.setKitSpeedFactor -0.5", ""},
                   {"ObjectTemplate.setKitAccelFactor 0", ""},
                   {"ObjectTemplate.addWeaponIcon rifle.tga", ""},
                   {"ObjectTemplate.addWeaponIcon pistol.tga", ""},
                   {"ObjectTemplate.addWeaponIcon rifle.tga", ""}});
    EXPECT_EQ(kit->getKitSpeedFactor(), -0.5f);
    EXPECT_EQ(kit->getKitAccelFactor(), 0.0f);
    EXPECT_EQ(kit->getWeaponIcons(), (std::vector<std::string>{"rifle.tga", "pistol.tga", "rifle.tga"}));

    // A template of another class answers none of them.
    ClassTemplate other(38000);
    objectTemplateManager->setActiveObjectTemplate(&other);
    EXPECT_EQ(line("ObjectTemplate.timeToLiveAftherDeath"), "Method is not active!");
    // The arguments are complete, so the refusal comes from the class of the active template.
    EXPECT_EQ(line("ObjectTemplate.setKitIcon 1 a.tga"), "Method is not active!");
}

TEST_F(KitAndRoundCommands, KitTextsAreSharedByNumberTheFirstTextWinsAndTheLastNumberGivenIsTheKits)
{
    // The tables live for the program; this test starts and leaves them as
    // it found them.
    auto saved = std::make_tuple(KitTemplate::m_kitIconMap, KitTemplate::m_kitNameMap, KitTemplate::m_kitActiveNameMap);
    // The first text for a number wins, so an entry for 2 left by earlier code would beat
    // icon_first.tga and make the checks below fail.
    KitTemplate::m_kitIconMap.clear();
    KitTemplate::m_kitNameMap.clear();
    KitTemplate::m_kitActiveNameMap.clear();

    KitTemplate* a = create<KitTemplate>("Kit", "KitA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getKitIndex(), -1);
    EXPECT_EQ(a->getKitIcon(), "");
    expectAnswers({{"ObjectTemplate.setKitIcon 2 icon_first.tga", ""},
                   {"ObjectTemplate.setKitName 2 Scout", ""},
                   {"ObjectTemplate.setKitActiveName 2 Scout_On", ""}});
    KitTemplate* b = create<KitTemplate>("Kit", "KitB");
    ASSERT_NE(b, nullptr);
    // Both texts lose to those of KitA, yet the calls still give KitB the number 2, and through it
    // KitA's texts.
    expectAnswers({{"ObjectTemplate.setKitIcon 2 icon_second.tga", ""}, {"ObjectTemplate.setKitName 2 Other", ""}});
    for (const KitTemplate* kit : {a, b}) {
        EXPECT_EQ(kit->getKitIndex(), 2);
        EXPECT_EQ(kit->getKitIcon(), "icon_first.tga");
        EXPECT_EQ(kit->getKitName(), "Scout");
        EXPECT_EQ(kit->getKitActiveName(), "Scout_On"); // given by A only
    }

    // Whichever of the three runs last decides the number.
    EXPECT_EQ(line("ObjectTemplate.setKitActiveName 3 Engineer_On"), "");
    EXPECT_EQ(b->getKitIndex(), 3);
    // KitB moved from 2 to 3, and nobody gave an icon for 3, so it reads as empty while KitA keeps
    // its own number.
    EXPECT_EQ(b->getKitIcon(), "");
    EXPECT_EQ(b->getKitActiveName(), "Engineer_On");
    EXPECT_EQ(a->getKitIndex(), 2);
    // Besides showing that icon_second.tga left no trace, this proves that asking for the icon of
    // number 3 did not add an empty entry to the shared table.
    EXPECT_EQ(KitTemplate::m_kitIconMap, (std::map<int, std::string>{{2, "icon_first.tga"}}));
    EXPECT_EQ(KitTemplate::m_kitActiveNameMap, (std::map<int, std::string>{{2, "Scout_On"}, {3, "Engineer_On"}}));

    // tie builds a tuple of references, so this one assignment copies each saved table back into
    // its own static map.
    std::tie(KitTemplate::m_kitIconMap, KitTemplate::m_kitNameMap, KitTemplate::m_kitActiveNameMap) = saved;
}

TEST_F(KitAndRoundCommands, SupplyDepotDefaultsAndSupplyLists)
{
    SupplyDepotTemplate* depot = create<SupplyDepotTemplate>("SupplyDepot", "AmmoCrate");
    ASSERT_NE(depot, nullptr);
    // Switches read back as 0 or 1. A new depot serves soldiers but not vehicles until it is told
    // otherwise.
    expectAnswers({{"ObjectTemplate.radius", "2"},
                   {"ObjectTemplate.team", "0"},
                   {"ObjectTemplate.workOnVehicles", "0"},
                   {"ObjectTemplate.workOnSoldiers", "1"},
                   {"ObjectTemplate.showOn3dMap", "0"},
                   {"ObjectTemplate.radius 7.5", ""},
                   {"ObjectTemplate.radius", "7.5"},
                   {"ObjectTemplate.team 2", ""},
                   {"ObjectTemplate.team", "2"},
                   {"ObjectTemplate.workOnVehicles 1", ""},
                   {"ObjectTemplate.workOnVehicles", "1"},
                   {"ObjectTemplate.workOnSoldiers 0", ""},
                   {"ObjectTemplate.workOnSoldiers", "0"},
                   {"ObjectTemplate.showOn3dMap 1", ""},
                   {"ObjectTemplate.showOn3dMap", "1"}});
    EXPECT_EQ(depot->getHealthSupply().maxAmount, 0.0f); // nothing given before setHealth

    // The arguments are the type, the amount, the rate and the refill. All four are required, so
    // the last line is refused.
    expectAnswers({{"ObjectTemplate.addAmmoType 1 -1 4 0.5", ""},
                   {"ObjectTemplate.addAmmoType 1 30 0 2", ""},
                   {"ObjectTemplate.addVehicleType Tank 100 2 1", ""},
                   {"ObjectTemplate.addVehicleType Tank 100 2 1", ""},
                   {"ObjectTemplate.addAmmoType 1 30 0", "Too few arguments, the min no of arguments is 4!"}});
    // Types and supplies are two lists of equal length in which entry i of one belongs to entry i
    // of the other. The refused line must have added to neither.
    EXPECT_EQ(depot->getAmmoTypes(), (std::vector<int>{1, 1}));
    const auto& ammo = depot->getAmmoSupplies();
    ASSERT_EQ(ammo.size(), 2u);
    // An unlimited stock is unlimited as the largest stock too.
    EXPECT_EQ(ammo[0].amount, -1.0f);
    EXPECT_EQ(ammo[0].maxAmount, -1.0f);
    EXPECT_EQ(ammo[0].rate, 4.0f);
    // The interval is 1 / rate, here 1 / 4 = 0.25.
    EXPECT_EQ(ammo[0].inverseRate, 0.25f);
    EXPECT_EQ(ammo[0].refill, 0.5f);
    // A rate of 0 hands out nothing: the interval is infinite.
    EXPECT_EQ(ammo[1].amount, 30.0f);
    EXPECT_EQ(ammo[1].maxAmount, 30.0f);
    // isinf accepts both signs, so the sign is tested separately.
    EXPECT_TRUE(std::isinf(ammo[1].inverseRate) && ammo[1].inverseRate > 0.0f);
    // The same vehicle twice is two entries.
    EXPECT_EQ(depot->getVehicleTypes(), (std::vector<std::string>{"Tank", "Tank"}));
    ASSERT_EQ(depot->getVehicleSupplies().size(), 2u);
    EXPECT_EQ(depot->getVehicleSupplies()[1].maxAmount, 100.0f);
    EXPECT_EQ(depot->getVehicleSupplies()[1].inverseRate, 0.5f);

    // The health supply is replaced, and a rate of 0 gives the interval 0.
    EXPECT_EQ(line("ObjectTemplate.setHealth 100 4 1"), "");
    // A non-zero rate is given first so that the next call has an old interval of 0.25 to replace;
    // left in place, it would show in the check for 0 below.
    EXPECT_EQ(depot->getHealthSupply().inverseRate, 0.25f);
    EXPECT_EQ(line("ObjectTemplate.setHealth 80 0 3"), "");
    const auto& health = depot->getHealthSupply();
    EXPECT_EQ(health.amount, 80.0f);
    EXPECT_EQ(health.maxAmount, 80.0f);
    EXPECT_EQ(health.rate, 0.0f);
    EXPECT_EQ(health.inverseRate, 0.0f);
    EXPECT_EQ(health.refill, 3.0f);
}

TEST_F(KitAndRoundCommands, SonarAndObstacleDefaultsAndValues)
{
    SonarObjectTemplate* sonar = create<SonarObjectTemplate>("SonarObject", "Sonar");
    ASSERT_NE(sonar, nullptr);
    // The last line is a command of obstacles and must not reach a sonar. The obstacle below gets
    // the same check the other way round with detectionRadius.
    expectAnswers({{"ObjectTemplate.detectionRadius", "50"},
                   {"ObjectTemplate.scanForEnemySonars", "0"},
                   {"ObjectTemplate.scanOnlyBelow", "0"},
                   {"ObjectTemplate.detectionRadius 120", ""},
                   {"ObjectTemplate.scanForEnemySonars 1", ""},
                   {"ObjectTemplate.scanOnlyBelow 1", ""},
                   {"ObjectTemplate.damage", "Method is not active!"}});
    EXPECT_EQ(sonar->getDetectionRadius(), 120.0f);
    EXPECT_TRUE(sonar->getScanForEnemySonars());
    EXPECT_TRUE(sonar->getScanOnlyBelow());

    ObstacleTemplate* obstacle = create<ObstacleTemplate>("Obstacle", "Wire");
    ASSERT_NE(obstacle, nullptr);
    expectAnswers({{"ObjectTemplate.damage", "5"},
                   {"ObjectTemplate.damage 12.5", ""},
                   {"ObjectTemplate.damage", "12.5"},
                   {"ObjectTemplate.detectionRadius", "Method is not active!"}});
    EXPECT_EQ(obstacle->getDamage(), 12.5f);
}

TEST_F(KitAndRoundCommands, AreaBoundsGrowByTheRadiusInForceAtEachCallAndNeverShrink)
{
    AreaObjectTemplate* area = create<AreaObjectTemplate>("AreaObject", "Zone");
    ASSERT_NE(area, nullptr);
    // No radius yet: a point widens the bounds by itself only.
    expectAnswers({{"ObjectTemplate.triggerRadius", "0"}, {"ObjectTemplate.addLinePoint 3/-2", ""}});
    // The two numbers of a point are x and z: 3 raises max.x and -2 lowers min.z, with 2 * 0 added
    // for the radius.
    EXPECT_EQ(area->getBounds().max.x, 3.0f);
    EXPECT_EQ(area->getBounds().min.z, -2.0f);
    // The radius is kept without its sign and widens all three axes by twice it.
    expectAnswers({{"ObjectTemplate.triggerRadius -3", ""}, {"ObjectTemplate.triggerRadius", "3"}});
    // Twice the radius is 2 * 3 = 6. Height is included although a line point carries none, so the
    // widening comes from setting the radius and not from the point.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(area->getBounds().min[axis], -6.0f) << axis;
        EXPECT_GE(area->getBounds().max[axis], 6.0f) << axis;
    }

    AreaObjectTemplate* fence = create<AreaObjectTemplate>("AreaObject", "Fence");
    ASSERT_NE(fence, nullptr);
    // A point is pushed outward, away from 0 on each ground axis, by twice
    // the radius in force; a later, smaller radius takes nothing back.
    expectAnswers({{"ObjectTemplate.triggerRadius 1", ""},
                   {"ObjectTemplate.addLinePoint 10/-4", ""},
                   {"ObjectTemplate.triggerRadius 0.5", ""},
                   {"ObjectTemplate.triggerRadius", "0.5"},
                   {"ObjectTemplate.addLinePoint", "Too few arguments, the min no of arguments is 1!"}});
    const LocalBoundingBox& box = fence->getBounds();
    // 10 + 2 * 1 = 12, and below it -4 - 2 * 1 = -6. Had the later radius of 0.5 been applied to
    // the point, these would be 11 and -5.
    EXPECT_EQ(box.max.x, 12.0f);
    EXPECT_EQ(box.min.z, -6.0f);
    EXPECT_LE(box.min.y, 0.0f);
    EXPECT_GE(box.max.y, 0.0f);
    // The call without an argument must not have added a point.
    ASSERT_EQ(fence->getLinePoints().size(), 1u);
    // The point itself is stored as given, without the outward push. It has two coordinates, so
    // the ground z of -4 sits in its y.
    EXPECT_EQ(fence->getLinePoints()[0].x, 10.0f);
    EXPECT_EQ(fence->getLinePoints()[0].y, -4.0f);
    EXPECT_EQ(area->getLinePoints().size(), 1u);
}

} // namespace
