/*
 * Sets up a small physics world around the global singletons and fills it with bodies whose
 * collisions can be read back as text. SetUp puts a scanning object manager, the physics managers
 * and a fake terrain in place; makeBody then assembles a body from a BodySpec in a fixed order:
 * template, object, geometry, position, node, response. Bodies and rigid responses are handed one
 * shared log, so a test sees the order of events across bodies. TearDown drops the physics lists
 * first and the templates last, because bodies point at both.
 */
#pragma once
// A world with the physics singletons, a scanning object manager and a fake
// terrain, and a helper that builds bodies of every kind.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/physics/CollisionSettings.h"
#include "engine/world/faces/IProjectileShooter.h"
#include "engine/world/faces/ISoldierLatency.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "PhysicsFakes.h"
#include "WorldTestEnvironment.h"

namespace physicstest {

using worldtest::RecordingObject;
using worldtest::TestTemplate;

// A template of a given class that also answers that class as its
// implementation, with settable flags.
class PhysicsTemplate : public TestTemplate {
public:
    explicit PhysicsTemplate(std::uint32_t classId) : TestTemplate(classId), m_classId(classId)
    {
        updateFlags(TF_CREATE_NOT_IN_GRID, 0);
    }
    // The exact class id given at construction answers with this object; other ids fall through to
    // the base template.
    void* queryImplementation(unsigned int classId) override
    {
        return classId == m_classId ? this : TestTemplate::queryImplementation(classId);
    }

private:
    std::uint32_t m_classId;
};

// A body that records the collisions reported to it and can answer the
// projectile and soldier faces.
class HitObject : public RecordingObject {
public:
    // The log is borrowed and written without a null check, so it must exist and outlive the body.
    HitObject(const IObjectTemplate* t, const std::string& name, std::vector<std::string>* log)
        : RecordingObject(t, name), m_log(log)
    {
    }
    // A face is answered once the test has set its pointer; until then the query falls through to
    // RecordingObject. No reference is added here.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IProjectileShooter && shooter)
            return shooter;
        if (iid == IID_ISoldierLatency && latency)
            return latency;
        return RecordingObject::queryInterface(iid);
    }
    // Logs first, then stores the arguments, then runs the callback. A body "a" hit by the ground
    // logs "hit:a>ground", since a null other stands for the ground.
    bool handleCollision(IObject* other, const Vec3& velocity, const Vec3& normal, const Vec3& offset, int own,
                         int material) override
    {
        m_log->push_back("hit:" + getName() + ">" + (other ? other->getName() : std::string("ground")));
        lastVelocity = velocity;
        lastNormal = normal;
        lastOffset = offset;
        lastOwnMaterial = own;
        lastMaterial = material;
        // Runs after the last* fields are stored, so it can read them, and before accept is read,
        // so it can still change the answer.
        if (onCollision)
            onCollision();
        return accept;
    }

    IProjectileShooter* shooter = nullptr;
    ISoldierLatency* latency = nullptr;
    bool accept = true; // the handler's answer
    std::function<void()> onCollision;
    Vec3 lastVelocity, lastNormal, lastOffset;
    // Both materials stay at -1 until a first collision is reported.
    int lastOwnMaterial = -1;
    int lastMaterial = -1;

private:
    std::vector<std::string>* m_log;
};

// None makes makeBody leave that component out and skip its manager. The scoped enums let Node and
// Response share their value names.
enum class Node { None, Rigid, Point, Static };
enum class Response { None, Rigid, Point, Static };

// Half extents and radius are independent. By default the box corner lies at sqrt(0.75), about
// 0.87, inside the radius of 1; a test that changes one must mind the other.
struct BodySpec {
    BodySpec(std::string name_, Vec3 position_ = Vec3(), Vec3 half_ = Vec3(0.5f, 0.5f, 0.5f), float radius_ = 1.0f,
             Node node_ = Node::Rigid, Response response_ = Response::Rigid,
             std::uint32_t templateClass_ = CID_SimpleObjectTemplate)
        : name(std::move(name_)), position(position_), half(half_), radius(radius_), node(node_),
          response(response_), templateClass(templateClass_)
    {
    }
    std::string name;
    Vec3 position;
    Vec3 half;
    float radius;
    Node node;
    Response response;
    std::uint32_t templateClass;
};

class PhysicsTest : public worldtest::WorldTest {
protected:
    void SetUp() override
    {
        worldtest::WorldTest::SetUp();
        // The base SetUp has already made an object manager; it is let go here so that the cast in
        // grid() holds.
        objectManager->release();
        objectManager = new ScanningObjectManager();
        basicPhysicsSystem = new BasicPhysicsSystem();
        physicsNodeManager = new PhysicsNodeManager();
        responsePhysicsManager = new ResponsePhysicsManager();
        terrain = new FakeTerrain();
        geom::terrainBase = terrain;
        // Settings and object vector are globals, so they are reset to keep one test's changes out
        // of the next.
        collisionSettings = CollisionSettings{};
        objectVector.clear();
    }

    void TearDown() override
    {
        // The lists hold no references: they go before the bodies do.
        responsePhysicsManager->release();
        responsePhysicsManager = nullptr;
        physicsNodeManager->release();
        physicsNodeManager = nullptr;
        // The base teardown runs while the physics system, the terrain and the templates still
        // exist.
        worldtest::WorldTest::TearDown();
        basicPhysicsSystem->release();
        basicPhysicsSystem = nullptr;
        geom::terrainBase = nullptr;
        terrain->release();
        for (auto* t : m_templates)
            t->release();
    }

    // These casts are valid between SetUp and TearDown, which install and remove exactly these
    // types.
    ScanningObjectManager& grid() { return *static_cast<ScanningObjectManager*>(objectManager); }
    ResponsePhysicsManager& responses() { return *static_cast<ResponsePhysicsManager*>(responsePhysicsManager); }
    PhysicsNodeManager& nodes() { return *static_cast<PhysicsNodeManager*>(physicsNodeManager); }

    // Each call makes a new template, even for a class id used before. The fixture keeps the
    // creation reference until TearDown.
    PhysicsTemplate* makeTemplate(std::uint32_t classId)
    {
        auto* t = new PhysicsTemplate(classId);
        m_templates.push_back(t);
        return t;
    }

    HitObject* makeBody(const BodySpec& spec)
    {
        auto* object = new HitObject(makeTemplate(spec.templateClass), spec.name, &log);
        object->setName(spec.name);
        object->init();
        object->m_flags |= OF_HAS_COLLISION;
        attachComponent<geom::IGeometry>(object, geom::IID_IGeometry, new FakeShape(spec.half, spec.radius));
        object->setAbsolutePosition(spec.position);

        IPhysicsNode* node = nullptr;
        if (spec.node == Node::Rigid)
            node = new PhysicsNode();
        else if (spec.node == Node::Point)
            node = new PointPhysicsNode();
        else if (spec.node == Node::Static)
            node = new StaticPhysicsNode();
        if (node) {
            node->setCompositeObject(object);
            physicsNodeManager->addPhysicsNode(attachComponent(object, IID_IPhysicsNode, node));
        }

        IResponsePhysics* response = nullptr;
        if (spec.response == Response::Rigid)
            response = new RecordingRigidResponse(&log);
        else if (spec.response == Response::Point)
            response = new PointResponsePhysics();
        else if (spec.response == Response::Static)
            response = new StaticResponsePhysics();
        // The manager is handed the object, not the response, so the component is attached before
        // the object is added.
        if (response) {
            response->setObject(object);
            attachComponent(object, IID_IResponsePhysics, response);
            responsePhysicsManager->addObject(object);
        }
        return object;
    }

    // Valid for geometry derived from FakeShape, which is what makeBody attaches.
    static FakeShape* shapeOf(IObject* object) { return static_cast<FakeShape*>(object->m_geometry); }

    FakeTerrain* terrain = nullptr;
    std::vector<std::string> log;

private:
    std::vector<PhysicsTemplate*> m_templates;
};

} // namespace physicstest
