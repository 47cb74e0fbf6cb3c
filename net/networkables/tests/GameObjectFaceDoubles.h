/*
 * Keeps each object's state in public fields and appends a line of text to calls for each logged
 * call, so a test can compare a whole sequence with an expected list. Tests set up and check
 * through the fields, while the networkable works through the virtual methods. A method logs
 * before it returns early or refuses, so a call without effect still shows up. Setters that log
 * nothing, such as the projectile's setTeam, are checked through their fields. Tests clear calls
 * between the steps they want to tell apart.
 */
#pragma once
// Doubles of the projectile, item and control point faces: simple objects
// that keep the fields the networkables read and log every call the
// networkables make, for the tests, the fuzz target and the benchmark.

#include <string>
#include <vector>

#include "engine/world/objects/SimpleObject.h"
#include "net/networkables/ControlPointFace.h"
#include "net/networkables/ItemFace.h"
#include "net/networkables/ProjectileFace.h"

namespace nettest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// A simple object's template with no physics of its own.
struct StillTemplate : SimpleObjectTemplate {
    // Switches off both kinds of physics, so an object built from it starts without a physics node
    // of its own; a test that needs one adds it as a component.
    StillTemplate()
    {
        setHasMobilePhysics(false);
        setHasCollisionPhysics(false);
    }
};

// Models the life cycle with three flags: activate clears them, detonate sets detonated and
// inactive, and resetProjectile sets inactive and clears stuck. A new one is already in flight,
// since inactive starts as false.
class FakeProjectile : public SimpleObject, public IProjectileFace {
public:
    explicit FakeProjectile(const SimpleObjectTemplate* t, bool clusterProjectile = false)
        : SimpleObject(t), cluster(clusterProjectile)
    {
    }

    bool isInactive() const override { return inactive; }
    bool isDetonated() const override { return detonated; }
    bool isStuck() const override { return stuck; }
    void setStuck(bool s) override
    {
        // Logged with its value, because the order of setStuck and stickToObject matters to the
        // tests: stickToObject sets the flag again after a "setStuck 0".
        calls.push_back(s ? "setStuck 1" : "setStuck 0");
        stuck = s;
    }
    int getActivationCounter() const override { return activationCounter; }
    Vec3 getLaunchPosition() const override { return launchPosition; }
    void setLaunchPosition(const Vec3& p) override { launchPosition = p; }
    Vec3 getGroundEffectPosition() const override { return groundEffectPosition; }
    int getGroundEffectMaterial() const override { return groundEffectMaterial; }
    int getShooterId() const override { return shooterId; }
    void setShooterId(int id) override { shooterId = id; }
    int getTeam() const override { return team; }
    void setTeam(int t) override { team = t; }
    int getStuckToObjectId() const override { return stuckToObjectId; }
    void setStuckToObjectId(int id) override { stuckToObjectId = id; }
    Mat4 getStickTransformation() const override { return stickTransformation; }
    void setStickTransformation(const Mat4& m) override { stickTransformation = m; }

    void activate() override
    {
        calls.push_back("activate");
        // The call is in the log by now, so "activate" in an expected list does not prove that the
        // state changed. On a projectile already in flight the flags stay as they are, stuck
        // included.
        if (!inactive)
            return; // already flying
        inactive = detonated = stuck = false;
    }
    int detonate() override
    {
        calls.push_back("detonate");
        // A second detonation is logged but returns 0 and changes nothing. The first returns 1 and
        // also makes the projectile inactive, so that a later activate can clear both flags.
        if (detonated)
            return 0;
        detonated = inactive = true;
        return 1;
    }
    void resetProjectile() override
    {
        calls.push_back("resetProjectile");
        // Both pending values go back to what they hold at construction, -1 and 0xFF, which stand
        // for none. detonated is left alone: a projectile that detonated and was reset still
        // reports it until the next activate.
        pendingEffectIndex = -1;
        pendingStateCommand = 0xFF;
        inactive = true;
        stuck = false;
    }
    void stickToObject(IObject* target, Mat4& m, bool keep) override
    {
        // A null target is logged as "null" instead of being asked for its name, and " keep" is
        // added only when keep is true. An expected "stickToObject wall" therefore also checks
        // that keep came in as false.
        calls.push_back(std::string("stickToObject ") + (target ? target->getName() : "null") +
                        (keep ? " keep" : ""));
        // stuckToObjectId is not touched here; it changes through its own setter, so the id and
        // the target can be checked separately.
        stickTarget = target;
        stickTransformation = m;
        stuck = true;
    }
    int getDamageType() const override { return damageType; }
    bool getIsSticky() const override { return sticky; }
    bool getFlameGround() const override { return flameGround; }
    bool isClusterProjectile() const override { return cluster; }
    bool getVisibility() const override { return visibility; }
    int getPendingEffectIndex() const override { return pendingEffectIndex; }
    void setPendingEffectIndex(int index) override { pendingEffectIndex = index; }
    std::uint8_t getPendingStateCommand() const override { return pendingStateCommand; }
    void setPendingStateCommand(std::uint8_t command) override { pendingStateCommand = command; }
    void playEffectOnClient(int index) override { calls.push_back("playEffectOnClient " + std::to_string(index)); }
    void playGroundEffectOnClient(Vec3&, int material) override
    {
        // Logs the material alone; the position passed in is ignored.
        calls.push_back("playGroundEffectOnClient " + std::to_string(material));
    }
    void setVisibilityOnClient(bool visible) override
    {
        calls.push_back(visible ? "setVisibilityOnClient 1" : "setVisibilityOnClient 0");
        // Stores the value as well, so getVisibility agrees with what was last shown.
        visibility = visible;
    }

    bool cluster = false;
    bool inactive = false, detonated = false, stuck = false;
    int activationCounter = 0;
    Vec3 launchPosition, groundEffectPosition;
    int groundEffectMaterial = -1;
    int shooterId = 0, team = 0;
    int stuckToObjectId = -1;
    Mat4 stickTransformation;
    IObject* stickTarget = nullptr;
    int damageType = 1;
    bool sticky = false, flameGround = false, visibility = false;
    // No effect is pending at -1, and no command at 0xFF in the field below. The sampling tests
    // depend on these starting values, since a pending value that differs raises a mask bit.
    int pendingEffectIndex = -1;
    std::uint8_t pendingStateCommand = 0xFF;
    // In call order, and never cleared by the double itself.
    std::vector<std::string> calls;
};

// An item, or a kit (the same face).
class FakeItem : public SimpleObject, public IItemFace {
public:
    explicit FakeItem(const SimpleObjectTemplate* t) : SimpleObject(t) {}

    int getOwnerId() const override { return ownerId; }
    void setOwnerId(int id) override
    {
        calls.push_back("setOwnerId " + std::to_string(id));
        ownerId = id;
    }
    int getItemType() const override { return itemType; }
    void setItemType(int type) override
    {
        calls.push_back("setItemType " + std::to_string(type));
        itemType = type;
    }
    bool isEnabled() const override { return enabled; }
    bool enable() override
    {
        calls.push_back("enable");
        // Returns true only when the call changed the state: true for a disabled item, false for
        // one already enabled. The call is logged in both cases.
        const bool was = enabled;
        enabled = true;
        return !was;
    }
    void disable() override
    {
        calls.push_back("disable");
        enabled = false;
    }
    int getTeam() const override { return team; }
    void setTeam(int t) override
    {
        calls.push_back("setTeam " + std::to_string(t));
        team = t;
    }

    int ownerId = -1, itemType = -1, team = -1;
    // Items start enabled, so a record that disables one is seen to change something.
    bool enabled = true;
    std::vector<std::string> calls;
};

class FakeControlPoint : public SimpleObject, public IControlPointFace {
public:
    explicit FakeControlPoint(const SimpleObjectTemplate* t) : SimpleObject(t) {}

    int getTeam() const override { return team; }
    // The template may forbid team changes.
    void setTeam(int t) override
    {
        calls.push_back("setTeam " + std::to_string(t));
        // The attempt is already logged, so a test can see that the networkable asked for the
        // change while team kept its old value.
        if (!teamChangeForbidden)
            team = t;
    }
    bool isHeld() const override { return held; }
    void setHeld(bool h) override
    {
        calls.push_back(h ? "setHeld 1" : "setHeld 0");
        held = h;
    }
    float getCaptureMeter() const override { return captureMeter; }
    void setCaptureMeter(float meter) override
    {
        // Logged without the value; tests compare captureMeter within a tolerance, because the
        // meter loses precision on its way.
        calls.push_back("setCaptureMeter");
        captureMeter = meter;
    }
    int getPlayerMargin() const override { return playerMargin; }
    void setPlayerMargin(int margin) override
    {
        calls.push_back("setPlayerMargin " + std::to_string(margin));
        playerMargin = margin;
    }
    int getUnderAttack() const override { return underAttack; }
    void setUnderAttack(int t) override
    {
        calls.push_back("setUnderAttack " + std::to_string(t));
        underAttack = t;
    }

    int team = 0;
    bool held = false;
    float captureMeter = 0.0f;
    int playerMargin = 0, underAttack = 0;
    bool teamChangeForbidden = false;
    std::vector<std::string> calls;
};

} // namespace nettest
