/*
 * Gives the AI code one abstract class to call, reached through a static pointer that the
 * constructor and destructor maintain. Callers must expect that pointer to be null. Most area
 * queries fill a list the caller passes in, with handles that have to be resolved to records
 * before use. Filters come in two kinds: IAIInformationGridPredicate judges records,
 * AIObjectPredicate judges AI objects.
 */
#pragma once
// The AI's one query interface to the game world: bots, behaviours, plans
// and the records ask it for records by area, lines of fire, terrain,
// strategic values, spawn points and the information grids instead of the
// world's managers. The AI main object makes the one implementation; its
// construction publishes it in instance and its destruction clears that.
// Lists of unsigned are lists of information handles.

#include "core/math/Frustum.h"
#include "core/math/Vec.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace vorn::mox2::geom {
class IGeometry;
}
namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

// Used below only through pointers and references, so these declarations are enough and files that
// include this one do not pull in the full classes.
class AIPlayer;
class Bot;
class FireObject;
class IAIInformationGrid;
class IAIInformationGridPredicate;
class IAIObject;
class Information;
class Weapon;

// A filter over AI objects, for the world-frustum query.
class AIObjectPredicate {
public:
    virtual ~AIObjectPredicate() = default;
    // AIPredWrapper calls this only for a world object that has an AI object, so through it object
    // is not null.
    virtual bool predicate(IAIObject* object) = 0;
};

class IAIEnvironment {
public:
    // instance is set before the derived constructor has run, so the queries must not be called
    // through it until construction is complete.
    IAIEnvironment() { instance = this; }
    // instance is cleared whichever object it points to, so only one environment may exist at a
    // time. It is still set while the derived destructor runs.
    virtual ~IAIEnvironment() { instance = nullptr; }
    // A default copy would not publish itself, yet its destruction would clear instance for the
    // environment still in use.
    IAIEnvironment(const IAIEnvironment&) = delete;
    IAIEnvironment& operator=(const IAIEnvironment&) = delete;

    using Handles = std::vector<std::uint32_t>;
    // Shot records aimed at a bot with the shooter's handle.
    using IncomingFire = std::list<std::pair<FireObject*, std::uint32_t>>;

    // The reference lets a caller change the list. The pairs hold plain pointers, so erasing one
    // does not delete its FireObject.
    virtual IncomingFire& getIncommingFire(Bot* bot) = 0;
    virtual void getFriendlyUnits(Handles& out, const mox2::Vec3& position, Bot* bot) const = 0;
    virtual void getFriendlyObjects(Handles& out, const mox2::Vec3& position, Bot* bot) const = 0;
    virtual void getFixedWeapons(Handles& out, const mox2::Vec3& position, Bot* bot) const = 0;
    virtual void getCover(const Bot& bot, Handles& out) const = 0;
    virtual void getHardware(Handles& out, const mox2::Vec3& position, Bot* bot) const = 0;
    // Position, radius and side are given outright, so this form serves callers that have no Bot.
    virtual void getHardware(Handles& out, const mox2::Vec3& position, float radius, int side,
                             Information* self) const = 0;
    virtual void getNearbyStrangeSounds(Handles& out, const mox2::Vec3& position, Bot* bot) const = 0;
    virtual void getEnemyObjects(Handles& out, Bot* bot, float radius) const = 0;
    virtual void getRadioedObjects(Handles& out, Bot* bot) const = 0;
    virtual void getSuppliesNRepairs(Handles& out, Bot* bot) const = 0;
    virtual void getKnownObjects(Handles& out, const mox2::Vec3& position, float radius) const = 0;
    // One float per battle strength type.
    virtual float* getEnemyStrengths(Bot* bot) const = 0;
    // A bare pointer tells nothing about the length, so the caller has to know the number of
    // values.
    virtual float* getEnemyTypes(Bot* bot) const = 0;
    virtual void update() = 0;
    // There is room for one predicate; CompositeInfoPredicate joins two and can be nested for
    // more. It holds plain pointers, so the joined predicates must live until the query returns.
    virtual void getObjectsWithinRadius(Handles& out, float radius, const Bot& bot, bool unit,
                                        IAIInformationGridPredicate* predicate) const = 0;
    virtual void getObjectsWithinRadius(Handles& out, const mox2::Vec3& position, float radius, int side, bool unit,
                                        IAIInformationGridPredicate* predicate) const = 0;
    virtual void getObjectsWithinFrustum(Handles& out, const mox2::Frustum& frustum, int side, bool unit,
                                         IAIInformationGridPredicate* predicate) const = 0;
    // Yields AI objects, not record handles, and takes no side, unlike the frustum query above.
    virtual void getWorldFrustumObjects(std::vector<IAIObject*>& out, const mox2::Frustum& frustum,
                                        AIObjectPredicate* predicate) const = 0;
    // True when something blocks the line.
    virtual bool collideLineWithWorld(const mox2::Vec3& from, const mox2::Vec3& to,
                                      const std::vector<IAIObject*>& exclude, bool useSpheres, float sphereParameter,
                                      bool seeThrough, bool includeVegetation, int ignoreSide, bool limitDistance,
                                      bool ignoreNearTarget) = 0;
    virtual bool hasIndirectLineOfFire(Weapon* weapon, const mox2::Vec3& from, const mox2::Vec3& to,
                                       const std::vector<IAIObject*>& exclude, int side) = 0;
    // position is passed by value, so the caller may hand in the same vector as world without the
    // result overwriting the input.
    virtual void pickRandomSensePosition(mox2::Vec3& world, mox2::Vec3& local, mox2::Vec3 position,
                                         IAIObject* object) = 0;
    // index comes back through the reference in the form getSoldierSensePosition takes by value.
    // Test the result before using world, local or index.
    virtual bool pickSoldierRandomSensePosition(mox2::Vec3& world, mox2::Vec3& local, IAIObject* object,
                                                unsigned& index) = 0;
    virtual bool getSoldierSensePosition(mox2::Vec3& world, mox2::Vec3& local, IAIObject* object,
                                         unsigned index) = 0;
    // From here to getHostileBattleStr each value has two forms: one for a bot, and one for a
    // strategic object's number and a side, which needs no bot.
    virtual float getTemperature(Bot* bot) = 0;
    virtual float getTemperature(int strategicObject, int side) = 0;
    virtual float getSecurity(Bot* bot) = 0;
    virtual float getSecurity(int strategicObject, int side) = 0;
    virtual float getControl(Bot* bot) = 0;
    virtual float getControl(int strategicObject, int side) = 0;
    virtual float getFriendlyBattleStr(Bot* bot) = 0;
    virtual float getFriendlyBattleStr(int strategicObject, int side) = 0;
    virtual float getHostileBattleStr(Bot* bot) = 0;
    virtual float getHostileBattleStr(int strategicObject, int side) = 0;
    virtual int getTickets(int side) = 0;
    virtual int getNumberOfControlPoints(int side) = 0;
    // There is no return value, so the call itself does not tell the caller whether index was
    // usable.
    virtual void getControlPointInfo(int index, mox2::Vec3& position, float& radius) = 0;
    // Terrain is addressed by x and z, the same ground plane FireObject::isWithinRadius measures
    // in; y is up.
    virtual float getHeight(float x, float z) const = 0;
    virtual float getAltitude(const mox2::Vec3& position) const = 0;
    virtual int getMaterial(float x, float z) const = 0;
    virtual void getNormal(float x, float z, mox2::Vec3& normal) const = 0;
    virtual float getHeightAndNormal(float x, float z, mox2::Vec3& normal) const = 0;
    virtual float getSlope(float x, float z) const = 0;
    virtual float getWaterLevel(float x, float z) const = 0;
    // height, normal and radius are results, to be used only after checking the returned bool.
    virtual bool getPathfindingHeightAndNormal(Bot* bot, float x, float z, float& height, mox2::Vec3& normal,
                                               float& radius) = 0;
    // Spawn group numbers open to the side.
    virtual std::list<int>& getSpawnPointList(int side) = 0;
    // Returns a reference, not a copy; code that keeps the position for later should copy the
    // vector.
    virtual const mox2::Vec3& getSpawnPointPosition(int group) const = 0;
    // group is a spawn group number, the kind getSpawnPointList lists, not a position in that
    // list.
    virtual bool isEligibleSpawnpoint(int side, int group) const = 0;
    virtual bool isEnterOnSpawnSpawnpoint(int group) const = 0;
    virtual int getEnterOnSpawnSpawnpointObject(int group, int side) = 0;
    virtual int getOwnerOfControlPoint(int index) = 0;
    virtual void teleportBot(AIPlayer* player) = 0;
    // The second argument is the centre, while getObjectsWithinRectangle takes the maximum corner.
    // Both are Vec2, so the compiler does not catch a mix-up.
    virtual int findControlPoint(const mox2::Vec2& minCorner, const mox2::Vec2& centre) = 0;
    // The side's grid of records with a unit view (unit) or of the rest.
    virtual IAIInformationGrid* getInformationGrid(int side, bool unit) = 0;
    // One call gives one of the side's two grids, so covering all its records takes a call with
    // unit true and one with false. The const form still returns a grid that can be changed.
    virtual IAIInformationGrid* getInformationGrid(int side, bool unit) const = 0;
    virtual float getGravity() = 0;
    virtual void giveDamage(Information* target, Bot* attacker, float damage) = 0;
    virtual void playEffect(mox2::Vec3 position, int effect, int parameter) const = 0;
    virtual mox2::geom::IGeometry* getFirstGeometry(mox2::world::IObject* object) = 0;
    virtual void getObjectsWithinRectangle(Handles& out, const mox2::Vec2& min, const mox2::Vec2& max, int side,
                                           bool unit, IAIInformationGridPredicate* predicate) const = 0;

    // The environment of the AI main object; null while none exists.
    static inline IAIEnvironment* instance = nullptr;
};

} // namespace vorn::qz::ai
