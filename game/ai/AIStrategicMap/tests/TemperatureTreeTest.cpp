/*
 * Checks how an entry added at one node spreads through TemperatureTree, which stores totals for
 * just a few kept nodes. An entry adds its weighted temperature to the accumulator, and multiplies
 * its security into the product, of the kept nodes on its way to the top. Results are compared
 * exactly, which works because the chosen inputs need no rounding.
 */
#include <gtest/gtest.h>

#include "game/ai/AIStrategicMap/TemperatureTree.h"

namespace {

using namespace vorn::qz::ai;

// The kept nodes (0 to 4) on the way from each node to the top, as bits.
constexpr unsigned kTop = 1u << TTNTop, kDyn = 1u << TTNDynamic, kStat = 1u << TTNStatic,
                   kFriend = 1u << TTNFriendly, kHost = 1u << TTNHostile;

// Answer key for the first test: bit k of the mask is set when kept node k receives the entry.
// Nodes are sorted by exclusion, so the order of the tests matters: node 8 fits no earlier case
// and so counts as hostile.
unsigned keptOnPath(int node)
{
    if (node == TTNTop)
        return kTop;
    if (node == TTNDynamic)
        return kTop | kDyn;
    if (node == TTNStatic || (node >= 5 && node <= 6) || node >= 29)
        return kTop | kStat;
    // The friendly side of the dynamic half, by the tabled parents.
    const int friendly[] = {3, 7, 9, 11, 12, 13, 17, 18, 19, 20, 21, 22};
    for (int f : friendly)
        if (f == node)
            return kTop | kDyn | kFriend;
    return kTop | kDyn | kHost;
}

TEST(TemperatureTreeTest, AnEntryReachesTheKeptNodesOnItsPathOnly)
{
    const TemperatureTreeModifiers m;
    for (int node = 0; node < kTemperatureTreeNodes; ++node) {
        TemperatureTree tree;
        tree.addTemperature(&m, static_cast<TemperatureTreeNode>(node), 2.0f, 0.5f);
        const unsigned path = keptOnPath(node);
        for (int k = 0; k < TemperatureTree::kKeptNodes; ++k) {
            // Slots off the path must keep their starting values, 0 for a sum and 1 for a product.
            const bool on = (path >> k) & 1u;
            EXPECT_EQ(tree.accumulator[k], on ? 2.0f : 0.0f) << "node " << node << " kept " << k;
            EXPECT_EQ(tree.product[k], on ? 0.5f : 1.0f) << "node " << node << " kept " << k;
        }
    }
}

TEST(TemperatureTreeTest, NodeModifiersScaleFromTheirNodeUpwards)
{
    TemperatureTreeModifiers m;
    TemperatureTree tree;
    tree.addTemperature(&m, TTNFriendAirMobile, 2.0f, 0.25f);
    EXPECT_EQ(tree.accumulator[TTNFriendly], 2.0f);
    EXPECT_EQ(tree.accumulator[TTNDynamic], 2.0f);
    EXPECT_EQ(tree.accumulator[TTNTop], 2.0f);
    EXPECT_EQ(tree.accumulator[TTNHostile], 0.0f);
    EXPECT_EQ(tree.product[TTNFriendly], 0.25f);

    // The weight sits below TTNFriendly on the entry's path, so 2.0 arrives there as 1.0 and goes
    // up unchanged. Without the reset the earlier 2.0 would still be in the sums.
    m.nodeModifier[TTNFriendAir] = 0.5f;
    tree.reset();
    tree.addTemperature(&m, TTNFriendAirMobile, 2.0f, 1.0f);
    EXPECT_EQ(tree.accumulator[TTNFriendly], 1.0f);
    EXPECT_EQ(tree.accumulator[TTNDynamic], 1.0f);
    EXPECT_EQ(tree.accumulator[TTNTop], 1.0f);
    EXPECT_EQ(tree.product[TTNTop], 1.0f);

    // A kept node's own weight counts in its own total.
    m.reset();
    m.nodeModifier[TTNDynamic] = 3.0f;
    m.nodeModifier[TTNTop] = 0.5f;
    tree.reset();
    // Weights multiply on the way up: 1.0 at TTNHostile, 1.0 * 3.0 = 3.0 at TTNDynamic, 3.0 * 0.5
    // = 1.5 at TTNTop.
    tree.addTemperature(&m, TTNHostile, 1.0f, 1.0f);
    EXPECT_EQ(tree.accumulator[TTNHostile], 1.0f);
    EXPECT_EQ(tree.accumulator[TTNDynamic], 3.0f);
    EXPECT_EQ(tree.accumulator[TTNTop], 1.5f);
}

TEST(TemperatureTreeTest, StrengthsAreWeightedByTheNodesCombatRow)
{
    TemperatureTreeModifiers m;
    for (int i = 0; i < CSTNumberOfTypes; ++i)
        m.combatModifier[TTNHostileGroundMobile][i] = static_cast<float>(i);
    const float strengths[CSTNumberOfTypes] = {1, 1, 2, 0, 1, 3};
    TemperatureTree tree;
    tree.addTemperature(&m, TTNHostileGroundMobile, strengths, 1.0f); // 0 + 1 + 4 + 0 + 4 + 15
    EXPECT_EQ(tree.accumulator[TTNHostile], 24.0f);
    // The extra argument scales the strengths: 24 * 0.5 = 12 is added to the 24 already there.
    tree.addTemperature(&m, TTNHostileGroundMobile, strengths, 0.5f, 1.0f);
    EXPECT_EQ(tree.accumulator[TTNHostile], 36.0f);
    EXPECT_EQ(tree.accumulator[TTNTop], 36.0f);
}

TEST(TemperatureTreeTest, NodesOutsideTheTreeChangeNothing)
{
    const TemperatureTreeModifiers m;
    const float strengths[CSTNumberOfTypes] = {1, 1, 1, 1, 1, 1};
    TemperatureTree tree;
    // Temperatures are nonzero and the first two securities zero, so an entry slipping through
    // would show in both arrays. 41 and 55 have a combat row but no node modifier; 56 is just past
    // the last row.
    for (int node : {41, 55, 56, 1000, -1}) {
        const auto n = static_cast<TemperatureTreeNode>(node);
        tree.addTemperature(&m, n, 5.0f, 0.0f);
        tree.addTemperature(&m, n, strengths, 0.0f);
        tree.addTemperature(&m, n, strengths, 2.0f, 0.0f);
    }
    for (int k = 0; k < TemperatureTree::kKeptNodes; ++k) {
        EXPECT_EQ(tree.accumulator[k], 0.0f);
        EXPECT_EQ(tree.product[k], 1.0f);
    }
}

TEST(TemperatureTreeTest, ASecurityOfZeroSticksAndAddingTreesLeavesProducts)
{
    const TemperatureTreeModifiers m;
    TemperatureTree tree;
    tree.addTemperature(&m, TTNControlPoint, 1.0f, 0.0f);
    tree.addTemperature(&m, TTNControlPoint, 1.0f, 0.9f);
    EXPECT_EQ(tree.product[TTNStatic], 0.0f);
    EXPECT_EQ(tree.product[TTNTop], 0.0f);

    TemperatureTree other;
    other.addTemperature(&m, TTNHostileArtillery, 4.0f, 0.5f);
    const TemperatureTree copy(tree);
    // Accumulators add up, 2.0 + 4.0 = 6.0 at the top. The hostile product is the telling one:
    // merging products would lower it from 1.0 to 0.5, while the top's is zero either way.
    tree.addTemperature(other);
    EXPECT_EQ(tree.accumulator[TTNTop], 6.0f);
    EXPECT_EQ(tree.accumulator[TTNHostile], 4.0f);
    EXPECT_EQ(tree.accumulator[TTNStatic], 2.0f);
    for (int k = 0; k < TemperatureTree::kKeptNodes; ++k)
        EXPECT_EQ(tree.product[k], copy.product[k]);
    EXPECT_EQ(copy.accumulator[TTNTop], 2.0f);
}

TEST(TemperatureTreeTest, ModifiersStartAtOneIncludingTheUnreadRows)
{
    TemperatureTreeModifiers m;
    m.nodeModifier[7] = 0;
    m.combatModifier[55][5] = 0;
    m.reset();
    static_assert(sizeof(TemperatureTreeModifiers) == (41 + 56 * 6) * sizeof(float));
    for (float w : m.nodeModifier)
        EXPECT_EQ(w, 1.0f);
    for (const auto& row : m.combatModifier)
        for (float w : row)
            EXPECT_EQ(w, 1.0f);
}

} // namespace
