#pragma once
// The common part of every game: its tables (kits, skins, insignia, bot
// names, scout cameras, vote counters, level check), the level load that runs
// a level's console scripts in their fixed order, and the frame steps the
// server frame uses. The server game derives from it and supplies the rest.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/QZMainNewRend/server/DriverGameServer.h" // IStatisticsIds
#include "game/objects/services/IGame.h"

namespace vorn::qz {

// The random numbers of the bot names: the C library's by default.
using RandomSource = int (*)();
void setBotNameRandomSource(RandomSource source);

// The game's version as a number: 1.2.1.0.
inline constexpr std::int32_t QZGameVersionNumber = 1210;

class Game : public IGame {
public:
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Chooses between a level's cached object script and its object folder.
    static bool m_enableConFileCache;
    // What the games of a process carry from one level to the next: the
    // custom combat skins and kits taken once, the AI's skipped-frame count.
    // Forgotten here as at the start of a process (for tests, which run many
    // games in one process).
    static void forgetProcessState();
    // Set by a level's scripts for its bots; nothing on the server reads it.
    float m_botSpawnFreq = 2.0f;

    bool init() override;
    bool load() override { return true; }
    bool unload() override;
    bool close() override { return true; }
    // Loads the level whose archives are mounted: runs its scripts in order.
    bool load(const std::string& levelPath, const std::string& startupName, const std::string& role);

    int createPlayer(const std::string& name, int team, int kit, mox2::rend::IRenderView* view,
                     const mox2::Vec3& position, bool ai) override;
    void removePlayer(int playerId) override;
    mox2::world::IPlayer* getPlayer(int playerId) override;
    void update(int ticks, float seconds) override;
    void addPlayerInput(int playerId, const mox2::io::PlayerInput& input) override;
    void handleCollisionForProjectile(mox2::world::IObject* projectile, mox2::world::IObject* other,
                                      const mox2::Vec3& velocity, const mox2::Vec3& normal, const mox2::Vec3& point,
                                      int projectileMaterial, int otherMaterial) override;
    void handleCollision(mox2::world::IObject* other, mox2::world::IObject* self, const mox2::Vec3& velocity,
                         const mox2::Vec3& normal, const mox2::Vec3& point, int otherMaterial,
                         int ownMaterial) override;
    void handleDropChild(mox2::world::IObject* object) override;
    bool handlePickup(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container,
                      bool unused) override;
    void handleDrop(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container,
                    bool unused) override;
    SkinMap& getAllSkins() override { return m_allSkins; }
    ObjectList& getScoutCameraList() override { return m_scoutCameras; }
    bool spawnObject(const std::string& templateName, mox2::Vec3 position, mox2::Vec3 rotation) override;
    ObjectVector& spawnMultipleObjects(const mox2::world::IObjectTemplate* objectTemplate, int count) override;
    mox2::world::IObject* spawnObject(const mox2::world::IObjectTemplate* objectTemplate, mox2::Vec3 position,
                                      mox2::Vec3 rotation) override;
    bool destroyObject(mox2::world::IObject* object) override;
    void setSpawnGroup(QZPlayer* player, int group) override;
    void handleScore(int playerId, int kind, int victimId) override;
    bool enterVehicle(mox2::world::IPlayer* player, mox2::world::IObject* vehicle, int inputId) override;
    bool exitVehicle(mox2::world::IPlayer* player, bool force) override;
    GameStatus getGameStatus() override { return m_gameStatus; }
    void setGameStatus(GameStatus status) override { m_gameStatus = status; }
    void setGamePlayMode(GamePlayMode mode) override { m_gamePlayMode = mode; }
    GamePlayMode getGamePlayMode() override { return m_gamePlayMode; }
    void setSinglePlayerMode(QZSinglePlayerMode mode) override { m_singlePlayerMode = mode; }
    QZSinglePlayerMode getSinglePlayerMode() override { return m_singlePlayerMode; }
    void toggleScoutCamera(int objectId) override;
    int getCurrentInputIndex() override { return m_currentInputIndex; }
    void setTimeAllowedOutSideWorld(std::uint8_t seconds) override { m_timeAllowedOutSideWorld = seconds; }
    std::uint8_t getTimeAllowedOutSideWorld() override { return m_timeAllowedOutSideWorld; }
    void setIsAiLevel(bool on) override { m_isAiLevel = on; }
    bool getIsAiLevel() override { return m_isAiLevel; }
    void setIsNightLevel(bool on) override { m_isNightLevel = on; }
    bool getIsNightLevel() override { return m_isNightLevel; }
    bool killPlayer(int playerId) override;
    void setUseActiveCombatArea(bool on) override { m_useActiveCombatArea = on; }
    bool getUseActiveCombatArea() override { return m_useActiveCombatArea; }
    void setActiveCombatArea(float minX, float minZ, float sizeX, float sizeZ) override;
    void getActiveCombatArea(float& minX, float& minZ, float& sizeX, float& sizeZ) override;
    float getMaxNameTagDistance() override { return m_maxNameTagDistance; }
    float getMaxNameTagDistanceScoop() override { return m_maxNameTagDistanceScoop; }
    bool enableRemoteAdmin(const std::string& password) override;
    void disableRemoteAdmin() override;
    const std::string& getRemoteConsolePassword() override { return m_remoteConsolePassword; }
    bool getRemoteConsoleActive() override { return m_remoteConsoleActive; }
    bool changeKit(QZPlayer* player, mox2::world::IObject* kit) override;
    int getNumberOfTickets(int team) override;
    int getMinNrOfPlayers() override { return m_minNrOfPlayers; }
    bool getMinNrOfPlayersUsed() override { return m_minNrOfPlayersUsed; }
    void setMaxNrOfPlayers(int count) override { m_maxNrOfPlayers = count; }
    int getMaxNrOfPlayers() override { return m_maxNrOfPlayers; }
    void setTimeLimit(unsigned int seconds) override { m_timeLimit = seconds; }
    unsigned int getTimeLimit() override { return m_timeLimit; }
    void setReconnectPassword(const std::string& password) override { m_reconnectPassword = password; }
    std::string getReconnectPassword() override { return m_reconnectPassword; }
    void setLevelCheck(const std::uint8_t* digest) override;
    const std::uint8_t* getLevelCheck() override { return m_levelCheck.data(); }
    int getLevelCheckOrdinal() override { return m_levelCheckOrdinal; }
    void setLevelCheckOrdinal(int ordinal) override { m_levelCheckOrdinal = ordinal; }
    bool hidableUndergrowthMaterials(const std::list<std::uint32_t>& materials) override;
    const std::list<std::uint32_t>& gethidableUndergrowthMaterials() override { return m_hidableMaterials; }
    // A bot at the origin; the four-argument form places it.
    int createAIPlayer(const std::string& name, int team, int kit) override;
    virtual int createAIPlayer(const std::string& name, int team, int kit, const mox2::Vec3& position);
    int createUnspawnedAIPlayer(const std::string& name, int team, int kit) override;
    bool simulateFrame(float seconds) override;
    bool spawnPlayer(int playerId) override;
    bool spawnTemplateName(int playerId, const std::string& templateName) override;
    bool spawnPlayer(QZPlayer* player) override;
    bool killPlayer(QZPlayer* player, bool countDeath) override;

    void setSpawnAtCameraPosition(bool on) override { m_spawnAtCameraPosition = on; }
    bool getSpawnAtCameraPosition() const override { return m_spawnAtCameraPosition; }
    // Lets a player's enter/exit input act from his free camera too.
    void setDebugFreeCameraEnter(bool on) { m_debugFreeCameraEnter = on; }
    bool getDebugFreeCameraEnter() const { return m_debugFreeCameraEnter; }

    // Frame steps.
    void updateWorldCollision(float seconds);
    virtual void updatePortals(float seconds);
    void updateWorld(float seconds);
    bool updateAI(float seconds);
    bool updatePlayers(float seconds);

    // Runs every script of a folder tree (see the level load).
    void loadAllConFiles(const std::string& folder);
    // One-byte checksum of the names of all object templates.
    std::uint8_t checkAllConFiles();

    // Teams: skins, kits, insignia and bot names.
    void setTeamSkin(int team, int skin, const std::string& templateName) override;
    std::string getTeamSkin(int team, int skin) override;
    void setKit(int team, int index, const std::string& templateName) override;
    KitMap& getKits(int team) override { return team == 1 ? m_kitsTeam1 : m_kitsTeam2; }
    void setTeamInsignia(int team, const std::string& insignia) override;
    std::string getTeamInsignia(int team) override { return m_insignia[team == 1 ? 0 : 1]; }
    void setTeamInsigniaName(int team, const std::string& name) override;
    std::string getTeamInsigniaName(int team) override { return m_insigniaName[team == 1 ? 0 : 1]; }
    void addFirstNameOnTeam(int team, const std::string& name) override;
    void addSecondNameOnTeam(int team, const std::string& name) override;
    std::string getRandomNameForTeam(int team) override;
    void setRandomNames(bool on) override { m_randomNames = on; }
    bool getRandomNames() override { return m_randomNames; }

    // Services.
    std::string listMaps() override;
    bool writePrecache();
    bool isOutOfBounds(const mox2::Vec3& position) override;
    void placeScoutCamera(mox2::world::IObject* camera) override;
    void removeScoutCamera(mox2::world::IObject* camera) override;
    void playEffect(const std::string& name, const mox2::Vec3& position, const mox2::Vec3& rotation) override;
    mox2::world::IObject* playCollisionEffect(const mox2::Vec3& position, const std::string& effect,
                                              const mox2::Vec3& direction, float first, float second,
                                              const mox2::Vec3& normal);
    void setMapVotes(int mapIndex, std::uint8_t votes);
    // "v1.21" and "QZTarvish v1.21".
    static std::string getVersionNumber();
    static std::string getFullVersion();

    // Loads the templates of the kits and skins, and of the level's object
    // spawners, control points and free cameras, before the round starts.
    void preCacheKitsAndSkins();
    void preCacheObjectSpawnsAndControlPoints();

    // The per-player input lists the server game creates and drains.
    std::map<int, std::list<mox2::io::PlayerInput>>& getPlayerInputLists() { return m_playerInputs; }
    double getLoadStartTime() const { return m_loadStartTime; }

protected:
    static constexpr int kVoteSlots = 256;

    int m_artCameraId = -1;
    GamePlayMode m_gamePlayMode = static_cast<GamePlayMode>(1);
    QZSinglePlayerMode m_singlePlayerMode = static_cast<QZSinglePlayerMode>(0);
    int m_humanPlayerCount = 0;
    int m_totalPlayerCount = 0;
    int m_maxNrOfPlayers = 0;
    double m_loadStartTime = 0.0;
    std::map<int, std::list<mox2::io::PlayerInput>> m_playerInputs;
    SkinMap m_allSkins;
    KitMap m_kitsTeam2;
    KitMap m_kitsTeam1;
    std::string m_insignia[2];
    std::string m_insigniaName[2];
    GameStatus m_gameStatus = static_cast<GameStatus>(0);
    ObjectList m_scoutCameras;
    bool m_isAiLevel = false;
    bool m_isNightLevel = false;
    std::list<std::uint32_t> m_hidableMaterials;
    bool m_spawnAtCameraPosition = false;
    bool m_debugFreeCameraEnter = false;
    int m_currentInputIndex = 0;
    // Counts the players made through createPlayer; a new player's input id
    // counts down from 255 with it. Apart from the current input index,
    // which a client's action numbers move: ids taken from those would fall
    // among the connection ids once a client has sent 256 actions.
    int m_inputIdCounter = 0;
    std::uint8_t m_timeAllowedOutSideWorld = 0;
    bool m_useActiveCombatArea = false;
    float m_activeCombatArea[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_maxNameTagDistance = 50.0f;
    float m_maxNameTagDistanceScoop = 300.0f;
    std::string m_remoteConsolePassword;
    bool m_remoteConsoleActive = false;
    std::list<std::string> m_firstNames[2];
    std::list<std::string> m_secondNames[2];
    bool m_randomNames = false;
    int m_numberOfTickets[2] = {0, 0};
    int m_minNrOfPlayers = 2;
    bool m_minNrOfPlayersUsed = false;
    ObjectVector m_spawnedObjects;
    unsigned int m_timeLimit = 0;
    std::string m_reconnectPassword;
    int m_levelCheckOrdinal = 0;
    std::array<std::uint8_t, 16> m_levelCheck{};
    std::unique_ptr<std::uint8_t[]> m_mapVotes;
    std::unique_ptr<std::uint8_t[]> m_playerVotes[2];

private:
    void checkArtCamera(const mox2::world::IObject& object);
    void runLevelScripts(const std::string& startupName, const std::string& role);
    void runScoreSettings();
};

} // namespace vorn::qz
