/*
 * Lets lower code call the running game through two abstract interfaces, without including the
 * classes that implement them. A caller tests the global pointer for null and calls through it;
 * players are named by integer id or by pointer, objects mostly by pointer. IGameServer does not
 * name IGame as a base, so an IGame pointer does not convert to it implicitly. Some rule values
 * are split between the two, such as the minimum number of players, which IGameServer sets and
 * IGame reads. Several names are overloaded or occur in both with other parameters, so the
 * pointer's type and the argument types decide what is called.
 */
#pragma once
// The running game as everything below the game library reaches it: the
// game interface, the server game's interface and the one current game.
// The game library implements both and stores its game in `game`; its own
// classes are only named here.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "io/input/PlayerInput.h"
#include "net/replication/GameNetworked.h"

namespace vorn::mox2::rend {
// Forward declarations are enough because these types appear below just as pointers or references.
// Code that uses their members must include the defining header itself.
class IRenderView;
}
namespace vorn::mox2::io {
// A caller of getConnectionStatus needs the full definition, since it has to create the structure
// that the call takes by reference.
struct ConnectionStatus;
}

namespace vorn::mox2::world {
class IObject;
class IObjectTemplate;
class IPlayer;
class IArmor;
} // namespace vorn::mox2::world

namespace vorn::qz {

// QZPlayer is incomplete here, so its relation to IPlayer is not visible. The IPlayer pointer from
// getPlayer cannot go straight into spawnPlayer or changeKit, which take a QZPlayer pointer; that
// needs the full class and a cast.
class QZPlayer;
struct ChatMessage;

inline constexpr unsigned int IID_IGame = 120000;

// Their values are the game's.
enum GameStatus : int;
// The statuses the frame and the main loop test by value.
inline constexpr int kStatusPlaying = 1;
// GameStatus is unscoped, so a result of getGameStatus compares directly with this int. The other
// way does not convert by itself: setGameStatus needs static_cast<GameStatus>(kStatusPreGame).
inline constexpr int kStatusPreGame = 3;
// Nothing here checks these numbers against the enumerators of GameStatus, so a renumbering there
// has to be carried over by hand.
inline constexpr int kStatusNoSimulation = 4;
// The modes start at 1, so a zeroed variable matches no named mode, not even GPM_Invalid.
// IDriverServices::getCurrentGamePlayMode reports the mode as an int with -1 for none, which is
// not GPM_Invalid (7) either; code that turns one into the other has to map that case.
enum GamePlayMode : int {
    GPM_CTF = 1,
    GPM_CQ = 2,
    GPM_TDM = 3,
    GPM_COOP = 4,
    GPM_CCOMBAT = 5,
    GPM_EVOL = 6,
    GPM_Invalid = 7, // no valid mode: the descriptor of no level
};
// The fixed int type makes this enum complete without its enumerators, so it can be passed and
// returned by value while the list of values stays elsewhere. The same holds for ConnectionType.
enum QZSinglePlayerMode : int;
enum ConnectionType : int;
using SkinMap = std::map<int, std::map<int, std::string>>;
using KitMap = std::map<int, std::string>;
using ObjectList = std::list<mox2::world::IObject*>;
using ObjectVector = std::vector<mox2::world::IObject*>;
using TextList = std::list<std::string>;

// All functions here are pure, so a class that leaves one out stays abstract and cannot be
// created; adding a function means adding it to each implementing class.
class IGame : public mox2::IBase {
public:
    virtual bool init() = 0;
    virtual bool load() = 0;
    virtual bool unload() = 0;
    virtual bool close() = 0;
    virtual int createPlayer(const std::string& name, int team, int kit, mox2::rend::IRenderView* view,
                             const mox2::Vec3& position, bool ai) = 0;
    virtual void removePlayer(int playerId) = 0;
    // The result is a pointer and can be null, so test it before use.
    virtual mox2::world::IPlayer* getPlayer(int playerId) = 0;
    virtual void update(int ticks, float seconds) = 0;
    virtual void addPlayerInput(int playerId, const mox2::io::PlayerInput& input) = 0;
    // A first contact: the relative velocity, the normal and the point
    // relative to the reporting object; for a projectile its material first.
    virtual void handleCollisionForProjectile(mox2::world::IObject* projectile, mox2::world::IObject* other,
                                              const mox2::Vec3& velocity, const mox2::Vec3& normal,
                                              const mox2::Vec3& point, int projectileMaterial,
                                              int otherMaterial) = 0;
    // The other object (null for ground or water) first, its material first.
    virtual void handleCollision(mox2::world::IObject* other, mox2::world::IObject* self, const mox2::Vec3& velocity,
                                 const mox2::Vec3& normal, const mox2::Vec3& point, int otherMaterial,
                                 int ownMaterial) = 0;
    // The int and float arguments convert into each other silently. Swapping material and damage
    // still compiles, and a damage of 12.5 would arrive as material 12, so check the order at each
    // call.
    virtual void handleExplosion(const mox2::Vec3& position, float radius, int material, float damage, int attackerId,
                                 mox2::world::IArmor* skip, int team, int weapon, float force,
                                 mox2::world::IObject* source, float verticalScale, bool canTeamKill,
                                 bool alreadyIndicated) = 0;
    virtual void handleDropChild(mox2::world::IObject* object) = 0;
    virtual bool handlePickup(mox2::world::IObject* item, mox2::world::IPlayer* player,
                              mox2::world::IObject* container, bool unused) = 0;
    virtual void handleDrop(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container,
                            bool unused) = 0;
    // The argument type picks the overload and with it the result: a name, also as a string
    // literal, gives just a bool, while a template pointer gives the object itself. A caller that
    // must go on working with the object needs the second form.
    virtual bool spawnObject(const std::string& templateName, mox2::Vec3 position, mox2::Vec3 rotation) = 0;
    // The vector comes back by reference and so is not the caller's own. Copy it before keeping
    // it, as a further call may reuse the same storage.
    virtual ObjectVector& spawnMultipleObjects(const mox2::world::IObjectTemplate* objectTemplate, int count) = 0;
    virtual mox2::world::IObject* spawnObject(const mox2::world::IObjectTemplate* objectTemplate,
                                              mox2::Vec3 position, mox2::Vec3 rotation) = 0;
    virtual bool destroyObject(mox2::world::IObject* object) = 0;
    virtual bool isOutOfBounds(const mox2::Vec3& position) = 0;
    virtual void setSpawnGroup(QZPlayer* player, int group) = 0;
    virtual void setTeamSkin(int team, int skin, const std::string& templateName) = 0;
    virtual std::string getTeamSkin(int team, int skin) = 0;
    // This is a modifiable reference to the map. Looking up a missing key with [] inserts an empty
    // entry at either level, so use find for a plain read.
    virtual SkinMap& getAllSkins() = 0;
    virtual void setTeamInsignia(int team, const std::string& insignia) = 0;
    virtual std::string getTeamInsignia(int team) = 0;
    virtual void setTeamInsigniaName(int team, const std::string& name) = 0;
    virtual std::string getTeamInsigniaName(int team) = 0;
    virtual void playEffect(const std::string& name, const mox2::Vec3& position, const mox2::Vec3& rotation) = 0;
    virtual void handleScore(int playerId, int kind, int victimId) = 0;
    // Takes the player by IPlayer pointer, as exitVehicle does, so a result of getPlayer fits here
    // without a cast.
    virtual bool enterVehicle(mox2::world::IPlayer* player, mox2::world::IObject* vehicle, int inputId) = 0;
    virtual bool exitVehicle(mox2::world::IPlayer* player, bool force) = 0;
    virtual GameStatus getGameStatus() = 0;
    virtual void setGameStatus(GameStatus status) = 0;
    // IGameServer declares the same signature. A class that derives from both interfaces overrides
    // the two with one function, so both have to keep the same return type.
    virtual const std::string& getGameLevelPath() = 0;
    virtual void setGamePlayMode(GamePlayMode mode) = 0;
    virtual GamePlayMode getGamePlayMode() = 0;
    virtual void setSinglePlayerMode(QZSinglePlayerMode mode) = 0;
    virtual QZSinglePlayerMode getSinglePlayerMode() = 0;
    virtual void placeScoutCamera(mox2::world::IObject* camera) = 0;
    virtual void removeScoutCamera(mox2::world::IObject* camera) = 0;
    // Erasing an element of a std::list invalidates just the iterators to that element. A loop
    // over this list that may remove the current camera has to step to the next one first.
    virtual ObjectList& getScoutCameraList() = 0;
    // As with getAllSkins, the map is modifiable through the reference, and [] with an unknown
    // index would add an empty kit name.
    virtual KitMap& getKits(int team) = 0;
    // One line per player, as the server lists them.
    virtual std::string listPlayers() = 0;
    // Shows the scout camera object of that id; -1 closes it.
    virtual void toggleScoutCamera(int objectId) = 0;
    virtual int getCurrentInputIndex() = 0;
    virtual void setAutoReload(int playerId, bool on) = 0;
    // The parameter holds 0 to 255 seconds. A larger int is reduced modulo 256 on the way in: 300
    // would arrive as 44, so limit the value before the call.
    virtual void setTimeAllowedOutSideWorld(std::uint8_t seconds) = 0;
    virtual std::uint8_t getTimeAllowedOutSideWorld() = 0;
    virtual void setIsAiLevel(bool on) = 0;
    virtual bool getIsAiLevel() = 0;
    virtual void setIsNightLevel(bool on) = 0;
    virtual bool getIsNightLevel() = 0;
    virtual bool killPlayer(int playerId) = 0;
    virtual void setUseActiveCombatArea(bool on) = 0;
    virtual bool getUseActiveCombatArea() = 0;
    // The last two arguments are sizes, not a second corner: an area from 100 to 500 along x is
    // passed as minX 100 and sizeX 400.
    virtual void setActiveCombatArea(float minX, float minZ, float sizeX, float sizeZ) = 0;
    virtual void getActiveCombatArea(float& minX, float& minZ, float& sizeX, float& sizeZ) = 0;
    virtual float getMaxNameTagDistance() = 0;
    virtual float getMaxNameTagDistanceScoop() = 0;
    virtual bool enableRemoteAdmin(const std::string& password) = 0;
    virtual void disableRemoteAdmin() = 0;
    virtual const std::string& getRemoteConsolePassword() = 0;
    virtual bool getRemoteConsoleActive() = 0;
    virtual std::string listMaps() = 0;
    // Takes the kit as an object, unlike IGameServer::changeKit, which takes two ints, a player id
    // and a kit number.
    virtual bool changeKit(QZPlayer* player, mox2::world::IObject* kit) = 0;
    virtual void addFirstNameOnTeam(int team, const std::string& name) = 0;
    virtual void addSecondNameOnTeam(int team, const std::string& name) = 0;
    virtual std::string getRandomNameForTeam(int team) = 0;
    virtual void setRandomNames(bool on) = 0;
    virtual bool getRandomNames() = 0;
    virtual int getNumberOfTickets(int team) = 0;
    // The setter sits in IGameServer and takes an unsigned int, while this returns a signed int.
    // Comparing the two directly mixes signedness.
    virtual int getMinNrOfPlayers() = 0;
    virtual bool getMinNrOfPlayersUsed() = 0;
    virtual void setMaxNrOfPlayers(int count) = 0;
    virtual int getMaxNrOfPlayers() = 0;
    virtual bool changePlayerName(const std::string& name) = 0;
    virtual void setTimeLimit(unsigned int seconds) = 0;
    virtual unsigned int getTimeLimit() = 0;
    virtual void setReconnectPassword(const std::string& password) = 0;
    virtual std::string getReconnectPassword() = 0;
    // No length comes with the pointer, so the caller and the implementation have to agree on the
    // digest's size. The same goes for the pointer getLevelCheck returns.
    virtual void setLevelCheck(const std::uint8_t* digest) = 0;
    virtual const std::uint8_t* getLevelCheck() = 0;
    virtual int getLevelCheckOrdinal() = 0;
    virtual void setLevelCheckOrdinal(int ordinal) = 0;
    // The message is passed by non-const reference, so it may come back changed; keep a copy if
    // the original text is still needed.
    virtual void handleChatMessage(ChatMessage& message) = 0;
    virtual bool hidableUndergrowthMaterials(const std::list<std::uint32_t>& materials) = 0;
    // An override has to repeat this spelling exactly, with the small h after get, or it declares
    // a separate function and leaves its class abstract.
    virtual const std::list<std::uint32_t>& gethidableUndergrowthMaterials() = 0;
    virtual void addTextToChatWindow(const std::string& text) = 0;
    virtual int createAIPlayer(const std::string& name, int team, int kit) = 0;
    virtual int createUnspawnedAIPlayer(const std::string& name, int team, int kit) = 0;
    virtual bool simulateFrame(float seconds) = 0;
    // The first argument is a team here but a player id in IGameServer::setTeam. Because an int
    // converts to bool, setTeam(7, 2) compiles on both: there it means player 7 and team 2, here
    // team 7 with tellClients true.
    virtual void setTeam(int team, bool tellClients) = 0;
    virtual bool spawnPlayer(int playerId) = 0;
    virtual bool spawnTemplateName(int playerId, const std::string& templateName) = 0;
    virtual void setKit(int team, int index, const std::string& templateName) = 0;
    virtual bool spawnPlayer(QZPlayer* player) = 0;
    // The overload by id takes no second argument. killPlayer(0, true) therefore does not name
    // player 0: the literal 0 becomes a null QZPlayer pointer and this overload is called.
    virtual bool killPlayer(QZPlayer* player, bool countDeath) = 0;
    // New players spawn where the camera is.
    virtual void setSpawnAtCameraPosition(bool on) = 0;
    // This is the one const function of the interface, so it can be called through a const IGame
    // where the other getters cannot.
    virtual bool getSpawnAtCameraPosition() const = 0;
};

// The server game's interface: its rule options and its administration.
class IGameServer : public IGameNetworked {
public:
    virtual void setConnectionType(ConnectionType type) = 0;
    virtual ConnectionType getConnectionType() = 0;
    virtual float getPacketDropRatio() = 0;
    virtual void setPacketDropRatio(float ratio) = 0;
    virtual float getTime() = 0;
    virtual bool simulationActive() = 0;
    virtual void disconnect(int reason) = 0;
    virtual const std::string& getStateString() = 0;
    // Returned by reference, so it is there on every call, whereas getGhostManagerInfoBuffer
    // returns a pointer that must be tested for null.
    virtual const TextList& getInfoBuffer() = 0;
    virtual void suicide(int playerId) = 0;
    virtual void setTeam(int playerId, int team) = 0;
    virtual void setSkin(int skin) = 0;
    // True when the local human player's vote was laid.
    virtual bool voteMap(int playerId, int mapIndex) = 0;
    // The overload by id reports a bool, the one by name returns nothing, so a caller that has to
    // know the outcome must use the id. The team votes below follow the same pattern.
    virtual bool voteKickPlayer(int playerId) = 0;
    virtual void voteKickPlayer(const std::string& name) = 0;
    virtual bool voteKickTeamPlayer(int playerId) = 0;
    virtual void voteKickTeamPlayer(const std::string& name) = 0;
    virtual void TKForgive(int playerId) = 0;
    virtual void TKPunish(int playerId) = 0;
    virtual bool getConnectionStatus(int id, mox2::io::ConnectionStatus& status) = 0;
    // The info texts of a client's ghost manager; none is kept on the server.
    virtual const TextList* getGhostManagerInfoBuffer(int client) = 0;
    virtual void setStatsGatheringEnabled(int id, bool on) = 0;
    virtual bool getStatsGatheringEnabled(int id) = 0;
    // Has the signature of IGame::killPlayer for a QZPlayer, so in a class that derives from both
    // interfaces one function answers both. spawnPlayer below is shared in the same way.
    virtual bool killPlayer(QZPlayer* player, bool countDeath) = 0;
    virtual bool admin_killPlayer(int playerId) = 0;
    virtual void drawGhostPriorities(bool on) = 0;
    virtual bool spawnPlayer(QZPlayer* player) = 0;
    virtual bool startServer(const std::string& address, int port, const std::string& password, int botMode) = 0;
    virtual const std::string& getGameLevelPath() = 0;
    virtual void setGameLevelPath(const std::string& path) = 0;
    virtual const std::string& getGameStartup() = 0;
    virtual bool setGameStartup(const std::string& startup) = 0;
    // Four unsigned values in a row give the compiler nothing to tell them apart. The player
    // maximum is the fourth: setGameInfo(1200, 300, 0, 32) passes 32 players and leaves the third
    // argument without a use.
    virtual void setGameInfo(unsigned int timeLimit, unsigned int scoreLimit, unsigned int unused,
                             unsigned int maxPlayers) = 0;
    virtual bool spawnObject(const std::string& templateName) = 0;
    virtual void setTicketLostPerMin(int team, float tickets) = 0;
    virtual void setTicketLostAtEndPerMin(float tickets) = 0;
    // Whole tickets per team, while the loss rates above and the tickets per player are floats. A
    // computed 99.9 passed here is cut to 99, so round first if that matters.
    virtual void setNumberOfTickets(int team, int tickets) = 0;
    virtual void setCurrentNumberOfTickets(int team, int tickets) = 0;
    virtual void setNumberOfTicketPerPlayer(int team, float tickets) = 0;
    virtual void setTicketRatio(float ratio) = 0;
    virtual float getTicketRatio() = 0;
    virtual void setTicketLosePerDeath(unsigned int tickets) = 0;
    virtual void setSpawnPlayers(bool on) = 0;
    virtual bool getSpawnPlayers() = 0;
    virtual void setTimeToNextWave(float seconds) = 0;
    virtual float getTimeToNextWave() = 0;
    virtual void setSpawnWaveTime(float seconds) = 0;
    virtual float getSpawnWaveTime() = 0;
    virtual void setSpawnWaves(bool on) = 0;
    virtual bool getSpawnWaves() = 0;
    virtual void setSpawnDelay(float seconds) = 0;
    virtual float getSpawnDelay() = 0;
    virtual bool reSpawnPlayer(int playerId) = 0;
    virtual void setDebugDamage(bool on) = 0;
    virtual bool getDebugDamage() = 0;
    virtual std::string getServerAddress() = 0;
    // The two closing flags are both bool, so swapping them compiles: kick-back comes first, team
    // killing second. The position is taken by value, so the caller's vector stays unchanged.
    virtual bool giveDamage(mox2::world::IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                            mox2::Vec3 hitPosition, int hitMaterial, bool allowKickBack, bool canTeamKill) = 0;
    virtual void setForcePlayerToTeam(bool on) = 0;
    virtual bool getForcePlayerToTeam() = 0;
    virtual void setTeamRatio(float team1, float team2) = 0;
    virtual void setTeamPercentage(float share) = 0;
    virtual void setDelayBeforeStartingGame(float seconds) = 0;
    virtual float getDelayBeforeStartingGame() = 0;
    virtual void setRoundDelayBeforeStartingGame(float seconds) = 0;
    virtual float getRoundDelayBeforeStartingGame() = 0;
    virtual void setScoreLimit(unsigned int limit) = 0;
    virtual unsigned int getScoreLimit() = 0;
    virtual void setAutoBalanceTeam(bool on) = 0;
    virtual bool getAutoBalanceTeam() = 0;
    // A negative int turns into a huge unsigned count, -1 into 4294967295 with 32-bit ints, so
    // test the value before passing it.
    virtual void setMinNrOfPlayers(unsigned int count) = 0;
    virtual void setMinNrOfPlayersUsed(bool used) = 0;
    // The friendly-fire ratios are four separate values, for soldier and vehicle and each with its
    // own splash form. Code that changes them together has to call all four setters.
    virtual void setSoldierFFRatio(float ratio) = 0;
    virtual float getSoldierFFRatio() = 0;
    virtual void setVehicleFFRatio(float ratio) = 0;
    virtual float getVehicleFFRatio() = 0;
    virtual void setSoldierFFRatioOnSplash(float ratio) = 0;
    virtual float getSoldierFFRatioOnSplash() = 0;
    virtual void setVehicleFFRatioOnSplash(float ratio) = 0;
    virtual float getVehicleFFRatioOnSplash() = 0;
    virtual void setKickBack(float ratio) = 0;
    virtual float getKickBack() = 0;
    virtual void setKickBackOnSplash(float ratio) = 0;
    virtual float getKickBackOnSplash() = 0;
    virtual void restartMap() = 0;
    virtual void resetTimers() = 0;
    virtual void setTimeBeforeRestartMap(float seconds) = 0;
    virtual float getTimeBeforeRestartMap() = 0;
    virtual void setUniqueSessionString(const std::string& text) = 0;
    virtual const std::string& getUniqueSessionString() = 0;
    virtual void say(int playerId, const std::string& text, bool team, bool echo) = 0;
    virtual void serverMessage(const std::string& text) = 0;
    virtual void radioMessage(int playerId, int message) = 0;
    virtual void setDamageForBeingOutSideWorld(float damage) = 0;
    virtual float getDamageForBeingOutSideWorld() = 0;
    virtual bool destroyPlayer(int playerId) = 0;
    virtual void triggerObjectSpawner(unsigned int spawnerId) = 0;
    // Takes both distances in one call, but they are read one by one through IGame, by
    // getMaxNameTagDistance and getMaxNameTagDistanceScoop.
    virtual void setMaxNameTagDistance(float distance, float scopeDistance) = 0;
    virtual void setGodMode(bool on) = 0;
    virtual bool getGodMode() = 0;
    virtual unsigned int getNrOfRounds() = 0;
    virtual void setNrOfRounds(unsigned int rounds) = 0;
    virtual void setMajorVictory(float share) = 0;
    virtual float getMajorVictory() = 0;
    virtual void setMinorVictory(float share) = 0;
    virtual float getMinorVictory() = 0;
    virtual void setCampaignScores(int scores) = 0;
    virtual int getCampaignScores() = 0;
    virtual void setCampaignNr(unsigned int number) = 0;
    virtual unsigned int getCampaignNr() = 0;
    virtual void setTagPlayerId(int playerId) = 0;
    virtual int getTagPlayerId() = 0;
    virtual void setVoteMapMajority(float share) = 0;
    virtual float getVoteMapMajority() = 0;
    virtual void setVoteKickPlayerMajority(float share) = 0;
    virtual float getVoteKickPlayerMajority() = 0;
    virtual void setVoteKickTeamPlayerMajority(float share) = 0;
    virtual float getVoteKickTeamPlayerMajority() = 0;
    virtual void setEnableMapVote(bool on) = 0;
    virtual bool getEnableMapVote() = 0;
    virtual void setEnableKickPlayerVote(bool on) = 0;
    virtual bool getEnableKickPlayerVote() = 0;
    virtual void setEnableKickTeamPlayerVote(bool on) = 0;
    virtual bool getEnableKickTeamPlayerVote() = 0;
    virtual void setAllowNoseCam(bool on) = 0;
    virtual bool getAllowNoseCam() = 0;
    virtual void setExternalViews(bool on) = 0;
    virtual bool getExternalViews() = 0;
    virtual void setCrossHairCenterPoint(bool on) = 0;
    virtual bool getCrossHairCenterPoint() = 0;
    virtual void setCPThreatIndicator(bool on) = 0;
    virtual bool getCPThreatIndicator() = 0;
    virtual void setAllowSpectators(bool on) = 0;
    virtual bool getAllowSpectators() = 0;
    virtual void setAllowSpectatorChat(bool on) = 0;
    virtual bool getAllowSpectatorChat() = 0;
    virtual void setAllowSpectatorVoting(bool on) = 0;
    virtual bool getAllowSpectatorVoting() = 0;
    virtual void setAllowSpectatorSwitchTime(float seconds) = 0;
    virtual float getAllowSpectatorSwitchTime() = 0;
    virtual void setVotingTime(float seconds) = 0;
    virtual float getVotingTime() = 0;
    virtual void kickPlayer(int playerId, bool ban) = 0;
    // The reason is a const char* because of the bool overload above. Were it a std::string, a
    // string literal would choose bool, since pointer to bool is a standard conversion and beats a
    // constructor call. A std::string must be passed with c_str(), as it converts to neither.
    virtual void kickPlayer(int playerId, const char* reason) = 0;
    virtual void kickPlayerByName(const std::string& name) = 0;
    virtual void banPlayer(int playerId) = 0;
    virtual void banPlayer(int playerId, const std::string& period) = 0;
    // The argument type alone separates id and name: banPlayer(12) goes by id, banPlayer("12") by
    // name. Text typed by an administrator must be turned into an int first if an id is meant.
    virtual void banPlayer(const std::string& name) = 0;
    virtual void banPlayer(const std::string& name, const std::string& period) = 0;
    virtual bool addAddressToBanList(const std::string& address) = 0;
    virtual bool addAddressToBanList(const std::string& address, const std::string& period) = 0;
    virtual bool removeAddressFromBanList(const std::string& address) = 0;
    virtual void changeMap(int mapIndex) = 0;
    virtual void changeMap(const std::string& map, const std::string& mode, const std::string& mod) = 0;
    // The lines are written into the caller's list. Pass an empty one, so that older entries
    // cannot be mistaken for bans.
    virtual bool getBanList(std::list<std::string>& lines) = 0;
    virtual void clearBanList() = 0;
    virtual std::string listBannedAddresses() = 0;
    virtual void banPlayerKey(int playerId) = 0;
    virtual void banPlayerKey(int playerId, const std::string& period) = 0;
    virtual bool addKeyToBanList(const std::string& key) = 0;
    virtual bool addKeyToBanList(const std::string& key, const std::string& period) = 0;
    virtual bool removeKeyFromBanList(const std::string& key) = 0;
    virtual std::string listBannedKeys() = 0;
    virtual bool isKeyBanned(const std::string& key) = 0;
    virtual void setBandwidthChokeLimit(int bytesPerSecond) = 0;
    virtual int getBandwidthChokeLimit() = 0;
    virtual bool setPassword(const std::string& password) = 0;
    virtual const std::string& getPassword() = 0;
    virtual bool setReservedPassword(const std::string& password, int slots) = 0;
    virtual void saveCampaign() = 0;
    virtual void restartServer() = 0;
    virtual void setMissionNr(unsigned int number) = 0;
    virtual unsigned int getMissionNr() = 0;
    virtual bool getEndCampaign() = 0;
    virtual float getCampaignProgress() = 0;
    // addScopableGhost, removeGhost and addStaticGhost: the network base's.
    virtual void setAutoSpawnBots(bool on) = 0;
    virtual bool getAutoSpawnBots() = 0;
    virtual void setMaxAILodNum(int count) = 0;
    virtual int getMaxAILodNum() = 0;
    virtual bool changeKit(int playerId, int kit) = 0;
    // Just the values 0 to 255 fit, although handleExplosion and giveDamage take their material as
    // an int. A material of 260 would arrive here as 4.
    virtual void setMaterialToGiveDamage(std::uint8_t material) = 0;
    virtual std::uint8_t getMaterialToGiveDamage() = 0;
    virtual int getPort() = 0;
    virtual std::string getIP() = 0;
    // The team is an unsigned byte, so -1 cannot serve as a mark for no team: it would be read
    // back as 255.
    virtual void setAssultTeam(std::uint8_t team) = 0;
    virtual std::uint8_t getAssultTeam() = 0;
    virtual void triggerSpecialGameEvent(int kind, int value) = 0;
    virtual void clearDebugLines() = 0;
    virtual void drawDebug() = 0;
    virtual void setDrawDebug(bool on) = 0;
    virtual bool getDrawDebug() = 0;
    virtual void setMaxAllowedConnectionType(ConnectionType type) = 0;
    virtual ConnectionType getMaxAllowedConnectionType() = 0;
    virtual void setNumReconnectSlots(int slots) = 0;
    virtual void setSpawnDelayPenaltyForTK(float seconds) = 0;
    virtual float getSpawnDelayPenaltyForTK() = 0;
    // The count is a float, so a fraction such as 2.5 survives the call and getNrOfTKToKick;
    // storing it in an int would cut it to 2.
    virtual void setNrOfTKToKick(float count) = 0;
    virtual float getNrOfTKToKick() = 0;
    virtual void setBanPlayerOnTKKick(bool on) = 0;
    virtual bool getBanPlayerOnTKKick() = 0;
    virtual void setTKPunishMode(bool on) = 0;
    virtual bool getTKPunishMode() = 0;
    virtual void setExpUpForceModifierOnSoldier(float factor) = 0;
    virtual float getExpUpForceModifierOnSoldier() = 0;
    virtual void setExpRadiusCutOnSoldier(float share) = 0;
    virtual float getExpRadiusCutOnSoldier() = 0;
    virtual void setAIRadioID(int id) = 0;
    virtual int getAIRadioID() = 0;
    virtual std::string getPlayerIPAndPort(int playerId) = 0;
    // The challenge response text kept for the player id; empty for none.
    virtual std::string getChallengeResponce(int playerId) = 0;
    // Expects a connection id, while getPlayerIPAndPort and getChallengeResponce above take a
    // player id. Both are plain ints, so the compiler does not notice a mix-up.
    virtual bool isClientReady(int connectionId) = 0;
    // Cumulative counts: extra ticks run to catch up, ticks dropped.
    virtual void getFrameStats(unsigned int& multi, unsigned int& skipped) const = 0;
};

// The current game, holding one reference; null while there is none.
extern IGame* game;

} // namespace vorn::qz
