/*
 * Keeps the thresholds sorted as they are added and builds selectors from them. The adds in this
 * code share one sorted insert and the reads one bounds check, so an index means a place in
 * ascending order, not the order of adding. Each create call goes to the shared makeSelector,
 * which initialises the new selector and puts it on the template's list.
 */
#include "engine/effects/lod/LodSelectorTemplate.h"

#include <algorithm>

#include "engine/effects/lod/LodSelector.h"

namespace vorn::mox2::world {

namespace {

// Before the first value that is not smaller: equal values all stay, the
// newest first.
void insertAscending(std::vector<float>& values, float value)
{
    // Adding 50, 20 and 30 leaves 20, 30, 50, so index 0 then reads 20.
    values.insert(std::lower_bound(values.begin(), values.end(), value), value);
}

// Positions come from scripts; one outside the list answers 0.
float valueAt(const std::vector<float>& values, unsigned int index)
{
    // A stored 0 reads the same as a miss; the valid positions run from 0 to getLodLevelCount() -
    // 2.
    return index < values.size() ? values[index] : 0.0f;
}

} // namespace

ILodSelector* DistLodSelectorTemplate::createLodSelector()
{
    // The cast makes Self the exact parameter type of the selector's own init, so that overload is
    // chosen over the path-only init it takes over from PathLodSelector.
    return makeSelector<DistLodSelector>(static_cast<IDistLodSelectorTemplate*>(this));
}

void DistLodSelectorTemplate::addLodDistance(float distance)
{
    insertAscending(m_distances, distance);
}

float DistLodSelectorTemplate::getLodDistance(unsigned int index) const
{
    return valueAt(m_distances, index);
}

ILodSelector* CompareLodSelectorTemplate::createLodSelector()
{
    return makeSelector<CompareLodSelector>(static_cast<ICompareLodSelectorTemplate*>(this));
}

void CompareLodSelectorTemplate::addLodComparison(float comparison)
{
    insertAscending(m_comparisons, comparison);
}

float CompareLodSelectorTemplate::getLodComparison(unsigned int index) const
{
    return valueAt(m_comparisons, index);
}

ILodSelector* DistCompareLodSelectorTemplate::createLodSelector()
{
    return makeSelector<DistCompareLodSelector>(static_cast<IDistCompareLodSelectorTemplate*>(this));
}

void DistCompareLodSelectorTemplate::addLodComparison(float comparison)
{
    insertAscending(m_comparisons, comparison);
}

float DistCompareLodSelectorTemplate::getLodComparison(unsigned int index) const
{
    return valueAt(m_comparisons, index);
}

ILodSelector* DistCompareLodSelectorTemplate2::createLodSelector()
{
    return makeSelector<DistCompareLodSelector2>(static_cast<IDistCompareLodSelectorTemplate2*>(this));
}

void DistCompareLodSelectorTemplate2::addLodDistance(float distance)
{
    insertAscending(m_distances, distance);
}

float DistCompareLodSelectorTemplate2::getLodDistance(unsigned int index) const
{
    return valueAt(m_distances, index);
}

} // namespace vorn::mox2::world
