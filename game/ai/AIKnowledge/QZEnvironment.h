#pragma once
// The AI environment over this game: records by area from two information
// grids per side (records of units and the rest; grid 0 holds what every
// side may find), lines of fire through the terrain and the world's object
// grid, random points on objects for the senses, and thin translations to
// the strategic AI, the score manager, the control points, the terrain, the
// spawn groups and the game server.
//
// Not re-entrant: the queries share scratch lists and the aimer, so no
// query may be called from inside a predicate of another. Main thread only.

#include "game/ai/AIKnowledge/IAIEnvironment.h"

#include "core/math/Mat4.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace vorn::mox2::world {
class ObjectPredicator;
}

namespace vorn::qz::ai {

class IAimer;

class QZEnvironment : public IAIEnvironment {
public:
    // Grids for sides 0 to the settings' number of sides.
    QZEnvironment();
    ~QZEnvironment() override;

    IncomingFire& getIncommingFire(Bot* bot) override;
    void getFriendlyUnits(Handles& out, const mox2::Vec3& position, Bot* bot) const override;
    void getFriendlyObjects(Handles& out, const mox2::Vec3& position, Bot* bot) const override;
    void getFixedWeapons(Handles& out, const mox2::Vec3& position, Bot* bot) const override;
    void getCover(const Bot& bot, Handles& out) const override;
    void getHardware(Handles& out, const mox2::Vec3& position, Bot* bot) const override;
    void getHardware(Handles& out, const mox2::Vec3& position, float radius, int side,
                     Information* self) const override;
    void getNearbyStrangeSounds(Handles& out, const mox2::Vec3& position, Bot* bot) const override;
    void getEnemyObjects(Handles& out, Bot* bot, float radius) const override;
    void getRadioedObjects(Handles& out, Bot* bot) const override;
    void getSuppliesNRepairs(Handles& out, Bot* bot) const override;
    void getKnownObjects(Handles& out, const mox2::Vec3& position, float radius) const override;
    float* getEnemyStrengths(Bot* bot) const override;
    float* getEnemyTypes(Bot* bot) const override;
    void update() override {}
    void getObjectsWithinRadius(Handles& out, float radius, const Bot& bot, bool unit,
                                IAIInformationGridPredicate* predicate) const override;
    void getObjectsWithinRadius(Handles& out, const mox2::Vec3& position, float radius, int side, bool unit,
                                IAIInformationGridPredicate* predicate) const override;
    void getObjectsWithinFrustum(Handles& out, const mox2::Frustum& frustum, int side, bool unit,
                                 IAIInformationGridPredicate* predicate) const override;
    void getWorldFrustumObjects(std::vector<IAIObject*>& out, const mox2::Frustum& frustum,
                                AIObjectPredicate* predicate) const override;
    bool collideLineWithWorld(const mox2::Vec3& from, const mox2::Vec3& to, const std::vector<IAIObject*>& exclude,
                              bool useSpheres, float sphereParameter, bool seeThrough, bool includeVegetation,
                              int ignoreSide, bool limitDistance, bool ignoreNearTarget) override;
    bool hasIndirectLineOfFire(Weapon* weapon, const mox2::Vec3& from, const mox2::Vec3& to,
                               const std::vector<IAIObject*>& exclude, int side) override;
    void pickRandomSensePosition(mox2::Vec3& world, mox2::Vec3& local, mox2::Vec3 position,
                                 IAIObject* object) override;
    bool pickSoldierRandomSensePosition(mox2::Vec3& world, mox2::Vec3& local, IAIObject* object,
                                        unsigned& index) override;
    bool getSoldierSensePosition(mox2::Vec3& world, mox2::Vec3& local, IAIObject* object, unsigned index) override;
    float getTemperature(Bot* bot) override;
    float getTemperature(int strategicObject, int side) override;
    float getSecurity(Bot* bot) override;
    float getSecurity(int strategicObject, int side) override;
    float getControl(Bot* bot) override;
    float getControl(int strategicObject, int side) override;
    float getFriendlyBattleStr(Bot* bot) override;
    float getFriendlyBattleStr(int strategicObject, int side) override;
    float getHostileBattleStr(Bot* bot) override;
    float getHostileBattleStr(int strategicObject, int side) override;
    int getTickets(int side) override;
    int getNumberOfControlPoints(int side) override;
    void getControlPointInfo(int index, mox2::Vec3& position, float& radius) override;
    float getHeight(float x, float z) const override;
    float getAltitude(const mox2::Vec3& position) const override;
    int getMaterial(float x, float z) const override;
    void getNormal(float x, float z, mox2::Vec3& normal) const override;
    float getHeightAndNormal(float x, float z, mox2::Vec3& normal) const override;
    float getSlope(float x, float z) const override;
    float getWaterLevel(float x, float z) const override;
    bool getPathfindingHeightAndNormal(Bot* bot, float x, float z, float& height, mox2::Vec3& normal,
                                       float& radius) override;
    std::list<int>& getSpawnPointList(int side) override;
    const mox2::Vec3& getSpawnPointPosition(int group) const override;
    bool isEligibleSpawnpoint(int side, int group) const override;
    bool isEnterOnSpawnSpawnpoint(int group) const override;
    int getEnterOnSpawnSpawnpointObject(int group, int side) override;
    int getOwnerOfControlPoint(int index) override;
    void teleportBot(AIPlayer* player) override;
    int findControlPoint(const mox2::Vec2& minCorner, const mox2::Vec2& centre) override;
    // Null for a side outside 0 to the number of sides.
    IAIInformationGrid* getInformationGrid(int side, bool unit) override;
    IAIInformationGrid* getInformationGrid(int side, bool unit) const override;
    float getGravity() override;
    void giveDamage(Information* target, Bot* attacker, float damage) override;
    void playEffect(mox2::Vec3 position, int effect, int parameter) const override;
    mox2::geom::IGeometry* getFirstGeometry(mox2::world::IObject* object) override;
    void getObjectsWithinRectangle(Handles& out, const mox2::Vec2& min, const mox2::Vec2& max, int side, bool unit,
                                   IAIInformationGridPredicate* predicate) const override;

    // Air-lift requests, kept per list index; nothing in the server makes or
    // reads them.
    void botRequestAirLift(unsigned handle, int index);
    void CancelRequestAirLift(unsigned handle, int index);
    void playerRequestAirLift(int value, int index);
    // Copies of the lists of the bot's side; both stay as they were for a
    // stale record or a side without lists.
    void getAirLiftRequests(std::vector<unsigned>& bots, std::vector<int>& players, Bot* bot);

private:
    const std::vector<IAIInformationGrid*>& gridsOf(bool unit) const { return unit ? m_unitGrids : m_grids; }
    // Grid 0, then the side's grid, each skipped while absent.
    template <typename Query>
    void eachGrid(int side, bool unit, Query query) const;
    // The nearest whole number to (count - 1) u, u drawn from the shared
    // generator; 0 without a draw for one entry.
    static unsigned pickIndex(std::size_t count);

    std::vector<unsigned> m_botAirLiftRequests[2];
    std::vector<int> m_playerAirLiftRequests[2];
    std::unique_ptr<mox2::Mat4> m_terrainTransformation;
    std::vector<IAIInformationGrid*> m_grids;     // owned
    std::vector<IAIInformationGrid*> m_unitGrids; // owned
    std::unique_ptr<IAimer> m_aimer;              // null while no factory is registered
    mutable std::vector<mox2::world::IObject*> m_objectScratch;
    mutable std::vector<IAIObject*> m_aiObjectScratch;
    mutable std::list<int> m_spawnList;
};

} // namespace vorn::qz::ai
