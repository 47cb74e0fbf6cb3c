/*
 * Gives the rest of the AI one place to find the level's settings: two abstract classes, each with
 * a static instance pointer that its constructor fills and its destructor empties. Neither class
 * stores a setting, so a value written through one face reaches the getters of the other only by
 * way of the object that implements both. Callers go through the pointers and find null before
 * that object is built and after it is gone. Many entries are keyed by vehicle kind, some by a
 * behaviour number or a side as well.
 */
#pragma once
// The AI's level-wide settings, read through IAISettings and written
// through IAISettingsModifier; one store implements both while it lives.

#include <string>

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class BotBehaviour;
class BotMoralAdmin;
class PlanGenerator;
class PlanInterpreter;
class BAPEntry;
// The fixed underlying type completes the enum here, so it can be passed by value without its
// enumerators; the full definition must name the same type.
enum BAPStatementType : int;

class IAISettings {
public:
    // One object at a time: a second would take the pointer over, and the end of either would
    // leave it null for both.
    IAISettings() { instance = this; }
    virtual ~IAISettings() { instance = nullptr; }
    IAISettings(const IAISettings&) = delete;
    IAISettings& operator=(const IAISettings&) = delete;

    // Counts below 0 are unset.
    virtual int getMaxNBots() = 0;
    virtual int getNBehaviours() = 0;
    virtual float getWorldMapSizeX() = 0;
    virtual float getWorldMapSizeZ() = 0;
    virtual BotBehaviour* getBehaviour(int vehicleKind, int behaviour) = 0;
    virtual BotBehaviour* getDefaultBehaviour(int vehicleKind) = 0;
    virtual PlanInterpreter* getPlanInterpreter(int vehicleKind) = 0;
    virtual PlanGenerator* getPlanGenerator(int vehicleKind, int behaviour) = 0;
    virtual float getViewDistance() = 0;
    virtual float getStatsViewDistance() = 0;
    virtual int getNBattleStrengths() = 0;
    virtual int getNStrategicStrengths() = 0;
    virtual int getInformationGridDimension() = 0;
    virtual int getNSides() = 0;
    virtual float getBotSkill() = 0;
    virtual float getSAIUpdateFrequency() = 0;
    virtual bool isRespawnAllowed(int side) = 0;
    // These two setters sit on the reading face, so code that holds only IAISettings can still
    // report a spawn.
    virtual void setBotsHaveSpawnedSide1(bool spawned) = 0;
    virtual void setBotsHaveSpawnedSide2(bool spawned) = 0;
    virtual int getNVehiclesTypes() = 0;
    virtual const std::string& getVehicle(int vehicleKind) = 0;
    // -1 for a name never set.
    virtual int getVehicle(const std::string& name) = 0;
    virtual int getNumberOfVehicleGroups() = 0;
    virtual int getVehicleGroup(int vehicleKind) = 0;
    virtual int getVehicleGroup(const std::string& name) = 0;
    virtual const std::string& getVehicleGroupName(int group) = 0;
    virtual float* getStandardPersonality(int side) = 0;
    virtual BotMoralAdmin* getStandardMoralAdmin(int side) = 0;
    virtual bool hasActiveRenderer() = 0;
    virtual bool reset() = 0;
    // Six values.
    virtual const float* getArmourClassValues() = 0;
    virtual float getArmourClassValue(int index) = 0;

    // Being inline, the pointer is defined in the header itself and shared by the source files
    // that include it.
    static inline IAISettings* instance = nullptr;
};

// A count of bots, vehicle kinds or behaviours below 0 means not set, which
// the settings keep as -1.
constexpr int unsetBelowZero(int count)
{
    // -3 and -1 both give -1, while 0 stays 0 and 12 stays 12: zero is a set count.
    return count < 0 ? -1 : count;
}

// Its pointer is separate from the one in IAISettings. An object deriving from both fills each
// while that base is being built, before its own constructor body runs.
class IAISettingsModifier {
public:
    IAISettingsModifier() { instance = this; }
    virtual ~IAISettingsModifier() { instance = nullptr; }
    IAISettingsModifier(const IAISettingsModifier&) = delete;
    IAISettingsModifier& operator=(const IAISettingsModifier&) = delete;

    virtual void setMaxNBots(int count) = 0;
    virtual void resetMaxNBots(int count) = 0;
    virtual void setNBehaviours(int count) = 0;
    virtual int addBehaviour(int vehicleKind, int behaviour, BotBehaviour* object) = 0;
    virtual void setDefaultBehaviour(int vehicleKind, int behaviour) = 0;
    virtual int addInterpreterEntry(int vehicleKind, BAPEntry* entry) = 0;
    virtual int addInterpreterEntry(int vehicleKind, BotLodLevel level, BAPEntry* entry) = 0;
    virtual int removeInterpreterEntry(int vehicleKind, BotLodLevel level, BAPEntry* entry) = 0;
    virtual int activateDefaultInterpreter(int vehicleKind, BAPStatementType type, BotLodLevel level) = 0;
    virtual int addGenerator(int vehicleKind, int behaviour, PlanGenerator* generator) = 0;
    virtual void setBasicBotWeights(float* weights) = 0;
    virtual void setWorldMapSize(float x, float z) = 0;
    virtual void setViewDistance(float distance) = 0;
    virtual void setStatsViewDistance(float distance) = 0;
    virtual void setInformationGridDimension(int cells) = 0;
    virtual void setNSides(int sides) = 0;
    virtual void setBotSkill(float skill) = 0;
    virtual void setSAIUpdateFrequency(float seconds) = 0;
    virtual bool setStandardPersonality(float* weights, int side) = 0;
    virtual bool setStandardMoralAdmin(BotMoralAdmin* admin, int side) = 0;
    // int and bool convert into each other silently, so swapped arguments would still compile: the
    // side comes first here, but last in the two setters above.
    virtual bool setRespawnAllowed(int side, bool allowed) = 0;
    virtual void setNVehiclesTypes(int count) = 0;
    virtual void setVehicle(int vehicleKind, std::string name) = 0;
    virtual void createVehicleGroup(const std::string& name) = 0;
    virtual void addVehicleToVehicleGroup(int vehicleKind, std::string group) = 0;
    // Same signature as in IAISettings, so a class deriving from both overrides the two with one
    // function.
    virtual bool reset() = 0;

    static inline IAISettingsModifier* instance = nullptr;
};

} // namespace vorn::qz::ai
