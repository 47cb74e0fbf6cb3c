#pragma once
// The AI at run time: once per simulated frame of a playing game it spends a
// share of the frame's step on the radio, one side's strategic AI, the
// scripts, the bots' projectiles, the bots and their level of detail. It
// owns the parts that exist once per AI, keeps the AI clock and generator,
// brings bots in and out, and holds the debug switches of the AI console.

#include <sys/time.h>

#include <cstdint>
#include <list>
#include <map>

#include "core/math/Frustum.h"
#include "core/math/Random.h"
#include "core/math/Vec.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"

namespace vorn::qz::ai {

class AICollisionHandler;
class AIDebugRenderer;
class BotManager;
class AIPathfinding;
class BotMoralAdmin;
class QZEnvironment;

class AIMain : public IAITimer, public IAIMain, public mox2::world::IObjectAIMain {
public:
    // The wall clock the frame budget is measured with.
    using Clock = timeval (*)();
    // Makes the strategic AI of a side in place of ISAI::create (tests).
    using SAIFactory = ISAI* (*)(int side, int mapX, int mapY, const mox2::Vec2& worldMin,
                                 const mox2::Vec2& worldMax);

    struct SoundEffect {};
    struct FrustumHolder {
        float time;
        mox2::Frustum frustum;
    };

    AIMain();
    ~AIMain() override;

    static void setClock(Clock clock);
    // Null restores ISAI::create.
    static void setSAIFactory(SAIFactory factory);
    // Bits of a map position axis for a world size; a size of 0 or less
    // takes the engine's.
    // Bits of a path-finding map's side: 16 for the largest world of the AI
    // settings (65536 units).
    static constexpr int kMaxMapPosBits = 16;
    static int mapPosBits(float worldSize, float engineWorldSize);

    const char* init(int);

    // IAITimer
    float getGameTime() override { return m_gameTime; }
    float getTimeIncrease() override { return m_timeIncrease; }
    double getUpdateTime() override;
    // Both faces share it.
    bool reset() override;

    // IAIMain
    void addNewPlayer(mox2::world::IPlayer* player) override { m_playerQueue.push_back(player); }
    mox2::world::IPlayer* popPlayer() override;
    bool activateBot(mox2::world::IPlayer* player, int side, const std::string& name) override;
    bool deactivateBot(int& playerId, int side) override;
    bool deactivateBot(int playerId) override;
    bool isInitialised() override { return m_initialised; }
    void resetGameTime() override { m_gameTime = 0.0f; }
    void tick(float dt) override;
    void setSkipFramesDif(int skippedFrames) override;
    int skipFramesDif() override { return m_skipFramesDif; }
    bool action(float dt) override;
    bool getSAIEnable() override { return m_saiEnabled; }
    ISAI* getSAI(int side) override;
    void draw(mox2::rend::IRenderView*) override {}
    bool isDrawEnabled() override { return m_gameTime < m_lastDrawTime + 1.0f; }
    void renderStats(mox2::IFont*, mox2::IFont*) override {}
    void renderLODStats(mox2::IFont*, mox2::IFont*) override;
    bool isRenderStatsEnabled() override { return m_gameTime < m_lastStatsRenderTime + 1.0f; }
    void updateAIObject(IAIObject* object) override;
    bool resetLevel() override;
    void queueSoundEffect(const mox2::Vec3&, int, int) override {}
    void playSoundEffects(const double&) override {}
    void setQZTAISystemQuotient(double quotient) override { m_qztAISystemQuotient = quotient; }
    double qztAISystemQuotient() override { return m_qztAISystemQuotient; }
    void setAISystemQuotient(const double& quotient) override { m_aiSystemQuotient = quotient; }
    double getAISystemQuotient() override { return m_aiSystemQuotient; }
    void setPlayerExitedVehicle(IAIObject* vehicle) override;
    float getAIRandomValue() override;
    bool showAIStats() override { return m_showSAIStats; }
    bool isHumanPlayer(int handle) override;
    bool isHumanPlayer(IAIObject* object) override;
    bool botIsParachuting(Information* record) override;
    // A soldier in the air on its parachute occupies the object; false at the
    // first missing link.
    static bool objectIsParachuting(mox2::world::IObject* object);

    // Bots.
    bool addBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                mox2::world::IObject* equipment);
    bool addUnspawnedBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights);

    // Time shares.
    void setAISystemComponentsQuotient(unsigned bots, unsigned strategic);
    double getBotManagerQuotient() const { return m_botShare; }
    double getSAIQuotient() const { return m_saiShare; }
    void setBotStatisticUpdateSpeed(double speed) { m_botStatisticUpdateSpeed = speed < 0 ? -speed : speed; }
    double getBotStatisticUpdateSpeed() const { return m_botStatisticUpdateSpeed; }

    // Strategic AI.
    void createSAI();
    bool setSAIEnable(bool on) { return m_saiEnabled = on; }
    void setSAIMapXDimension(int cells);
    void setSAIMapYDimension(int cells);
    int getSAIMapXDimension() const { return m_saiMapX; }
    int getSAIMapYDimension() const { return m_saiMapY; }

    // Debug display.
    void setRenderSide(int side) { m_renderSide = side; }
    int getRenderSide() const { return m_renderSide; }
    void setSnoopBot(int bot) { m_snoopBot = bot; }
    int getSnoopBot() const { return m_snoopBot; }
    void setValidateDataStructuresEnabled(bool on) { m_validateDataStructures = on; }
    bool getValidateDataStructuresEnabled() const { return m_validateDataStructures; }
    void setShowBotUrgencies(bool on) { m_showBotUrgencies = on; }
    bool getShowBotUrgencies() const { return m_showBotUrgencies; }
    void setShowBotSpawnCoord(bool on) { m_showBotSpawnCoord = on; }
    bool getShowBotSpawnCoord() const { return m_showBotSpawnCoord; }
    void setShowStrategies(bool on) { m_showStrategies = on; }
    bool getShowStrategies() const { return m_showStrategies; }
    void setShowSAIStats(bool on) { m_showSAIStats = on; }
    bool getShowSAIStats() const { return m_showSAIStats; }
    void setShowBotStats(bool on) { m_showBotStats = on; }
    bool getShowBotStats() const { return m_showBotStats; }
    void setShowStrategicAreas(bool on) { m_showStrategicAreas = on; }
    bool getShowStrategicAreas() const { return m_showStrategicAreas; }
    void showAll(bool on);
    void showStrategic(bool on);
    void showBot(bool on);
    void addFrustumToDraw(unsigned id, const mox2::Frustum& frustum);
    void drawFrustums();
    const std::map<unsigned, FrustumHolder*>& frustums() const { return m_frustums; }
    void setAttachCamera(bool on);
    void attachCameraCycle();
    bool getAttachCamera() const { return m_attachCamera; }
    unsigned getAttachedBot() const { return m_attachedBot; }

    mox2::Random& random() { return m_random; }
    AIDebugRenderer* debugRenderer() const { return m_debugRenderer; }

private:
    void setMapPosFormat();
    void createParts();
    void deleteParts();
    void deleteSAIs();
    void setAStarResources(unsigned botCount, bool unspawned);
    void handToSAI(int side);
    unsigned botCount() const;
    int sides() const;
    void placeAttachedCamera();

    mox2::Random m_random;
    float m_gameTime = 0.0f;
    float m_timeIncrease = 0.0f;
    double m_qztAISystemQuotient = 0.2;
    int m_skipFramesDif = 0;
    int m_lastSkippedFrames = 0;
    double m_aiSystemQuotient = 0.2;
    double m_botShare = 0.875;
    double m_saiShare = 0.125;
    double m_botStatisticUpdateSpeed = 3.0;
    std::list<mox2::world::IPlayer*> m_playerQueue;
    bool m_initialised = false;
    bool m_saiEnabled = false;
    int m_renderSide = 1;
    int m_snoopBot = 0;
    bool m_showBotUrgencies = false;
    bool m_showStrategies = true;
    bool m_showSAIStats = false;
    bool m_showBotStats = true;
    bool m_showStrategicAreas = true;
    bool m_showBotSpawnCoord = false;
    bool m_attachCamera = false;
    unsigned m_attachedBot = 0;
    // Sides 1 and 2; index 0 is never used.
    ISAI* m_sai[3] = {nullptr, nullptr, nullptr};
    unsigned m_roundRobin = 0;
    int m_saiMapX = 32;
    int m_saiMapY = 32;
    timeval m_frameStart{};
    AICollisionHandler* m_collisionHandler = nullptr;
    AIDebugRenderer* m_debugRenderer = nullptr;
    BotManager* m_botManager = nullptr;
    // Made by init; kept across reset.
    QZEnvironment* m_environment = nullptr;
    AIPathfinding* m_pathfinding = nullptr;
    float m_lastDrawTime = -3.4028235e38f;
    float m_lastStatsRenderTime = -3.4028235e38f;
    bool m_validateDataStructures = false;
    std::list<SoundEffect> m_soundEffects;
    std::map<unsigned, FrustumHolder*> m_frustums;
};

} // namespace vorn::qz::ai
