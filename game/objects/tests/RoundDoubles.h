/*
 * Gives tests small objects that note what is done to them and answer from public fields. A body
 * can be built on a template with a chosen class id, so one class can stand for several kinds of
 * game object. A test fills in teams, weapons, room or hit points, lets the code under test act,
 * then reads the lists of messages, healed amounts and offered rounds. Those lists keep the order
 * of the calls and are not cleared here.
 */
#pragma once
// Doubles of the round objects' neighbours: bodies of a chosen template
// class that are player-control objects with a team, positions and weapons;
// an armour that stops at its maximum; and a weapon that takes rounds up to
// a room the caller sets.

#include <algorithm>
#include <vector>

#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/ArmorDouble.h"
#include "game/objects/weapons/FireArms.h"

namespace roundtest {

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

class BodyTemplate : public SimpleObjectTemplate {
public:
    explicit BodyTemplate(std::uint32_t classId) : m_classId(classId) {}
    std::uint32_t getClassID() const override { return m_classId; }
    // Has to agree with getClassID, so the chosen id is answered with this template; other ids go
    // to the base, which keeps answering for its own.
    void* queryImplementation(unsigned int classId) override
    {
        return classId == m_classId ? this : SimpleObjectTemplate::queryImplementation(classId);
    }
    // Bodies are constructed directly by the tests; asking the template for one gives null.
    IObject* createObject() const override { return nullptr; }

private:
    std::uint32_t m_classId;
};

// A soldier or vehicle: a player-control object whose one position is
// itself, unless a test adds others.
class Body : public SimpleObject, public IPlayerControlObject {
public:
    // Code that walks the positions finds at least the body, under key 0. Added positions need
    // other keys, or they would replace it.
    explicit Body(const SimpleObjectTemplate* t, int team = 0) : SimpleObject(t), team(team) { pcos[0] = this; }

    // Overridden here so that calls through either base class reach the one count kept by
    // SimpleObject.
    int addRef() override { return SimpleObject::addRef(); }
    int release() override { return SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // With two bases, the pointer has to be converted to the one asked for. The const_cast is
        // needed because the query is const but returns a mutable pointer. No reference is added
        // on this path.
        if (iid == IID_IPlayerControlObject)
            return static_cast<IPlayerControlObject*>(const_cast<Body*>(this));
        return SimpleObject::queryInterface(iid);
    }
    // Only the kind is kept; the player is ignored.
    void handleMessage(TemplateMessage kind, IPlayer*) override { messages.push_back(static_cast<int>(kind)); }

    IPlayer* getOccupingPlayer() const override { return nullptr; }
    bool isOccupied() override { return false; }
    int getLastOccupidePlayer() override { return -1; }
    double getLastOccupideTime() override { return -1.0; }
    void enter(IPlayer*, bool) override {}
    void exit(bool) override {}
    bool exitPlayer() override { return false; }
    int getPcoId() const override { return 0; }
    void setPcoId(int) override {}
    CameraList& getCameras() override { return cameras; }
    void nextCamera() override {}
    ICameraObject* getActiveCamera() override { return nullptr; }
    PcoMap& getPcos() override { return pcos; }
    std::vector<int>& getPcoPosId() override { return posIds; }
    IPlayerControlObject* getPreferredPco() override { return this; }
    void clearWeapons() override { weapons.clear(); }
    void addWeapon(IObject* weapon) override { weapons.push_back(weapon); }
    int getNWeapons() override { return static_cast<int>(weapons.size()); }
    WeaponVector& getWeapons() override { return weapons; }
    // An index past the end throws, and so does a negative one, which turns into a huge unsigned
    // value.
    IObject* getWeapon(int i) override { return weapons.at(static_cast<std::size_t>(i)); }
    void addPlayerInputObject(IObject*) override {}
    void removePlayerInputObject(IObject*) override {}
    bool getSubPos() override { return false; }
    bool getSonarPos() override { return false; }
    bool getArtPos() override { return false; }
    void setParentCameraToTrackObject(IObject*) override {}
    IObject* getParentCameraToTrackObject() const override { return nullptr; }
    void setTeam(int t) override { team = t; }
    void clearTeam(bool) override {}
    int getTeam() override { return team; }
    void setTimeToLiveUnused(float) override {}
    // The id is dropped: getObjectSpawnerId answers 0 whatever was set.
    void setObjectSpawnerId(int) override {}
    unsigned int getObjectSpawnerId() override { return 0; }
    void setObjectSpawnerHolding(bool) override {}
    bool getObjectSpawnerHolding() override { return false; }
    Vec3 getNameTagOffset() override { return Vec3(); }
    Vec3 getRidingWithOffset() override { return Vec3(); }
    float getRidingWithDistMod() override { return 1; }
    IBase* getSeat() override { return nullptr; }
    IBase* getWinch() override { return nullptr; }
    IBase* getMusicPlayer() override { return nullptr; }
    IBase* getHook() override { return nullptr; }

    int team;
    PcoMap pcos;
    WeaponVector weapons;
    CameraList cameras;
    std::vector<int> posIds;
    std::vector<int> messages;
};

// Heals no further than its maximum, as the real armour does.
class CappedArmor : public worldtest::BasicArmor {
public:
    CappedArmor(float hp, float max)
    {
        hitPoints = hp;
        maxHitPoints = max;
    }
    void heal(float amount) override
    {
        // The amount asked for is noted, not the amount gained. At 90 of 100, heal(25) records 25
        // and leaves 100.
        healed.push_back(amount);
        hitPoints = std::min(hitPoints + amount, maxHitPoints);
    }
    std::vector<float> healed;
};

// Takes at most `room` rounds a reload and answers the rest.
class RoomWeapon : public FireArms {
public:
    explicit RoomWeapon(const FireArmsTemplate* t, int room) : FireArms(t), room(room) {}
    int reloadAmmo(unsigned int rounds) override
    {
        offered.push_back(static_cast<int>(rounds));
        // With room 10 and 30 rounds offered, 10 are taken, room falls to 0 and 20 are returned. A
        // second offer of 30 comes back whole, unless the test sets room again.
        const int taken = std::min(static_cast<int>(rounds), room);
        room -= taken;
        return static_cast<int>(rounds) - taken;
    }
    int room;
    std::vector<int> offered;
};

} // namespace roundtest
