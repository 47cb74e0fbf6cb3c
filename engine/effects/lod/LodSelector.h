#pragma once
// Level-of-detail selectors: each LOD object gets its own, made from the
// selector template it names. A selector follows its path from the LOD
// object to the object it measures (parent, current child, next sibling,
// child by template name) and picks the level from the squared, scaled
// camera distance, from a compare value that other code sets, or both.
// Selection runs on every tree walk and allocates nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/effects/lod/LodInterfaces.h"
#include "engine/world/physics/PhysicsPool.h"

namespace vorn::mox2::world {

class IObject;

class PathLodSelector : public IPathLodSelector {
public:
    enum PathType : std::int32_t { PT_Parent = 0, PT_Child = 1, PT_Sibling = 2, PT_Name = 3 };

    // Every selector kind lives in the pool "PathLodSelector": blocks of
    // 100 bytes, 256 to a chunk; the module creates it.
    PHYSICS_POOLED_CLASS(mMemoryPool)
    static PhysicsPool mMemoryPool;
    static constexpr int kBlockSize = 100;

    // The level for the object the path leads to from the LOD object. A path
    // that meets no object, or that comes back to this selector's own
    // choice (a step into its LOD object's current level), answers level 0.
    int getLodLevel(const ILodObject* lodObject) override;
    // Reads the template's path.
    void init(IPathLodSelectorTemplate* from) override;

    const std::vector<PathType>& getPathSteps() const { return m_pathSteps; }
    const std::vector<std::string>& getPathNames() const { return m_pathNames; }

protected:
    std::vector<PathType> m_pathSteps;
    std::vector<std::string> m_pathNames;

private:
    bool m_selecting = false;
};

// Splits a path into steps: ".." parent, "child", "sibling", any other token
// (the empty one between two slashes too) a child by that name. Tokens
// compare with case.
void parseLodPath(const std::string& path, std::vector<PathLodSelector::PathType>& steps,
                  std::vector<std::string>& names);

// The squared camera distance of object over the square of the current
// geometry level-of-detail factor, less its squared bounding radius when
// useRadius (and the radius is current), times the squared field of view
// when a render view exists. 0 without a camera.
float lodDistanceKey(const IObject* object, bool useRadius);

// The number of values below key in an ascending list.
int countBelow(const std::vector<float>& ascending, float key);

class DistLodSelector : public RefCounted<PathLodSelector> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_DistLodSelector; }
    int getLodLevelRelative(const IObject* object) override;
    void setLodSelectorCompareValue(float) override {}
    float getLodSelectorCompareValue() override { return 0.0f; }
    using PathLodSelector::init;
    void init(IDistLodSelectorTemplate* from);

    const std::vector<float>& getDistances() const { return m_distances; }

private:
    std::vector<float> m_distances; // squared, ascending
};

class CompareLodSelector : public RefCounted<PathLodSelector> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_CompareLodSelector; }
    // The compare value against the squared thresholds; the object is not used.
    int getLodLevelRelative(const IObject* object) override;
    void setLodSelectorCompareValue(float value) override { m_compareValue = value; }
    float getLodSelectorCompareValue() override { return m_compareValue; }
    using PathLodSelector::init;
    void init(ICompareLodSelectorTemplate* from);

private:
    std::vector<float> m_comparisons; // squared, ascending
    float m_compareValue = 0.0f;
};

class DistCompareLodSelector : public RefCounted<PathLodSelector> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_DistCompareLodSelector; }
    int getLodLevelRelative(const IObject* object) override;
    void setLodSelectorCompareValue(float value) override { m_compareValue = value; }
    float getLodSelectorCompareValue() override { return m_compareValue; }
    using PathLodSelector::init;
    void init(IDistCompareLodSelectorTemplate* from);

private:
    std::vector<float> m_comparisons; // unsquared, ascending
    float m_compareValue = 0.0f;
    // Compared unsquared with the squared key.
    float m_maxDistance = 0.0f;
};

class DistCompareLodSelector2 : public RefCounted<PathLodSelector> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_DistCompareLodSelector2; }
    // Distance levels 0..n, then one level for the destroyed and first-person
    // views, then the fired variants of the distance levels.
    int getLodLevelRelative(const IObject* object) override;
    void setLodSelectorCompareValue(float) override {}
    float getLodSelectorCompareValue() override { return 0.0f; }
    using PathLodSelector::init;
    void init(IDistCompareLodSelectorTemplate2* from);

    void setUseDestroyedLod(bool on) { m_useDestroyedLod = on; }
    bool getUseDestroyedLod() const { return m_useDestroyedLod; }
    void setUseFirstPersonLod(bool on) { m_useFirstPersonLod = on; }
    bool getUseFirstPersonLod() const { return m_useFirstPersonLod; }
    void setUseFiredLods(bool on) { m_useFiredLods = on; }
    bool getUseFiredLods() const { return m_useFiredLods; }

    // While 0, every such selector answers level 0; the simple objects set it
    // to 1 around the one lookup of their distance level. Main thread only.
    static std::int32_t m_comparisonLodSelectorValue;

private:
    bool m_useDestroyedLod = false;
    bool m_hasDestroyedLod = false;
    bool m_useFirstPersonLod = false;
    bool m_hasFirstPersonLod = false;
    bool m_useFiredLods = false;
    bool m_hasFiredLods = false;
    std::vector<float> m_distances; // squared, ascending
};

static_assert(sizeof(DistLodSelector) <= PathLodSelector::kBlockSize, "a selector fits a pool block");
static_assert(sizeof(CompareLodSelector) <= PathLodSelector::kBlockSize, "a selector fits a pool block");
static_assert(sizeof(DistCompareLodSelector) <= PathLodSelector::kBlockSize, "a selector fits a pool block");
static_assert(sizeof(DistCompareLodSelector2) <= PathLodSelector::kBlockSize, "a selector fits a pool block");

} // namespace vorn::mox2::world
