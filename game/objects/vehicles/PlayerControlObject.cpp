#include "game/objects/vehicles/PlayerControlObject.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>

#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

// Classes of libraries above or beside this one, known here by id only.
constexpr std::uint32_t kEngineClass = 38006;
constexpr std::uint32_t kFloatingBundleClass = 38008;
constexpr std::uint32_t kWingClass = 38019;
constexpr std::uint32_t kQZSpawnPointClass = 38045;
constexpr std::uint32_t kWinchClass = 38074;
constexpr std::uint32_t kHookClass = 38075;
constexpr std::uint32_t kMusicPlayerClass = 38077;

// Material of a collision that destroys the position at once.
constexpr int kDestroyingMaterial = 99;
constexpr unsigned int kBelowTerrainFlag = 0x1000000;
constexpr unsigned int kOutsideWorldFlag = 0x2000000;

std::uint32_t classOf(const IObject* object)
{
    return object && object->m_template ? object->m_template->getClassID() : 0;
}

IPlayerControlObject* controlFace(IObject* object)
{
    return object ? static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

// The nearest position at or above object.
IPlayerControlObject* controlAtOrAbove(IObject* object)
{
    for (; object; object = object->m_parent)
        if (IPlayerControlObject* pco = controlFace(object))
            return pco;
    return nullptr;
}

bool isInputPart(std::uint32_t classId)
{
    switch (classId) {
    case CID_CameraTemplate:
    case kWingClass:
    case kEngineClass:
    case kFloatingBundleClass:
    case CID_RotationalBundleTemplate:
    case kWinchClass:
    case kHookClass:
        return true;
    default:
        return false;
    }
}

qz::IGameServer* serverGame()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

} // namespace

IObject* PlayerControlObjectTemplate::createObject() const
{
    return new PlayerControlObject(this);
}

PlayerControlObject::PlayerControlObject(const PlayerControlObjectTemplate* t)
    : Bundle(t), m_pcoId(t->getPcoId()), m_altExitOffset(t->getAltSoldierExitPosition())
{
    updateFlags(0x800, 0);
}

PlayerControlObject::~PlayerControlObject()
{
    if (objectManager)
        objectManager->removePco(this);
}

IBase* PlayerControlObject::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<PlayerControlObject*>(this);
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(self);
    if (iid == IID_IPlayerControlObject)
        return static_cast<IPlayerControlObject*>(self);
    return nullptr;
}

void PlayerControlObject::init()
{
    SimpleObject::init();
    if (!m_parent) {
        postInitPcoId(this);
        postInitCameras(this);
        findPlayerControlObjects(this, m_pcos);
        findSpawnPoints(this, m_spawnPoints);
    }
    collectWeapons(this);
    findPlayerInputObjects(this, m_inputObjects);
    for (IObject* part : m_inputObjects)
        m_inputObjectIds.push_back(part->m_id);
    if (m_aiObject)
        m_aiObject->init();
    if (objectManager)
        objectManager->addPco(this);

    const Vec3& p = getAbsolutePosition();
    float height = 0.0f;
    // The object itself and every descendant.
    if (terrainHeight(p.x, p.z, height) && height > p.y)
        world::updateFlagsRecursive(this, kBelowTerrainFlag, 0);
    else
        world::updateFlagsRecursive(this, 0, kBelowTerrainFlag);
}

void PlayerControlObject::destroy()
{
    if (objectManager)
        objectManager->removePco(this);
    Bundle::destroy();
}

void PlayerControlObject::immediateDestroy()
{
    // The driver's place going away throws out whoever holds the position above.
    if (m_pcoId == 0 && m_parent)
        if (IPlayerControlObject* above = controlAtOrAbove(m_parent))
            above->exit(false);
    if (objectManager)
        objectManager->removePco(this);
    Bundle::immediateDestroy();
}

bool PlayerControlObject::handleCollision(IObject* other, const Vec3& point, const Vec3& normal, const Vec3& speed,
                                          int material, int otherMaterial)
{
    if (otherMaterial == kDestroyingMaterial) {
        if (qz::IGameServer* server = serverGame())
            server->giveDamage(this, 1e10f, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false, true);
        return true;
    }
    if (classOf(other) == CID_ObstacleTemplate) {
        // The obstacle reacts to the touch; the vehicle passes through it.
        other->handleMessage(TemplateMessage(0), nullptr);
        return false;
    }
    return Bundle::handleCollision(other, point, normal, speed, material, otherMaterial);
}

void PlayerControlObject::handleMessage(TemplateMessage kind, IPlayer* player)
{
    const int k = static_cast<int>(kind);
    if (k == 21 && m_occupyingPlayer && qz::game) {
        const qz::QZPlayer* record = qz::getQZPlayer(m_occupyingPlayer);
        if (record && record->getReturnVehicle() != -1) {
            if (record->getReturnVehicle() == static_cast<int>(m_id))
                qz::game->killPlayer(m_occupyingPlayer->getId());
            else
                qz::game->exitVehicle(m_occupyingPlayer, false);
        }
    }
    if (k == 2)
        m_inputRegulationOn = true;
    if (k == 21 && m_occupyingObject && serverGame()) {
        // The occupant dies with the vehicle.
        IObject* occupant = m_occupyingObject;
        exit(false);
        qz::game->destroyObject(occupant);
    }
    if (k == 21 || k == 3 || k == 20)
        m_inputRegulationOn = false;
    if (player && player->getInputId() != m_pcoId && k != 21)
        return;
    Bundle::handleMessage(kind, player);
}

void PlayerControlObject::initNetworkableComp()
{
    if (!m_parent) {
        SimpleObject::initNetworkableComp();
        return;
    }
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_PlayerControlObjectNetworkable);
}

void PlayerControlObject::enter(IPlayer* player, bool force)
{
    if (!player || (m_occupied && !force))
        return;
    m_occupyingPlayer = player;
    m_occupyingObject = player->getVehicle();
    auto* seat = static_cast<SeatObject*>(internalFindFirstChildOfCID(getChild(), CID_SeatObjectTemplate,
                                                                      CID_PlayerControlObjectTemplate));
    if (seat) {
        if ((seat->getSeatFlags() & ISeatObjectTemplate::OnlyAI) && !player->getIsAIPlayer())
            return;
        seat->enter(player);
    } else if (m_occupyingObject) {
        addChild(m_occupyingObject);
        if (auto* soldier = dynamic_cast<QZSoldier*>(m_occupyingObject))
            soldier->setUseSeat(0, "", "");
        m_occupyingObject->updateFlags(1, 0);
    }
    // CONNECT: [W29] forward speed on enter, cockpit level of detail, winch wires, sonar update flag.
    if (!player->setVehicle(this, m_pcoId)) {
        m_occupyingPlayer = nullptr;
        return;
    }
    m_occupied = true;
    // CONNECT: [W29] the soldier's physics off, the AI side and grid, spawn points off on enter.
    const IPlayerRecord* record = playerRecord(player);
    if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
        root->setTeam(record ? record->getTeam() : 0);
    for (IObject* weapon : m_weapons)
        if (auto* arms = dynamic_cast<FireArms*>(weapon))
            arms->setFakeFire(false);
}

void PlayerControlObject::exit(bool keepOccupied)
{
    IObject* occupant = m_occupyingObject;
    if (m_occupyingPlayer && occupant)
        if (IPlayerControlObject* own = controlAtOrAbove(occupant))
            m_occupyingPlayer->setVehicle(occupant, own->getPcoId());
    auto* seat = static_cast<SeatObject*>(internalFindFirstChildOfCID(getChild(), CID_SeatObjectTemplate,
                                                                      CID_PlayerControlObjectTemplate));
    if (seat) {
        seat->exit();
    } else if (occupant) {
        if (occupant->m_parent == this)
            removeChild(occupant);
        occupant->updateFlags(0, 1);
    }
    // CONNECT: [W29] the exit transformation, the soldier's physics back on, the AI grid, floating parts.
    m_useAltExit = false;
    if (m_occupyingPlayer) {
        if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
            root->clearTeam(keepOccupied);
        m_lastOccupyingPlayer = m_occupyingPlayer->getId();
        m_lastOccupiedTime = WorldPref::mWorldTime;
        if (IPlayerControlObject* own = controlAtOrAbove(occupant))
            own->enter(m_occupyingPlayer, false);
        if (!keepOccupied)
            m_occupyingPlayer = nullptr;
    }
    m_occupied = keepOccupied;
    m_occupyingObject = nullptr;
}

bool PlayerControlObject::exitPlayer()
{
    if (!m_occupyingPlayer)
        return m_occupyingObject != nullptr;
    if (IPlayerControlObject* own = controlAtOrAbove(m_occupyingObject))
        own->exitPlayer();
    m_lastOccupyingPlayer = m_occupyingPlayer->getId();
    m_occupied = false;
    m_lastOccupiedTime = WorldPref::mWorldTime;
    m_occupyingPlayer = nullptr;
    if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
        root->clearTeam(false);
    if (m_occupyingObject)
        m_occupyingObject->setUpdateFrequencyType(UpdateFreqencyType(0));
    return m_occupyingObject != nullptr;
}

void PlayerControlObject::setPcoId(int id)
{
    if (m_pcoId == -1)
        m_pcoId = id;
}

void PlayerControlObject::setCurrentCamera(int index)
{
    m_currentCamera = index;
    if (m_cameras.empty() || !m_occupyingPlayer)
        return;
    if (m_cameras.size() == 1)
        m_occupyingPlayer->setCamera(m_cameras.front());
    if (index >= 0 && static_cast<std::size_t>(index) < m_cameras.size())
        m_occupyingPlayer->setCamera(*std::next(m_cameras.begin(), index));
}

void PlayerControlObject::nextCamera()
{
    int next = m_currentCamera + 1;
    if (next < 0 || static_cast<std::size_t>(next) >= m_cameras.size())
        next = 0;
    setCurrentCamera(next);
}

ICameraObject* PlayerControlObject::getActiveCamera()
{
    if (m_cameras.empty())
        return nullptr;
    if (m_cameras.size() == 1)
        return m_cameras.front();
    if (m_currentCamera < 0 || static_cast<std::size_t>(m_currentCamera) >= m_cameras.size())
        return nullptr;
    return *std::next(m_cameras.begin(), m_currentCamera);
}

std::vector<int>& PlayerControlObject::getPcoPosId()
{
    m_pcoPosIds = pcoTemplate()->getPcoPosIds();
    return m_pcoPosIds;
}

IPlayerControlObject* PlayerControlObject::getPreferredPco()
{
    switch (pcoTemplate()->getVehicleType()) {
    case 0:  // heavy tank
    case 1:  // light tank
    case 17: // armoured car
    case 18: // tank hunter
        if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
            if (root != this && !root->isOccupied())
                return root;
        break;
    default:
        break;
    }
    return this;
}

IObject* PlayerControlObject::getWeapon(int index)
{
    if (index < 0 || index >= getNWeapons())
        return nullptr;
    return m_weapons[static_cast<std::size_t>(index)];
}

bool PlayerControlObject::getArtPos()
{
    return pcoTemplate()->getArtPos() && !(m_flags & (kBelowTerrainFlag | kOutsideWorldFlag));
}

void PlayerControlObject::setTeam(int team)
{
    ++m_teamClaims;
    m_team = team;
}

void PlayerControlObject::clearTeam(bool keep)
{
    // A release without a claim has nothing to give back.
    if (m_teamClaims <= 0)
        return;
    if (--m_teamClaims == 0 && !keep && !pcoTemplate()->getDontClearTeamOnExit())
        m_team = 0;
}

void PlayerControlObject::addPlayerInputObject(IObject* object)
{
    if (std::find(m_inputObjects.begin(), m_inputObjects.end(), object) == m_inputObjects.end())
        m_inputObjects.push_back(object);
}

void PlayerControlObject::removePlayerInputObject(IObject* object)
{
    auto it = std::find(m_inputObjects.begin(), m_inputObjects.end(), object);
    if (it != m_inputObjects.end())
        m_inputObjects.erase(it);
}

IBase* PlayerControlObject::getSeat()
{
    return internalFindFirstChildOfCID(getChild(), CID_SeatObjectTemplate, CID_PlayerControlObjectTemplate);
}

IBase* PlayerControlObject::getWinch()
{
    return internalFindFirstChildOfCID(getChild(), kWinchClass, CID_PlayerControlObjectTemplate);
}

IBase* PlayerControlObject::getMusicPlayer()
{
    return internalFindFirstChildOfCID(getChild(), kMusicPlayerClass, 0);
}

IBase* PlayerControlObject::getHook()
{
    return internalFindFirstChildOfCID(getChild(), kHookClass, 0);
}

void PlayerControlObject::setParentCameraToTrackObject(IObject* object)
{
    // The template keeps the object only while it allows one.
    const_cast<PlayerControlObjectTemplate*>(pcoTemplate())->setParentCameraToTrackObject(object);
}

float PlayerControlObject::getSubmarineCurrentDepth() const
{
    return m_physicsNode ? m_physicsNode->getUnderWater() : 0.0f;
}

void PlayerControlObject::getSubmarinePeriscopeDepth(float& periscope, float& oxygen) const
{
    const float* data = pcoTemplate()->getSubmarineData();
    periscope = data[3];
    oxygen = data[4];
}

void postInitPcoId(IObject* root)
{
    if (!root)
        return;
    std::map<int, IPlayerControlObject*> taken;
    std::vector<IPlayerControlObject*> unassigned;
    std::deque<IObject*> work{root};
    while (!work.empty()) {
        IObject* object = work.front();
        work.pop_front();
        if (IPlayerControlObject* pco = controlFace(object)) {
            if (pco->getPcoId() != -1)
                taken.emplace(pco->getPcoId(), pco);
            else
                unassigned.push_back(pco);
        }
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
            work.push_back(child);
    }
    std::size_t next = 0;
    for (int id = 0; next < unassigned.size(); ++id) {
        if (taken.count(id))
            continue;
        unassigned[next]->setPcoId(id);
        taken.emplace(id, unassigned[next]);
        ++next;
    }
}

void findSpawnPoints(IObject* root, std::vector<IObject*>& out)
{
    std::deque<IObject*> work;
    if (root)
        work.push_back(root);
    while (!work.empty()) {
        IObject* object = work.front();
        work.pop_front();
        if (classOf(object) == kQZSpawnPointClass)
            out.push_back(object);
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
            work.push_back(child);
    }
}

void findPlayerInputObjects(IObject* object, std::vector<IObject*>& out)
{
    if (!object)
        return;
    if (isInputPart(classOf(object))) {
        out.push_back(object);
        return;
    }
    std::deque<IObject*> work{object};
    while (!work.empty()) {
        IObject* current = work.front();
        work.pop_front();
        for (IObject* child = current->getChild(); child; child = child->m_nextSibling) {
            if (isInputPart(classOf(child))) {
                out.push_back(child);
                work.push_back(child);
            } else if (!controlFace(child)) {
                work.push_back(child);
            }
        }
    }
}

void collectWeapons(IPlayerControlObject* pco)
{
    if (!pco)
        return;
    pco->clearWeapons();
    auto* object = dynamic_cast<IObject*>(pco);
    if (!object)
        return;
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        internalCollect(pco, child);
}

void internalCollect(IPlayerControlObject* pco, IObject* object)
{
    switch (classOf(object)) {
    case CID_FireArmsTemplate:
    case CID_HandFireArmsTemplate:
    case CID_FireArmsBundleTemplate:
        pco->addWeapon(object);
        return;
    default:
        break;
    }
    if (controlFace(object))
        return;
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        internalCollect(pco, child);
}

} // namespace vorn::mox2::world
