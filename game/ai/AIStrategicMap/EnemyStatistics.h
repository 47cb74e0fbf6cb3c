#pragma once
// A blended sample of what a side meets at a strategic object: values and
// unit counts by combat strength type. Each strategic object keeps these per
// side and the areas' update samples them; SampleHelper sums raw samples.

#include <cstdint>

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class EnemyStatistics {
public:
    static constexpr int kEntries = CSTNumberOfTypes;

    EnemyStatistics() : EnemyStatistics(1.0f) {}
    explicit EnemyStatistics(float weight) : weight(weight) {}

    // Blends the first n entries in as count : weight; the count itself is
    // not changed, so with count 0 the sample replaces the old values. At
    // most six entries are taken.
    void sample(const float* v, const int* c, int n);
    // Values, counts and count; the weight stays.
    void copy(const EnemyStatistics& o);
    void add(const EnemyStatistics& o);
    void clear();

    float weight;
    float values[kEntries] = {};
    float counts[kEntries] = {};
    std::int32_t count = 0;
};

struct SampleHelper {
    // sums += v over n entries; numbers[index] += 1.
    static void addSample(const float* v, int index, float* sums, int* numbers, int n);
    static void clear(float* sums, int* numbers, int n);
};

} // namespace vorn::qz::ai
