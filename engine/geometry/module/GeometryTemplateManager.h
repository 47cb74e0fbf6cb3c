#pragma once
// The registry of geometry templates: names (compared without regard to
// case) to templates, creation by class id or type name, the active
// template the console addresses, and the script each template came from.
// The engine singleton "GeometryTemplateManager".

#include <map>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "core/strings/StringUtils.h"
#include "engine/geometry/faces/IGeometry.h"

namespace vorn::mox2::geom {

class GeometryTemplateManager : public RefCounted<IGeometryTemplateManager> {
public:
    GeometryTemplateManager() = default;
    ~GeometryTemplateManager() override;

    IBase* queryInterface(unsigned int iid) const override;

    void addTemplate(IGeometryTemplate* t, const std::string& name) override;
    // Registered and active, or null: a taken name or a class that cannot be
    // made leaves no template active. The caller receives no reference.
    IGeometryTemplate* createTemplate(std::uint32_t classId, const std::string& name) override;
    // By type name ("SimpleGeom"); null without changes for an unknown type.
    IGeometryTemplate* createTemplate(const std::string& typeName, const std::string& name);
    IGeometryTemplate* getTemplate(const std::string& name) override;
    void setActive(IGeometryTemplate* t) override;
    IGeometryTemplate* getActive() override { return m_active; }
    void deleteAll() override;
    const std::vector<IGeometryTemplate*>& getAllUsedTemplates() const override;
    const std::string& getWorkingFolderAndFile(IGeometryTemplate* t) const override;
    void preCreateInstances() override;
    void releasePreCreateInstances() override;
    // Holds one reference per registered template; registering the same
    // template again changes nothing, one that displaces another of the same
    // name releases the displaced one.
    bool registerTemplate(IGeometryTemplate* t) override;
    // Removes and releases t only when its name's entry holds t itself.
    bool unregisterTemplate(IGeometryTemplate* t) override;

    void markUsed(IGeometryTemplate* t);

private:
    static void forgetFiled(const IGeometryTemplate* t);
    std::map<IGeometryTemplate*, std::string> m_templateFiles; // no references
    std::map<std::string, IGeometryTemplate*, NoCaseStringCompare> m_templates;
    IGeometryTemplate* m_active = nullptr;
    std::vector<IGeometry*> m_preCreatedInstances;
    mutable std::vector<IGeometryTemplate*> m_usedTemplates;
};

} // namespace vorn::mox2::geom
