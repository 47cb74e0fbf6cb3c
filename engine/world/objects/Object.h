#pragma once
// The base implementation of a world object: the flag word and its two-stage
// update, the parent/child transformations (a root keeps its absolute matrix
// and shares the identity as relative one; an attached child owns a pooled
// relative matrix), the cull sphere and bounding radius behind dirty bits,
// the component slots, and the object's life from init to destruction
// through the object manager.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/IMemoryPool.h"
#include "core/math/Mat4.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/ICuller.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

static_assert(sizeof(Mat4) == 64, "the Mat4 pool hands out 64-byte blocks");

// Pool of the children's relative matrices, created by the world object
// module's init.
extern IMemoryPool* mMat4MemoryPool;
// The shared relative matrix of every root object, and a second identity.
extern const Mat4 identityTrans;
extern const Mat4 idMat;

class Object : public RefCounted<IObject> {
public:
    explicit Object(const IObjectTemplate* objectTemplate = nullptr);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    // The object manager as the objects see it; filled by the first object
    // constructed, emptied when that manager goes.
    static IObjectManagerForImpl* mObjectManagerImpl;

    IBase* queryInterface(unsigned int iid) const override;

    void init() override;
    void destroy() override;
    void immediateDestroy() override;
    bool isObjectDestroyed() override { return m_destroyed; }
    bool setComponent(unsigned int iid, IBase* component) override;
    IBase* queryComponent(unsigned int iid, unsigned int wantedIid) override;
    void updateFlags(unsigned int set, unsigned int clear) override;
    const std::string& getName() const override { return m_name; }
    void setName(const std::string& name) override;
    const Vec3& getAbsolutePosition() const override;
    void setAbsolutePosition(const Vec3& p) override;
    // Final: the frame is kept here, and getAbsolutePosition reads it
    // without a virtual call.
    const Mat4& getAbsoluteTransformation() const final;
    void setAbsoluteTransformation(const Mat4& m) override;
    float getBoundingRadius() const override;
    void handleVisualUpdate(float, float) override {}
    void handleFrameUpdate(float) override {}
    void handleUpdate(float, unsigned int) override {}
    bool handleCollision(IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override { return true; }
    void updateComponents() override;
    int getUpdateFrequency() const override { return m_updateFrequency; }
    void setUpdateFrequency(int frequency) { m_updateFrequency = frequency; }
    UpdateFreqencyType getUpdateFrequencyType() const override { return m_updateFrequencyType; }
    void setUpdateFrequencyType(UpdateFreqencyType type) override { m_updateFrequencyType = type; }
    void updateCullParams() const override;
    const Vec3& getRelativePosition() const override;
    void setRelativePosition(const Vec3& p) override;
    const Mat4& getRelativeTransformation() const override;
    void setRelativeTransformation(const Mat4& m) override;
    void addChild(IObject* child) override;
    void removeChild(IObject* child) override;
    void addSibling(IObject* object) override;
    void removeSibling(IObject* object) override;
    void setParent(IObject* parent) override;
    void resetCachedRootParents() override;
    IObject*& getCachedRootParent() const override { return m_cachedRootParent; }
    void handlePlayerInput(IPlayer*, const io::PlayerInput&, float) override {}
    void handleMessage(TemplateMessage, IPlayer*) override {}
    signed char getInputId() const override { return m_inputId; }
    void setInputId(signed char id) override { m_inputId = id; }
    signed char getChildId() const override { return m_childId; }
    void setChildId(signed char id) override { m_childId = id; }

    virtual std::uint32_t getClassID() const { return CID_Object; }
    virtual signed char getLayerId() const { return m_layerId; }
    virtual void setLayerId(signed char id) { m_layerId = id; }
    virtual void initNetworkableComp() {}
    virtual void analyseNetworkableObject() {}
    virtual int internalRelease() { return release(); }
    // For const operations that must mark the object.
    virtual void updateFlags(unsigned int set, unsigned int clear) const;
    // updateFlags on each direct child, not on the object itself.
    virtual void updateFlagsRecursive(unsigned int set, unsigned int clear);

    void transformationWasUpdated() const;
    // A child's share of a move's walk: marks that are only set and passed on.
    void passWalkMarks(std::uint32_t marks);
    // A root's share: marks set (the derived one only handed down) and passed on.
    void takeRootMarks(std::uint32_t marks);
    void boundingRadiusWasUpdated() const;
    // Smallest sphere around both spheres, as the culling code merges them.
    void updateCullParams(const Vec3& c1, float r1, const Vec3& c2, float r2, Vec3& outCenter,
                          float& outRadius) const;

    // The culler entry holding the object, 0 while none does.
    CullerHandle m_cullerHandle = CULLER_NO_HANDLE;

private:
    static bool geometryIsAnimated(const IObject* object);
    bool absoluteFrameIsStale() const;
    [[gnu::noinline]] const Mat4& refreshAbsoluteTransformation() const;
    [[gnu::noinline]] const Vec3& refreshedAbsolutePosition() const;
    // updateFlags' full work, out of line so the test for a request that
    // changes nothing costs no more than itself.
    [[gnu::noinline]] void applyFlagRequest(unsigned int set, unsigned int clear);

    Mat4* m_relativeTransformation;
    mutable Mat4 m_absoluteTransformation;
    // Row 3 of either matrix, handed out by reference.
    mutable Vec3 m_absolutePosition;
    mutable Vec3 m_relativePosition;
    mutable float m_boundingRadius = 0.01f;
    // The components outside the five slots, by ascending interface id: a
    // few an object, looked up every tick (armour, mostly), so one block
    // read in a row rather than a tree's nodes.
    std::vector<std::pair<std::uint32_t, IBase*>> m_components;
    std::string m_name;
    int m_updateFrequency = 0;
    UpdateFreqencyType m_updateFrequencyType = UFT_DEFAULT;
    bool m_destroyed = false;
    mutable IObject* m_cachedRootParent = nullptr;
    signed char m_inputId = -1;
    signed char m_childId = -1;
    signed char m_layerId = -1;
    mutable Vec3 m_lastCullPosition;
    mutable bool m_cullUpdateRunning = false;
    mutable Vec3 m_childrenSphereOffset;
    mutable float m_childrenSphereRadius = 0.0f;
    mutable float m_childrenBoundingRadius = 0.0f;
};

} // namespace vorn::mox2::world
