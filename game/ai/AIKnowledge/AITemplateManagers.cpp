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
    if (m_templates.count(name)) {
        m_active = nullptr;
        return "Error: Template '" + name + "' already exists";
    }
    auto* record = new MgrTemplate{name, new AITemplate(name)};
    m_active = record;
    m_templates.emplace(name, record);
    m_workingFiles.record(record->m_template);
    return "AITemplate '" + name + "' successfully created";
}

std::string AITemplateManager::addPlugIn(std::string plugInName)
{
    if (!m_active)
        return "Error: No active template";
    AITemplatePlugIn* plugIn =
        AITemplatePlugInManager::m_instance ? AITemplatePlugInManager::m_instance->getTemplatePlugIn(plugInName)
                                            : nullptr;
    if (!plugIn)
        return "AITemplatePlugIn '" + plugInName + "' doesn't exist";
    m_active->m_template->addPlugIn(plugIn);
    return "Successfully added plugin " + plugInName;
}

void AITemplateManager::setActive(std::string name)
{
    auto it = m_templates.find(name);
    m_active = it == m_templates.end() ? nullptr : it->second;
}

std::string AITemplateManager::getActive() const { return m_active ? m_active->m_name : std::string(); }

AITemplate* AITemplateManager::getActiveTemplate() const { return m_active ? m_active->m_template : nullptr; }

AITemplate* AITemplateManager::getTemplate(std::string name)
{
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : it->second->m_template;
}

bool AITemplateManager::reset()
{
    m_active = nullptr;
    for (auto& [name, record] : m_templates) {
        delete record->m_template; // releases its plug-ins
        delete record;
    }
    m_templates.clear();
    m_workingFiles.clear();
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
    m_active = nullptr;
    if (m_plugIns.count(name))
        return "Error: TemplatePlugIn '" + name + "' already exists";
    AITemplatePlugIn* plugIn = newPlugIn(type);
    if (!plugIn)
        return "TemplatePlugIn type '" + type + "' doesn't exist";
    plugIn->addRef();
    auto* record = new MgrTemplatePlugIn{name, plugIn};
    m_plugIns.emplace(name, record);
    m_active = record;
    m_workingFiles.record(plugIn);
    return "AITemplatePlugIn '" + name + "' successfully created";
}

void AITemplatePlugInManager::setActive(std::string name)
{
    auto it = m_plugIns.find(name);
    m_active = it == m_plugIns.end() ? nullptr : it->second;
}

std::string AITemplatePlugInManager::getActive() const { return m_active ? m_active->m_name : std::string(); }

AITemplatePlugIn* AITemplatePlugInManager::getActiveTemplatePlugIn() const
{
    return m_active ? m_active->m_plugIn : nullptr;
}

AITemplatePlugIn* AITemplatePlugInManager::getTemplatePlugIn(std::string name)
{
    auto it = m_plugIns.find(name);
    return it == m_plugIns.end() ? nullptr : it->second->m_plugIn;
}

bool AITemplatePlugInManager::reset()
{
    m_active = nullptr;
    for (auto& [name, record] : m_plugIns) {
        record->m_plugIn->release();
        delete record;
    }
    m_plugIns.clear();
    m_workingFiles.clear();
    return true;
}

} // namespace vorn::qz::ai
