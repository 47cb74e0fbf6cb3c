#pragma once
// Hands each geometry near the viewer a loading priority: R / distance for
// geometry within R = twice the render view's view distance, through the
// geometry's resource priority face. No geometry kind of the server offers
// that face, and nothing in the server creates the calculator.

#include "core/classes/RefCounted.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IResourcePriority = 1234373118u;

// A resource that loads by priority; larger values load first.
class IResourcePriority : public IBase {
public:
    virtual void setPriority(float priority) = 0;
};

} // namespace vorn::mox2::io

namespace vorn::mox2::world {

class IObjectPriorityCalculator : public IBase {
public:
    virtual void update() = 0;
};

class ObjectPriorityCalculator : public RefCounted<IObjectPriorityCalculator> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) const override;
    void update() override;
};

} // namespace vorn::mox2::world
