#pragma once
// What one side knows of one AI object: an information record. A side's own
// objects are read live (real records); other sides keep a time-stamped
// snapshot that ages (known records); a bare position without an object is
// a dummy record. Records are remembered only by the handle of the one
// process-wide pool (informationManager) and resolved anew at every use, so
// a record that went away reads as none. Main thread only.

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "core/memory/SpHandlePool.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIKnowledge/ClassPool.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

#include <cstdint>
#include <string>

namespace vorn::qz::ai {

class AIObject;

enum InformationSort : int {
    ISReal = 0,
    ISKnown = 1,
    ISDummy = 2,
    ISNone = 3,
};

class Information {
public:
    Information(AIObject* object, float lastUpdate);
    virtual ~Information();
    Information(const Information&) = delete;
    Information& operator=(const Information&) = delete;

    virtual int getInformationSort() { return ISNone; }
    virtual void setTime(float time) = 0;
    // Refreshes and, for known records, raises the security to at least
    // security (clamped to [0, 1]).
    virtual void setTime(float time, float security) = 0;
    // How far the record can be trusted at time, 0 to 1.
    virtual float getSecurity(float time) = 0;
    virtual float getSecurity() = 0;
    virtual const mox2::Vec3& getPosition() = 0;
    // Height above ground or water at the position.
    virtual float getAltitude();
    // The lowest such height along position to position + offset.
    virtual float getAltitude(const mox2::Vec3& offset);
    virtual const mox2::Mat4& getTransformation() = 0;
    // The forward axis, row 2 of the transformation.
    virtual mox2::Vec3 getFaceing();
    virtual int getSide() = 0;

    // Adopts view unless its type is outside 0..5 or taken (false: the
    // caller keeps it).
    bool addPlugIn(InformationPlugIn* view);
    // Deletes the view of type; false when there is none.
    bool removePlugIn(int type);
    InformationPlugIn* getPlugIn(int type) const
    {
        return type >= 0 && type < IPTNumberOfTypes ? m_plugIns[type] : nullptr;
    }
    bool hasPlugIn(int type) const { return (m_plugInMask >> type) & 1u; }

    // Height above ground or water at p: terrain or water, the nearer.
    static float altitudeAt(const mox2::Vec3& p);

    std::uint32_t m_types = 0;
    float m_allowedTimeDiff = 0.0f;
    std::uint32_t m_plugInMask = 64; // bit 6: outside the view types
    float m_temperature = 0.0f;
    float m_basicTemp = 0.0f;
    float m_lastUpdate;
    AIObject* m_object; // not owned; its AI object deletes the record first
    InformationPlugIn* m_plugIns[IPTNumberOfTypes] = {};

protected:
    // The altitude walk over n equal steps.
    float lowestAltitude(const mox2::Vec3& offset, int steps);
    // Steps 2 and 3 of a refresh: the unit condition, then every view.
    void refreshViews(float time);

private:
    // Whether a refresh needs its first pass, worked out from the views'
    // classes at the first refresh after they change.
    enum class FirstPass : std::uint8_t { Unknown, Run, LeftOut };
    FirstPass m_firstPass = FirstPass::Unknown;
};

// A side's record of its own object: every answer is read live.
class InformationReal : public Information {
public:
    InformationReal(AIObject* object, std::uint32_t types, float basicTemp, float time, float allowedTimeDiff);

    int getInformationSort() override { return ISReal; }
    void setTime(float time) override;
    void setTime(float time, float security) override;
    float getSecurity(float) override { return 1.0f; }
    float getSecurity() override { return 1.0f; }
    const mox2::Vec3& getPosition() override;
    const mox2::Mat4& getTransformation() override;
    int getSide() override;

    AI_POOLED_CLASS;
};

// Another side's snapshot of an object, aging from its last sighting.
class InformationKnown : public Information {
public:
    InformationKnown(AIObject* object, std::uint32_t types, float time, float degeneration, float basicTemp,
                     float allowedTimeDiff, int ownerSide);

    int getInformationSort() override { return ISKnown; }
    void setTime(float time) override;
    void setTime(float time, float security) override;
    float getSecurity(float time) override;
    float getSecurity() override;
    const mox2::Vec3& getPosition() override { return m_position; }
    const mox2::Mat4& getTransformation() override { return m_transformation; }
    int getSide() override { return m_side; }

    int getOwnerSide() const { return m_ownerSide; }
    void setOwnerSide(int side) { m_ownerSide = side; }

    AI_POOLED_CLASS;

    float m_lastSeen;
    float m_degeneration;
    mox2::Vec3 m_position;
    mox2::Mat4 m_transformation;
    int m_side;
    int m_ownerSide;
};

// A position without an object; it answers for itself what an AI object
// would. Its users move it by writing m_position.
class InformationDummy : public Information {
public:
    // Named "DummyInformation".
    InformationDummy(const mox2::Vec3& position, const mox2::Mat4& transformation, int side, std::uint32_t types);
    // Unnamed; facing along x.
    InformationDummy(const mox2::Vec3& position, int side, std::uint32_t types);

    int getInformationSort() override { return ISDummy; }
    void setTime(float) override {}
    void setTime(float, float) override {}
    float getSecurity(float) override { return 1.0f; }
    float getSecurity() override { return 1.0f; }
    const mox2::Vec3& getPosition() override { return m_position; }
    using Information::getAltitude;
    float getAltitude(const mox2::Vec3& offset) override { return lowestAltitude(offset, 6); }
    const mox2::Mat4& getTransformation() override { return m_transformation; }
    int getSide() override { return m_side; }

    virtual const std::string& getName() const { return m_name; }
    virtual const std::string& getAIName() const { return m_name; }
    virtual const std::string& getObjectTypeName() const { return m_name; }
    virtual int getHandle() const { return -1; }
    virtual bool isPrimary() const { return true; }
    virtual int getPrimaryObject(int) { return -1; }
    virtual int getSecondaryObject(int& iterator, int)
    {
        iterator = -1;
        return -1;
    }
    virtual int getFirstSecondaryObject(int& iterator, int)
    {
        iterator = -1;
        return -1;
    }
    virtual int getFirstSecondaryObjectIterator() const { return -1; }
    virtual bool getObjectSpawnerHolding() const { return false; }
    virtual int getObjectSpawner(int) { return -1; }

    mox2::Vec3 m_position;
    mox2::Mat4 m_transformation;
    int m_side;
    std::string m_name;
};

using InformationPool = mox2::SpHandlePool<Information, 65535>;

// The holder of the process's record pool: the AI module's reset makes it
// with a pool of free slots, its kill deletes both. The pool deletes no
// record.
struct InformationManager {
    InformationManager() : m_pool(new InformationPool()) {}
    ~InformationManager() { delete m_pool; }
    InformationManager(const InformationManager&) = delete;
    InformationManager& operator=(const InformationManager&) = delete;

    InformationPool* m_pool;
};

extern InformationManager* informationManager;

// The record of handle, or null for a stale handle, 0, "none" or while no
// pool exists.
inline Information* resolveInformation(std::uint32_t handle)
{
    return informationManager ? informationManager->m_pool->resolve(handle) : nullptr;
}

} // namespace vorn::qz::ai
