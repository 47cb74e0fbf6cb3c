// Flag bases: the flag made at the first server update (and again after a
// refusal or once it is gone), who takes it from home, who delivers one,
// the flag placed home with the base's rotation, and the base dragging its
// flag only while it is home.
#include <gtest/gtest.h>

#include "core/math/MathUtils.h"
#include "game/objects/rounds/FlagBase.h"
#include "game/objects/tests/RoundTestSupport.h"

namespace roundtest {
namespace {

// Makes the objects it is asked to spawn unless told to refuse; records drops.
class BaseGame : public RecordingGame {
public:
    // The request is recorded before refuse is looked at, so a refused spawn still adds to spawns.
    // The rotation is recorded but not applied to the object, so a turned flag in a test got its
    // turn elsewhere.
    IObject* spawnObject(const IObjectTemplate* t, Vec3 position, Vec3 rotation) override
    {
        spawns.emplace_back(t->getName(), position, rotation);
        if (refuse)
            return nullptr;
        IObject* o = t->createObject();
        o->init();
        o->setAbsolutePosition(position);
        return o;
    }
    // Notes the arguments and changes nothing else: the carrier keeps its item and the player his
    // flag mark, so a test counts the calls and not their effects.
    void handleDrop(IObject* item, IPlayer* player, IObject* container, bool) override
    {
        drops.emplace_back(item, player, container);
    }
    bool refuse = false;
    std::vector<std::tuple<std::string, Vec3, Vec3>> spawns;
    std::vector<std::tuple<IObject*, IPlayer*, IObject*>> drops;
};

// A soldier whose flag slot holds what the test puts there.
class Carrier : public Body, public IItemContainerObject {
public:
    using Body::Body;
    int addRef() override { return Body::addRef(); }
    int release() override { return Body::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // Returned through the IItemContainerObject part of the object, so a caller casting the
        // result back to that interface gets the right address. The const_cast is needed because
        // the method is const and the pointer it hands out is not.
        if (iid == IID_IItemContainerObject)
            return static_cast<IItemContainerObject*>(const_cast<Carrier*>(this));
        return Body::queryInterface(iid);
    }
    bool isAddItemOk(IObject*, int) override { return true; }
    bool addItem(IObject*, int) override { return true; }
    // Slot 7 is the index a flag reports from getItemIndex(); any other slot reads as empty. With
    // flagSlot unset, slot 7 is null too, which makes a soldier without a flag.
    IObject* getItem(int slot) override { return slot == 7 ? flagSlot : nullptr; }
    IObject* removeItem(int) override { return nullptr; }
    IObject* removeItem(IObject* item) override { return item; }
    void setItemContainerType(int) override {}
    int getItemContainerType() const override { return 0; }
    IObject* flagSlot = nullptr;
};

class FlagBaseTest : public RoundTest {
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        // From here on calls through qz::game reach baseGame, whose spawns, drops and pickups the
        // tests read.
        qz::game = &baseGame;
        flagTemplate = makeTemplate<FlagTemplate>("redFlag");
        // Lets a flag made from this template take the team of its base; its own team is left at
        // the default.
        flagTemplate->setTeamChange(true);
    }

    // A team 2 base of radius 5 at (100, 0, 0) whose flag stands 2 up.
    FlagBase* base(const std::string& flagName = "redFlag")
    {
        // The counter gives each template a name of its own, since one test may build several
        // bases, as the loop over takers does.
        auto* t = makeTemplate<FlagBaseTemplate>("base" + std::to_string(++m_templates));
        t->setTeam(2);
        t->setRadius(5.0f);
        t->setFlagTemplate(flagName);
        t->setFlagLocation(Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
        auto* b = build<FlagBase>(t);
        // Placed before the first update, because the flag is made during that update at base plus
        // offset: (100, 0, 0) + (0, 2, 0) = (100, 2, 0).
        b->setAbsolutePosition(Vec3(100.0f, 0.0f, 0.0f));
        return b;
    }
    // x counts from the centre of the base, so with z at 0 its size is the distance: soldierAt(-3)
    // stands at 97, 3 away. The body has no player until the test calls player() with it.
    Carrier* soldierAt(float x, float z = 0.0f)
    {
        auto* c = own(new Carrier(&soldierTemplate));
        c->setAbsolutePosition(Vec3(100.0f + x, 0.0f, z));
        return c;
    }

    BaseGame baseGame;
    FlagTemplate* flagTemplate = nullptr;
    int m_templates = 0;
};

TEST_F(FlagBaseTest, TemplateStartsAtZeroAndAnswersItsClasses)
{
    auto* t = makeTemplate<FlagBaseTemplate>("plain");
    EXPECT_EQ(t->getTeam(), 0);
    EXPECT_EQ(t->getRadius(), 0.0f);
    EXPECT_EQ(t->getFlagTemplate(), "");
    EXPECT_EQ(t->getFlagOffset(), Vec3());
    for (unsigned int id : {CID_FlagBaseTemplate, CID_SimpleObjectTemplate, CID_ObjectTemplate})
        EXPECT_EQ(t->queryImplementation(id), t) << id;
    EXPECT_EQ(t->queryImplementation(CID_FlagTemplate), nullptr);
}

// The spawn count tells the steps apart: 0 on a client, 0 while the template name is unknown, 1
// after the refused try, still 1 after the skipped frame, 2 once the flag is made, and still 2
// after another update because the base now has its flag.
TEST_F(FlagBaseTest, TheServerMakesTheFlagOnceAndTriesAgainUntilItCan)
{
    FlagBase* b = base("laterFlag");
    baseGame.server = false;
    b->handleUpdate(0.1f, 0);
    EXPECT_TRUE(baseGame.spawns.empty());

    baseGame.server = true;
    b->handleUpdate(0.1f, 0); // no such template yet
    EXPECT_TRUE(baseGame.spawns.empty());
    auto* later = makeTemplate<FlagTemplate>("laterFlag");
    later->setTeamChange(true);
    baseGame.refuse = true;
    b->handleUpdate(0.1f, 0);
    EXPECT_EQ(baseGame.spawns.size(), 1u);
    EXPECT_EQ(b->getFlag(), nullptr);

    baseGame.refuse = false;
    b->handleUpdate(0.1f, 4); // frames marked 4 are skipped
    EXPECT_EQ(baseGame.spawns.size(), 1u);
    b->handleUpdate(0.1f, 0);
    auto* flag = dynamic_cast<Flag*>(b->getFlag());
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(std::get<1>(baseGame.spawns.back()), Vec3(100.0f, 2.0f, 0.0f));
    EXPECT_EQ(flag->getFlagBase(), b);
    EXPECT_EQ(flag->getTeam(), 2);
    b->handleUpdate(0.1f, 0);
    EXPECT_EQ(baseGame.spawns.size(), 2u);
}

TEST_F(FlagBaseTest, AGoneFlagIsMadeAgainAndAGoneBaseIsForgottenByItsFlag)
{
    FlagBase* b = base();
    b->handleUpdate(0.1f, 0);
    IObject* first = b->getFlag();
    ASSERT_NE(first, nullptr);
    first->destroy();
    // The old flag may no longer exist after this call, so the test asks the base for its flag and
    // leaves first alone.
    objectManager->destroyObjects();
    EXPECT_EQ(b->getFlag(), nullptr);
    b->handleUpdate(0.1f, 0);
    auto* second = dynamic_cast<Flag*>(b->getFlag());
    ASSERT_NE(second, nullptr);

    // Now the other way round: the flag outlives its base, so its pointer to the base has to be
    // null before reSpawn() is called on it.
    b->destroy();
    objectManager->destroyObjects();
    EXPECT_EQ(second->getFlagBase(), nullptr);
    second->reSpawn(); // must not reach the gone base
}

// Distances are compared strictly, both with the radius and with the nearest so far: 5.0 is
// outside a radius of 5, and of two soldiers at 3 and -3 the first one added keeps the lead.
// Unlike a flag lying in the field, the base does not ask whether the soldier's player is alive.
TEST_F(FlagBaseTest, TheNearestEnemySoldierStrictlyInsideTakesTheFlagFromHome)
{
    struct Someone {
        int team;
        float x;
        bool onFoot = true;
        bool alive = true;
    };
    struct Case {
        const char* name;
        std::vector<Someone> people;
        int taker; // index into people, -1 for nobody
    };
    const std::vector<Case> cases = {
        {"the nearer of two", {{1, 4.0f}, {1, 2.0f}}, 1},
        {"first on a tie", {{1, 3.0f}, {1, -3.0f}}, 0},
        {"exactly at the radius", {{1, 5.0f}}, -1},
        {"own team", {{2, 1.0f}}, -1},
        {"riding a vehicle", {{1, 1.0f, false}}, -1},
        {"dead but standing there", {{1, 1.0f, true, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlagBase* b = base();
        // Run while no player exists, so this update just makes the flag; the pickup is left to
        // the next one.
        b->handleUpdate(0.1f, 0);
        ASSERT_NE(b->getFlag(), nullptr);
        std::vector<qz::QZPlayer*> people;
        for (const Someone& s : c.people) {
            // The new variable body already hides the fixture's method of that name inside its own
            // initializer, hence this->body.
            IObject* body = s.onFoot ? static_cast<IObject*>(soldierAt(s.x))
                                     : this->body(&vehicleTemplate, Vec3(100.0f + s.x, 0, 0));
            people.push_back(player(s.team, body, s.alive));
        }
        baseGame.pickups.clear();
        b->handleUpdate(0.1f, 0);
        if (c.taker < 0) {
            EXPECT_TRUE(baseGame.pickups.empty());
        } else {
            ASSERT_EQ(baseGame.pickups.size(), 1u);
            EXPECT_EQ(std::get<0>(baseGame.pickups[0]), b->getFlag());
            EXPECT_EQ(std::get<1>(baseGame.pickups[0]), people[c.taker]);
            EXPECT_EQ(std::get<2>(baseGame.pickups[0]), people[c.taker]->getVehicle());
        }
        b->setFlagAtHome(false); // a flag away from home is handed to nobody
        baseGame.pickups.clear();
        b->handleUpdate(0.1f, 0);
        EXPECT_TRUE(baseGame.pickups.empty());
        // m_players is given raw pointers to these records, so they are taken out of it before
        // m_records lets go of them. This also keeps one case's people out of the next.
        for (auto& record : m_records)
            m_players->removePlayer(record.get());
        m_records.clear();
    }
}

// Two carriers differ in distance: 1.0 is inside the radius of 5, 5.0 is on the edge and counts as
// outside. Nobody delivers while the flag is away; once it is home there is one drop, from the
// inner carrier.
TEST_F(FlagBaseTest, AnOwnCarrierDeliversOnlyWhileTheFlagIsHome)
{
    FlagBase* b = base();
    b->handleUpdate(0.1f, 0);
    Flag enemyFlag(flagTemplate);
    Carrier* soldier = soldierAt(1.0f);
    soldier->flagSlot = &enemyFlag;
    qz::QZPlayer* carrier = player(2, soldier);
    // Set by hand along with the slot, because no pickup runs here that would mark the player.
    carrier->setHasFlag(true);
    Carrier* outside = soldierAt(5.0f);
    outside->flagSlot = &enemyFlag;
    player(2, outside)->setHasFlag(true);
    // He stands nearer than the carrier, yet must neither deliver nor keep the one at 1.0 from
    // delivering.
    player(2, soldierAt(0.5f)); // carries nothing

    b->setFlagAtHome(false);
    b->handleUpdate(0.1f, 0);
    EXPECT_TRUE(baseGame.drops.empty());

    b->setFlagAtHome(true);
    b->handleUpdate(0.1f, 0);
    ASSERT_EQ(baseGame.drops.size(), 1u);
    // The casts give the tuple the element types that drops stores. The container is the soldier
    // who held the flag, not the base.
    EXPECT_EQ(baseGame.drops[0], std::make_tuple(static_cast<IObject*>(&enemyFlag), static_cast<IPlayer*>(carrier),
                                                 static_cast<IObject*>(soldier)));
}

// At home the flag stands at base plus (1, 2, 3): base x 10 gives flag x 11. Away from home it
// stays at 11 when the base moves to 50, and reSpawnFlag() then puts it at 51.
TEST_F(FlagBaseTest, TheBaseDragsItsFlagOnlyWhileHomeAndPutsItBackTurned)
{
    auto* t = makeTemplate<FlagBaseTemplate>("turned");
    t->setTeam(2);
    t->setFlagTemplate("redFlag");
    t->setFlagLocation(Vec3(1.0f, 2.0f, 3.0f), Vec3(90.0f, 90.0f, 0.0f));
    auto* b = build<FlagBase>(t);
    b->handleUpdate(0.1f, 0);
    IObject* flag = b->getFlag();
    ASSERT_NE(flag, nullptr);

    b->setAbsolutePosition(Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(flag->getAbsolutePosition(), Vec3(11.0f, 2.0f, 3.0f));
    // Yaw about the up row, then pitch about the right row as the yaw left it.
    Mat4 expected;
    rotateAboutLine(expected, expected.getRow(1), 90.0f);
    rotateAboutLine(expected, expected.getRow(0), 90.0f);
    // Guards the test itself: if both orders gave the same matrix, a wrong order would pass
    // unnoticed. With two quarter turns row 2 ends along perpendicular axes, about 1.41 apart,
    // well over the 0.5 asked for.
    Mat4 otherOrder;
    rotateAboutLine(otherOrder, otherOrder.getRow(0), 90.0f);
    rotateAboutLine(otherOrder, otherOrder.getRow(1), 90.0f);
    ASSERT_GT((expected.getRow(2) - otherOrder.getRow(2)).length(), 0.5f);
    for (int row = 0; row < 3; ++row)
        EXPECT_LT((flag->getAbsoluteTransformation().getRow(row) - expected.getRow(row)).length(), 1e-5f) << row;

    b->setFlagAtHome(false);
    b->setAbsolutePosition(Vec3(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(flag->getAbsolutePosition(), Vec3(11.0f, 2.0f, 3.0f));
    b->reSpawnFlag();
    EXPECT_TRUE(b->isFlagAtHome());
    EXPECT_EQ(flag->getAbsolutePosition(), Vec3(51.0f, 2.0f, 3.0f));
}

} // namespace
} // namespace roundtest
