#pragma once
// The registry of landing zones that level scripts create: zones by index
// (dense, in creation order) and by name (the first zone of a name), the
// active zone that the console's property commands edit, the inside test
// and the text listing. One manager lives for the whole program.

#include <map>
#include <string>
#include <vector>

#include "game/ai/AIBase/geometry/AILandingZone.h"

namespace vorn::qz::ai {

class AILandingZoneManager {
public:
    AILandingZoneManager();
    virtual ~AILandingZoneManager();
    AILandingZoneManager(const AILandingZoneManager&) = delete;
    AILandingZoneManager& operator=(const AILandingZoneManager&) = delete;

    // Removes every zone; the next zone gets index 0.
    virtual bool reset();

    // Creates the zone with the next index and makes it active; a name in use
    // keeps finding the first zone of that name.
    AILandingZone* createLandingZone(const std::string& name, const mox2::Pos2& a, const mox2::Pos2& b,
                                     LandingZoneDirection beach);
    // The active zone's name, or the no-zone text.
    const std::string& activeZone() const;
    // Select by name or index; an unknown one leaves no zone active.
    const std::string& activeZone(const std::string& name);
    const std::string& activeZone(int index);
    AILandingZone* getActiveZone() const { return m_activeZone; }
    AILandingZone* getAILandingZone(int index) const;
    AILandingZone* getAILandingZone(const std::string& name) const;
    // The zone of smallest index that holds the position.
    bool isInsideLandingZone(const mox2::Vec3& position) const;
    bool isInsideLandingZone(const mox2::Vec3& position, AILandingZone*& zone) const;
    // "name x/z x/z direction" per zone, in index order.
    std::string listZones() const;

    static AILandingZoneManager* m_instance;

private:
    std::map<std::string, AILandingZone*> m_byName;
    std::vector<AILandingZone*> m_zones;
    AILandingZone* m_activeZone = nullptr;
    std::string m_noZone;
};

} // namespace vorn::qz::ai
