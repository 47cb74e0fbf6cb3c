#pragma once
// The pattern tests' world over the avoid world's vehicles: a bot's own
// vehicle (or soldier) with a control-info view, a cover object with a
// cover view, a third vehicle as danger or patient, and path finding whose
// traces stop where the test says. The bot counts its plan as valid while
// it has one.

#include <cmath>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "AvoidWorld.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IPortal.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace covertest {

using namespace vorn::qz::ai;
using avoidtest::Car;
using vorn::mox2::Pos2;
using vorn::mox2::Vec3;

inline BAPStatement* child(BAPStatement* combiner, int n)
{
    const auto& children = dynamic_cast<BAPCombiner*>(combiner)->getChildren();
    return *std::next(children.begin(), n);
}

inline BAPCondition* operand(BAPCondition* op, int n)
{
    const auto& conditions = dynamic_cast<BAPBoleanOp*>(op)->getConditions();
    return *std::next(conditions.begin(), n);
}

inline float radiusOf(BAPCondition* position)
{
    return std::sqrt(dynamic_cast<BAPConPosition*>(position)->m_radiusSquared);
}

// Traces stop at reached; a valid point is found when valid is set.
class TracePaths : public avoidtest::OpenGround {
public:
    bool trace(int, const Pos2& start, const Pos2& end, Pos2* out) override
    {
        ++traces;
        from = start;
        to = end;
        *out = reached;
        return true;
    }
    bool traceValidPoint(int, const Pos2& start, const Pos2& end, Pos2& out) override
    {
        validFrom = start;
        validTo = end;
        if (valid)
            out = validPoint;
        return valid;
    }
    bool isValidPosition(int, const vorn::mox2::Vec2&) override { return validPosition; }
    Pos2 reached{30.0f, 5.0f};
    Pos2 from, to, validFrom, validTo, validPoint;
    bool valid = false;
    bool validPosition = false;
    int traces = 0;
};

// A cover object's geometry with count portals; only their number is read
// from the mesh, the centres and normals come from the cover template.
class PortalGeometry : public vorn::mox2::geom::IGeometry, public vorn::mox2::geom::IPortalMesh {
public:
    explicit PortalGeometry(unsigned count) : m_count(count) {}
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<PortalGeometry*>(this);
        if (iid == vorn::mox2::geom::IID_IPortalMesh)
            return static_cast<vorn::mox2::geom::IPortalMesh*>(self);
        if (iid == vorn::mox2::geom::IID_IGeometry)
            return static_cast<vorn::mox2::geom::IGeometry*>(self);
        return nullptr;
    }
    void draw(vorn::mox2::rend::IRenderView*, vorn::mox2::geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(vorn::mox2::geom::IRenderContext*) override { return false; }
    vorn::mox2::geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const vorn::mox2::LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return 1.0f; }
    void setTransformation(const vorn::mox2::Mat4&) override {}
    void setIntensity(float, float) override {}
    unsigned getPortalCount() const override { return m_count; }
    unsigned getPortalVertexCount(unsigned) const override { return 0; }
    void getPortal(unsigned, std::vector<Vec3>&) const override {}
    const Vec3& getPortalVertex(unsigned, unsigned) const override { return m_zero; }

private:
    unsigned m_count;
    vorn::mox2::LocalBoundingBox m_box;
    Vec3 m_zero;
};

// Portals on a car: centre, normal and the two side extents of each, in the
// car's own frame.
struct Portals {
    struct Portal {
        Vec3 centre, normal;
        float left, right;
    };
    Portals(Car& car, const std::vector<Portal>& portals)
        : geometry(static_cast<unsigned>(portals.size())), car(car)
    {
        config = new AITemplateCover();
        config->addRef();
        config->m_portals = new AITemplateCover::PortalInfo(static_cast<unsigned>(portals.size()));
        for (std::size_t i = 0; i < portals.size(); ++i) {
            config->m_portals->m_centers[i] = portals[i].centre;
            config->m_portals->m_normals[i] = portals[i].normal;
            config->m_portals->m_extentLeft[i] = portals[i].left;
            config->m_portals->m_extentRight[i] = portals[i].right;
        }
        plugIn = std::make_unique<AIObjectCover>(&car.ai, config);
        car.ai.plugIns[AIOCover] = plugIn.get();
        car.object->setComponent(vorn::mox2::geom::IID_IGeometry, static_cast<vorn::mox2::geom::IGeometry*>(&geometry));
    }
    ~Portals()
    {
        car.object->setComponent(vorn::mox2::geom::IID_IGeometry, nullptr);
        car.ai.plugIns[AIOCover] = nullptr;
        plugIn.reset();
        config->release();
    }
    PortalGeometry geometry;
    Car& car;
    AITemplateCover* config;
    std::unique_ptr<AIObjectCover> plugIn;
};

// Its plan counts as valid while it has one, as once its decision adopted it.
class PlanningBot : public BotMain {
public:
    using BotMain::BotMain;
    bool hasPlan() override { return getPlan() != nullptr; }
};

class CoverTest : public ::testing::Test, public avoidtest::AvoidWorld {
protected:
    CoverTest() : AvoidWorld(4)
    {
        own.record.addPlugIn(new IPIControlInfo(&own.record));
        cover.record.addPlugIn(new IPICover(&cover.record));
        bot = world.makeBot<PlanningBot>();
        bot->setCurrentEquipment(own.handle);
    }
    ~CoverTest() override { BBPPattern::dropPlan(bot.get()); }
    BAPStatement* plan(PlanGenerator& pattern)
    {
        BotScript* root = pattern.createPlan(bot.get());
        bot->setPlan(root);
        return dynamic_cast<BAPStatement*>(root);
    }

    Car& own = car(Vec3(0, 0, 0), Vec3());
    Car& cover = car(Vec3(30, 0, 0), Vec3());
    Car& enemy = car(Vec3(80, 0, 0), Vec3());
    TracePaths traces;
    std::unique_ptr<PlanningBot> bot;
    const Vec3 coverPoint{25.0f, 0.0f, 2.0f};
};

} // namespace covertest
