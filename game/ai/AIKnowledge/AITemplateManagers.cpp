#include "game/ai/AIKnowledge/AITemplateManagers.h"

#include "console/Console.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/ai/AIBase/IAIMain.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"

namespace vorn::qz::ai {

std::string currentWorkingFile()
{
    return mox2::io::mainConsole ? mox2::io::mainConsole->getWorkingFile() : std::string();
}

// ------------------------------------------------- The world's AI service

namespace {

// What the simple object's constructor asks for an object of a template
// with an AI template name: nothing while no AI main object exists.
class ObjectAIService final : public mox2::world::IObjectAI {
public:
    mox2::IBase* createAIObject(const std::string& name, mox2::world::IObject* object) override
    {
        AITemplate* t = IAIMain::instance && AITemplateManager::m_instance
                            ? AITemplateManager::m_instance->getTemplate(name)
                            : nullptr;
        return t ? t->createObject(t->m_side, object) : nullptr;
    }
    mox2::IBase* createWeapon(const std::string&, mox2::world::IObject*) override { return nullptr; }
};

ObjectAIService objectAIService;

} // namespace

// ------------------------------------------------------------ AI templates

AITemplateManager::AITemplateManager()
{
    m_instance = this;
    mox2::world::objectAI = &objectAIService;
}

AITemplateManager::~AITemplateManager()
{
    AITemplateManager::reset();
    m_instance = nullptr;
    if (mox2::world::objectAI == &objectAIService)
        mox2::world::objectAI = nullptr;
}

std::string AITemplateManager::create(std::string name)
{
    if (m_templates.contains(name)) {
        m_templates.clearActive();
        return "Error: Template '" + name + "' already exists";
    }
    m_templates.add(name, new AITemplate(name));
    return "AITemplate '" + name + "' successfully created";
}

std::string AITemplateManager::addPlugIn(std::string plugInName)
{
    AITemplate* active = m_templates.getActiveTemplate();
    if (!active)
        return "Error: No active template";
    AITemplatePlugIn* plugIn =
        AITemplatePlugInManager::m_instance ? AITemplatePlugInManager::m_instance->getTemplatePlugIn(plugInName)
                                            : nullptr;
    if (!plugIn)
        return "AITemplatePlugIn '" + plugInName + "' doesn't exist";
    active->addPlugIn(plugIn);
    return "Successfully added plugin " + plugInName;
}

bool AITemplateManager::reset()
{
    m_templates.clear([](AITemplate* t) { delete t; }); // each releases its plug-ins
    return true;
}

// ---------------------------------------------------------------- Plug-ins

namespace {

AITemplatePlugIn* newPlugIn(const std::string& type)
{
    if (type == "Cover")
        return new AITemplateCover();
    if (type == "Mobile")
        return new AITemplateMobile();
    if (type == "Physical")
        return new AITemplatePhysical();
    if (type == "Armament")
        return new AITemplateArmament();
    if (type == "Unit")
        return new AITemplateUnit();
    if (type == "ControlInfo")
        return new AITemplateControlInfo();
    if (type == "ControlInfo3d")
        return new AITemplateControlInfo3d();
    return nullptr;
}

} // namespace

AITemplatePlugInManager::AITemplatePlugInManager() { m_instance = this; }

AITemplatePlugInManager::~AITemplatePlugInManager()
{
    AITemplatePlugInManager::reset();
    m_instance = nullptr;
}

std::string AITemplatePlugInManager::create(std::string type, std::string name)
{
    m_plugIns.clearActive();
    if (m_plugIns.contains(name))
        return "Error: TemplatePlugIn '" + name + "' already exists";
    AITemplatePlugIn* plugIn = newPlugIn(type);
    if (!plugIn)
        return "TemplatePlugIn type '" + type + "' doesn't exist";
    plugIn->addRef();
    m_plugIns.add(name, plugIn);
    return "AITemplatePlugIn '" + name + "' successfully created";
}

bool AITemplatePlugInManager::reset()
{
    m_plugIns.clear([](AITemplatePlugIn* p) { p->release(); });
    return true;
}

} // namespace vorn::qz::ai
