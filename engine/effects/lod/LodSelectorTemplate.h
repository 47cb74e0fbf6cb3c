/*
 * Holds what scripts set for each selector kind and turns it into selectors on request. The shared
 * base answers interface queries, stores name and path, and keeps the list of selectors made; each
 * derived class adds its thresholds, its flags and a create call that names the selector type to
 * build. Console commands reach a template through queryInterface, so a command for one kind gets
 * null from a template of another. Thresholds must be in place before a selector is created.
 */
#pragma once
// Selector templates: named, script-defined thresholds and a path, one
// class per selector kind. A template makes a new selector for every LOD
// object that names it; the selector copies the thresholds, so later
// changes reach only selectors made afterwards.

#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/effects/lod/LodInterfaces.h"

namespace vorn::mox2::world {

// What every selector template has: name, path and the selectors it made.
// The selectors outlive the template: LOD objects keep using theirs.
template <class Face, std::uint32_t ClassId, std::uint32_t FaceId>
class PathLodSelectorTemplateBase : public RefCounted<Face> {
public:
    // Hands back this object as IBase* without adding a reference; callers cast the result to the
    // face they asked for. FaceId is the one answer that differs between the kinds, the others
    // hold for every selector template.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IPersist || iid == IID_ILodSelectorTemplate ||
            iid == IID_IPathLodSelectorTemplate || iid == FaceId)
            return const_cast<PathLodSelectorTemplateBase*>(this);
        return nullptr;
    }
    unsigned int getClassID() const override { return ClassId; }
    // Changes only the template's own copy. The manager's map has its own key, so a rename here
    // does not change the name the template is found by.
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    void setPath(const std::string& path) override { m_path = path; }
    const std::string& getPath() const override { return m_path; }

    // Takes the selector off the list without releasing it.
    void remove(ILodSelector* selector)
    {
        for (auto it = m_selectors.begin(); it != m_selectors.end(); ++it)
            if (*it == selector) {
                // The erase invalidates the iterator, so the loop has to end here. One entry goes
                // per call, and a selector that is not listed changes nothing.
                m_selectors.erase(it);
                return;
            }
    }
    const std::vector<ILodSelector*>& getSelectors() const { return m_selectors; }

protected:
    // Self is the template's interface type and picks the init overload. Init runs before the
    // selector is listed or returned, so no caller receives one without its settings. Every call
    // makes another selector, even for the same template.
    template <class Selector, class Self>
    ILodSelector* makeSelector(Self* self)
    {
        auto* selector = new Selector();
        selector->init(self);
        m_selectors.push_back(selector);
        return selector;
    }

    std::string m_name;
    // Plain pointers in order of creation; listing a selector adds no reference.
    std::vector<ILodSelector*> m_selectors;
    // Raw text, not checked when set; it is split into steps on the selector's side.
    std::string m_path;
};

class DistLodSelectorTemplate
    : public PathLodSelectorTemplateBase<IDistLodSelectorTemplate, CID_DistLodSelectorTemplate,
                                         IID_IDistLodSelectorTemplate> {
public:
    ILodSelector* createLodSelector() override;
    void addLodDistance(float distance) override;
    float getLodDistance(unsigned int index) const override;
    // Thresholds lie between levels, so n of them give n + 1 levels: 10, 20 and 30 make four,
    // levels 0 to 3, and an empty list still has level 0.
    unsigned int getLodLevelCount() const override { return static_cast<unsigned int>(m_distances.size()) + 1; }

private:
    // Ascending and as the script gave them; the selector holds the squares, so 50 here is 2500
    // there.
    std::vector<float> m_distances;
};

class CompareLodSelectorTemplate
    : public PathLodSelectorTemplateBase<ICompareLodSelectorTemplate, CID_CompareLodSelectorTemplate,
                                         IID_ICompareLodSelectorTemplate> {
public:
    ILodSelector* createLodSelector() override;
    void addLodComparison(float comparison) override;
    float getLodComparison(unsigned int index) const override;
    unsigned int getLodLevelCount() const override { return static_cast<unsigned int>(m_comparisons.size()) + 1; }

private:
    // Ascending and unsquared, while the selector made from them compares against the squares.
    std::vector<float> m_comparisons;
};

class DistCompareLodSelectorTemplate
    : public PathLodSelectorTemplateBase<IDistCompareLodSelectorTemplate, CID_DistCompareLodSelectorTemplate,
                                         IID_IDistCompareLodSelectorTemplate> {
public:
    ILodSelector* createLodSelector() override;
    void addLodComparison(float comparison) override;
    // Replaces the value, so the last call wins, unlike addLodComparison, which collects.
    void addLodDistance(float distance) override { m_distance = distance; }
    float getLodComparison(unsigned int index) const override;
    unsigned int getLodLevelCount() const override { return static_cast<unsigned int>(m_comparisons.size()) + 1; }
    // The single distance, read by the selector (no console command reads it).
    float getLodDistance() const { return m_distance; }

private:
    // Ascending; the selector of this kind keeps its copies unsquared too.
    std::vector<float> m_comparisons;
    float m_distance = 0.0f;
};

class DistCompareLodSelectorTemplate2
    : public PathLodSelectorTemplateBase<IDistCompareLodSelectorTemplate2, CID_DistCompareLodSelectorTemplate2,
                                         IID_IDistCompareLodSelectorTemplate2> {
public:
    ILodSelector* createLodSelector() override;
    void addLodComparison(float comparison) override { m_comparison = comparison; }
    void addLodDistance(float distance) override;
    float getLodDistance(unsigned int index) const override;
    // Counts the distance levels alone; the destroyed, first-person and fired flags do not change
    // the result.
    unsigned int getLodLevelCount() const override { return static_cast<unsigned int>(m_distances.size()) + 1; }
    void setHasDestroyedLod(bool has) override { m_hasDestroyedLod = has; }
    bool getHasDestroyedLod() const override { return m_hasDestroyedLod; }
    void setHasFirstPersonLod(bool has) override { m_hasFirstPersonLod = has; }
    bool getHasFirstPersonLod() const override { return m_hasFirstPersonLod; }
    void setHasFiredLods(bool has) override { m_hasFiredLods = has; }
    bool getHasFiredLods() const override { return m_hasFiredLods; }

private:
    std::vector<float> m_distances;
    float m_comparison = 0.0f;
    bool m_hasDestroyedLod = false;
    bool m_hasFirstPersonLod = false;
    bool m_hasFiredLods = false;
};

} // namespace vorn::mox2::world
