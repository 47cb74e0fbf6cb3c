/*
 * Builds the AI templates, plug-ins, weapon templates and kit templates that scripts create by
 * name, and offers them to the world's objects. Each manager sets its static m_instance when
 * constructed, and lookups from outside go through that pointer and answer null while it is unset.
 * A create call enters the new object in the manager's registry as the active one; addPlugIn then
 * joins a named plug-in to the active AI template, so both must be created first. Two static
 * service objects lead from world objects and kits back to the managers. Plug-ins are shared by
 * reference count, while the other three kinds are owned outright by their manager.
 */
#include "game/ai/AIKnowledge/AITemplateManagers.h"

#include "console/Console.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/services/IAIKitTemplates.h"

#include <algorithm>

namespace vorn::qz::ai {

std::string currentWorkingFile()
{
    // Without a console the answer is empty, which WorkingFiles::record takes as nothing to store.
    return mox2::io::mainConsole ? mox2::io::mainConsole->getWorkingFile() : std::string();
}

namespace {

// The create every template manager but the plug-ins' shares: a taken name
// leaves none active and the template of that name as it was.
template <class T, class Make>
std::string createNamed(TemplateRegistry<T>& registry, const std::string& name, const char* kind, Make make)
{
    // The name is tested before make runs, so a refused name allocates nothing and triggers none
    // of make's side effects.
    if (registry.contains(name)) {
        registry.clearActive();
        return "Error: Template '" + name + "' already exists";
    }
    registry.add(name, make());
    return std::string(kind) + " '" + name + "' successfully created";
}

} // namespace

// ------------------------------------------------- The world's AI service

namespace {

// What the simple object's constructor asks for an object of a template
// with an AI template name: nothing while no AI main object exists. A kit
// template's name finds neither an AI template nor a weapon template.
class ObjectAIService final : public mox2::world::IObjectAI {
public:
    mox2::IBase* createAIObject(const std::string& name, mox2::world::IObject* object) override
    {
        // The main object is tested as well as the manager, since templates can exist before or
        // after it.
        AITemplate* t = IAIMain::instance && AITemplateManager::m_instance
                            ? AITemplateManager::m_instance->getTemplate(name)
                            : nullptr;
        return t ? t->createObject(t->m_side, object) : nullptr;
    }
    // A real AI weapon over the world weapon.
    mox2::IBase* createWeapon(const std::string& name, mox2::world::IObject* object) override
    {
        WeaponTemplate* t = IAIMain::instance && WeaponTemplateManager::m_instance
                                ? WeaponTemplateManager::m_instance->getTemplate(name)
                                : nullptr;
        return t ? t->createWeapon(true, object) : nullptr;
    }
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
    // The registry's destructor deletes its records but not the templates, so they have to be
    // dropped here.
    AITemplateManager::reset();
    m_instance = nullptr;
    // Unhooks the service only if it is still this one, leaving a replacement installed by other
    // code in place.
    if (mox2::world::objectAI == &objectAIService)
        mox2::world::objectAI = nullptr;
}

std::string AITemplateManager::create(std::string name)
{
    return createNamed(m_templates, name, "AITemplate", [&] { return new AITemplate(name); });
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
    // The slot comes from getId(), so a second plug-in of the same id replaces the first:
    // ControlInfo and ControlInfo3d both answer 5, and a template keeps whichever was added last.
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

// The match is exact and case-sensitive, and an unknown type gives null. The new plug-in has a
// count of 0 until the caller takes a reference.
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
    // Cleared up front so that both failures below, a taken name and an unknown type, leave none
    // active.
    m_plugIns.clearActive();
    if (m_plugIns.contains(name))
        return "Error: TemplatePlugIn '" + name + "' already exists";
    AITemplatePlugIn* plugIn = newPlugIn(type);
    if (!plugIn)
        return "TemplatePlugIn type '" + type + "' doesn't exist";
    // The manager's own reference. A plug-in held by two templates stands at 3; after the
    // manager's reset it stands at 2 and lives on until those templates let go.
    plugIn->addRef();
    m_plugIns.add(name, plugIn);
    return "AITemplatePlugIn '" + name + "' successfully created";
}

bool AITemplatePlugInManager::reset()
{
    // Released rather than deleted, because templates may still hold the plug-in in their slots.
    m_plugIns.clear([](AITemplatePlugIn* p) { p->release(); });
    return true;
}

// ------------------------------------------------------- Weapon templates

WeaponTemplateManager::WeaponTemplateManager(int strengthCount) : m_strengthCount(strengthCount)
{
    m_instance = this;
}

WeaponTemplateManager::~WeaponTemplateManager()
{
    WeaponTemplateManager::reset();
    m_instance = nullptr;
}

std::string WeaponTemplateManager::create(std::string name)
{
    return createNamed(m_templates, name, "WeaponTemplate", [&] { return new WeaponTemplate(m_strengthCount); });
}

bool WeaponTemplateManager::reset()
{
    m_templates.clear([](WeaponTemplate* t) { delete t; });
    return true;
}

// ---------------------------------------------------------- Kit templates

namespace {

// Both the length of m_byKitType and the bound isKitType checks, so an accepted type is a valid
// index.
constexpr int KIT_TYPES = 8;

bool isKitType(KitType type) { return type >= 0 && type < KIT_TYPES; }

// The soldier's way to the AI kit template of a kit it picked up.
class KitTemplatesService final : public IAIKitTemplates {
public:
    void initKitTemplate(const std::string& name, IAIObject* aiObject) override
    {
        KitTemplate* t = KitTemplateManager::m_instance ? KitTemplateManager::m_instance->getTemplate(name) : nullptr;
        // The first object to arrive supplies the measurements; a template already marked
        // initialised is left alone.
        if (t && !t->m_initialised)
            t->initFromObject(aiObject);
    }
};

KitTemplatesService kitTemplatesService;

} // namespace

KitTemplateManager::KitTemplateManager() : m_byKitType(KIT_TYPES, nullptr)
{
    m_instance = this;
    IAIKitTemplates::instance = &kitTemplatesService;
}

KitTemplateManager::~KitTemplateManager()
{
    KitTemplateManager::reset();
    m_instance = nullptr;
    if (IAIKitTemplates::instance == &kitTemplatesService)
        IAIKitTemplates::instance = nullptr;
}

std::string KitTemplateManager::create(std::string name, KitType type)
{
    if (!isKitType(type))
        return "Error: Template '" + name + "' is of type 'KTNoKit'";
    return createNamed(m_templates, name, "KitTemplate", [&] {
        auto* t = new KitTemplate(type);
        // Runs only for a free name, so a refused duplicate leaves this table as it was. If "a"
        // and then "b" are created with type 3, type 3 finds "b", while "a" can still be found by
        // name.
        m_byKitType[static_cast<std::size_t>(type)] = t; // the latest of the type
        return t;
    });
}

KitTemplate* KitTemplateManager::getTemplate(KitType type)
{
    return isKitType(type) ? m_byKitType[static_cast<std::size_t>(type)] : nullptr;
}

bool KitTemplateManager::reset()
{
    m_templates.clear([](KitTemplate* t) { delete t; });
    // The table holds plain pointers to the templates just deleted, so they are nulled; the eight
    // entries stay, as lookups by type index them unconditionally.
    std::fill(m_byKitType.begin(), m_byKitType.end(), nullptr);
    return true;
}

} // namespace vorn::qz::ai
