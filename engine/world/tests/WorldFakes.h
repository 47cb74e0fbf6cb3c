/*
 * Turns engine callbacks into data that a test can compare. Recording objects append labelled
 * lines to one shared log and then run an optional hook, so a test can act from inside a handler;
 * test templates create such objects and note their own deletion by name. The geometry and
 * response manager doubles keep the arguments they were given instead. The log and the list of
 * deleted names are static and nothing here empties them, so entries from earlier tests in the
 * same process stay until a caller clears them.
 */
#pragma once
// Recording doubles for the world object tests: objects that log their
// handlers and can act from inside them, templates that make such objects,
// a geometry with a settable box, and a response manager that logs.

#include <functional>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"

namespace worldtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Every handler call of every recording object, in order.
struct CallLog {
    std::vector<std::string> calls;
    void add(const std::string& what) { calls.push_back(what); }
};

// A local static in an inline function gives one log to every source file that includes this
// header, built on first use.
inline CallLog& callLog()
{
    static CallLog log;
    return log;
}

class RecordingObject : public Object {
public:
    explicit RecordingObject(const IObjectTemplate* t = nullptr, std::string label = "o") : Object(t), m_label(std::move(label)) {}
    // Written when the object is really deleted, so a log can show a gap between
    // "o.immediateDestroy" and "o.deleted" while someone still holds a reference.
    ~RecordingObject() override { callLog().add(m_label + ".deleted"); }

    void handleUpdate(float, unsigned int frameFlags) override
    {
        // Logged before the hook runs, so whatever the hook causes appears after this line. The
        // flags are stored before the hook too, which lets the hook read them.
        callLog().add(m_label + ".update");
        lastFrameFlags = frameFlags;
        if (onUpdate)
            onUpdate();
    }
    void handleFrameUpdate(float) override
    {
        callLog().add(m_label + ".frame");
        if (onFrame)
            onFrame();
    }
    void handleMessage(TemplateMessage kind, IPlayer*) override
    {
        // The enumerator's number follows without a separator: a kind of value 3 on label "o" logs
        // "o.message3".
        callLog().add(m_label + ".message" + std::to_string(static_cast<int>(kind)));
        if (onMessage)
            onMessage(kind);
    }
    void immediateDestroy() override
    {
        callLog().add(m_label + ".immediateDestroy");
        if (onImmediateDestroy)
            onImmediateDestroy();
        // The base call comes last, so the hook still sees the object as it was before the base
        // class handles the destruction.
        Object::immediateDestroy();
    }

    const std::string& label() const { return m_label; }
    int refCount() const { return m_refCount; }

    std::function<void()> onUpdate;
    std::function<void()> onFrame;
    std::function<void(TemplateMessage)> onMessage;
    std::function<void()> onImmediateDestroy;
    unsigned int lastFrameFlags = 0;

private:
    std::string m_label;
};

// A template of class classId whose objects are recording objects.
class TestTemplate : public ObjectTemplate {
public:
    explicit TestTemplate(std::uint32_t classId = CID_ObjectTemplate) : m_classId(classId) {}
    // The name is still readable here, because the base part of the template is destroyed after
    // this body has run.
    ~TestTemplate() override { deletedNames().push_back(getName()); }
    // Names of the test templates deleted in this process, in order.
    static std::vector<std::string>& deletedNames()
    {
        static std::vector<std::string> names;
        return names;
    }
    std::uint32_t getClassID() const override { return m_classId; }
    // The template's name becomes the label, so an object made from template "crate" logs
    // "crate.update".
    IObject* createObject() const override { return new RecordingObject(this, getName()); }
    int refCount() const { return m_refCount; }

private:
    std::uint32_t m_classId;
};

// Fixes the class id at compile time, which leaves a default constructor for creators that pass no
// arguments.
template <std::uint32_t ClassId>
class TestTemplateOf : public TestTemplate {
public:
    TestTemplateOf() : TestTemplate(ClassId) {}
};

class FakeGeometry : public RefCounted<geom::IGeometry> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == geom::IID_IGeometry || iid == geom::IID_IRenderable)
            return const_cast<FakeGeometry*>(this);
        // Answered while the flag is set, so a test can switch how code that asks for an animated
        // mesh sees this geometry.
        if (iid == geom::IID_IAnimatedMesh && animated)
            return const_cast<FakeGeometry*>(this);
        return nullptr;
    }
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return true; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return radius; }
    void setTransformation(const Mat4& m) override
    {
        ++transformations;
        lastTransformation = m;
    }
    void setIntensity(float, float) override {}
    void setCullParams(const Vec3& centre, float r) override
    {
        lastCullCentre = centre;
        lastCullRadius = r;
    }

    int refCount() const { return m_refCount; }

    LocalBoundingBox box;
    float radius = 0.0f;
    bool animated = false;
    int transformations = 0;
    Mat4 lastTransformation;
    Vec3 lastCullCentre;
    // Stays -1 until setCullParams runs, so a radius of 0 that was passed in can be told from no
    // call.
    float lastCullRadius = -1.0f;
};

class RecordingResponseManager : public RefCounted<IResponsePhysicsManager> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IResponsePhysicsManager ? const_cast<RecordingResponseManager*>(this)
                                                                       : nullptr;
    }
    void addObject(IObject* o) override { added.push_back(o); }
    void removeObject(IObject* o) override { removed.push_back(o); }
    void update(float, IObject*) override {}
    void reset() override {}
    void resetCachedCollisionObjects() override {}
    geom::IVectorCollider* getTerrainVectorCollider() override { return nullptr; }

    // Plain pointers without a reference: an entry may outlive its object, so compare addresses
    // and do not dereference it later.
    std::vector<IObject*> added;
    std::vector<IObject*> removed;
};

} // namespace worldtest
