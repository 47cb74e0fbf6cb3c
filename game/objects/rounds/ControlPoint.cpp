/*
 * Runs the capture of a point by the players around it. Each update counts the live players of
 * teams 1 and 2 within the radius and, on a server, moves a signed meter by their margin: negative
 * is team 1's side, positive team 2's. Reaching zero makes the point neutral and passing an end
 * gives it to a team. A change of hands stores the team first and then calls CPDisable or
 * CPEnable, which update the spawn groups and object spawners. Team, held flag and meter have to
 * change together; reset puts all three back from the template.
 */
#include "game/objects/rounds/ControlPoint.h"

#include <algorithm>

#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/objects/items/IAnimatedBundle.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/services/SpawnPointManagerFace.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

constexpr int kCustomCombatPlayMode = 5;
constexpr int kScoreCapture = 0;
constexpr int kScoreDefence = 2;

bool isServer()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

// Where a player stands for the point: the vehicle he will return to when
// he has one, else what he controls; null when neither exists.
IObject* standingObject(IPlayer* player)
{
    if (IObject* returnVehicle = player->getReturnVehicleObject())
        return returnVehicle;
    return player->getVehicle();
}

// The sign test is needed because squaring would turn a radius of -5 into 25; a negative radius
// holds nobody. The edge itself counts as inside, and height is part of the distance.
bool withinRadius(const IObject* object, const Vec3& centre, float radius)
{
    const Vec3 offset = object->getAbsolutePosition() - centre;
    return radius >= 0.0f && offset.dot(offset) <= radius * radius;
}

} // namespace

void* ControlPointTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_ControlPointTemplate || classId == CID_AnimatedBundleTemplate)
        return this;
    return AnimatedBundleTemplate::queryImplementation(classId);
}

IObject* ControlPointTemplate::createObject() const
{
    return new ControlPoint(this);
}

// The play mode is read when the name is given, so a later change of mode does not alter stored
// names. Teams other than 1 and 2 keep the given name in custom combat too.
void ControlPointTemplate::setTeamGeometry(int team, const std::string& name)
{
    std::string geometry = name;
    if (qz::game && static_cast<int>(qz::game->getGamePlayMode()) == kCustomCombatPlayMode) {
        if (team == 1)
            geometry = m_useWallHangingAsCustomCombatFlag ? "O_tunnel_flag_red_m1" : "o_blueflag_m1";
        else if (team == 2)
            geometry = m_useWallHangingAsCustomCombatFlag ? "O_tunnel_flag_blue_m1" : "o_redflag_m1";
    }
    m_teamGeometries.emplace(team, geometry);
}

const std::string* ControlPointTemplate::getTeamGeometry(int team) const
{
    auto it = m_teamGeometries.find(team);
    return it == m_teamGeometries.end() ? nullptr : &it->second;
}

bool ControlPointTemplate::preCache() const
{
    if (!m_teamGeometriesCached) {
        m_teamGeometriesCached = true;
        if (geom::geometryTemplateManager)
            for (const auto& [team, name] : m_teamGeometries)
                if (geom::IGeometryTemplate* geometry = geom::geometryTemplateManager->getTemplate(name))
                    geometry->preCache();
    }
    return AnimatedBundleTemplate::preCache();
}

ControlPoint::ControlPoint(const ControlPointTemplate* t)
    : AnimatedBundle(t), m_pointTemplate(t), m_team(t->getTeam()), m_meter(0.0f)
{
    // An owned point starts at its owner's end: with a conversion time of 5 the limit is 4, so
    // team 1 starts at -4 and team 2 at 4.
    if (m_team == 1)
        m_meter = -meterLimit();
    else if (m_team == 2)
        m_meter = meterLimit();
    updateFlags(isServer() ? static_cast<unsigned int>(OF_HAS_UPDATE) : 0u, OF_VISIBLE);
}

// Repeats the removal done in destroy, so the manager is also told when a point is deleted without
// it; after a destroy it is asked a second time.
ControlPoint::~ControlPoint()
{
    if (objectManager)
        objectManager->removeControlPoint(this);
}

void ControlPoint::init()
{
    AnimatedBundle::init();
    if (objectManager)
        objectManager->addControlPoint(this);
    setTeamGeometry();
    // m_held starts false, so CPEnable gets past its guard and hands the spawn groups and spawners
    // to the starting team.
    if (isServer() && m_team != 0)
        control(0);
}

void ControlPoint::destroy()
{
    if (objectManager)
        objectManager->removeControlPoint(this);
    AnimatedBundle::destroy();
}

void ControlPoint::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_ControlPointNetworkable);
}

void ControlPoint::setTeam(int team)
{
    m_team = team;
    setTeamGeometry();
}

void ControlPoint::setUnderAttack(int team)
{
    m_underAttack = team;
    m_isUnderAttack = team != 0;
}

void ControlPoint::handleUpdate(float dt, unsigned int)
{
    if (!qz::game || static_cast<int>(qz::game->getGameStatus()) != qz::kStatusPlaying)
        return;
    m_timeSinceChange += dt;

    int count[3] = {0, 0, 0};
    if (playerManager) {
        const Vec3& centre = getAbsolutePosition();
        const float radius = getRadius();
        for (IPlayer* player : playerManager->getPlayers()) {
            qz::QZPlayer* record = qz::getQZPlayer(player);
            if (!record || !record->isAlive())
                continue;
            const IObject* body = standingObject(player);
            const int team = record->getTeam();
            if (body && (team == 1 || team == 2) && withinRadius(body, centre, radius))
                ++count[team];
        }
    }
    // A tie, an empty point included, freezes the meter and leaves the under-attack state as it
    // was.
    if (count[1] == count[2]) {
        m_presence = 0;
        return;
    }
    const int dominant = count[1] > count[2] ? 1 : 2;
    // With three of team 1 and one of team 2 the margin is 2; 3 - dominant is the other team's
    // index.
    m_presence = count[dominant] - count[3 - dominant];

    // The margin is already stored by now, so it is reported even when this team cannot move the
    // meter.
    const int affectedBy = m_pointTemplate->getOnlyAffectedByTeam();
    if (affectedBy != 0 && affectedBy != dominant)
        return;
    // The owner regaining the majority ends the attack; otherwise an attacker already recorded is
    // kept.
    if (dominant == m_team)
        setUnderAttack(0);
    else if (m_underAttack == 0)
        setUnderAttack(dominant);
    if (!isServer())
        return;

    const float old = m_meter;
    // The meter runs in player-seconds: with a limit of 4, a margin of 2 takes an enemy point from
    // its end to zero in 2 seconds and captures it just over 2 seconds later.
    const float step = static_cast<float>(m_presence) * dt;
    m_meter = dominant == 1 ? m_meter - step : m_meter + step;
    const float limit = meterLimit();
    // The holder only wins back lost ground on its own side. std::clamp requires the low bound not
    // to exceed the high one, so the limit must not be negative and the conversion time has to be
    // 1 or more.
    if (dominant == m_team) {
        if (dominant == 1)
            m_meter = std::clamp(m_meter, -limit, 0.0f);
        else
            m_meter = std::clamp(m_meter, 0.0f, limit);
        return;
    }
    // Reaching zero from either side neutralises and leaving it does not:
    // with zero on team 1's side, team 2 scored a defence for every neutral
    // point it set out to take and neutralised a point it may not take anew
    // each frame.
    if ((old < 0.0f && m_meter >= 0.0f) || (old > 0.0f && m_meter <= 0.0f)) {
        // The team goes to 0 before CPDisable, because handSpawners passes m_team on to the
        // spawners.
        setTeam(0);
        CPDisable();
        giveScores(kScoreDefence, dominant);
        const int takeableBy = m_pointTemplate->getOnlyTakeableByTeam();
        if (takeableBy != 0 && takeableBy != dominant) {
            m_meter = 0.0f;
            return;
        }
    }
    // The direction of the meter, not the dominant team, names the captor.
    if (old >= -limit && m_meter < -limit) {
        setTeam(1);
        CPEnable();
        giveScores(kScoreCapture, dominant);
        // Landing exactly on the limit does not capture; it has to be passed. The meter is then
        // set back onto the limit, so the new holder starts from its own end.
        m_meter = -limit;
    } else if (old <= limit && m_meter > limit) {
        setTeam(2);
        CPEnable();
        giveScores(kScoreCapture, dominant);
        m_meter = limit;
    }
}

// The team comes as an argument because m_team is already 0 when a neutralisation is scored. The
// place test is the one handleUpdate counts with, so the players who made up the majority are the
// ones who score.
void ControlPoint::giveScores(int msg, int team)
{
    if (!playerManager || !qz::game)
        return;
    const Vec3& centre = getAbsolutePosition();
    const float radius = getRadius();
    for (IPlayer* player : playerManager->getPlayers()) {
        qz::QZPlayer* record = qz::getQZPlayer(player);
        if (!record || !record->isAlive() || record->getTeam() != team)
            continue;
        const IObject* body = standingObject(player);
        if (body && withinRadius(body, centre, radius))
            qz::game->handleScore(player->getId(), msg, -1);
    }
}

// Does nothing on a point already held, so a change of owner has to pass through CPDisable first.
// Spawn groups that may not change team are left alone.
void ControlPoint::CPEnable()
{
    if (m_held)
        return;
    m_held = true;
    m_timeSinceChange = 0.0f;
    if (qz::ISpawnPointManagerFace* spawns = qz::getSpawnPointManagerFace())
        for (int id : m_pointTemplate->getSpawnGroupIds())
            if (qz::QZSpawnGroup* group = spawns->getSpawnGroup(id);
                group && spawns->getSpawnGroupEnableToChangeTeam(group))
                spawns->setSpawnGroupTeam(group, m_team);
    handSpawners(true);
}

// The spawn groups are given team 0 outright, while the spawners get m_team, which the caller has
// to have cleared beforehand.
void ControlPoint::CPDisable()
{
    if (!m_held)
        return;
    m_held = false;
    m_timeSinceChange = 0.0f;
    if (qz::ISpawnPointManagerFace* spawns = qz::getSpawnPointManagerFace())
        for (int id : m_pointTemplate->getSpawnGroupIds())
            if (qz::QZSpawnGroup* group = spawns->getSpawnGroup(id);
                group && spawns->getSpawnGroupEnableToChangeTeam(group))
                spawns->setSpawnGroupTeam(group, 0);
    handSpawners(false);
}

void ControlPoint::handSpawners(bool active)
{
    const int id = m_pointTemplate->getObjectSpawnerId();
    qz::ISpawnPointManagerFace* spawns = qz::getSpawnPointManagerFace();
    // An id of -1 means the template names no object spawner.
    if (id == -1 || !spawns)
        return;
    qz::ISpawnPointManagerFace::ObjectSpawnerList* list = spawns->getObjectSpawner(static_cast<std::uint32_t>(id));
    if (!list)
        return;
    for (ObjectSpawner* spawner : *list) {
        spawner->setTeam(m_team);
        spawner->setActive(active);
    }
}

// The argument reads the other way round: 0 enables, anything else disables.
void ControlPoint::control(int disable)
{
    if (disable)
        CPDisable();
    else
        CPEnable();
}

void ControlPoint::reset()
{
    m_team = m_pointTemplate->getTeam();
    setUnderAttack(0);
    const float limit = meterLimit();
    m_meter = m_team == 1 ? -limit : m_team == 2 ? limit : 0.0f;
    setTeamGeometry();
    // m_held is set to the opposite of the wanted state so that the guard in CPEnable or CPDisable
    // lets the call through. Without that, a point still held by the other team would leave its
    // spawn groups and spawners there after a reset.
    if (m_team != 0) {
        m_held = false;
        CPEnable();
    } else {
        m_held = true;
        CPDisable();
    }
}

void ControlPoint::setTeamGeometry()
{
    IObject* child = getChild();
    auto* bundle = child ? static_cast<IAnimatedBundle*>(child->queryInterface(IID_IAnimatedBundle)) : nullptr;
    if (!bundle)
        return;
    // A team without a stored geometry still makes the call below, with an empty name.
    const std::string* geometry = m_pointTemplate->getTeamGeometry(m_team);
    bundle->setGeometry(geometry ? *geometry : std::string());
}

} // namespace vorn::mox2::world
