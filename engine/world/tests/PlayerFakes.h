#pragma once
// A player record double: the world's IPlayer with the record fields the
// registry and the cameras read, all settable by the test.

#include <string>

#include "core/RefCounted.h"
#include "engine/world/IPlayer.h"
#include "engine/world/IPlayerRecord.h"

namespace worldtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

inline constexpr unsigned int kFakePlayerClass = 50154;

class FakePlayer : public RefCounted<IPlayer>, public IPlayerRecord {
public:
    FakePlayer() = default;
    FakePlayer(std::string name, int id, int team = 1) : name(std::move(name)), id(id), team(team) {}

    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IPlayer ? const_cast<FakePlayer*>(this) : nullptr;
    }
    void setName(const std::string& n) override { name = n; }
    const std::string& getName() const override { return name; }
    void handleUpdate(float, unsigned int) override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    UpdateFreqencyType getUpdateFrequencyType() const override { return updateType; }
    IObject* getVehicle() const override { return vehicle; }
    void setVehicle(IObject* object, signed char input) override
    {
        vehicle = object;
        inputId = input;
        ++setVehicleCalls;
    }
    signed char getInputId() const override { return inputId; }
    int getId() const override { return id; }
    void setId(int i) override { id = i; }
    bool getIsRemote() const override { return remote; }
    bool getIsAIPlayer() const override { return bot; }
    bool isSpectator() const override { return team == 3; }

    int getTeam() const override { return team; }
    bool isAlive() const override { return alive; }
    bool isConnected() const override { return connected; }
    int getScore() const override { return score; }
    int getKills() const override { return kills; }
    int getDeaths() const override { return deaths; }
    double getConnectionTime() const override { return connectionTime; }
    ICameraObject* getCamera() const override { return camera; }
    IObject* getFreeCamera() const override { return freeCamera; }

    std::string name;
    int id = -1;
    int team = 1;
    bool alive = true;
    bool connected = false;
    bool remote = false;
    bool bot = false;
    int score = 0;
    int kills = 0;
    int deaths = 0;
    double connectionTime = 0.0;
    UpdateFreqencyType updateType = UFT_DEFAULT;
    IObject* vehicle = nullptr;
    signed char inputId = -1;
    ICameraObject* camera = nullptr;
    IObject* freeCamera = nullptr;
    int updates = 0;
    int setVehicleCalls = 0;
    void (*onUpdate)() = nullptr;
};

} // namespace worldtest
