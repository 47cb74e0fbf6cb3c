#pragma once
// How much is going on in one square of the influence map, and of what
// kind. Temperature enters at one of the 41 nodes and flows up a fixed tree
// to the top, scaled by the node weights of the strategy in force; only the
// top five nodes keep a running total and the product of the security of
// everything that reached them.

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/StrategicTypes.h"

namespace vorn::qz::ai {

// The weights of a strategy: one per node, and per node a row of weights by
// combat strength type. Rows past the last node exist and are reset with the
// others; nothing reads them.
struct TemperatureTreeModifiers {
    static constexpr int kCombatRows = 56;

    TemperatureTreeModifiers() { reset(); }
    // Every weight 1.
    void reset();

    float nodeModifier[kTemperatureTreeNodes];
    float combatModifier[kCombatRows][CSTNumberOfTypes];
};

class TemperatureTree {
public:
    // The nodes that keep a total: TTNTop to TTNHostile.
    static constexpr int kKeptNodes = 5;

    TemperatureTree() { reset(); }
    // Totals 0, products 1.
    void reset();

    // Adds the other tree's totals; the products stay.
    void addTemperature(const TemperatureTree& other);
    void addTemperature(const TemperatureTreeModifiers* m, TemperatureTreeNode node, float value, float security);
    // The value is the strengths weighted by the node's combat row, times
    // weight in the first form.
    void addTemperature(const TemperatureTreeModifiers* m, TemperatureTreeNode node, const float* strengths,
                        float weight, float security);
    void addTemperature(const TemperatureTreeModifiers* m, TemperatureTreeNode node, const float* strengths,
                        float security);
    // A node outside the tree changes nothing.
    void propagateToParents(const TemperatureTreeModifiers* m, TemperatureTreeNode node, float value,
                            float security);

    float accumulator[kKeptNodes];
    float product[kKeptNodes];
};

} // namespace vorn::qz::ai
