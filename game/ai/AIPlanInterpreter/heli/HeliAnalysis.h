#pragma once
// What the shared helicopter manoeuvres remember of one bot's flight: a
// target analyser, which turns the statement's target into the point the
// manoeuvres fly to (climb out first, then the target at cruise height, then
// straight down while a pickup demands it), and a motion analyser, which
// reads the helicopter's motion, its change since the controller last chose
// a manoeuvre, and heights. One registry (g_heli_Analysis) holds both per
// bot; they are made on first use and go when the bot leaves its vehicle, is
// found dead or is destroyed. Main thread only.

#include <map>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class Bot;
class Information;
class IPIMobile;

class TargetAnalyser {
public:
    explicit TargetAnalyser(Bot* bot) : bot(bot) {}

    // The point to fly to this frame; the target itself when the bot has no
    // vehicle record.
    mox2::Vec3 navigationPoint(const mox2::Vec3& target, bool mayFinishOverTarget);
    // The point of the last navigationPoint (the argument is not used).
    mox2::Vec3 targetPoint(const mox2::Vec3&) const { return m_navigationPoint; }
    // Free-cell tests on the helicopter's path-finding maps; false without
    // a record, a vehicle or a map.
    bool validPoint(const mox2::Vec3& p) const;
    bool getValidPoint(const mox2::Vec3& p, int level, mox2::Vec3& out) const;

    Bot* bot;
    // At or above the minimum altitude once since creation or the last
    // forced descent.
    bool altitudeReached = false;
    // Found steeply above the target: the navigation point is frozen.
    bool overTarget = false;
    mox2::Vec3 m_navigationPoint;
    // Straight down, for a pickup.
    bool forcedDescent = false;
};

class MotionAnalyser {
public:
    // Keeps the handle of the bot's current equipment; the record is
    // resolved at each use, so a record that went away reads as standing
    // still at the origin.
    explicit MotionAnalyser(Bot* bot);

    mox2::Vec3 velocity() const;
    float speed() const;
    mox2::Vec3 rotSpeed() const;
    float rotSpeedMag() const { return rotSpeed().length(); }
    // Changes since the controller's last selection, not divided by time.
    mox2::Vec3 accel() const { return velocity() - previousVelocity; }
    float accelMag() const { return accel().length(); }
    mox2::Vec3 rotAccel() const { return rotSpeed() - previousRotSpeed; }
    float rotAccelMag() const { return rotAccel().length(); }
    mox2::Vec3 pos() const;
    // Rows side, up, forward, position.
    mox2::Mat4 trans() const;
    // Above the higher of ground and water (the AI's environment).
    float altitude() const;
    // The mobility template's minAlt; its default 10 without one.
    float minAlt() const;
    // Above the higher of terrain and water at pos + speed * t * (F + v),
    // v the unit flight direction, F the forward axis: the sum is not
    // normalised.
    float futureAltitude(float t) const;
    // The kind of a three-sample height profile, 0 to 8.
    static int terrainType(float a, float b, float c, float threshold);
    mox2::Vec3 targetDir(const mox2::Vec3& p) const { return p - pos(); }
    float targetDist(const mox2::Vec3& p) const { return targetDir(p).length(); }

    Information* record() const;
    IPIMobile* mobile() const;

    mox2::Vec3 previousVelocity;
    mox2::Vec3 previousRotSpeed;

private:
    AIHandle m_handle;
};

class HeliAnalysis {
public:
    HeliAnalysis() = default;
    ~HeliAnalysis();
    HeliAnalysis(const HeliAnalysis&) = delete;
    HeliAnalysis& operator=(const HeliAnalysis&) = delete;

    // The bot's analyser, made on first use.
    TargetAnalyser* targetAnalyser(Bot* bot);
    MotionAnalyser* motionAnalyser(Bot* bot);
    // Nothing happens when the bot has none.
    void deleteTargetAnalyser(Bot* bot);
    void deleteMotionAnalyser(Bot* bot);
    // The target analyser if the bot has one, without making it.
    TargetAnalyser* findTargetAnalyser(Bot* bot) const;
    bool hasMotionAnalyser(Bot* bot) const { return m_motion.count(bot) != 0; }

private:
    std::map<Bot*, TargetAnalyser*> m_target;
    std::map<Bot*, MotionAnalyser*> m_motion;
};

extern HeliAnalysis g_heli_Analysis;

// Height of the higher of terrain and water at (x, z) from the level's
// terrain, 0 while there is none.
float heliGroundLevel(float x, float z);

} // namespace vorn::qz::ai
