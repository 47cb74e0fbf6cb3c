#pragma once
// The game as the dedicated server runs it: the game base with the server's
// own state and its rule options, answering the game, game server and
// networked game interfaces. Its frame, round rules, players, connections
// and administration live in the GameServer*.cpp files beside this one.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/diagnostics/LineBudget.h"
#include "core/math/Mat4.h"
#include "core/system/PreciseClock.h"
#include "game/QZMainNewRend/server/DriverGameServer.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/QZMainNewRend/server/Game.h"
#include "game/QZMainNewRend/server/GameServerChat.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "net/connection/ChangedState.h"
#include "net/connection/ScopeList.h"
#include "net/replication/GameNetworked.h"
#include "net/replication/NetworkManager.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/ScoreEvents.h"
#include "net/transport/Datagrams.h"
#include <memory>
#include <set>

namespace vorn::mox2::io {
class INetServer;
}

namespace vorn::qz {

class ClientConnection;
class EventLogger;
class RadioMessageEvent;
class VoteEvent;
class SetPlayerNameEvent;
class AutoReloadEvent;
class SpawnRequestEvent;
class SetTeamEvent;
class StreamableEvent;
class ClientPlayerLink;

inline constexpr std::uint32_t CID_GameServer = 121002;

class GameServer;

// The server game as the world's objects see it: where their collisions,
// damage and removals go. Registered while the game lives.
class GameServerObjectLink : public mox2::world::IObjectGame {
public:
    explicit GameServerObjectLink(GameServer& server) : m_server(server) {}
    bool getIsAiLevel() override;
    bool isGameServer() override { return true; }
    // The arguments come in the server game's order of its own giveDamage.
    void giveDamage(mox2::world::IObject* victim, double amount, int attacker, int team, int weapon,
                    const mox2::Vec3& position, int material, bool allowKickBack, bool canTeamKill) override;
    void destroyObject(mox2::world::IObject* object) override;
    void handleCollision(mox2::world::IObject* object, mox2::world::IObject* other, const mox2::Vec3& v1,
                         const mox2::Vec3& v2, const mox2::Vec3& v3, int material, int otherMaterial) override;
    void handleCollisionForProjectile(mox2::world::IObject* object, mox2::world::IObject* other,
                                      const mox2::Vec3& v1, const mox2::Vec3& v2, const mox2::Vec3& v3, int material,
                                      int otherMaterial) override;
    // The dedicated server shows no effects.
    void playEffect(const mox2::Vec3&, const mox2::world::IObjectTemplate*, const mox2::Vec3&) override {}
    std::vector<mox2::world::IObject*>& spawnMultipleObjects(const mox2::world::IObjectTemplate* objectTemplate,
                                                             int count) override;
    mox2::world::IObject* spawnObject(const mox2::world::IObjectTemplate* objectTemplate, const mox2::Vec3& position,
                                      const mox2::Vec3& rotation) override;

private:
    GameServer& m_server;
};

// The server game as the driver's ban list, settings writer and level cycle
// see it; registered with the driver while the game lives.
class GameServerDriverLink : public IDriverGameServer {
public:
    explicit GameServerDriverLink(GameServer& server) : m_server(server) {}
    bool getBanList(std::list<std::string>& lines, bool display) override;
    bool getEnableMapVote() const override;
    bool getEnableKickPlayerVote() const override;
    bool getEnableKickTeamPlayerVote() const override;
    float getVoteMapMajority() const override;
    float getVoteKickPlayerMajority() const override;
    float getVoteKickTeamPlayerMajority() const override;
    float getVotingTime() const override;
    void restartServer() override;
    bool isGamePortOpen() const override;
    const char* missingPlayerTemplate() const override;
    void saveLockouts(std::vector<std::uint8_t>& transport, std::vector<std::uint8_t>& remoteCommand) override;

private:
    GameServer& m_server;
};

class GameServer : public Game, public IGameServer, public INetGameHook,
                   public mox2::world::IGameStatusSource {
public:
    GameServer();
    ~GameServer() override;

    // IBase (both bases share the count).
    int addRef() override;
    int release() override;
    mox2::IBase* queryInterface(unsigned int iid) const override;

    bool init() override;
    bool close() override;
    bool unload() override;

    // The network's hook and the score library's status source.
    mox2::IBase* getGameObject() override { return static_cast<IGame*>(this); }
    void placeScoutCamera(mox2::world::IObject* camera) override { Game::placeScoutCamera(camera); }
    int getGameStatus() const override { return static_cast<int>(m_gameStatus); }
    using Game::getGameStatus;

    // Network server pass-throughs: "nothing" without a network server.
    void setConnectionType(ConnectionType) override {}
    ConnectionType getConnectionType() override { return static_cast<ConnectionType>(5); }
    float getPacketDropRatio() override;
    void setPacketDropRatio(float ratio) override;
    float getTime() override;
    bool getConnectionStatus(int id, mox2::io::ConnectionStatus& status) override;
    const TextList* getGhostManagerInfoBuffer(int) override { return nullptr; }
    void setStatsGatheringEnabled(int id, bool on) override;
    bool getStatsGatheringEnabled(int id) override;
    void triggerObjectSpawner(unsigned int spawnerId) override;
    std::string getServerAddress() override;

    bool simulationActive() override { return m_simulationActive; }
    const std::string& getStateString() override { return m_stateString; }
    const TextList& getInfoBuffer() override { return m_infoBuffer; }

    const std::string& getGameLevelPath() override { return m_levelPath; }
    void setGameLevelPath(const std::string& path) override { m_levelPath = path; }
    const std::string& getGameStartup() override { return m_startup; }
    void setUniqueSessionString(const std::string& text) override { m_uniqueSessionString = text; }
    const std::string& getUniqueSessionString() override { return m_uniqueSessionString; }

    // Options.
    void setTicketRatio(float ratio) override { m_ticketRatio = ratio; }
    float getTicketRatio() override { return m_ticketRatio; }
    void setTicketLosePerDeath(unsigned int tickets) override { m_ticketLosePerDeath = tickets; }
    void setSpawnPlayers(bool on) override { m_spawnPlayers = on; }
    bool getSpawnPlayers() override { return m_spawnPlayers; }
    void setTimeToNextWave(float seconds) override { m_timeToNextWave = seconds; }
    float getTimeToNextWave() override { return m_timeToNextWave; }
    void setSpawnWaveTime(float seconds) override;
    float getSpawnWaveTime() override { return m_spawnWaveTime; }
    void setSpawnWaves(bool on) override { m_spawnWaves = on; }
    bool getSpawnWaves() override { return m_spawnWaves; }
    void setSpawnDelay(float seconds) override { m_spawnDelay = seconds; }
    float getSpawnDelay() override { return m_spawnDelay; }
    void setDebugDamage(bool on) override { m_debugDamage = on; }
    bool getDebugDamage() override { return m_debugDamage; }
    void setForcePlayerToTeam(bool on) override { m_forcePlayerToTeam = on; }
    bool getForcePlayerToTeam() override { return m_forcePlayerToTeam; }
    void setTeamRatio(float team1, float team2) override;
    void setTeamPercentage(float share) override;
    void setDelayBeforeStartingGame(float seconds) override;
    float getDelayBeforeStartingGame() override { return m_startCountdown; }
    void setRoundDelayBeforeStartingGame(float seconds) override { m_roundStartDelay = seconds; }
    float getRoundDelayBeforeStartingGame() override { return m_roundStartDelay; }
    void setScoreLimit(unsigned int limit) override { m_scoreLimit = limit; }
    unsigned int getScoreLimit() override { return m_scoreLimit; }
    void setAutoBalanceTeam(bool on) override { m_autoBalanceTeam = on; }
    bool getAutoBalanceTeam() override { return m_autoBalanceTeam; }
    // No player count reaches a minimum beyond int.
    void setMinNrOfPlayers(unsigned int count) override
    {
        m_minNrOfPlayers = count > INT32_MAX ? INT32_MAX : static_cast<int>(count);
    }
    void setMinNrOfPlayersUsed(bool used) override { m_minNrOfPlayersUsed = used; }
    void setSoldierFFRatio(float ratio) override;
    float getSoldierFFRatio() override { return m_soldierFFRatio; }
    void setVehicleFFRatio(float ratio) override;
    float getVehicleFFRatio() override { return m_vehicleFFRatio; }
    void setSoldierFFRatioOnSplash(float ratio) override;
    float getSoldierFFRatioOnSplash() override { return m_soldierFFRatioOnSplash; }
    void setVehicleFFRatioOnSplash(float ratio) override;
    float getVehicleFFRatioOnSplash() override { return m_vehicleFFRatioOnSplash; }
    void setKickBack(float ratio) override { m_kickBack = ratio; }
    float getKickBack() override { return m_kickBack; }
    void setKickBackOnSplash(float ratio) override { m_kickBackOnSplash = ratio; }
    float getKickBackOnSplash() override { return m_kickBackOnSplash; }
    void setTimeBeforeRestartMap(float seconds) override;
    float getTimeBeforeRestartMap() override { return m_restartCountdown; }
    void setDamageForBeingOutSideWorld(float damage) override { m_damageOutsideWorld = damage; }
    float getDamageForBeingOutSideWorld() override { return m_damageOutsideWorld; }
    void setMaxNameTagDistance(float distance, float scopeDistance) override;
    void setGodMode(bool on) override { m_godMode = on; }
    bool getGodMode() override { return m_godMode; }
    unsigned int getNrOfRounds() override { return m_nrOfRounds; }
    void setNrOfRounds(unsigned int rounds) override { m_nrOfRounds = rounds; }
    void setMajorVictory(float share) override { m_majorVictory = share; }
    float getMajorVictory() override { return m_majorVictory; }
    void setMinorVictory(float share) override { m_minorVictory = share; }
    float getMinorVictory() override { return m_minorVictory; }
    void setCampaignScores(int scores) override { m_campaignScores = scores; }
    int getCampaignScores() override { return m_campaignScores; }
    void setCampaignNr(unsigned int number) override { m_campaignNr = number; }
    unsigned int getCampaignNr() override { return m_campaignNr; }
    void setMissionNr(unsigned int number) override { m_missionNr = number; }
    unsigned int getMissionNr() override { return m_missionNr; }
    bool getEndCampaign() override { return m_endCampaign; }
    float getCampaignProgress() override { return m_campaignProgress; }
    int getTagPlayerId() override { return m_tagPlayerId; }
    void setVotingTime(float seconds) override { m_votingTime = seconds; }
    float getVotingTime() override { return m_votingTime; }
    bool getAllowNoseCam() override { return m_allowNoseCam; }
    bool getExternalViews() override { return m_externalViews; }
    bool getCrossHairCenterPoint() override { return m_crossHairCenterPoint; }
    bool getCPThreatIndicator() override { return m_cpThreatIndicator; }
    bool getAllowSpectators() override { return m_allowSpectators; }
    bool getAllowSpectatorChat() override { return m_allowSpectatorChat; }
    bool getAllowSpectatorVoting() override { return m_allowSpectatorVoting; }
    float getAllowSpectatorSwitchTime() override { return m_allowSpectatorSwitchTime; }
    int getBandwidthChokeLimit() override { return m_bandwidthChokeLimit; }
    void saveCampaign() override {}
    void setAutoSpawnBots(bool on) override { m_autoSpawnBots = on; }
    bool getAutoSpawnBots() override { return m_autoSpawnBots; }
    void setMaxAILodNum(int count) override { m_maxAILodNum = count; }
    int getMaxAILodNum() override { return m_maxAILodNum; }
    void setMaterialToGiveDamage(std::uint8_t material) override { m_materialToGiveDamage = material; }
    std::uint8_t getMaterialToGiveDamage() override { return m_materialToGiveDamage; }
    int getPort() override { return m_port; }
    // True while the game port is bound: from the start until a disconnect
    // (getPort keeps the port after that).
    bool isGamePortOpen() const { return m_netServer != nullptr; }
    // See IDriverGameServer::saveLockouts.
    void saveLockouts(std::vector<std::uint8_t>& transport, std::vector<std::uint8_t>& remoteCommand);
    // Whether the bytes are the remote command's lock-outs as saved.
    static bool validRemoteCommandLockouts(const std::uint8_t* data, std::size_t size);
    // See IDriverGameServer::missingPlayerTemplate.
    const char* missingPlayerTemplate() const;
    void setAssultTeam(std::uint8_t team) override;
    std::uint8_t getAssultTeam() override { return m_assaultTeam; }
    void drawDebug() override {}
    void setDrawDebug(bool on) override { m_drawDebug = on; }
    bool getDrawDebug() override { return m_drawDebug; }
    ConnectionType getMaxAllowedConnectionType() override { return m_maxAllowedConnectionType; }
    void setNumReconnectSlots(int slots) override { m_numReconnectSlots = slots; }
    void setSpawnDelayPenaltyForTK(float seconds) override { m_spawnDelayPenaltyForTK = seconds; }
    float getSpawnDelayPenaltyForTK() override { return m_spawnDelayPenaltyForTK; }
    float getNrOfTKToKick() override { return m_nrOfTKToKick; }
    void setBanPlayerOnTKKick(bool on) override { m_banPlayerOnTKKick = on; }
    bool getBanPlayerOnTKKick() override { return m_banPlayerOnTKKick; }
    void setTKPunishMode(bool on) override { m_tkPunishMode = on; }
    bool getTKPunishMode() override { return m_tkPunishMode; }
    void setExpUpForceModifierOnSoldier(float factor) override { m_expUpForceModifierOnSoldier = factor; }
    float getExpUpForceModifierOnSoldier() override { return m_expUpForceModifierOnSoldier; }
    void setExpRadiusCutOnSoldier(float share) override { m_expRadiusCutOnSoldier = share; }
    float getExpRadiusCutOnSoldier() override { return m_expRadiusCutOnSoldier; }
    void setAIRadioID(int id) override { m_aiRadioId = id; }
    int getAIRadioID() override { return m_aiRadioId; }

    // Rule state the options feed.
    float getRestartDelay() const { return m_restartDelay; }
    float getSpawnWaveWindow() const { return m_spawnWaveWindow; }
    float getTeamRatio(int team) const { return m_teamRatio[team == 1 ? 0 : 1]; }
    float getTeamPercentage() const { return m_teamPercentage; }
    unsigned int getTicketLosePerDeath() const { return m_ticketLosePerDeath; }
    float getTicketLostAtEndPerMin() const { return m_ticketLostAtEndPerMin; }
    float getTicketLostAtEndPerMinEffective() const { return m_ticketLostAtEndPerMinEffective; }
    int getNumReconnectSlots() const { return m_numReconnectSlots; }

    // Rounds: damage, kills and score; explosions and pick-ups; the status machine.
    virtual bool giveDamage(mox2::world::IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                            mox2::Vec3 hitPosition, int hitMaterial, bool allowKickBack, bool canTeamKill) override;
    float calcDamage(mox2::world::IObject* object, float damage, int attackerTeam, bool splash);
    void handleScore(QZPlayer* player, mox2::world::ScoreMsg kind, QZPlayer* victim, int weapon, int hitMaterial);
    // The game objects' form (control points, flags): by player ids, no weapon.
    void handleScore(int playerId, int kind, int victimId) override;
    bool killPlayer(QZPlayer* player, bool noDeathMessage) override;
    bool killPlayer(int playerId) override;
    bool admin_killPlayer(int playerId) override;
    void suicide(int playerId) override;
    void TKForgive(int victimId) override;
    void TKPunish(int victimId) override;
    void TKForgive();
    void TKPunish();
    void triggerSpecialGameEvent(int kind, QZPlayer* player);
    // The interface's form names the player by id.
    void triggerSpecialGameEvent(int kind, int playerId) override;
    void exitAndPlaceCameraIfApplicable(mox2::world::IObject* destroyed, QZPlayer* player,
                                        mox2::world::IPlayerControlObject* controlled);
    void handleExplosion(const mox2::Vec3& position, float radius, int material, float damage, int attackerId,
                         mox2::world::IArmor* skip, int team, int weapon, float force, mox2::world::IObject* source,
                         float verticalScale, bool canTeamKill, bool alreadyIndicated) override;
    bool handleExplosionOnObject(mox2::world::IObject* object, const mox2::Vec3& position, float inverseRadius,
                                 float radius, int material, float damage, int attackerId, mox2::world::IArmor* skip,
                                 int team, int weapon, float force, mox2::world::IObject* source,
                                 float verticalScale);
    float checkForHitOnSoldier(const mox2::Vec3& position, float radius, mox2::world::IObject* soldier,
                               mox2::world::IObject* source);
    bool handlePickup(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container,
                      bool unused) override;
    void handleDrop(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container,
                    bool unused) override;
    virtual void updateGameLogic(float dt);
    void setGameStatus(GameStatus status) override;
    void restartServer() override;
    void restartMap() override;
    void resetTimers() override;
    void clearWorld();
    void giveMedal();
    void sendPlayerStats();
    void setTicketLostPerMin(int team, float perMinute) override;
    void setTicketLostAtEndPerMin(float perMinute) override;
    void setNumberOfTickets(int team, int tickets) override;
    void setCurrentNumberOfTickets(int team, int tickets) override;
    void setNumberOfTicketPerPlayer(int team, float tickets) override;
    void setMaxNrOfPlayers(int count) override;
    void setGameInfo(unsigned int timeLimit, unsigned int scoreLimit, unsigned int unused,
                     unsigned int maxPlayers) override;
    virtual void sendGameEventToAll(const StreamableEvent& event, bool onlyReady);
    std::string listPlayers() override { return listPlayersText(); }
    std::string listPlayersText() const;
    void setEventLogger(EventLogger* logger) { m_eventLogger = logger; }
    EventLogger* getEventLogger() const { return m_eventLogger; }
    float getTicketCountdown(int team) const { return m_ticketCountdown[team == 1 ? 0 : 1]; }
    float getTicketLostPerMin(int team) const { return m_ticketLostPerMin[team == 1 ? 0 : 1]; }
    std::size_t getDelayedDamageCount(int set) const { return m_delayedDamage[set & 1].objectIds.size(); }
    bool getDelayedDamageParity() const { return m_delayedDamageParity; }
    float getDelayedDamage(int set, std::size_t index) const { return m_delayedDamage[set & 1].damages.at(index); }
    const std::vector<QZPlayer*>& getBotsWaitingForTeamChange() const { return m_botsWaitingForTeamChange; }
    // Chat, radio, votes, kicks and bans.
    void handleChatMessage(ChatMessage& message) override;
    void addTextToChatWindow(const std::string& text) override;
    void say(int senderId, const std::string& text, bool teamOnly, bool serverText) override;
    void serverMessage(const std::string& text) override;
    void sayClient(int playerId, const std::string& text);
    void radioMessage(int senderId, int message) override { radioMessage(senderId, message, false); }
    int radioMessage(int senderId, int message, bool broadcast);
    bool closeToPos(QZPlayer* player, const mox2::Vec3& position, float radius);
    // A client's radio message and vote event, acting for the client's player.
    void handleRadioMessageEvent(int connectionId, const RadioMessageEvent& event);
    void handleVoteEvent(int connectionId, const VoteEvent& event);
    // A destroyed player's kick and team kick votes end.
    void cancelVotesAbout(int playerId);
    bool castVote(int type, int playerId, int subject, int option, int team);
    Vote* getVoteObjectFromType(int type, int team);
    int calcVotesNeeded(int type, const Vote& vote);
    virtual void updateVoteSystem(float frameTime);
    void updateVoteSystemVote(Vote& vote);
    void setVoteMapMajority(float share) override { m_mapVote.setMajority(share); }
    float getVoteMapMajority() override { return m_mapVote.getMajority(); }
    void setVoteKickPlayerMajority(float share) override { m_kickVote.setMajority(share); }
    float getVoteKickPlayerMajority() override { return m_kickVote.getMajority(); }
    void setVoteKickTeamPlayerMajority(float share) override;
    float getVoteKickTeamPlayerMajority() override { return m_teamKickVotes[0].getMajority(); }
    void setEnableMapVote(bool on) override { m_mapVote.m_enabled = on; }
    bool getEnableMapVote() override { return m_mapVote.m_enabled; }
    void setEnableKickPlayerVote(bool on) override { m_kickVote.m_enabled = on; }
    bool getEnableKickPlayerVote() override { return m_kickVote.m_enabled; }
    void setEnableKickTeamPlayerVote(bool on) override;
    bool getEnableKickTeamPlayerVote() override { return m_teamKickVotes[0].m_enabled; }
    bool voteMap(int playerId, int mapIndex) override;
    bool voteKickPlayer(int playerId) override;
    void voteKickPlayer(const std::string& name) override;
    bool voteKickTeamPlayer(int playerId) override;
    void voteKickTeamPlayer(const std::string& name) override;
    void kickPlayer(int playerId, bool ban) override;
    void kickPlayer(int playerId, const char* reason) override;
    void kickPlayerByName(const std::string& name) override;
    void kickPlayers();
    void banPlayer(int playerId) override { banPlayer(playerId, std::string()); }
    void banPlayer(int playerId, const std::string& period) override;
    void banPlayer(const std::string& name) override { banPlayer(name, std::string()); }
    void banPlayer(const std::string& name, const std::string& period) override;
    void banPlayerKey(int playerId) override { banPlayerKey(playerId, std::string()); }
    void banPlayerKey(int playerId, const std::string& period) override;
    bool addAddressToBanList(const std::string& address) override { return addAddressToBanList(address, {}); }
    bool addAddressToBanList(const std::string& address, const std::string& period) override;
    bool addKeyToBanList(const std::string& key) override { return addKeyToBanList(key, {}); }
    bool addKeyToBanList(const std::string& key, const std::string& period) override;
    bool removeAddressFromBanList(const std::string& address) override;
    bool removeKeyFromBanList(const std::string& key) override;
    void clearBanList() override;
    std::string listBannedAddresses() override;
    std::string listBannedKeys() override;
    bool isKeyBanned(const std::string& key) override;
    bool getBanList(std::list<std::string>& lines) override;
    virtual void updateBanList(float frameTime);
    void changeMap(int mapIndex) override;
    void changeMap(const std::string& map, const std::string& mode, const std::string& mod) override;
    bool setPassword(const std::string& password) override;
    const std::string& getPassword() override;
    bool setReservedPassword(const std::string& password, int slots) override;
    void setTagPlayerId(int playerId) override;
    // Server frame, spawning, vehicles, player triggers and collisions.
    using Game::changeKit;
    // The game interface's forms, for the player record behind the player.
    bool enterVehicle(mox2::world::IPlayer* player, mox2::world::IObject* object, int inputId) override;
    bool exitVehicle(mox2::world::IPlayer* player, bool force) override;
    using Game::simulateFrame;
    using IGameServer::spawnPlayer;
    void update(int ticks, float dt) override;
    virtual int simulateFrame(float dt, unsigned int flags);
    virtual void simulatePlayersUpdate(float dt, unsigned int flags);
    virtual bool simulatePlayerUpdate(QZPlayer* player, float dt, unsigned int flags);
    virtual void simulatePlayersPhysics(float dt);
    bool simulatePlayerPhysics(QZPlayer* player, float dt);
    virtual void simulatePlayersCollisions(float dt);
    void simulatePlayerCollisions(QZPlayer* player, float dt);
    void clearPlayerActions();
    void getFrameStats(unsigned int& multi, unsigned int& skipped) const override;
    // The network's hook: brings a replicated object into the world or out.
    void enableObject(mox2::world::IObject* object, bool announce) override;
    void disableObject(mox2::world::IObject* object, bool announce) override;
    unsigned int getSimulatedFrameCount() const { return m_simulatedFrames; }
    // Players whose records go once they are no longer alive.
    void queuePlayerForDestruction(QZPlayer* player) { m_playersToDestroy.push_back(player); }
    const std::list<QZPlayer*>& getPlayersToDestroy() const { return m_playersToDestroy; }

    bool spawnPlayer(int playerId) override;
    bool spawnPlayer(QZPlayer* player) override;
    bool reSpawnPlayer(int playerId) override;
    bool reSpawnPlayer(QZPlayer* player);
    virtual bool enterVehicle(QZPlayer* player, mox2::world::IObject* object, bool isDefault, bool flag);
    virtual bool exitVehicle(QZPlayer* player, bool flag);
    void toggleEntryPoint(QZPlayer* player, bool search);
    virtual void checkPlayerTriggers(QZPlayer* player, const mox2::io::PlayerInput& input);
    void driverAINotify(QZPlayer* player, mox2::world::IObject* object, bool flag);
    bool changeKit(int playerId, int kit) override;
    bool changeKit(QZPlayer* player, std::uint8_t kit);
    bool setDefaultVehicle(QZPlayer* player, mox2::world::IObject* object);
    void toggleScoutCamera(std::uint32_t objectId);
    void toggleScoutCamera(int objectId) override { toggleScoutCamera(static_cast<std::uint32_t>(objectId)); }
    virtual void toggleScoutCamera(std::uint16_t networkId, std::uint8_t playerId);
    void useObjectSpawner(mox2::Vec3 position);
    void clearDebugLines() override;
    const std::vector<mox2::Vec3>& getDebugLineStarts() const { return m_debugLineStarts; }
    const std::vector<mox2::Vec3>& getDebugLineEnds() const { return m_debugLineEnds; }
    const std::vector<std::uint32_t>& getDebugLineColours() const { return m_debugLineColours; }
    // The most debug lines kept until they are cleared.
    static constexpr std::size_t kMaxDebugLines = 4096;

    void handleCollision(mox2::world::IObject* other, mox2::world::IObject* self, const mox2::Vec3& velocity,
                         const mox2::Vec3& normal, const mox2::Vec3& point, int otherMaterial,
                         int ownMaterial) override;
    void handleCollisionLandOrWater(mox2::world::IObject* other, mox2::world::IObject* self,
                                    const mox2::Vec3& velocity, const mox2::Vec3& normal, const mox2::Vec3& point,
                                    int otherMaterial, int ownMaterial);
    void handleCollisionObjectVsObject(mox2::world::IObject* other, mox2::world::IObject* self,
                                       const mox2::Vec3& velocity, const mox2::Vec3& normal,
                                       const mox2::Vec3& point, int otherMaterial, int ownMaterial);
    void handleCollisionForProjectile(mox2::world::IObject* projectile, mox2::world::IObject* other,
                                      const mox2::Vec3& velocity, const mox2::Vec3& normal, const mox2::Vec3& point,
                                      int projectileMaterial, int otherMaterial) override;

    // Client join and packets.
    struct DisconnectType {
        std::uint32_t m_connectionId = 0;
        std::uint32_t m_reason = 0;
        // The client is to read the reason: what was queued for it goes out first.
        bool m_deliverFirst = false;
    };
    // How long a close waits for the client to have its queued events, and
    // the map end for all of its clients together.
    static constexpr double kCloseDeliveryBound = 3.0;
    // A client's reported content checksum XOR the first four bytes of its
    // challenge (little-endian) must give this; clients compute the same.
    static constexpr std::uint32_t kContentCheckSum = 0x51A7C0DEu;
    static constexpr int kRelevanceSlots = 3;

    void setAllowNoseCam(bool on) override;
    void setExternalViews(bool on) override;
    void setCrossHairCenterPoint(bool on) override;
    void setCPThreatIndicator(bool on) override;
    void setAllowSpectators(bool on) override;
    void setAllowSpectatorChat(bool on) override;
    void setAllowSpectatorVoting(bool on) override;
    void setAllowSpectatorSwitchTime(float seconds) override;
    void setTimeLimit(unsigned int seconds) override;
    void setNrOfTKToKick(float count) override;
    void setAutoReload(int playerId, bool on) override;
    void autoSwitchTeams();
    int findClanTagTeam(QZPlayer* player) const;
    bool shouldBeAutoBalanced(QZPlayer* player) const;
    void sendGameRulesToAll();

    bool startServer(const std::string& address, int port, const std::string& password, int botMode) override;
    void disconnect(int reason) override;
    bool load() override;
    bool loadBots(int mode);
    bool setGameStartup(const std::string& startup) override;
    int createPlayer(const std::string& name, int team, int skin, mox2::rend::IRenderView* view,
                     const mox2::Vec3& position, bool ai) override;
    QZPlayer* createPlayer(const std::string& name, int team, int skin, int inputId, const mox2::Vec3& position,
                           const mox2::Vec3& rotation, bool ai);
    // Bots: the unspawned one at the origin, without kit or spawn group.
    using Game::createAIPlayer;
    int createAIPlayer(const std::string& name, int team, int kit, const mox2::Vec3& position) override;
    int createUnspawnedAIPlayer(const std::string& name, int team, int kit) override;
    void setTeam(QZPlayer* player, int team, bool tellClients);
    void setTeam(int playerId, int team) override;
    void setTeam(int team, bool tellClients) override;
    void setSkin(QZPlayer* player, int skin);
    void setSkin(int) override {}
    bool changePlayerName(unsigned char playerId, const std::string& name);
    bool changePlayerName(const std::string& name) override;
    using Game::spawnObject;
    mox2::world::IObject* spawnObject(const mox2::world::IObjectTemplate* objectTemplate, mox2::Vec3 position,
                                      mox2::Vec3 rotation) override;
    bool destroyObject(mox2::world::IObject* object) override;
    ObjectVector& spawnMultipleObjects(const mox2::world::IObjectTemplate* objectTemplate, int count) override;
    bool destroyObject(std::uint16_t networkId);
    bool spawnObject(const std::string& templateName) override;
    void setBandwidthChokeLimit(int limit) override;
    void chokeBandwidth();
    void setMaxAllowedConnectionType(ConnectionType type) override;
    bool setConnectionType(int clientId, ConnectionType type);
    bool changeUpdateFrequency(ClientConnection* client, int rate);
    void setUpdateRate(int rate);
    void calculateServerCheckSums() { m_serverCheckSum = kContentCheckSum; }
    bool checkClientCheckSums(ClientConnection* client, unsigned first, unsigned second, unsigned third, bool flag);

    int handleGameEventManagerEvent(int connectionId, GameEvent* event);
    void authentificationOk(int tag, int connectionId);
    void authentificationFailed(int tag, int connectionId, int result);
    // Takes the client out of the game. With deliverFirst its connection
    // goes on sending the events queued so far until the client has them
    // all or the bound has passed, and only then is closed; otherwise, and
    // when nothing waits, it is closed at once.
    virtual void closeClientConnection(int connectionId, int reason, const std::string& text,
                                       bool deliverFirst = true);
    // One step of the connections being closed: delivery notices, their
    // packets, and the close of each that is done or out of time.
    void updateClosingConnections();
    bool isClosingConnection(int connectionId) const;
    ClientConnection* getClient(int connectionId) const;
    QZPlayer* getQZPlayerById(int playerId);
    bool isClientReady(int connectionId) override;
    bool destroyPlayer(int playerId) override;
    int destroyPlayer(QZPlayer* player);
    virtual mox2::world::IObject* createObjectOnAllClients(const mox2::world::IObjectTemplate* objectTemplate,
                                                           const mox2::Vec3& position, const mox2::Vec3& rotation,
                                                           bool readyOnly, std::uint16_t networkId);
    int sendMapList(int connectionId);
    int sendDatabase(int connectionId);
    int sendVehicleStatus(QZPlayer* player, int connectionId);
    int sendSimulationMsg(int connectionId, bool running);
    std::string getIP() override;
    std::string getPlayerIPAndPort(int playerId) override;
    // The accepted identity text of the player's connection (the statistics
    // recorder reads it); empty without one.
    std::string getChallengeResponce(int playerId) override { return getClientIdentity(playerId); }
    const std::vector<DisconnectType>& getDisconnectQueue() const { return m_disconnectQueue; }
    std::uint32_t getServerCheckSum() const { return m_serverCheckSum; }
    // The accepted challenge response text when it is fit for a key ban.
    virtual std::string getClientIdentity(int connectionId) const;

    // The next packet's connection id and, when the game has it, its client.
    mox2::io::PResult receive(int& connectionId, ClientConnection*& client);
    virtual void processReceivedPackets();
    virtual void processLocalPlayersInputs(int ticks);
    virtual void updateStateMasks();
    // Called as the receive pass (step 0) or the state-mask pass (step 1)
    // starts (false) and ends (true); the send-path benchmark times the two
    // with it. None by default.
    void (*m_aroundStep)(int step, bool done) = nullptr;
    virtual void updateConnections(float frameTime);
    virtual void processGameStateAndSendPackets(float frameTime);
    int calcSlotNbr() const;
    void addStaticGhosts(ClientConnection* connection);
    void addStaticGhost(mox2::io::NetworkableDescriptor* descriptor) override;
    void removeGhost(mox2::io::NetworkableDescriptor* descriptor) override;
    void addScopableGhost(mox2::io::NetworkableDescriptor* descriptor) override;
    void confirmGhost(int connectionId, unsigned int networkId) override;
    void confirmReset(int connectionId) override;
    void updateGhostable(ClientConnection* connection, mox2::world::IObject* object, bool add);
    void updateGhostManager(ClientConnection* connection);
    int updatePlayerControlObject(ClientConnection* connection);
    int getRelevantObjects(ClientConnection* connection, const mox2::Mat4& camera, float maxDistance);
    void drawGhostPriorities(bool) override {}
    float calculateObjectPriority(mox2::io::NetworkableDescriptor* descriptor, float viewThreshold, QZPlayer* player,
                                  const mox2::Mat4& camera, const mox2::Vec3& velocity, float maxDistance,
                                  float maxDistanceSquared);
    // A scopable object due for relevance this frame, with its networkable's
    // faces resolved once for every client that weighs it.
    struct ScopableCandidate {
        mox2::io::NetworkableDescriptor* descriptor = nullptr;
        const mox2::world::NetworkableBase* base = nullptr;
        const mox2::world::NetworkableObjectBase* face = nullptr;
    };
    // The candidates with an object, as every client's walk weighs them:
    // what their priority takes from the object alone, read once per sending
    // pass, a column each and padded to four (the walk weighs four a step).
    struct WalkColumns {
        std::vector<float> x, y, z, speedTerm, projectileTerm, basePriority;
        // The face's owner, read with the rest: every client's walk compares it.
        std::vector<int> owningPlayerId;
        std::vector<std::uint16_t> networkId;
        std::vector<mox2::io::NetworkableDescriptor*> descriptor;
        std::size_t count = 0;
    };
    void readCandidateFacts();
    // A living player whose object a team mate's client always sees, as the
    // relevance pass reads it once a sending pass.
    struct TeamMateFacts {
        QZPlayer* player = nullptr;
        int team = 0;
        int id = 0;
        mox2::io::NetworkableDescriptor* descriptor = nullptr;
        std::uint16_t networkId = 0;
    };
    void readTeamMateFacts();
    void findNetworkableObjects();
    const std::vector<int>& getSlotCounters() const { return m_slotCounters; }

    // The transport's ban list, in its script form or for display.
    bool getBanList(std::list<std::string>& lines, bool display);
    IDriverGameServer* driverLink() { return &m_driverLink; }

protected:
    // The round clock as the world and the ghost sections read it.
    void publishWorldClock();
    // Client connections by their 8-bit connection id; owned by the server.
    std::map<std::uint8_t, ClientConnection*> m_clientConnections;
    mox2::io::INetServer* m_netServer = nullptr;
    // One packet of the network server's largest size.
    std::vector<std::uint8_t> m_packetBuffer;
    int m_port = 15567;
    TextList m_infoBuffer;
    std::string m_stateString;
    bool m_simulationActive = false;
    std::string m_levelPath;
    std::string m_startup;
    std::string m_uniqueSessionString;
    int m_aiRadioId = -1;
    int m_tagPlayerId = -1;
    float m_votingTime = 60.0f;

    bool m_spawnPlayers = false;
    unsigned int m_scoreLimit = 0;
    bool m_autoBalanceTeam = false;
    unsigned int m_ticketLosePerDeath = 1;
    float m_timeToNextWave = 0.0f;
    float m_spawnWaveTime = 0.0f;
    float m_spawnWaveWindow = 0.0f;
    float m_waveCountdown = 0.0f;
    bool m_spawnWaves = false;
    float m_spawnDelay = 0.0f;
    bool m_debugDamage = false;
    bool m_forcePlayerToTeam = false;
    float m_teamRatio[2] = {1.0f, 1.0f};
    float m_teamPercentage = 1.0f;
    float m_startCountdown = 0.0f;
    float m_roundStartDelay = 0.0f;
    float m_soldierFFRatio = 0.3f;
    float m_vehicleFFRatio = 0.8f;
    float m_soldierFFRatioOnSplash = 1.0f;
    float m_vehicleFFRatioOnSplash = 1.0f;
    float m_kickBack = 0.0f;
    float m_kickBackOnSplash = 0.0f;
    float m_restartDelay = 0.0f;
    float m_restartCountdown = 0.0f;
    float m_damageOutsideWorld = 0.0f;
    bool m_godMode = false;
    unsigned int m_nrOfRounds = 0;
    float m_majorVictory = 0.8f;
    float m_minorVictory = 0.4f;
    int m_campaignScores = 0;
    unsigned int m_campaignNr = 0;
    unsigned int m_missionNr = static_cast<unsigned int>(-1);
    bool m_endCampaign = false;
    bool m_autoSpawnBots = true;
    int m_maxAILodNum = 7;
    std::uint8_t m_materialToGiveDamage = 7;
    std::uint8_t m_assaultTeam = 0;
    bool m_drawDebug = false;
    int m_bandwidthChokeLimit = 0;
    ConnectionType m_maxAllowedConnectionType = static_cast<ConnectionType>(5);
    int m_numReconnectSlots = 0;
    float m_spawnDelayPenaltyForTK = 1.0f;
    float m_nrOfTKToKick = 5.0f;
    bool m_banPlayerOnTKKick = false;
    bool m_tkPunishMode = false;
    float m_expUpForceModifierOnSoldier = 1.2f;
    float m_expRadiusCutOnSoldier = 1.0f;
    bool m_allowNoseCam = true;
    bool m_externalViews = true;
    bool m_crossHairCenterPoint = true;
    bool m_cpThreatIndicator = false;
    bool m_allowSpectators = false;
    bool m_allowSpectatorChat = false;
    bool m_allowSpectatorVoting = false;
    float m_allowSpectatorSwitchTime = 0.0f;
    float m_ticketRatio = 1.0f;
    float m_ticketLostAtEndPerMin = 0.0f;
    int m_tickCount = 0;
    float m_worldTime = 0.0f;

    // Rounds: damage, kills and score; explosions and pick-ups; the status machine.
    void _giveDamage(mox2::world::IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                     mox2::Vec3 hitPosition, int hitMaterial, bool splash, bool allowKickBack, bool canTeamKill);
    void killOccupant(QZPlayer* occupant, QZPlayer* attacker, mox2::world::IObject* object,
                      mox2::world::IPlayerControlObject* controlled, int weapon, int hitMaterial, bool canTeamKill);
    void checkScoreLimit(QZPlayer* scorer);
    // The connection of a player (they share the id), or null.
    ClientConnection* clientOf(int playerId) const;
    void gamaStatusFirstPreGame();
    void gameStatusPreGame(float dt);
    void gameStatusPlaying(float dt);
    void gameStatusFirstEndGame();
    void gameStatusEndGame(float dt);
    void bleedTickets(float dt);
    void decideRoundResult(int winner);
    // In Evolution: the current level is not the last map of its scenario.
    bool isEvolutionLevelMismatch();
    void logEndGame(const char* reason, int winner, QZPlayer* scorer);
    int roundStartTickets(int team);
    void applyDelayedDamage();
    void checkDestroyedArmour();
    void checkOutOfBounds(float dt);
    // The rules as they stand, to the clients whose database has been sent.
    void sendGameRules();
    // The last step between maps: the driver replaces the process.
    virtual void restartProcess(const std::string& arguments);
    EventLogger* m_eventLogger = nullptr;
    GameServerDriverLink m_driverLink{*this};
    GameServerObjectLink m_objectLink{*this};
    bool m_firstPreGame = true;
    bool m_roundStartRecordPending = false;
    bool m_firstEndGame = true;
    bool m_serverRestartRequested = false;
    float m_ticketLostPerMin[2] = {0.0f, 0.0f};
    float m_ticketLostPerMinEffective[2] = {0.0f, 0.0f};
    float m_ticketCountdown[2] = {0.0f, 0.0f};
    float m_ticketLostAtEndPerMinEffective = 0.0f;
    int m_previousCampaignScores = 0;
    float m_campaignProgress = 0.0f;
    struct DelayedDamageSet {
        std::vector<std::uint32_t> objectIds;
        std::vector<float> damages;
        std::vector<int> attackerIds;
        std::vector<int> teams;
        std::vector<int> weapons;
        std::vector<mox2::Vec3> positions;
    };
    DelayedDamageSet m_delayedDamage[2];
    bool m_delayedDamageParity = false;
    std::vector<QZPlayer*> m_botsWaitingForTeamChange;
    // Armours whose lethal hit _giveDamage is booking: the hit's own damage,
    // applied last, destroys them, so the deaths it causes give them none.
    std::vector<const mox2::world::IArmor*> m_armorsBeingDestroyed;
    // Chat, radio, votes, kicks and bans.
    // The player of a connection that has one, else null.
    QZPlayer* connectionPlayer(int connectionId);
    void sendVoteEvent(const VoteEvent& event);
    void logChat(QZPlayer* player, int team, const std::string& text);
    Vote m_mapVote{Vote::VTMap};
    Vote m_kickVote{Vote::VTKick};
    Vote m_teamKickVotes[3]{Vote{Vote::VTTeamKick}, Vote{Vote::VTTeamKick}, Vote{Vote::VTTeamKick}};
    std::list<int> m_kickQueue;
    std::string m_password;
    // Server frame, spawning, vehicles, player triggers and collisions.
    unsigned int m_simulatedFrames = 0;
    unsigned int m_multiTicks = 0;
    unsigned int m_skippedTicks = 0;
    std::list<QZPlayer*> m_playersToDestroy;
    float m_scoutSavedFov = 0.0f;
    int m_scoutCameraId = -1;
    int m_scoutSavedViewMode = 0;
    std::vector<mox2::Vec3> m_debugLineStarts;
    std::vector<mox2::Vec3> m_debugLineEnds;
    std::vector<std::uint32_t> m_debugLineColours;
    // Client join and packets.
    // Reasons that tell of a gone client or a broken stream close at once;
    // any other is delivered first unless deliverFirst says otherwise.
    void queueDisconnect(int connectionId, int reason);
    void queueDisconnect(int connectionId, int reason, bool deliverFirst);
    // The connection's player, camera and vehicle seat go.
    void endConnectionPlayer(int connectionId);
    // Out of the game's tables; the caller owns the record.
    ClientConnection* detachClient(int connectionId);
    void finishClose(std::uint8_t connectionId);
    void sendToReadyClients(const StreamableEvent& event);
    void handleCreatePlayerEvent(int connectionId, ClientConnection* client, const CreatePlayerEvent& event);
    // The client events handleGameEventManagerEvent hands on, each taking
    // more than a line to answer.
    void handleSetPlayerNameEvent(QZPlayer* player, const SetPlayerNameEvent& named);
    void handleAutoReloadEvent(QZPlayer* player, const AutoReloadEvent& event);
    void handleChallengeResponseEvent(int connectionId, ClientConnection* client,
                                      const ChallengeResponseEvent& response);
    void handleSpecialGameEvent(int connectionId, QZPlayer* player, const SpecialGameEvent& event);
    void handleSpawnRequestEvent(QZPlayer* player, const SpawnRequestEvent& request);
    void handleDatabaseCompleteAck(int connectionId, ClientConnection* client, QZPlayer* player);
    void handleSetTeamEvent(QZPlayer* player, const SetTeamEvent& event);
    void handleRemoteCommand(int connectionId, ClientConnection* client, const RemoteCommandEvent& event);
    void closeQueuedConnections();
    void linkPlayer(ClientConnection* client, QZPlayer* player);
    void unlinkPlayer(int connectionId);
    CreatePlayerEvent playerCreation(QZPlayer* player, bool otherPlayer) const;
    std::string cleanName(const std::string& name) const;
    // The program's render view's; 0 without one.
    float programViewDistance() const;
    // A bot's own view: the program's field of view, the whole screen.
    mox2::rend::IRenderView* botView() const;

    std::vector<DisconnectType> m_disconnectQueue;
    struct ClosingConnection {
        ClientConnection* client = nullptr;
        int reason = 0;
        std::string text;
        double deadline = 0.0;
    };
    std::map<std::uint8_t, ClosingConnection> m_closingConnections;
    // The clock of the close bounds, of the bounded lines and of the remote
    // command lock-outs; tests set their own.
    double (*m_closeClock)() = &mox2::getPreciseTime;
    // The map end waits for its closes before the process is replaced.
    bool m_restartPending = false;
    double m_restartDeadline = 0.0;
    std::string m_restartArguments;
    std::uint32_t m_serverCheckSum = 0;
    std::map<std::uint8_t, std::unique_ptr<ClientPlayerLink>> m_clientPlayers;
    // Changed masks by network id of the last state-mask pass, handed to
    // each client's ghosts as its packet is written (its ghosts are then in
    // the cache for the packet), or at the next pass when it sent none.
    ChangedStates m_changedStates;
    std::uint32_t m_maskPass = 0;
    void handOverChangedStates(ClientConnection* client);
    std::vector<ScopableCandidate> m_scopableCandidates;
    WalkColumns m_walk;
    // The walk's priorities of one client.
    std::vector<float> m_walkPriorities;
    // Whether the candidates' object facts hold for the rest of this sending
    // pass: nothing moves while packets are written.
    bool m_candidateFactsValid = false;
    std::vector<TeamMateFacts> m_teamMates;
    // The relevance pass's list of each client in turn: one list, warm from client to client.
    ScopeList m_scopeScratch;
    bool m_sendingPackets = false;
    std::vector<int> m_slotCounters;
    int m_slotNbr = 0;
    float m_nextTimerSync = 0.0f;
    float m_relevanceSpreadTime = 0.1f;
    // Wrong remote command passwords by host, kept when its connections
    // close so that rejoining does not start a guesser afresh. A host that
    // counts or is locked out never gives way to another; when all of
    // kRemoteCommandHosts do, the hosts without a place share one count.
    struct RemoteCommandGuesses {
        int failures = 0;
        double lastFailure = 0.0;
        double lockedUntil = 0.0;
    };
    static constexpr std::size_t kRemoteCommandHosts = 1024;
    std::map<std::string, RemoteCommandGuesses> m_remoteCommandGuesses;
    RemoteCommandGuesses m_remoteCommandUntracked;
    bool remoteCommandLockedOut(const std::string& host, double now) const;
    // The remote command's lock-outs as the next process takes them over
    // (mox2::saveLockoutRecords); load is false, changing nothing, for
    // bytes that are not such records.
    void saveRemoteCommandLockouts(std::vector<std::uint8_t>& out) const;
    bool loadRemoteCommandLockouts(const std::uint8_t* data, std::size_t size, std::uint32_t elapsedMs);
    // Counts a wrong password of the host: its failures so far, and whether
    // this one locks it out.
    int countRemoteCommandFailure(const std::string& host, double now, bool& locks);
    // Refused remote commands, which a client can send in every packet: the
    // first is told with who sent it, the later ones in a sum a minute.
    enum RemoteRefusal : std::size_t { kRefusedLockedOut, kRefusedPassword, kRefusedControlCharacters };
    mox2::LineBudget<3> m_remoteRefusals{60000};
    void noteRemoteRefusal(RemoteRefusal kind, const std::string& line);
    void writeRemoteRefusals(const std::string& line);
    int m_levelScriptCheck = 0;
    std::set<std::uint8_t> m_acceptedClients;
    std::map<std::uint8_t, std::string> m_clientIdentities;
    std::map<int, mox2::rend::IRenderView*> m_playerViews;

private:
    int m_references = 1;
};

} // namespace vorn::qz
