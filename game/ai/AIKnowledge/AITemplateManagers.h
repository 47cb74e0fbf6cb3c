#pragma once
// The registries of what the level's AI scripts define by name: AI
// templates, their plug-ins, weapon templates and kit templates. Each
// create makes the new template the active one, which the console group's
// property commands then edit; a failed create leaves none active. Names
// compare byte by byte (case matters, the empty name is a name). Each
// manager remembers the script file that created a template, taken once
// from the main console at creation; a typed line records nothing. The AI
// module makes one of each, resets and deletes them. Main thread only.

#include <list>
#include <map>
#include <set>
#include <string>

namespace vorn::qz::ai {

class AITemplate;
class AITemplatePlugIn;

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

class AITemplateManager {
public:
    struct MgrTemplate {
        std::string m_name;
        AITemplate* m_template; // owned
    };

    AITemplateManager();
    virtual ~AITemplateManager();
    AITemplateManager(const AITemplateManager&) = delete;
    AITemplateManager& operator=(const AITemplateManager&) = delete;

    // The console's answer.
    std::string create(std::string name);
    // Puts the plug-in of that name into the active template's slot.
    std::string addPlugIn(std::string plugInName);
    // An unknown name leaves none active.
    void setActive(std::string name);
    std::string getActive() const;
    AITemplate* getActiveTemplate() const;
    AITemplate* getTemplate(std::string name);
    void getAllUsedTemplates(std::list<AITemplate*>& out) const { m_workingFiles.getAllUsed(out); }
    std::string getWorkingFileAndPath(AITemplate* t) const { return m_workingFiles.get(t); }
    void getAllUsedTemplateFiles(std::list<std::string>& out) const { m_workingFiles.getAllFiles(out); }
    virtual bool reset();

    static inline AITemplateManager* m_instance = nullptr;

private:
    std::map<std::string, MgrTemplate*> m_templates;
    MgrTemplate* m_active = nullptr;
    WorkingFiles<AITemplate> m_workingFiles;
};

class AITemplatePlugInManager {
public:
    struct MgrTemplatePlugIn {
        std::string m_name;
        AITemplatePlugIn* m_plugIn; // one reference
    };

    AITemplatePlugInManager();
    virtual ~AITemplatePlugInManager();
    AITemplatePlugInManager(const AITemplatePlugInManager&) = delete;
    AITemplatePlugInManager& operator=(const AITemplatePlugInManager&) = delete;

    // type: "Cover", "Mobile", "Physical", "Armament", "Unit",
    // "ControlInfo" or "ControlInfo3d", with case.
    std::string create(std::string type, std::string name);
    void setActive(std::string name);
    std::string getActive() const;
    AITemplatePlugIn* getActiveTemplatePlugIn() const;
    AITemplatePlugIn* getTemplatePlugIn(std::string name);
    void getAllUsedTemplates(std::list<AITemplatePlugIn*>& out) const { m_workingFiles.getAllUsed(out); }
    std::string getWorkingFileAndPath(AITemplatePlugIn* p) const { return m_workingFiles.get(p); }
    void getAllUsedTemplateFiles(std::list<std::string>& out) const { m_workingFiles.getAllFiles(out); }
    // Drops the manager's references: a plug-in no template holds goes.
    virtual bool reset();

    static inline AITemplatePlugInManager* m_instance = nullptr;

private:
    std::map<std::string, MgrTemplatePlugIn*> m_plugIns;
    MgrTemplatePlugIn* m_active = nullptr;
    WorkingFiles<AITemplatePlugIn> m_workingFiles;
};

} // namespace vorn::qz::ai
