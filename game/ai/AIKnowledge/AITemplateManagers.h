#pragma once
// The registries of what the level's AI scripts define by name: AI
// templates, their plug-ins, weapon templates and kit templates. Each
// create makes the new template the active one, which the console group's
// property commands then edit; a failed create leaves none active. Names
// compare byte by byte (case matters, the empty name is a name). Each
// manager remembers the script file that created a template, taken once
// from the main console at creation; a typed line records nothing. The AI
// module makes one of each, resets and deletes them. Main thread only.

#include "game/objects/templates/GameTemplateEnums.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn::qz::ai {

class AITemplate;
class AITemplatePlugIn;
class KitTemplate;
class WeaponTemplate;

// The script file behind each template of one manager.
template <class T>
class WorkingFiles {
public:
    // What the main console is running now; nothing for a typed line.
    void record(T* t);
    std::string get(T* t) const
    {
        auto it = m_files.find(t);
        return it == m_files.end() ? std::string() : it->second;
    }
    void getAllUsed(std::list<T*>& out) const
    {
        for (const auto& [t, file] : m_files)
            out.push_back(t);
    }
    // Each file once, in byte order, after what out already holds.
    void getAllFiles(std::list<std::string>& out) const
    {
        std::set<std::string> files;
        for (const auto& [t, file] : m_files)
            files.insert(file);
        out.insert(out.end(), files.begin(), files.end());
    }
    void clear() { m_files.clear(); }

private:
    std::map<T*, std::string> m_files;
};

// The working file of the main console, empty while no script runs.
std::string currentWorkingFile();

template <class T>
void WorkingFiles<T>::record(T* t)
{
    std::string file = currentWorkingFile();
    if (!file.empty())
        m_files[t] = std::move(file);
}

// The name map, the active entry and the working files every manager keeps.
template <class T>
class TemplateRegistry {
public:
    struct Record {
        std::string m_name;
        T* m_template;
    };

    ~TemplateRegistry()
    {
        for (auto& [name, record] : m_records)
            delete record;
    }

    bool contains(const std::string& name) const { return m_records.count(name) != 0; }
    // Enters t under a name not taken yet and makes it the active one.
    void add(const std::string& name, T* t)
    {
        m_active = new Record{name, t};
        m_records.emplace(name, m_active);
        m_files.record(t);
    }
    // An unknown name leaves none active.
    void setActive(const std::string& name)
    {
        auto it = m_records.find(name);
        m_active = it == m_records.end() ? nullptr : it->second;
    }
    void clearActive() { m_active = nullptr; }
    std::string getActive() const { return m_active ? m_active->m_name : std::string(); }
    T* getActiveTemplate() const { return m_active ? m_active->m_template : nullptr; }
    T* getTemplate(const std::string& name) const
    {
        auto it = m_records.find(name);
        return it == m_records.end() ? nullptr : it->second->m_template;
    }
    const WorkingFiles<T>& files() const { return m_files; }
    // Hands every template to drop, in name order, and forgets them all.
    template <class Drop>
    void clear(Drop drop)
    {
        m_active = nullptr;
        for (auto& [name, record] : m_records) {
            drop(record->m_template);
            delete record;
        }
        m_records.clear();
        m_files.clear();
    }

private:
    std::map<std::string, Record*> m_records;
    Record* m_active = nullptr;
    WorkingFiles<T> m_files;
};

class AITemplateManager {
public:
    using MgrTemplate = TemplateRegistry<AITemplate>::Record;

    AITemplateManager();
    virtual ~AITemplateManager();
    AITemplateManager(const AITemplateManager&) = delete;
    AITemplateManager& operator=(const AITemplateManager&) = delete;

    // The console's answer.
    std::string create(std::string name);
    // Puts the plug-in of that name into the active template's slot.
    std::string addPlugIn(std::string plugInName);
    void setActive(std::string name) { m_templates.setActive(name); }
    std::string getActive() const { return m_templates.getActive(); }
    AITemplate* getActiveTemplate() const { return m_templates.getActiveTemplate(); }
    AITemplate* getTemplate(std::string name) { return m_templates.getTemplate(name); }
    void getAllUsedTemplates(std::list<AITemplate*>& out) const { m_templates.files().getAllUsed(out); }
    std::string getWorkingFileAndPath(AITemplate* t) const { return m_templates.files().get(t); }
    void getAllUsedTemplateFiles(std::list<std::string>& out) const { m_templates.files().getAllFiles(out); }
    virtual bool reset();

    static inline AITemplateManager* m_instance = nullptr;

private:
    TemplateRegistry<AITemplate> m_templates; // owns the templates
};

class AITemplatePlugInManager {
public:
    using MgrTemplatePlugIn = TemplateRegistry<AITemplatePlugIn>::Record;

    AITemplatePlugInManager();
    virtual ~AITemplatePlugInManager();
    AITemplatePlugInManager(const AITemplatePlugInManager&) = delete;
    AITemplatePlugInManager& operator=(const AITemplatePlugInManager&) = delete;

    // type: "Cover", "Mobile", "Physical", "Armament", "Unit",
    // "ControlInfo" or "ControlInfo3d", with case.
    std::string create(std::string type, std::string name);
    void setActive(std::string name) { m_plugIns.setActive(name); }
    std::string getActive() const { return m_plugIns.getActive(); }
    AITemplatePlugIn* getActiveTemplatePlugIn() const { return m_plugIns.getActiveTemplate(); }
    AITemplatePlugIn* getTemplatePlugIn(std::string name) { return m_plugIns.getTemplate(name); }
    void getAllUsedTemplates(std::list<AITemplatePlugIn*>& out) const { m_plugIns.files().getAllUsed(out); }
    std::string getWorkingFileAndPath(AITemplatePlugIn* p) const { return m_plugIns.files().get(p); }
    void getAllUsedTemplateFiles(std::list<std::string>& out) const { m_plugIns.files().getAllFiles(out); }
    // Drops the manager's references: a plug-in no template holds goes.
    virtual bool reset();

    static inline AITemplatePlugInManager* m_instance = nullptr;

private:
    TemplateRegistry<AITemplatePlugIn> m_plugIns; // one reference each
};


class WeaponTemplateManager {
public:
    using MgrTemplate = TemplateRegistry<WeaponTemplate>::Record;

    // strengthCount: the per-target values of each template, one per
    // CombatStrengthType value.
    explicit WeaponTemplateManager(int strengthCount);
    virtual ~WeaponTemplateManager();
    WeaponTemplateManager(const WeaponTemplateManager&) = delete;
    WeaponTemplateManager& operator=(const WeaponTemplateManager&) = delete;

    std::string create(std::string name);
    void setActive(std::string name) { m_templates.setActive(name); }
    std::string getActive() const { return m_templates.getActive(); }
    WeaponTemplate* getActiveTemplate() const { return m_templates.getActiveTemplate(); }
    WeaponTemplate* getTemplate(const std::string& name) { return m_templates.getTemplate(name); }
    void getAllUsedTemplates(std::list<WeaponTemplate*>& out) const { m_templates.files().getAllUsed(out); }
    std::string getWorkingFileAndPath(WeaponTemplate* t) const { return m_templates.files().get(t); }
    void getAllUsedTemplateFiles(std::list<std::string>& out) const { m_templates.files().getAllFiles(out); }
    int getStrengthCount() const { return m_strengthCount; }
    virtual bool reset();

    static inline WeaponTemplateManager* m_instance = nullptr;

private:
    TemplateRegistry<WeaponTemplate> m_templates; // owns the templates
    int m_strengthCount;
};

class KitTemplateManager {
public:
    KitTemplateManager();
    virtual ~KitTemplateManager();
    KitTemplateManager(const KitTemplateManager&) = delete;
    KitTemplateManager& operator=(const KitTemplateManager&) = delete;

    // The latest template of a kit type is the one the type finds; a kit
    // type outside 0 to 7 is refused as the no-kit value is.
    std::string create(std::string name, KitType type);
    void setActive(std::string name) { m_templates.setActive(name); }
    std::string getActive() const { return m_templates.getActive(); }
    KitTemplate* getActiveTemplate() { return m_templates.getActiveTemplate(); }
    KitTemplate* getTemplate(std::string name) { return m_templates.getTemplate(name); }
    // Null for the no-kit value and any other outside 0 to 7.
    KitTemplate* getTemplate(KitType type);
    // Eight entries by kit type, null where none was made.
    const std::vector<KitTemplate*>& getAllTemplates() const { return m_byKitType; }
    void getAllUsedTemplates(std::list<KitTemplate*>& out) const { m_templates.files().getAllUsed(out); }
    std::string getWorkingFileAndPath(KitTemplate* t) const { return m_templates.files().get(t); }
    void getAllUsedTemplateFiles(std::list<std::string>& out) const { m_templates.files().getAllFiles(out); }
    virtual bool reset();

    static inline KitTemplateManager* m_instance = nullptr;

private:
    TemplateRegistry<KitTemplate> m_templates; // owns the templates
    std::vector<KitTemplate*> m_byKitType;
};

} // namespace vorn::qz::ai
