#pragma once
// Levels of detail as scripts and objects see them: the level-of-detail
// object template, the selectors that pick a level and the named selector
// templates that make them, kept by the selector template manager. The
// object side (ILodObject, ILodSelector) is the world's.

#include <cstdint>
#include <string>

#include "core/classes/IBase.h"
#include "engine/world/faces/ILodObject.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t CID_LodObject = 38054;
// CID_LodObjectTemplate (38055) is the world's.
inline constexpr std::uint32_t CID_LodSelectorTemplateManager = 38056;
inline constexpr std::uint32_t CID_DistLodSelector = 38057;
inline constexpr std::uint32_t CID_DistLodSelectorTemplate = 38058;
inline constexpr std::uint32_t CID_CompareLodSelector = 38059;
inline constexpr std::uint32_t CID_CompareLodSelectorTemplate = 38060;
inline constexpr std::uint32_t CID_DistCompareLodSelectorTemplate = 38061;
inline constexpr std::uint32_t CID_DistCompareLodSelectorTemplate2 = 38064;
// CID_DistCompareLodSelector (38065) is the world's.
inline constexpr std::uint32_t CID_DistCompareLodSelector2 = 38066;

// IID_ILodObject (50400) is the world's.
inline constexpr std::uint32_t IID_ILodObjectTemplate = 50401;
inline constexpr std::uint32_t IID_ILodSelector = 50402;
inline constexpr std::uint32_t IID_ILodSelectorTemplate = 50403;
inline constexpr std::uint32_t IID_ILodSelectorTemplateManager = 50404;
inline constexpr std::uint32_t IID_IDistLodSelectorTemplate = 50405;
inline constexpr std::uint32_t IID_IPathLodSelector = 50406;
inline constexpr std::uint32_t IID_IPathLodSelectorTemplate = 50407;
inline constexpr std::uint32_t IID_ICompareLodSelectorTemplate = 50408;
inline constexpr std::uint32_t IID_IDistCompareLodSelectorTemplate = 50409;
inline constexpr std::uint32_t IID_IDistCompareLodSelectorTemplate2 = 50410;

inline constexpr const char* CLASSNAME_LodObjectTemplate = "vorn.mox2.world.ObjectTemplate.LodObject";
inline constexpr const char* CLASSNAME_LodSelectorTemplateManager =
    "vorn.mox2.world.LodObjectTemplateManager.Standard";
// A selector template's class name is this prefix followed by its type name.
inline constexpr const char* LOD_SELECTOR_TEMPLATE_CLASS_PREFIX = "vorn.mox2.world.LodSelectorTemplate.";

// The template of level-of-detail objects: its child entries are the levels.
class ILodObjectTemplate : public IBase {
public:
    virtual void setLodSelector(const std::string& name) = 0;
    virtual const std::string& getLodSelector() const = 0;
    virtual unsigned int getChildTemplateCount() const = 0;
    // Negative means none; the caller keeps index below the count.
    virtual int getChildTemplateInputId(unsigned int index) const = 0;
};

class ILodSelectorTemplate : public IPersist {
public:
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    // A new selector made from the template, which keeps it in its list; the
    // caller gets no reference of its own.
    virtual ILodSelector* createLodSelector() = 0;
};

class IPathLodSelectorTemplate : public ILodSelectorTemplate {
public:
    virtual void setPath(const std::string& path) = 0;
    virtual const std::string& getPath() const = 0;
};

class IPathLodSelector : public ILodSelector {
public:
    virtual void init(IPathLodSelectorTemplate* from) = 0;
};

// Positions outside a template's list answer 0.
class IDistLodSelectorTemplate : public IPathLodSelectorTemplate {
public:
    virtual void addLodDistance(float distance) = 0;
    virtual float getLodDistance(unsigned int index) const = 0;
    virtual unsigned int getLodLevelCount() const = 0;
};

class ICompareLodSelectorTemplate : public IPathLodSelectorTemplate {
public:
    virtual void addLodComparison(float comparison) = 0;
    virtual float getLodComparison(unsigned int index) const = 0;
    virtual unsigned int getLodLevelCount() const = 0;
};

class IDistCompareLodSelectorTemplate : public IPathLodSelectorTemplate {
public:
    virtual void addLodComparison(float comparison) = 0;
    // Sets the single distance beyond which the selector shows level 0.
    virtual void addLodDistance(float distance) = 0;
    virtual float getLodComparison(unsigned int index) const = 0;
    virtual unsigned int getLodLevelCount() const = 0;
};

class IDistCompareLodSelectorTemplate2 : public IPathLodSelectorTemplate {
public:
    // Sets the single comparison, which no selector reads.
    virtual void addLodComparison(float comparison) = 0;
    virtual void addLodDistance(float distance) = 0;
    virtual float getLodDistance(unsigned int index) const = 0;
    virtual unsigned int getLodLevelCount() const = 0;
    virtual void setHasDestroyedLod(bool has) = 0;
    virtual bool getHasDestroyedLod() const = 0;
    virtual void setHasFirstPersonLod(bool has) = 0;
    virtual bool getHasFirstPersonLod() const = 0;
    virtual void setHasFiredLods(bool has) = 0;
    virtual bool getHasFiredLods() const = 0;
};

// The named selector templates (names without regard to case) and the one
// the console commands work on.
class ILodSelectorTemplateManager : public IBase {
public:
    virtual void addTemplate(ILodSelectorTemplate* t, const std::string& name) = 0;
    virtual ILodSelectorTemplate* createTemplate(unsigned int classId, const std::string& name) = 0;
    // No extra reference; a name that no entry holds is tried as a type name.
    virtual ILodSelectorTemplate* getTemplate(const std::string& name) = 0;
    virtual void setActive(ILodSelectorTemplate* t) = 0;
    virtual ILodSelectorTemplate* getActive() = 0;
    virtual void deleteAll() = 0;
};

// Singleton slot "LodSelectorTemplateManager", filled by the class manager.
extern ILodSelectorTemplateManager* lodSelectorTemplateManager;

} // namespace vorn::mox2::world
