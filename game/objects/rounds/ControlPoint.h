#pragma once
// A capturable point of a level. Players of one team outnumbering the other
// within its radius move its capture meter; past the ends of the meter the
// point changes hands, and the holding team gets its spawn groups, its
// object spawners and its area value for the ticket bleed.

#include <map>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "engine/world/faces/IControlPointTemplate.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/rounds/ControlPointRules.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "net/networkables/ControlPointFace.h"

namespace vorn::mox2::world {

class ControlPointTemplate : public AnimatedBundleTemplate, public IControlPointTemplate {
public:
    std::uint32_t getClassID() const override { return CID_ControlPointTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    // Loads the team geometries once, then the bundle's own.
    bool preCache() const override;

    void setRadius(float radius) { m_radius = radius; }
    float getRadius() const { return m_radius; }
    void setTeam(int team) { m_team = team; }
    int getTeam() const { return m_team; }
    void setControlPointName(const std::string& name) { m_controlPointName = name; }
    const std::string& getControlPointName() const { return m_controlPointName; }
    // The first geometry given for a team stays; custom combat shows the
    // fixed flags instead.
    void setTeamGeometry(int team, const std::string& name);
    // The geometry of the team, or null.
    const std::string* getTeamGeometry(int team) const;
    void setConversionTime(float seconds) { m_conversionTime = seconds; }
    float getConversionTime() const { return m_conversionTime; }
    // Both append; reading answers the first id, -1 when there is none.
    void setSpawnGroupId(int id) { m_spawnGroupIds.push_back(id); }
    void addSpawnGroupId(int id) { m_spawnGroupIds.push_back(id); }
    int getSpawnGroupId() const { return m_spawnGroupIds.empty() ? -1 : m_spawnGroupIds.front(); }
    const std::vector<int>& getSpawnGroupIds() const { return m_spawnGroupIds; }
    void setObjectSpawnerId(int id) { m_objectSpawnerId = id; }
    int getObjectSpawnerId() const { return m_objectSpawnerId; }
    void setOnlyTakeableByTeam(int team) { m_onlyTakeableByTeam = team; }
    int getOnlyTakeableByTeam() const { return m_onlyTakeableByTeam; }
    void setOnlyAffectedByTeam(int team) { m_onlyAffectedByTeam = team; }
    int getOnlyAffectedByTeam() const { return m_onlyAffectedByTeam; }
    void setAreaValueTeam1(int value) { m_areaValueTeam1 = value; }
    int getAreaValueTeam1() const { return m_areaValueTeam1; }
    void setAreaValueTeam2(int value) { m_areaValueTeam2 = value; }
    int getAreaValueTeam2() const { return m_areaValueTeam2; }
    void setAreaValue(int value) { m_areaValueTeam1 = m_areaValueTeam2 = value; }
    void setFlagHeightOn3dMap(float height) { m_flagHeightOn3dMap = height; }
    float getFlagHeightOn3dMap() const { return m_flagHeightOn3dMap; }
    void setFreeCamOffset(const Vec3& offset) { m_freeCamOffset = offset; }
    const Vec3& getFreeCamOffset() const override { return m_freeCamOffset; }
    void setUseWallHangingAsCustomCombatFlag(bool on) { m_useWallHangingAsCustomCombatFlag = on; }
    bool getUseWallHangingAsCustomCombatFlag() const { return m_useWallHangingAsCustomCombatFlag; }

private:
    float m_radius = 10.0f;
    int m_team = 0;
    std::string m_controlPointName;
    std::map<int, std::string> m_teamGeometries;
    float m_conversionTime = 5.0f;
    std::vector<int> m_spawnGroupIds;
    int m_objectSpawnerId = -1;
    int m_onlyTakeableByTeam = 0;
    int m_onlyAffectedByTeam = 0;
    int m_areaValueTeam1 = 0;
    int m_areaValueTeam2 = 0;
    float m_flagHeightOn3dMap = 8.7f;
    Vec3 m_freeCamOffset{15.0f, 25.0f, 15.0f};
    bool m_useWallHangingAsCustomCombatFlag = false;
    mutable bool m_teamGeometriesCached = false;
};

class ControlPoint : public AnimatedBundle, public IControlPointFace, public qz::IControlPointRules {
public:
    explicit ControlPoint(const ControlPointTemplate* t);
    ~ControlPoint() override;

    void init() override;
    void destroy() override;
    // The capture step.
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void initNetworkableComp() override;

    // Stores the team and shows its geometry.
    void setTeam(int team) override;
    int getTeam() const override { return m_team; }
    int getTeam() override { return m_team; }
    bool isHeld() const override { return m_held; }
    void setHeld(bool held) override { m_held = held; }
    float getCaptureMeter() const override { return m_meter; }
    void setCaptureMeter(float meter) override { m_meter = meter; }
    int getPlayerMargin() const override { return m_presence; }
    void setPlayerMargin(int margin) override { m_presence = margin; }
    int getUnderAttack() const override { return m_underAttack; }
    void setUnderAttack(int team) override;
    bool isUnderAttack() const { return m_isUnderAttack; }
    // Seconds of play since the point was last captured or neutralised.
    float getTimeSinceChange() const { return m_timeSinceChange; }

    // Hand the spawn groups and object spawners to the team, or take them back.
    void CPEnable();
    void CPDisable();
    void control(int disable);
    // Scores every live player of the team within the radius.
    void giveScores(int msg, int team);
    // Back to the template's team and meter.
    void reset() override;
    void setTeamGeometry();

    float getRadius() const { return m_pointTemplate->getRadius(); }
    int getAreaValueTeam1() override { return m_held ? m_pointTemplate->getAreaValueTeam1() : 0; }
    int getAreaValueTeam2() override { return m_held ? m_pointTemplate->getAreaValueTeam2() : 0; }
    const ControlPointTemplate* pointTemplate() const { return m_pointTemplate; }

private:
    float meterLimit() const { return m_pointTemplate->getConversionTime() - 1.0f; }
    void handSpawners(bool active);

    const ControlPointTemplate* m_pointTemplate;
    int m_team;
    bool m_held = false;
    float m_meter;
    int m_presence = 0;
    int m_underAttack = 0;
    bool m_isUnderAttack = false;
    float m_timeSinceChange = 0.0f;
};

} // namespace vorn::mox2::world
