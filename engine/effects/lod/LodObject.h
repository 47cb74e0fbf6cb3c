#pragma once
// Level-of-detail objects: a bundle whose children are alternative versions
// of one thing, numbered from level 0 in the order added. The tree sees one
// at a time: getChild answers the level the selector picks, and the levels
// are linked into no sibling chain, so culling, collision and searches
// follow the chosen level only. The world's lookups reach level 0 through
// ILodObject::m_forceHighestLod.

#include <string>
#include <vector>

#include "engine/effects/lod/LodInterfaces.h"
#include "engine/world/objects/Bundle.h"

namespace vorn::mox2::world {

class LodObjectTemplate;

class LodObject : public ILodObject, public Bundle {
public:
    explicit LodObject(const LodObjectTemplate* from);
    ~LodObject() override = default;

    // One count for both sides.
    int addRef() override { return Bundle::addRef(); }
    int release() override { return Bundle::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    ILodSelector* getLodSelector() override { return m_lodSelector; }
    const std::vector<IObject*>& getLodChilds() override { return m_lodChilds; }

    // False, leaving the object without a selector, when the template names none.
    bool initLodObject(const LodObjectTemplate* from);
    std::uint32_t getClassID() const override { return CID_LodObject; }
    void immediateDestroy() override;
    // The level the selector picks: level 0 without a selector (or while the
    // highest level is forced), the last level for a level beyond the list,
    // null without levels.
    IObject* getChild() const override;
    void addChild(IObject* child) override;
    void removeChild(IObject* child) override;
    void resetCachedRootParents() override;
    void setInputId(signed char id) override;
    void updateFlagsRecursive(unsigned int set, unsigned int clear) override;
    // A new selector from the named selector template; an earlier one is
    // dropped (its template keeps it). False when none could be made.
    bool setLodSelector(const std::string& name);

private:
    std::vector<IObject*> m_lodChilds;
    ILodSelector* m_lodSelector = nullptr;
};

// Its child entries are the levels; it names the selector template. It
// answers the bundle template's class ids but not the bundle template
// interface, so levels have no bundle transformation.
class LodObjectTemplate : public BundleTemplate, public ILodObjectTemplate {
public:
    LodObjectTemplate() = default;

    int addRef() override { return BundleTemplate::addRef(); }
    int release() override { return BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_LodObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;
    // A LOD object with all its levels and its selector.
    IObject* createObject() const override;
    // The levels are made only by createObject.
    void addBundleChilds(IObject*) const override {}

    void setLodSelector(const std::string& name) override { m_lodSelectorName = name; }
    const std::string& getLodSelector() const override { return m_lodSelectorName; }
    unsigned int getChildTemplateCount() const override { return static_cast<unsigned int>(getNoTemplates()); }
    int getChildTemplateInputId(unsigned int index) const override;

private:
    std::string m_lodSelectorName;
};

} // namespace vorn::mox2::world
