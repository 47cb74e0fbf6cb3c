/*
 * Turns a value, or a row of strengths weighted into one value, into temperature and carries it
 * from its node up a parent table to the top. The adding overloads that take a node all end in
 * propagateToParents, which scales the value at each step and updates the totals and security
 * products of the kept nodes it passes. Merging two trees bypasses that walk and sums finished
 * totals, so no weight is applied twice.
 */
#include "game/ai/AIStrategicMap/TemperatureTree.h"

namespace vorn::qz::ai {

namespace {

// The tree by node value. Air hangs straight under friendly and hostile, not
// under ground-and-naval; the hostile naval pair under 16, the air pair under
// 15.
constexpr TemperatureTreeNode kParent[kTemperatureTreeNodes] = {
    TTNTop,          TTNTop,           TTNTop,           TTNDynamic,       TTNDynamic,
    TTNStatic,       TTNStatic,        TTNFriendly,      TTNHostile,       TTNFriendly,
    TTNHostile,      TTNFriendGroundAndNaval, TTNFriendGroundAndNaval, TTNFriendly, TTNHostileGroundAndNaval,
    TTNHostile,      TTNHostileGroundAndNaval, TTNFriendGround, TTNFriendGround, TTNFriendNaval,
    TTNFriendNaval,  TTNFriendAir,     TTNFriendAir,     TTNHostileGround, TTNHostileGround,
    TTNHostileNaval, TTNHostileNaval,  TTNHostileAir,    TTNHostileAir,    TTNTactical,
    TTNTactical,     TTNTactical,      TTNTactical,      TTNStrategic,     TTNStrategic,
    TTNStrategic,    TTNStrategic,     TTNStrategic,     TTNStrategic,     TTNSupplies,
    TTNSupplies,
};

bool inTree(TemperatureTreeNode node)
{
    return node >= TTNTop && node < kTemperatureTreeNodes;
}

// Reads the combat row of node unchecked, so callers test inTree first.
float weighted(const TemperatureTreeModifiers* m, TemperatureTreeNode node, const float* strengths)
{
    float sum = 0.0f;
    for (int i = 0; i < CSTNumberOfTypes; ++i)
        sum += strengths[i] * m->combatModifier[node][i];
    return sum;
}

} // namespace

void TemperatureTreeModifiers::reset()
{
    for (float& w : nodeModifier)
        w = 1.0f;
    for (auto& row : combatModifier)
        for (float& w : row)
            w = 1.0f;
}

void TemperatureTree::reset()
{
    for (int i = 0; i < kKeptNodes; ++i) {
        accumulator[i] = 0.0f;
        // Products start at 1 because a 0 would survive every later multiplication.
        product[i] = 1.0f;
    }
}

void TemperatureTree::addTemperature(const TemperatureTree& other)
{
    for (int i = 0; i < kKeptNodes; ++i)
        accumulator[i] += other.accumulator[i];
}

void TemperatureTree::addTemperature(const TemperatureTreeModifiers* m, TemperatureTreeNode node, float value,
                                     float security)
{
    propagateToParents(m, node, value, security);
}

void TemperatureTree::addTemperature(const TemperatureTreeModifiers* m, TemperatureTreeNode node,
                                     const float* strengths, float weight, float security)
{
    // A node outside the tree has no combat row to read.
    if (!inTree(node))
        return;
    propagateToParents(m, node, weight * weighted(m, node, strengths), security);
}

void TemperatureTree::addTemperature(const TemperatureTreeModifiers* m, TemperatureTreeNode node,
                                     const float* strengths, float security)
{
    if (!inTree(node))
        return;
    propagateToParents(m, node, weighted(m, node, strengths), security);
}

void TemperatureTree::propagateToParents(const TemperatureTreeModifiers* m, TemperatureTreeNode node, float value,
                                         float security)
{
    if (!inTree(node))
        return;
    while (node != TTNTop) {
        const float w = m->nodeModifier[node];
        // Deeper nodes have no slot in the two arrays; they only scale what passes through.
        if (node < kKeptNodes) {
            accumulator[node] += value * w;
            product[node] *= security;
        }
        value *= w;
        node = kParent[node];
    }
    // The top is its own parent, so the loop must stop before it and its share is added here. A
    // value entered at the top comes straight to this step.
    accumulator[TTNTop] += value * m->nodeModifier[TTNTop];
    product[TTNTop] *= security;
}

} // namespace vorn::qz::ai
