/*
 * Answers the object core's two questions about effects through one stateless object, whose
 * address sits in the global effectServices pointer from registration until removal.
 */
#include "engine/effects/bundles/EffectServices.h"

#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::world {

namespace {

class EffectServices final : public IEffectServices {
public:
    bool getEffectBundleDistance(const IObjectTemplate* t, float& distance) override
    {
        // Null and other template classes return false and leave distance as the caller set it.
        if (!t || t->getClassID() != CID_EffectBundleTemplate)
            return false;
        const auto* bundle = static_cast<const EffectBundleTemplate*>(
            const_cast<IObjectTemplate*>(t)->queryImplementation(CID_EffectBundleTemplate));
        if (!bundle)
            return false;
        distance = bundle->getLodDistance();
        return true;
    }

    void setFirstPersonFov(IObject* object, float fov) override
    {
        // A cross cast to the side base: null, or an object without that base, is left alone.
        if (auto* effect = dynamic_cast<EffectObject*>(object))
            effect->m_firstPersonFov = fov;
    }
};

EffectServices g_effectServices;

} // namespace

void registerEffectServices()
{
    effectServices = &g_effectServices;
}

void unregisterEffectServices()
{
    // Clears the slot only while it still holds this object, so another implementation stays in
    // place.
    if (effectServices == &g_effectServices)
        effectServices = nullptr;
}

} // namespace vorn::mox2::world
