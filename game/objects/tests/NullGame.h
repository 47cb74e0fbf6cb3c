/*
 * Lets code that needs a game or a game server run in a test without either. Commands are dropped
 * and queries answer false, zero, null or empty, so a value given to a setter is not seen by its
 * getter, apart from the one switch NullGame keeps. Methods that return a reference hand out a
 * static object, which is shared by all instances and lives until the program ends. Counting and
 * interface lookup are left to derived classes, and LevelPathGame shows the smallest way to supply
 * them.
 */
#pragma once
// A game that does nothing: every operation of IGame and IGameServer answers
// its type's empty value but the spawn-at-camera switch, which it keeps.
// Test games derive from it and override what a test looks at.

#include <string>
#include <type_traits>
#include <utility>

#include "core/classes/RefCounted.h"
#include "game/objects/services/IGame.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace gametest {

using namespace vorn;
using namespace vorn::qz;

// An answer of {} value-initialises the return type: false for a bool, 0 for a number, null for a
// pointer, an empty string for text. The override on each operation makes the build fail here when
// a signature in the interface changes, so an operation cannot quietly lose its empty version.
class NullGame : public IGame {
public:
    // The four life-cycle steps answer false, so a caller that takes false for failure sees a game
    // that did not start. A test that goes through them has to override them.
    bool init() override { return {}; }
    bool load() override { return {}; }
    bool unload() override { return {}; }
    bool close() override { return {}; }
    // The answer is player number 0, not a negative number, although no player is made: looking
    // that number up with getPlayer gives null.
    int createPlayer(const std::string& name, int team, int kit, mox2::rend::IRenderView* view, const mox2::Vec3& position, bool ai) override { return {}; }
    void removePlayer(int playerId) override {}
    mox2::world::IPlayer* getPlayer(int playerId) override { return {}; }
    // Neither the ticks nor the seconds are added up, so a test that depends on game time has to
    // keep it itself.
    void update(int ticks, float seconds) override {}
    void addPlayerInput(int playerId, const mox2::io::PlayerInput& input) override {}
    void handleCollisionForProjectile(mox2::world::IObject*, mox2::world::IObject*, const mox2::Vec3&, const mox2::Vec3&, const mox2::Vec3&, int, int) override {}
    void handleCollision(mox2::world::IObject*, mox2::world::IObject*, const mox2::Vec3&, const mox2::Vec3&, const mox2::Vec3&, int, int) override {}
    // No damage or force results from an explosion. A test that wants to know about one overrides
    // this and records the arguments.
    void handleExplosion(const mox2::Vec3& position, float radius, int material, float damage, int attackerId, mox2::world::IArmor* skip, int team, int weapon, float force, mox2::world::IObject* source, float verticalScale, bool canTeamKill, bool alreadyIndicated) override {}
    void handleDropChild(mox2::world::IObject* object) override {}
    // False tells the caller that the item was not taken, and nothing is moved between item,
    // player and container.
    bool handlePickup(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container, bool unused) override { return {}; }
    void handleDrop(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container, bool unused) override {}
    bool spawnObject(const std::string& templateName, mox2::Vec3 position, mox2::Vec3 rotation) override { return {}; }
    // A reference needs an object that outlives the call, so {} cannot be returned here.
    // remove_cvref_t turns the return type into the plain type of that object. The count is
    // ignored and the vector starts empty, but whatever a caller adds to it is still there at the
    // next call, even on another game.
    ObjectVector& spawnMultipleObjects(const mox2::world::IObjectTemplate* objectTemplate, int count) override { static std::remove_cvref_t<ObjectVector&> value{}; return value; }
    // This overload answers with the object, so the caller gets null where the one by name gets
    // false. A derived class that overrides just one of them hides the other for calls made
    // through the derived type, while calls through the interface still reach both.
    mox2::world::IObject* spawnObject(const mox2::world::IObjectTemplate* objectTemplate, mox2::Vec3 position, mox2::Vec3 rotation) override { return {}; }
    // The object is left untouched and stays alive. A test that follows destruction overrides this
    // and notes the pointer.
    bool destroyObject(mox2::world::IObject* object) override { return {}; }
    // False means that each position counts as inside the world.
    bool isOutOfBounds(const mox2::Vec3& position) override { return {}; }
    void setSpawnGroup(QZPlayer* player, int group) override {}
    void setTeamSkin(int team, int skin, const std::string& templateName) override {}
    std::string getTeamSkin(int team, int skin) override { return {}; }
    // The map is not connected to setTeamSkin or getTeamSkin: a skin set there does not appear
    // here, and one put in here is not found there.
    SkinMap& getAllSkins() override { static std::remove_cvref_t<SkinMap&> value{}; return value; }
    void setTeamInsignia(int team, const std::string& insignia) override {}
    std::string getTeamInsignia(int team) override { return {}; }
    void setTeamInsigniaName(int team, const std::string& name) override {}
    std::string getTeamInsigniaName(int team) override { return {}; }
    void playEffect(const std::string& name, const mox2::Vec3& position, const mox2::Vec3& rotation) override {}
    void handleScore(int playerId, int kind, int victimId) override {}
    bool enterVehicle(mox2::world::IPlayer* player, mox2::world::IObject* vehicle, int inputId) override { return {}; }
    bool exitVehicle(mox2::world::IPlayer* player, bool force) override { return {}; }
    // For an enumeration {} is the value 0, whatever that stands for, and setGameStatus does not
    // change it. Code that branches on the status needs an override.
    GameStatus getGameStatus() override { return {}; }
    void setGameStatus(GameStatus status) override {}
    // The level path is empty unless a derived class answers otherwise, as LevelPathGame does
    // below.
    const std::string& getGameLevelPath() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    void setGamePlayMode(GamePlayMode mode) override {}
    GamePlayMode getGamePlayMode() override { return {}; }
    void setSinglePlayerMode(QZSinglePlayerMode mode) override {}
    QZSinglePlayerMode getSinglePlayerMode() override { return {}; }
    void placeScoutCamera(mox2::world::IObject* camera) override {}
    void removeScoutCamera(mox2::world::IObject* camera) override {}
    // Placing or removing a scout camera does not touch this list.
    ObjectList& getScoutCameraList() override { static std::remove_cvref_t<ObjectList&> value{}; return value; }
    // The team is ignored and one map serves them all, so a kit added through the map of team 1
    // also appears in that of team 2.
    KitMap& getKits(int team) override { static std::remove_cvref_t<KitMap&> value{}; return value; }
    std::string listPlayers() override { return {}; }
    void toggleScoutCamera(int playerId) override {}
    int getCurrentInputIndex() override { return {}; }
    void setAutoReload(int playerId, bool on) override {}
    void setTimeAllowedOutSideWorld(std::uint8_t seconds) override {}
    std::uint8_t getTimeAllowedOutSideWorld() override { return {}; }
    void setIsAiLevel(bool on) override {}
    bool getIsAiLevel() override { return {}; }
    void setIsNightLevel(bool on) override {}
    bool getIsNightLevel() override { return {}; }
    bool killPlayer(int playerId) override { return {}; }
    void setUseActiveCombatArea(bool on) override {}
    bool getUseActiveCombatArea() override { return {}; }
    void setActiveCombatArea(float minX, float minZ, float sizeX, float sizeZ) override {}
    // The four references are not written, so the caller reads back whatever it put there. They
    // need a value before the call.
    void getActiveCombatArea(float& minX, float& minZ, float& sizeX, float& sizeZ) override {}
    float getMaxNameTagDistance() override { return {}; }
    float getMaxNameTagDistanceScoop() override { return {}; }
    bool enableRemoteAdmin(const std::string& password) override { return {}; }
    void disableRemoteAdmin() override {}
    // Each of these methods has a static of its own, so this empty text is a different object from
    // the level path above.
    const std::string& getRemoteConsolePassword() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    bool getRemoteConsoleActive() override { return {}; }
    std::string listMaps() override { return {}; }
    bool changeKit(QZPlayer* player, mox2::world::IObject* kit) override { return {}; }
    void addFirstNameOnTeam(int team, const std::string& name) override {}
    void addSecondNameOnTeam(int team, const std::string& name) override {}
    // Names added for a team are dropped, so the answer is empty however many were given.
    std::string getRandomNameForTeam(int team) override { return {}; }
    void setRandomNames(bool on) override {}
    bool getRandomNames() override { return {}; }
    int getNumberOfTickets(int team) override { return {}; }
    int getMinNrOfPlayers() override { return {}; }
    bool getMinNrOfPlayersUsed() override { return {}; }
    void setMaxNrOfPlayers(int count) override {}
    int getMaxNrOfPlayers() override { return {}; }
    bool changePlayerName(const std::string& name) override { return {}; }
    void setTimeLimit(unsigned int seconds) override {}
    unsigned int getTimeLimit() override { return {}; }
    void setReconnectPassword(const std::string& password) override {}
    std::string getReconnectPassword() override { return {}; }
    // The pointer is not kept, so the digest need not outlive the call.
    void setLevelCheck(const std::uint8_t* digest) override {}
    // Null, even after setLevelCheck, so a reader must test it before looking at any bytes.
    const std::uint8_t* getLevelCheck() override { return {}; }
    int getLevelCheckOrdinal() override { return {}; }
    void setLevelCheckOrdinal(int ordinal) override {}
    void handleChatMessage(ChatMessage& message) override {}
    bool hidableUndergrowthMaterials(const std::list<std::uint32_t>& materials) override { return {}; }
    // The materials passed to the method above are not stored, so this list stays empty. It is
    // handed out as const, which keeps callers from filling it.
    const std::list<std::uint32_t>& gethidableUndergrowthMaterials() override { static std::remove_cvref_t<const std::list<std::uint32_t>&> value{}; return value; }
    void addTextToChatWindow(const std::string& text) override {}
    int createAIPlayer(const std::string& name, int team, int kit) override { return {}; }
    int createUnspawnedAIPlayer(const std::string& name, int team, int kit) override { return {}; }
    // False whatever the length of the frame, and no object is moved.
    bool simulateFrame(float seconds) override { return {}; }
    void setTeam(int team, bool tellClients) override {}
    bool spawnPlayer(int playerId) override { return {}; }
    bool spawnTemplateName(int playerId, const std::string& templateName) override { return {}; }
    void setKit(int team, int index, const std::string& templateName) override {}
    bool spawnPlayer(QZPlayer* player) override { return {}; }
    bool killPlayer(QZPlayer* player, bool countDeath) override { return {}; }
    // The one setter in this class with an effect: it shares a field with the getter below, so a
    // test can see what the code under test last chose.
    void setSpawnAtCameraPosition(bool on) override { spawnAtCamera = on; }
    bool getSpawnAtCameraPosition() const override { return spawnAtCamera; }

    // Public, so a test can set or read the switch directly.
    bool spawnAtCamera = false;
};

// The server side follows the same rule and has no fields. Some names, such as killPlayer and
// getGameLevelPath, occur in NullGame too, but the classes are not connected: overriding one
// leaves the other empty.
class NullGameServer : public IGameServer {
public:
    void confirmGhost(int, unsigned) override {}
    void confirmReset(int) override {}
    // The descriptor is not stored, here or in the two calls below, so its owner may delete it
    // without telling this server.
    void addStaticGhost(mox2::io::NetworkableDescriptor*) override {}
    void addScopableGhost(mox2::io::NetworkableDescriptor*) override {}
    void removeGhost(mox2::io::NetworkableDescriptor*) override {}
    void setConnectionType(ConnectionType type) override {}
    // The value 0 of the type, no matter what setConnectionType was given.
    ConnectionType getConnectionType() override { return {}; }
    float getPacketDropRatio() override { return {}; }
    void setPacketDropRatio(float ratio) override {}
    // Time stands still at 0. The difference between two calls is 0 as well, so a wait measured
    // with it does not end unless a test overrides this.
    float getTime() override { return {}; }
    // Code that asks first whether the simulation runs takes its inactive path.
    bool simulationActive() override { return {}; }
    void disconnect(int reason) override {}
    const std::string& getStateString() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    const TextList& getInfoBuffer() override { static std::remove_cvref_t<const TextList&> value{}; return value; }
    void suicide(int playerId) override {}
    void setTeam(int playerId, int team) override {}
    void setSkin(int skin) override {}
    // False, and the vote is not counted; the votes to kick below behave in the same way.
    bool voteMap(int playerId, int mapIndex) override { return {}; }
    bool voteKickPlayer(int playerId) override { return {}; }
    void voteKickPlayer(const std::string& name) override {}
    bool voteKickTeamPlayer(int playerId) override { return {}; }
    void voteKickTeamPlayer(const std::string& name) override {}
    void TKForgive(int playerId) override {}
    void TKPunish(int playerId) override {}
    // The status is not filled in when the answer is false, so a caller must look at the result
    // before reading it.
    bool getConnectionStatus(int id, mox2::io::ConnectionStatus& status) override { return {}; }
    // A pointer can say that there is no buffer, so this gives null, while getInfoBuffer above
    // returns a reference and has to supply an empty list.
    const TextList* getGhostManagerInfoBuffer(int client) override { return nullptr; }
    void setStatsGatheringEnabled(int id, bool on) override {}
    bool getStatsGatheringEnabled(int id) override { return {}; }
    bool killPlayer(QZPlayer* player, bool countDeath) override { return {}; }
    bool admin_killPlayer(int playerId) override { return {}; }
    void drawGhostPriorities(bool on) override {}
    bool spawnPlayer(QZPlayer* player) override { return {}; }
    // No port is opened and no setting is kept; the caller is told that the start failed.
    bool startServer(const std::string& address, int port, const std::string& password, int botMode) override { return {}; }
    // Independent of the path a game answers: a test that uses LevelPathGame and also asks the
    // server has to override this one too.
    const std::string& getGameLevelPath() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    void setGameLevelPath(const std::string& path) override {}
    const std::string& getGameStartup() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    bool setGameStartup(const std::string& startup) override { return {}; }
    void setGameInfo(unsigned int, unsigned int, unsigned int, unsigned int) override {}
    bool spawnObject(const std::string& templateName) override { return {}; }
    void setTicketLostPerMin(int team, float tickets) override {}
    void setTicketLostAtEndPerMin(float tickets) override {}
    void setNumberOfTickets(int team, int tickets) override {}
    void setCurrentNumberOfTickets(int team, int tickets) override {}
    void setNumberOfTicketPerPlayer(int team, float tickets) override {}
    void setTicketRatio(float ratio) override {}
    // A ratio of 0 remains 0 after setTicketRatio, so code that divides by it needs an override.
    float getTicketRatio() override { return {}; }
    void setTicketLosePerDeath(unsigned int tickets) override {}
    void setSpawnPlayers(bool on) override {}
    bool getSpawnPlayers() override { return {}; }
    void setTimeToNextWave(float seconds) override {}
    float getTimeToNextWave() override { return {}; }
    void setSpawnWaveTime(float seconds) override {}
    float getSpawnWaveTime() override { return {}; }
    void setSpawnWaves(bool on) override {}
    // Waves are reported as off, even after setSpawnWaves(true), and the wave times above answer
    // 0.
    bool getSpawnWaves() override { return {}; }
    void setSpawnDelay(float seconds) override {}
    float getSpawnDelay() override { return {}; }
    bool reSpawnPlayer(int playerId) override { return {}; }
    void setDebugDamage(bool on) override {}
    bool getDebugDamage() override { return {}; }
    std::string getServerAddress() override { return {}; }
    // The object takes no damage and the caller is told false. Tests of damage override this and
    // record the arguments, of which the attacker and weapon numbers are passed as plain ints.
    bool giveDamage(mox2::world::IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                    mox2::Vec3 hitPosition, int hitMaterial, bool allowKickBack, bool canTeamKill) override
    {
        return {};
    }
    void setForcePlayerToTeam(bool on) override {}
    bool getForcePlayerToTeam() override { return {}; }
    void setTeamRatio(float team1, float team2) override {}
    void setTeamPercentage(float share) override {}
    void setDelayBeforeStartingGame(float seconds) override {}
    float getDelayBeforeStartingGame() override { return {}; }
    void setRoundDelayBeforeStartingGame(float seconds) override {}
    float getRoundDelayBeforeStartingGame() override { return {}; }
    void setScoreLimit(unsigned int limit) override {}
    unsigned int getScoreLimit() override { return {}; }
    void setAutoBalanceTeam(bool on) override {}
    bool getAutoBalanceTeam() override { return {}; }
    void setMinNrOfPlayers(unsigned int count) override {}
    void setMinNrOfPlayersUsed(bool used) override {}
    void setSoldierFFRatio(float ratio) override {}
    // The ratios in this group answer 0 and not 1, so an amount multiplied by one of them
    // vanishes. A test that scales damage has to override the ratio it uses.
    float getSoldierFFRatio() override { return {}; }
    void setVehicleFFRatio(float ratio) override {}
    float getVehicleFFRatio() override { return {}; }
    void setSoldierFFRatioOnSplash(float ratio) override {}
    float getSoldierFFRatioOnSplash() override { return {}; }
    void setVehicleFFRatioOnSplash(float ratio) override {}
    float getVehicleFFRatioOnSplash() override { return {}; }
    void setKickBack(float ratio) override {}
    float getKickBack() override { return {}; }
    void setKickBackOnSplash(float ratio) override {}
    float getKickBackOnSplash() override { return {}; }
    void restartMap() override {}
    void resetTimers() override {}
    void setTimeBeforeRestartMap(float seconds) override {}
    float getTimeBeforeRestartMap() override { return {}; }
    void setUniqueSessionString(const std::string& text) override {}
    // The text given to setUniqueSessionString is not kept, and the empty answer is the same
    // object at each call.
    const std::string& getUniqueSessionString() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    void say(int playerId, const std::string& text, bool team, bool echo) override {}
    void serverMessage(const std::string& text) override {}
    void radioMessage(int playerId, int message) override {}
    void setDamageForBeingOutSideWorld(float damage) override {}
    float getDamageForBeingOutSideWorld() override { return {}; }
    bool destroyPlayer(int playerId) override { return {}; }
    void triggerObjectSpawner(unsigned int spawnerId) override {}
    void setMaxNameTagDistance(float distance, float scopeDistance) override {}
    void setGodMode(bool on) override {}
    bool getGodMode() override { return {}; }
    unsigned int getNrOfRounds() override { return {}; }
    void setNrOfRounds(unsigned int rounds) override {}
    void setMajorVictory(float share) override {}
    float getMajorVictory() override { return {}; }
    void setMinorVictory(float share) override {}
    float getMinorVictory() override { return {}; }
    void setCampaignScores(int scores) override {}
    int getCampaignScores() override { return {}; }
    void setCampaignNr(unsigned int number) override {}
    unsigned int getCampaignNr() override { return {}; }
    void setTagPlayerId(int playerId) override {}
    int getTagPlayerId() override { return {}; }
    void setVoteMapMajority(float share) override {}
    // A needed share of 0 is met by any number of votes when the test is "at least", so vote
    // counting needs an override to mean something.
    float getVoteMapMajority() override { return {}; }
    void setVoteKickPlayerMajority(float share) override {}
    float getVoteKickPlayerMajority() override { return {}; }
    void setVoteKickTeamPlayerMajority(float share) override {}
    float getVoteKickTeamPlayerMajority() override { return {}; }
    void setEnableMapVote(bool on) override {}
    // The three vote switches read as off, even just after being turned on.
    bool getEnableMapVote() override { return {}; }
    void setEnableKickPlayerVote(bool on) override {}
    bool getEnableKickPlayerVote() override { return {}; }
    void setEnableKickTeamPlayerVote(bool on) override {}
    bool getEnableKickTeamPlayerVote() override { return {}; }
    void setAllowNoseCam(bool on) override {}
    bool getAllowNoseCam() override { return {}; }
    void setExternalViews(bool on) override {}
    bool getExternalViews() override { return {}; }
    void setCrossHairCenterPoint(bool on) override {}
    bool getCrossHairCenterPoint() override { return {}; }
    void setCPThreatIndicator(bool on) override {}
    bool getCPThreatIndicator() override { return {}; }
    void setAllowSpectators(bool on) override {}
    bool getAllowSpectators() override { return {}; }
    void setAllowSpectatorChat(bool on) override {}
    bool getAllowSpectatorChat() override { return {}; }
    void setAllowSpectatorVoting(bool on) override {}
    bool getAllowSpectatorVoting() override { return {}; }
    void setAllowSpectatorSwitchTime(float seconds) override {}
    float getAllowSpectatorSwitchTime() override { return {}; }
    void setVotingTime(float seconds) override {}
    float getVotingTime() override { return {}; }
    void kickPlayer(int playerId, bool ban) override {}
    // A string literal picks this overload, because it becomes a const char* without the
    // conversion a bool would need. A bare 0 as the second argument fits both overloads equally
    // well and does not compile.
    void kickPlayer(int playerId, const char* reason) override {}
    void kickPlayerByName(const std::string& name) override {}
    void banPlayer(int playerId) override {}
    void banPlayer(int playerId, const std::string& period) override {}
    void banPlayer(const std::string& name) override {}
    void banPlayer(const std::string& name, const std::string& period) override {}
    // False says that nothing was added. The list asked for further down reports nothing either.
    bool addAddressToBanList(const std::string& address) override { return {}; }
    bool addAddressToBanList(const std::string& address, const std::string& period) override { return {}; }
    bool removeAddressFromBanList(const std::string& address) override { return {}; }
    void changeMap(int mapIndex) override {}
    void changeMap(const std::string& map, const std::string& mode, const std::string& mod) override {}
    // The list passed in is left as it was, so entries the caller already had in it remain and do
    // not come from this server.
    bool getBanList(std::list<std::string>&) override { return false; }
    void clearBanList() override {}
    std::string listBannedAddresses() override { return {}; }
    void banPlayerKey(int playerId) override {}
    void banPlayerKey(int playerId, const std::string& period) override {}
    bool addKeyToBanList(const std::string& key) override { return {}; }
    bool addKeyToBanList(const std::string& key, const std::string& period) override { return {}; }
    bool removeKeyFromBanList(const std::string& key) override { return {}; }
    std::string listBannedKeys() override { return {}; }
    // False also for a key just handed to addKeyToBanList, since no key is stored.
    bool isKeyBanned(const std::string& key) override { return {}; }
    void setBandwidthChokeLimit(int bytesPerSecond) override {}
    int getBandwidthChokeLimit() override { return {}; }
    // False tells the caller that the password was not taken, and getPassword below stays empty to
    // match.
    bool setPassword(const std::string&) override { return false; }
    const std::string& getPassword() override { static std::remove_cvref_t<const std::string&> value{}; return value; }
    bool setReservedPassword(const std::string&, int) override { return false; }
    void saveCampaign() override {}
    void restartServer() override {}
    void setMissionNr(unsigned int number) override {}
    unsigned int getMissionNr() override { return {}; }
    bool getEndCampaign() override { return {}; }
    float getCampaignProgress() override { return {}; }
    void setAutoSpawnBots(bool on) override {}
    bool getAutoSpawnBots() override { return {}; }
    void setMaxAILodNum(int count) override {}
    int getMaxAILodNum() override { return {}; }
    bool changeKit(int playerId, int kit) override { return {}; }
    void setMaterialToGiveDamage(std::uint8_t material) override {}
    std::uint8_t getMaterialToGiveDamage() override { return {}; }
    // Port 0 together with the empty address below says that the server is not listening anywhere.
    int getPort() override { return {}; }
    std::string getIP() override { return {}; }
    void setAssultTeam(std::uint8_t team) override {}
    std::uint8_t getAssultTeam() override { return {}; }
    void triggerSpecialGameEvent(int kind, int value) override {}
    void clearDebugLines() override {}
    void drawDebug() override {}
    void setDrawDebug(bool on) override {}
    bool getDrawDebug() override { return {}; }
    void setMaxAllowedConnectionType(ConnectionType type) override {}
    ConnectionType getMaxAllowedConnectionType() override { return {}; }
    void setNumReconnectSlots(int slots) override {}
    void setSpawnDelayPenaltyForTK(float seconds) override {}
    float getSpawnDelayPenaltyForTK() override { return {}; }
    void setNrOfTKToKick(float count) override {}
    float getNrOfTKToKick() override { return {}; }
    void setBanPlayerOnTKKick(bool on) override {}
    bool getBanPlayerOnTKKick() override { return {}; }
    void setTKPunishMode(bool on) override {}
    bool getTKPunishMode() override { return {}; }
    void setExpUpForceModifierOnSoldier(float factor) override {}
    float getExpUpForceModifierOnSoldier() override { return {}; }
    void setExpRadiusCutOnSoldier(float share) override {}
    float getExpRadiusCutOnSoldier() override { return {}; }
    void setAIRadioID(int id) override {}
    int getAIRadioID() override { return {}; }
    std::string getPlayerIPAndPort(int playerId) override { return {}; }
    std::string getChallengeResponce(int playerId) override { return {}; }
    // No client becomes ready, so code that waits for one keeps waiting until a test overrides
    // this.
    bool isClientReady(int connectionId) override { return {}; }
    // Unlike getActiveCombatArea in NullGame, this does write its results: both counters become 0
    // and old values in the caller's variables are lost.
    void getFrameStats(unsigned int& multi, unsigned int& skipped) const override { multi = skipped = 0; }
};

// A game on a level at `path`, kept by the test (not counted).
class LevelPathGame : public NullGame {
public:
    // The path is taken by value and moved into the field, so the caller's string need not live
    // on.
    explicit LevelPathGame(std::string levelPath) : path(std::move(levelPath)) {}
    // With release also answering a fixed 1, no count reaches 0 and nothing deletes the game. It
    // can therefore be a local variable, but it must outlive whatever holds a pointer to it.
    int addRef() override { return 1; }
    int release() override { return 1; }
    // Null for each interface number, so code that asks the game for another interface has to cope
    // with not getting one.
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    // The reference is to the field itself: a change to path shows at once in references already
    // handed out, and they end with this game.
    const std::string& getGameLevelPath() override { return path; }
    // Public so that a test can move the game to another level without building a new one.
    std::string path;
};

} // namespace gametest

#pragma GCC diagnostic pop
