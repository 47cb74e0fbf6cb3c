#pragma once
// The world tests run with the object module's classes and the template
// registry's class registered, as the world module will have them, plus
// test template classes under the short type names the level scripts use.

#include <gtest/gtest.h>

#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectManager.h"
#include "WorldFakes.h"

namespace worldtest {

inline constexpr std::uint32_t kTestCameraClass = CID_CameraTemplate;

// A fresh object manager and template registry in the singleton slots for
// each test; both go at the end of the test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ObjectManager& manager() { return *static_cast<ObjectManager*>(objectManager); }
    IObjectTemplateManager& templates() { return *objectTemplateManager; }

    // A registered, initialised recording object without a template.
    RecordingObject* makeObject(const std::string& label);
    // A child attached under parent.
    RecordingObject* makeChild(IObject* parent, const std::string& label);
};

} // namespace worldtest
