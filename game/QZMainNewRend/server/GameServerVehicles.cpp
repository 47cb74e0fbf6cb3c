// Spawning a player at a spawn point of its chosen group, moving players in
// and out of vehicles and seats, and the player triggers that turn each
// frame's input into those moves, into messages to the controlled object
// and into camera changes.

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "core/system/PreciseClock.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/ISoldier.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/module/WorldWrappers.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/services/DriverServices.h"
#include "game/QZMainNewRend/server/GameServerFaces.h"
#include "game/QZMainNewRend/server/GameServerWalks.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/vehicles/EntryPointSearch.h"
#include "net/networkables/ProjectileFace.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "net/connection/GhostManager.h"
#include "net/replication/NetworkManager.h"
#include "core/math/RenderView.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

namespace vorn::qz {

namespace {

using mox2::Vec3;
using mox2::world::IObject;
using mox2::world::physics::hasTemplateClass;
using mox2::world::physics::isSoldier;
using mox2::world::physics::rootObject;
using mox2::world::IPlayerControlObject;

// Puts players into the world and moves them between their soldier, vehicles and seats. Spawning
// creates a soldier on all clients, makes it the player's default vehicle through enterVehicle and
// then hands out the kit. checkPlayerTriggers turns input into messages, seat changes, pickups and
// camera modes; its use key goes to toggleEntryPoint, which picks between exitVehicle and
// enterVehicle. The player's last entry-toggle time limits how often that key acts, and its return
// seat and vehicle tell exitVehicle whether to seat it again elsewhere.
constexpr std::uint8_t kScoreSpawned = 7;
// Spawn and seat changes clear the entry limit with this time.
constexpr float kLongAgo = -9999.0f;
// Least world time between two entry toggles: after one at 10.0, a try at 10.9 does nothing and
// one at 11.0 works again.
constexpr float kEntryToggleInterval = 1.0f;
constexpr float kParatrooperFallSpeed = -3.0f;
constexpr float kSpawnLift = 1.0f;
constexpr float kHumanEntrySearchRadius = 3.0f;
// Serves both as the bots' search radius and as the distance within which a seat a bot asked for
// is still accepted.
constexpr float kBotEntrySearchRadius = 15.0f;

// Template messages of the triggers.
constexpr int kMessageFire = 6;
constexpr int kMessageAltFire = 7;
constexpr int kMessageReload = 9;
// The menu messages follow one another without gaps, so the trigger code adds the key's index to
// this one: the third key, index 2, sends 12.
constexpr int kMessageMenuSelect1 = 10;
constexpr int kMessageMenuSelect9 = 18;

// The bot manager, for a bot's player on an AI level; null otherwise.
ai::IBotManager* botsFor(bool aiLevel, QZPlayer* player)
{
    // The conditional binds last, so all three tests guard the instance. The instance can itself
    // be null, which is why callers test the result.
    return aiLevel && player && player->getIsAIPlayer() ? ai::IBotManager::instance : nullptr;
}

IObject* asObject(mox2::IBase* base)
{
    return dynamic_cast<IObject*>(base);
}

void sendMessage(IObject* vehicle, int message, QZPlayer* player)
{
    if (vehicle)
        vehicle->handleMessage(static_cast<mox2::world::TemplateMessage>(message), player);
}

// The spawn point of the player's chosen group when the group is active
// and open to the player's team; otherwise null, and the choice is cleared
// so that the client chooses again. Without the spawn system there is no
// group.
QZSpawnPoint* chosenSpawnPoint(QZPlayer* player)
{
    const bool ai = player->getIsAIPlayer();
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    QZSpawnGroup* group = manager ? manager->getSpawnGroup(player->getSpawnGroup()) : nullptr;
    QZSpawnPoint* point = nullptr;
    if (group && group->getActive(ai, 0) && group->serves(player->getTeam()))
        point = getQZSpawnPoint(group->getSpawnPoint(ai));
    // On success the group stays set; the two spawn methods clear it themselves once the player
    // has been placed.
    if (!point)
        player->setSpawnGroup(0);
    return point;
}

// What a templated spawn point does to a new soldier: paratroopers start
// falling with their parachutes, enter-on-spawn points seat it at once.
// False when the point does neither.
template <class Enter>
bool startFromSpawnPoint(IObject* soldier, const QZSpawnPoint& point, bool ai, Enter enter)
{
    const QZSpawnPointTemplate* settings = point.spawnTemplate();
    if (!settings)
        return false;
    // Tested first, so a point with both settings drops the soldier by parachute and does not seat
    // it.
    if (settings->m_spawnAsParaTroper) {
        if (soldier->m_physicsNode)
            soldier->m_physicsNode->setPositionalSpeed(Vec3(0.0f, kParatrooperFallSpeed, 0.0f));
        if (auto* face = dynamic_cast<IGameSoldier*>(soldier))
            face->setIsParachuting(true);
        return true;
    }
    // A bot enters on either setting, a human only on the first. The result is true even when no
    // seat was found, and the caller then leaves out its own lift.
    if (settings->m_enterOnSpawn || (settings->m_aiEnterOnSpawn && ai)) {
        enter();
        return true;
    }
    return false;
}

EventLogger* openLog(EventLogger* logger)
{
    return logger && logger->isOpen() ? logger : nullptr;
}

std::string templateName(IObject* object)
{
    return object && object->m_template ? object->m_template->getName() : std::string();
}

// A spawn or a respawn, with the team the player spawned for.
void logSpawn(EventLogger* logger, const char* name, QZPlayer* player)
{
    // The checked logger is put back into the parameter, so a null or closed log ends the function
    // here.
    if (!(logger = openLog(logger)))
        return;
    logger->beginEvent(name, player);
    logger->addEventParam("team", player->getTeam());
    logger->endEvent();
}

// The player's camera when it sits in an artillery position, else null.
mox2::world::ICameraObject* artilleryCamera(mox2::world::IPlayer* player)
{
    IPlayerControlObject* seat = player ? findControlUp(player->getVehicle()) : nullptr;
    return seat && seat->getArtPos() ? player->getCamera() : nullptr;
}

mox2::rend::IRenderView* viewOf(mox2::world::IPlayer* player)
{
    QZPlayer* record = getQZPlayer(player);
    return record ? record->getRenderView() : nullptr;
}

} // namespace

bool GameServer::spawnPlayer(int playerId)
{
    // Connection ids are 8 bits wide: the low eight bits name the connection,
    // whose player shares its id.
    const auto id = static_cast<std::uint8_t>(playerId);
    const auto connection = m_clientConnections.find(id);
    if (connection == m_clientConnections.end() || !connection->second)
        return false;
    QZPlayer* player = getQZPlayer(getPlayer(id));
    if (!player)
        return false;
    // The result of the spawn itself is not passed on: true means that a connected player was
    // found, not that a soldier was created.
    spawnPlayer(player);
    return true;
}

// Tests whether the player may spawn, finds the place, creates the soldier, seats the player in it
// and then gives the kit. The result is true only when the kit object was created, so a false
// return can also leave a living soldier in play.
bool GameServer::spawnPlayer(QZPlayer* player)
{
    if (!player)
        return false;
    const bool ai = player->getIsAIPlayer();
    // Bots may spawn in other game states too, while humans have to wait for play to begin.
    if (!ai && static_cast<int>(m_gameStatus) != kStatusPlaying)
        return false;
    // A limit of 0 turns this off. Otherwise reaching the limit is enough: with a limit of 3, a
    // player with three team kills is kicked on its next attempt to spawn.
    if (m_nrOfTKToKick != 0.0f && static_cast<float>(player->getTeamKillCount()) >= m_nrOfTKToKick) {
        kickPlayer(player->getId(), false);
        return false;
    }
    const int team = player->getTeam();
    if (player->getSpawnGroup() == 0 || team == 0)
        return false;
    const int mode = static_cast<int>(m_gamePlayMode);
    // In these modes the team needs at least one ticket left; in the others the ticket count does
    // not hold back a spawn.
    if ((mode == 2 || mode == 4 || mode == 5 || mode == 6) && getNumberOfTickets(team) < 1)
        return false;

    const std::string soldierName = getTeamSkin(team, player->getSkin());
    player->setSoldierTemplateName(soldierName);
    // The object's name joins the player's name and the template's name: player P1 with template S
    // gives P1S.
    const std::string objectName = player->getName() + soldierName;

    // Clearing the group makes later attempts stop at the group test above until a new choice is
    // made, instead of trying the same point again.
    auto refuseGroup = [player] {
        player->setSpawnGroup(0);
        return false;
    };
    QZSpawnPoint* point = chosenSpawnPoint(player);
    if (!point)
        return false;

    IObject* pointObject = point;
    Vec3 position;
    Vec3 rotation;
    Vec3 initialSpeed;
    // A usable spawn point is still required in this mode, but the place and turn come from the
    // local human player's camera. Without a local player the spawn fails and the chosen group is
    // kept.
    if (m_spawnAtCameraPosition) {
        mox2::world::IPlayer* local =
            mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
        IObject* camera = local && local->getCamera() ? asObject(local->getCamera()) : nullptr;
        if (!camera)
            return false;
        position = camera->getAbsolutePosition();
        rotation = mox2::getRotation<float>(camera->getAbsoluteTransformation());
    } else {
        if (!pointObject)
            return refuseGroup();
        position = pointObject->getAbsolutePosition();
        // The soldier faces as the point itself is turned on the level.
        rotation = mox2::getRotation<float>(pointObject->getAbsoluteTransformation());
        // The point can be attached to something that moves. The speed of the topmost object at
        // this very position is kept, so that the lift below can start the soldier moving along
        // with its carrier.
        IObject* carrier = rootObject(pointObject);
        if (carrier->m_physicsNode)
            initialSpeed = carrier->m_physicsNode->getTangentSpeed(position);
    }

    const mox2::world::IObjectTemplate* soldierTemplate =
        mox2::world::objectTemplateManager ? mox2::world::objectTemplateManager->getTemplate(soldierName) : nullptr;
    IObject* soldier = soldierTemplate ? createObjectOnAllClients(soldierTemplate, position, rotation, true, 0) : nullptr;
    // Nothing has been entered or announced yet, so a failed creation can still be given up
    // without undoing anything but the choice of group.
    if (!soldier)
        return refuseGroup();
    // Taking the point starts its prevention delay; the soldier already
    // stands there.
    if (!m_spawnAtCameraPosition)
        point->spawn(soldier, static_cast<float>(mox2::WorldPref::mWorldTime));
    soldier->setName(objectName);
    // A soldier is entered like a vehicle, and as the default one it is what toggleEntryPoint
    // later compares with. This must come before the kit, since handlePickup is given
    // player->getVehicle(). For a player who was dead it also runs before the alive mark, so
    // enterVehicle writes no log entry beside the spawn event.
    enterVehicle(player, soldier, true, false);

    ScoreMsgEvent spawned;
    spawned.m_kind = kScoreSpawned;
    spawned.m_playerId = static_cast<std::uint8_t>(player->getId());
    sendGameEventToAll(spawned, true);
    player->setIsAlive(true);
    logSpawn(m_eventLogger, "spawnEvent", player);
    if (!ai)
        if (matchmaking::PlayerStats* stats = recordedPlayerStats(player->getId()))
            stats->spawned();

    // A missing kit leaves the soldier in play without one; the rest of the
    // spawn still runs so that timers, group and death camera are right.
    bool kitGiven = false;
    const KitMap& kits = getKits(team);
    // Kits of the teams share one map, with the team above the low eight bits: kit 3 of team 2 has
    // the key 3 + 256 * 2 = 515. Kit numbers up to 255 therefore cannot run into the next team's
    // keys.
    const auto kit = kits.find(player->getKit() + 256 * team);
    const mox2::world::IObjectTemplate* kitTemplate =
        kit != kits.end() && mox2::world::objectTemplateManager
            ? mox2::world::objectTemplateManager->getTemplate(kit->second)
            : nullptr;
    if (kitTemplate) {
        if (IObject* kitObject = createObjectOnAllClients(kitTemplate, position, rotation, true, 0)) {
            handlePickup(kitObject, player, player->getVehicle(), true);
            kitGiven = true;
        }
    }

    // Must come before startFromSpawnPoint: with a time this far back, the entry interval cannot
    // stop toggleEntryPoint from seating the new soldier at once.
    player->setLastEntryToggleTime(kLongAgo);
    player->setSpawnDelay(kLongAgo);

    // Raises the soldier above the point along y and then gives it the speed taken from the
    // carrier.
    auto lift = [&] {
        soldier->setAbsolutePosition(position + Vec3(0.0f, kSpawnLift, 0.0f));
        if (soldier->m_physicsNode)
            soldier->m_physicsNode->setPositionalSpeed(initialSpeed);
    };
    if (isSoldier(soldier)) {
        const bool started = pointObject && pointObject->m_template &&
                             startFromSpawnPoint(soldier, *point, ai, [&] { toggleEntryPoint(player, true); });
        // Left out when the point has started the soldier itself, since the lift would overwrite a
        // paratrooper's fall speed or move a soldier that has just been seated.
        if (!started)
            lift();
    }

    // The choice is used up, so the next spawn needs a new one. The early returns that leave the
    // group set do so to allow another try with it.
    player->setSpawnGroup(0);
    if (ai::IBotManager* bots = botsFor(m_isAiLevel, player))
        bots->setBotIsAlive(player->getId());
    if (auto* freeCamera = dynamic_cast<mox2::world::FreeCamera*>(player->getFreeCamera()))
        freeCamera->setDeathCamera(false, nullptr);
    // Uses the height of the point itself, without the lift.
    if (mox2::world::IArmor* armor = findArmorUp(soldier))
        armor->setLastCollisionHeight(position.y);
    return kitGiven;
}

bool GameServer::reSpawnPlayer(int playerId)
{
    return reSpawnPlayer(getQZPlayer(getPlayer(playerId)));
}

// Reuses the soldier of a living player instead of creating one. The player leaves any other
// vehicle, the point takes the object it then controls, and that object is turned to face as the
// point does. No kit is given, and true means that the whole sequence ran.
bool GameServer::reSpawnPlayer(QZPlayer* player)
{
    if (!player || !player->isAlive() || player->getSpawnGroup() == 0)
        return false;
    const bool ai = player->getIsAIPlayer();
    QZSpawnPoint* point = chosenSpawnPoint(player);
    IObject* pointObject = point;
    if (!pointObject) {
        player->setSpawnGroup(0);
        return false;
    }

    // The player must still count as alive here: for a dead one exitVehicle can take the branch
    // that removes it for good. The mark is therefore cleared only afterwards.
    if (player->getVehicle() != player->getDefaultVehicle())
        exitVehicle(player, false);
    player->setIsAlive(false);

    if (IObject* vehicle = player->getVehicle()) {
        point->spawn(vehicle, static_cast<float>(mox2::WorldPref::mWorldTime));
        // An object with a parent is placed relative to it, so the transformation is read and
        // written back in the same space.
        const bool relative = vehicle->m_parent != nullptr;
        mox2::Mat4 transformation =
            relative ? vehicle->getRelativeTransformation() : vehicle->getAbsoluteTransformation();
        // setIdentity wipes the position together with the old turn, so the position is saved
        // first and put back.
        const Vec3 kept = transformation.getPosition();
        transformation.setIdentity();
        transformation.setPosition(kept);
        const Vec3 angles = mox2::getRotation<float>(pointObject->getAbsoluteTransformation());
        // The angles turn the object about its up row, then its side row, then its forward row.
        // Each row is read after the turn before it, so the later turns use axes that have already
        // moved; another order would give another facing.
        mox2::rotateAboutLine(transformation, transformation.getRow(1), angles.x);
        mox2::rotateAboutLine(transformation, transformation.getRow(0), angles.y);
        mox2::rotateAboutLine(transformation, transformation.getRow(2), angles.z);
        if (relative)
            vehicle->setRelativeTransformation(transformation);
        else
            vehicle->setAbsoluteTransformation(transformation);

        player->setSpawnGroup(0);
        // Reset before the point can seat the soldier, as toggleEntryPoint would otherwise refuse
        // an entry too soon after the last one.
        player->setLastEntryToggleTime(kLongAgo);
        if (isSoldier(vehicle) && pointObject->m_template)
            startFromSpawnPoint(vehicle, *point, ai, [&] { toggleEntryPoint(player, true); });
    } else {
        player->setSpawnGroup(0);
        player->setLastEntryToggleTime(kLongAgo);
    }

    ScoreMsgEvent spawned;
    spawned.m_kind = kScoreSpawned;
    spawned.m_playerId = static_cast<std::uint8_t>(player->getId());
    sendGameEventToAll(spawned, true);
    logSpawn(m_eventLogger, "reSpawnEvent", player);
    // Set only now, so the player counted as dead while the point was seating it, and enterVehicle
    // wrote no log entry of its own for that move.
    player->setIsAlive(true);
    if (ai::IBotManager* bots = botsFor(m_isAiLevel, player))
        bots->setBotIsAlive(player->getId());
    return true;
}

// Looks for the control at or above the given object, so a part of a vehicle is enough to name it.
// isDefault also makes the result the player's default vehicle and chooses which of the two events
// is sent; flag goes on to the control's enter.
bool GameServer::enterVehicle(QZPlayer* player, IObject* object, bool isDefault, bool flag)
{
    if (!player)
        return false;
    IPlayerControlObject* control = findControlUp(object);
    if (!control)
        return false;
    // With no player in the seat, an object that still occupies it is destroyed before the
    // newcomer enters. An occupying player is left to the control's enter.
    if (!control->getOccupingPlayer()) {
        if (IObject* occupant = control->getOccupingObject())
            destroyObject(occupant);
    }
    control->enter(player, flag);
    // Read back from the player, because the control decides what the player ends up in, and that
    // may differ from the object passed in.
    IObject* vehicle = player->getVehicle();
    // The counterpart is reenablePhysics, which exitVehicle calls on the vehicle being left.
    disablePhysics(vehicle, false);
    if (isDefault) {
        player->setDefaultVehicle(vehicle);
        if (isSoldier(vehicle) && !player->getIsRemote()) {
            if (auto* soldier = dynamic_cast<mox2::world::ISoldier*>(vehicle))
                soldier->setFirstPerson(true, false, true, true);
        }
    }
    if (EventLogger* logger = openLog(m_eventLogger); logger && player->isAlive()) {
        logger->beginEvent("enterVehicle", player);
        logger->addEventParam("vehicle", templateName(vehicle));
        logger->addEventParam("pco_id", control->getPcoId());
        logger->addEventParam("is_default", isDefault ? 1 : 0);
        logger->endEvent();
    }
    // The entry itself has already happened here. For an object without a networkable the result
    // is false, no event goes out and the AI is not notified.
    if (!vehicle || !vehicle->m_networkable)
        return false;
    if (isDefault) {
        SetDefaultVehicleEvent event;
        event.m_playerId = static_cast<std::uint8_t>(player->getId());
        event.m_vehicleId = objectNetworkId(vehicle);
        sendGameEventToAll(event, true);
    } else {
        SetVehicleEvent event;
        event.m_playerId = static_cast<std::uint8_t>(player->getId());
        event.m_vehicleId = objectNetworkId(vehicle);
        sendGameEventToAll(event, true);
    }
    driverAINotify(player, object, false);
    return true;
}

bool GameServer::enterVehicle(mox2::world::IPlayer* player, mox2::world::IObject* object, int)
{
    // The unnamed int has no effect; this form is a plain move that leaves the default vehicle as
    // it is.
    return enterVehicle(getQZPlayer(player), object, false, false);
}

bool GameServer::exitVehicle(mox2::world::IPlayer* player, bool force)
{
    return exitVehicle(getQZPlayer(player), force);
}

// Takes the player out in one of two ways. A dead player without a return vehicle, whose default
// vehicle is not a free camera, is removed through exitPlayer; in other cases the control's exit
// is used, after which a living player may go on into its return vehicle. Once past the null test,
// both ways out clear the return seat and vehicle, so a later exit cannot act on old values.
bool GameServer::exitVehicle(QZPlayer* player, bool flag)
{
    if (!player)
        return false;
    // Kept for the whole method, since after the exit getVehicle() gives what the player controls
    // next.
    IObject* vehicle = player->getVehicle();
    IPlayerControlObject* control = findControlUp(vehicle);
    if (ai::IBotManager* bots = control ? botsFor(m_isAiLevel, player) : nullptr) {
        bots->setBotChangedVehicle(player->getId(), nullptr);
        // A bot that boards a helicopter again starts with fresh analysers.
        if (ai::Bot* bot = bots->getBotFromPlayerId(player->getId())) {
            ai::g_heli_Analysis.deleteMotionAnalyser(bot);
            ai::g_heli_Analysis.deleteTargetAnalyser(bot);
        }
    }
    driverAINotify(player, vehicle, true);
    reenablePhysics(vehicle, false);
    if (!control) {
        player->setReturnSeat(-1);
        player->setReturnVehicle(-1);
        return false;
    }

    if (mox2::world::IArmor* armor = findArmorUp(vehicle))
        armor->setExitTime(mox2::getPreciseTime());
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    // The scout view must close before the exit: restoreScoutView finds the camera through the
    // artillery seat the player still sits in, and would find none afterwards. The cast picks the
    // overload for object ids, where -1 means close.
    if (local == player && control->getArtPos())
        toggleScoutCamera(static_cast<std::uint32_t>(-1));

    bool forGood = false;
    // Only noted in the branch below and destroyed near the end, once the exit event has gone out
    // and the player is out of the seat.
    IObject* leftOccupant = nullptr;
    IObject* defaultVehicle = player->getDefaultVehicle();
    if (!player->isAlive() && defaultVehicle && !hasTemplateClass(defaultVehicle, mox2::world::CID_FreeCameraTemplate) &&
        player->getReturnVehicle() == -1) {
        control->exitPlayer();
        forGood = true;
        // A disabled occupant is taken up only when the search among the vehicle's children finds
        // nothing; otherwise it stays.
        if (vehicle &&
            !mox2::world::internalFindFirstChildOfCID(vehicle->getChild(), mox2::world::CID_SeatObjectTemplate,
                                                      mox2::world::CID_PlayerControlObjectTemplate)) {
            IObject* occupant = control->getOccupingObject();
            if (occupant && (occupant->m_flags & mox2::world::OF_DISABLED))
                leftOccupant = occupant;
        }
    } else {
        if (EventLogger* logger = openLog(m_eventLogger)) {
            logger->beginEvent("exitVehicle", player);
            logger->addEventParam("vehicle", templateName(vehicle));
            logger->endEvent();
        }
        control->exit(flag);
        // The vehicle is read again, so both calls act on what the player controls after the exit
        // and not on what it has left.
        disablePhysics(player->getVehicle(), false);
        resetPhysics(player->getVehicle(), false);
    }

    ExitVehicleEvent event;
    event.m_playerId = static_cast<std::uint8_t>(player->getId());
    event.m_removed = forGood;
    sendGameEventToAll(event, true);

    // The control is looked up from the topmost object of the return vehicle. The seat the player
    // came from is tried first; when it is no longer among the seats, the control object itself is
    // entered, provided that its template has the right class.
    if (player->getReturnVehicle() != -1 && player->isAlive()) {
        IObject* returnObject = mox2::world::objectManager
                                    ? mox2::world::objectManager->getObjectFromGrid(
                                          static_cast<std::uint32_t>(player->getReturnVehicle()))
                                    : nullptr;
        IObject* controlObject = nullptr;
        IPlayerControlObject* returnControl = findControlUp(rootObject(returnObject), &controlObject);
        if (returnControl) {
            bool entered = false;
            for (auto& [id, seat] : returnControl->getPcos()) {
                IObject* seatObject = asObject(seat);
                // The return seat holds an object id, not the number under which getPcos lists the
                // seat, so it is compared with m_id.
                if (seatObject && static_cast<int>(seatObject->m_id) == player->getReturnSeat()) {
                    enterVehicle(player, seatObject, false, true);
                    entered = true;
                    break;
                }
            }
            if (!entered && hasTemplateClass(controlObject, mox2::world::CID_PlayerControlObjectTemplate))
                enterVehicle(player, controlObject, false, true);
        }
    }
    player->setReturnSeat(-1);
    player->setReturnVehicle(-1);
    if (leftOccupant)
        destroyObject(leftOccupant);
    // This is the AI face of the vehicle that was left, or null when it has none. It is passed on
    // only after the exit and any return trip are done.
    ai::IAIObject* left =
        vehicle ? static_cast<ai::IAIObject*>(vehicle->queryComponent(ai::IID_IAIObject, ai::IID_IAIObject)) : nullptr;
    if (m_isAiLevel && !player->getIsAIPlayer() && ai::IAIMain::instance && vehicle)
        ai::IAIMain::instance->setPlayerExitedVehicle(left);
    // A bot's manager was given null before the exit; this second call names what the bot has
    // left.
    if (ai::IBotManager* bots = botsFor(m_isAiLevel, player))
        bots->setBotChangedVehicle(player->getId(), left);
    return true;
}

// Entering and leaving are reported alike: the unnamed bool has no effect, and the bot manager
// gets null both times. Nothing is sent when no control is found at or above the object.
void GameServer::driverAINotify(QZPlayer* player, IObject* object, bool)
{
    if (ai::IBotManager* bots = findControlUp(object) ? botsFor(m_isAiLevel, player) : nullptr)
        bots->setBotChangedVehicle(player->getId(), nullptr);
}

// Leaves when the player is in something other than its default vehicle, and otherwise looks for a
// seat nearby. The use key passes search as false and the spawn code passes true; for a bot on an
// AI level this chooses between a search of its surroundings and the seat it has asked for.
void GameServer::toggleEntryPoint(QZPlayer* player, bool search)
{
    if (!player || m_worldTime - player->getLastEntryToggleTime() < kEntryToggleInterval)
        return;
    IObject* vehicle = player->getVehicle();
    IObject* soldier = player->getDefaultVehicle();
    if (vehicle != soldier) {
        auto* rules = dynamic_cast<IGameControlObject*>(vehicle);
        if (!hasTemplateClass(vehicle, mox2::world::CID_PlayerControlObjectTemplate) || !rules || !rules->isAllowedToExit())
            return;
        // Root and factor are read while the player is still inside, because both are needed after
        // the exit has changed its vehicle.
        IObject* root = rootObject(vehicle);
        const float exitSpeedMod = rules->getExitSpeedMod();
        if (!exitVehicle(player, false))
            return;
        player->setLastEntryToggleTime(m_worldTime);
        IObject* now = player->getVehicle();
        // A player back in its soldier takes over part of the vehicle's speed: 20 with a factor of
        // 0.5 gives 10. The step is skipped when the exit led into a return vehicle instead.
        if (now && now == soldier && root->m_physicsNode && now->m_physicsNode)
            now->m_physicsNode->setPositionalSpeed(root->m_physicsNode->getPositionalSpeed() * exitSpeedMod);
        return;
    }
    if (!vehicle)
        return;
    // A soldier that is firing or still in recoil cannot enter. An object without the soldier's
    // face passes this test.
    auto* soldierRules = dynamic_cast<IGameSoldier*>(vehicle);
    if (soldierRules && !soldierRules->isNotFireingOrHaveRecoil())
        return;
    // The search is installed while the server game is initialised.
    IEntryPointSearch* finder = getEntryPointSearch();
    if (!finder)
        return;
    const Vec3 position = vehicle->getAbsolutePosition();
    IObject* candidate = nullptr;
    IPlayerControlObject* blocker = nullptr;
    // Bots on a level without AI search as humans do. The seat found is exchanged for the one its
    // control prefers. Only this search fills blocker, so the request to a bot further down can
    // follow from this branch alone.
    if (!player->getIsAIPlayer() || !m_isAiLevel) {
        IObject* found = finder->findEntryPoint(position, kHumanEntrySearchRadius, player->getTeam(), true,
                                                &blocker, search);
        IPlayerControlObject* foundControl = findControlUp(found);
        candidate = foundControl ? asObject(foundControl->getPreferredPco()) : nullptr;
    } else if (search) {
        candidate = finder->findEntryPoint(position, kBotEntrySearchRadius, player->getTeam(), false, nullptr, false);
    } else if (ai::IBotManager* bots = ai::IBotManager::instance) {
        // The seat the bot asked for, when it is still free and near.
        IObject* requested = bots->getBotRequestedPlayerControlObject(player);
        if (requested && mox2::world::validateQZEntryPoint(requested, position, kBotEntrySearchRadius, false))
            candidate = requested;
    }
    // When an occupied control stood in the way, a human on an AI level has the request passed to
    // the bot sitting there. The player itself does not move in this call.
    if (!candidate) {
        mox2::world::IPlayer* occupant = blocker ? blocker->getOccupingPlayer() : nullptr;
        if (m_isAiLevel && !player->getIsAIPlayer() && occupant && occupant->getIsAIPlayer() &&
            ai::IBotManager::instance)
            ai::IBotManager::instance->playerRequestPlayerControlObject(player, occupant);
        return;
    }
    // The team is that of the topmost object's control, not of the seat. Team 0, also used when
    // there is no such control, is open to both sides.
    IPlayerControlObject* rootControl = findControlUp(rootObject(candidate));
    const int team = rootControl ? rootControl->getTeam() : 0;
    if (team != player->getTeam() && team != 0)
        return;
    // The time is set only after a successful entry, so a failed try does not make the player wait
    // for the next one.
    if (enterVehicle(player, candidate, false, false))
        player->setLastEntryToggleTime(m_worldTime);
}

namespace {

// Item actions (ammunition, kit swaps) within this reach, this often.
constexpr float kItemReach = 2.0f;
constexpr float kItemActionInterval = 2.0f;

// Accepts the weapon's main or alternate projectile, without regard to upper or lower case. Only
// the ammunition's template is tested for null; the weapon must be valid.
bool namesAmmunition(mox2::world::FireArms* arms, mox2::world::IObject* ammo)
{
    if (!ammo->m_template)
        return false;
    const std::string& name = ammo->m_template->getName();
    const mox2::world::FireArmsTemplate* t = arms->fireArmsTemplate();
    return strcasecmp(t->projectileTemplate.c_str(), name.c_str()) == 0 ||
           strcasecmp(t->alternateAmmoTemplate.c_str(), name.c_str()) == 0;
}

// A weapon that preserves picked-up projectiles is loaded with this very object and the function
// ends there. Otherwise the weapon is reloaded by itself, and the loose object is reset if it is a
// projectile.
void takeAmmunition(mox2::world::FireArms* arms, mox2::world::IObject* ammo)
{
    if (arms->fireArmsTemplate()->preservePickedUpProjectile) {
        arms->reloadWithObject(ammo);
        return;
    }
    arms->reloadAmmo(1);
    if (auto* projectile = dynamic_cast<mox2::world::IProjectileFace*>(ammo))
        projectile->resetProjectile();
}

} // namespace

bool LiveAmmoConvertable::isValid(IObject* object) const
{
    if (!soldier || !object || !object->m_template)
        return false;
    // The topmost parent's armour decides, so ammunition attached to something destroyed is
    // refused. An object whose root has no armour passes.
    IObject* root = object;
    while (root->m_parent)
        root = root->m_parent;
    auto* armor = static_cast<mox2::world::IArmor*>(root->queryComponent(mox2::world::IID_IArmor, mox2::world::IID_IArmor));
    if (armor && armor->isDestroyed())
        return false;
    if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(mox2::world::IID_IPlayerControlObject));
        pco && pco->getOccupingPlayer())
        return false;
    if (!object->m_template->getCanConvertToAmmo())
        return false;
    // One weapon with room is enough: with a magazine size of 5, four rounds in it still accept
    // the object and five do not. A full weapon does not end the search, as a later slot may fit.
    for (int slot = 0; slot < soldier->getItemCount(); ++slot) {
        auto* arms = dynamic_cast<mox2::world::FireArms*>(soldier->getItem(slot));
        if (arms && namesAmmunition(arms, object) && arms->getAmmoInActiveMag() < arms->fireArmsTemplate()->magSize)
            return true;
    }
    return false;
}

// Works through the keys in a fixed order: use, fire, alternate fire, drop, reload, menu and
// camera. Use comes first because it can change the object that the later keys act on.
void GameServer::checkPlayerTriggers(QZPlayer* player, const mox2::io::PlayerInput& input)
{
    if (!player)
        return;
    using namespace mox2::io;
    IObject* vehicle = player->getVehicle();

    // A player in its free camera cannot enter anything, unless the debug switch allows it.
    if (input.isPressed(PIUse) && (vehicle != player->getFreeCamera() || m_debugFreeCameraEnter))
        toggleEntryPoint(player, false);
    // Read again, since the toggle may have moved the player and the messages below must reach the
    // new object.
    vehicle = player->getVehicle();

    const bool fire = input.isPressed(PIFire);
    if (fire)
        sendMessage(vehicle, kMessageFire, player);
    player->setFireHeld(fire);

    auto* soldier = mox2::keptCast<mox2::world::QZSoldier>(vehicle);
    // This is false without a soldier, so the branches that test it can use the pointer freely.
    // The wait must be exceeded: after an action at 10.0, 12.0 is too early and 12.1 is due.
    const bool itemActionDue =
        soldier && soldier->isNotFireingOrHaveRecoil() &&
        m_worldTime - static_cast<float>(player->getLastItemActionTime()) > kItemActionInterval;
    const bool altFire = input.isPressed(PIAltFire);
    if (altFire) {
        if (itemActionDue) {
            LiveAmmoConvertable ammo{soldier};
            if (IObject* found = findObject(ammo, soldier->getAbsolutePosition(), kItemReach)) {
                auto* arms = dynamic_cast<mox2::world::FireArms*>(soldier->getActiveItem());
                // The search accepts ammunition for any carried weapon, but alternate fire loads
                // only the one in hand, so the name is tested once more against that weapon.
                if (arms && arms->fireArmsTemplate()->altFireAmmoPickup && namesAmmunition(arms, found))
                    takeAmmunition(arms, found);
            }
        }
        // The message goes out whether or not ammunition was taken.
        if (vehicle)
            sendMessage(vehicle, kMessageAltFire, player);
    }
    player->setAltFireHeld(altFire);

    if (input.isPressed(PIDrop) && itemActionDue && soldier->isNotClimbing()) {
        const mox2::Vec3 at = soldier->getAbsolutePosition();
        // A kit in reach goes before ammunition, which is looked for only when no kit was found,
        // even if that kit then turns out not to fit the soldier.
        if (IObject* kit = findObject(MatchTemplateCID<CID_KitTemplate>{}, at, kItemReach)) {
            auto* item = static_cast<mox2::world::IItemObject*>(kit->queryInterface(mox2::world::IID_IItemObject));
            if (item && item->getItemType() == soldier->getItemContainerType()) {
                handlePickup(kit, player, vehicle, true);
                player->setLastItemActionTime(m_worldTime);
            }
        } else if (IObject* found = findObject(LiveAmmoConvertable{soldier}, at, kItemReach)) {
            // Unlike alternate fire, this goes through the whole inventory and loads the weapons
            // that name the object and have room, not just the active one.
            for (int slot = 0; slot < soldier->getItemCount(); ++slot) {
                auto* arms = dynamic_cast<mox2::world::FireArms*>(soldier->getItem(slot));
                if (arms && namesAmmunition(arms, found) &&
                    arms->getAmmoInActiveMag() < arms->fireArmsTemplate()->magSize)
                    takeAmmunition(arms, found);
            }
        }
    }

    if (input.isPressed(PIReload))
        sendMessage(vehicle, kMessageReload, player);
    player->setScoreBoardHeld(input.isPressed(PIShowScoreBoard));

    static constexpr int kMenuInputs[7] = {PIMenuSelect1, PIMenuSelect2, PIMenuSelect3, PIMenuSelect4,
                                           PIMenuSelect5, PIMenuSelect6, PIMenuSelect9};
    // Seat numbers by position in kMenuInputs. The seventh entry is the key for 9, so its seat is
    // 8 and not 6.
    static constexpr int kSeats[7] = {0, 1, 2, 3, 4, 5, 8};
    // In the default vehicle, or with this extra input, the number keys go to the object as menu
    // messages. In another vehicle they choose a seat instead.
    if (vehicle == player->getDefaultVehicle() || input.isPressed(PIUnnamed20)) {
        for (int i = 0; i < 6; ++i)
            if (input.isPressed(kMenuInputs[i]))
                sendMessage(vehicle, kMessageMenuSelect1 + i, player);
        if (input.isPressed(PIMenuSelect9))
            sendMessage(vehicle, kMessageMenuSelect9, player);
    } else {
        int seat = -1;
        // The first pressed key in the list wins: keys 2 and 5 together ask for seat 1.
        for (int i = 0; i < 7 && seat < 0; ++i)
            if (input.isPressed(kMenuInputs[i]))
                seat = kSeats[i];
        IPlayerControlObject* current = seat >= 0 ? findControlUp(vehicle) : nullptr;
        if (current && current->getPcoId() != seat) {
            const std::vector<int>& allowed = current->getPcoPosId();
            IPlayerControlObject* rootControl = findControlUp(rootObject(vehicle));
            // An empty list allows any seat. Otherwise the wanted number must be in it, so a list
            // of 0 and 1 refuses seat 2. The seats themselves are looked up at the topmost
            // control, which is how a player reaches another part of the same vehicle.
            if (rootControl && (allowed.empty() || std::find(allowed.begin(), allowed.end(), seat) != allowed.end())) {
                auto& seats = rootControl->getPcos();
                const auto target = seats.find(seat);
                IObject* seatObject = target != seats.end() ? asObject(target->second) : nullptr;
                if (seatObject && !target->second->isOccupied()) {
                    // A seat change is an exit followed by an entry, both called directly, so the
                    // interval in toggleEntryPoint does not hold it back. With the time at 0, the
                    // use key also works right afterwards once the world time has reached 1.
                    player->setLastEntryToggleTime(0.0f);
                    exitVehicle(player, false);
                    player->setLastEntryToggleTime(0.0f);
                    enterVehicle(player, seatObject, false, false);
                } else if (seatObject && m_isAiLevel && !player->getIsAIPlayer() && ai::IBotManager::instance) {
                    // A bot's seat is asked of the bot.
                    mox2::world::IPlayer* occupant = target->second->getOccupingPlayer();
                    if (occupant && occupant->getIsAIPlayer())
                        ai::IBotManager::instance->playerRequestPlayerControlObject(player, occupant);
                }
            }
        }
    }

    mox2::world::ICameraObject* camera = player->getCamera();
    // Without external views none of the camera keys act, and that includes the nose camera below.
    if (!m_externalViews || !camera)
        return;
    const bool previous = input.isPressed(PIToggleCameraPrevious);
    if (input.isPressed(PIToggleCameraMode) || previous) {
        // With both toggle keys pressed, going back wins.
        const bool forward = !previous;
        bool noseOffset = false;
        if (IObject* cameraObject = asObject(camera)) {
            // Only a camera whose template has an offset other than zero can show a nose view; for
            // others the step would look like the plain inside view.
            if (auto* settings = dynamic_cast<const mox2::world::CameraTemplate*>(cameraObject->m_template))
                noseOffset = settings->getOutsideHudOffset() != Vec3(0.0f, 0.0f, 0.0f);
        }
        // The nose view is an extra stop when going forward from inside. The first press keeps the
        // inside mode and turns the offset on; the next one finds the offset in use and moves on
        // to another mode.
        if (m_allowNoseCam && camera->getViewMode() == mox2::world::CVM_INSIDE && forward &&
            !camera->getUseOutsideHudOffset() && noseOffset)
            camera->setViewMode(mox2::world::CVM_INSIDE, nullptr, true);
        else
            mox2::world::toggleViewMode(camera, forward);
    }
    if (input.isPressed(PICameraMode1)) {
        // When already inside, this key switches the nose view on and off. From other modes, or
        // with the nose view forbidden, it gives the plain inside view.
        if (m_allowNoseCam && camera->getViewMode() == mox2::world::CVM_INSIDE)
            camera->setViewMode(mox2::world::CVM_INSIDE, nullptr, !camera->getUseOutsideHudOffset());
        else
            camera->setViewMode(mox2::world::CVM_INSIDE, nullptr, false);
    }
    if (input.isPressed(PICameraMode2))
        camera->setViewMode(mox2::world::CVM_CHASE, nullptr, false);
    if (input.isPressed(PICameraMode3))
        camera->setViewMode(mox2::world::CVM_FRONT_CHASE, nullptr, false);
    if (input.isPressed(PICameraMode4))
        camera->setViewMode(mox2::world::CVM_FLY_BY, nullptr, false);
}

bool GameServer::changeKit(int playerId, int kit)
{
    // The cast keeps the low eight bits, so 259 becomes kit 3.
    return changeKit(getQZPlayer(getPlayer(playerId)), static_cast<std::uint8_t>(kit));
}

// Creates the new kit before anything is taken from the soldier, so a kit missing from the team's
// map or a failed creation leaves the player with the old one.
bool GameServer::changeKit(QZPlayer* player, std::uint8_t kit)
{
    if (!player || !isSoldier(player->getVehicle()))
        return false;
    IObject* soldier = player->getVehicle();
    const int team = player->getTeam();
    const KitMap& kits = getKits(team);
    const auto entry = kits.find(kit + 256 * team);
    const mox2::world::IObjectTemplate* kitTemplate =
        entry != kits.end() && mox2::world::objectTemplateManager
            ? mox2::world::objectTemplateManager->getTemplate(entry->second)
            : nullptr;
    if (!kitTemplate)
        return false;
    IObject* newKit = createObjectOnAllClients(kitTemplate, Vec3(), Vec3(), true, 0);
    if (!newKit)
        return false;
    auto* soldierRules = dynamic_cast<IGameSoldier*>(soldier);
    // Looked up before the pickup, because afterwards the soldier's kit id may already name the
    // new kit.
    IObject* oldKit = soldierRules ? mox2::world::getObjectFromEitherGrid(soldierRules->getKitId()) : nullptr;
    handlePickup(newKit, player, soldier, true);
    // Also decides the kit of the next spawn, which builds its key from this number.
    player->setKit(kit);
    if (oldKit)
        destroyObject(oldKit);
    // The old kit has been destroyed by now, so the weapon is chosen from what the soldier still
    // carries.
    if (auto* carrier = dynamic_cast<IGameSoldier*>(player->getDefaultVehicle()))
        carrier->selectBestLoadedWeapon();
    return true;
}

bool GameServer::setDefaultVehicle(QZPlayer* player, IObject* object)
{
    if (!player || !object)
        return false;
    player->setDefaultVehicle(object);
    // The player has the new default vehicle already; false here means only that the clients were
    // not told, as the object has no network identity.
    if (!object->m_networkable)
        return false;
    SetDefaultVehicleEvent event;
    event.m_playerId = static_cast<std::uint8_t>(player->getId());
    event.m_vehicleId = objectNetworkId(object);
    sendGameEventToAll(event, false);
    return true;
}

namespace {

// Puts the player's artillery camera back to the view it had before the
// scout camera showed.
void restoreScoutView(mox2::world::IPlayer* player, float fov, int viewMode)
{
    // The camera is reached through the artillery seat, so nothing is restored once the player has
    // left it.
    mox2::world::ICameraObject* camera = artilleryCamera(player);
    if (!camera)
        return;
    if (mox2::rend::IRenderView* view = viewOf(player))
        view->setFieldOfView(fov);
    camera->setViewMode(viewMode, nullptr, false);
    camera->setExternCameraTrans(mox2::Mat4());
}

} // namespace

// Closing and showing act for the local player only: a dedicated server
// has none, so there only the shown camera's id is forgotten.
void GameServer::toggleScoutCamera(std::uint32_t objectId)
{
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    // An id that no longer leads to an object is treated like -1, so asking for a vanished camera
    // closes the view.
    IObject* object = objectId == static_cast<std::uint32_t>(-1) ? nullptr : mox2::world::getObjectFromEitherGrid(objectId);
    if (!object) {
        // Here -1 means that no scout camera is shown. A second request to close finds it and does
        // not restore the saved view again.
        if (m_scoutCameraId != -1) {
            restoreScoutView(local, m_scoutSavedFov, m_scoutSavedViewMode);
            m_scoutCameraId = -1;
        }
        return;
    }
    mox2::world::ICameraObject* camera = artilleryCamera(local);
    if (!camera)
        return;
    camera->setExternCameraTrans(object->getAbsoluteTransformation());
    // The view is saved only when coming from an ordinary mode. Going from one scout camera
    // straight to another would otherwise save the external view, and closing could not bring back
    // the first one.
    if (camera->getViewMode() != mox2::world::CVM_EXTERN_TRACE) {
        m_scoutSavedViewMode = camera->getViewMode();
        if (mox2::rend::IRenderView* view = viewOf(local))
            m_scoutSavedFov = view->getFieldOfView();
    }
    // The id is remembered only when the camera accepted the mode, so a refused change leaves
    // nothing to close.
    if (camera->setViewMode(mox2::world::CVM_EXTERN_TRACE, nullptr, false))
        m_scoutCameraId = static_cast<int>(object->m_id);
}

// A player's request to look through a scout camera of its artillery
// position, or to close it when the object is gone.
void GameServer::toggleScoutCamera(std::uint16_t networkId, std::uint8_t playerId)
{
    // This id belongs to the network manager, whereas the other overload takes an object id and
    // asks the object grids.
    IObject* object = mox2::io::networkManager ? mox2::io::networkManager->getObject(networkId) : nullptr;
    if (!object) {
        if (m_scoutCameraId != -1) {
            mox2::world::IPlayer* local =
                mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
            restoreScoutView(local, m_scoutSavedFov, m_scoutSavedViewMode);
            m_scoutCameraId = -1;
        }
        return;
    }
    mox2::world::IPlayer* player = getPlayer(playerId);
    mox2::world::ICameraObject* camera = artilleryCamera(player);
    if (!camera)
        return;
    camera->setExternCameraTrans(object->getAbsoluteTransformation());
    // The same rule as in the other overload: a view that is already external must not replace the
    // saved one.
    if (camera->getViewMode() != mox2::world::CVM_EXTERN_TRACE) {
        m_scoutSavedViewMode = camera->getViewMode();
        if (mox2::rend::IRenderView* view = viewOf(player))
            m_scoutSavedFov = view->getFieldOfView();
    }
    camera->setViewMode(mox2::world::CVM_EXTERN_TRACE, nullptr, false);
}

// The spawner's radius is compared with the squared distance, as the
// spawners' use-button radii are set for it.
void GameServer::useObjectSpawner(Vec3 position)
{
    if (!mox2::world::objectManager)
        return;
    for (auto& [id, object] : mox2::world::objectManager->getObjectSpawnerMap()) {
        auto* spawner = dynamic_cast<IGameObjectSpawner*>(object);
        if (!spawner)
            continue;
        const Vec3 offset = object->getAbsolutePosition() - position;
        // Every spawner in range gets the request, not just the nearest. An offset of (3, 0, 4)
        // gives 9 + 16 = 25, which a radius setting of 30 accepts and one of 20 does not.
        if (offset.dot(offset) < spawner->getUseButtonRadius())
            spawner->setUseRequested(true);
    }
}

void GameServer::clearDebugLines()
{
    // The three lists are emptied together, so none keeps entries the others have lost, and before
    // the depots are asked for their debug output.
    m_debugLineStarts.clear();
    m_debugLineEnds.clear();
    m_debugLineColours.clear();
    if (auto* objects = mox2::world::objectManager)
        for (const auto& [id, object] : objects->getSupplyDepotMap())
            if (auto* depot = dynamic_cast<mox2::world::SupplyDepot*>(object))
                depot->debugInfo();
}

} // namespace vorn::qz

namespace vorn::mox2::world {

// Steps through the mode numbers until the camera accepts one. The number of steps is bounded, so
// a camera that refuses them all does not hold up the caller.
void toggleViewMode(ICameraObject* camera, bool forward)
{
    if (!camera)
        return;
    constexpr int kMaxSteps = 20;
    int mode = camera->getViewMode();
    // The loop steps before it tries, so going back from inside begins with the mode one below
    // CVM_TRACK_OBJECT.
    if (!forward && mode == CVM_INSIDE)
        mode = CVM_TRACK_OBJECT;
    for (int step = 0; step < kMaxSteps; ++step) {
        mode += forward ? 1 : -1;
        // Forward wraps from 19 to 0, while going back past 0 continues at CVM_TRACK_OBJECT.
        if (mode >= 20)
            mode = 0;
        else if (mode < 0)
            mode = CVM_TRACK_OBJECT;
        if (camera->setViewMode(mode, nullptr, false))
            return;
    }
}

} // namespace vorn::mox2::world
