#pragma once
// Ground vehicles for the decision, control and entry tests: a record
// (side 1) whose motion, body and control views the test sets, a mobile
// template (path-finding vehicle 0) and a control template that drives
// throttle and yaw; a path finder whose free box, validity and level the
// test chooses; and round obstacles of a given radius.

#include <memory>
#include <vector>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIPathFinding/Vehicle.h"

namespace groundtest {

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

class MotionView : public test::MobileViewStub {
public:
    using test::MobileViewStub::MobileViewStub;
    Vec3 getSpeed() override { return velocity; }
    Vec3 getRotationalSpeed() override { return rotation; }
    bool getValidPosition(Vec3& out) override
    {
        out = validPosition;
        return hasValidPosition;
    }
    Vec3 velocity;
    Vec3 rotation;
    Vec3 validPosition;
    bool hasValidPosition = false;
};

class BodyView : public test::PhysicalViewStub {
public:
    BodyView(Information* record, float radius) : test::PhysicalViewStub(record), radius(radius)
    {
        box.min = Vec3(-1.0f, -0.5f, -2.0f);
        box.max = Vec3(1.0f, 0.5f, 2.0f);
    }
    float getRadius() override { return radius; }
    const vorn::mox2::LocalBoundingBox& getLocalBoundingBox() override { return box; }
    float radius;
    vorn::mox2::LocalBoundingBox box;
};

// One free box for every position; off the map where valid is false.
class MapDouble : public test::PathfindingStub {
public:
    bool isValidPosition(int, const Vec2& p) override
    {
        asked.push_back(Pos2(p.x, p.y));
        return valid;
    }
    bool getBox(int, const Pos2& p, Pos2& min, Pos2& max, Pos2& centre) override
    {
        boxedAt.push_back(p);
        min = boxMin;
        max = boxMax;
        centre = Pos2((boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f);
        return boxed;
    }
    int getLevel(int, const Vec3&) override { return level; }
    Vehicle* getVehicle(int) override { return vehicle; }

    bool valid = true;
    bool boxed = true;
    Pos2 boxMin{0.0f, 0.0f};
    Pos2 boxMax{100.0f, 100.0f};
    int level = 0;
    Vehicle* vehicle = nullptr; // its lowest level; none by default
    std::vector<Pos2> asked;
    std::vector<Pos2> boxedAt;
};

// A record of side 1 standing at a position, facing +z.
struct Thing {
    Thing(knowledgetest::PoolScope& pool, const Vec3& at, float radius, bool withBody = true)
        : aiTemplate("thing"), record(&ai, 1u << ITUnit, 1.0f, 0.0f, 0.0f)
    {
        ai.m_aiTemplate = &aiTemplate;
        ai.position = at;
        heading(Vec3(0.0f, 0.0f, 1.0f));
        if (withBody) {
            body = new BodyView(&record, radius);
            record.addPlugIn(body);
        }
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = static_cast<int>(handle);
    }
    // Level, nose along forward (horizontal, unit); the right axis is the
    // normal of the nose.
    void heading(const Vec3& forward)
    {
        ai.transformation.setRow(0, Vec3(forward.z, 0.0f, -forward.x));
        ai.transformation.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
        ai.transformation.setRow(2, forward);
        ai.transformation.setRow(3, ai.position);
    }
    void at(const Vec3& p)
    {
        ai.position = p;
        ai.transformation.setRow(3, p);
    }

    knowledgetest::FakeAIObject ai;
    AITemplate aiTemplate;
    InformationReal record;
    BodyView* body = nullptr; // owned by the record
    AIHandle handle = kNoHandle;
};

// A driven vehicle: motion and control views, the two templates.
struct Car : Thing {
    Car(knowledgetest::PoolScope& pool, const Vec3& at, float radius = 1.0f, float turnRadius = 10.0f)
        : Thing(pool, at, radius)
    {
        mobile = new AITemplateMobile();
        mobile->m_vehicleNumber = 0;
        mobile->m_turnRadius = turnRadius;
        mobile->m_maxSpeed = 10.0f;
        aiTemplate.addPlugIn(mobile);
        controls = new AITemplateControlInfo();
        controls->m_driveThrottleControl = io::PIThrottle;
        controls->m_driveTurnControl = io::PIYaw;
        aiTemplate.addPlugIn(controls);
        motion = new MotionView(&record);
        record.addPlugIn(motion);
        record.addPlugIn(new IPIControlInfo(&record));
    }

    AITemplateMobile* mobile;
    AITemplateControlInfo* controls;
    MotionView* motion; // owned by the record
};

// A move to a fixed point, reached within the removal distance.
class PointMove : public BAPAMoveTo {
public:
    PointMove(const Pos2& point, float removal) : point(point), removal(removal) {}
    bool execute(Bot*, bool& success, bool& finished) override
    {
        success = false;
        finished = true;
        return false;
    }
    Pos2* getFirstPoint() override { return &point; }
    Pos2* getFirstPointAndBox(Pos2&, Pos2&, Bot*) override { return &point; }
    Pos2* getSecondPoint(bool& v) override
    {
        v = valid;
        return &point;
    }
    float getMaxPointRemovalDistance() const override { return removal; }
    bool getIsEmergencyMove() const override { return emergency; }
    void getNewPoints(Bot*) override {}
    bool update(Bot*, int) override
    {
        ++updates;
        return true;
    }
    bool usesPathfinding() override { return false; }
    void setBreak(BAPCondition* condition) { m_breakCondition = condition; }
    ~PointMove() override { delete m_breakCondition; }

    Pos2 point;
    float removal;
    bool valid = true;
    bool emergency = false;
    int updates = 0;
};

// A bot whose path ends where the test says.
class PathBot : public BotMain {
public:
    using BotMain::BotMain;
    bool reachedEndOfPath() const override { return endOfPath; }
    bool endOfPath = false;
};

// A move to an object, reached within the removal distance.
class ObjectMove : public BAPAMoveToObjectDirect {
public:
    ObjectMove(AIHandle object, float removal, BAPCondition* breakCondition = nullptr)
        : BAPAMoveToObjectDirect(object, 0.0f, 0.0f, 0.0f, breakCondition, 0, 1), removal(removal)
    {
    }
    float getMaxPointRemovalDistance() const override { return removal; }
    float removal;
};

} // namespace groundtest
