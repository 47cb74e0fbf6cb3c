/*
 * Keeps a weighted running blend of enemy strengths and unit counts per class, plus the plain
 * summing that gathers raw samples.
 */
#include "game/ai/AIStrategicMap/EnemyStatistics.h"

#include <algorithm>

namespace vorn::qz::ai {

void EnemyStatistics::sample(const float* v, const int* c, int n)
{
    const float a = static_cast<float>(count);
    // With count 3 and weight 1 the shares are 0.75 and 0.25, so a value of 8 sampled with 4
    // becomes 7. Count and weight must not add up to 0.
    const float old = a / (a + weight);
    const float fresh = weight / (a + weight);
    n = std::min(n, kEntries);
    for (int i = 0; i < n; ++i) {
        values[i] = old * values[i] + fresh * v[i];
        counts[i] = old * counts[i] + fresh * static_cast<float>(c[i]);
    }
}

void EnemyStatistics::copy(const EnemyStatistics& o)
{
    std::copy(o.values, o.values + kEntries, values);
    std::copy(o.counts, o.counts + kEntries, counts);
    count = o.count;
}

void EnemyStatistics::add(const EnemyStatistics& o)
{
    for (int i = 0; i < kEntries; ++i) {
        values[i] += o.values[i];
        counts[i] += o.counts[i];
    }
    count += o.count;
}

void EnemyStatistics::clear()
{
    std::fill(values, values + kEntries, 0.0f);
    std::fill(counts, counts + kEntries, 0.0f);
    count = 0;
}

void SampleHelper::addSample(const float* v, int index, float* sums, int* numbers, int n)
{
    for (int i = 0; i < n; ++i)
        sums[i] += v[i];
    numbers[index] += 1;
}

void SampleHelper::clear(float* sums, int* numbers, int n)
{
    // max keeps a negative n from moving the end before the start.
    std::fill(sums, sums + std::max(n, 0), 0.0f);
    std::fill(numbers, numbers + std::max(n, 0), 0);
}

} // namespace vorn::qz::ai
