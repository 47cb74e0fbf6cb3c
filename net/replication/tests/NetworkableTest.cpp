// The contract every networkable kind shares: state mask operations, the
// baseline's room rule, the console forms of prediction modes, the history
// discipline of sampling and reading, inert networkables and the factory.

#include <gtest/gtest.h>

#include <sstream>

#include "ReplicationFakes.h"
#include "core/classes/ClassFactory.h"
#include "net/replication/NetworkableInfo.h"

using namespace repltest;

// Registered during static initialisation, so the pools exist before the first test runs.
// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] static ::testing::Environment* const g_pools =
    ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

TEST(NetworkableStateMask, ClearAndOperationsActOnAllWordsAndKeepTheCount)
{
    NetworkableStateMask mask, other;
    mask.clear(3, 0);
    other.clear(7, 0);
    other.m_mask[0] = 0x5;
    other.m_mask[11] = 0x80000000u;
    mask.doOperation(other, SMOOr);
    EXPECT_EQ(mask.m_mask[0], 0x5u);
    EXPECT_EQ(mask.m_mask[11], 0x80000000u);
    EXPECT_EQ(mask.m_count, 3);
    // Operation values beyond either end of the enum leave the mask as it was.
    mask.doOperation(other, static_cast<StateMaskOp>(9));
    EXPECT_EQ(mask.m_mask[0], 0x5u);
    mask.doOperation(other, static_cast<StateMaskOp>(-1));
    EXPECT_EQ(mask.m_mask[0], 0x5u);
    mask.doOperation(other, SMOAndNot);
    EXPECT_EQ(mask.m_mask[0], 0u);
    EXPECT_EQ(mask.m_mask[11], 0u);

    // Word 0 becomes 0xFF & 0x5 = 0x5, and word 1 becomes 0 because `other` has no bits there. The
    // later copy takes the words of `other` but not its count of 7, so the count stays 2.
    mask.clear(2, 0xFFu);
    mask.doOperation(other, SMOAnd);
    EXPECT_EQ(mask.m_mask[0], 0x5u);
    EXPECT_EQ(mask.m_mask[1], 0u);
    mask.doOperation(other, SMOCopy);
    EXPECT_EQ(mask.m_mask[11], 0x80000000u);
    NetworkableStateMask copy = mask;
    EXPECT_EQ(copy.m_count, 2);
    EXPECT_EQ(copy.m_mask[0], 0x5u);
}

TEST(BaseLineData, BlockFitsOnlyWhileCursorPlusUnitsStaysWithin512)
{
    BaseLineData baseline;
    // 413 + 100 = 513 is one unit too many, and the refusal leaves the cursor in place. From 412
    // the block ends exactly at 512, and its address is m_data + 824 because one unit spans two
    // elements of m_data.
    baseline.m_cursor = 413;
    EXPECT_EQ(baseline.takeBlock(100), nullptr);
    EXPECT_EQ(baseline.m_cursor, 413);
    baseline.m_cursor = 412;
    EXPECT_EQ(baseline.takeBlock(100), baseline.m_data + 824);
    EXPECT_EQ(baseline.m_cursor, 512);
    // A block of zero units still gets a non-null pointer from a full baseline. FakeNetworkable
    // depends on this: its default `blockUnits` is 0 and it takes null for failure.
    EXPECT_NE(baseline.takeBlock(0), nullptr);
    EXPECT_EQ(baseline.takeBlock(1), nullptr);
}

TEST(PredictionMode, WordsAreExactAndAnythingElseIsNone)
{
    const std::pair<const char*, PredictionMode> cases[] = {
        {"PMNone", PMNone}, {"PMLinear", PMLinear}, {"PMCubic", PMCubic}, {"PMUsePhysics", PMUsePhysics},
        {"pmcubic", PMNone}, {"Linear", PMNone}, {"", PMNone},
    };
    for (auto [word, mode] : cases) {
        std::istringstream in(word);
        // Starting from PMCubic shows that the reader really stores PMNone for unknown words and
        // for empty input, instead of leaving the variable alone.
        PredictionMode read = PMCubic;
        in >> read;
        EXPECT_EQ(read, mode) << word;
    }
    for (auto [value, text] : {std::pair{1, "PMLinear"}, {2, "PMCubic"}, {3, "PMUsePhysics"}, {0, "PMNone"},
                               {7, "PMNone"}}) {
        std::ostringstream out;
        out << static_cast<PredictionMode>(value);
        EXPECT_EQ(out.str(), text);
    }
}

namespace {

// Reads one record of `value` into the networkable at time t.
void receive(FakeNetworkable& n, std::uint32_t value, float t, bool reset = false)
{
    // The layout must match FakeNetworkable::readRecord: 4 mask bits, then the value in n.bits
    // bits. The null last argument means no baseline, so no block is taken.
    BitStream stream(64);
    stream.writeUnsigned(1, 4);
    stream.writeUnsigned(value, n.bits);
    stream.setMode(BSModeRead);
    n.setNetUpdate(stream, t, reset, nullptr);
}

} // namespace

TEST(HistoryNetworkable, SeventeenthUpdateDropsTheOldestAndKeepsSixteen)
{
    world::Object object;
    FakeNetworkable n;
    ASSERT_TRUE(n.init(&object));
    // Updates 0 to 15 fill slots 0 to 15. Update 16 wraps round to slot 0 and overwrites time 0,
    // so the oldest record is now slot 1 with time 10.
    for (int i = 0; i < 17; ++i)
        receive(n, std::uint32_t(i), float(i * 10));
    EXPECT_EQ(n.m_historyCount, 16);
    EXPECT_EQ(n.m_oldestIndex, 1);
    EXPECT_EQ(n.m_newestIndex, 0);
    EXPECT_EQ(n.newest().value, 16u);
    EXPECT_FLOAT_EQ(n.newest().time, 160.0f);
    EXPECT_FLOAT_EQ(n.record(n.m_oldestIndex).time, 10.0f);
}

TEST(HistoryNetworkable, FirstUpdateAndPhysicsPredictionResetTheHistory)
{
    world::Object object;
    FakeNetworkable n;
    ASSERT_TRUE(n.init(&object));
    // The first update starts the history afresh even though no reset is asked for, which gives a
    // count of 1.
    receive(n, 1, 0, false);
    EXPECT_FALSE(n.m_firstUpdate);
    EXPECT_EQ(n.m_historyCount, 1);
    receive(n, 2, 10, false);
    EXPECT_EQ(n.m_historyCount, 2);
    receive(n, 3, 20, true);
    EXPECT_EQ(n.m_historyCount, 1);
    EXPECT_EQ(n.m_newestIndex, 0);

    // Only the kinds that ask for it reset on "PMUsePhysics".
    world::NetworkableInfo info;
    info.setPredictionMode(PMUsePhysics);
    n.m_networkableInfo = &info;
    receive(n, 4, 30);
    EXPECT_EQ(n.m_historyCount, 2);
    struct PhysicsKind : FakeNetworkable {
        bool resetsOnUsePhysics() const override { return true; }
    } physics;
    ASSERT_TRUE(physics.init(&object));
    physics.m_networkableInfo = &info;
    receive(physics, 1, 0);
    // Without the override this second update would bring the count to 2, as it did for `n`.
    receive(physics, 2, 10);
    EXPECT_EQ(physics.m_historyCount, 1);
}

TEST(HistoryNetworkable, SamplingFlagsChangesOnlyAndSkipsDestroyedObjects)
{
    world::Object object;
    FakeNetworkable n;
    ASSERT_TRUE(n.init(&object));
    unsigned mask = 0;
    // The sample goes into slot 1 and is compared with slot 0. Both hold 0, so no bit is set, but
    // the newest index moves on all the same.
    n.updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(n.m_newestIndex, 1);
    n.current = 9;
    n.updateStateMask(&mask);
    EXPECT_EQ(mask, 1u);
    mask = 0x100;
    n.updateStateMask(&mask);
    EXPECT_EQ(mask, 0x100u) << "bits are only added";
    EXPECT_EQ(n.m_historyCount, 0) << "sampling moves only the newest index";

    // This flag bit marks the object as destroyed. The changed value 10 is then neither flagged
    // nor stored, so the newest index stays at 3 after the three earlier samples.
    object.m_flags |= 0x1u;
    n.current = 10;
    mask = 0;
    n.updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(n.m_newestIndex, 3);
}

TEST(HistoryNetworkable, WriterClearsAStreamErrorAndAnswersFalse)
{
    world::Object object;
    // A record takes 4 + 32 = 36 bits, which overflows the stream of size 2 and fits the one of
    // size 8. The failed write must leave no error behind on the stream.
    FakeNetworkable n(32);
    ASSERT_TRUE(n.init(&object));
    BitStream stream(2);
    EXPECT_FALSE(n.getNetUpdate(stream, nullptr, 1, StatePrecisionFull));
    EXPECT_FALSE(stream.hasError());
    EXPECT_EQ(stream.getErrorCode(), 0);
    BitStream roomy(8);
    EXPECT_TRUE(n.getNetUpdate(roomy, nullptr, 1, StatePrecisionFull));
}

TEST(HistoryNetworkable, NetworkableWithoutHistoryStaysInert)
{
    world::Object object;
    IMemoryPool* pool = NetworkableBase::mUpdateMemoryPool;
    // With no pool, init cannot get its history block. The pool pointer is static and shared with
    // the other tests, so it is put back straight after init.
    NetworkableBase::mUpdateMemoryPool = nullptr;
    FakeNetworkable n;
    EXPECT_FALSE(n.init(&object));
    NetworkableBase::mUpdateMemoryPool = pool;
    EXPECT_TRUE(n.isInert());

    unsigned mask = 0;
    n.current = 5;
    n.updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(n.m_newestIndex, 0);
    BitStream stream(16);
    EXPECT_FALSE(n.getNetUpdate(stream, nullptr, 1, StatePrecisionFull));
    EXPECT_EQ(stream.getWritePosition(), 0u);
    // The update is dropped before readRecord runs, so `reads` stays 0 and the first-update mark
    // is kept.
    receive(n, 3, 0);
    EXPECT_TRUE(n.m_firstUpdate);
    EXPECT_EQ(n.reads, 0);
}

TEST(HistoryNetworkable, DebugStatisticsAddThePreciseClockToReceivedRecords)
{
    world::Object object;
    FakeNetworkable n;
    ASSERT_TRUE(n.init(&object));
    NetworkManager registry;
    // The global points at a local registry, so it is set back to null before the test ends. The
    // first record arrives with statistics off and keeps an exactTime of 0.
    networkManager = &registry;
    receive(n, 1, 5);
    EXPECT_EQ(n.newest().exactTime, 0.0);
    registry.m_dumpNetworkDebugStats = true;
    receive(n, 2, 6);
    networkManager = nullptr;
    EXPECT_GT(n.newest().exactTime, 0.0);
}

TEST(HistoryNetworkable, FactoryRefusesOuterAndAnswersTheObjectFace)
{
    using Factory = ClassFactory<FakeNetworkable, NetworkableBase>;
    FakeNetworkable outer;
    EXPECT_EQ(Factory::create(IID_INetworkable, static_cast<NetworkableBase*>(&outer)), nullptr);
    EXPECT_EQ(Factory::create(IID_INetworkableInfo, nullptr), nullptr);
    // Asking for the object interface yields the object face, not the networkable itself, hence
    // the cast to NetworkableObjectBase. The networkable can still be reached from it through
    // queryInterface.
    IBase* face = Factory::create(IID_INetworkableObject, nullptr);
    ASSERT_NE(face, nullptr);
    auto* objectFace = dynamic_cast<world::NetworkableObjectBase*>(face);
    ASSERT_NE(objectFace, nullptr);
    EXPECT_EQ(objectFace->m_owningPlayerId, -1);
    EXPECT_EQ(objectFace->m_predictionState, -1);
    EXPECT_NE(face->queryInterface(IID_INetworkable), nullptr);
    // The factory's result carries a reference that the caller has to give back.
    face->release();
}
