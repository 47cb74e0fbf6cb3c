/*
 * Picks a level in two stages: the common part walks the template's path from the level-of-detail
 * object to a reference object, and each kind's getLodLevelRelative turns that object into a
 * number. The init methods copy the path and the thresholds, so later changes to a template do not
 * reach a selector already initialised. A level is mostly the count of thresholds below a key,
 * which is either a scaled squared distance or a compare value held by the selector. The number
 * may lie past the last level; LodObject::getChild limits it.
 */
#include "engine/effects/lod/LodSelector.h"

#include <algorithm>

#include "core/math/RenderView.h"
#include "core/strings/StringUtils.h"
#include "engine/effects/lod/LodSelectorTemplate.h"
#include "engine/geometry/module/GeomWrappers.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

PhysicsPool PathLodSelector::mMemoryPool("PathLodSelector", PathLodSelector::kBlockSize, 256);
// One value shared by all selectors of the second kind, not one per object.
std::int32_t DistCompareLodSelector2::m_comparisonLodSelectorValue = 0;

namespace {

// Clears the re-entry mark however the selection ends.
struct SelectingMark {
    explicit SelectingMark(bool& mark) : m_mark(mark) { m_mark = true; }
    ~SelectingMark() { m_mark = false; }
    // A copy would clear the mark at its own end, while the selection was still running.
    SelectingMark(const SelectingMark&) = delete;
    SelectingMark& operator=(const SelectingMark&) = delete;
    bool& m_mark;
};

IBase* selectorInterface(unsigned int iid, const ILodSelector* selector)
{
    if (iid == IID_IBase || iid == IID_ILodSelector || iid == IID_IPathLodSelector)
        return const_cast<ILodSelector*>(selector);
    return nullptr;
}

// The first object of the chain starting at first whose template is named name.
const IObject* namedInChain(const IObject* first, const std::string& name)
{
    // Objects without a template are passed over, not treated as the end of the chain.
    for (const IObject* o = first; o; o = o->m_nextSibling)
        if (o->m_template && equalsIgnoreCase(o->m_template->getName(), name))
            return o;
    return nullptr;
}

} // namespace

// Splits a path into steps, with the names kept apart in the order of their PT_Name steps.
// "../child/Gun" gives parent, child, name and the single name "Gun". Both vectors are appended
// to, so the caller clears them first. An empty path gives no steps, which makes the object itself
// the reference.
void parseLodPath(const std::string& path, std::vector<PathLodSelector::PathType>& steps,
                  std::vector<std::string>& names)
{
    // One slash is dropped before a token; a second one right after it ends
    // an empty token, so "a//b" names an empty child between a and b.
    const std::size_t n = path.size();
    std::size_t at = 0;
    while (at < n) {
        std::size_t slash = path.find('/', at);
        // A leading slash is dropped the same way, while a trailing one, as in "a/", adds an empty
        // name at the end.
        if (slash == at)
            slash = path.find('/', ++at);
        const std::size_t end = slash == std::string::npos ? n : slash;
        const std::string token = path.substr(at, end - at);
        at = end;
        // The keywords are matched exactly although names ignore case: "child" is a step, "Child"
        // is a name to look for.
        if (token == "..") {
            steps.push_back(PathLodSelector::PT_Parent);
        } else if (token == "sibling") {
            steps.push_back(PathLodSelector::PT_Sibling);
        } else if (token == "child") {
            steps.push_back(PathLodSelector::PT_Child);
        } else {
            steps.push_back(PathLodSelector::PT_Name);
            names.push_back(token);
        }
    }
}

// The squared camera distance, less the squared radius, divided by the squared detail factor and
// multiplied by the squared field of view. At distance 100, radius 10, factor 2 and a field of
// view of 1 this is (10000 - 100) / 4 = 2475, just inside a threshold of 50, whose square is 2500.
// A larger factor or a narrower view keeps the finer levels for longer.
float lodDistanceKey(const IObject* object, bool useRadius)
{
    IObject* camera = objectManager ? objectManager->getCamera() : nullptr;
    // Squared thresholds are never below 0, so without a camera the distance lists answer level 0.
    if (!camera)
        return 0.0f;
    const Vec3& p = object->getAbsolutePosition();
    const Vec3& c = camera->getAbsolutePosition();
    const float dx = c.x - p.x;
    const float dy = c.y - p.y;
    const float dz = c.z - p.z;
    float r = 0.0f;
    // A stale radius counts as 0 and is not recomputed here. A camera inside the radius makes the
    // key negative, which also counts no threshold.
    if (useRadius && !(object->m_flags & OF_BOUNDING_RADIUS_STALE))
        r = object->getBoundingRadius();
    // The mode comes from a settings tree; one outside the table reads as High.
    int mode = static_cast<int>(geom::geometryLodMode);
    if (mode < geom::GeometryLodLow || mode > geom::GeometryLodHigh)
        mode = geom::GeometryLodHigh;
    const float f = geom::geometryLodSettings[mode].distanceLodFactor;
    float key = (dx * dx + dy * dy + dz * dz - r * r) / (f * f);
    if (rend::renderView) {
        const float fov = rend::renderView->getFieldOfView();
        key *= fov * fov;
    }
    return key;
}

// The list must be ascending, since the search is binary. With thresholds 100 and 400, a key of
// 250 gives 1 and 500 gives 2; a key of exactly 400 still gives 1.
int countBelow(const std::vector<float>& ascending, float key)
{
    return static_cast<int>(std::lower_bound(ascending.begin(), ascending.end(), key) - ascending.begin());
}

// The common part.

int PathLodSelector::getLodLevel(const ILodObject* lodObject)
{
    // The walk below may call getChild on the same level-of-detail object, which asks this
    // selector again. The mark answers that inner call with level 0 and so stops endless
    // recursion.
    if (!lodObject || m_selecting)
        return 0;
    SelectingMark mark(m_selecting);
    const auto* object = static_cast<const IObject*>(lodObject->queryInterface(IID_IObject));
    std::size_t nameIndex = 0;
    for (PathType step : m_pathSteps) {
        if (!object)
            break;
        switch (step) {
        case PT_Parent:
            object = object->m_parent;
            break;
        case PT_Child:
            object = object->getChild();
            break;
        case PT_Sibling:
            object = object->m_nextSibling;
            break;
        case PT_Name:
            // The index moves only on name steps, which keeps it in line with the order
            // parseLodPath stored them in.
            object = namedInChain(object->getChild(), m_pathNames[nameIndex++]);
            break;
        }
    }
    // A path that leads nowhere gives level 0.
    return object ? getLodLevelRelative(object) : 0;
}

void PathLodSelector::init(IPathLodSelectorTemplate* from)
{
    m_pathSteps.clear();
    m_pathNames.clear();
    parseLodPath(from->getPath(), m_pathSteps, m_pathNames);
}

// Distance.

IBase* DistLodSelector::queryInterface(unsigned int iid) const
{
    return selectorInterface(iid, this);
}

void DistLodSelector::init(IDistLodSelectorTemplate* from)
{
    PathLodSelector::init(from);
    m_distances.clear();
    // The last level needs no threshold: a count of 3 copies two. Written as i + 1 because count -
    // 1 would wrap around for an empty template.
    for (unsigned int i = 0; i + 1 < from->getLodLevelCount(); ++i) {
        const float d = from->getLodDistance(i);
        m_distances.push_back(d * d);
    }
}

int DistLodSelector::getLodLevelRelative(const IObject* object)
{
    return countBelow(m_distances, lodDistanceKey(object, true));
}

// Comparison.

IBase* CompareLodSelector::queryInterface(unsigned int iid) const
{
    return selectorInterface(iid, this);
}

void CompareLodSelector::init(ICompareLodSelectorTemplate* from)
{
    m_compareValue = 0.0f;
    PathLodSelector::init(from);
    m_comparisons.clear();
    for (unsigned int i = 0; i + 1 < from->getLodLevelCount(); ++i) {
        const float c = from->getLodComparison(i);
        // The compare value itself is not squared, so a threshold of 3 is passed once the value
        // exceeds 9.
        m_comparisons.push_back(c * c);
    }
}

int CompareLodSelector::getLodLevelRelative(const IObject*)
{
    return countBelow(m_comparisons, m_compareValue);
}

// Distance and comparison.

IBase* DistCompareLodSelector::queryInterface(unsigned int iid) const
{
    return selectorInterface(iid, this);
}

void DistCompareLodSelector::init(IDistCompareLodSelectorTemplate* from)
{
    m_compareValue = 0.0f;
    // The selector is only ever made by its own template class.
    auto* own = dynamic_cast<DistCompareLodSelectorTemplate*>(from);
    // The distance is read from the concrete class, as the interface offers no getter. A value of
    // 0 switches the distance test off.
    m_maxDistance = own ? own->getLodDistance() : 0.0f;
    PathLodSelector::init(from);
    m_comparisons.clear();
    for (unsigned int i = 0; i + 1 < from->getLodLevelCount(); ++i)
        m_comparisons.push_back(from->getLodComparison(i));
}

int DistCompareLodSelector::getLodLevelRelative(const IObject* object)
{
    // The cockpit switch: one threshold of one half needs no distance.
    if (m_comparisons.size() == 1 && m_comparisons[0] == 0.5f)
        return m_compareValue < 0.5f ? 0 : 1;
    if (m_maxDistance > 0.0f && lodDistanceKey(object, false) > m_maxDistance)
        return 0;
    return countBelow(m_comparisons, m_compareValue);
}

// The second distance and comparison kind.

IBase* DistCompareLodSelector2::queryInterface(unsigned int iid) const
{
    return selectorInterface(iid, this);
}

void DistCompareLodSelector2::init(IDistCompareLodSelectorTemplate2* from)
{
    PathLodSelector::init(from);
    m_useDestroyedLod = m_useFirstPersonLod = m_useFiredLods = false;
    m_hasDestroyedLod = from->getHasDestroyedLod();
    m_hasFirstPersonLod = from->getHasFirstPersonLod();
    m_hasFiredLods = from->getHasFiredLods();
    // Resets the shared value, so making one selector puts all selectors of this kind back to
    // level 0 until it is set again.
    m_comparisonLodSelectorValue = 0;
    m_distances.clear();
    for (unsigned int i = 0; i + 1 < from->getLodLevelCount(); ++i) {
        const float d = from->getLodDistance(i);
        m_distances.push_back(d * d);
    }
}

int DistCompareLodSelector2::getLodLevelRelative(const IObject* object)
{
    if (m_comparisonLodSelectorValue == 0)
        return 0;
    const int n = static_cast<int>(m_distances.size());
    // The distance levels take 0 to n, so the special level is n + 1. It is tested first and thus
    // wins over the fired levels.
    if ((m_useDestroyedLod && m_hasDestroyedLod) || (m_useFirstPersonLod && m_hasFirstPersonLod))
        return n + 1;
    // With two thresholds and a destroyed level, the fired set starts at 4; a key between the
    // thresholds then gives 4 + 1 = 5.
    int base = 0;
    if (m_useFiredLods && m_hasFiredLods)
        base = (m_hasDestroyedLod || m_hasFirstPersonLod) ? n + 2 : n + 1;
    return base + countBelow(m_distances, lodDistanceKey(object, false));
}

} // namespace vorn::mox2::world
