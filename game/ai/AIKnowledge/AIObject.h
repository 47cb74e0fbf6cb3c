#pragma once
// The AI's component of one world object: it answers the AI's questions
// about the object and creates, keeps and deletes the records through which
// each side knows it. A real object keeps one record per side (its own side
// real, the others known and ageing); a shared one keeps one real record for
// all sides in side 0's grid. A primary object stands alone and collects the
// AI objects of its seats and turrets as its secondaries, which follow its
// side, stay out of the grids and borrow its cover and physical views.

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IObject.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIKnowledge/AIObjectPlugIn.h"
#include "game/ai/AIKnowledge/ClassPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::qz::ai {

class AITemplate;
class IAIInformationGrid;
class Information;

// Sides 0 to 2 have a record slot each.
inline constexpr int AI_OBJECT_SIDES = 3;

class AIObject : public IAIObject {
public:
    AIObject() = default;
    AIObject(int side) : m_side(side) {}
    ~AIObject() override = default;
    AIObject(const AIObject&) = delete;
    AIObject& operator=(const AIObject&) = delete;

    // The world object's answers; the object must be set.
    const mox2::Vec3& getPosition() override;
    const mox2::Mat4& getTransformation() override;
    void setSide(int side) override { m_side = side; }
    int getSide() override { return m_side; }
    void update() override {}
    void removeFromGrid() override {}
    void reInsertInGrid() override {}
    AITemplate* getAITemplate() override { return m_aiTemplate; }
    void setAITemplate(AITemplate* aiTemplate) override { m_aiTemplate = aiTemplate; }

    // The world object's template name; empty without one.
    virtual const std::string& getName() const;
    virtual const std::string& getAIName() const;
    virtual float getAltitude() { return 0.0f; }
    virtual float getBoundingRadius();
    virtual bool isOfType(int type) const;
    // Handles as ints: -1 for none.
    virtual int createInformation(int side) = 0;
    virtual int createInformation(double time, int side) = 0;
    virtual int getInformation(int side) = 0;
    virtual int deleteInformation(int side) = 0;
    virtual void deleteAllInformation() = 0;
    virtual int getHandle(const Information* record) const = 0;
    virtual int getPlayerControlObjectId();
    virtual bool isPrimary() const { return false; }
    virtual bool hasSecondaryPosition() const { return false; }
    virtual void registrateSecondaryPosition(AIObject*) {}
    virtual std::vector<AIObject*>* getSecondaryObjects() { return nullptr; }
    // Walks from getFirstSecondaryObjectIterator(); the iterator ends at -1.
    virtual AIObject* getSecondaryObject(int& iterator);
    virtual const AIObject* getSecondaryObject(int& iterator) const;
    virtual AIObject* getFirstSecondaryObject(int& iterator);
    virtual const AIObject* getFirstSecondaryObject(int& iterator) const;
    virtual int getFirstSecondaryObjectIterator() const { return -1; }
    virtual AIObject* getPrimaryObject() { return this; }
    virtual void setPrimaryObject(AIObject*) {}
    virtual const std::string& getObjectTypeName() const { return getName(); }
    virtual AIObjectPlugIn* getPlugIn(AIObjectFlags slot) = 0;
    virtual void setPlugIn(AIObjectFlags slot, AIObjectPlugIn* plugIn) = 0;
    // Adopts plugIn into its slot, deleting the one there.
    virtual void addPlugIn(AIObjectPlugIn* plugIn) = 0;
    // 0 none, 1 standing, 2 crouching, 3 lying (soldiers only).
    virtual int getSoldierPose();
    virtual mox2::Vec3 getSoldierPoseCameraPosition(int pose);
    virtual bool setPosition(const mox2::Vec3& position, int side);
    virtual bool setTransformation(const mox2::Mat4& transformation, int side);
    virtual void positionChanged() {}
    virtual void releaseObjectFromSpawner();
    virtual bool getObjectSpawnerHolding() const;
    virtual AIObject* getObjectSpawner() const;
    // The template's plug-in mask: bit 1 << slot per plug-in.
    virtual std::uint32_t getFlags();

    static bool isLinked(AIObjectFlags slot) { return slot == AIOCover || slot == AIOPhysical; }
    bool isUnit() { return (getFlags() >> AIOUnit) & 1u; }

protected:
    // The grid of side for this object's kind; null without an environment.
    IAIInformationGrid* grid(int side);

public:
    int m_side = 0;
    bool m_inGrid = false;
    AITemplate* m_aiTemplate = nullptr;
    // Counts the world objects set after construction, so that what is kept
    // of one is not taken for another at the same address.
    std::uint32_t m_objectSets = 0;
    // Counts the plug-ins set, for views that keep what a plug-in fixes for
    // its life; only kinds that count them (m_countsPlugIns) can be kept for.
    std::uint32_t m_plugInSets = 0;
    bool m_countsPlugIns = false;
};

// The plug-ins and the template and world object both kinds keep.
class AIObjectParts : public AIObject {
public:
    AIObjectParts(AITemplate* aiTemplate, int side, mox2::world::IObject* object);
    ~AIObjectParts() override;

    IBase* queryInterface(unsigned int iid) const override;
    void setObject(mox2::world::IObject* object) override
    {
        m_worldObject = object;
        ++m_objectSets;
    }
    mox2::world::IObject* getObject() const override { return m_worldObject; }
    void update() override;
    AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override;
    void setPlugIn(AIObjectFlags slot, AIObjectPlugIn* plugIn) override;
    void addPlugIn(AIObjectPlugIn* plugIn) override;

    AIObjectPlugIn* m_plugIns[AIONumberOfPlugIns] = {};
    AITemplate* m_template;
    mox2::world::IObject* m_worldObject;

protected:
    void initPlugIns();
    void plugInsPositionChanged();
    // Step 4 of a record's making: the views of every slot, a secondary
    // borrowing its primary's linked ones.
    void addViews(Information* record, std::uint32_t handle, int side, bool isReal);
    // The player-exit time of the unit plug-in after a side change.
    void sideChanged();
};

class AIObjectReal : public AIObjectParts {
public:
    using AIObjectParts::AIObjectParts;
    ~AIObjectReal() override;

    IBase* queryInterface(unsigned int iid) const override;
    void init() override;
    void setSide(int side) override;
    int createInformation(int side) override;
    int createInformation(double time, int side) override;
    int getInformation(int side) override;
    int deleteInformation(int side) override;
    void deleteAllInformation() override;
    int getHandle(const Information* record) const override;
    void positionChanged() override;
    void removeFromGrid() override;
    void reInsertInGrid() override;

    std::uint32_t m_handles[AI_OBJECT_SIDES] = {kNoHandle, kNoHandle, kNoHandle};

protected:
    // Steps 2 to 4 of deleting a side's record.
    void dropSide(int side);
};

class AIObjectShared : public AIObjectParts {
public:
    using AIObjectParts::AIObjectParts;
    ~AIObjectShared() override;

    void init() override;
    void setSide(int side) override;
    int createInformation(int side) override;
    int createInformation(double time, int side) override;
    int getInformation(int side) override;
    int deleteInformation(int side) override;
    void deleteAllInformation() override;
    int getHandle(const Information* record) const override;
    void addPlugIn(AIObjectPlugIn* plugIn) override;
    void positionChanged() override;
    void removeFromGrid() override;
    void reInsertInGrid() override;

    std::uint32_t m_handle = kNoHandle;
};

// The secondaries below a primary and below its later siblings, in walk
// order, and the primary-side answers of both primary classes.
class PrimarySecondaries {
public:
    void collect(AIObject* primary, mox2::world::IObject* world);
    AIObject* next(int& iterator) const;
    AIObject* first(int& iterator) const;

    std::vector<AIObject*> m_secondaries;

private:
    void traverseObject(AIObject* primary, mox2::world::IObject* object);
};

// The count of one of the four classes: it starts at 1, and release to 0
// deletes the object through its class's pool.
template <class Kind>
class AIObjectCounted : public Kind {
public:
    using Kind::Kind;

    int addRef() override { return ++m_refCount; }
    int release() override
    {
        const int count = --m_refCount;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    int m_refCount = 1;
};

// A primary object of either kind: its secondaries follow its side.
template <class Kind>
class AIObjectPrimary : public AIObjectCounted<Kind> {
public:
    using AIObjectCounted<Kind>::AIObjectCounted;

    void init() override
    {
        Kind::init();
        m_secondaries.collect(this, this->m_worldObject);
    }
    void setSide(int side) override
    {
        Kind::setSide(side);
        for (AIObject* secondary : m_secondaries.m_secondaries)
            secondary->setSide(this->m_side);
    }
    bool isPrimary() const override { return true; }
    bool hasSecondaryPosition() const override { return !m_secondaries.m_secondaries.empty(); }
    void registrateSecondaryPosition(AIObject* o) override { m_secondaries.m_secondaries.push_back(o); }
    std::vector<AIObject*>* getSecondaryObjects() override { return &m_secondaries.m_secondaries; }
    const std::vector<AIObject*>* getSecondaryObjects() const { return &m_secondaries.m_secondaries; }
    AIObject* getSecondaryObject(int& it) override { return m_secondaries.next(it); }
    const AIObject* getSecondaryObject(int& it) const override { return m_secondaries.next(it); }
    AIObject* getFirstSecondaryObject(int& it) override { return m_secondaries.first(it); }
    const AIObject* getFirstSecondaryObject(int& it) const override { return m_secondaries.first(it); }
    int getFirstSecondaryObjectIterator() const override { return 0; }

    PrimarySecondaries m_secondaries;
};

// A secondary object of either kind: a side change goes on to its primary.
template <class Kind>
class AIObjectSecondary : public AIObjectCounted<Kind> {
public:
    using AIObjectCounted<Kind>::AIObjectCounted;

    void setSide(int side) override
    {
        const bool changed = side != this->m_side;
        Kind::setSide(side);
        if (changed && m_primary)
            m_primary->setSide(side);
    }
    AIObject* getPrimaryObject() override { return m_primary; }
    void setPrimaryObject(AIObject* primary) override { m_primary = primary; }

    AIObject* m_primary = nullptr;
};

class AIObjectPrimaryReal final : public AIObjectPrimary<AIObjectReal> {
public:
    AIObjectPrimaryReal(AITemplate* aiTemplate, int side, mox2::world::IObject* object);
    // Takes the records out of the grids they are in.
    ~AIObjectPrimaryReal() override;
    AI_POOLED_CLASS;
};

class AIObjectPrimaryShared final : public AIObjectPrimary<AIObjectShared> {
public:
    AIObjectPrimaryShared(AITemplate* aiTemplate, int side, mox2::world::IObject* object);
    ~AIObjectPrimaryShared() override;
    AI_POOLED_CLASS;
};

class AIObjectSecondaryReal final : public AIObjectSecondary<AIObjectReal> {
public:
    AIObjectSecondaryReal(AITemplate* aiTemplate, int side, mox2::world::IObject* object);
    AI_POOLED_CLASS;
};

class AIObjectSecondaryShared final : public AIObjectSecondary<AIObjectShared> {
public:
    AIObjectSecondaryShared(AITemplate* aiTemplate, int side, mox2::world::IObject* object);
    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
