#pragma once
// A winch on a vehicle pays out a rope of wire links, catches a hook on
// another object near the rope's lower end and tows that object while the
// rope is taut. The server takes every decision; a dedicated server has no
// debug renderer, so the attach spheres are never drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/WorldObjTemplTarvish/TarvishIds.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IWireLink.h"

namespace vorn::mox2::world {

class Hook;
class WireLink;

// The highest player input number; 55 and beyond are never set.
inline constexpr int kLastPlayerInput = 54;
// Links one winch may hold (one replicated entry's worth).
inline constexpr int kMaxWinchLinks = 20;
// Links asked of the game at once.
inline constexpr int kLinkSpawnBatch = 14;
// Set on the root object of a hooked hook.
inline constexpr std::uint32_t kTowedFlag = 0x80000000u;

class WinchTemplate : public BundleTemplate {
public:
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_WinchTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;
    void setPhysicsNodeComponent(IObject* object) const override;

    int getInputToDropWire() const { return inputToDropWire; }
    void setInputToDropWire(int v) { inputToDropWire = v; }
    // nbrLinks within 0 to 20; a value outside is warned about once.
    int linkCount() const;

    float dropSpeed = 2.0f;
    float raiseSpeed = 2.0f;
    float hookUpTime = 2.0f;
    float attachRadius = 2.0f;
    float maxTension = 10000.0f;
    float timeBeforeRehook = 0.0f;
    int nbrLinks = 15;
    int m_ropeDelay = 10;
    int inputToDropWire = 55;
    std::string wireLinkTemplateName;
    bool drawAttachRadius = false;
    bool hookUpAtFullLength = false;
    bool rotate = false;
    float damping = 0.0f;
    float stiffness = 0.0f;

private:
    mutable bool m_warnedLinkCount = false;
};

class HookTemplate : public BundleTemplate {
public:
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_HookTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    int getInputToRelease() const { return inputToRelease; }
    void setInputToRelease(int v) { inputToRelease = v; }

    float attachRadius = 0.0f;
    float hookWidth = 0.0f;
    float hookLength = 0.0f;
    bool drawAttachRadius = false;
    int inputToRelease = 55;
    int towingMass = 1000;
};

class WireLinkTemplate : public BundleTemplate {
public:
    WireLinkTemplate();
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_WireLinkTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    virtual float getLength() const { return length; }
    virtual float getStiffness() const { return stiffness; }
    virtual float getDampingConstant() const { return dampingConstant; }

    float length = 0.2f;
    float stiffness = 0.0f;
    float dampingConstant = 0.0f;
};

class Winch : public Bundle {
public:
    explicit Winch(const WinchTemplate* t);
    ~Winch() override;

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    void dropRope(float dt, unsigned int frameNumber);
    void raiseRope(float dt, bool slow);
    void removeRope();
    void hookUp(float dt, unsigned int frameNumber);
    void prepareHookUp(unsigned int frameNumber);
    Hook* locateHook(float radius, const Vec3& point, unsigned int frameNumber);
    void attachToHook();
    void detachFromHook();
    bool isPartOfWireLengthToHook(float fraction) const;
    float getTowedVehicleMassPart() const;
    int getHighestCollidingLink() const;
    void populateLinks();
    void disableUpdate();
    void resetVariables();
    // Drops a link that goes before its winch.
    void forgetLink(WireLink* link);

    const WinchTemplate* winchTemplate() const { return static_cast<const WinchTemplate*>(m_template); }
    // The link template's length; 0 without one.
    float linkLength() const;
    // The lower end of link 0.
    Vec3 ropeEnd() const;

    bool m_dropping = false;
    float m_hookUpTimer = 0.0f;
    float m_rehookTimer = 0.0f;
    float m_ropeLength = 0.0f;
    Hook* m_attachedHook = nullptr;
    Hook* m_locatedHook = nullptr;
    bool m_releasedSinceAttach = false;
    int m_activeLinkCount = 0;
    std::vector<WireLink*> m_links;
    std::vector<std::uint16_t> m_linkNetworkIds;
    float m_towedMassPart = 0.0f;
    int m_ropeDelayCounter = 0;
    const WireLinkTemplate* m_linkTemplate = nullptr;

private:
    // Moves the top link out of the winch as the rope length says.
    void slideTopLink();
};

class Hook : public Bundle {
public:
    explicit Hook(const HookTemplate* t);

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    void hookUp(bool on);
    int getTowingMass() const;
    float getVehicleMass() const;

    const HookTemplate* hookTemplate() const { return dynamic_cast<const HookTemplate*>(m_template); }

    bool m_hooked = false;
    bool m_releaseRequested = false;
    bool m_occupied = false;
};

class WireLink : public Bundle, public IWireLink {
public:
    explicit WireLink(const WireLinkTemplate* t);
    ~WireLink() override;

    virtual void init(const IObjectTemplate* t);
    bool isInLocalPCO() const override { return inLocalPCO; }
    virtual void setInLocalPCO(bool on) { inLocalPCO = on; }
    virtual void activate();
    virtual void deactivate();
    virtual bool getActive() const { return active; }
    virtual bool getColliding() const { return colliding; }
    void setColliding(bool on) override { colliding = on; }

    using Bundle::init;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    bool handleCollision(IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override { return true; }
    void initNetworkableComp() override;

    float m_length = 0.0f;
    bool active = false;
    bool colliding = false;
    Vec3 m_relativePosition;
    Vec3 m_rotation;
    std::uint16_t m_rootNetworkId = 0;
    Winch* m_owner = nullptr;
    bool inLocalPCO = false;
};

} // namespace vorn::mox2::world
