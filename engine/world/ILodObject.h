#pragma once
// Level-of-detail objects: a world object whose children are the levels of
// one shape, of which its selector picks one. The effects library
// implements them; the world's lookups walk through them.

#include <vector>

#include "core/IBase.h"
#include "engine/world/WorldIds.h"

namespace vorn::mox2::world {

class IObject;

// Picks the level; getClassID names the selector kind.
class ILodSelector : public IPersist {};

class ILodObject : public IBase {
public:
    virtual ILodSelector* getLodSelector() = 0;
    virtual const std::vector<IObject*>& getLodChilds() = 0;

    // While set, a level-of-detail object's getChild() answers its highest
    // level. Switched on and off around single calls, main thread only.
    static bool m_forceHighestLod;
};

} // namespace vorn::mox2::world
