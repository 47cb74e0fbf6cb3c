#pragma once
// Level-of-detail objects: a world object whose children are the levels of
// one shape, of which its selector picks one. The effects library
// implements them; the world's lookups walk through them, and the cameras
// switch the cockpit levels through the selector's compare value.

#include <vector>

#include "core/classes/IBase.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

class IObject;
class ILodObject;

// Picks the level; getClassID names the selector kind.
class ILodSelector : public IBase {
public:
    virtual int getLodLevel(const ILodObject* lodObject) = 0;
    // The value a comparison selector compares its levels with (the cameras
    // set 1.0 for the inside view and 0.0 for outside views).
    virtual void setLodSelectorCompareValue(float value) = 0;
    virtual float getLodSelectorCompareValue() = 0;
    virtual unsigned int getClassID() const = 0;
    virtual int getLodLevelRelative(const IObject* object) = 0;
};

class ILodObject : public IBase {
public:
    virtual ILodSelector* getLodSelector() = 0;
    virtual const std::vector<IObject*>& getLodChilds() = 0;

    // While set, a level-of-detail object's getChild() answers its highest
    // level. Switched on and off around single calls, main thread only.
    static bool m_forceHighestLod;
};

} // namespace vorn::mox2::world
