/*
 * Owns the landing zones and answers lookups by index, by name and by position. The vector holds
 * the ownership and sets the index order; the name map and the active pointer only refer to zones
 * in it. Creating a zone updates all three together, and reset() empties all three together. Zones
 * are deleted through destroy(), which first has the strategic areas let go of them.
 */
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"

#include <sstream>

#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"

namespace vorn::qz::ai {

namespace {
const char* const kNoZone = "No valid zone is active";

// Strategic areas hold plain pointers to the zones they attached.
void destroy(AILandingZone* zone)
{
    // Detaching has to come before the delete, while the pointer still names a live zone.
    if (AIStrategicObjectManager* areas = AIStrategicObjectManager::getInstance())
        areas->detachLandingZone(zone);
    delete zone;
}
} // namespace

// This constant value is in place before constructors of globals run, so it cannot overwrite the
// pointer that the manager's constructor stores.
AILandingZoneManager* AILandingZoneManager::m_instance = nullptr;

// The program's one manager.
static AILandingZoneManager g_landingZoneManager;

AILandingZoneManager::AILandingZoneManager() : m_noZone(kNoZone)
{
    m_instance = this;
}

AILandingZoneManager::~AILandingZoneManager()
{
    for (AILandingZone* zone : m_zones)
        destroy(zone);
    m_instance = nullptr;
}

bool AILandingZoneManager::reset()
{
    for (AILandingZone* zone : m_zones)
        destroy(zone);
    // The vector, the map and the active pointer still hold addresses of deleted zones at this
    // point, so they must be cleared before the next lookup.
    m_zones.clear();
    m_byName.clear();
    m_activeZone = nullptr;
    m_noZone = kNoZone;
    return true;
}

AILandingZone* AILandingZoneManager::createLandingZone(const std::string& name, const mox2::Pos2& a,
                                                       const mox2::Pos2& b, LandingZoneDirection beach)
{
    // The size before the insertion becomes the id, so id and index agree. Zones are removed only
    // all at once, which keeps this true.
    auto* zone = new AILandingZone(name, static_cast<int>(m_zones.size()), a, b, beach);
    m_zones.push_back(zone);
    m_activeZone = zone;
    // An existing key is left alone by emplace: of two zones with one name, the name finds the
    // older, while the newer is reached by index or as the active zone.
    m_byName.emplace(name, zone);
    return zone;
}

// The reference points into the active zone or the manager; one taken from a zone is no longer
// valid after reset().
const std::string& AILandingZoneManager::activeZone() const
{
    return m_activeZone ? m_activeZone->getName() : m_noZone;
}

const std::string& AILandingZoneManager::activeZone(const std::string& name)
{
    m_activeZone = getAILandingZone(name);
    return activeZone();
}

const std::string& AILandingZoneManager::activeZone(int index)
{
    m_activeZone = getAILandingZone(index);
    return activeZone();
}

AILandingZone* AILandingZoneManager::getAILandingZone(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_zones.size())
        return nullptr;
    return m_zones[static_cast<std::size_t>(index)];
}

AILandingZone* AILandingZoneManager::getAILandingZone(const std::string& name) const
{
    auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

bool AILandingZoneManager::isInsideLandingZone(const mox2::Vec3& position) const
{
    AILandingZone* ignored = nullptr;
    return isInsideLandingZone(position, ignored);
}

bool AILandingZoneManager::isInsideLandingZone(const mox2::Vec3& position, AILandingZone*& zone) const
{
    for (AILandingZone* candidate : m_zones) {
        if (candidate->isInZone(position)) {
            zone = candidate;
            return true;
        }
    }
    zone = nullptr;
    return false;
}

std::string AILandingZoneManager::listZones() const
{
    std::ostringstream out;
    for (const AILandingZone* zone : m_zones) {
        const mox2::Pos2& lo = zone->getMinCorner();
        const mox2::Pos2& hi = zone->getMaxCorner();
        // The default stream format keeps six significant digits, so a coordinate of 1234.567 is
        // listed as 1234.57.
        out << zone->getName() << ' ' << static_cast<double>(lo.x) << '/' << static_cast<double>(lo.y) << ' '
            << static_cast<double>(hi.x) << '/' << static_cast<double>(hi.y) << ' '
            << static_cast<int>(zone->getBeachDirection()) << '\n';
    }
    return out.str();
}

} // namespace vorn::qz::ai
