// The server game's packet loop: receiving and decoding every client's
// datagrams, closing the connections that failed, local input, changed
// state, relevance by slot, pacing and sending.

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/math/RenderView.h"
#include "core/system/SimulationRate.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/physics/Physics.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/modes/GameModeManager.h"
#include "net/connection/ClientConnection.h"
#include "net/transport/INetServer.h"

namespace vorn::qz {

namespace {

// Tells a step's hook, if any, that the step starts and, on leaving, ends.
class AroundStep {
public:
    // The hook is copied into the object, so the end call in the destructor goes to the same hook
    // as the start call, even if the server's m_aroundStep changes while the step runs. The flag
    // is false at the start and true at the end.
    AroundStep(void (*hook)(int, bool), int step) : m_hook(hook), m_step(step)
    {
        if (m_hook)
            m_hook(m_step, false);
    }
    ~AroundStep()
    {
        if (m_hook)
            m_hook(m_step, true);
    }
    // A copy would run the destructor a second time and report the step's end twice.
    AroundStep(const AroundStep&) = delete;
    AroundStep& operator=(const AroundStep&) = delete;

private:
    void (*m_hook)(int, bool);
    int m_step;
};

constexpr std::uint32_t kProjectileTemplateClass = 38037;
constexpr std::uint32_t kKitTemplateClass = 38038;
// The reasons this loop hands to queueDisconnect: 10 and 13 when the transport reports a time-out
// or a disconnect, 28 when a delivery status or a send is refused, 29 when a section of a packet
// can't be read.
constexpr int kReasonTimeOut = 10;
constexpr int kReasonDisconnect = 13;
constexpr int kReasonSendFailed = 28;
constexpr int kReasonReadFailed = 29;
// Counted in the unit of updateConnections' frameTime, since m_nextTimerSync is reduced by it.
constexpr float kTimerSyncInterval = 10.0f;
// Fixed, with no distance or view in it. It is low beside a scored object: one in view with a base
// priority of 1 and nearer than the limit already scores above 1.
constexpr float kTeamMatePriority = 0.03f;

// On false `out` holds no camera and the caller must not weigh objects with it; a null player and
// a player without a camera both end here.
bool cameraTransformation(QZPlayer* player, mox2::Mat4& out)
{
    mox2::world::ICameraObject* camera = player ? player->getCamera() : nullptr;
    return camera && camera->getTransformation(0.0f, out);
}

// Squared, so that no square root is needed; speedTermOf divides by a squared speed as well. An
// object without a physics node counts as standing still.
float speedSquaredOf(const mox2::world::IObject* object)
{
    return object && object->m_physicsNode ? object->m_physicsNode->getPositionalSpeed().lengthSquared() : 0.0f;
}

// Climbs to the topmost parent. A mounted part or a passenger is thus weighed at the place of the
// whole vehicle it belongs to. Null gives null.
mox2::world::IObject* rootOf(mox2::world::IObject* object)
{
    while (object && object->m_parent)
        object = object->m_parent;
    return object;
}

// The networkable's settings record's base priority, else its own factor.
float basePriorityOf(const mox2::world::NetworkableBase* base)
{
    return base->m_networkableInfo ? base->m_networkableInfo->getBasePriority() : base->m_priority;
}

// The least value of the dot product between the camera's third row and the direction to an object
// for it to count as in view. A field of view of 1.2 and an aspect of 1.5 give 1.2 * 0.5 / 1.5 =
// 0.4. Without a view, or with an aspect of 0 that can't be divided by, it is 0: whatever lies in
// the half space ahead counts.
float viewThresholdOf(QZPlayer* player)
{
    mox2::rend::IRenderView* view = player ? player->getRenderView() : nullptr;
    if (!view || view->getAspect() == 0.0f)
        return 0.0f;
    return view->getFieldOfView() * 0.5f / view->getAspect();
}

} // namespace

namespace {

// ghostPriority's body, inlined into the relevance pass's walk over every
// candidate: no call, and the camera's rows stay in registers. The speed's
// and the projectile's terms are the object's own, worked out once a pass.
[[gnu::always_inline]] inline float ghostPriorityOfTerms(const mox2::Vec3& position, const mox2::Mat4& camera,
                                                         float viewThreshold, float speedTerm, float projectileTerm,
                                                         float basePriority, float maxDistance,
                                                         float maxDistanceSquared)
{
    const mox2::Vec3 offset = position - camera.getRow(3);
    const float distanceSquared = offset.lengthSquared();
    // Squares are compared, so a far object costs no square root. One exactly at the limit goes
    // on, with a distance term of 0.
    if (distanceSquared > maxDistanceSquared)
        return 0.0f;
    float distance = std::sqrt(distanceSquared);
    // An object at the camera's own place would cause a division by zero below. Its offset stays
    // about zero, so its dot product is about 0 and it is in view just when the threshold allows
    // that.
    if (distance < 1.1920929e-7f)
        distance = 0.001f;
    const mox2::Vec3 direction = offset * (1.0f / distance);
    // Falls from 1 at the camera to 0 at maxDistance; the test keeps a limit of 0 from being
    // divided by.
    const float distanceTerm = maxDistance > 0.0f ? 1.0f - distance / maxDistance : 0.0f;
    const float viewTerm = direction.dot(camera.getRow(2)) >= viewThreshold ? 1.0f : 0.0f;
    // An object in view at 100 of 400 units, moving at 20, no projectile, base priority 2: (1 +
    // 0.75 + 0.25 + 0) * 2 = 4. An object out of view, at rest and exactly at the limit sums to 0
    // and so drops out of scope, as the callers ask for more than 0.
    return (viewTerm + distanceTerm + speedTerm + projectileTerm) * basePriority;
}

float speedTermOf(float speedSquared)
{
    // Speed 20 gives 400 / 1600 = 0.25; from speed 40 on the term stays at 1, so that a very fast
    // object can't outweigh the view and distance terms without bound.
    return std::min(speedSquared / 1600.0f, 1.0f);
}

float projectileTermOf(bool projectile)
{
    // Worth as much as being nearer by 30 percent of maxDistance.
    return projectile ? 0.3f : 0.0f;
}

} // namespace

float ghostPriority(const mox2::Vec3& position, const mox2::Mat4& camera, float viewThreshold, float speedSquared,
                    bool projectile, float basePriority, float maxDistance, float maxDistanceSquared)
{
    // The one-object form works its terms out with the same two helpers that readCandidateFacts
    // uses to fill the columns, so both ways give one score for one object. Change a term in the
    // helper, not here.
    return ghostPriorityOfTerms(position, camera, viewThreshold, speedTermOf(speedSquared),
                                projectileTermOf(projectile), basePriority, maxDistance, maxDistanceSquared);
}

void ghostPriorities(const GhostPriorityColumns& objects, std::size_t count, const mox2::Mat4& camera,
                     float viewThreshold, float maxDistance, float maxDistanceSquared, float* out)
{
    // Used by the four-lane branch; the scalar branch takes the rows from `camera` inside
    // ghostPriorityOfTerms.
    const mox2::Vec3 eye = camera.getRow(3);
    const mox2::Vec3 ahead = camera.getRow(2);
#if defined(__SSE2__)
    // ghostPriorityOfTerms in four lanes: each lane's operations are the
    // scalar ones in the same order (square root and division are rounded
    // as the scalar ones are), and the far lanes give +0 as the early return.
    const __m128 eyeX = _mm_set1_ps(eye.x), eyeY = _mm_set1_ps(eye.y), eyeZ = _mm_set1_ps(eye.z);
    const __m128 aheadX = _mm_set1_ps(ahead.x), aheadY = _mm_set1_ps(ahead.y), aheadZ = _mm_set1_ps(ahead.z);
    // From here on the constants of the scalar body, one value repeated in four lanes. A number
    // changed there must be changed here too, or the two builds rank objects differently.
    const __m128 farther = _mm_set1_ps(maxDistanceSquared);
    const __m128 tiny = _mm_set1_ps(1.1920929e-7f);
    const __m128 atCamera = _mm_set1_ps(0.001f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 range = _mm_set1_ps(maxDistance);
    const __m128 threshold = _mm_set1_ps(viewThreshold);
    const bool ranged = maxDistance > 0.0f;
    // The last step reads and writes whole groups: with count 5 it touches indices 0 to 7, hence
    // the rule that the columns and `out` are padded to a multiple of four.
    for (std::size_t i = 0; i < count; i += 4) {
        // Unaligned loads, as the columns come from plain vectors that promise no 16-byte
        // alignment.
        const __m128 offsetX = _mm_sub_ps(_mm_loadu_ps(objects.x + i), eyeX);
        const __m128 offsetY = _mm_sub_ps(_mm_loadu_ps(objects.y + i), eyeY);
        const __m128 offsetZ = _mm_sub_ps(_mm_loadu_ps(objects.z + i), eyeZ);
        const __m128 distanceSquared = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(offsetX, offsetX), _mm_mul_ps(offsetY, offsetY)), _mm_mul_ps(offsetZ, offsetZ));
        // A lane of all one bits where the object is too far. There is no early way out for a
        // single lane, so the score is worked out regardless and cleared at the end.
        const __m128 far = _mm_cmpgt_ps(distanceSquared, farther);
        __m128 distance = _mm_sqrt_ps(distanceSquared);
        const __m128 close = _mm_cmplt_ps(distance, tiny);
        // Chooses per lane: where `close` is set the 0.001 is taken, elsewhere the distance
        // itself. It must come before the division below, which would otherwise divide by zero.
        distance = _mm_or_ps(_mm_and_ps(close, atCamera), _mm_andnot_ps(close, distance));
        const __m128 inverse = _mm_div_ps(one, distance);
        // The offset is multiplied by the inverse first and by the row second, as the scalar code
        // does. Regrouping the products or sums would change the rounding and with it the promised
        // equal bits.
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(offsetX, inverse), aheadX),
                                                 _mm_mul_ps(_mm_mul_ps(offsetY, inverse), aheadY)),
                                      _mm_mul_ps(_mm_mul_ps(offsetZ, inverse), aheadZ));
        // maxDistance is the same for the whole call, so the case is chosen once and not lane by
        // lane.
        const __m128 distanceTerm = ranged ? _mm_sub_ps(one, _mm_div_ps(distance, range)) : _mm_setzero_ps();
        // The comparison yields all one bits or none; masking the bits of 1.0 with it gives
        // exactly 1 or 0.
        const __m128 viewTerm = _mm_and_ps(_mm_cmpge_ps(dot, threshold), one);
        const __m128 withSpeed = _mm_add_ps(_mm_add_ps(viewTerm, distanceTerm), _mm_loadu_ps(objects.speedTerm + i));
        const __m128 sum = _mm_add_ps(withSpeed, _mm_loadu_ps(objects.projectileTerm + i));
        const __m128 priority = _mm_mul_ps(sum, _mm_loadu_ps(objects.basePriority + i));
        // Keeps the score where `far` is clear. Where it is set the bits become zero, which is +0
        // whatever the sum was.
        _mm_storeu_ps(out + i, _mm_andnot_ps(far, priority));
    }
#else
    // Writes exactly `count` results, so the padding matters just to the branch above.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ghostPriorityOfTerms(mox2::Vec3(objects.x[i], objects.y[i], objects.z[i]), camera, viewThreshold,
                                      objects.speedTerm[i], objects.projectileTerm[i], objects.basePriority[i],
                                      maxDistance, maxDistanceSquared);
    (void)eye;
    (void)ahead;
#endif
}

namespace {

// The team records of game teams 1 and 2 and what each may use; a team
// without a record is sent with no name and nothing enabled.
CustomCombatEvent customCombatEvent()
{
    // Null at either step, no mode manager or no custom combat, leaves both teams without a
    // record, and the event is still built.
    const CustomCombat* mode = gameModeManager ? gameModeManager->getCustomCombat() : nullptr;
    const CustomCombat::Team* one = mode ? mode->getTeam(1) : nullptr;
    const CustomCombat::Team* two = mode ? mode->getTeam(2) : nullptr;
    const auto name = [](const CustomCombat::Team* team) { return team ? team->getName() : std::string(); };
    // The getter comes in as a member pointer, so one null test serves the kits, the skins and the
    // weapons of both teams.
    const auto bits = [](const CustomCombat::Team* team, std::uint8_t (CustomCombat::Team::*get)() const) {
        return team ? (team->*get)() : std::uint8_t{0};
    };
    return CustomCombatEvent(name(one), name(two), bits(one, &CustomCombat::Team::getEnabledKits),
                             bits(two, &CustomCombat::Team::getEnabledKits),
                             bits(one, &CustomCombat::Team::getEnabledSkins),
                             bits(two, &CustomCombat::Team::getEnabledSkins),
                             bits(one, &CustomCombat::Team::getEnabledWeapons),
                             bits(two, &CustomCombat::Team::getEnabledWeapons));
}

} // namespace

std::string GameServer::getClientIdentity(int connectionId) const
{
    // The cast folds the id into a byte: -1 would find the entry of 255, and 256 that of 0. The
    // range test in the return throws such a find away.
    const auto found = m_clientIdentities.find(static_cast<std::uint8_t>(connectionId));
    return connectionId >= 0 && connectionId < 256 && found != m_clientIdentities.end() ? found->second
                                                                                       : std::string();
}

// ---------------------------------------------------------------- receiving

mox2::io::PResult GameServer::receive(int& connectionId, ClientConnection*& client)
{
    // Cleared first, so that the caller never sees the client of an earlier packet when this one
    // fails or there is none.
    client = nullptr;
    // No packet is the answer that ends processReceivedPackets' loop. Another failure code here
    // would keep it turning forever.
    if (!m_netServer || m_packetBuffer.empty())
        return mox2::io::PRNoPacket;
    // Goes in as the room in the buffer and is read afterwards as the packet's length.
    unsigned length = static_cast<unsigned>(m_packetBuffer.size());
    const mox2::io::PResult result = m_netServer->receive(&connectionId, m_packetBuffer.data(), &length);
    if (result != mox2::io::PROk)
        return result;
    // Can be null although the packet arrived, when its id has no client here. The result stays
    // PROk and the caller drops the packet.
    client = getClient(connectionId);
    // The length is compared before the buffer is handed on, so that a client is never given more
    // bytes than the buffer holds. PRFailed meets the caller's default case: this packet is lost,
    // while the connection and the loop go on.
    if (client && (length > m_packetBuffer.size() || !client->setReceivedPacket(m_packetBuffer.data(), length)))
        return mox2::io::PRFailed;
    return result;
}

// Empties the transport in one call. Connections that failed are queued on the way and closed
// after the last packet, so the loop's own error paths take no client away while its packet is
// being read.
void GameServer::processReceivedPackets()
{
    const AroundStep around(m_aroundStep, 0);
    if (!m_netServer)
        return;
    for (;;) {
        int connectionId = -1;
        ClientConnection* sender = nullptr;
        const mox2::io::PResult result = receive(connectionId, sender);
        if (result == mox2::io::PRNoPacket)
            break;
        switch (result) {
        case mox2::io::PROk: {
            ClientConnection* client = sender;
            // Leaves the switch, not the loop: the next packet is read.
            if (!client || !client->processReceivedPacket())
                break;
            // Bit n says that stream manager n has a section in this packet. A mask of 5 has
            // managers 0 and 2 read and the others skipped.
            const unsigned mask = client->lastHeader().sectionMask;
            mox2::io::BitStream* stream = &client->receiveStream();
            // The managers share one stream and each begins where the one before stopped, so the
            // sections have to be read in ascending id.
            for (int id = 0; id < client->streamManagerCount(); ++id) {
                if (!(mask & (1u << id)))
                    continue;
                IStreamManager* manager = client->getStreamManager(id);
                if (!manager->processReceivedPacket(stream)) {
                    // After a failed read the stream's position means nothing to the managers that
                    // follow. The rest of the packet is left unread and the connection waits in
                    // the queue for its closing.
                    queueDisconnect(connectionId, kReasonReadFailed);
                    break;
                }
                // Events are carried out as soon as their section is read, before managers with
                // higher ids read theirs.
                if (manager == &client->gameEvents()) {
                    while (GameEvent* event = client->gameEvents().getNextRcvdEvent()) {
                        handleGameEventManagerEvent(connectionId, event);
                        // getNextRcvdEvent gives the event away; the handler may use it during the
                        // call but must not keep it.
                        delete event;
                        // A handler may have ended the connection's player but
                        // never the connection itself.
                    }
                }
            }
            break;
        }
        case mox2::io::PRNewConnection: {
            // The connection maps are keyed by a byte. An id outside 0 to 255 would be folded onto
            // another connection's entry.
            if (connectionId < 0 || connectionId > 255)
                break;
            // A live id means the transport gave it to a new connection: what
            // the game still holds of the old one goes, without closing the
            // new connection that now has the id.
            if (getClient(connectionId)) {
                // The player goes first: endConnectionPlayer finds him through the client and does
                // nothing once that is detached.
                endConnectionPlayer(connectionId);
                delete detachClient(connectionId);
            }
            if (auto closing = m_closingConnections.find(static_cast<std::uint8_t>(connectionId));
                closing != m_closingConnections.end()) {
                // Not through finishClose, which would also tell the transport to close the id,
                // and the id now belongs to the newcomer.
                delete closing->second.client;
                m_closingConnections.erase(closing);
            }
            auto* client = new ClientConnection();
            client->setConnectionId(connectionId);
            // Takes the update slot with the fewest clients as of the last sending pass, which
            // spreads the costly relevance work.
            client->m_updateSlot = calcSlotNbr();
            // Changes of passes before it are no business of its ghosts.
            client->m_maskPassTaken = m_maskPass;
            // The old client of this id was removed above; otherwise this assignment would drop
            // the last pointer to it.
            m_clientConnections[static_cast<std::uint8_t>(connectionId)] = client;
            IGameDriver* driver = gameDriver();
            // Without a driver the texts stay empty and the events are still sent, so the client
            // gets the same sequence in either case.
            std::string gameId = driver ? driver->getGameId() : std::string();
            std::string customGame = driver ? driver->getCustomGameName() : std::string();
            std::string mapId = driver ? driver->getMapId() : std::string();
            client->gameEvents().addEvent(ServerInfoEvent(gameId, customGame, mapId));
            client->gameEvents().addEvent(
                ServerInfoEvent2(driver ? driver->getServerSettings().m_serverName : std::string()));
            // Has to come before the ChallengeEvent, which carries the string made here.
            client->initChallengeString(nullptr);
            // The comparison ignores case, so "XPack1" counts too. Any other map id, an empty one
            // included, gives the second name.
            std::string gameName = strcasecmp(mapId.c_str(), "xpack1") == 0 ? "xpack1" : "QzTarvish";
            client->gameEvents().addEvent(ChallengeEvent(client->getChallenge(), gameName, m_levelCheckOrdinal, 0));
            // The teams' names and enabled kits, skins and weapons go out in play mode 5 alone.
            if (static_cast<int>(m_gamePlayMode) == 5)
                client->gameEvents().addEvent(customCombatEvent());
            setConnectionType(connectionId, ConnectionType{});
            chokeBandwidth();
            break;
        }
        case mox2::io::PRTimeOut:
            queueDisconnect(connectionId, kReasonTimeOut);
            break;
        case mox2::io::PRDisconnect:
            queueDisconnect(connectionId, kReasonDisconnect);
            break;
        default:
            break;
        }
        // Handling a packet may have taken the transport down. Without this test receive would
        // report no packet, and the loop would end in the closing steps below instead of leaving
        // at once.
        if (!m_netServer)
            return;
    }
    closeQueuedConnections();
    // The clock's value goes in times 1000, cut to a whole number: 12.5 becomes 12500.
    if (m_remoteRefusals.due(static_cast<std::uint32_t>(m_closeClock() * 1000.0)))
        writeRemoteRefusals("");
}

// Works off what the receive loop, updateConnections and the sending pass queued. Entries added by
// the last two wait for the next call.
void GameServer::closeQueuedConnections()
{
    std::vector<DisconnectType> queue;
    // The queue is emptied before the walk, so a disconnect queued while a connection is being
    // ended lands in the fresh list and can't upset the iteration; it is handled by the next call.
    queue.swap(m_disconnectQueue);
    for (const DisconnectType& entry : queue) {
        const int id = static_cast<int>(entry.m_connectionId);
        if (!getClient(id)) {
            // A connection being closed whose client left or went silent
            // holds nothing up any longer.
            if (isClosingConnection(id))
                finishClose(static_cast<std::uint8_t>(id));
            continue;
        }
        // Player before connection: the call needs the client still registered under this id.
        endConnectionPlayer(id);
        closeClientConnection(id, static_cast<int>(entry.m_reason), std::string(), entry.m_deliverFirst);
    }
}

void GameServer::endConnectionPlayer(int connectionId)
{
    ClientConnection* client = getClient(connectionId);
    QZPlayer* player = getQZPlayerById(connectionId);
    // A connection that never got as far as a player has nothing to end here, which lets the
    // callers call this for any id.
    if (!client || !player || !client->getPlayer())
        return;
    // The order counts: a living player is killed, then leaves his vehicle, then his free camera
    // goes, and the player himself comes last because the steps before still read him.
    if (player->isAlive())
        static_cast<IGameServer*>(this)->killPlayer(player, false);
    exitVehicle(player, false);
    if (mox2::world::IObject* camera = player->getFreeCamera())
        destroyObject(camera);
    destroyPlayer(player);
}

bool GameServer::isClosingConnection(int connectionId) const
{
    // The range is tested before the cast; otherwise 256 would be looked up as 0.
    return connectionId >= 0 && connectionId < 256 &&
           m_closingConnections.count(static_cast<std::uint8_t>(connectionId)) > 0;
}

// The one end for a delayed close, reached when its time is up, its events have arrived or its
// client is gone.
void GameServer::finishClose(std::uint8_t connectionId)
{
    const auto found = m_closingConnections.find(connectionId);
    if (found == m_closingConnections.end())
        return;
    // A copy, since the erase below destroys the entry while the reason and the text are still
    // needed for the transport. With the entry gone first, isClosingConnection already says no
    // when closeConnection runs.
    const ClosingConnection closing = found->second;
    m_closingConnections.erase(found);
    delete closing.client;
    if (m_netServer)
        m_netServer->closeConnection(connectionId, static_cast<unsigned>(closing.reason), closing.text);
}

// Keeps alive the connections whose last events must still arrive: reads their delivery reports,
// sends again, and ends those that are finished.
void GameServer::updateClosingConnections()
{
    if (m_closingConnections.empty())
        return;
    const double now = m_closeClock();
    // finishClose erases from the map walked below, so the finished ids are collected and ended
    // after the walk.
    std::vector<std::uint8_t> done;
    for (auto& [id, closing] : m_closingConnections) {
        ClientConnection* client = closing.client;
        // A deadline equal to `now` has passed. Without a transport nothing can be delivered any
        // more, and the later tests of `finished` keep the null pointer from being used.
        bool finished = !m_netServer || !(now < closing.deadline);
        bool delivered = false;
        // Reads the reports until none is left or the client refuses one. This comes before the
        // allDelivered test, so that an acknowledgement just arrived ends the wait in this call.
        while (!finished && m_netServer->getPacketDeliveryStatus(id, delivered))
            finished = !client->handlePacketStatusNotification(delivered);
        if (!finished && client->gameEvents().allDelivered())
            finished = true;
        // A packet leaves each frame, an empty one when nothing is new: the
        // client's acknowledgement of a later packet shows a lost one.
        if (!finished && !client->transmitMsgs())
            finished = true;
        if (!finished && client->sendStream().getSizeBits() > 0) {
            const mox2::io::PResult buffered = m_netServer->bufferPacket(id, &client->sendStream(), 0);
            // An id the transport no longer knows: the client is gone.
            finished = buffered == mox2::io::PRInvalidParam;
            // A full send buffer doesn't finish the close: the connection stays and is tried again
            // by the next call, until its deadline.
            client->m_sendBufferFull = buffered == mox2::io::PRSendBufferOverflow;
            // Sent for this id at once, unlike the sending pass, which buffers for its clients and
            // sends once.
            m_netServer->send(id);
        }
        if (finished)
            done.push_back(id);
    }
    for (const std::uint8_t id : done)
        finishClose(id);
}

// Turns the queued inputs of local players into actions, one per tick, for players that are not
// run by the AI.
void GameServer::processLocalPlayersInputs(int ticks)
{
    for (auto& [playerId, inputs] : m_playerInputs) {
        QZPlayer* player = getQZPlayerById(playerId);
        if (!player || player->getIsAIPlayer() || !player->getActionBuffer())
            continue;
        for (int tick = 0; tick < ticks; ++tick) {
            // Stays at its default when the queue has run out, so the buffer still gets one action
            // a tick. With inputs {A, B} and three ticks it receives B, A and a default one, as
            // they are taken from the back.
            mox2::io::PlayerInput input;
            if (!inputs.empty()) {
                input = inputs.back();
                inputs.pop_back();
            }
            PlayerAction action;
            action.set(input);
            // m_tickCount doesn't change in this loop, so the actions of one call share a number.
            action.number = m_tickCount;
            player->getActionBuffer()->pushBack(action);
        }
    }
}

// ---------------------------------------------------------------- changed state

void GameServer::handOverChangedStates(ClientConnection* client)
{
    // The pass number makes the hand-over happen once per client and pass. Two places call this:
    // the sending pass for clients whose packet is due, and updateStateMasks for the others before
    // the list is cleared.
    if (client->m_maskPassTaken == m_maskPass)
        return;
    client->m_maskPassTaken = m_maskPass;
    client->ghosts().updateStateMasks(m_changedStates);
}

namespace {

// The sampling walk's lines asked for ahead, a step of the chain each
// iteration, so that the waits on memory overlap the sampling of the entries
// before: the descriptor and the networkable last cast (kept addresses, never
// read here), then the descriptor's properties, then their networkables, and
// one entry ahead the faces, refreshed, and the owner object.
constexpr std::size_t kSampleAhead = 4;
// In cache lines: four lines of 64 bytes cover the first 256 bytes of the object.
constexpr int kNetworkableLines = 4;
constexpr int kOwnerLines = 4;

// Asking for a line never faults, even at an address that is no longer valid, so the kept
// addresses may be passed without a check.
inline void prefetchLines(const void* at, int lines)
{
    const auto* bytes = static_cast<const char*>(at);
    for (int line = 0; line < lines; ++line)
        __builtin_prefetch(bytes + line * 64);
}

// The steps of the chain for the entries two, three and four ahead of `i`;
// each step reads only lines an earlier step asked for.
inline void prefetchAhead(const std::vector<mox2::io::DescriptorEntry>& entries, std::size_t i)
{
    // With i = 10 the descriptor of entry 14 is asked for, the property array of 13 and the
    // networkable array of 12; the caller sees to entry 11. Each entry is tested against the
    // count, so near the end of the list the steps drop out one by one.
    const std::size_t count = entries.size();
    if (i + kSampleAhead < count) {
        const mox2::io::DescriptorEntry& far = entries[i + kSampleAhead];
        __builtin_prefetch(far.descriptor);
        if (far.castFrom)
            prefetchLines(far.castFrom, kNetworkableLines);
        if (far.faceFrom)
            __builtin_prefetch(far.faceFrom);
    }
    if (i + 3 < count)
        if (const mox2::io::NetworkableDescriptor* descriptor = entries[i + 3].descriptor;
            descriptor && !descriptor->m_properties.empty())
            __builtin_prefetch(descriptor->m_properties.data());
    if (i + 2 < count)
        if (const mox2::io::NetworkableDescriptor* descriptor = entries[i + 2].descriptor;
            descriptor && !descriptor->m_properties.empty() &&
            !descriptor->m_properties.front().m_networkables.empty())
            __builtin_prefetch(descriptor->m_properties.front().m_networkables.data());
}

} // namespace

// Samples what changed since the last pass and lists the objects the relevance pass may weigh. The
// sending pass reads both results, m_changedStates and m_scopableCandidates.
void GameServer::updateStateMasks()
{
    const AroundStep around(m_aroundStep, 1);
    // The last pass's changes go to the clients that sent no packet since.
    for (auto& [id, client] : m_clientConnections)
        handOverChangedStates(client);
    // After the hand-over above, never before it: clients that didn't send since the last pass
    // would lose those changes for good.
    m_changedStates.clear();
    if (m_clientConnections.empty())
        return;
    m_scopableCandidates.clear();
    // The walk columns and the team mates were read from the earlier state and must be read anew
    // before use.
    m_candidateFactsValid = false;
    mox2::io::NetworkManager* network = mox2::io::networkManager;
    if (!network)
        return;
    auto collect = [&](mox2::io::NetworkableDescriptor* descriptor) {
        mox2::io::NetworkableStateMask mask;
        // One entry per property of the descriptor, set to 0, so that what is set afterwards comes
        // from this sampling.
        mask.clear(static_cast<int>(descriptor->m_properties.size()), 0);
        network->updateStateMask(descriptor, &mask);
        // Unchanged objects are left out, which keeps the list short that is handed to each
        // client.
        if (std::any_of(std::begin(mask.m_mask), std::end(mask.m_mask), [](std::uint32_t word) { return word; }))
            m_changedStates.add(descriptor->m_networkId, mask);
    };
    // By index: sampling registers nothing, but a list that changed under
    // the walk must not be read past its end.
    std::vector<mox2::io::DescriptorEntry>& statics = network->staticEntries();
    for (std::size_t i = 0; i < statics.size(); ++i) {
        prefetchAhead(statics, i);
        // The lines holding this entry's descriptor and lists were asked for in earlier rounds, so
        // following the chain one entry ahead should seldom wait.
        if (i + 1 < statics.size())
            if (const mox2::io::INetworkable* next =
                    statics[i + 1].descriptor ? statics[i + 1].descriptor->first() : nullptr)
                prefetchLines(next, kNetworkableLines);
        // Statics are sampled but never become candidates: they get their ghosts through
        // addStaticGhosts and addStaticGhost, with no distance or view weighed.
        collect(statics[i].descriptor);
    }
    std::vector<mox2::io::DescriptorEntry>& scopables = network->scopableEntries();
    for (std::size_t i = 0; i < scopables.size(); ++i) {
        prefetchAhead(scopables, i);
        if (i + 1 < scopables.size()) {
            // Refreshed again below before use: sampling changes no entry's
            // networkables, so both give the same faces.
            mox2::io::DescriptorEntry& next = scopables[i + 1];
            next.refreshFaces();
            if (next.face && next.face->m_owner)
                prefetchLines(next.face->m_owner, kOwnerLines);
        }
        // Copies: nothing of the entry is read after sampling.
        mox2::io::DescriptorEntry& entry = scopables[i];
        // The owner as the registry finds it; the faces are cast once.
        entry.refreshFaces();
        mox2::io::NetworkableDescriptor* descriptor = entry.descriptor;
        const mox2::world::NetworkableBase* base = entry.base;
        const mox2::world::NetworkableObjectBase* face = entry.face;
        mox2::world::IObject* object = face ? face->m_owner : nullptr;
        if (!object)
            continue;
        // Kits are let through the flag test below; an object without a template is not taken for
        // one.
        const bool kit = object->m_template && object->m_template->getClassID() == kKitTemplateClass;
        // Such an object is neither sampled nor weighed in this pass.
        if (!kit && (object->m_flags & 1u))
            continue;
        collect(descriptor);
        // The base priority is a factor of the score, so at 0 the object could never pass the test
        // for more than 0; leaving it out here saves weighing it for each client. Its changes were
        // collected above all the same.
        if (base->m_present && basePriorityOf(base) > 0.0f) {
            ScopableCandidate& candidate = m_scopableCandidates.emplace_back();
            candidate.descriptor = descriptor;
            candidate.base = base;
            candidate.face = face;
        }
    }
    // Counted up after a complete pass alone. On the early returns above the number stays, and
    // clients aren't handed an empty list as news.
    ++m_maskPass;
}

// ---------------------------------------------------------------- upkeep and sending

void GameServer::updateConnections(float frameTime)
{
    if (!m_netServer)
        return;
    // Starts over from the full interval and doesn't carry the overshoot, so after a long frame
    // one sync goes out and not several.
    m_nextTimerSync -= frameTime;
    if (m_nextTimerSync <= 0.0f) {
        TimerSyncEvent sync;
        sync.m_timeLimit = m_timeLimit;
        sync.m_worldTime = static_cast<std::uint32_t>(m_worldTime);
        sendToReadyClients(sync);
        m_nextTimerSync = kTimerSyncInterval;
        chokeBandwidth();
    }
    for (auto& [id, client] : m_clientConnections) {
        // Runs below zero while a packet is overdue; processGameStateAndSendPackets sends once it
        // is 0 or less and sets it anew.
        client->m_sendTimer -= frameTime;
        int ping = 0;
        // When the transport has no ping for the id, the last known one stays.
        if (m_netServer->getPing(id, &ping))
            client->m_transportPing = ping;
        bool delivered = false;
        // Read before sending, so that ghosts and events know which of their packets arrived when
        // they write the next one.
        while (m_netServer->getPacketDeliveryStatus(id, delivered)) {
            if (!client->handlePacketStatusNotification(delivered)) {
                // Queued and not closed here, because this loop is walking the map of connections.
                // The remaining reports of this client are left unread.
                queueDisconnect(id, kReasonSendFailed);
                break;
            }
        }
    }
}

// The strict comparison lets the lowest slot win a tie: counts of {2, 1, 1} give slot 1. Before
// the first sending pass the list may be empty, and the answer is 0 without reading it.
int GameServer::calcSlotNbr() const
{
    int best = 0;
    for (int slot = 1; slot < static_cast<int>(m_slotCounters.size()); ++slot)
        if (m_slotCounters[static_cast<std::size_t>(slot)] < m_slotCounters[static_cast<std::size_t>(best)])
            best = slot;
    return best;
}

void GameServer::processGameStateAndSendPackets(float)
{
    if (!m_netServer)
        return;
    // While this is set, getRelevantObjects keeps the candidate facts it read for the first client
    // and uses them again for the next ones.
    m_sendingPackets = true;
    m_candidateFactsValid = false;
    // The records' writers may trust within the pass what they found the same.
    struct SendPass {
        // The pointer is kept, so that the end goes to the manager that got the begin, even if the
        // global changes in between. The destructor ends the pass on any way out of the function.
        mox2::io::NetworkManager* network = mox2::io::networkManager;
        SendPass()
        {
            if (network)
                network->beginSendPass();
        }
        ~SendPass()
        {
            if (network)
                network->endSendPass();
        }
    } const sendPass;
    // The number of passes one round of relevance is spread over, rounded to the nearest: a rate
    // of 30 and a spread of 0.5 give 15. At least 1, as it is a divisor below.
    const int slots = std::max(1, static_cast<int>(g_simulationFps * m_relevanceSpreadTime + 0.5f));
    m_slotCounters.assign(static_cast<std::size_t>(slots), 0);
    bool anyBuffered = false;
    for (auto& [id, client] : m_clientConnections) {
        // Counted before the timer test, so that clients without a packet due in this pass weigh
        // in calcSlotNbr's choice too.
        if (client->m_updateSlot >= 0 && client->m_updateSlot < slots)
            ++m_slotCounters[static_cast<std::size_t>(client->m_updateSlot)];
        if (client->m_sendTimer > 0.0f)
            continue;
        // The rate is raised to at least 1, so a rate of 0 can't be divided by.
        const float interval = 1.0f / static_cast<float>(std::max(client->m_updateRate, 1));
        const float steps = std::fabs(client->m_sendTimer) / interval;
        const float fraction = steps - std::floor(steps);
        const float wait = interval - interval * fraction;
        // At a rate of 20 the interval is 0.05. A timer of -0.01 gives a fraction of 0.2, a wait
        // of 0.04 and a new timer of 0.03; one of -0.11 is 2.2 intervals late, has the same wait
        // and is set to 0.04. The result lies between 0 and one interval, so packets missed in a
        // stall are not made up in a burst.
        client->m_sendTimer = client->m_sendTimer < -wait ? wait : client->m_sendTimer + wait;

        // Before transmitMsgs, so that the packet written below already carries the newest
        // changes.
        handOverChangedStates(client);
        // m_inSync is set by confirmReset; until then events can go out, but nothing of the ghosts
        // is updated here.
        if (client->isClientReady() && client->m_inSync) {
            updatePlayerControlObject(client);
            // The full weighing of objects runs when the client's own slot is up. In the other
            // passes the ghosts go on with the scope they have.
            if (client->m_updateSlot == m_slotNbr)
                updateGhostManager(client);
            client->ghosts().update(static_cast<unsigned>(m_tickCount));
        }
        if (!client->transmitMsgs()) {
            queueDisconnect(id, kReasonSendFailed);
            // Nothing is buffered for a client that failed; its queued closing is worked off with
            // the next received packets.
            continue;
        }
        if (client->sendStream().getSizeBits() > 0) {
            const mox2::io::PResult buffered = m_netServer->bufferPacket(id, &client->sendStream(), 0);
            // Results other than these two leave the flag as it was.
            if (buffered == mox2::io::PROk)
                client->m_sendBufferFull = false;
            else if (buffered == mox2::io::PRSendBufferOverflow)
                client->m_sendBufferFull = true;
            anyBuffered = true;
        }
    }
    // The packets of the pass go out together, in one pass of the transport.
    if (anyBuffered)
        m_netServer->send();
    // Taken modulo this pass's slot count, so the number is back in range after the count has
    // shrunk.
    m_slotNbr = (m_slotNbr + 1) % slots;
    m_sendingPackets = false;
    // The facts hold plain pointers to players and descriptors and so must not outlive the pass.
    m_candidateFactsValid = false;
}

// ---------------------------------------------------------------- relevance

int GameServer::updatePlayerControlObject(ClientConnection* connection)
{
    // Before the first tick there is no state worth a number, and the answer is 0, as it is
    // without a player.
    if (!connection || !connection->getPlayer() || m_tickCount <= 0)
        return 0;
    return connection->ghosts().updatePlayerControlObject(connection->getPlayer(), m_tickCount) ? 1 : 0;
}

void GameServer::updateGhostManager(ClientConnection* connection)
{
    if (!m_netServer || !connection)
        return;
    // The old scope is dropped first and filled anew below. A client without a camera therefore
    // ends with the states reset and no object scoped.
    connection->ghosts().resetGhostStates();
    // The cast is unchecked: whatever a connection carries as its player must be a
    // ClientPlayerLink. addScopableGhost and getRelevantObjects rely on the same.
    auto* link = static_cast<ClientPlayerLink*>(connection->getPlayer());
    mox2::Mat4 camera;
    if (link && cameraTransformation(link->player(), camera))
        getRelevantObjects(connection, camera, programViewDistance() + 20.0f);
}

int GameServer::getRelevantObjects(ClientConnection* connection, const mox2::Mat4& camera, float maxDistance)
{
    auto* link = connection ? static_cast<ClientPlayerLink*>(connection->getPlayer()) : nullptr;
    if (!link)
        return 0;
    QZPlayer* player = link->player();
    mox2::world::IObject* vehicleRoot = rootOf(player->getVehicle());
    const mox2::Vec3 velocity = vehicleRoot && vehicleRoot->m_physicsNode
                                    ? vehicleRoot->m_physicsNode->getPositionalSpeed()
                                    : mox2::Vec3();
    const float threshold = viewThresholdOf(player);
    (void)velocity; // not weighed: the priority reads the object's own speed
    // Read for the first client of a sending pass and shared by the rest. Called outside a pass,
    // the flag stays false and the facts are read on each call, since objects may have changed in
    // between.
    if (!m_candidateFactsValid) {
        readCandidateFacts();
        readTeamMateFacts();
        m_candidateFactsValid = m_sendingPackets;
    }
    const int playerId = player->getId();
    const float maxDistanceSquared = maxDistance * maxDistance;
    // As calculateObjectPriority, with the object's part read once a pass.
    // The ghosts are given in the same order as one by one, as a list.
    GhostManager& ghosts = connection->ghosts();
    const WalkColumns& walk = m_walk;
    const std::size_t count = walk.count;
    // As long as the padded columns, not `count`, because ghostPriorities may store four results
    // at a time: 5 objects need room for 8.
    m_walkPriorities.resize(walk.x.size());
    float* const priorities = m_walkPriorities.data();
    ghostPriorities(GhostPriorityColumns{walk.x.data(), walk.y.data(), walk.z.data(), walk.speedTerm.data(),
                                         walk.projectileTerm.data(), walk.basePriority.data()},
                    count, camera, threshold, maxDistance, maxDistanceSquared, priorities);
    // The scratch list only grows: entries are written in place, no vector
    // bookkeeping a candidate.
    ScopeList& scratch = m_scopeScratch;
    // One scratch list serves both lists, one after the other, so it must hold the longer. It is
    // sized before its address is taken, which a later resize would make stale.
    if (scratch.size() < std::max(count, m_teamMates.size()))
        scratch.resize(std::max(count, m_teamMates.size()));
    ScopeEntry* const scope = scratch.data();
    const int* const owners = walk.owningPlayerId.data();
    const std::uint16_t* const networkIds = walk.networkId.data();
    mox2::io::NetworkableDescriptor* const* const descriptors = walk.descriptor.data();
    std::size_t scoped = 0;
    // The player's own objects are left out here, as calculateObjectPriority leaves them out; his
    // control object goes through updatePlayerControlObject.
    for (std::size_t i = 0; i < count; ++i)
        if (priorities[i] > 0.0f && owners[i] != playerId)
            scope[scoped++] = ScopeEntry(descriptors[i], networkIds[i], priorities[i]);
    // Handed over before the loop below writes the team mates into the same entries.
    ghosts.ghostScopeList(scope, scoped, false);
    const int team = player->getTeam();
    scoped = 0;
    for (const TeamMateFacts& mate : m_teamMates) {
        if (mate.player == player)
            continue;
        // A player of another team gets through just when he is the one m_tagPlayerId names.
        if (mate.team != team && mate.id != m_tagPlayerId)
            continue;
        scope[scoped++] = ScopeEntry(mate.descriptor, mate.networkId, kTeamMatePriority);
    }
    // Team mates come with their fixed priority and without a distance test, so one far beyond
    // maxDistance is still offered.
    ghosts.ghostScopeList(scope, scoped, true);
    return 1;
}

void GameServer::readTeamMateFacts()
{
    // In the player manager's order, which is the order the ghosts are made in.
    m_teamMates.clear();
    if (!mox2::world::playerManager || !mox2::io::networkManager)
        return;
    // Living players of all teams are gathered, since the facts serve every client of the pass;
    // the team is compared per client in getRelevantObjects.
    for (mox2::world::IPlayer* record : mox2::world::playerManager->getPlayers()) {
        QZPlayer* other = getQZPlayer(record);
        if (!other || !other->isAlive())
            continue;
        mox2::world::IObject* vehicle = other->getVehicle();
        const mox2::world::NetworkableBase* base =
            vehicle && vehicle->m_networkable ? mox2::world::asNetworkableBase(vehicle->m_networkable) : nullptr;
        // The same conditions updateStateMasks sets for a candidate: present and with a base
        // priority above 0.
        if (!base || !base->m_present || basePriorityOf(base) <= 0.0f)
            continue;
        if (mox2::io::NetworkableDescriptor* descriptor = mox2::io::networkManager->getDescriptor(base->m_networkId))
            m_teamMates.push_back(
                TeamMateFacts{other, other->getTeam(), other->getId(), descriptor, descriptor->m_networkId});
    }
}

void GameServer::readCandidateFacts()
{
    // An object gone since the sampling can be in no client's scope: it is
    // left out of the walk here, once a pass. The columns are sized for all
    // candidates, rounded up to four (the walk weighs four a step; the lanes
    // past the end weigh zeros and are never read), and cut to those kept.
    WalkColumns& walk = m_walk;
    // Rounds up with whole-number division: 5 candidates give (5 + 3) / 4 * 4 = 8, while 8 stay 8.
    const std::size_t most = (m_scopableCandidates.size() + 3) / 4 * 4;
    for (auto* column : {&walk.x, &walk.y, &walk.z, &walk.speedTerm, &walk.projectileTerm, &walk.basePriority})
        column->resize(most);
    walk.owningPlayerId.resize(most);
    walk.networkId.resize(most);
    walk.descriptor.resize(most);
    std::size_t kept = 0;
    for (ScopableCandidate& candidate : m_scopableCandidates) {
        mox2::world::IObject* object = candidate.face->m_owner;
        if (!object)
            continue;
        // The place is the root's but the speed below is the object's own, the same split
        // calculateObjectPriority makes.
        const mox2::Vec3 position = rootOf(object)->getAbsolutePosition();
        walk.x[kept] = position.x;
        walk.y[kept] = position.y;
        walk.z[kept] = position.z;
        walk.speedTerm[kept] = speedTermOf(speedSquaredOf(object));
        walk.projectileTerm[kept] =
            projectileTermOf(object->m_template && object->m_template->getClassID() == kProjectileTemplateClass);
        walk.basePriority[kept] = basePriorityOf(candidate.base);
        walk.owningPlayerId[kept] = candidate.face->m_owningPlayerId;
        walk.networkId[kept] = candidate.descriptor->m_networkId;
        walk.descriptor[kept] = candidate.descriptor;
        // Counts kept objects alone, so the columns have no gaps and one index means the same
        // object in each of them.
        ++kept;
    }
    walk.count = kept;
    // With 8 candidates of which 5 are kept, 5 to 7 still hold old or partial values; zeros make
    // their scores 0. The id and descriptor columns stay longer, and walk.count bounds their use.
    const std::size_t padded = (kept + 3) / 4 * 4;
    for (auto* column : {&walk.x, &walk.y, &walk.z, &walk.speedTerm, &walk.projectileTerm, &walk.basePriority}) {
        column->resize(padded);
        std::fill(column->begin() + static_cast<std::ptrdiff_t>(kept), column->end(), 0.0f);
    }
}

// The score of one object, for addScopableGhost, where a new object is weighed at once and not
// with the next walk. It must leave out and weigh the same things as readCandidateFacts and
// getRelevantObjects, or an object would enter the scope by one way and fall out by the other.
float GameServer::calculateObjectPriority(mox2::io::NetworkableDescriptor* descriptor, float viewThreshold,
                                          QZPlayer* player, const mox2::Mat4& camera, const mox2::Vec3&,
                                          float maxDistance, float maxDistanceSquared)
{
    mox2::io::INetworkable* first = descriptor ? descriptor->first() : nullptr;
    const mox2::world::NetworkableBase* base = first ? mox2::world::asNetworkableBase(first) : nullptr;
    // One cast for the owner and its player.
    const auto* face = base && base->m_networkableObject
                           ? dynamic_cast<const mox2::world::NetworkableObjectBase*>(base->m_networkableObject)
                           : nullptr;
    mox2::world::IObject* object = face ? face->m_owner : nullptr;
    // No descriptor, no networkable, no face or no owner all end here with 0, which the caller
    // takes as out of scope.
    if (!object)
        return 0.0f;
    if (player && face->m_owningPlayerId == player->getId())
        return 0.0f;
    mox2::world::IObject* root = rootOf(object);
    const bool projectile = object->m_template && object->m_template->getClassID() == kProjectileTemplateClass;
    return ghostPriority(root->getAbsolutePosition(), camera, viewThreshold, speedSquaredOf(object), projectile,
                         basePriorityOf(base), maxDistance, maxDistanceSquared);
}

// ---------------------------------------------------------------- ghost bookkeeping

void GameServer::addStaticGhosts(ClientConnection* connection)
{
    if (!connection || !mox2::io::networkManager)
        return;
    // The fixed -1 marks these as not scored; no camera is needed, so this works for a client
    // without a player.
    for (auto& [id, descriptor] : mox2::io::networkManager->getStaticDescriptors())
        if (descriptor)
            connection->ghosts().ghostObject(descriptor, -1.0f, false);
}

void GameServer::addStaticGhost(mox2::io::NetworkableDescriptor* descriptor)
{
    if (!descriptor)
        return;
    for (auto& [id, client] : m_clientConnections)
        if (client->m_databaseSent)
            client->ghosts().ghostObject(descriptor, -1.0f, false);
}

void GameServer::removeGhost(mox2::io::NetworkableDescriptor* descriptor)
{
    if (!descriptor)
        return;
    // Goes to every client, also to those whose m_databaseSent is still false, which the two
    // adding methods pass over.
    for (auto& [id, client] : m_clientConnections)
        client->ghosts().removeGhostObject(descriptor);
}

void GameServer::addScopableGhost(mox2::io::NetworkableDescriptor* descriptor)
{
    if (!descriptor)
        return;
    // Wider than the 20 that updateGhostManager adds: with a view distance of 300 a new object is
    // offered up to 350 units away, while the regular walk reaches 320.
    const float maxDistance = programViewDistance() + 50.0f;
    for (auto& [id, client] : m_clientConnections) {
        auto* link = static_cast<ClientPlayerLink*>(client->getPlayer());
        mox2::Mat4 camera;
        if (!client->m_databaseSent || !link || !cameraTransformation(link->player(), camera))
            continue;
        QZPlayer* player = link->player();
        // Brings the view to the camera's current place before the threshold is read from it.
        if (mox2::rend::IRenderView* view = player->getRenderView())
            view->setTransformation(camera);
        // Worked out per client, since camera, view and owner differ from one to the next.
        const float priority = calculateObjectPriority(descriptor, viewThresholdOf(player), player, camera,
                                                       mox2::Vec3(), maxDistance, maxDistance * maxDistance);
        if (priority > 0.0f)
            client->ghosts().ghostObject(descriptor, priority, false);
    }
}

void GameServer::updateGhostable(ClientConnection* connection, mox2::world::IObject* object, bool add)
{
    if (!connection || !object)
        return;
    // An id of 0 means the object itself isn't networked; its children are still visited below, as
    // they may be.
    if (const std::uint16_t id = objectNetworkId(object)) {
        if (add)
            connection->ghosts().addGhostable(id);
        else
            connection->ghosts().removeGhostable(id);
    }
    // Goes down the whole tree, so confirming a vehicle also covers the parts attached to it.
    for (mox2::world::IObject* child = object->m_firstChild; child; child = child->m_nextSibling)
        updateGhostable(connection, child, add);
}

void GameServer::confirmGhost(int connectionId, unsigned int networkId)
{
    ClientConnection* client = getClient(connectionId);
    // Tested before the cast to 16 bits, which would turn 65536 into 0 and 65537 into the id of
    // another object.
    if (!client || !mox2::io::networkManager || networkId > 0xFFFFu)
        return;
    // An id with no object gives updateGhostable a null object, and it returns without a change.
    updateGhostable(client, mox2::io::networkManager->getObject(static_cast<std::uint16_t>(networkId)), true);
}

void GameServer::confirmReset(int connectionId)
{
    // From now on the sending pass updates this client's ghosts, provided it is ready. A client
    // that has gone meanwhile is ignored.
    if (ClientConnection* client = getClient(connectionId))
        client->m_inSync = true;
}

void GameServer::findNetworkableObjects()
{
    mox2::io::NetworkManager* network = mox2::io::networkManager;
    mox2::world::IObjectManager* objects = mox2::world::objectManager;
    if (!network || !objects)
        return;
    // Comes before the grids are walked, so that what is destroyed here gets no id.
    objects->destroyObjects();
    // Objects the level's scripts spawned hold their ids already; adding
    // them again would give each a second id and leave a stale record.
    auto registered = [network](mox2::world::IObject* object) {
        const std::uint16_t id = objectNetworkId(object);
        const mox2::io::NetworkableDescriptor* descriptor = id ? network->getDescriptor(id) : nullptr;
        if (!descriptor)
            return false;
        // Having an id isn't enough: the object counts as registered when its own networkable is
        // listed under that id's descriptor. An id that leads to another object's record doesn't
        // keep it from being added.
        for (const auto& property : descriptor->m_properties)
            for (const mox2::io::INetworkable* member : property.m_networkables)
                if (member == object->m_networkable)
                    return true;
        return false;
    };
    // The addresses let both grids be walked in place by one loop, without copying them. Null
    // entries and objects without a networkable are passed over.
    for (const auto* grid : {&objects->getAllObjectsFromGrid(), &objects->getAllNoCollisionObjectsFromGrid()})
        for (const auto& [id, object] : *grid)
            if (object && object->m_networkable && !registered(object))
                network->addObject(object);
}

} // namespace vorn::qz
