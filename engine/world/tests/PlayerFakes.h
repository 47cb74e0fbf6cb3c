/*
 * Stands in for a player with plain public fields behind the getters, so a test can put a player
 * in any state by assignment. Setters and updates write the same fields, and two counters tell how
 * often an update or a vehicle change arrived. The object is reference counted through its IPlayer
 * side, while the record side adds read access to the same data.
 */
#pragma once
// A player record double: the world's IPlayer with the record fields the
// registry and the cameras read, all settable by the test.

#include <cstdint>
#include <string>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerRecord.h"

namespace worldtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Reported by getClassID and used to register the class, so both must keep using this constant.
inline constexpr unsigned int kFakePlayerClass = 50154;

class FakePlayer : public RefCounted<IPlayer>, public IPlayerRecord {
public:
    FakePlayer() = default;
    // Within the parentheses name means the parameter, which hides the member of that name.
    explicit FakePlayer(std::string name, int id = -1, int team = 1) : name(std::move(name)), id(id), team(team) {}

    // Both ids give the same object, without adding a reference. The record interface is not
    // offered through this query.
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IPlayer ? const_cast<FakePlayer*>(this) : nullptr;
    }
    unsigned int getClassID() const override { return kFakePlayerClass; }
    void setName(const std::string& n) override { name = n; }
    const std::string& getName() override { return name; }
    // Raises first and clears second, so a bit in both masks ends up cleared. With flags 5, raise
    // 2 and clear 1 the result is 6.
    void setFlags(const Flag32Bits<IPlayer>& f) override { flags = (flags | f.raise) & ~f.clear; }
    // True when all raise bits are set and no clear bit is. Flags 6 pass for raise 2 and clear 1;
    // two empty masks pass too.
    bool testFlags(const Flag32Bits<IPlayer>& f) override
    {
        return (flags & f.raise) == f.raise && (flags & f.clear) == 0;
    }
    // Counts before the callback, so the update is recorded even if the callback removes the
    // player.
    void handleUpdate(float, unsigned int) override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    UpdateFreqencyType getUpdateFrequencyType() override { return updateType; }
    void setUpdateFrequencyType(UpdateFreqencyType type) override { updateType = type; }
    bool handleInput(const io::PlayerInput&, float) override { return false; }
    ICameraObject* getCamera() override { return camera; }
    IObject* getVehicle() override { return vehicle; }
    bool setVehicle(IObject* object, int input) override
    {
        vehicle = object;
        inputId = input;
        ++setVehicleCalls;
        return true;
    }
    int getInputId() override { return inputId; }
    int getId() override { return id; }
    void setId(int i) override { id = i; }
    void setIsRemote(bool r) override { remote = r; }
    bool getIsRemote() override { return remote; }
    void setIsAIPlayer(bool ai) override { bot = ai; }
    bool getIsAIPlayer() override { return bot; }
    // Derived from the team number: moving a player to team 3 is all it takes to make a spectator.
    bool isSpectator() override { return team == 3; }
    IObject* getReturnVehicleObject() override { return nullptr; }
    void setCamera(ICameraObject* c) override { camera = c; }
    IObject* getSoldierVehicle() override { return soldier; }
    void setSoldierVehicle(IObject* s) override { soldier = s; }

    int getTeam() const override { return team; }
    bool isAlive() const override { return alive; }
    bool isConnected() const override { return connected; }
    int getScore() const override { return score; }
    int getKills() const override { return kills; }
    int getDeaths() const override { return deaths; }
    double getConnectionTime() const override { return connectionTime; }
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
    std::uint32_t flags = 0;
    // The object pointers are borrowed; the player neither adds nor releases references on them.
    IObject* vehicle = nullptr;
    int inputId = -1;
    IObject* soldier = nullptr;
    ICameraObject* camera = nullptr;
    IObject* freeCamera = nullptr;
    int updates = 0;
    int setVehicleCalls = 0;
    // A plain function pointer takes no capturing lambda, so callbacks reach test state through
    // static variables.
    void (*onUpdate)() = nullptr;
};

} // namespace worldtest
