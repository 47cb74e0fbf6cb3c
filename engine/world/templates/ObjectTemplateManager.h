/*
 * Keeps several views of one set of templates in step: registerTemplate adds to the id map, the
 * name table and the list together, and unregisterTemplate takes out of all three. The class table
 * is separate; registerTemplateClass has to fill it before createTemplate can be used with a class
 * name.
 */
#pragma once
// The registry of template classes (class id to short type name) and of
// templates, by id, by name (without regard to case) and in registration
// order. It holds one reference on every registered template.

#include <cstdint>
#include <map>
#include <string>

#include "core/strings/Hash.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

class ObjectTemplateManager : public RefCounted<IObjectTemplateManager> {
public:
    ObjectTemplateManager() = default;

    IBase* queryInterface(unsigned int iid) const override;

    void registerTemplateClass(unsigned int classId, const std::string& className) override;
    void getTemplateClasses(TemplateClassList& out) const override;
    const std::string& getClassNameFromTemplateClassID(unsigned int classId) const override;
    std::uint32_t getClassIDFromTemplateClassName(const std::string& className) const override;
    IObjectTemplate* getTemplate(const std::string& name) const override;
    IObjectTemplate* getTemplate(const std::string& name, unsigned int classId) const override;
    IObjectTemplate* getTemplate(IObject* object, unsigned int classId) const override;
    IObjectTemplate* getTemplate(const IObjectTemplate* t, unsigned int classId) const override;
    void deleteAll() override;
    void deleteTemplate(const std::string& name) override;
    bool deleteTemplate(const IObjectTemplate* t) override;
    IObject* getObjectOfCIDAndInputId(IObject* root, unsigned int classId, int inputId) const override;
    IObject* getObjectOfIIDAndInputId(IObject* root, unsigned int iid, int inputId) const override;
    IObjectTemplate* getActiveObjectTemplate() const override;
    // Stores the pointer as given and takes no reference; null means that no template is active.
    void setActiveObjectTemplate(const IObjectTemplate* t) override { m_active = t; }
    bool registerTemplate(IObjectTemplate* t) override;
    bool unregisterTemplate(IObjectTemplate* t) override;
    IObjectTemplate* createTemplate(unsigned int classId, const std::string& name) override;
    IObjectTemplate* createTemplate(const std::string& className, const std::string& name) override;
    IObjectTemplate* getTemplate(unsigned int id) const override;
    const std::string& getWorkingFolderAndFile(const std::string& name) const override;
    void getAllUsedTemplates(std::vector<const IObjectTemplate*>& out) const override;
    void preCacheObjects() const override {}
    // Gives out the live list, not a copy: registering or deleting templates while walking it
    // changes what is being walked.
    const ObjectTemplateList& getTemplateList() const override { return m_templates; }
    std::uint32_t getClassID() const override { return CID_ObjectTemplateManager; }

private:
    // Keyed by the id at registration, which may differ from what getId returns later; removal
    // therefore searches by pointer.
    std::map<std::uint32_t, const IObjectTemplate*> m_byId;
    // Console working file at creation, by template id. There is an entry only if createTemplate
    // ran while the console had a working file.
    std::map<std::uint32_t, std::string> m_workingFiles;
    // Only ever counts up; deleteAll does not reset it, so ids from before are not handed out
    // again.
    std::uint32_t m_nextId = 0;
    ObjectTemplateList m_templates;
    std::map<std::uint32_t, std::string> m_classes;
    // Holds one template per name, the first registered; later ones of that name are still reached
    // by id and through the list.
    Hash<std::string, const IObjectTemplate*, StringHashNoCaseHashFunc> m_names;
    // The template registered last, unless set otherwise; deleteAll and a refused duplicate in
    // createTemplate set it to null.
    const IObjectTemplate* m_active = nullptr;
};

} // namespace vorn::mox2::world
