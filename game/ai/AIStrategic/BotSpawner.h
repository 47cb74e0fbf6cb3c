#pragma once
// Where a bot of a side enters the game and, for a bot waiting to respawn,
// in which kit. Spawn groups are drawn by a roulette weighted by the
// temperature of the strategic object closest to each group, raised by the
// empty vehicles known there and floored so that every eligible group keeps
// a chance; kits by a roulette that favours kits strong against the enemy's
// unit mix. Every draw comes from the engine's shared generator; the chosen
// group is booked with the side's strategic AI, which counts spawns per
// group so that no empty vehicle is promised twice.
//
// Main thread only: the scratch vectors are shared by every call.

#include <utility>
#include <vector>

#include "game/objects/templates/GameTemplateEnums.h"

namespace vorn::qz::ai {

class Bot;

class BotSpawner {
public:
    struct spawnChoice {
        int spawnGroup;
        // Temperature of the closest strategic object.
        float weight;
        // Known empty vehicles less the spawns booked there; may be negative.
        int emptyVehicles;
    };

    // The chosen spawn group, booked; 0 when the side has none or none
    // qualifies.
    static int findSuitableSpawnGroup(int side);
    // Sets the bot's spawn target (group and kit). Only enemyTypes enters
    // the choice; strategicObjectId is the object the bot is meant for.
    // False when the side has no spawn group.
    static bool findSuitableSpawnGroup(float* enemyStrengths, float* enemyTypes, float* ownStrengths,
                                       float* ownTypes, int strategicObjectId, Bot* bot);
    // A kit's roulette weight: 1 + the sum over the classes of
    // (armour class value x kit value x enemies of the class) squared.
    static float findKitDiff(float* enemyStrengths, float* enemyTypes, float* ownStrengths, float* ownTypes,
                             const int* kitValues);
    // Over the six classes: squares of v - n where v < n, sum of v - n
    // elsewhere.
    static void sqrDistAndExcess(const float* v, const int* n, float& squares, float& excess);

    static inline std::vector<spawnChoice> m_pointWeightVector;
    static inline std::vector<std::pair<float, KitType>> m_kitWeightVector;
};

} // namespace vorn::qz::ai
