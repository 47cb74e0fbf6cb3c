// Type numbers, text forms, makers and the event pool.

#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::qz;
using namespace eventtest;

namespace {

std::string textOf(int number)
{
    std::ostringstream out;
    out << static_cast<GameEventType>(number);
    return out.str();
}

GameEventType parse(const std::string& word)
{
    std::istringstream in(word);
    // Starts as a named type, so a GENone result shows that the extraction stored it, even for an
    // empty word.
    GameEventType type = GEAckEvent;
    in >> type;
    return type;
}

// Matters only by its address: the test asks whether the table took it, and its null events are
// not used.
class OtherVoteMaker final : public GameEventMaker {
public:
    StreamableEvent* createEvent() override { return nullptr; }
    StreamableEvent* createEvent(const StreamableEvent&) override { return nullptr; }
};

} // namespace

TEST(GameEventFactory, TextFormsFollowTheTable)
{
    EXPECT_EQ(textOf(18), "GEVote");
    EXPECT_EQ(textOf(27), "GEServerInfoEvent2");
    EXPECT_EQ(textOf(53), "GEDatabaseCompleteAck");
    // Having a name and having a maker are separate matters: 22, 38 and 62 have makers in the next
    // test yet print as GENone here.
    for (int unnamed : {0, 1, 22, 23, 24, 33, 38, 39, 41, 44, 55, 62, 63, 64})
        EXPECT_EQ(textOf(unnamed), "GENone") << unnamed;

    EXPECT_EQ(parse("GEServerInfoEvent2"), GEServerInfoEvent2);
    EXPECT_EQ(parse("GEServerInfoEvent"), GEServerInfoEvent);
    EXPECT_EQ(parse("GEHitFromPos"), GEHitFromPos);
    // Matching is exact: case counts, and a longer word such as GEVote2 is not taken for GEVote.
    for (const char* word : {"GENone", "GEGameRules", "GEWelcomeMsg", "gevote", "GEVOTE", "", "GEVote2"})
        EXPECT_EQ(parse(word), GENone) << word;

    // Every named form reads back as its number.
    for (int n = 0; n < 64; ++n) {
        const std::string text = textOf(n);
        // GENone is skipped because many numbers share it, so it cannot lead back to one of them.
        if (text != "GENone") {
            EXPECT_EQ(parse(text), n) << text;
        }
    }
}

TEST(GameEventFactory, MakersCoverTheTableAndTheFirstRegistrationStays)
{
    GameEvent::initEvents();
    int registered = 0;
    // 128 numbers are all that a 7-bit type field can carry. The three ranges hold 30, 8 and 16
    // types, which makes the 54 expected below.
    for (int n = 0; n < 128; ++n) {
        GameEventMaker* maker = GameEvent::getEventMaker(static_cast<GameEventType>(n));
        const bool expected = (n >= 2 && n <= 31) || (n >= 35 && n <= 42) || (n >= 47 && n <= 62);
        EXPECT_EQ(maker != nullptr, expected) << n;
        if (!maker)
            continue;
        ++registered;
        EventPtr event(maker->createEvent());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->getType(), n);
        EXPECT_EQ(event->m_next, nullptr);
    }
    EXPECT_EQ(registered, 54);
    // The temporary EventPtr lives to the end of the full expression, so the event still exists
    // while the cast is checked.
    EXPECT_NE(dynamic_cast<ChangeKitEvent*>(EventPtr(GameEvent::getEventMaker(GEChangeKit)->createEvent()).get()),
              nullptr);

    GameEventMaker* first = GameEvent::getEventMaker(GEVote);
    OtherVoteMaker other;
    // The call reports true although the type is taken, so its result does not tell whether the
    // maker was stored. Keeping the first one also matters because other is a local that ends with
    // this test.
    EXPECT_TRUE(GameEvent::registerEventMaker(GEVote, &other));
    EXPECT_EQ(GameEvent::getEventMaker(GEVote), first);
    // Registering everything again changes nothing either.
    GameEvent::initEvents();
    EXPECT_EQ(GameEvent::getEventMaker(GEVote), first);
}

TEST(GameEventFactory, DefaultsAreThoseOfEachClass)
{
    GameEvent::initEvents();
    EventPtr player(GameEvent::getEventMaker(GECreatePlayer)->createEvent());
    const Written w = write(*player);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.bits, 351u);
    // Everything zero but the type and the auto-reload bit (the last one).
    std::vector<unsigned char> expected((351 + 7) / 8, 0);
    // Bits fill each byte from the lowest up: the type sits in the low 7 bits of byte 0, and bit
    // 350, the last, is bit 6 of byte 43 in a buffer of 44.
    expected[0] = GECreatePlayer;
    expected[350 / 8] |= 1u << (350 % 8);
    EXPECT_EQ(w.bytes, expected);
}

TEST(GameEventFactory, CopiesAreCopyConstructedFromThePool)
{
    GameEvent::initEvents();
    ScoreMsgEvent local;
    local.m_kind = 3;
    local.m_playerId = 4;
    local.m_victimId = 5;
    local.m_weaponTemplateId = 66;
    local.m_value = -7;
    local.m_sequenceNumber = 41;
    SuicideEvent other;
    // The copy takes the link as it is and points at this local too, so other has to outlive the
    // use of both events.
    local.m_next = &other;

    GameEventMaker* maker = GameEvent::getEventMaker(local.getType());
    EventPtr copy(maker->createEvent(local));
    ASSERT_NE(copy, nullptr);
    auto* score = dynamic_cast<ScoreMsgEvent*>(copy.get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->m_sequenceNumber, 41u);
    EXPECT_EQ(score->m_next, &other);
    EXPECT_EQ(hexOf(write(*score).bytes), hexOf(write(local).bytes));

    // A source of another class is not copied into the wrong layout.
    EXPECT_EQ(maker->createEvent(other), nullptr);
    DatabaseCompleteAckEvent ack;
    EXPECT_EQ(GameEvent::getEventMaker(GESuicide)->createEvent(ack), nullptr);
    EventPtr ackCopy(GameEvent::getEventMaker(GEDatabaseCompleteAck)->createEvent(ack));
    ASSERT_NE(ackCopy, nullptr);
    EXPECT_EQ(ackCopy->getType(), GEDatabaseCompleteAck);
}

TEST(GameEventFactory, OneBlockHoldsTheLargestEvent)
{
    EXPECT_GE(gameEventBlockSize(), sizeof(SetLevelEvent));
    EXPECT_GE(gameEventBlockSize(), sizeof(MapEvent));
    EXPECT_GE(gameEventBlockSize(), sizeof(CheckSumEvent));
    EXPECT_GE(gameEventBlockSize(), sizeof(StatsKillsEvent));
    // Many events alive at once, then all returned.
    GameEvent::initEvents();
    std::vector<EventPtr> alive;
    for (int i = 0; i < 200; ++i)
        alive.emplace_back(GameEvent::getEventMaker(GESetLevel)->createEvent());
    // Fills the whole text buffer of each event while all 200 are alive, so that blocks too small
    // or overlapping would be written over. The static_cast relies on GESetLevel's maker having
    // built them.
    for (auto& e : alive)
        std::memset(static_cast<SetLevelEvent*>(e.get())->m_levelPath, 'x', SetLevelEvent::kTextSize);
    alive.clear();
}
