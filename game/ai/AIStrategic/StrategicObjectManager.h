#pragma once
// The one registry of the strategic objects of the running level: it makes
// strategic areas by name and owns them, numbers every object (its index in
// the object list), groups objects in named categories, keeps the active
// area that configuration commands work on, and finds the object that pulls
// a position hardest. Made on first use (a function-local static, so no
// start-up order matters) and published in the AI base's m_instance.
//
// A category's list runs parallel to the objects and holds nulls: an object
// joins the list of its category when it is registered, so objects made
// before a category never join it.

#include <map>
#include <string>
#include <vector>

#include "game/ai/AIStrategic/StrategicArea.h"

namespace vorn::qz::ai {

class StrategicObjectManager final : public AIStrategicObjectManager {
public:
    // The type that no flag operation takes.
    static constexpr int kNoType = kStrategicObjectTypeEnd;

    static StrategicObjectManager* getInstance();

    StrategicObjectManager() = default;
    ~StrategicObjectManager() override;

    // Empties the registry; ids and categories start again from 0.
    virtual bool reset();
    // Every area's status back to its ownership.
    virtual bool resetAreas();

    bool create(const std::string& name, mox2::Pos2 topLeftCorner, mox2::Pos2 position, float basicTemperature,
                const std::string& category);
    bool setActive(const std::string& name);
    // "" while no area is active.
    std::string getActive() const;
    StrategicArea* getActiveArea() const { return m_active; }
    // (0, 0) while no area is active.
    mox2::Pos2 getPosition() const;
    std::string list() const;

    bool addNeighbour(const std::string& name);
    void removeAllNeighbours();
    std::string getNeighbours() const;

    int addObjectTypeFlag(StrategicObjectType type);
    int removeObjectTypeFlag(StrategicObjectType type);
    int setObjectTypeFlags(int flags);
    int getObjectTypeFlags() const;
    void removeAllObjectTypeFlags();
    std::string getObjectTypeFlagMapping() const;

    bool setOrderPosition(const std::string& vehicleName, const mox2::Pos2& position);
    std::string listOrderPositions() const;

    int addStrategicObject(StrategicObject* object);
    StrategicObject* removeStrategicObject(int index);
    const std::vector<StrategicObject*>& getStrategicObjects() const { return m_objects; }
    StrategicObject* getStrategicObject(int index) override;
    StrategicArea* getStrategicArea(int index) override;
    const std::map<std::string, StrategicArea*>& getStrategicAreas() const { return m_areasByName; }

    int getNumberOfCategories() const { return static_cast<int>(m_categoryNames.size()); }
    // "" and -1 for an unknown index or name.
    std::string getCategoryName(int index) const;
    int getCategoryFromName(const std::string& name) const;
    void createNewCategory(const std::string& name);
    // Empty for an unknown category.
    const std::vector<StrategicObject*>& getStrategicObjectsOfCategory(int category) const;
    StrategicObject* getStrategicObjectOfCategory(int index, int category) const;
    StrategicArea* getStrategicAreaOfCategory(int index, int category) const;

    StrategicObject* getClosestObject(const mox2::Vec3& position, int side) override;
    StrategicObject* getClosestObject(const mox2::Vec3& position, int vehicleType, int landingVehicleType,
                                      int side) const;
    StrategicObject* getClosestObjectinCategory(const mox2::Vec3& position, int side, int category, int vehicleType,
                                                int landingVehicleType) const;

    void detachLandingZone(const AILandingZone* zone) override;

    bool m_debugEnabled = false;
    bool m_drawVehicleSearchRadii = false;

private:
    StrategicObject* closest(const std::vector<StrategicObject*>& objects, const mox2::Vec3& position,
                             int vehicleType, int landingVehicleType, int side) const;

    std::vector<StrategicObject*> m_objects;
    std::vector<std::vector<StrategicObject*>> m_categoryObjects;
    std::map<std::string, StrategicArea*> m_areasByName;
    std::map<const StrategicArea*, std::string> m_areaNames;
    StrategicArea* m_active = nullptr;
    std::map<std::string, int> m_categoryIndex;
    std::vector<std::string> m_categoryNames;
};

} // namespace vorn::qz::ai
