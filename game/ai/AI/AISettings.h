#pragma once
// The one store of the AI's level-wide settings: counts of bots, behaviours,
// vehicle kinds and sides, the behaviour, plan generator and interpreter of
// each vehicle kind, vehicle names and groups, view distances, bot skill,
// the strategic AI's frequency, per-side defaults, the respawn rule and the
// armour class values. Level scripts fill it; every AI part reads it.

#include <map>
#include <string>
#include <vector>

#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/modes/SubChallenge.h"

namespace vorn::qz::ai {

class AISettings : public IAISettings, public IAISettingsModifier {
public:
    // Limits of the values that size the AI's tables; a value above is
    // refused with a warning and the old value stays. A bot is a player, and
    // player ids run 0 to 255; every vehicle kind has a row of behaviour,
    // plan generator and interpreter slots, and a mod has a handful of
    // kinds; a count of bots or kinds below 0 is taken as not set (-1).
    // Each side's information grids have the dimension squared cells.
    static constexpr int kMaxBots = 256;
    static constexpr int kMaxVehicleTypes = 256;
    static constexpr int kMaxInformationGridDimension = 256;
    // The world's size a side, 0 (the engine's) to 65536 units: the
    // path-finding maps have a cell per unit.
    static constexpr float kMaxWorldMapSize = 65536.0f;

    AISettings();
    ~AISettings() override;

    // IAISettings
    int getMaxNBots() override { return m_maxNBots; }
    int getNBehaviours() override { return m_nBehaviours; }
    float getWorldMapSizeX() override { return m_worldMapSizeX; }
    float getWorldMapSizeZ() override { return m_worldMapSizeZ; }
    BotBehaviour* getBehaviour(int vehicleKind, int behaviour) override;
    BotBehaviour* getDefaultBehaviour(int vehicleKind) override;
    PlanInterpreter* getPlanInterpreter(int vehicleKind) override;
    PlanGenerator* getPlanGenerator(int vehicleKind, int behaviour) override;
    float getViewDistance() override { return m_viewDistance; }
    float getStatsViewDistance() override { return m_statsViewDistance; }
    int getNBattleStrengths() override { return 6; }
    int getNStrategicStrengths() override { return 2; }
    int getInformationGridDimension() override { return m_informationGridDimension; }
    int getNSides() override { return m_nSides; }
    float getBotSkill() override { return m_botSkill; }
    float getSAIUpdateFrequency() override { return m_saiUpdateFrequency; }
    bool isRespawnAllowed(int side) override;
    void setBotsHaveSpawnedSide1(bool spawned) override { m_botsHaveSpawned[0] = spawned; }
    void setBotsHaveSpawnedSide2(bool spawned) override { m_botsHaveSpawned[1] = spawned; }
    int getNVehiclesTypes() override { return m_nVehicleTypes; }
    const std::string& getVehicle(int vehicleKind) override;
    int getVehicle(const std::string& name) override;
    int getNumberOfVehicleGroups() override { return static_cast<int>(m_groupNames.size()); }
    int getVehicleGroup(int vehicleKind) override;
    int getVehicleGroup(const std::string& name) override;
    const std::string& getVehicleGroupName(int group) override;
    float* getStandardPersonality(int side) override;
    BotMoralAdmin* getStandardMoralAdmin(int side) override;
    bool hasActiveRenderer() override;
    bool reset() override;
    const float* getArmourClassValues() override { return m_armourClassValues; }
    float getArmourClassValue(int index) override;

    // IAISettingsModifier
    void setMaxNBots(int count) override;
    void resetMaxNBots(int count) override;
    void setNBehaviours(int count) override;
    int addBehaviour(int vehicleKind, int behaviour, BotBehaviour* object) override;
    void setDefaultBehaviour(int vehicleKind, int behaviour) override;
    int addInterpreterEntry(int vehicleKind, BAPEntry* entry) override;
    int addInterpreterEntry(int vehicleKind, BotLodLevel level, BAPEntry* entry) override;
    int removeInterpreterEntry(int vehicleKind, BotLodLevel level, BAPEntry* entry) override;
    int activateDefaultInterpreter(int vehicleKind, BAPStatementType type, BotLodLevel level) override;
    int addGenerator(int vehicleKind, int behaviour, PlanGenerator* generator) override;
    void setBasicBotWeights(float* weights) override;
    void setWorldMapSize(float x, float z) override;
    void setViewDistance(float distance) override;
    void setStatsViewDistance(float distance) override { m_statsViewDistance = distance; }
    void setInformationGridDimension(int cells) override;
    void setNSides(int sides) override { m_nSides = sides; }
    void setBotSkill(float skill) override { m_botSkill = skill; }
    void setSAIUpdateFrequency(float seconds) override { m_saiUpdateFrequency = seconds; }
    bool setStandardPersonality(float* weights, int side) override;
    bool setStandardMoralAdmin(BotMoralAdmin* admin, int side) override;
    bool setRespawnAllowed(int side, bool allowed) override;
    void setNVehiclesTypes(int count) override;
    void setVehicle(int vehicleKind, std::string name) override;
    void createVehicleGroup(const std::string& name) override;
    void addVehicleToVehicleGroup(int vehicleKind, std::string group) override;

private:
    // The rules of a challenge set the AI through this while the settings live.
    class ChallengeFace : public IChallengeAISettings {
    public:
        explicit ChallengeFace(AISettings& settings) : m_settings(settings) {}
        void resetMaxNBots(int count) override { m_settings.resetMaxNBots(count); }
        void setRespawnAllowed(int team, bool allowed) override { m_settings.setRespawnAllowed(team, allowed); }

    private:
        AISettings& m_settings;
    };

    bool kindIsValid(int vehicleKind) const { return vehicleKind >= 0 && vehicleKind < m_nVehicleTypes; }
    bool cellIsValid(int vehicleKind, int behaviour) const
    {
        return kindIsValid(vehicleKind) && behaviour >= 0 && behaviour < m_nBehaviours;
    }
    void prepareBehaviours();
    void prepareGenerators();
    void prepareInterpreters();
    PlanInterpreter* interpreterFor(int vehicleKind);
    void deleteTables();
    void setResettableValues();

    int m_maxNBots = -1;
    int m_nVehicleTypes = -1;
    int m_nBehaviours = -1;
    float m_worldMapSizeX = 0.0f;
    float m_worldMapSizeZ = 0.0f;
    float m_viewDistance = 600.0f;
    float m_statsViewDistance = 512.0f;
    float m_botSkill = 0.75f;
    float m_saiUpdateFrequency = 35.0f;
    int m_informationGridDimension = 32;
    int m_nSides = 0;
    bool m_respawnAllowed[2] = {true, true};
    bool m_botsHaveSpawned[2] = {false, false};

    // Each table keeps the size it was prepared with until reset; the
    // settings own what they hold.
    bool m_behavioursPrepared = false;
    std::vector<std::vector<BotBehaviour*>> m_behaviours;
    std::vector<int> m_defaultBehaviours;
    bool m_generatorsPrepared = false;
    std::vector<std::vector<PlanGenerator*>> m_generators;
    bool m_interpretersPrepared = false;
    std::vector<PlanInterpreter*> m_interpreters;

    std::vector<std::string> m_vehicleNames;
    std::map<std::string, int> m_vehicleKinds;
    std::vector<std::string> m_groupNames;
    std::map<std::string, int> m_groups;
    std::vector<int> m_groupOfKind;
    BotMoralAdmin* m_standardMoralAdmins[2] = {nullptr, nullptr};
    float* m_standardPersonalities[2] = {nullptr, nullptr};
    const std::string m_emptyName;
    float m_armourClassValues[6] = {1.0f, 3.0f, 8.0f, 15.0f, 6.0f, 20.0f};

    ChallengeFace m_challengeFace{*this};
};

} // namespace vorn::qz::ai
