#pragma once
// Compares, per combat strength class, the strength a side has assigned to
// an area with the enemy strength it has to match there, with a test case
// that can be tried and then adopted or dropped. AreaDistanceInfo is one
// entry of an area's per-side list of unit distances.

#include <vector>

namespace vorn::qz::ai {

class AIStrategicArea;
class EnemyStatistics;

struct AreaDistanceInfo {
    AreaDistanceInfo() = default;
    AreaDistanceInfo(int flags, AIStrategicArea* area, float distance) : flags(flags), area(area), distance(distance)
    {
    }

    int flags = 0;
    AIStrategicArea* area = nullptr; // not owned
    float distance = 0.0f;
};

class AreaAssignment {
public:
    AreaAssignment() = default;
    explicit AreaAssignment(int n) { setSize(n); }

    // The first call sizes the arrays (n classes); every call zeroes them.
    void setSize(int n);
    int getSize() const { return m_size; }

    // Counts are truncated to whole units; the assigned strength restarts.
    void setVecToMatch(const float* strengths, const float* counts);
    // The statistics' six values and counts.
    void setVecToMatch(const EnemyStatistics* e);
    // Adds a unit of class cls with its strength vector.
    void addStrength(const float* s, int cls);
    int getNumberOfAssignedUnits() const;

    // Effective strengths, quotient, difference and their squared distances.
    void calculate();
    void calculateEffectiveStrengths();
    void calculateQuotient();
    void calculateDifference();
    // Each squared distance sums the squares of the positive entries only.
    float calculateSqrDistQuotient();
    float calculateSqrDistDifference();

    const float* getDifference() const { return m_difference.data(); }
    const float* getQuotient() const { return m_quotient.data(); }
    // -1 until computed.
    float getSqrDistDifference() const { return m_sqrDistDifference; }
    float getSqrDistQuotient() const { return m_sqrDistQuotient; }
    float getSummedQuotient() const;
    bool hasNegativeStrength() const;

    // The test case. Its effective own strength changes only through
    // resetTestCase.
    void addTestStrength(const float* s, int cls);
    void calculateTestDifference();
    void calculateTestQuotient();
    float calculateSqrDistTestDifference();
    float calculateSqrDistTestQuotient();
    const float* getTestDifference() const { return m_testDifference.data(); }
    const float* getTestQuotient() const { return m_testQuotient.data(); }
    float getSqrDistTestDifference() const { return m_sqrDistTestDifference; }
    float getSqrDistTestQuotient() const { return m_sqrDistTestQuotient; }
    float getSummedTestQuotient() const;
    float summedTestStrength() const;
    // Adopts the test case, or resets it from the actual values.
    void makeTestActual();
    void resetTestCase();

private:
    std::vector<float> m_effectiveEnemyStrength;
    std::vector<float> m_effectiveOwnStrength;
    std::vector<float> m_assignedStrength;
    std::vector<float> m_strengthToMatch;
    std::vector<float> m_testAssignedStrength;
    std::vector<float> m_testEffectiveOwnStrength;
    std::vector<float> m_testQuotient;
    std::vector<float> m_testDifference;
    std::vector<int> m_testAssignedCount;
    std::vector<int> m_assignedCount;
    std::vector<int> m_countToMatch;
    std::vector<float> m_difference;
    std::vector<float> m_quotient;
    float m_sqrDistDifference = -1.0f;
    float m_sqrDistTestDifference = -1.0f;
    float m_sqrDistQuotient = -1.0f;
    float m_sqrDistTestQuotient = -1.0f;
    int m_size = 0;
    bool m_effectiveComputed = false;
};

} // namespace vorn::qz::ai
