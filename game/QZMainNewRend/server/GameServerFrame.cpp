// The server frame: once per main-loop pass the due ticks are simulated,
// each as AI, players, objects, physics, collisions and game logic, and the
// result is replicated.

#include <algorithm>
#include <limits>

#include "core/classes/KeptCast.h"
#include "core/system/PreciseClock.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/physics/Physics.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameServerFrameConnections.h"
#include "game/QZMainNewRend/server/GameServerWalks.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/FireManager.h"
#include "net/transport/INetServer.h"

int g_skippedSimulationFrames = 0;

namespace vorn::qz {

namespace {

// More due ticks than this are not caught up: the world jumps one tick.
constexpr int kMaxTicksPerUpdate = 9;
// Actions a client may have waiting from one frame to the next.
constexpr int kMaxWaitingActions = 4;


} // namespace

void GameServer::update(int ticks, float dt)
{
    // Nine due ticks are all run, and eight of them are counted in m_multiTicks. With twelve, one
    // is run and eleven are added to both skip counters, the member for getFrameStats and the
    // global that simulateFrame hands to the AI.
    if (ticks > kMaxTicksPerUpdate) {
        const auto extra = static_cast<unsigned int>(ticks - 1);
        m_skippedTicks += extra;
        ::g_skippedSimulationFrames += static_cast<int>(extra);
        ticks = 1;
    } else if (ticks > 1) {
        m_multiTicks += static_cast<unsigned int>(ticks - 1);
    }
    // A negative count becomes 0: no tick is run, but packets, votes, bans and connections below
    // are still served.
    ticks = std::max(ticks, 0);

    // Flames and trail spheres age by the simulated time, one tick at a time:
    // aged every frame by a tick's length they burnt out twice as fast at 60
    // frames a second as at 30, and hit twice as often.
    for (int i = 0; i < ticks; ++i) {
        mox2::world::clustProjDebugMan.tick(dt);
        mox2::world::fireManager.tick(dt);
    }

    // Local input becomes one action per tick; a frame without a tick has
    // none to make.
    if (ticks > 0)
        processLocalPlayersInputs(ticks);
    // Received packets are handled before the ticks, so the actions they bring can be used by this
    // pass.
    processReceivedPackets();
    for (int i = 0; i < ticks; ++i) {
        // Bit 1 marks the first tick of the pass and bit 2 the last. Three ticks get 1, 0 and 2; a
        // lone tick gets 3.
        const unsigned int flags = (i == 0 ? 1u : 0u) | (i == ticks - 1 ? 2u : 0u);
        simulateFrame(dt, flags);
    }
    updateStateMasks();
    updateVoteSystem(dt);
    updateBanList(dt);

    // Connections run on real time, not on ticks. The first call finds -1 and yields a delta of 0;
    // later calls yield the time since the previous pass, even when no tick was due.
    static double previousRealTime = -1.0;
    const double now = mox2::getPreciseTime();
    if (previousRealTime < 0.0)
        previousRealTime = now;
    const auto delta = static_cast<float>(now - previousRealTime);
    updateConnections(delta);
    processGameStateAndSendPackets(delta);
    updateClosingConnections();
    previousRealTime = now;

    clearPlayerActions();
    for (auto& [id, inputs] : m_playerInputs)
        inputs.clear();

    // A player still alive waits here for a later pass. A dead one is taken out of the container
    // before destroyPlayer releases it, so no entry is left pointing at a released player; null
    // entries are just dropped.
    for (auto entry = m_playersToDestroy.begin(); entry != m_playersToDestroy.end();) {
        QZPlayer* player = *entry;
        if (player && player->isAlive()) {
            ++entry;
            continue;
        }
        entry = m_playersToDestroy.erase(entry);
        if (player)
            destroyPlayer(player->getId());
    }
}

int GameServer::simulateFrame(float dt, unsigned int flags)
{
    // Read anew at each test, because a step of the tick may change the game status; a copy taken
    // at the start would let the later steps run under the old one.
    auto status = [this] { return static_cast<int>(m_gameStatus); };
    if (status() == kStatusPlaying)
        updateAI(dt);
    if (ai::IAIMain::instance)
        ai::IAIMain::instance->setSkipFramesDif(::g_skippedSimulationFrames);
    simulatePlayersUpdate(dt, flags);

    // In this status the object manager only gets its destroyObjects call; movement, physics and
    // collisions are left out for the tick.
    if (status() == kStatusNoSimulation) {
        if (mox2::world::objectManager)
            mox2::world::objectManager->destroyObjects();
    } else {
        if (mox2::world::objectManager)
            mox2::world::objectManager->updateObjects(dt, mox2::world::UFT_DEFAULT, flags);
        simulatePlayersPhysics(dt);
        if (mox2::world::physicsNodeManager)
            mox2::world::physicsNodeManager->update(dt, 0, nullptr);
        // Emptied before and again after the world collision step, so neither that step nor the
        // player collisions after it work with collision objects cached earlier.
        if (mox2::world::responsePhysicsManager)
            mox2::world::responsePhysicsManager->resetCachedCollisionObjects();
        updateWorldCollision(dt);
        if (mox2::world::responsePhysicsManager)
            mox2::world::responsePhysicsManager->resetCachedCollisionObjects();
        simulatePlayersCollisions(dt);
        if (mox2::world::playerManager) {
            for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers()) {
                QZPlayer* player = getQZPlayer(each);
                if (!player || player->isAlive() || player->getIsAIPlayer())
                    continue;
                if (auto* freeCamera = mox2::keptCast<mox2::world::FreeCamera>(player->getFreeCamera()))
                    freeCamera->updateDeathCamera();
            }
        }
    }
    if (status() != kStatusNoSimulation)
        updateGameLogic(dt);
    if (status() != kStatusNoSimulation)
        updatePortals(dt);
    ++m_simulatedFrames;
    return 1;
}

void GameServer::simulatePlayersUpdate(float dt, unsigned int flags)
{
    if (!mox2::world::playerManager)
        return;
    // A copy: a player's triggers may change the list.
    const mox2::world::PlayerList players = mox2::world::playerManager->getPlayers();
    for (mox2::world::IPlayer* each : players) {
        QZPlayer* player = getQZPlayer(each);
        if (!player)
            continue;
        // A player's id is also its connection's id. The range is tested because the cast to 8
        // bits would turn 256 into 0 and find another player's connection. A player without a
        // connection, such as a bot, is simulated at once; one with a connection waits until its
        // client is ready.
        const auto connection = m_clientConnections.find(static_cast<std::uint8_t>(player->getId()));
        const bool hasConnection = player->getId() >= 0 && player->getId() <= 255 &&
                                   connection != m_clientConnections.end() && connection->second;
        if (!hasConnection || isConnectionReady(connection->second))
            simulatePlayerUpdate(player, dt, flags);
    }
}

bool GameServer::simulatePlayerUpdate(QZPlayer* player, float dt, unsigned int flags)
{
    mox2::io::PlayerInput input;
    // This flag links the three player steps of a tick: cleared here, set once the input is
    // applied, required by the physics step, then required and cleared by the collision step.
    player->setAppliedThisFrame(false);
    if (ActionBuffer* buffer = player->getActionBuffer()) {
        if (buffer->consumeOldest()) {
            buffer->lastAction().get(input);
            m_currentInputIndex = buffer->lastAction().number;
        } else {
            // No new action: the player stands still rather than repeating
            // the last one; the mask stays as that action left it.
            buffer->lastAction().get(input);
            // Numbers stop at the top of their range: after 2^31 - 1 no
            // later action can arrive, and the index stays there.
            const int number = buffer->lastAction().number;
            // The index assumed for a missing action is the one after the last: 41 gives 42, and
            // -1 gives 0.
            m_currentInputIndex =
                number == -1 ? 0 : (number == std::numeric_limits<int>::max() ? number : number + 1);
            input.clearValues();
        }
    }
    // Taken before the triggers and the input run, as either may move the player elsewhere; the
    // update below then still works on the vehicle the tick began with.
    mox2::world::IObject* vehicle = player->getVehicle();

    const int status = static_cast<int>(m_gameStatus);
    // Before the game starts only AI players act; for the others the input goes to their free
    // camera, if they have one.
    if (status == kStatusPlaying || (status == kStatusPreGame && player->getIsAIPlayer())) {
        checkPlayerTriggers(player, input);
        player->handleInput(input, dt);
        performHandleUpdate(dt, vehicle, flags, false);
    } else if (mox2::world::IObject* freeCamera = player->getFreeCamera()) {
        freeCamera->handlePlayerInput(player, input, dt);
    }
    player->setAppliedThisFrame(true);
    if (mox2::world::ICameraObject* camera = player->getCamera()) {
        if (player->getIsRemote() && !player->getIsAIPlayer()) {
            mox2::Mat4 view;
            camera->getTransformation(dt, view);
        }
        camera->setShowAll(false);
    }
    return true;
}

void GameServer::simulatePlayersPhysics(float dt)
{
    if (!mox2::world::playerManager)
        return;
    for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers())
        if (QZPlayer* player = getQZPlayer(each))
            simulatePlayerPhysics(player, dt);
}

bool GameServer::simulatePlayerPhysics(QZPlayer* player, float dt)
{
    // A player whose input was not applied this tick, for example while its client is not ready,
    // gets no physics update either.
    if (player->getAppliedThisFrame())
        performMobilePhysicsUpdate(dt, player->getVehicle(), false, true);
    return true;
}

void GameServer::simulatePlayersCollisions(float dt)
{
    if (!mox2::world::playerManager)
        return;
    for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers())
        if (QZPlayer* player = getQZPlayer(each))
            simulatePlayerCollisions(player, dt);
}

void GameServer::simulatePlayerCollisions(QZPlayer* player, float dt)
{
    if (!player->getAppliedThisFrame())
        return;
    // The last of the player's three steps; clearing the flag afterwards keeps a second call from
    // colliding the same player twice for one input.
    performMobileCollisionUpdate(dt, player->getVehicle(), false);
    player->setAppliedThisFrame(false);
}

void GameServer::clearPlayerActions()
{
    for (auto& [id, connection] : m_clientConnections) {
        ActionBuffer* buffer = connectionActionBuffer(connection);
        // Runs after the pass's ticks, so only a backlog is cut, the oldest actions first: seven
        // waiting lose three and four stay. A buffer within the limit is left alone, and so is its
        // player's count.
        if (!buffer || buffer->size() <= kMaxWaitingActions)
            continue;
        while (buffer->size() > kMaxWaitingActions)
            buffer->consumeOldest();
        if (QZPlayer* player = getQZPlayer(getPlayer(id)))
            player->setBufferedActionCount(0);
    }
}

void GameServer::enableObject(mox2::world::IObject* object, bool announce)
{
    // The qualified name calls the namespace's function; without it the call would find this
    // member again and never end.
    qz::enableObject(object, announce);
}

void GameServer::disableObject(mox2::world::IObject* object, bool announce)
{
    qz::disableObject(object, announce);
}

void GameServer::getFrameStats(unsigned int& multi, unsigned int& skipped) const
{
    // Both counts run on from pass to pass and are not reset by being read.
    multi = m_multiTicks;
    skipped = m_skippedTicks;
}

} // namespace vorn::qz
