#pragma once
// A small world for the editing service and its commands: the object and
// template managers of the world library, a camera at a known transform,
// templates whose objects have a fixed bounding radius, scripts kept in
// memory for the console, and the module's commands registered once.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/ConsoleHooks.h"
#include "core/console/ConsoleObjects.h"
#include "core/math/Mat4.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"

namespace tooltest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Registered as "SimpleObject": its objects have the template's radius.
class SizedTemplate : public ObjectTemplate {
public:
    std::uint32_t getClassID() const override { return classId; }
    IObject* createObject() const override;
    std::uint32_t classId = CID_SimpleObjectTemplate;
    float radius = 1.0f;
    std::vector<TemplateMessage> messages;
};

class SizedObject : public Object {
public:
    // In the collision grid, as the editor's listings expect.
    explicit SizedObject(const SizedTemplate* t) : Object(t) { m_flags |= OF_HAS_COLLISION; }
    float getBoundingRadius() const override { return static_cast<const SizedTemplate*>(m_template)->radius; }
    void handleMessage(TemplateMessage kind, IPlayer*) override
    {
        const_cast<SizedTemplate*>(static_cast<const SizedTemplate*>(m_template))->messages.push_back(kind);
    }
};

// Script files by exact name; records every name the console opened.
struct MemoryScripts : io::ScriptFileSource {
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        opened.push_back(name);
        realName = name;
        fromArchive = false;
        const auto found = files.find(name);
        if (found == files.end())
            return Result::OpenFailed;
        text = found->second;
        return Result::Ok;
    }
};

// Fresh managers per test; the camera stands at (1, 2, 3) looking along +X.
class ToolWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registered template "name" of radius r.
    SizedTemplate* makeTemplate(const std::string& name, float radius,
                                std::uint32_t classId = CID_SimpleObjectTemplate);
    // A line through the main console, answer text; status in lastStatus.
    std::string run(const std::string& line, AccessType access = fullAccess);
    void destroyPending() { objectManager->destroyObjects(); }

    static const Vec3 kCameraPosition;
    static const Vec3 kCameraForward;
    MemoryScripts scripts;
    io::ScriptFileSource* previousScripts = nullptr;
    int lastStatus = 0;
};

} // namespace tooltest
