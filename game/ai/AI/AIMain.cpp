#include "game/ai/AI/AIMain.h"
#include "core/classes/KeptCast.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AICollisionHandler.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIBase/AIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/BotManager.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/QZEnvironment.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"

namespace vorn::qz::ai {

namespace {

timeval systemClock()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return now;
}

AIMain::Clock g_clock = &systemClock;
AIMain::SAIFactory g_createSAI = nullptr;

// The factor of the budget left to the strategic AI and the bots together.
constexpr double kSharedBudget = 0.95;

} // namespace

void AIMain::setClock(Clock clock)
{
    g_clock = clock ? clock : &systemClock;
}

void AIMain::setSAIFactory(SAIFactory factory)
{
    g_createSAI = factory;
}

int AIMain::mapPosBits(float worldSize, float engineWorldSize)
{
    // The logarithm of 0 has no bit count: a world size not set yet is the
    // engine's.
    const float size = worldSize > 0.0f ? worldSize : engineWorldSize;
    // The path-finding maps have 2^bits cells a side: the engine's size may
    // be anything, and no size gives more than the AI settings' largest.
    const double bits = std::trunc(std::log(size) / std::log(2.0) + 0.1);
    if (!(bits > 0.0))
        return 0;
    return bits < kMaxMapPosBits ? static_cast<int>(bits) : kMaxMapPosBits;
}

AIMain::AIMain()
{
    SCurve::init();
    JCurve::init();
    DecleiningSlopeCurve::init();
    m_random.mState = static_cast<std::int32_t>(std::time(nullptr) & 0x7fffffff);
    setMapPosFormat();
    m_frameStart = g_clock();
    createParts();
    if (AIRadio::m_instance)
        AIRadio::m_instance->setLastUpdateTime(m_gameTime);
    mox2::world::objectAIMain = this;
}

AIMain::~AIMain()
{
    if (mox2::world::objectAIMain == this)
        mox2::world::objectAIMain = nullptr;
    deleteSAIs();
    deleteParts();
    delete m_environment;
    for (auto& [id, holder] : m_frustums)
        delete holder;
}

void AIMain::setMapPosFormat()
{
    IAISettings* settings = IAISettings::instance;
    const int bitsX = mapPosBits(settings ? settings->getWorldMapSizeX() : 0.0f, mox2::WorldPref::mWorldMapSizeX);
    const int bitsZ = mapPosBits(settings ? settings->getWorldMapSizeZ() : 0.0f, mox2::WorldPref::mWorldMapSizeZ);
    MapPos::setSizeInBits(bitsX, 32, bitsZ);
    MapPos::setScale(1.0f, 1.0f, 1.0f);
}

void AIMain::createParts()
{
    m_collisionHandler = new AICollisionHandler();
    m_pathfinding = new AIPathfinding();
    m_debugRenderer = new AIDebugRenderer();
    m_botManager = new BotManager();
}

void AIMain::deleteParts()
{
    // The collision handler goes first: the game may still report shots.
    delete m_collisionHandler;
    m_collisionHandler = nullptr;
    delete m_debugRenderer;
    m_debugRenderer = nullptr;
    delete m_botManager;
    m_botManager = nullptr;
    delete m_pathfinding;
    m_pathfinding = nullptr;
}

void AIMain::deleteSAIs()
{
    for (ISAI*& sai : m_sai) {
        delete sai;
        sai = nullptr;
    }
}

const char* AIMain::init(int)
{
    m_initialised = true;
    // A second init replaces the environment: its grids follow the settings.
    delete m_environment;
    m_environment = nullptr;
    m_environment = new QZEnvironment();
    return "AIMain initiated.";
}

double AIMain::getUpdateTime()
{
    const timeval now = g_clock();
    return static_cast<double>(now.tv_sec - m_frameStart.tv_sec) +
           static_cast<double>(now.tv_usec - m_frameStart.tv_usec) / 1000000.0;
}

void AIMain::tick(float dt)
{
    m_timeIncrease = dt;
    m_gameTime += dt;
}

void AIMain::setSkipFramesDif(int skippedFrames)
{
    m_skipFramesDif = skippedFrames - m_lastSkippedFrames;
    m_lastSkippedFrames = skippedFrames;
}

unsigned AIMain::botCount() const
{
    return IBotManager::instance ? IBotManager::instance->getBotCount() : 0;
}

int AIMain::sides() const
{
    // The per-side tables hold sides 1 and 2 only.
    const int n = IAISettings::instance ? IAISettings::instance->getNSides() : 0;
    return n < 0 ? 0 : (n > 2 ? 2 : n);
}

bool AIMain::action(float dt)
{
    checkpointPassed("AI Begin");
    const double budget = static_cast<double>(getTimeIncrease()) * m_aiSystemQuotient;
    m_frameStart = g_clock();

    checkpointPassed("AIRadio::updateRadioBegin");
    if (AIRadio::m_instance)
        AIRadio::m_instance->update();
    checkpointPassed("AIRadio::updateRadioEnd");

    g_smokymanager.tick(dt);

    if (m_saiEnabled) {
        checkpointPassed("SAI::updateBegin");
        if (ISAI* sai = getSAI(static_cast<int>(m_roundRobin) + 1))
            sai->update(static_cast<float>(budget * kSharedBudget * m_saiShare));
        if (const int n = sides())
            m_roundRobin = (m_roundRobin + 1) % static_cast<unsigned>(n);
        checkpointPassed("SAI::updateEnd");
    }

    if (IAIScriptManager::m_instance)
        IAIScriptManager::m_instance->updateRunningScripts();

    if (IAICollisionHandler::instance)
        IAICollisionHandler::instance->updateBotProjectiles();

    checkpointPassed("BotManager::actionBegin");
    if (IBotManagerModifier* bots = IBotManagerModifier::instance)
        bots->action(m_saiEnabled ? budget * kSharedBudget * m_botShare : budget * kSharedBudget);
    checkpointPassed("BotManager::actionEnd");

    if (AILODManager* lod = AILODManager::m_instance) {
        checkpointPassed("AILODManager::updateBotsBegin");
        lod->updateBots();
        checkpointPassed("AILODManager::updateBotsEnd");
        checkpointPassed("AILODManager::updatePlayersBegin");
        lod->updatePlayers();
        checkpointPassed("AILODManager::updatePlayersEnd");
    }

    if (getUpdateTime() > budget)
        return true;

    playSoundEffects(budget - getUpdateTime());
    checkpointPassed("AIDebugRenderer::updateBegin");
    m_debugRenderer->setEnable(isRenderStatsEnabled());
    m_debugRenderer->update();
    checkpointPassed("AIDebugRenderer::updateEnd");
    placeAttachedCamera();
    checkpointPassed("AI End");
    return true;
}

void AIMain::placeAttachedCamera()
{
    if (!m_attachCamera || !IBotManager::instance)
        return;
    Bot* bot = IBotManager::instance->getBot(m_attachedBot);
    Information* record = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
    mox2::world::IObject* equipment = record && record->m_object ? record->m_object->getObject() : nullptr;
    // The dedicated server has no local human player, so nothing is placed.
    mox2::world::IPlayer* human =
        equipment && mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    mox2::world::ICameraObject* camera = human ? human->getCamera() : nullptr;
    auto* cameraObject =
        camera ? static_cast<mox2::world::IObject*>(camera->queryInterface(mox2::world::IID_IObject)) : nullptr;
    if (!cameraObject || !bot->getPlayer())
        return;
    mox2::Mat4 placed = bot->getPlayer()->getCameraTransformation();
    const mox2::Vec3 back = placed.getRow(2) * equipment->getBoundingRadius();
    placed.m[3][0] -= back.x;
    placed.m[3][1] -= back.y;
    placed.m[3][2] -= back.z;
    cameraObject->setAbsoluteTransformation(placed);
}

bool AIMain::reset()
{
    deleteSAIs();
    deleteParts();
    m_saiMapX = 32;
    m_saiMapY = 32;
    m_renderSide = 1;
    m_aiSystemQuotient = 0.2;
    m_attachedBot = 0;
    m_snoopBot = 0;
    m_initialised = false;
    m_saiEnabled = false;
    m_showBotUrgencies = false;
    m_validateDataStructures = false;
    m_attachCamera = false;
    m_botShare = 0.75;
    m_saiShare = 0.25;
    m_botStatisticUpdateSpeed = 3.0;
    m_gameTime = 0.0f;
    m_timeIncrease = 0.0f;
    setMapPosFormat();
    m_frameStart = g_clock();
    createParts();
    if (IAIDebugRenderer::instance)
        IAIDebugRenderer::instance->reset();
    if (IAIPathfinding::instance)
        IAIPathfinding::instance->reset();
    if (IBotManagerModifier::instance)
        IBotManagerModifier::instance->reset();
    return true;
}

bool AIMain::resetLevel()
{
    StrategicObjectManager::getInstance()->resetAreas();
    bool all = true;
    for (ISAI* sai : m_sai)
        if (sai && !sai->reset())
            all = false;
    if (IAICollisionHandler::instance)
        IAICollisionHandler::instance->reset();
    return all;
}

mox2::world::IPlayer* AIMain::popPlayer()
{
    if (m_playerQueue.empty())
        return nullptr;
    mox2::world::IPlayer* first = m_playerQueue.front();
    m_playerQueue.pop_front();
    return first;
}

void AIMain::setAStarResources(unsigned count, bool unspawned)
{
    IAIPathfindingSetup* paths = IAIPathfindingSetup::instance;
    if (!paths)
        return;
    if (count <= 7)
        paths->setNAStarResources(count);
    else
        paths->setNAStarResources(unspawned ? (count + 1) / 2 : count / 2);
}

void AIMain::handToSAI(int side)
{
    IBotManager* bots = IBotManager::instance;
    const unsigned count = botCount();
    if (!bots || count == 0)
        return;
    if (ISAI* sai = getSAI(side))
        sai->addBot(bots->getBot(count - 1));
}

bool AIMain::addBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                    mox2::world::IObject* equipment)
{
    IBotManagerModifier* bots = IBotManagerModifier::instance;
    if (!bots || !bots->addBot(player, side, morale, weights, equipment))
        return false;
    handToSAI(side);
    setAStarResources(botCount(), false);
    return true;
}

bool AIMain::addUnspawnedBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights)
{
    IBotManagerModifier* bots = IBotManagerModifier::instance;
    const int maximum = IAISettings::instance ? IAISettings::instance->getMaxNBots() : -1;
    // An unset maximum (-1) compares as the largest count.
    if (!bots || botCount() >= static_cast<unsigned>(maximum))
        return false;
    bots->addUnspawnedBot(player, side, morale, weights);
    handToSAI(side);
    setAStarResources(botCount(), true);
    return true;
}

bool AIMain::activateBot(mox2::world::IPlayer* player, int side, const std::string& name)
{
    if (!player)
        return false;
    if (IBotManagerModifier::instance && IBotManagerModifier::instance->reactivateBot(player, side, name))
        return true;
    IAISettings* settings = IAISettings::instance;
    return addUnspawnedBot(player, side, settings ? settings->getStandardMoralAdmin(side) : nullptr,
                           settings ? settings->getStandardPersonality(side) : nullptr);
}

bool AIMain::deactivateBot(int& playerId, int side)
{
    // Deactivation detaches the bot's game player, so the player ids of the side are read beforehand.
    std::vector<std::pair<Bot*, int>> players;
    if (IBotManager* manager = IBotManager::instance)
        for (unsigned i = 0; i < manager->getBotCount(); ++i)
            if (Bot* candidate = manager->getBot(i); candidate && candidate->getSide() == side)
                players.emplace_back(candidate, candidate->getPlayerId());
    const int botId = IBotManagerModifier::instance ? IBotManagerModifier::instance->deactivateBot(side) : -1;
    Bot* bot = botId == -1 || !IBotManager::instance ? nullptr
                                                      : IBotManager::instance->getBotFromId(static_cast<unsigned>(botId));
    if (!bot) {
        playerId = -1;
        return false;
    }
    if (ISAI* sai = getSAI(side))
        sai->removeBot(bot);
    const auto known = std::find_if(players.begin(), players.end(), [&](const auto& entry) { return entry.first == bot; });
    playerId = known != players.end() ? known->second : bot->getPlayerId();
    return true;
}

bool AIMain::deactivateBot(int playerId)
{
    const int botId =
        IBotManagerModifier::instance ? IBotManagerModifier::instance->deactivateBotFromPlayerId(playerId) : -1;
    Bot* bot = botId == -1 || !IBotManager::instance ? nullptr
                                                      : IBotManager::instance->getBotFromId(static_cast<unsigned>(botId));
    if (!bot)
        return botId != -1;
    if (ISAI* sai = getSAI(bot->getSide()))
        sai->removeBot(bot);
    return true;
}

void AIMain::setAISystemComponentsQuotient(unsigned bots, unsigned strategic)
{
    const std::uint32_t sum = static_cast<std::uint32_t>(bots) + static_cast<std::uint32_t>(strategic);
    if (sum == 0)
        return;
    m_botShare = static_cast<double>(bots) / static_cast<double>(sum);
    m_saiShare = static_cast<double>(strategic) / static_cast<double>(sum);
}

void AIMain::createSAI()
{
    for (int side = 1; side <= sides(); ++side) {
        const mox2::Vec2 worldMin(0.0f, 0.0f);
        const mox2::Vec2 worldMax(mox2::WorldPref::mWorldMapSizeX, mox2::WorldPref::mWorldMapSizeZ);
        ISAI* made = g_createSAI ? g_createSAI(side, m_saiMapX, m_saiMapY, worldMin, worldMax)
                                 : ISAI::create(side, m_saiMapX, m_saiMapY, worldMin, worldMax);
        delete m_sai[side];
        m_sai[side] = made;
    }
}

ISAI* AIMain::getSAI(int side)
{
    return side == 1 || side == 2 ? m_sai[side] : nullptr;
}

void AIMain::setSAIMapXDimension(int cells)
{
    m_saiMapX = cells;
    for (ISAI* sai : m_sai)
        if (sai)
            sai->setMapXDimension(cells);
}

void AIMain::setSAIMapYDimension(int cells)
{
    m_saiMapY = cells;
    for (ISAI* sai : m_sai)
        if (sai)
            sai->setMapYDimension(cells);
}

void AIMain::updateAIObject(IAIObject* object)
{
    if (auto* aiObject = mox2::keptCast<AIObject>(object))
        aiObject->positionChanged();
}

void AIMain::setPlayerExitedVehicle(IAIObject* vehicle)
{
    auto* object = mox2::keptCast<AIObject>(vehicle);
    if (!object || !(object->getFlags() & (1u << AIOUnit)))
        return;
    if (AIObjectPlugIn* unit = object->getPlugIn(AIOUnit); unit && unit->getId() == AIOUnit)
        static_cast<AIObjectUnit*>(unit)->setPlayerExitedTime(IAITimer::instance ? IAITimer::instance->getGameTime()
                                                                                 : 0.0f);
}

float AIMain::getAIRandomValue()
{
    return mox2::uniformFromRaw(m_random.getRaw());
}

bool AIMain::isHumanPlayer(int handle)
{
    Information* record = resolveInformation(static_cast<std::uint32_t>(handle));
    return record && isHumanPlayer(record->m_object);
}

bool AIMain::isHumanPlayer(IAIObject* object)
{
    mox2::world::IObject* world = object ? object->getObject() : nullptr;
    auto* control = world ? static_cast<mox2::world::IPlayerControlObject*>(
                                world->queryInterface(mox2::world::IID_IPlayerControlObject))
                          : nullptr;
    mox2::world::IPlayer* player = control ? control->getOccupingPlayer() : nullptr;
    return player && !player->getIsAIPlayer();
}

bool AIMain::botIsParachuting(Information* record)
{
    AIObject* object = record ? record->m_object : nullptr;
    return object && objectIsParachuting(object->getObject());
}

bool AIMain::objectIsParachuting(mox2::world::IObject* object)
{
    auto* control = object ? static_cast<mox2::world::IPlayerControlObject*>(
                                 object->queryInterface(mox2::world::IID_IPlayerControlObject))
                           : nullptr;
    QZPlayer* player = control ? getQZPlayer(control->getOccupingPlayer()) : nullptr;
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (!vehicle || !vehicle->m_template || vehicle->m_template->getClassID() != mox2::world::CID_QZSoldierTemplate)
        return false;
    auto* soldier = mox2::keptCast<mox2::world::QZSoldier>(vehicle);
    return soldier && soldier->isParachuting();
}

void AIMain::renderLODStats(mox2::IFont*, mox2::IFont*)
{
    // The server has no view to convert the texts' positions with, so the
    // walk over the bots ends before the first text.
}

void AIMain::showAll(bool on)
{
    m_showBotUrgencies = m_showStrategies = m_showSAIStats = m_showBotStats = m_showStrategicAreas = on;
}

void AIMain::showStrategic(bool on)
{
    m_showStrategies = m_showSAIStats = m_showStrategicAreas = on;
}

void AIMain::showBot(bool on)
{
    m_showBotUrgencies = m_showBotStats = on;
}

void AIMain::addFrustumToDraw(unsigned id, const mox2::Frustum& frustum)
{
    auto found = m_frustums.find(id);
    if (found != m_frustums.end()) {
        found->second->time = m_gameTime;
        return;
    }
    m_frustums[id] = new FrustumHolder{m_gameTime, frustum};
}

void AIMain::drawFrustums()
{
    for (auto it = m_frustums.begin(); it != m_frustums.end();) {
        if (m_gameTime - it->second->time > 10.0f) {
            delete it->second;
            it = m_frustums.erase(it);
        } else {
            ++it;
        }
    }
}

void AIMain::setAttachCamera(bool on)
{
    // Only attaching looks at the bots: with none it stays detached, and an
    // index that bots removed since then left behind starts again at 0.
    if (on && !m_attachCamera) {
        const unsigned count = botCount();
        if (count == 0)
            return;
        if (m_attachedBot >= count)
            m_attachedBot = 0;
    }
    m_attachCamera = on;
}

void AIMain::attachCameraCycle()
{
    if (!m_attachCamera)
        return;
    const unsigned count = botCount();
    m_attachedBot = count == 0 || m_attachedBot + 1 >= count ? 0 : m_attachedBot + 1;
}

} // namespace vorn::qz::ai
