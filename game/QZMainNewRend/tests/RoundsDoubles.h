/*
 * Gives tests in-memory objects that answer from public fields and log calls into public
 * containers: a test fills the fields, runs the game code and then reads the logs. World objects
 * reach that code by pointer or through the object manager, which finds just what a test has put
 * into its two lists. Templates and listed objects belong to the test, while a world object owns
 * the armour inside it and the node attached to it. Calls that change the world, such as
 * destroying an object or entering a vehicle, are mostly logged without being carried out, so a
 * test must make any follow-up change itself.
 */
#pragma once
// Doubles for the round rules: a transport that records closes, a template
// of a chosen class, an armour with its last-hit record, world objects that
// are also control objects with seats (soldiers with a pose), a rigid body
// that records pushes, an object manager whose sphere query and line test
// read a list of objects and box walls, and the server game with the
// operations of its other parts recorded.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameServerDoubles.h"
#include "core/classes/RefCounted.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/PhysicsNode.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/PlayerTestSupport.h"
#include "engine/world/tests/ArmorDouble.h"
#include "net/transport/INetServer.h"

namespace roundstest {

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

// The rules are driven through a few fields: `reserved`, `gone` and `arriving` are inputs set by a
// test, `closed`, `buffered` and `admissionClosedAfter` are results. The other calls answer with a
// fixed value or a default-built result and change nothing.
class RecordingNetServer : public RefCounted<io::INetServer> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    io::PResult init(const std::string&, unsigned, bool) override { return {}; }
    void shutDown() override {}
    io::PResult bufferPacket(int, unsigned char*, unsigned, unsigned) override { return {}; }
    // Counts packets per connection and drops their content. The overload for raw bytes does not
    // count, so a packet buffered that way never leads to a delivery notice.
    io::PResult bufferPacket(int id, io::BitStream*, unsigned) override
    {
        ++buffered[id];
        return {};
    }
    io::PResult send() override { return {}; }
    io::PResult send(int) override { return {}; }
    io::PResult receive(int*, unsigned char*, unsigned*) override { return {}; }
    io::PResult update(int*) override { return {}; }
    void setConnectionTimeOut(unsigned) override {}
    unsigned getConnectionTimeOut() override { return 0; }
    void setVersion(unsigned) override {}
    unsigned getVersion() override { return 0; }
    bool setPassword(const std::string&) override { return true; }
    bool setReconnectPassword(const std::string&, int) override { return true; }
    bool setReservedPassword(const std::string&, int) override { return true; }
    std::string getPassword() override { return {}; }
    // The limit is kept as given, without a range check, so a test can read back exactly what the
    // game asked for.
    void setMaxNumberOfConnections(unsigned count) override { maxConnections = count; }
    unsigned getMaxNumberOfConnections() override { return maxConnections; }
    bool addAddressToBanList(const std::string&, const std::string&) override { return true; }
    bool removeAddressFromBanList(const std::string&) override { return true; }
    void clearBanList() override {}
    bool getBanList(std::list<std::string>&, bool) override { return true; }
    // With `arriving`, every packet buffered so far is told delivered.
    bool getPacketDeliveryStatus(int id, bool& delivered) override
    {
        // Indexing `buffered` adds a zero entry for an id not seen before, so an unknown id reads
        // as having nothing under way. On this path `delivered` is left untouched, and the caller
        // must look at the return value first.
        if (!arriving || buffered[id] == 0)
            return false;
        // One notice is used up per call: after two buffered packets two calls return true and the
        // third returns false, which ends a caller's loop.
        --buffered[id];
        delivered = true;
        return true;
    }
    io::PResult closeConnection(int id, unsigned reason, const std::string&) override
    {
        // Closes are appended in call order and not merged, so closing the same id twice shows up
        // as two entries. The text that comes with the reason is dropped.
        closed.push_back({id, static_cast<int>(reason)});
        return {};
    }
    // The number of connections closed when the admission closed; -1 while open.
    void closeAdmission() override { admissionClosedAfter = static_cast<int>(closed.size()); }
    // A value of 0 means the admission closed before any connection did; 3 means three closes came
    // first. A second call would overwrite the value.
    int admissionClosedAfter = -1;
    unsigned getNumberOfConnections() override { return 0; }
    uint32_t getTime() override { return 0; }
    unsigned getMaxPacketSize() override { return 1400; }
    float getPacketDropRatio() override { return 0; }
    void setPacketDropRatio(float) override {}
    void setStatsGatheringEnabled(int, bool) override {}
    bool getStatsGatheringEnabled(int) override { return false; }
    bool getConnectionStatus(int, io::ConnectionStatus&) override { return false; }
    bool getPing(int, int*) override { return false; }
    bool getConnectionIp(int id, std::string& text) override
    {
        // Made from the id, so two connections never share an address. `gone` is not consulted
        // here.
        text = "10.0.0." + std::to_string(id) + ":14567";
        return true;
    }
    std::string getServerAddress() override { return {}; }
    bool getHoldsReservedPlace(int id, bool& holds) override
    {
        // An id in `gone` fails before `holds` is written, which lets a test tell "not on a
        // reserved place" from "no longer known".
        if (gone.count(id))
            return false;
        holds = reserved.count(id) > 0;
        return true;
    }

    unsigned maxConnections = 0;
    // Connections admitted on a reserved place, and ids the transport no longer knows.
    std::set<int> reserved, gone;
    // Connection id first, close reason second.
    std::vector<std::pair<int, int>> closed;
    std::map<int, int> buffered;
    // While false no notice is handed out, as if the packets were still on their way; the counts
    // in `buffered` stay and can be told delivered later.
    bool arriving = false;
};

// A template of a chosen class that also answers as a simple object template.
class RoundTemplate : public ObjectTemplate {
public:
    RoundTemplate(std::uint32_t classId, const std::string& name, unsigned int id = 0) : m_classId(classId)
    {
        setName(name);
        setId(id);
    }
    // Made on a test's stack: it leaves the template manager with the test.
    ~RoundTemplate() override
    {
        // Without a manager there is nothing to leave, and the calls below would go through a null
        // pointer.
        if (!objectTemplateManager)
            return;
        // The active template is a separate pointer in the manager. It is cleared here so that it
        // does not go on pointing at a destroyed object.
        if (objectTemplateManager->getActiveObjectTemplate() == this)
            objectTemplateManager->setActiveObjectTemplate(nullptr);
        objectTemplateManager->unregisterTemplate(this);
    }
    std::uint32_t getClassID() const override { return m_classId; }
    // Yields no object, so a test builds its objects itself and hands them this template.
    IObject* createObject() const override { return nullptr; }
    void* queryImplementation(unsigned int classId) override
    {
        // The chosen class id is answered beside the two general ones, so code that asks by id
        // takes this for a template of that class. No reference is added, and other ids get null.
        return classId == m_classId || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate ? this
                                                                                                          : nullptr;
    }

private:
    std::uint32_t m_classId;
};

class RoundArmor : public worldtest::BasicArmor {
public:
    // Writes the base class's fields directly. `hp` is not held to `maxHp`: 150 with a maximum of
    // 100 starts the armour above its maximum.
    explicit RoundArmor(float hp = 100.0f, float maxHp = 100.0f)
    {
        hitPoints = hp;
        maxHitPoints = maxHp;
    }
    // Records as given, -1 included.
    void setLastHitPlayer(int id) override { lastHitPlayer = id; }
};

// A rigid body that records the pushes it is given.
class RecordingNode : public PhysicsNode {
public:
    // Both lists grow in the same call, so entry i of `points` belongs to entry i of `pushes`. No
    // motion follows; the object stays where the test placed it.
    void addAccelerationAtAbsolutePosition(const Vec3& point, const Vec3& acceleration) override
    {
        points.push_back(point);
        pushes.push_back(acceleration);
    }
    void setIsAwake() override { ++wakes; }
    float getUnderWater() override { return underWater; }

    std::vector<Vec3> points;
    std::vector<Vec3> pushes;
    int wakes = 0;
    float underWater = 0.0f;
};

// A root object that is also a control object whose only seat is itself.
class RoundObject : public playertest::StubObject {
public:
    RoundObject(const IObjectTemplate* objectTemplate, std::uint32_t id, int team = 0)
        : StubObject(objectTemplate, true), team(team)
    {
        // Written straight to the field that BlastObjectManager::getObjectFromGrid compares, so
        // ids should differ among the objects of one list.
        m_id = id;
        m_flags |= OF_ROOT | OF_HAS_COLLISION;
        m_frame.setIdentity();
        // Code that walks the seats finds this same object under seat 0; a test adds further seats
        // to the map itself.
        seats[0] = this;
        armor = static_cast<IArmor*>(&ownArmor);
        // The armour is a member and not a heap object of its own. The extra reference is there so
        // that a release made through `armor` is not the last one.
        ownArmor.addRef();
    }
    ~RoundObject() override
    {
        // The node was made with `new` in attachNode and its reference belongs to this object. The
        // pointer is cleared so that the base destructor, which runs next, finds no node.
        if (m_physicsNode) {
            m_physicsNode->release();
            m_physicsNode = nullptr;
        }
    }
    // Position is held twice, in the frame and in `m_position`, because the two getters each read
    // their own copy. Both are written here, and the rotation in the frame is kept.
    void place(const Vec3& position)
    {
        m_frame.setPosition(position);
        m_position = position;
    }
    // The returned pointer is for reading the record only. The object keeps the reference and
    // releases it in its destructor, so a test must not delete the node.
    RecordingNode* attachNode()
    {
        auto* node = new RecordingNode();
        // The link back lets code that holds only the node find the object it moves.
        node->setCompositeObject(this);
        m_physicsNode = node;
        return node;
    }
    const Vec3& getAbsolutePosition() const override { return m_position; }
    void setAbsolutePosition(const Vec3& p) override { place(p); }
    const Mat4& getAbsoluteTransformation() const override { return m_frame; }
    void setAbsoluteTransformation(const Mat4& m) override
    {
        m_frame = m;
        // Taken from the new frame, so that a move by matrix and a move by position leave the two
        // copies equal.
        m_position = m.getPosition();
    }
    float getBoundingRadius() const override { return boundingRadius; }
    IPlayer* getOccupingPlayer() const override { return occupant; }
    IObject* getOccupingObject() override { return occupyingObject; }
    int getTeam() override { return team; }
    PcoMap& getPcos() override { return seats; }

    int team;
    // The occupant as a player and the occupant as an object are separate fields; setting one does
    // not set the other.
    IPlayer* occupant = nullptr;
    IObject* occupyingObject = nullptr;
    // Added to the query radius in BlastObjectManager::getObjectsFromGrid, so a larger value is
    // caught from further away.
    float boundingRadius = 0.5f;
    PcoMap seats;
    RoundArmor ownArmor;

private:
    Mat4 m_frame;
    Vec3 m_position;
};

// Pose and kit id are answered from fields. dropKit only counts and leaves `kitId` as it is, so a
// second drop is counted as well.
class RoundSoldier : public RoundObject, public qz::ISoldierRules {
public:
    using RoundObject::RoundObject;
    int getPose() override { return pose; }
    std::uint32_t getKitId() override { return kitId; }
    void dropKit() override { ++kitDrops; }
    void triggerFallingAnimation() override { ++falls; }

    int pose = 0;
    std::uint32_t kitId = 0;
    int kitDrops = 0;
    int falls = 0;
};

// Sphere queries and line tests over a plain list of objects and walls
// (axis-aligned boxes owned by an object that takes part in collisions).
class BlastObjectManager : public ObjectManager {
public:
    // On each axis `min` must not exceed `max`, or a line parallel to that axis's faces would
    // always miss. The object is what the filter is asked about and what a hit reports; the wall
    // does not own it.
    struct Wall {
        Vec3 min, max;
        IObject* object;
    };

    // Takes an object when its bounding sphere touches the query sphere: with radius 10 and
    // bounding radius 0.5 the reach is 10.5, so 10.4 away is in and 10.6 is out. Hits are
    // appended, and `out` is not cleared first.
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* filter) override
    {
        ++sphereQueries;
        for (IObject* object : objects) {
            // The filter is asked before the distance is measured, so it also sees objects that
            // are out of reach.
            if (filter && !filter->predicate(object))
                continue;
            const float reach = radius + object->getBoundingRadius();
            if ((object->getAbsolutePosition() - centre).lengthSquared() <= reach * reach)
                out.push_back(object);
        }
    }
    // Clips the line start + t * delta, with t from 0 to 1, against each box one axis at a time
    // and keeps the smallest entry t. From x = 0 with delta 10, a wall from 4 to 5 gives 0.4 to
    // 0.5 and a hit at x = 4. On a miss none of the outputs is written.
    bool intersectLine(IObject*& hitObject, Vec3& hitPoint, Vec3& hitNormal, int&, const Vec3& start,
                       const Vec3& delta, ObjectPredicator* filter, bool, bool) override
    {
        // Lies past the end of the line at t = 1, so it marks that nothing has been hit yet.
        float best = 2.0f;
        for (const Wall& wall : walls) {
            if (filter && !filter->predicate(wall.object))
                continue;
            // The part of the line still inside the box, at first all of it. A start inside the
            // box leaves `enter` at 0 and so hits at the start point.
            float enter = 0.0f, leave = 1.0f;
            bool miss = false;
            for (int axis = 0; axis < 3 && !miss; ++axis) {
                // The line runs parallel to this pair of faces and the division below would blow
                // up. It misses if the start lies outside the pair; otherwise this axis sets no
                // bound.
                if (std::fabs(delta[axis]) < 1e-9f) {
                    miss = start[axis] < wall.min[axis] || start[axis] > wall.max[axis];
                    continue;
                }
                float t0 = (wall.min[axis] - start[axis]) / delta[axis];
                float t1 = (wall.max[axis] - start[axis]) / delta[axis];
                // Going in the negative direction meets the upper face first: from 10 with delta
                // -10, a wall from 4 to 5 gives 0.6 and 0.5, which must change places.
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                miss = enter > leave;
            }
            // The comparison is strict, so of two walls met at the same t the one listed first is
            // reported.
            if (!miss && enter < best) {
                best = enter;
                hitObject = wall.object;
            }
        }
        if (best > 1.0f)
            return false;
        hitPoint = start + delta * best;
        // The same upward normal is given for any face; only the object and the point are worked
        // out.
        hitNormal = Vec3(0.0f, 1.0f, 0.0f);
        return true;
    }
    // The first match wins if two objects share an id. Walls are not searched, so a wall's owner
    // is found only if it is in `objects` too.
    IObject* getObjectFromGrid(unsigned int id) override
    {
        for (IObject* object : objects)
            if (object->m_id == id)
                return object;
        return nullptr;
    }

    std::vector<IObject*> objects;
    std::vector<Wall> walls;
    int sphereQueries = 0;
};

// The server game with the operations of its other parts recorded.
class RoundsServer : public gametest::TestGameServer {
public:
    using GameServer::m_clientConnections;
    using GameServer::m_closeClock;
    using GameServer::m_closingConnections;
    using GameServer::m_netServer;
    using GameServer::m_nrOfTKToKick;
    using GameServer::m_delayedDamage;
    using GameServer::_giveDamage;
    using GameServer::giveDamage;
    using GameServer::gameStatusPlaying;

    // Logged whether or not it succeeds. `calls` is shared with the two vehicle operations below,
    // so a test can check the order among the three.
    bool spawnPlayer(qz::QZPlayer* player) override
    {
        calls.push_back("spawnPlayer");
        spawned.push_back(player);
        // The player is marked alive as part of a successful spawn, so code that checks the flag
        // afterwards goes on as in a game.
        if (spawnSucceeds)
            player->setIsAlive(true);
        return spawnSucceeds;
    }
    // Reports success without seating anyone: the occupant fields of the object stay as the test
    // set them.
    bool enterVehicle(qz::QZPlayer*, IObject*, bool, bool) override
    {
        calls.push_back("enterVehicle");
        return true;
    }
    bool exitVehicle(qz::QZPlayer*, bool) override
    {
        calls.push_back("exitVehicle");
        return true;
    }
    bool destroyObject(IObject* object) override
    {
        // The object is not deleted, so the pointer stays usable and a repeated destruction shows
        // as a second entry.
        destroyed.push_back(object);
        return true;
    }
    void say(int, const std::string& text, bool, bool) override { said.push_back(text); }
    void kickPlayer(int playerId, bool) override { kicked.push_back(playerId); }
    // Keeps the arguments in place of a restart, so the test process goes on and can inspect them.
    void restartProcess(const std::string& arguments) override { restarts.push_back(arguments); }

    bool spawnSucceeds = true;
    std::vector<qz::QZPlayer*> spawned;
    std::vector<IObject*> destroyed;
    std::vector<std::string> said;
    std::vector<int> kicked;
    std::vector<std::string> restarts;
};

} // namespace roundstest

namespace roundstest {

// Real client connections, made in a unit of their own (the connection's
// header and the game's enumerations name the connection type differently).
vorn::qz::ClientConnection* makeConnection(bool databaseSent);
// Takes back what makeConnection allocated; the caller owns the connection until then.
void destroyConnection(vorn::qz::ClientConnection* connection);
// Asks the connection's event manager for the size of its send queue and transmits nothing.
int queuedEvents(vorn::qz::ClientConnection* connection);
// The reconnect passwords of the status events queued for the client.
std::vector<std::string> reconnectPasswordsSent(vorn::qz::ClientConnection* connection);

} // namespace roundstest
