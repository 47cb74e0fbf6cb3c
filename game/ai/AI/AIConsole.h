#pragma once
// The object behind the AI's console commands. It keeps the plan-interpreter
// entries by name, the named behaviour modifier sets with the selected one,
// the morale profiles it hands out and the AI main object it made; all other
// work goes to the AI's service objects through their published pointers,
// and a missing one makes a command do nothing and answer its neutral value.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::mox2::world {
class IObject;
class IPlayer;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class AIMain;
class BAPEntry;
class Bot;
class BotMoralAdmin;
enum BAPStatementType : int;

class AIConsole {
public:
    // A behaviour modifier set: one weight per behaviour slot, as many as
    // there were slots when it was made. Bots, orders and the settings keep
    // the array itself, so it never moves or changes length.
    struct ModifierSet {
        std::unique_ptr<float[]> values;
        int length = 0;
    };

    AIConsole();
    virtual ~AIConsole();
    AIConsole(const AIConsole&) = delete;
    AIConsole& operator=(const AIConsole&) = delete;

    // The object while cheats may be used: on an AI level that is not played
    // co-operatively.
    static AIConsole* getSinglePlayerInstance();
    static AIMain* getActiveAIMain();

    void init(int n);
    // Drops the modifier sets and resets the AI main object this made.
    virtual bool reset();
    BAPEntry* getBAPEntryFromName(const std::string& name) const;
    // Only "default"; every taker gets the same profile, which this keeps.
    BotMoralAdmin* getMoralAdminFromName(const std::string& name);
    Bot* getBotFromId(int id) const;
    void debug() {}

    // Bots.
    int addBot(const std::string& playerName, int side, const std::string& moralAdmin,
               const std::string& modifierSet, const std::string& equipment);
    int addUnspawnedBot(const std::string& playerName, int side, const std::string& moralAdmin,
                        const std::string& modifierSet);
    std::string killBotName(const std::string& name);
    std::string killBotId(int id);
    void killAllBots();
    void updateBot(int id);
    bool botComeOverHere(const std::string& name, float height, float radius);
    void botMoveTo(float radius, mox2::Vec3 position, int botId);
    void botFlyTo(int botId, float radius, float second, float third, mox2::Vec3 position);
    void botSetWaypoints_Patrol(int botId, float radius, int count, mox2::Vec3 p1, mox2::Vec3 p2, mox2::Vec3 p3);
    void botSetWaypoints_Patrol3d(int botId, float radius, int count, mox2::Vec3 p1, mox2::Vec3 p2, mox2::Vec3 p3);
    void botGiveOrder(int botId, const std::string& behaviour, const std::string& modifierSet);

    // Behaviours and interpreter entries.
    void setBehaviour(int slot, const std::string& name);
    std::string getBehaviour(int slot);
    void setVehicleDefaultBehaviour(const std::string& vehicle, const std::string& behaviour);
    void setVehicleBehaviour(const std::string& vehicle, const std::string& behaviour, const std::string& kind,
                             const std::string& pattern, int secondId, int byteCodeMask, const std::string& urgeCurve,
                             const std::string& modifierSet);
    void addInterpreterEntry(const std::string& vehicle, const std::string& entry);
    void addInterpreterEntry(const std::string& vehicle, const std::string& entry, BotLodLevel level);
    void removeInterpreterEntry(const std::string& vehicle, const std::string& entry, BotLodLevel level);
    void activateDefaultInterpreter(const std::string& vehicle, BAPStatementType type, BotLodLevel level);

    // Behaviour modifier sets.
    void createBehaviourModifiers(const std::string& name);
    void setActiveBehaviourModifiers(const std::string& name);
    std::string getActiveBehaviourModifiers() const;
    float getBehaviourModifier(const std::string& behaviour);
    void setBehaviourModifier(const std::string& behaviour, float value);
    std::string listBehaviourModifiers();
    void setBasicBotWeights(const std::string& set);
    void setStandardPersonality(const std::string& set, int side);
    void setStandardMoralAdmin(const std::string& moralAdmin, int side);
    // The set's array, or null.
    float* getBehaviourModifierSet(const std::string& name) const;
    bool hasBehaviourModifierSets() const { return !m_behaviourModifierSets.empty(); }

    // Path-finding set-up.
    void addSearchMap(const std::string& name, bool mapSwitch, float waterDepth, float maxSlope, float brush,
                      float generation1, float generation2, bool generationSwitch, bool secondLayer,
                      mox2::Vec3 secondLayerValues);
    void clearMaps();
    void setNAStarResources(unsigned count);
    unsigned getNAStarResources();
    unsigned getNSearchMaps();
    unsigned getNSearchTypes();
    unsigned getNVehicles();
    std::string getVehicleName(unsigned vehicle);
    std::string getVehicleLocalMapName(unsigned vehicle);
    std::string getVehicleStrategicMapName(unsigned vehicle);
    bool addSearchType(const std::string& name, unsigned searchMap, unsigned level);
    void setMapSpawnPoints(unsigned searchMap, const std::vector<mox2::Vec2>& points);
    void setSmoothing(unsigned vehicle, unsigned smoothing);
    unsigned getSmoothing(unsigned vehicle);
    void setSmoothingLevel(unsigned vehicle, unsigned level);
    unsigned getSmoothingLevel(unsigned vehicle);
    void setLocalLevelCost(unsigned vehicle, const std::vector<unsigned>& costs);
    void createMaps(unsigned vehicle);
    void createSearchMaps(unsigned vehicle);
    void createSearchTypes(unsigned vehicle);
    void createAllMaps();
    void createAllSearchMaps();
    void createAllSearchTypes();
    void saveAllSearchMaps();
    void validateMaps();
    void loadMaps();
    void loadEdited8BitMaps();
    void loadSearchMaps();
    void loadSearchTypes();

    // Settings report, level of detail, strategic AI and camera.
    std::string showAISettings();
    std::string createLODManager(float basicDistance, float scale);
    void addSAIStrategy(int side, const std::string& strategy);
    void setFastThreshold(float threshold);
    float getFastThreshold();
    mox2::Vec3 getRendCameraPosition();
    mox2::Vec3 getRendCameraRotation();

    // Strategic areas: vehicle types marked on the active area (an unknown
    // name or no active area changes nothing), and the script of the whole
    // set-up, written to the level's "AI/StrategicAreas.con".
    void addAllowedUnit(const std::string& vehicleName);
    void addExpelledUnit(const std::string& vehicleName);
    void addLandingZoneUnit(const std::string& vehicleName);
    std::string strategicAreaScript();
    bool saveAll();

    // Cheat codes of the single-player levels.
    std::string code(const std::string& text);

    static inline AIConsole* m_instance = nullptr;

private:
    ModifierSet* findSet(const std::string& name);
    const ModifierSet* findSet(const std::string& name) const;
    // The selected set's value of a behaviour, or null.
    float* activeValue(const std::string& behaviour);
    // The bot of that id once the behaviours are set, or null.
    Bot* botToOrder(int botId) const;
    bool entryCommand(const std::string& vehicle, const std::string& entry, BAPEntry*& found, int& kind) const;
    // The checks addBot and addUnspawnedBot share; false at the first that
    // fails.
    bool botArguments(const std::string& playerName, int side, const std::string& moralAdmin,
                      const std::string& modifierSet, const std::string* equipment, mox2::world::IPlayer*& player,
                      mox2::world::IObject*& object, BotMoralAdmin*& admin, float*& weights);

    std::map<std::string, ModifierSet> m_behaviourModifierSets;
    std::map<std::string, ModifierSet>::value_type* m_activeBehaviourModifiers = nullptr;
    std::map<std::string, BAPEntry*> m_interpreterEntries;
    AIMain* m_aiMain = nullptr;
    std::map<std::string, std::unique_ptr<BotMoralAdmin>> m_moralAdmins;
};

} // namespace vorn::qz::ai
