#pragma once
// The home of a team's flag in capture-the-flag play. It makes its flag on
// the first server update; while the flag is home, the nearest enemy
// soldier within its radius takes it, and a carrier of its own team who
// reaches it delivers the flag he carries.

#include <string>

#include "core/math/Vec.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

class FlagBaseTemplate : public SimpleObjectTemplate {
public:
    std::uint32_t getClassID() const override { return CID_FlagBaseTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    // Offset along the world axes and three angles in degrees.
    void setFlagLocation(const Vec3& offset, const Vec3& rotation)
    {
        m_flagOffset = offset;
        m_flagRotation = rotation;
    }
    const Vec3& getFlagOffset() const { return m_flagOffset; }
    const Vec3& getFlagRotation() const { return m_flagRotation; }
    void setTeam(int team) { m_team = team; }
    int getTeam() const { return m_team; }
    void setRadius(float radius) { m_radius = radius; }
    float getRadius() const { return m_radius; }
    void setFlagTemplate(const std::string& name) { m_flagTemplate = name; }
    const std::string& getFlagTemplate() const { return m_flagTemplate; }

private:
    Vec3 m_flagOffset;
    Vec3 m_flagRotation;
    int m_team = 0;
    float m_radius = 0.0f;
    std::string m_flagTemplate;
};

class FlagBase : public SimpleObject, public IFlagHome {
public:
    explicit FlagBase(const FlagBaseTemplate* t);
    ~FlagBase() override;

    void handleUpdate(float dt, unsigned int frameFlags) override;
    // Drags the flag along while it is home.
    void setAbsolutePosition(const Vec3& position) override;

    bool isFlagAtHome() const override { return m_flagAtBase; }
    void setFlagAtHome(bool atHome) override { m_flagAtBase = atHome; }
    void reSpawnFlag() override;

    // The flag this base made, while it exists; null before or after.
    IObject* getFlag() const;
    const FlagBaseTemplate* baseTemplate() const { return m_baseTemplate; }

private:
    void createFlag();
    void placeFlagHome(IObject* flag);
    void deliverFlags();
    void handOutFlag(IObject* flag);

    const FlagBaseTemplate* m_baseTemplate;
    bool m_flagAtBase = true;
    // Kept by id: the flag may be destroyed without telling its base.
    int m_flagId = -1;
};

} // namespace vorn::mox2::world
