/*
 * Each query or change goes to one of three places: the engine player held, the game player behind
 * it, or that player's render view. Name, ids, camera and vehicles come straight from the held
 * player, while team, spawn choices, shots and input go through getQZPlayer, which looks the game
 * player up again once setPlayer has changed the pointer. Every step of such a chain is tested for
 * null before the next, so a missing link ends in the empty answer. Two static fallbacks, an empty
 * name and an identity matrix, back the getters that answer by reference.
 */
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AIPlayerAlive.h"

#include "core/math/RenderView.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "io/input/PlayerInput.h"
#include "net/connection/PlayerAction.h"

namespace vorn::qz::ai {

namespace {

// getName answers by reference, so the empty name must outlive the call; a local or temporary
// string would leave the caller with a dangling reference.
const std::string& noName()
{
    static const std::string none;
    return none;
}

// Built on first use, so an AIPlayer constructed during static initialisation still finds a
// finished matrix.
const mox2::Mat4& identity()
{
    static const mox2::Mat4 matrix;
    return matrix;
}

// Every AI component of a world object is an AIObject.
AIObject* aiObjectOf(mox2::world::IObject* object)
{
    if (!object)
        return nullptr;
    // The cast is unchecked and rests on the rule above: a component of another class stored in
    // m_aiObject would be misread here. An object without a component gives null.
    return static_cast<AIObject*>(object->m_aiObject);
}

mox2::rend::IRenderView* renderView(const AIPlayer& player)
{
    QZPlayer* qz = player.getQZPlayer();
    return qz ? qz->getRenderView() : nullptr;
}

} // namespace

const mox2::Mat4* AIPlayer::identityMatrix = nullptr;

AIPlayer::AIPlayer()
{
    // The other two constructors delegate down to this one, so the pointer is set before a member
    // function can dereference it.
    if (!identityMatrix)
        identityMatrix = &identity();
}

AIPlayer::AIPlayer(mox2::world::IPlayer* player) : AIPlayer()
{
    m_player = player;
}

// The cast selects the engine-player constructor; without it this constructor would delegate to
// itself.
AIPlayer::AIPlayer(QZPlayer* player) : AIPlayer(static_cast<mox2::world::IPlayer*>(player)) {}

// Stores the player it resolved for along with the result, even when the result is null. A held
// player with no game player behind it is therefore not looked up on every call.
QZPlayer* AIPlayer::resolveQZPlayer() const
{
    m_qzPlayer = vorn::qz::getQZPlayer(m_player);
    m_resolvedFor = m_player;
    return m_qzPlayer;
}

const std::string& AIPlayer::getName() const
{
    return m_player ? m_player->getName() : noName();
}

void AIPlayer::setName(const std::string& name)
{
    if (m_player)
        m_player->setName(name);
}

int AIPlayer::getId() const
{
    return m_player ? m_player->getId() : -1;
}

int AIPlayer::getInputId() const
{
    return m_player ? m_player->getInputId() : -1;
}

bool AIPlayer::getIsAlive() const { return playerIsAlive(*this); }

void AIPlayer::setIsAlive(bool alive)
{
    if (QZPlayer* player = getQZPlayer())
        player->setIsAlive(alive);
}

int AIPlayer::getSpawnGroup() const
{
    QZPlayer* player = getQZPlayer();
    return player ? player->getSpawnGroup() : 0;
}

void AIPlayer::setSpawnGroup(int group)
{
    if (QZPlayer* player = getQZPlayer())
        player->setSpawnGroup(group);
}

int AIPlayer::getSpawnKit() const
{
    QZPlayer* player = getQZPlayer();
    return player ? player->getKit() : 0;
}

void AIPlayer::setSpawnKit(int kit)
{
    if (QZPlayer* player = getQZPlayer())
        player->setKit(kit);
}

int AIPlayer::getSide() const
{
    QZPlayer* player = getQZPlayer();
    return player ? player->getTeam() : 0;
}

void AIPlayer::setSide(int side)
{
    if (QZPlayer* player = getQZPlayer())
        player->setTeam(side);
}

const mox2::Mat4& AIPlayer::getCameraTransformation() const
{
    mox2::world::ICameraObject* camera = m_player ? m_player->getCamera() : nullptr;
    // The camera face is asked for its world object, which carries the transformation; a camera
    // that gives none is treated like a missing camera.
    auto* object =
        camera ? static_cast<mox2::world::IObject*>(camera->queryInterface(mox2::world::IID_IObject)) : nullptr;
    return object ? object->getAbsoluteTransformation() : *identityMatrix;
}

void AIPlayer::getCameraLookAtTransformation(mox2::Mat4& out) const
{
    if (mox2::world::ICameraObject* camera = m_player ? m_player->getCamera() : nullptr)
        camera->getTransformation(0.0f, out);
    else
        out.setIdentity();
}

AIObject* AIPlayer::getSoldier() const
{
    return m_player ? aiObjectOf(m_player->getSoldierVehicle()) : nullptr;
}

AIObject* AIPlayer::getCurrentVehicle() const
{
    return m_player ? aiObjectOf(m_player->getVehicle()) : nullptr;
}

int AIPlayer::getPlayerControlObjectId() const
{
    // Starts at the vehicle itself and climbs the parents, so the nearest player-control object
    // wins: for a seat inside a tank that both have the face, the seat's id is returned.
    for (mox2::world::IObject* object = m_player ? m_player->getVehicle() : nullptr; object;
         object = object->m_parent) {
        if (auto* pco = static_cast<mox2::world::IPlayerControlObject*>(
                object->queryInterface(mox2::world::IID_IPlayerControlObject)))
            return pco->getPcoId();
    }
    return -1;
}

int AIPlayer::getNumShotsFired(Weapon* weapon) const
{
    QZPlayer* player = getQZPlayer();
    mox2::world::IObject* object = player && weapon ? weapon->getObject() : nullptr;
    if (!object || !object->m_template)
        return 0;
    // Shots are counted by template id, not by weapon object: two weapons made from one template
    // share a count, and each reports the total of both.
    const TemplateCountMap& shots = player->getBulletsFired();
    const auto it = shots.find(static_cast<std::int32_t>(object->m_template->getId()));
    return it == shots.end() ? 0 : it->second;
}

float AIPlayer::getFieldOfView() const
{
    mox2::rend::IRenderView* view = renderView(*this);
    return view ? view->getFieldOfView() : 0.0f;
}

float AIPlayer::getStandardFieldOfView() const
{
    mox2::rend::IRenderView* view = renderView(*this);
    return view ? view->getStartFieldOfView() : 0.0f;
}

float AIPlayer::getFieldOfViewModifier() const
{
    mox2::rend::IRenderView* view = renderView(*this);
    return view ? view->getFieldOfViewModifier() : 0.0f;
}

float AIPlayer::getViewDistance() const
{
    mox2::rend::IRenderView* view = renderView(*this);
    return view ? view->getViewDistance() : 0.0f;
}

void AIPlayer::setViewDistance(float distance)
{
    if (mox2::rend::IRenderView* view = renderView(*this))
        view->setViewDistance(distance);
}

bool AIPlayer::removePlayerFromGame()
{
    if (!m_player || !game)
        return false;
    // The game server is looked up before anything is changed, so a false from here leaves the
    // player in its vehicle and its free camera alive.
    auto* server = static_cast<IGameServer*>(game->queryInterface(IID_IGameServer));
    if (!server)
        return false;
    // The vehicle exit and the camera clean-up both need the player, so they come before the
    // server is told to destroy it.
    game->exitVehicle(m_player, false);
    if (QZPlayer* player = getQZPlayer())
        if (mox2::world::IObject* freeCamera = player->getFreeCamera())
            game->destroyObject(freeCamera);
    return server->destroyPlayer(m_player->getId());
}

bool AIPlayer::addInput(mox2::io::PlayerInput* input)
{
    QZPlayer* player = getQZPlayer();
    ActionBuffer* buffer = player ? player->getActionBuffer() : nullptr;
    if (!buffer || !input)
        return false;
    // The input is packed into a local action, so one call queues one action and a later change to
    // the caller's input needs another call.
    PlayerAction action;
    action.set(*input);
    // No stamp of its own: the buffer numbers the bot's actions in sequence.
    buffer->add(action);
    return true;
}

} // namespace vorn::qz::ai
