#pragma once
// The material system's tests run with the core, object and material
// system modules registered and initialised, as the driver has them: the
// armour pool, the armour factory and the "MaterialManager" commands are
// in. Each test gets a fresh object manager, template registry and table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "game/objects/services/IGame.h"
#include "game/objects/tests/NullGame.h"

namespace materialtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// What the tests' objects and games saw, in order.
std::vector<std::string>& events();

// An object that logs the messages it gets; its place, frame and radius
// are the test's.
class OwnerObject : public Object {
public:
    explicit OwnerObject(const IObjectTemplate* t = nullptr, std::string label = "owner")
        : Object(t), m_label(std::move(label))
    {
    }
    void handleMessage(TemplateMessage kind, IPlayer*) override
    {
        events().push_back(m_label + ".message" + std::to_string(static_cast<int>(kind)));
    }
    float getBoundingRadius() const override { return radius; }

    float radius = 1.0f;

private:
    std::string m_label;
};

// A template of a chosen class whose objects are OwnerObjects.
class TestTemplate : public ObjectTemplate {
public:
    TestTemplate(const std::string& name, std::uint32_t classId = CID_ObjectTemplate) : m_classId(classId)
    {
        setName(name);
    }
    std::uint32_t getClassID() const override { return m_classId; }
    IObject* createObject() const override { return new OwnerObject(this, getName()); }
    bool preCache() const override
    {
        ++preCaches;
        return true;
    }

    mutable int preCaches = 0;

private:
    std::uint32_t m_classId;
};

// The running game as a game server that records the damage and the blasts
// it is given; damage can be handed on to the object's armour.
class RecordingGame : public RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<RecordingGame*>(this);
        if (iid == vorn::qz::IID_IGameServer)
            return server ? static_cast<vorn::qz::IGameServer*>(self) : nullptr;
        if (iid == IID_IBase || iid == vorn::qz::IID_IGame)
            return static_cast<vorn::qz::IGame*>(self);
        return nullptr;
    }
    bool giveDamage(IObject* object, float damage, int attackerId, int, int, Vec3, int, bool, bool) override;
    void handleExplosion(const Vec3& position, float radius, int material, float damage, int attackerId, IArmor*,
                         int, int, float force, IObject* source, float, bool canTeamKill, bool) override;

    bool server = true;
    // Hand each damage on to the object's armour.
    bool applyDamage = true;
    std::vector<float> damages;
};

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registered template named name; the registry owns it.
    TestTemplate* addTemplate(const std::string& name, std::uint32_t classId = CID_ObjectTemplate);
    IMaterialManager& table() { return *materialManager; }

    RecordingGame* m_game = nullptr;
};

} // namespace materialtest
