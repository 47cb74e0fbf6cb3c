#pragma once
// The base template module started as the driver starts it (value types,
// world module, object module, this module), a console caller over the
// real command registry, and node helpers for the reflection tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "reflection/wrappers/WrapperMan.h"

namespace templbasetest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Starts the modules once per process.
void startModulesOnce();

// "Object.function args..." through the interpreter's checks.
std::string call(const std::string& object, const std::string& function, std::vector<std::string> args = {});

// A fresh registry state for each test: no templates, no active template.
class TemplBaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

template <class T>
vorn::WNodePtr nodeOf(T* object)
{
    return vorn::WNodePtr(object, typeid(T*), false, nullptr, typeid(T));
}

// A binding's answer read on the node, or "<none>" when it has no binding
// of that name.
std::string read(const vorn::WNodePtr& node, const char* name);
void write(const vorn::WNodePtr& node, const char* name, const std::string& value);

} // namespace templbasetest
