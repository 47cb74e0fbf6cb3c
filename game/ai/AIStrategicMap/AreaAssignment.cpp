/*
 * Weighs, class by class, the strength assigned to an area against the enemy strength to match
 * there. setVecToMatch loads the enemy side and drops earlier assignments, addStrength adds units
 * one at a time, and calculate turns the totals into quotients, differences and squared distances.
 * Parallel test arrays are filled by resetTestCase, changed by addTestStrength and written back by
 * makeTestActual. The loops run to m_size, so they do nothing until setSize has set it, and
 * results are stale after an addition until calculated again.
 */
#include "game/ai/AIStrategicMap/AreaAssignment.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>

#include "game/ai/AIStrategicMap/EnemyStatistics.h"

namespace vorn::qz::ai {

namespace {

float positiveSquares(const std::vector<float>& v)
{
    // Entries at or below zero, and NaN, fail the test and add nothing: {3, -4, 2} gives 9 + 4 =
    // 13.
    float sum = 0.0f;
    for (const float x : v)
        if (x > 0.0f)
            sum += x * x;
    return sum;
}

float total(const std::vector<float>& v)
{
    // The 0.0f start keeps the sum in float; an int 0 would truncate it after each addition.
    return std::accumulate(v.begin(), v.end(), 0.0f);
}

// a / b when both are non-zero (NaN counts as non-zero), else 0.
float guardedQuotient(float a, float b)
{
    return a != 0.0f && b != 0.0f ? a / b : 0.0f;
}

} // namespace

void AreaAssignment::setSize(int n)
{
    const std::initializer_list<std::vector<float>*> floats = {
        &m_effectiveEnemyStrength, &m_effectiveOwnStrength, &m_assignedStrength, &m_strengthToMatch,
        &m_testAssignedStrength,   &m_testEffectiveOwnStrength, &m_testQuotient, &m_testDifference,
        &m_difference,             &m_quotient};
    const std::initializer_list<std::vector<int>*> ints = {&m_testAssignedCount, &m_assignedCount, &m_countToMatch};
    // A size once set stays: after setSize(6), setSize(4) still zeroes six entries.
    if (m_size == 0 && n > 0)
        m_size = n;
    for (std::vector<float>* v : floats)
        v->assign(static_cast<std::size_t>(m_size), 0.0f);
    for (std::vector<int>* v : ints)
        v->assign(static_cast<std::size_t>(m_size), 0);
    m_effectiveComputed = false;
}

void AreaAssignment::setVecToMatch(const float* strengths, const float* counts)
{
    for (int i = 0; i < m_size; ++i) {
        m_strengthToMatch[i] = strengths[i];
        // The cast drops the fraction, so a blended count of 0.9 becomes 0 and the class then gets
        // an effective own strength of 0.
        m_countToMatch[i] = static_cast<int>(counts[i]);
    }
    std::fill(m_assignedStrength.begin(), m_assignedStrength.end(), 0.0f);
    std::fill(m_assignedCount.begin(), m_assignedCount.end(), 0);
    m_effectiveComputed = false;
}

void AreaAssignment::setVecToMatch(const EnemyStatistics* e)
{
    // Classes past the statistics' six have nothing to match.
    const int known = std::min(m_size, EnemyStatistics::kEntries);
    // The pointer overload reads m_size entries from both arrays, so it is given zero-padded
    // copies of that length.
    std::vector<float> strengths(static_cast<std::size_t>(m_size), 0.0f);
    std::vector<float> counts(static_cast<std::size_t>(m_size), 0.0f);
    std::copy(e->values, e->values + known, strengths.begin());
    std::copy(e->counts, e->counts + known, counts.begin());
    setVecToMatch(strengths.data(), counts.data());
}

void AreaAssignment::addStrength(const float* s, int cls)
{
    for (int i = 0; i < m_size; ++i)
        m_assignedStrength[i] += s[i];
    // The strengths above are added whatever cls is; a cls outside the range only leaves the unit
    // uncounted.
    if (cls >= 0 && cls < m_size)
        m_assignedCount[cls] += 1;
    m_effectiveComputed = false;
}

int AreaAssignment::getNumberOfAssignedUnits() const
{
    return std::accumulate(m_assignedCount.begin(), m_assignedCount.end(), 0);
}

void AreaAssignment::calculate()
{
    // The order matters: quotient and difference read the effective strengths, and the squared
    // distances read those two.
    calculateEffectiveStrengths();
    calculateQuotient();
    calculateDifference();
    calculateSqrDistQuotient();
    calculateSqrDistDifference();
}

void AreaAssignment::calculateEffectiveStrengths()
{
    // Each strength is divided by the unit count of the opposing side. With 6 to match and 2 units
    // assigned the enemy's is 3; with 8 assigned against 4 enemies the own is 2, so the quotient
    // is 2 / 3 and the difference 1.
    for (int i = 0; i < m_size; ++i) {
        m_effectiveEnemyStrength[i] = guardedQuotient(m_strengthToMatch[i], static_cast<float>(m_assignedCount[i]));
        m_effectiveOwnStrength[i] = guardedQuotient(m_assignedStrength[i], static_cast<float>(m_countToMatch[i]));
    }
    m_effectiveComputed = true;
}

void AreaAssignment::calculateQuotient()
{
    for (int i = 0; i < m_size; ++i)
        m_quotient[i] = guardedQuotient(m_effectiveOwnStrength[i], m_effectiveEnemyStrength[i]);
}

void AreaAssignment::calculateTestQuotient()
{
    for (int i = 0; i < m_size; ++i)
        m_testQuotient[i] = guardedQuotient(m_testEffectiveOwnStrength[i], m_effectiveEnemyStrength[i]);
}

void AreaAssignment::calculateDifference()
{
    for (int i = 0; i < m_size; ++i)
        m_difference[i] = m_effectiveEnemyStrength[i] - m_effectiveOwnStrength[i];
}

void AreaAssignment::calculateTestDifference()
{
    for (int i = 0; i < m_size; ++i)
        m_testDifference[i] = m_effectiveEnemyStrength[i] - m_testEffectiveOwnStrength[i];
}

float AreaAssignment::calculateSqrDistDifference()
{
    return m_sqrDistDifference = positiveSquares(m_difference);
}

float AreaAssignment::calculateSqrDistQuotient()
{
    return m_sqrDistQuotient = positiveSquares(m_quotient);
}

float AreaAssignment::calculateSqrDistTestDifference()
{
    return m_sqrDistTestDifference = positiveSquares(m_testDifference);
}

float AreaAssignment::calculateSqrDistTestQuotient()
{
    return m_sqrDistTestQuotient = positiveSquares(m_testQuotient);
}

float AreaAssignment::getSummedQuotient() const
{
    return total(m_quotient);
}

float AreaAssignment::getSummedTestQuotient() const
{
    return total(m_testQuotient);
}

float AreaAssignment::summedTestStrength() const
{
    return total(m_testAssignedStrength);
}

bool AreaAssignment::hasNegativeStrength() const
{
    // A class goes negative when the effective own strength exceeds the enemy's; the answer is as
    // old as the last calculateDifference or makeTestActual.
    return std::any_of(m_difference.begin(), m_difference.end(), [](float d) { return d < 0.0f; });
}

void AreaAssignment::addTestStrength(const float* s, int cls)
{
    for (int i = 0; i < m_size; ++i)
        m_testAssignedStrength[i] += s[i];
    if (cls >= 0 && cls < m_size)
        m_testAssignedCount[cls] += 1;
}

void AreaAssignment::makeTestActual()
{
    // The squared distances are not carried over; they keep their last values until computed
    // again.
    m_assignedStrength = m_testAssignedStrength;
    m_effectiveOwnStrength = m_testEffectiveOwnStrength;
    m_quotient = m_testQuotient;
    m_difference = m_testDifference;
    m_assignedCount = m_testAssignedCount;
}

void AreaAssignment::resetTestCase()
{
    m_testAssignedStrength = m_assignedStrength;
    m_testEffectiveOwnStrength = m_effectiveOwnStrength;
    m_testQuotient = m_quotient;
    m_testDifference = m_difference;
    m_testAssignedCount = m_assignedCount;
}

} // namespace vorn::qz::ai
