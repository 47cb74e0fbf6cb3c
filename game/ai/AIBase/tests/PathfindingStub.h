#pragma once
// Path finders for tests: every query answers "none" (no maps, no vehicle,
// no engine, no path), so a double overrides only what its test asks.

#include <string>
#include <utility>
#include <vector>

#include "game/ai/AIBase/interfaces/IAIPathfinding.h"

namespace vorn::qz::ai::test {

// Many queries are overloaded, so an override in a derived double hides its siblings for calls
// through that type unless it adds a using declaration, as PredicatePaths does for
// isValidPosition.
class PathfindingStub : public IAIPathfinding {
public:
    using Vec2 = mox2::Vec2;
    using Vec3 = mox2::Vec3;
    using Pos2 = mox2::Pos2;

    int getNSearchMaps() override { return 0; }
    int getNSearchTypes() override { return 0; }
    int getNVehicles() override { return 0; }
    bool isVehicleUsed(unsigned) override { return false; }
    unsigned getNAStarResources() override { return 0; }
    // The name queries return references, so they need a member to refer to; a local string would
    // be gone on return.
    const std::string& getVehicleName(int) override { return m_none; }
    // Answers -1 because 0 would read as the index of a first vehicle.
    int getVehicleIndex(const std::string&) override { return -1; }
    const std::string& getVehicleLocalMapName(int) override { return m_none; }
    const std::string& getVehicleStrategicMapName(int) override { return m_none; }
    unsigned getSmoothing(unsigned) override { return 0; }
    unsigned getSmoothingLevel(unsigned) override { return 0; }
    bool areInSameBox(int, const Vec3&, const Vec3&) override { return false; }
    bool areInSameBox(int, const MapPos&, const MapPos&) override { return false; }
    // Collapses the box to the queried point: p = (3, 4) gives min, max and centre (3, 4) along
    // with false, so a caller that ignores the result still reads defined corners.
    bool getBox(int, const Pos2& p, Pos2& min, Pos2& max, Pos2& centre) override
    {
        min = max = centre = p;
        return false;
    }
    // Only the first point counts here; the second is ignored and the box does not grow to span
    // both.
    bool getBox(int, const Pos2& a, const Pos2&, Pos2& min, Pos2& max, Pos2& centre) override
    {
        min = max = centre = a;
        return false;
    }
    int getVehicleMinLevel(int) override { return 0; }
    int getVehicleMaxLevel(int) override { return 0; }
    // The trace calls do not write their point argument, so its content after the false answer is
    // whatever the caller put there.
    bool trace(int, const Pos2&, const Pos2&, Pos2*) override { return false; }
    bool trace(int, const Pos2&, const Pos2&, unsigned, Pos2*) override { return false; }
    bool traceValidPoint(int, const Pos2&, const Pos2&, Pos2&) override { return false; }
    bool traceValidPoint(int, const Pos2&, const Pos2&, Pos2&, unsigned) override { return false; }
    bool requireAStar(int&) override { return false; }
    // Overwrites the id whatever it held, so releasing twice, or after a refused requireAStar,
    // ends in the same state. requireAStar itself leaves the id alone.
    void releaseAStar(int& id) override { id = -1; }
    // Clearing paused marks the search as finished without a path; a caller that resumes paused
    // searches would otherwise act on a stale flag. The start position, the path buffer and the
    // optional list are not touched.
    bool localSearch(int, int, MapPos&, const MapPos&, float, const double&, IPathBuffer&, bool& paused, bool,
                     std::vector<std::pair<Pos2, float>>*) override
    {
        paused = false;
        return false;
    }
    bool strategicSearch(int, int, const MapPos&, const MapPos&, float, const double&, IPathBuffer&, bool& paused,
                         bool) override
    {
        paused = false;
        return false;
    }
    bool isInSameStrategicArea(int, const MapPos&, const MapPos&) override { return false; }
    bool isValidPosition(int, const MapPos&) override { return false; }
    bool isValidPosition(int, const MapPos&, unsigned) override { return false; }
    bool isValidPosition(int, const Vec2&) override { return false; }
    bool isValidPosition(int, const Vec2&, unsigned) override { return false; }
    // The flag is optional: a null pointer is skipped, and otherwise it is cleared to agree with
    // the count of 0.
    int areaInStrategicRegionCount(unsigned, const MapPos&, bool* many) override
    {
        if (many)
            *many = false;
        return 0;
    }
    // Echoes its second argument and ignores the position: k = 3 gives 3 for any point, so two
    // positions asked with the same k get the same id.
    int getAreaId(unsigned, unsigned k, const MapPos&) override { return static_cast<int>(k); }
    // Hands the position back unchanged, whereas the overload with an out parameter reports
    // failure and writes nothing.
    MapPos getStrategicPosition(unsigned, const MapPos& p, unsigned) override { return p; }
    bool getStrategicPosition(int, const MapPos&, MapPos&) override { return false; }
    bool getEncodedMapPos(int, const MapPos&, MapPos&) override { return false; }
    // Answers true, unlike the validity queries above, so code that depends on this check goes
    // ahead unless a double overrides it.
    bool checkStrategicPositionForAll(const MapPos&) override { return true; }
    // There is no result to signal failure with, so the encoded position passes through as it is
    // and out is always set.
    void getStrategicPositionFromEncMapPos(int, const MapPos& encoded, MapPos& out) override { out = encoded; }
    bool getNearStrategicPosition(int, const MapPos&, MapPos&) override { return false; }
    bool getStrategicPositionsWithInRadius(int, const MapPos&, float, std::vector<MapPos>&) override
    {
        return false;
    }
    // Assigns and returns in one expression, so the result and count agree on 0; the array is not
    // written.
    unsigned localFillSearch(int, int, MapPos*, unsigned& count) override { return count = 0; }
    // Leaves both corners as the caller had them, unlike getBox, which writes its corners.
    void getSearchBox(int, const MapPos&, MapPos&, MapPos&) override {}
    Vehicle* getVehicle(int) override { return nullptr; }
    // -1 lies below the 0 that the minimum and maximum level queries report, so it cannot be
    // mistaken for a level in that range.
    int getLevel(int, const Vec3&) override { return -1; }
    int getLevel(int, MapPos&) override { return -1; }
    // The array is not filled, so count must be zeroed: a loop over count entries then runs no
    // times instead of reading unset positions.
    bool localSearch(int, int, const Vec3&, const Vec3&, float, int, MapPos*, unsigned short& count) override
    {
        count = 0;
        return false;
    }
    bool localSearch(int, int, const MapPos&, const MapPos&, float, int, MapPos*, unsigned short& count) override
    {
        count = 0;
        return false;
    }
    // done is set together with the failure, so a caller that repeats the search until it is done
    // stops after the first call instead of looping for ever.
    bool localSearch(int, int, const MapPos&, const MapPos&, float, int, mox2::WrappedArray<MapPos>&,
                     unsigned short& count, bool& done) override
    {
        count = 0;
        done = true;
        return false;
    }
    bool strategicSearch(int, int, const Vec3&, const Vec3&, int, MapPos*, unsigned short& count, float) override
    {
        count = 0;
        return false;
    }
    bool strategicSearch(int, int, const MapPos&, const MapPos&, int, MapPos*, unsigned short& count,
                         float) override
    {
        count = 0;
        return false;
    }
    bool reset() override { return true; }
    unsigned getDebugLevel() override { return 0; }

private:
    // Shared by the three name queries. It is private, so a double that wants a real name has to
    // override the query.
    std::string m_none;
};

// Setup calls are accepted and dropped. The three count setters answer true while adding or
// loading maps and types answers false, so setup code that checks its results gets past the sizing
// and fails at the first map or type.
class PathfindingSetupStub : public IAIPathfindingSetup {
public:
    int getNVehicles() override { return 0; }
    bool setNSearchMaps(unsigned) override { return true; }
    bool setNSearchTypes(unsigned) override { return true; }
    bool setNAStarResources(unsigned) override { return true; }
    bool addSearchMap(const std::string&, bool, float, float, float, float, float, bool, bool, float, float, float,
                      unsigned, unsigned) override
    {
        return false;
    }
    bool addSearchType(const std::string&, unsigned, unsigned) override { return false; }
    bool isVehicleUsed(unsigned) override { return false; }
    void clearMaps() override {}
    void setSearchMapMaxSlope(unsigned, float) override {}
    float getSearchMapMaxSlope(unsigned) override { return 0.0f; }
    void setWaterDepth(unsigned, float) override {}
    float getWaterDepth(unsigned) override { return 0.0f; }
    void setBrush(unsigned, float) override {}
    float getBrush(unsigned) override { return 0.0f; }
    void setSmoothing(unsigned, unsigned) override {}
    unsigned getSmoothing(unsigned) override { return 0; }
    void setSmoothingLevel(unsigned, unsigned) override {}
    unsigned getSmoothingLevel(unsigned) override { return 0; }
    void setLocalLevelCost(unsigned, const std::vector<unsigned>&) override {}
    void setMapSpawnPoints(unsigned, const std::vector<mox2::Vec2>&) override {}
    bool loadMaps() override { return false; }
    bool load8BitMaps() override { return false; }
    bool loadSearchMaps() override { return false; }
    bool loadEdited8BitMaps() override { return false; }
    bool loadSearchTypes() override { return false; }
    std::string createMaps(unsigned) override { return {}; }
    std::string createSearchMaps(unsigned) override { return {}; }
    std::string createSearchTypes(unsigned) override { return {}; }
    std::string createAllMaps() override { return {}; }
    std::string createAllSearchMaps() override { return {}; }
    std::string saveAllSearchMaps() override { return {}; }
    std::string createAllSearchTypes() override { return {}; }
    std::string validateMaps() const override { return {}; }
    void setPotentialObstacleMaxSpeed(float) override {}
    // This getter and the age getter below answer fixed values other than 0, and their setters do
    // not change them: after setting 5, this one still reads 1.
    float getPotentialObstacleMaxSpeed() override { return 1.0f; }
    void setPotentialObstacleMaxAge(float) override {}
    float getPotentialObstacleMaxAge() override { return 10.0f; }
    bool reset() override { return true; }
    void setAIMeshRendering(bool) override {}
    bool getAIMeshRendering() override { return false; }
    void draw(mox2::rend::IRenderView*) override {}
    void setLandscapeRendering(bool) override {}
    bool getLandscapeRendering() override { return false; }
    void setFloodingRendering(bool) override {}
    bool getFloodingRendering() override { return false; }
    void setObjectsRendering(bool) override {}
    bool getObjectsRendering() override { return false; }
    void setTriRemovalRendering(bool) override {}
    bool getTriRemovalRendering() override { return false; }
    void setObjectLocalRendering(bool) override {}
    bool getObjectLocalRendering() override { return false; }
    void compileAIMeshes() override {}
    void setDebugLevel(unsigned) override {}
    unsigned getDebugLevel() override { return 0; }
    // Answers true although nothing is drawn, so a caller that takes the result as success carries
    // on.
    bool drawAIPathFindingMap(int, int) override { return true; }
};

} // namespace vorn::qz::ai::test
