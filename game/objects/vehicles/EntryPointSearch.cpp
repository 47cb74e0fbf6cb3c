/*
 * Finds the vehicle position a player can enter by collecting entry points from the object grid
 * and following each to its linked position. Free positions compete by truncated distance, with a
 * template bit settling ties, and must belong to the player's team or to none; occupied ones are
 * reported separately. A second path validates one given object by climbing its parents to the
 * position and its armour. QZEntryPointSearch wraps the grid search for callers that want plain
 * objects.
 */
#include "game/objects/vehicles/EntryPointSearch.h"

#include <cmath>
#include <deque>
#include <limits>

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

namespace {

// Only objects marked as entry points come back from the grid.
constexpr std::uint32_t kEntryPointObjectFlag = OF_SEARCHABLE;
constexpr std::uint32_t kSeatInterface = 50376;
// Between free positions at the same distance the earlier one keeps its
// place when its template carries this bit.
constexpr std::uint32_t kKeepOnTieFlag = 1;

IPlayerControlObject* controlAtOrAbove(IObject* object)
{
    for (; object; object = object->m_parent)
        if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

// The nearest armour upwards decides alone. An object with no armour above it counts as intact
// here, whereas validateQZEntryPoint() refuses it.
bool destroyedAtOrAbove(IObject* object)
{
    for (; object; object = object->m_parent)
        if (auto* armor = static_cast<IArmor*>(object->queryComponent(IID_IArmor, IID_IArmor)))
            return armor->isDestroyed();
    return false;
}

IObject* objectOf(IPlayerControlObject* pco)
{
    return pco ? static_cast<IObject*>(pco->queryInterface(IID_IObject)) : nullptr;
}

// The class id test comes before the cast, and entryRadiusOf() relies on it when it casts the
// template without a check of its own.
EntryPoint* entryPointOf(IObject* object)
{
    if (!object || !object->queryInterface(IID_IEntryPointObject) || !object->m_template ||
        object->m_template->getClassID() != CID_EntryPointTemplate)
        return nullptr;
    return dynamic_cast<EntryPoint*>(object);
}

float entryRadiusOf(const EntryPoint* entry)
{
    return static_cast<const EntryPointTemplate*>(entry->m_template)->getEntryRadius();
}

// humans is passed on as useEntryRadius, so for those callers each entry point's own radius
// decides the reach. search has no effect, because the last parameter of QZfindEntryPoint() is
// unnamed.
class QZEntryPointSearch final : public qz::IEntryPointSearch {
public:
    IObject* findEntryPoint(const Vec3& position, float radius, int team, bool humans,
                            IPlayerControlObject** blocker, bool search) override
    {
        return objectOf(QZfindEntryPoint(position, radius, team, humans, blocker, search));
    }
};

} // namespace

IPlayerControlObject* QZfindEntryPoint(const Vec3& position, float radius, int team, bool useEntryRadius,
                                       IPlayerControlObject** occupiedOut, bool)
{
    // Cleared before the first return, so the caller reads null when nothing occupied is found or
    // there is no object manager.
    if (occupiedOut)
        *occupiedOut = nullptr;
    IPlayerControlObject* best = nullptr;
    float bestDistance = 100000.0f;
    bool bestHasFlag = false;
    float bestOccupiedDistance = std::numeric_limits<float>::max();
    if (!objectManager)
        return nullptr;

    // The manager's own vector, borrowed by reference, so it has to be emptied before the grid
    // fills it.
    ObjectVector& found = objectManager->getObjectTempVector();
    found.clear();
    ObjectFlagPredicator entryPoints(kEntryPointObjectFlag);
    objectManager->getObjectsFromGrid(position, radius, found, &entryPoints);
    const float radiusSquared = radius * radius;
    for (IObject* object : found) {
        EntryPoint* entry = entryPointOf(object);
        if (!entry)
            continue;
        IPlayerControlObject* pco = entry->getLinkedPlayerControlObject();
        IObject* pcoObject = objectOf(pco);
        if (!pcoObject)
            continue;
        const Vec3 offset = entry->getAbsolutePosition() - position;
        const float exact = std::sqrt(offset.dot(offset));
        if (!pco->isOccupied()) {
            if (destroyedAtOrAbove(entry))
                continue;
            // Cuts the distance to whole hundredths: 1.239 and 1.231 both become 1.23 and count as
            // a tie, which the template bit then settles.
            const float d = std::trunc(exact * 100.0f) / 100.0f;
            const float reach = useEntryRadius ? entryRadiusOf(entry) : radius;
            if (!(reach > d) || d > radiusSquared)
                continue;
            // On a tie the earlier position stays only if its template has the bit; otherwise the
            // later one replaces it.
            if (d > bestDistance || (d == bestDistance && bestHasFlag))
                continue;
            // The team is read from the topmost object of the vehicle, and 0 means that nobody
            // holds it.
            IPlayerControlObject* owner = controlAtOrAbove(getRootParent(pcoObject));
            const int ownerTeam = owner ? owner->getTeam() : 0;
            if (ownerTeam != team && ownerTeam != 0)
                continue;
            best = pco;
            bestDistance = d;
            bestHasFlag = pcoObject->m_template && (pcoObject->m_template->getFlags() & kKeepOnTieFlag);
        } else if (occupiedOut) {
            if (destroyedAtOrAbove(entry))
                continue;
            if (useEntryRadius && !(entryRadiusOf(entry) > exact))
                continue;
            if (exact > radiusSquared)
                continue;
            // Occupied positions are compared by the uncut distance and without a team test; on a
            // tie the first one found stays.
            if (exact < bestOccupiedDistance) {
                bestOccupiedDistance = exact;
                *occupiedOut = pco;
            }
        }
    }
    return best;
}

IPlayerControlObject* validateQZEntryPoint(IObject* object, const Vec3& position, float radius, bool useEntryRadius)
{
    IPlayerControlObject* pco = controlAtOrAbove(object);
    if (!pco || pco->isOccupied())
        return nullptr;
    IArmor* armor = nullptr;
    // Climbs from the object itself until some armour is found; the loop stops there, so a
    // parent's armour is not consulted once a nearer one exists.
    for (IObject* o = object; o && !armor; o = o->m_parent)
        armor = static_cast<IArmor*>(o->queryComponent(IID_IArmor, IID_IArmor));
    if (!armor || armor->isDestroyed())
        return nullptr;
    EntryPoint* entry = entryPointOf(getEntryPoint(pco));
    if (!entry)
        return nullptr;
    const float reach = useEntryRadius ? entryRadiusOf(entry) : radius;
    // Measured from the object that was passed in, not from the entry point, which supplies only
    // the radius. An object exactly at the radius still passes.
    const Vec3 offset = object->getAbsolutePosition() - position;
    return offset.dot(offset) <= reach * reach ? pco : nullptr;
}

IObject* getEntryPoint(IPlayerControlObject* position)
{
    IObject* start = objectOf(position);
    if (!start)
        return nullptr;
    // Searches level by level, one sibling chain at a time, so the shallowest entry point wins. A
    // null first child is harmless: its chain is simply empty.
    std::deque<IObject*> chains{start->getChild()};
    while (!chains.empty()) {
        IObject* first = chains.front();
        chains.pop_front();
        for (IObject* object = first; object; object = object->m_nextSibling) {
            if (object->queryInterface(IID_IEntryPointObject))
                return object;
            if (!object->queryInterface(IID_IPlayerControlObject) && object->getChild())
                chains.push_back(object->getChild());
        }
    }
    return nullptr;
}

bool hasSeatObject(IPlayerControlObject* position)
{
    IObject* object = objectOf(position);
    if (!object)
        return false;
    IObject* seat = internalFindFirstChildOfCID(object->getChild(), CID_SeatObjectTemplate,
                                                CID_PlayerControlObjectTemplate);
    return seat && seat->queryInterface(kSeatInterface);
}

qz::IEntryPointSearch& entryPointSearch()
{
    // Created on the first call and kept for the program's life; it holds no state, so all callers
    // can share it.
    static QZEntryPointSearch search;
    return search;
}

} // namespace vorn::mox2::world
