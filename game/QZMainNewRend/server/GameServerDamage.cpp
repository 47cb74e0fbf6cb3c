// The server game's rules for harm: friendly-fire scaling, booking a hit
// on an armour, the deaths of the occupants of a destroyed object, killing
// a player, scores with their log and messages, the score limit, team-kill
// forgiveness and punishment, and the special events of hits and refills.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/ISoldier.h"
#include "engine/world/cameras/LookAt.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/objects/services/DriverServices.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/objects/items/IItemObject.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/GhostManager.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

namespace vorn::qz {

using mox2::Vec3;
using mox2::world::IArmor;
using mox2::world::IObject;
using mox2::world::IPlayerControlObject;
using mox2::world::ScoreMsg;

namespace rounds {

// Climbs from the object to its root and returns the nearest armour, so a part without its own is
// covered by whatever carries it. Null when nothing on the way has one.
IArmor* findArmor(IObject* object)
{
    for (IObject* o = object; o; o = o->m_parent)
        if (auto* armor = static_cast<IArmor*>(o->queryComponent(mox2::world::IID_IArmor, mox2::world::IID_IArmor)))
            return armor;
    return nullptr;
}

// Gives the nearest control object on the way up, which for a seat is the seat's own. Callers that
// want the whole vehicle's team pass the root.
IPlayerControlObject* findControlObject(IObject* object)
{
    for (IObject* o = object; o; o = o->m_parent)
        if (auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(mox2::world::IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

// Null when the object is null or its template is of another kind, so callers need a default for
// each setting they read.
const mox2::world::PlayerControlObjectTemplate* controlTemplateOf(const IObject* object)
{
    return object ? dynamic_cast<const mox2::world::PlayerControlObjectTemplate*>(object->m_template) : nullptr;
}

bool isSoldier(const IObject* object)
{
    return object && object->m_template && object->m_template->getClassID() == mox2::world::CID_QZSoldierTemplate;
}

// Without a driver the mode is 0, the value for which killPlayer charges the configured number of
// tickets for a human's death.
int multiplayerRole()
{
    IGameDriver* driver = gameDriver();
    return driver ? driver->getGameMode() : 0;
}

// Divides the circle around the object into eight sectors of 45 degrees, 0 along row 2 of its
// frame and 4 opposite. The limits are the cosines of 22.5, 67.5, 112.5 and 157.5 degrees.
int hitSector(const Vec3& hitPosition, const mox2::Mat4& frame)
{
    Vec3 d = hitPosition - frame.getPosition();
    const float length = d.length();
    // A hit at the object's very centre has no direction, so the world's z axis stands in and the
    // division by zero is avoided.
    d = length < 1.1920929e-7f ? Vec3(0.0f, 0.0f, 1.0f) : d * (1.0f / length);
    const float f = d.dot(frame.getRow(2));
    const float s = d.dot(frame.getRow(0));
    if (f > 0.9238f)
        return 0;
    const int side = f > 0.3826f ? 1 : f > -0.3826f ? 2 : f > -0.9238f ? 3 : 4;
    // Sectors 1 to 3 lie on the side of row 0, and the other side mirrors them to 7 to 5. A hit
    // straight from the negative side has f = 0, so side is 2 and the result 8 - 2 = 6.
    return s >= 0.0f || side == 4 ? side : 8 - side;
}

int hitStrength(float damage, float maxHitPoints)
{
    // Written as a negated comparison so that a NaN maximum is refused as well as zero or less.
    if (!(maxHitPoints > 0.0f) || !std::isfinite(damage))
        return 0;
    // The share is capped at three quarters: 25 of 100 hit points give 63, and 75 or more give
    // 191.
    const float share = std::clamp(damage / maxHitPoints, 0.0f, 0.75f);
    return static_cast<int>(share * 255.0f);
}

} // namespace rounds

namespace {

// The two statuses in which killPlayer leaves the body, the tickets and the team balance alone.
// checkScoreLimit sets the first of them.
bool endGameStatus(int status)
{
    return status == 2 || status == 5;
}

QZPlayer* playerById(int id)
{
    return mox2::world::playerManager ? getQZPlayer(mox2::world::playerManager->getPlayerFromId(id)) : nullptr;
}

QZPlayer* localHumanPlayer()
{
    return mox2::world::playerManager ? getQZPlayer(mox2::world::playerManager->getLocalHumanPlayer()) : nullptr;
}

mox2::world::IObjectTemplate* templateById(int id)
{
    // A negative id means no weapon and must not reach the unsigned lookup, where it would become
    // a huge id.
    if (id < 0 || !mox2::world::objectTemplateManager)
        return nullptr;
    return mox2::world::objectTemplateManager->getTemplate(static_cast<unsigned int>(id));
}

const char* scoreText(int kind)
{
    // The texts are indexed by the score kind, so their order must follow its numbers, and a new
    // kind needs both an entry here and a higher bound below.
    static const char* const texts[] = {"FlagCapture", "Attack", "Defence", "Kill", "Death", "DeathNoMsg", "TK",
                                        "Spawned"};
    return kind >= 0 && kind < 8 ? texts[kind] : "(unknown)";
}

// The ratios multiply damage between team mates: 0 turns it off and 1 leaves it whole. The limits
// keep a setting such as -0.5 from healing and one such as 3 from adding harm.
float clampRatio(float ratio)
{
    // NaN fails both tests and stores 0.
    return ratio > 1.0f ? 1.0f : ratio >= 0.0f ? ratio : 0.0f;
}

} // namespace

void GameServer::setSoldierFFRatio(float ratio)
{
    m_soldierFFRatio = clampRatio(ratio);
}

void GameServer::setVehicleFFRatio(float ratio)
{
    m_vehicleFFRatio = clampRatio(ratio);
}

// The two splash ratios apply only when calcDamage is called with its splash flag; giveDamage
// passes false and so uses the direct ones.
void GameServer::setSoldierFFRatioOnSplash(float ratio)
{
    m_soldierFFRatioOnSplash = clampRatio(ratio);
}

void GameServer::setVehicleFFRatioOnSplash(float ratio)
{
    m_vehicleFFRatioOnSplash = clampRatio(ratio);
}

ClientConnection* GameServer::clientOf(int playerId) const
{
    // The range is tested before the id is narrowed to a byte; otherwise 256 would become 0 and
    // find another player's connection.
    if (playerId < 0 || playerId > 255)
        return nullptr;
    const auto found = m_clientConnections.find(static_cast<std::uint8_t>(playerId));
    return found == m_clientConnections.end() ? nullptr : found->second;
}

// Settles who is to blame, scales the damage for friendly fire and books it through _giveDamage.
// The result tells only whether the attacker got a hit indication, not whether harm was done.
bool GameServer::giveDamage(IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                            Vec3 hitPosition, int hitMaterial, bool allowKickBack, bool canTeamKill)
{
    if (!object || static_cast<int>(m_gameStatus) != 1)
        return false;
    IArmor* armor = rounds::findArmor(object);
    if (!armor)
        return false;
    bool indicated = false;
    // Harm without an attacker is credited to the last one who hit this armour: a soldier shot by
    // player 7 who then dies of a fall counts for player 7. The team stays as passed in, so with
    // -1 no friendly-fire scaling applies. Such an inherited hit raises no indication, as that is
    // the other branch.
    if (attackerId == -1) {
        attackerId = armor->getLastHitPlayer();
        weapon = armor->getLastHitDamageType();
    } else if (driverSettings() && driverSettings()->m_hitIndication && weapon >= 0) {
        QZPlayer* attacker = playerById(attackerId);
        IPlayerControlObject* pco = rounds::findControlObject(mox2::world::getRootParent(object));
        // A target whose control object has team 0 gives the attacker neither an indication nor a
        // counted bullet.
        if (attacker && pco && pco->getTeam() != 0) {
            triggerSpecialGameEvent(1, attacker);
            attacker->addBulletsGivingDamage(weapon);
            indicated = true;
        }
    }
    const float scaled = calcDamage(object, damage, attackerTeam, false);
    _giveDamage(object, scaled, attackerId, attackerTeam, weapon, hitPosition, hitMaterial, false, allowKickBack,
                canTeamKill);
    return indicated;
}

float GameServer::calcDamage(IObject* object, float damage, int attackerTeam, bool splash)
{
    // God mode protects the local human player alone; a dedicated server has none.
    if (m_godMode) {
        if (QZPlayer* local = localHumanPlayer()) {
            // Covers his soldier, the seat he is in and the root of that vehicle, since damage may
            // be addressed to any of the three.
            IObject* vehicle = local->getVehicle();
            if (object == local->getDefaultVehicle() || object == vehicle ||
                (vehicle && object == mox2::world::getRootParent(vehicle)))
                return 0.0f;
        }
    }
    // Only teams 1 and 2 can have team mates, so harm from no team, passed as -1, is left
    // unscaled.
    if (attackerTeam != 1 && attackerTeam != 2)
        return damage;
    // The team is read at the root, so a hit on any part is judged by the whole object's team.
    IObject* root = mox2::world::getRootParent(object);
    IPlayerControlObject* pco = rounds::findControlObject(root);
    if (!pco)
        return damage;
    if (pco->getTeam() == attackerTeam) {
        const bool soldier = rounds::isSoldier(root);
        // With a direct soldier ratio of 0.5, 40 points from a team mate become 20. Enemies'
        // damage passes unchanged.
        if (splash)
            damage *= soldier ? m_soldierFFRatioOnSplash : m_vehicleFFRatioOnSplash;
        else
            damage *= soldier ? m_soldierFFRatio : m_vehicleFFRatio;
    }
    return damage;
}

// Books a hit in a fixed order: who hit, then the deaths and indicators of the occupants, then the
// kick back, and last the loss of hit points. It expects damage already scaled by calcDamage. A
// destroyed armour takes nothing more.
void GameServer::_giveDamage(IObject* object, float damage, int attackerId, int, int weapon,
                             Vec3 hitPosition, int hitMaterial, bool splash, bool allowKickBack, bool canTeamKill)
{
    IArmor* armor = rounds::findArmor(object);
    if (!armor || armor->isDestroyed())
        return;
    QZPlayer* attacker = playerById(attackerId);
    // Only a known attacker overwrites the record, so an unattributed hit leaves the earlier one
    // in place for giveDamage to use later.
    if (attacker) {
        armor->setLastHitPlayer(attackerId);
        armor->setLastHitDamageType(weapon);
        armor->setLastHitCanTK(canTeamKill);
    }
    // Kept relative to the root's position, so the place stays meaningful while the object moves.
    armor->setLastHitPlace(hitPosition - mox2::world::getRootParent(object)->getAbsolutePosition());
    auto* objectTemplate = const_cast<mox2::world::IObjectTemplate*>(object->m_template);
    if (!objectTemplate || !objectTemplate->queryImplementation(mox2::world::CID_SimpleObjectTemplate))
        return;

    const int strength = rounds::hitStrength(damage, armor->getMaxHitPoints());
    bool kickBack = false;
    bool marked = false;
    if (IPlayerControlObject* controlled = rounds::findControlObject(object)) {
        // A copy: deaths and exits below change the seats.
        const mox2::world::PcoMap seats = controlled->getPcos();
        // Foresees the destruction, as the armour still has its old hit points until the end of
        // this method. The small margin absorbs rounding: 30 points less 29.9995 counts as
        // destroyed. A NaN damage fails the comparison, so no occupant dies of it.
        const bool destroyedNow = armor->getHitPoints() - damage <= 0.001f;
        const auto* settings = rounds::controlTemplateOf(object);
        const bool indicatorsOff = settings && settings->getDisableHitIndicators();
        if (destroyedNow) {
            // The armour refuses a damage that is no number; then the deaths
            // below still give the body theirs.
            marked = std::isfinite(damage);
            // killPlayer searches this list and skips its own lethal hit on an armour found there.
            // Nested hits push and remove their own entries, so the list works as a stack.
            if (marked)
                m_armorsBeingDestroyed.push_back(armor);
            if (m_eventLogger) {
                m_eventLogger->beginEvent("destroyVehicle", attacker);
                m_eventLogger->addEventParam("vehicle", objectTemplate->getName());
                m_eventLogger->addEventParam("vehicle_pos", object->getAbsolutePosition());
                m_eventLogger->endEvent();
            }
            if (attacker && templateById(weapon))
                attacker->addDestroyedVehicleWithWeapon(static_cast<std::int32_t>(objectTemplate->getId()), weapon);
        }
        QZPlayer* local = localHumanPlayer();
        for (const auto& [position, seat] : seats) {
            // Read from the seat on each turn, so someone who left during an earlier occupant's
            // death is not handled again here.
            QZPlayer* occupant = seat ? getQZPlayer(seat->getOccupingPlayer()) : nullptr;
            if (!occupant)
                continue;
            if (destroyedNow) {
                // A dead player still seated is only taken out; killing him would do nothing, as
                // killPlayer refuses the dead.
                if (!occupant->isAlive())
                    exitVehicle(occupant, false);
                else
                    killOccupant(occupant, attacker, object, controlled, weapon, hitMaterial, canTeamKill);
            }
            if (!indicatorsOff && occupant != local) {
                if (ClientConnection* client = clientOf(occupant->getId())) {
                    const int sector = rounds::hitSector(hitPosition, object->getAbsoluteTransformation());
                    rounds::queueEvent(client, HitFromPosEvent(static_cast<char>(sector), static_cast<char>(strength)));
                }
            }
            // One team mate among the occupants is enough for the kick back. The attacker's own
            // presence does not count.
            if (attacker && occupant != attacker && occupant->getTeam() == attacker->getTeam())
                kickBack = true;
        }
    }
    if (attacker && weapon >= 0)
        if (ai::IAICollisionHandler* handler = ai::IAICollisionHandler::instance)
            handler->handleProjectileDamage(object, damage, attackerId, static_cast<unsigned>(weapon), hitPosition);
    // Returns part of the harm to the attacker's own soldier: 40 points at a kick back of 0.5 cost
    // him 20. The damage is already scaled for friendly fire. The inner call forbids a further
    // kick back, so two team mates cannot bounce it between them.
    if (attacker && kickBack && allowKickBack) {
        const float kick = damage * (splash ? m_kickBackOnSplash : m_kickBack);
        if (kick > 0.01f)
            giveDamage(attacker->getDefaultVehicle(), kick, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false,
                       canTeamKill);
    }
    // The hit points go down only now, because the test for destruction above needs the old value.
    if (auto* simple = dynamic_cast<mox2::world::SimpleObject*>(object))
        simple->handleDamage(damage);
    // The hits booked meanwhile have taken their marks off again.
    if (marked)
        m_armorsBeingDestroyed.pop_back();
}

// Decides how an occupant's death is scored before killPlayer carries it out: without an attacker,
// by an enemy, by a team mate, or by a team mate whose hit may not count as a team kill.
void GameServer::killOccupant(QZPlayer* occupant, QZPlayer* attacker, IObject* object,
                              IPlayerControlObject* controlled, int weapon, int hitMaterial, bool canTeamKill)
{
    const bool returning = occupant->getReturnVehicle() != -1;
    // An occupant with a vehicle to return to is put out first. He dies only if he is still in the
    // destroyed control object afterwards; otherwise he survives its loss.
    if (returning) {
        exitAndPlaceCameraIfApplicable(object, occupant, controlled);
        if (rounds::findControlObject(occupant->getVehicle()) != controlled)
            return;
    }
    if (!attacker) {
        killPlayer(occupant, false);
        return;
    }
    // The kill is scored first and the death then booked without a message. handleScore already
    // counts the victim's death in the statistics along with the kill, so an ordinary death would
    // count it twice.
    if (attacker->getTeam() != occupant->getTeam()) {
        handleScore(attacker, mox2::world::SMKill, occupant, weapon, hitMaterial);
        killPlayer(occupant, true);
        // Lets the dead player's free camera follow the killer's vehicle.
        if (!returning && attacker->getVehicle())
            if (auto* camera = dynamic_cast<mox2::world::ICameraObject*>(occupant->getFreeCamera()))
                camera->setTraceObjectId(attacker->getVehicle()->m_id);
        return;
    }
    if (!canTeamKill) {
        killPlayer(occupant, false);
        return;
    }
    // This branch also takes a player who kills himself, as he is on his own team. handleScore
    // then changes the score but announces nothing.
    handleScore(attacker, mox2::world::SMTK, occupant, weapon, hitMaterial);
    // Forgiving and punishing concern two different human players; bots and the local human player
    // as attacker are left out.
    if (!attacker->getIsAIPlayer() && !occupant->getIsAIPlayer() && attacker != occupant &&
        attacker != localHumanPlayer()) {
        // The low byte holds the killer's id and the bit 256 marks a penalty not yet served:
        // killer 12 gives 268, and 268 & 0xff gives 12 back.
        occupant->setPendingTeamKill(attacker->getId() + 256);
        // Without punish mode the team kill counts at once and TKForgive can take it back. In
        // punish mode nothing is counted until TKPunish is called. A limit of 0 turns the test
        // below off.
        if (!m_tkPunishMode) {
            attacker->setUnpaidTeamKillPenalties(attacker->getUnpaidTeamKillPenalties() + 1);
            attacker->setTeamKillCount(attacker->getTeamKillCount() + 1);
            if (m_nrOfTKToKick != 0.0f && static_cast<float>(attacker->getTeamKillCount()) >= m_nrOfTKToKick)
                killPlayer(attacker, false);
        }
    }
    killPlayer(occupant, false);
}

void GameServer::exitAndPlaceCameraIfApplicable(IObject* destroyed, QZPlayer* player, IPlayerControlObject* controlled)
{
    if (!player)
        return;
    // Read before the exit so that it can be compared with the vehicle the player ends up in.
    const int returnVehicle = player->getReturnVehicle();
    exitVehicle(player, false);
    const auto* settings = rounds::controlTemplateOf(dynamic_cast<IObject*>(controlled));
    // A missing template gives a delay of 0 and returns just below, which is why settings can be
    // used without a test further down.
    const float delay = settings ? settings->getCameraDelayTime() : 0.0f;
    if (!(delay > 0.0f) || !destroyed)
        return;
    IObject* vehicle = player->getVehicle();
    // The view is changed only if the exit really brought him back to the remembered vehicle.
    if (!vehicle || static_cast<int>(mox2::world::getRootParent(vehicle)->m_id) != returnVehicle)
        return;
    IPlayerControlObject* position = rounds::findControlObject(vehicle);
    if (!position || position->getCameras().empty())
        return;
    mox2::Mat4 frame = destroyed->getAbsoluteTransformation();
    // Starts from the destroyed object's frame and moves back along its row 2, so that the camera
    // looks at the wreck from a distance for the length of the delay.
    frame.setRow(3, frame.getRow(3) - frame.getRow(2) * settings->getCameraDelayDistance());
    position->getCameras().front()->setTemporaryTransformation(frame, delay);
    ClientConnection* client = clientOf(player->getId());
    // The event names an object by its network id, so it is sent only once the client has received
    // the database.
    if (rounds::databaseSent(client)) {
        SetTempCameraEvent event;
        event.m_cameraId = objectNetworkId(vehicle);
        rounds::queueEvent(client, event);
    }
}

// Carries out a death from start to end: flag, score, camera, kit, body, spawn delay, tickets and
// team balance. False means there was no living player to kill, and nothing was changed.
bool GameServer::killPlayer(QZPlayer* player, bool noDeathMessage)
{
    if (!player || !player->isAlive())
        return false;
    // Done first because the vehicle used by the steps below is read only after this exit.
    if (player->getReturnVehicle() != -1)
        exitVehicle(player, false);
    // Set before everything that can lead back here: the hit on the body further down may reach
    // killPlayer again for the same player, and this makes the second call return at once.
    player->setIsAlive(false);
    // A carrier drops the flag where he dies; not alive, he scores no capture.
    if (IObject* carrier = player->getDefaultVehicle())
        if (auto* items = static_cast<mox2::world::IItemContainerObject*>(
                carrier->queryInterface(mox2::world::IID_IItemContainerObject)))
            if (IObject* flag = items->getItem(mox2::world::kFlagSlot))
                handleDrop(flag, player, carrier, true);

    handleScore(player, noDeathMessage ? mox2::world::SMDeathNoMsg : mox2::world::SMDeath, nullptr, -1, -1);

    IObject* vehicle = player->getVehicle();
    IObject* camera = player->getFreeCamera();
    if (vehicle && camera) {
        const Vec3 speed = vehicle->m_physicsNode ? vehicle->m_physicsNode->getPositionalSpeed() : Vec3();
        // A moving vehicle gives the camera its direction: at a speed of 20 along x it stands 5
        // units behind and looks ahead. Below the limit the speed is too small to give a
        // direction, and the vehicle's own frame is used.
        if (speed.length() > 0.05f) {
            mox2::Mat4 look;
            const Vec3& at = vehicle->getAbsolutePosition();
            mox2::calcLookAtMatrix(look, at - speed * 0.25f, at + speed, Vec3(0.0f, 1.0f, 0.0f));
            camera->setAbsoluteTransformation(look);
        } else {
            camera->setAbsoluteTransformation(vehicle->getAbsoluteTransformation());
        }
    }

    IObject* soldier = player->getDefaultVehicle();
    if (rounds::isSoldier(soldier)) {
        if (auto* rules = dynamic_cast<ISoldierRules*>(soldier)) {
            // The kit is looked up in both grids before dropKit is called. It is destroyed only if
            // the soldier died inside another vehicle; on foot it is left behind.
            IObject* kit = nullptr;
            if (mox2::world::objectManager) {
                kit = mox2::world::objectManager->getObjectFromGrid(rules->getKitId());
                if (!kit)
                    kit = mox2::world::objectManager->getObjectFromNoCollisionGrid(rules->getKitId());
            }
            rules->dropKit();
            if (kit && player->getVehicle() != soldier)
                destroyObject(kit);
        }
    }

    if (vehicle) {
        // Both messages and the death camera need the vehicle he died in, so they come before the
        // exit and before he enters the free camera.
        vehicle->handleMessage(static_cast<mox2::world::TemplateMessage>(5), nullptr);
        vehicle->handleMessage(mox2::world::TM_PLAYER_LEFT, nullptr);
    }
    if (auto* freeCamera = dynamic_cast<mox2::world::FreeCamera*>(camera))
        freeCamera->setDeathCamera(true, vehicle);
    exitVehicle(player, false);
    if (camera)
        enterVehicle(player, camera, true, false);

    // Read after handleScore, which may just have ended the round through the score limit. In that
    // case the hit on the body, the tickets and the balancing are skipped.
    const int status = static_cast<int>(m_gameStatus);
    if (!endGameStatus(status) && rounds::isSoldier(soldier)) {
        // A death that did not come from a hit, such as a suicide, leaves the soldier's armour
        // intact, and the oversized damage below brings the body down.
        IArmor* armor = rounds::findArmor(soldier);
        if (armor && !armor->isDestroyed()) {
            // A body whose lethal hit is being booked dies of that hit: a
            // second one would log and count its destruction again.
            if (std::find(m_armorsBeingDestroyed.begin(), m_armorsBeingDestroyed.end(), armor) ==
                m_armorsBeingDestroyed.end())
                giveDamage(soldier, armor->getHitPoints() + 100000.0f, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false,
                           true);
            if (!player->getIsRemote())
                if (auto* body = dynamic_cast<mox2::world::ISoldier*>(soldier))
                    body->setFirstPerson(false, false, true, true);
        }
    }

    float countdown = m_spawnDelay;
    if (m_spawnWaves) {
        // If the current wave can no longer be caught, its window and the gap to the next are
        // added. With a wave time of 5, a countdown of 3, a window of 2 and a gap of 15 the wait
        // is 20; with a countdown of 10 it is just 10.
        const float base = m_spawnWaveTime < m_waveCountdown ? m_waveCountdown
                                                             : m_waveCountdown + m_spawnWaveWindow + m_timeToNextWave;
        // Unpaid team kills cost whole waves, rounded up: 2 kills at 0.6 give 1.2, so 2 waves, and
        // with a wave time of 5 and a gap of 15 that adds 40.
        const float penalty =
            std::ceil(static_cast<float>(player->getUnpaidTeamKillPenalties()) * m_spawnDelayPenaltyForTK);
        countdown = base + penalty * (m_spawnWaveTime + m_timeToNextWave);
        // The penalty is now served. Clearing the bit 256 at this player's victims, 268 to 12,
        // keeps a later TKForgive from deducting a penalty that no longer exists.
        player->setUnpaidTeamKillPenalties(0);
        if (mox2::world::playerManager)
            for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers())
                if (QZPlayer* other = getQZPlayer(each);
                    other && other->getPendingTeamKill() == player->getId() + 256)
                    other->setPendingTeamKill(other->getPendingTeamKill() & 0xff);
    }
    // A wait that is not a finite number becomes 0, and others are held between 0 and 127.
    player->setSpawnDelay(std::isfinite(countdown) ? std::clamp(countdown, 0.0f, 127.0f) : 0.0f);

    const int mode = static_cast<int>(m_gamePlayMode);
    const bool ticketMode = mode == 2 || mode == 4 || mode == 5 || mode == 6;
    if (ticketMode && !endGameStatus(status) && mox2::world::scoreManager) {
        if (mox2::world::TeamScore* score =
                mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(player->getTeam()))) {
            // In multiplayer, and for bots anywhere, a death costs one ticket. Otherwise the
            // configured number applies, capped so that it fits the signed parameter.
            if (rounds::multiplayerRole() != 0 || player->getIsAIPlayer())
                score->subTicket(1);
            else
                score->subTicket(static_cast<std::int32_t>(std::min<unsigned int>(m_ticketLosePerDeath, INT32_MAX)));
        }
    }

    if (m_isAiLevel && player->getIsAIPlayer()) {
        if (ai::IBotManager::instance)
            ai::IBotManager::instance->setBotIsDead(player->getId());
        if (!endGameStatus(status) && mox2::world::playerManager) {
            const int waiting = static_cast<int>(m_botsWaitingForTeamChange.size());
            const int next = mox2::world::playerManager->getTeamToAddPlayer(m_teamRatio[0], m_teamRatio[1]);
            // Bots already waiting count as places about to be freed. With a maximum of 32 and 33
            // players the first dead bot is taken out, but the next is not, as 1 + 32 is no longer
            // below 33.
            if (waiting + m_maxNrOfPlayers < mox2::world::playerManager->getNumberOfPlayers() &&
                player->getTeam() != next) {
                if (ai::IAIMain::instance)
                    ai::IAIMain::instance->deactivateBot(player->getId());
                m_botsWaitingForTeamChange.push_back(player);
                player->setSpawnDelay(0.0f);
            }
        }
        // Bots end here and never reach the balancing below, which is for the other players.
        return true;
    }
    if (!endGameStatus(status) && mox2::world::playerManager && shouldBeAutoBalanced(player)) {
        auto* players = mox2::world::playerManager;
        // A difference of one is accepted, as an odd number of players cannot be split evenly: 5
        // against 4 stays, 6 against 4 moves this player.
        if (std::abs(players->getNrOfPlayerInTeam(1) - players->getNrOfPlayerInTeam(2)) >= 2)
            setTeam(player, players->getTeamToAddPlayer(m_teamRatio[0], m_teamRatio[1]), true);
    }
    return true;
}

// True means that the player exists, even if he was already dead and nothing happened.
bool GameServer::killPlayer(int playerId)
{
    QZPlayer* player = playerById(playerId);
    if (!player)
        return false;
    killPlayer(player, false);
    return true;
}

bool GameServer::admin_killPlayer(int playerId)
{
    QZPlayer* player = playerById(playerId);
    // The test for life is needed here because killPlayer by id also reports success for a dead
    // player, and the announcement would then be wrong.
    if (!player || !player->isAlive())
        return false;
    const bool killed = killPlayer(playerId);
    if (killed)
        say(-1, "Player \"" + player->getName() + "\" (id " + std::to_string(playerId) + ") was killed by an administrator",
            false, true);
    return killed;
}

void GameServer::suicide(int playerId)
{
    if (static_cast<int>(m_gameStatus) != 1)
        return;
    // An id of -1 stands for the local human player.
    QZPlayer* player = playerId == -1 ? localHumanPlayer() : playerById(playerId);
    if (!player)
        return;
    // Goes straight to the score manager and so charges the score of a team kill without a log
    // entry or a message. The death itself is then scored and announced by killPlayer, and the
    // statistics count the suicide in addition to that death.
    if (mox2::world::scoreManager)
        mox2::world::scoreManager->scoreEvent(player, mox2::world::SMTK);
    killPlayer(player, false);
    if (matchmaking::PlayerStats* stats = recordedPlayerStats(player->getId()))
        stats->suicide();
}

// Scores given by id carry no weapon and no hit material, and a victim of -1 means none.
void GameServer::handleScore(int playerId, int kind, int victimId)
{
    handleScore(playerById(playerId), static_cast<ScoreMsg>(kind), victimId == -1 ? nullptr : playerById(victimId), -1,
                -1);
}

// Runs in the order of log, statistics, score, message and limit. The limit must come last, since
// it judges the score that this event has just changed. Only the log depends on the game status.
void GameServer::handleScore(QZPlayer* player, ScoreMsg kind, QZPlayer* victim, int weapon, int hitMaterial)
{
    if (!player)
        return;
    if (m_eventLogger && static_cast<int>(m_gameStatus) == 1) {
        m_eventLogger->beginEvent("scoreEvent", player);
        m_eventLogger->addEventParam("score_type", std::string(scoreText(kind)));
        if (victim)
            m_eventLogger->addEventParam("victim_id", victim->getId());
        const mox2::world::IObjectTemplate* weaponTemplate = templateById(weapon);
        m_eventLogger->addEventParam("weapon", weaponTemplate ? weaponTemplate->getName() : std::string("(none)"));
        m_eventLogger->endEvent();
    }
    if (kind == mox2::world::SMKill || kind == mox2::world::SMDeath) {
        const mox2::world::IObjectTemplate* weaponTemplate = templateById(weapon);
        if (matchmaking::PlayerStats* stats = recordedPlayerStats(player->getId()))
            kind == mox2::world::SMKill ? stats->kill(weaponTemplate) : stats->death(weaponTemplate);
        // One kill also books the victim's death with the same weapon, so the caller must not
        // report that death again as SMDeath.
        if (kind == mox2::world::SMKill && victim)
            if (matchmaking::PlayerStats* stats = recordedPlayerStats(victim->getId()))
                stats->death(weaponTemplate);
    }
    if (mox2::world::scoreManager)
        mox2::world::scoreManager->scoreEvent(player, kind);
    // A player who harmed himself is scored, but nothing is sent to the clients and the limit is
    // not tested.
    if (player == victim)
        return;

    ScoreMsgEvent event;
    event.m_kind = static_cast<std::uint8_t>(kind);
    event.m_playerId = static_cast<std::uint8_t>(player->getId());
    // The victim is filled in only for the kinds that name one; for the others the event keeps its
    // initial value.
    if (victim && (kind == mox2::world::SMDefence || kind == mox2::world::SMKill || kind == mox2::world::SMTK))
        event.m_victimId = static_cast<std::uint8_t>(victim->getId());
    // Without a weapon the -1 is sent as the highest unsigned value.
    event.m_weaponTemplateId = static_cast<std::uint32_t>(weapon);
    if (kind == mox2::world::SMKill || kind == mox2::world::SMTK)
        event.m_value = hitMaterial;
    sendGameEventToAll(event, true);
    checkScoreLimit(player);
}

void GameServer::checkScoreLimit(QZPlayer* scorer)
{
    const int mode = static_cast<int>(m_gamePlayMode);
    // A limit of 0 means no limit. Mode 1 compares flag captures and mode 3 the team's score;
    // other modes do not end here.
    if (m_scoreLimit == 0 || (mode != 1 && mode != 3) || !mox2::world::scoreManager)
        return;
    // Team 1 is tested first, so it wins if both teams have reached the limit.
    for (int team = 1; team <= 2; ++team) {
        const mox2::world::TeamScore* score = mox2::world::scoreManager->getTeamScore(team);
        if (!score)
            continue;
        // Held in 64 bits so that the comparison with the limit stays signed and does not wrap.
        const std::int64_t value = mode == 1 ? score->m_captures : score->m_score;
        if (value < static_cast<std::int64_t>(m_scoreLimit))
            continue;
        // The winner and the kind of victory are stored before the status changes, so they are in
        // place when the end of the round is handled.
        mox2::world::scoreManager->setWinner(static_cast<std::uint8_t>(team), false);
        mox2::world::scoreManager->setVictoryType(1);
        setGameStatus(static_cast<GameStatus>(2));
        logEndGame("scoreLimit", team, scorer);
        return;
    }
}

void GameServer::logEndGame(const char* reason, int winner, QZPlayer* scorer)
{
    if (!m_eventLogger)
        return;
    // A missing score manager or team counts as 0, so the log entry always has both scores.
    auto scoreOf = [](int team) {
        const mox2::world::TeamScore* score =
            mox2::world::scoreManager ? mox2::world::scoreManager->getTeamScore(team) : nullptr;
        return score ? score->m_score : 0;
    };
    m_eventLogger->beginEvent("endGame", scorer);
    m_eventLogger->addEventParam("reason", std::string(reason));
    m_eventLogger->addEventParam("winner", std::to_string(winner));
    m_eventLogger->addEventParam("winnerScore", scoreOf(winner));
    m_eventLogger->addEventParam("loserScore", scoreOf(winner == 1 ? 2 : 1));
    m_eventLogger->endEvent();
}

// Takes back what killOccupant counted when the team kill happened, and therefore works only
// without punish mode, where it was counted.
void GameServer::TKForgive(int victimId)
{
    QZPlayer* victim = playerById(victimId);
    if (!victim || victim->getPendingTeamKill() == -1 || m_tkPunishMode)
        return;
    const int pending = victim->getPendingTeamKill();
    if (QZPlayer* killer = playerById(pending & 0xff)) {
        killer->setTeamKillCount(std::max(0, killer->getTeamKillCount() - 1));
        // The penalty is lowered only while it is unserved. With 268 pending, killer 12 loses one
        // team kill and one penalty; with 12 pending he loses just the team kill.
        if (pending & 0x100)
            killer->setUnpaidTeamKillPenalties(std::max(0, killer->getUnpaidTeamKillPenalties() - 1));
    }
    // Cleared even if the killer is gone, so each team kill can be forgiven only once.
    victim->setPendingTeamKill(-1);
}

// The counterpart for punish mode: the team kill is counted here for the first time, and the
// unpaid penalty lengthens the killer's next wait when spawn waves are on.
void GameServer::TKPunish(int victimId)
{
    QZPlayer* victim = playerById(victimId);
    if (!victim || victim->getPendingTeamKill() == -1 || !m_tkPunishMode)
        return;
    const int killerId = victim->getPendingTeamKill() & 0xff;
    // Cleared before the killer is dealt with, so repeated calls cannot count one team kill twice.
    victim->setPendingTeamKill(-1);
    if (QZPlayer* killer = playerById(killerId)) {
        killer->setTeamKillCount(killer->getTeamKillCount() + 1);
        killer->setUnpaidTeamKillPenalties(killer->getUnpaidTeamKillPenalties() + 1);
        // The count already includes this team kill, so a limit of 3 removes the player at his
        // third; 0 turns it off.
        if (m_nrOfTKToKick != 0.0f && static_cast<float>(killer->getTeamKillCount()) >= m_nrOfTKToKick)
            kickPlayer(killerId, false);
    }
}

void GameServer::TKForgive()
{
    // Without a local human player, as on a dedicated server, this does nothing.
    if (QZPlayer* local = localHumanPlayer())
        TKForgive(local->getId());
}

void GameServer::TKPunish()
{
    if (QZPlayer* local = localHumanPlayer())
        TKPunish(local->getId());
}

void GameServer::triggerSpecialGameEvent(int kind, int playerId)
{
    triggerSpecialGameEvent(kind, playerById(playerId));
}

// Kind 1 reports a hit to the attacker and kind 0 a refill; other kinds are ignored. The local
// player is handled directly and others through their connection, so a player with neither gets
// nothing.
void GameServer::triggerSpecialGameEvent(int kind, QZPlayer* player)
{
    if (!player || (kind != 0 && kind != 1))
        return;
    if (player == localHumanPlayer()) {
        // The refill sound of a local soldier has no listener on this server.
        if (kind == 1)
            player->setHitIndicationTime(1.0f);
        return;
    }
    ClientConnection* client = clientOf(player->getId());
    if (!client)
        return;
    if (kind == 0) {
        // A refill event is dropped, not kept for later, if the client has not yet received the
        // database.
        if (rounds::databaseSent(client))
            rounds::queueEvent(client, SpecialGameEvent(0));
    } else {
        rounds::raiseHitIndication(client);
    }
}

} // namespace vorn::qz
