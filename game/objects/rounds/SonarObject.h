#pragma once
// Two small bundles of the round: a sonar inside a vehicle that, while the
// local player steers a submarine or sonar position, pings the nearest
// enemy sonar and senses the armoured objects around it; and an obstacle
// that nothing bounces off, which starts its effects when touched and hurts
// soldiers (the soldier's side gives the damage).

#include <utility>
#include <vector>

#include "engine/world/objects/Bundle.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

class SonarObjectTemplate : public BundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_SonarObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setDetectionRadius(float metres) { m_detectionRadius = metres; }
    float getDetectionRadius() const { return m_detectionRadius; }
    void setScanForEnemySonars(bool on) { m_scanForEnemySonars = on; }
    bool getScanForEnemySonars() const { return m_scanForEnemySonars; }
    void setScanOnlyBelow(bool on) { m_scanOnlyBelow = on; }
    bool getScanOnlyBelow() const { return m_scanOnlyBelow; }

private:
    float m_detectionRadius = 50.0f;
    bool m_scanForEnemySonars = false;
    bool m_scanOnlyBelow = false;
};

class SonarObject : public Bundle {
public:
    using SensedList = std::vector<std::pair<IObject*, float>>;

    explicit SonarObject(const SonarObjectTemplate* t);

    void handleUpdate(float dt, unsigned int frameFlags) override;
    // Lowers the ping level to the nearest enemy sonar in reach.
    void scanForEnemySonars();
    // The armoured root objects in reach, each with a strength from 1 at the
    // sonar's height to 0 at the detection radius above or below.
    void getSensedObjects(SensedList& out);

    float getPingLevel() const { return m_pingLevel; }
    float getScanTimer() const { return m_scanTimer; }
    const SonarObjectTemplate* sonarTemplate() const { return static_cast<const SonarObjectTemplate*>(m_template); }

private:
    ObjectVector& rootsInReach(const Vec3& centre);

    float m_scanTimer = 0.0f;
    float m_pingLevel = 0.0f;
};

// The first object below object (children in order, each before its own
// children) whose template is a sonar's; null when none.
IObject* findSonarObject(IObject* object);

class ObstacleTemplate : public BundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_ObstacleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setDamage(float damage) { m_damage = damage; }
    float getDamage() const { return m_damage; }

private:
    float m_damage = 5.0f;
};

class Obstacle : public Bundle {
public:
    explicit Obstacle(const ObstacleTemplate* t) : Bundle(t) {}

    // Never a physical response; a soldier is let on to his own handling.
    bool handleCollision(IObject* other, const Vec3& v1, const Vec3& v2, const Vec3& v3, int material,
                         int otherMaterial) override;
};

} // namespace vorn::mox2::world
