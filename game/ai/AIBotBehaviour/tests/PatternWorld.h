#pragma once
// The movement patterns' world: own vehicles and followed objects as side
// 1 knows them (a record with physical and mobile views, a mobile template
// and a control-info template with chosen inputs, each view optional), bot
// stubs with a plan context of their own, settings for four bots and an AI
// main whose random values the test queues.

#include <deque>
#include <memory>
#include <vector>

#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

namespace patterntest {

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

class Settings : public knowledgetest::FakeAISettings {
public:
    int getMaxNBots() override { return maxBots; }
    int maxBots = 4;
};

class Physical : public test::PhysicalViewStub {
public:
    float getRadius() override { return radius; }
    float radius = 2.0f;
};

class Mobile : public test::MobileViewStub {
public:
    Vec3 getSpeed() override { return speed; }
    Vec3 speed;
};

// Answers the queued values first, then the stub's generator.
class QueuedRandom : public test::AIMainStub {
public:
    float getAIRandomValue() override
    {
        if (queued.empty())
            return AIMainStub::getAIRandomValue();
        const float r = queued.front();
        queued.pop_front();
        return r;
    }
    std::deque<float> queued;
};

// Which parts a record has.
enum Parts : unsigned {
    kPhysical = 1,
    kMobile = 2,
    kMobileTemplate = 4,
    kControl = 8,
    kAll = 15,
};

// A vehicle of side 1 at a point; top speed 10, radius 2, drive inputs
// throttle and yaw, look inputs mouse look y and x.
struct Vehicle {
    Vehicle(knowledgetest::PoolScope& pool, const Vec3& at, unsigned parts)
        : aiTemplate("vehicle"), record(&ai, 0, 1.0f, 0.0f, 0.0f)
    {
        if (parts & kMobileTemplate) {
            mobileTemplate = new AITemplateMobile();
            mobileTemplate->m_maxSpeed = 10.0f;
            aiTemplate.addPlugIn(mobileTemplate);
        }
        if (parts & kControl) {
            control = new AITemplateControlInfo();
            control->m_driveThrottleControl = io::PIThrottle;
            control->m_driveTurnControl = io::PIYaw;
            control->m_lookVerticalControl = io::PIMouseLookY;
            control->m_lookHorizontalControl = io::PIMouseLookX;
            aiTemplate.addPlugIn(control);
        }
        ai.m_aiTemplate = &aiTemplate;
        ai.position = at;
        if (parts & kPhysical) {
            physical = new Physical();
            record.addPlugIn(physical);
        }
        if (parts & kMobile) {
            mobile = new Mobile();
            record.addPlugIn(mobile);
        }
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = static_cast<int>(handle);
    }
    knowledgetest::FakeAIObject ai;
    AITemplate aiTemplate;
    InformationReal record;
    AITemplateMobile* mobileTemplate = nullptr;    // owned by the template
    AITemplateControlInfo* control = nullptr;      // owned by the template
    Physical* physical = nullptr;                  // owned by the record
    Mobile* mobile = nullptr;                      // owned by the record
    AIHandle handle = kNoHandle;
};

// A bot stub with a plan context of its own.
class PlanBot : public test::BotStub {
public:
    explicit PlanBot(int id = 0) : BotStub(id) { m_scriptContext = &context; }
    ~PlanBot() override
    {
        delete plan;
        plan = nullptr;
        context.clear();
    }
    BAPContext context;
};

// A plan root that counts its deletions and carries a behaviour id.
class MarkedRoot : public BAPStatement {
public:
    MarkedRoot(int behaviourId, int* deaths) : BAPStatement(0, behaviourId), deaths(deaths) {}
    ~MarkedRoot() override { ++*deaths; }
    bool execute(Bot*, bool&, bool&) override { return true; }
    BAPStatementType getId() override { return BAPSTIdle; }
    bool hasDefault() override { return true; }
    int* deaths;
};

struct PatternWorld {
    Vehicle& vehicle(const Vec3& at = Vec3(), unsigned parts = kAll)
    {
        vehicles.push_back(std::make_unique<Vehicle>(pool, at, parts));
        return *vehicles.back();
    }
    // A bot driving a vehicle at at.
    PlanBot& bot(const Vec3& at = Vec3(), unsigned parts = kAll, int id = 0)
    {
        bots.push_back(std::make_unique<PlanBot>(id));
        bots.back()->equipment = vehicle(at, parts).handle;
        return *bots.back();
    }
    Vehicle& own(PlanBot& b) const
    {
        for (const auto& v : vehicles)
            if (v->handle == b.equipment)
                return *v;
        return *vehicles.front();
    }

    Settings settings;
    knowledgetest::PoolScope pool;
    QueuedRandom random;
    std::vector<std::unique_ptr<Vehicle>> vehicles;
    std::vector<std::unique_ptr<PlanBot>> bots; // after the vehicles: their plans go first
};

} // namespace patterntest
