#pragma once
// A world object: everything a level holds (soldiers, vehicles, weapons,
// projectiles, cameras, effects, scenery) is one, made from a template,
// owned by the object manager and arranged in a tree of parents and
// children. Other subsystems read the public members directly.
//
// queryInterface and queryComponent add no reference.

#include <cstdint>
#include <string>

#include "core/classes/IBase.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"
#include "io/module/INetworkable.h"
#include "io/input/PlayerInput.h"

namespace vorn::mox2::world {

class IObject;
class IObjectTemplate;
class IPlayer;

// Kinds of timed and direct messages to objects; receivers give them their
// meaning, any value may be carried.
enum TemplateMessage : int {
    TM_TOUCHED = 0,
    TM_PLAYER_ENTERED = 2,
    TM_PLAYER_LEFT = 3,
    TM_REPAIRED = 19,
    TM_CRITICALLY_DAMAGED = 20,
    TM_DESTROYED = 21,
    TM_TIME_TO_LIVE_OVER = 22,
};

// Update class of an object; the server updates class 0.
enum UpdateFreqencyType : int {
    UFT_DEFAULT = 0,
};

// A component that wants to know the object it is attached to.
class IObjectComponent : public IBase {
public:
    virtual void setObject(IObject* object) = 0;
};

} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class AITemplate;

// The AI part of a world object, held in the object's AI slot.
class IAIObject : public mox2::world::IObjectComponent {
public:
    // The world object it belongs to, or null.
    virtual mox2::world::IObject* getObject() const = 0;
    // The world object's absolute position and transformation.
    virtual const mox2::Vec3& getPosition() = 0;
    virtual const mox2::Mat4& getTransformation() = 0;
    // The AI side: the team whose own object it is.
    virtual void setSide(int side) = 0;
    virtual int getSide() = 0;
    virtual void init() = 0;
    // Refreshes what the AI knows of the object (its items and kit).
    virtual void update() = 0;
    // A soldier in a vehicle leaves the information grid and comes back.
    virtual void removeFromGrid() = 0;
    virtual void reInsertInGrid() = 0;
    virtual AITemplate* getAITemplate() = 0;
    virtual void setAITemplate(AITemplate* aiTemplate) = 0;

    // Whether both belong to one world object or to objects of one tree.
    bool hasSameParentObject(const IAIObject* other) const;
};

} // namespace vorn::qz::ai

namespace vorn::mox2::world {

class IObject : public IBase {
public:
    IObject();
    ~IObject() override;

    virtual void init() = 0;
    virtual void destroy() = 0;
    virtual void immediateDestroy() = 0;
    virtual bool isObjectDestroyed() = 0;
    virtual bool setComponent(unsigned int iid, IBase* component) = 0;
    virtual IBase* queryComponent(unsigned int iid, unsigned int wantedIid) = 0;
    virtual void updateFlags(unsigned int set, unsigned int clear) = 0;
    virtual const std::string& getName() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual const Vec3& getAbsolutePosition() const = 0;
    virtual void setAbsolutePosition(const Vec3& p) = 0;
    virtual const Mat4& getAbsoluteTransformation() const = 0;
    virtual void setAbsoluteTransformation(const Mat4& m) = 0;
    virtual float getBoundingRadius() const = 0;
    virtual void handleVisualUpdate(float, float) = 0;
    virtual void handleFrameUpdate(float dt) = 0;
    // Asks for the memory a coming frame update reads, while the frame
    // updates' walk is still a few objects behind: step 0 the object's own
    // fields, steps 1 and 2 (a visit later each, the lines asked before at
    // hand) what they point to. A hint only, changing nothing; none by
    // default.
    virtual void prefetchFrameUpdate(int /*step*/) const {}
    // frameFlags: FrameFlag bits.
    virtual void handleUpdate(float dt, unsigned int frameFlags) = 0;
    virtual bool handleCollision(IObject* other, const Vec3&, const Vec3&, const Vec3&, int, int) = 0;
    virtual void updateComponents() = 0;
    virtual int getUpdateFrequency() const = 0;
    virtual UpdateFreqencyType getUpdateFrequencyType() const = 0;
    virtual void setUpdateFrequencyType(UpdateFreqencyType type) = 0;
    virtual void updateCullParams() const = 0;
    virtual const Vec3& getRelativePosition() const = 0;
    virtual void setRelativePosition(const Vec3& p) = 0;
    virtual const Mat4& getRelativeTransformation() const = 0;
    virtual void setRelativeTransformation(const Mat4& m) = 0;
    // The first child; level-of-detail objects answer their selected level.
    virtual IObject* getChild() const { return m_firstChild; }
    virtual void addChild(IObject* child) = 0;
    virtual void removeChild(IObject* child) = 0;
    virtual void addSibling(IObject* object) = 0;
    virtual void removeSibling(IObject* object) = 0;
    virtual void setParent(IObject* parent) = 0;
    virtual void resetCachedRootParents() = 0;
    virtual IObject*& getCachedRootParent() const = 0;
    virtual void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) = 0;
    virtual void handleMessage(TemplateMessage kind, IPlayer* player) = 0;
    virtual signed char getInputId() const = 0;
    virtual void setInputId(signed char id) = 0;
    virtual signed char getChildId() const = 0;
    virtual void setChildId(signed char id) = 0;

    // Clears the collision cache mark at index (0 or 1) and the dirty flag up
    // to the root; true when the mark was set.
    bool doesCollisionCacheNeedUpdate(int index) const;
    void clearCollisionCacheDirty() const;

    mutable std::uint32_t m_flags = OBJECT_INITIAL_FLAGS;
    // No operation of the object core reads it.
    float m_reserved = 474711.0f;
    std::uint32_t m_id = 0;
    const IObjectTemplate* m_template = nullptr;
    IObject* m_parent = nullptr;
    IObject* m_firstChild = nullptr;
    IObject* m_nextSibling = nullptr;

    // Component slots, each holding one reference.
    qz::ai::IAIObject* m_aiObject = nullptr;
    geom::IGeometry* m_geometry = nullptr;
    IPhysicsNode* m_physicsNode = nullptr;
    IResponsePhysics* m_responsePhysics = nullptr;
    io::INetworkable* m_networkable = nullptr;

    mutable float m_cullRadius = 0.0f;
    mutable Vec3 m_cullCenter;
    mutable std::uint8_t m_collisionCacheDirty[2] = {0, 0};
};

} // namespace vorn::mox2::world
