#pragma once
// Object templates: named, numbered descriptions of a kind of object, which
// level scripts create and configure through console commands, and the
// registry that indexes them by name and id and knows the active template
// the console commands of every template kind act on.

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "core/classes/IBase.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

class IObject;

class IObjectTemplate : public IPersist {
public:
    // getClassID (from IPersist) answers the template's class id.
    // Renames and re-registers; false when the name is unchanged.
    virtual bool setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual void setId(unsigned int id) = 0;
    virtual std::uint32_t getId() const = 0;
    virtual std::uint32_t getFlags() const = 0;
    virtual std::uint32_t updateFlags(unsigned int set, unsigned int clear) = 0;
    // The template as its class classId (or a base of it), or null.
    virtual void* queryImplementation(unsigned int classId) = 0;
    // A new object of the template, not yet initialised: the creator calls
    // its init once it is set up.
    virtual IObject* createObject() const = 0;
    virtual bool preCache() const = 0;
    virtual void setComponent(unsigned int iid, IBase* component) = 0;
    virtual IBase* queryComponent(unsigned int iid, unsigned int wantedIid) = 0;
    virtual void setCullRadiusScale(float scale) = 0;
    virtual float getCullRadiusScale() const = 0;
    virtual bool getCanConvertToAmmo() const = 0;
    virtual void setNetworkableInfo(const std::string& name) = 0;
    virtual const std::string& getNetworkableInfo() const = 0;
    virtual void setCanConvertToAmmo(bool can) = 0;
};

using TemplateClassList = std::vector<std::pair<std::uint32_t, std::string>>;
using ObjectTemplateList = std::list<IObjectTemplate*>;

class IObjectTemplateManager : public IBase {
public:
    virtual void registerTemplateClass(unsigned int classId, const std::string& className) = 0;
    virtual void getTemplateClasses(TemplateClassList& out) const = 0;
    virtual const std::string& getClassNameFromTemplateClassID(unsigned int classId) const = 0;
    virtual std::uint32_t getClassIDFromTemplateClassName(const std::string& className) const = 0;
    virtual IObjectTemplate* getTemplate(const std::string& name) const = 0;
    virtual IObjectTemplate* getTemplate(const std::string& name, unsigned int classId) const = 0;
    virtual IObjectTemplate* getTemplate(IObject* object, unsigned int classId) const = 0;
    virtual IObjectTemplate* getTemplate(const IObjectTemplate* t, unsigned int classId) const = 0;
    virtual void deleteAll() = 0;
    virtual void deleteTemplate(const std::string& name) = 0;
    virtual bool deleteTemplate(const IObjectTemplate* t) = 0;
    virtual IObject* getObjectOfCIDAndInputId(IObject* root, unsigned int classId, int inputId) const = 0;
    virtual IObject* getObjectOfIIDAndInputId(IObject* root, unsigned int iid, int inputId) const = 0;
    virtual IObjectTemplate* getActiveObjectTemplate() const = 0;
    virtual void setActiveObjectTemplate(const IObjectTemplate* t) = 0;
    virtual bool registerTemplate(IObjectTemplate* t) = 0;
    virtual bool unregisterTemplate(IObjectTemplate* t) = 0;
    // The caller receives the creation's reference; the registry holds its own.
    virtual IObjectTemplate* createTemplate(unsigned int classId, const std::string& name) = 0;
    virtual IObjectTemplate* createTemplate(const std::string& className, const std::string& name) = 0;
    virtual IObjectTemplate* getTemplate(unsigned int id) const = 0;
    virtual const std::string& getWorkingFolderAndFile(const std::string& name) const = 0;
    virtual void getAllUsedTemplates(std::vector<const IObjectTemplate*>& out) const = 0;
    virtual void preCacheObjects() const = 0;
    virtual const ObjectTemplateList& getTemplateList() const = 0;
    virtual std::uint32_t getClassID() const = 0;
};

// Singleton slot "ObjectTemplateManager", filled by the class manager.
extern IObjectTemplateManager* objectTemplateManager;

} // namespace vorn::mox2::world
