#pragma once
// For the template module tests: the world's object and template registries
// made afresh per test (the module's own classes and the world's active
// template lookup are registered once per process), a template of chosen
// class ids, an object of a test class, and console lines as scripts run them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"

namespace templatetest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Answers its class id and, as the game templates do, further ids it implements.
class ClassTemplate : public ObjectTemplate {
public:
    ClassTemplate(std::uint32_t classId, std::initializer_list<std::uint32_t> alsoImplements = {})
        : m_classId(classId), m_implements(alsoImplements)
    {
        m_implements.insert(classId);
    }
    std::uint32_t getClassID() const override { return m_classId; }
    void* queryImplementation(unsigned int classId) override
    {
        return m_implements.count(classId) ? this : ObjectTemplate::queryImplementation(classId);
    }
    IObject* createObject() const override { return nullptr; }

private:
    std::uint32_t m_classId;
    std::set<std::uint32_t> m_implements;
};

// A placed object of a class a command may be bound to.
class TestSpawner : public Object {
public:
    using Object::Object;
    int team = 0;
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::pair<int, std::string> run(const std::string& line)
    {
        std::string text;
        const int status =
            static_cast<io::OldConsole*>(io::mainConsole)->handleCommand(line, text, totalAccess);
        return {status, text};
    }
};

// The command the module test adds to the module's list before its init, to
// see that the commands stay filed after close.
ConsoleObject& moduleProbeCommand();

} // namespace templatetest
