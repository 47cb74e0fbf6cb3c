#pragma once
// The selector template manager: the named selector templates (names
// without regard to case, the spelling of the first creation kept) and the
// active one that the "LodSelectorTemplate" commands work on. Also the text
// form of a template reference that those commands read and write.

#include <map>
#include <ostream>
#include <string>

#include "core/console/ConsoleArgs.h"
#include "core/classes/RefCounted.h"
#include "core/strings/StringUtils.h"
#include "engine/effects/lod/LodInterfaces.h"

namespace vorn::mox2::world {

class LodSelectorTemplateManager : public RefCounted<ILodSelectorTemplateManager> {
public:
    LodSelectorTemplateManager() = default;
    ~LodSelectorTemplateManager() override;

    IBase* queryInterface(unsigned int iid) const override;
    void addTemplate(ILodSelectorTemplate* t, const std::string& name) override;
    // Null, and no template active, when the name is taken or the class makes
    // no selector template.
    ILodSelectorTemplate* createTemplate(unsigned int classId, const std::string& name) override;
    // By type name ("DistanceSelector"), named after the type; null, leaving
    // the active template, when no class has that name.
    ILodSelectorTemplate* createTemplate(const std::string& typeName);
    ILodSelectorTemplate* getTemplate(const std::string& name) override;
    void setActive(ILodSelectorTemplate* t) override;
    ILodSelectorTemplate* getActive() override { return m_active; }
    void deleteAll() override;

    std::size_t getTemplateCount() const { return m_templates.size(); }

private:
    std::map<std::string, ILodSelectorTemplate*, NoCaseStringCompare> m_templates; // one reference each
    ILodSelectorTemplate* m_active = nullptr;                                       // one reference
};

// The class id of the selector template type typeName; false when none.
bool lodSelectorTemplateClass(const std::string& typeName, unsigned int& classId);

} // namespace vorn::mox2::world

namespace vorn::mox2 {

// Written as the template's name ("No lod selector template" for none); read
// as one word looked up (or created by type name) in the manager.
template <>
struct ConsoleValue<world::ILodSelectorTemplate*> {
    static constexpr const char* typeName = "ILodSelectorTemplate*";
    static bool read(const std::string& text, world::ILodSelectorTemplate*& out);
    static void write(std::ostream& out, world::ILodSelectorTemplate* const& value);
};

} // namespace vorn::mox2
