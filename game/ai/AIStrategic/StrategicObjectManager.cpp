/*
 * Keeps the registry of strategic objects in step across several containers and answers searches
 * over it. Configuration runs as a sequence: create or setActive picks the active area, and the
 * neighbour, flag and order position calls then work on that area. A failed create or setActive
 * clears it, so the calls that follow report failure or do nothing instead of changing the
 * previous area. Registration gives an object one id that indexes m_objects and each category list
 * alike. Searches compare the pull that each candidate's gravity returns for a position.
 */
#include "game/ai/AIStrategic/StrategicObjectManager.h"

#include <locale>
#include <sstream>

#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "core/diagnostics/Debug.h"

namespace vorn::qz::ai {

namespace {

// getStrategicObjectsOfCategory returns a reference, so its answer for an unknown category must
// outlive the call; a temporary vector would dangle.
const std::vector<StrategicObject*> kNoObjects;

} // namespace

StrategicObjectManager* StrategicObjectManager::getInstance()
{
    static StrategicObjectManager manager;
    return &manager;
}

// Ownership runs through m_areasByName alone. The same pointers also stand in m_objects, the
// category lists and m_areaNames, so deleting through a second container would free an area twice.
// An object registered directly with addStrategicObject is not deleted here.
StrategicObjectManager::~StrategicObjectManager()
{
    for (auto& [name, area] : m_areasByName)
        delete area;
}

bool StrategicObjectManager::reset()
{
    m_debugEnabled = false;
    for (auto& [name, area] : m_areasByName)
        delete area;
    // The areas are gone now, so each container that still holds their pointers, and m_active,
    // must be emptied in this same call.
    m_areasByName.clear();
    m_areaNames.clear();
    m_active = nullptr;
    m_objects.clear();
    m_categoryObjects.clear();
    m_categoryNames.clear();
    m_categoryIndex.clear();
    return true;
}

// Keeps areas, ids, categories and the active area; only the status of the areas changes, by
// resetStatus.
bool StrategicObjectManager::resetAreas()
{
    m_debugEnabled = false;
    for (auto& [name, area] : m_areasByName)
        area->resetStatus();
    return true;
}

bool StrategicObjectManager::create(const std::string& name, mox2::Pos2 topLeftCorner, mox2::Pos2 position,
                                    float basicTemperature, const std::string& category)
{
    // A name already taken leaves the existing area untouched and clears the active area, so that
    // commands meant for the new area do not land on another one.
    if (m_areasByName.count(name)) {
        m_active = nullptr;
        return false;
    }
    auto* area = new StrategicArea(name, topLeftCorner, position, basicTemperature);
    // Without any category the name is ignored and the area gets category 0. With categories, an
    // unknown name gives -1: the area is still made, numbered and active, but no category list
    // takes it.
    if (m_categoryNames.empty()) {
        area->setCategory(0);
    } else {
        const int index = getCategoryFromName(category);
        if (index < 0)
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "Strategic area " << name << " is in no category: there is no category " << category;
        area->setCategory(index);
    }
    // The category must be set before this call, because registration reads it to fill the
    // category lists.
    addStrategicObject(area);
    m_areasByName.emplace(name, area);
    m_areaNames.emplace(area, name);
    m_active = area;
    return true;
}

bool StrategicObjectManager::setActive(const std::string& name)
{
    auto it = m_areasByName.find(name);
    m_active = it == m_areasByName.end() ? nullptr : it->second;
    return m_active != nullptr;
}

std::string StrategicObjectManager::getActive() const
{
    return m_active ? m_active->getName() : std::string();
}

mox2::Pos2 StrategicObjectManager::getPosition() const
{
    return m_active ? m_active->getPosition(1) : mox2::Pos2();
}

std::string StrategicObjectManager::list() const
{
    std::string names;
    for (const auto& [name, area] : m_areasByName)
        names += name + "\n";
    return names;
}

// Links the active area to the named one and tells each end through a different call: the active
// area gets a neighbour, the named area a neighbouring object. The link is made from the active
// area's end only; the opposite direction needs its own call with the other area active.
bool StrategicObjectManager::addNeighbour(const std::string& name)
{
    auto it = m_areasByName.find(name);
    if (!m_active || it == m_areasByName.end())
        return false;
    m_active->addNeighbour(it->second);
    it->second->addNeighbouringObject(m_active);
    return true;
}

void StrategicObjectManager::removeAllNeighbours()
{
    for (auto& [name, area] : m_areasByName)
        area->removeAllNeighbours();
}

std::string StrategicObjectManager::getNeighbours() const
{
    std::string names;
    if (!m_active)
        return names;
    for (StrategicObject* o : m_active->getNeighbours()) {
        // The cast gives null for an object that is no area. No area is stored under null, so such
        // a neighbour is left out of the list.
        auto it = m_areaNames.find(dynamic_cast<StrategicArea*>(o));
        if (it != m_areaNames.end())
            names += it->second + "\n";
    }
    return names;
}

// Answers -1 when no area is active or the type is kNoType; otherwise the area's own answer is
// passed on.
int StrategicObjectManager::addObjectTypeFlag(StrategicObjectType type)
{
    if (!m_active || type == kNoType)
        return -1;
    return m_active->addObjectTypeFlag(type);
}

int StrategicObjectManager::removeObjectTypeFlag(StrategicObjectType type)
{
    if (!m_active || type == kNoType)
        return -1;
    return m_active->toggleObjectTypeFlag(type);
}

int StrategicObjectManager::setObjectTypeFlags(int flags)
{
    return m_active ? m_active->setObjectTypeFlags(flags) : -1;
}

int StrategicObjectManager::getObjectTypeFlags() const
{
    return m_active ? m_active->getObjectTypeFlags() : -1;
}

void StrategicObjectManager::removeAllObjectTypeFlags()
{
    if (m_active)
        m_active->clearObjectTypeFlags();
}

std::string StrategicObjectManager::getObjectTypeFlagMapping() const
{
    std::string mapping;
    for (int n = 1; n <= 20; ++n)
        mapping += std::to_string(n) + " " + strategicObjectTypeName(n) + "\n";
    return mapping;
}

// The position is stored per search map, and the vehicle name selects the map. An unknown vehicle
// must be turned away before the position is tested, since a negative map is no valid index. A
// position that is invalid on that map leaves the area unchanged.
bool StrategicObjectManager::setOrderPosition(const std::string& vehicleName, const mox2::Pos2& position)
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!m_active || !paths)
        return false;
    const int map = paths->getVehicleIndex(vehicleName);
    if (map < 0 || !paths->isValidPosition(map, mox2::Vec2(position.x, position.y)))
        return false;
    return m_active->setOrderPos(map, position);
}

std::string StrategicObjectManager::listOrderPositions() const
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!m_active || !paths)
        return "";
    std::ostringstream out;
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is, so 1234.5 is written as 1234.5.
    out.imbue(std::locale::classic());
    const int maps = paths->getNSearchMaps();
    for (int i = 0; i < maps; ++i) {
        // The listing shows the order positions as side 1 gets them.
        const mox2::Pos2& p = m_active->getOrderPos(i, 1);
        // A search map past the vehicles has no name.
        out << i << " " << (i < paths->getNVehicles() ? paths->getVehicleName(i) : std::string()) << " " << p.x
            << "/" << p.y << "\n";
    }
    return out.str();
}

// Gives the object the next free index as its id and keeps all category lists as long as
// m_objects. With three objects and two categories, a new object of category 1 gets id 3; both
// lists grow to four slots, and slot 3 holds the object in list 1 and null in list 0. The object
// must not be null.
int StrategicObjectManager::addStrategicObject(StrategicObject* object)
{
    const int id = static_cast<int>(m_objects.size());
    m_objects.push_back(object);
    object->setId(id);
    for (std::size_t c = 0; c < m_categoryObjects.size(); ++c) {
        m_categoryObjects[c].resize(m_objects.size(), nullptr);
        m_categoryObjects[c][static_cast<std::size_t>(id)] =
            object->getCategory() == static_cast<int>(c) ? object : nullptr;
    }
    return id;
}

// Clears only the object's slot in its category list. The object stays in m_objects, so the ids of
// the others still match their indexes, and it is not deleted. An index out of range answers null.
StrategicObject* StrategicObjectManager::removeStrategicObject(int index)
{
    StrategicObject* object = getStrategicObject(index);
    if (!object)
        return nullptr;
    const int c = object->getCategory();
    if (c >= 0 && c < getNumberOfCategories())
        m_categoryObjects[static_cast<std::size_t>(c)][static_cast<std::size_t>(index)] = nullptr;
    return object;
}

StrategicObject* StrategicObjectManager::getStrategicObject(int index)
{
    return index >= 0 && index < static_cast<int>(m_objects.size()) ? m_objects[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

StrategicArea* StrategicObjectManager::getStrategicArea(int index)
{
    StrategicObject* object = getStrategicObject(index);
    // Type 0 marks an area; the base class answers 3. Other objects give null here although their
    // index is valid.
    return object && object->getType() == 0 ? dynamic_cast<StrategicArea*>(object) : nullptr;
}

std::string StrategicObjectManager::getCategoryName(int index) const
{
    return index >= 0 && index < getNumberOfCategories() ? m_categoryNames[static_cast<std::size_t>(index)]
                                                         : std::string();
}

int StrategicObjectManager::getCategoryFromName(const std::string& name) const
{
    auto it = m_categoryIndex.find(name);
    return it == m_categoryIndex.end() ? -1 : it->second;
}

void StrategicObjectManager::createNewCategory(const std::string& name)
{
    const int index = getNumberOfCategories();
    m_categoryNames.push_back(name);
    m_categoryIndex.emplace(name, index);
    // The new list starts with one null for each object already registered, so that ids index it
    // correctly from the start.
    m_categoryObjects.emplace_back(m_objects.size(), nullptr);
}

const std::vector<StrategicObject*>& StrategicObjectManager::getStrategicObjectsOfCategory(int category) const
{
    return category >= 0 && category < getNumberOfCategories() ? m_categoryObjects[static_cast<std::size_t>(category)]
                                                                : kNoObjects;
}

// The index is the object's id, not its rank within the category. If object 5 belongs to category
// 0, asking for index 5 in category 1 gives null.
StrategicObject* StrategicObjectManager::getStrategicObjectOfCategory(int index, int category) const
{
    const std::vector<StrategicObject*>& objects = getStrategicObjectsOfCategory(category);
    return index >= 0 && index < static_cast<int>(objects.size()) ? objects[static_cast<std::size_t>(index)]
                                                                  : nullptr;
}

StrategicArea* StrategicObjectManager::getStrategicAreaOfCategory(int index, int category) const
{
    StrategicObject* object = getStrategicObjectOfCategory(index, category);
    return object && object->getType() == 0 ? dynamic_cast<StrategicArea*>(object) : nullptr;
}

// Considers every registered object, whatever vehicles it allows. The start value of -1 lets an
// object with a pull of 0 win, which the filtered search below does not. On a tie the object with
// the lower id stays.
StrategicObject* StrategicObjectManager::getClosestObject(const mox2::Vec3& position, int side)
{
    StrategicObject* answer = nullptr;
    float best = -1.0f;
    for (StrategicObject* object : m_objects) {
        const float g = object->gravity(position, side);
        if (g > best) {
            best = g;
            answer = object;
        }
    }
    return answer;
}

StrategicObject* StrategicObjectManager::closest(const std::vector<StrategicObject*>& objects,
                                                 const mox2::Vec3& position, int vehicleType,
                                                 int landingVehicleType, int side) const
{
    IAISettings* settings = IAISettings::instance;
    // Without settings the vehicle counts as group 0, and the search still runs.
    const int group = settings ? settings->getVehicleGroup(vehicleType) : 0;
    StrategicObject* answer = nullptr;
    // Only a pull above 0 is accepted, so the answer is null when nothing attracts the position.
    // Pulls of 0, 2 and 2 select the second object, as the equal third one does not replace it.
    float best = 0.0f;
    for (StrategicObject* object : objects) {
        // The null test is needed for category lists, which hold null for each object outside the
        // category.
        if (!object || !object->isAllowedVehicleGroup(group) || object->isExpelledUnit(vehicleType))
            continue;
        // A landing vehicle type of -1 switches this test off. Otherwise an area whose landing
        // zone is used by that type is passed over. The type test comes first because the static
        // cast is valid only for areas.
        if (object->getType() == 0 && landingVehicleType != -1 &&
            static_cast<StrategicArea*>(object)->isLandingZoneUser(landingVehicleType))
            continue;
        const float g = object->gravity(position, side);
        if (g > best) {
            best = g;
            answer = object;
        }
    }
    return answer;
}

StrategicObject* StrategicObjectManager::getClosestObject(const mox2::Vec3& position, int vehicleType,
                                                          int landingVehicleType, int side) const
{
    return closest(m_objects, position, vehicleType, landingVehicleType, side);
}

StrategicObject* StrategicObjectManager::getClosestObjectinCategory(const mox2::Vec3& position, int side, int category,
                                                                    int vehicleType, int landingVehicleType) const
{
    if (category < 0 || category >= getNumberOfCategories())
        return nullptr;
    return closest(m_categoryObjects[static_cast<std::size_t>(category)], position, vehicleType, landingVehicleType,
                   side);
}

// The manager does not record which area uses a zone, so all of them are told.
void StrategicObjectManager::detachLandingZone(const AILandingZone* zone)
{
    for (auto& [name, area] : m_areasByName)
        area->detachLandingZone(zone);
}

} // namespace vorn::qz::ai
