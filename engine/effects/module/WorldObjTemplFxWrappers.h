#pragma once
// The reflection bindings of the effect templates: the settings-tree files
// and the reflection console create emitter, particle, sprite particle and
// effect bundle templates by class name and read and set their properties.

#include <string>

#include "engine/geometry/particles/BlendMode.h"
#include "reflection/values/WType.h"

namespace vorn::mox2::world {

// The "BlendMode" value type: text by mode name (any case; a word that names
// no mode keeps the value), binary as a little-endian 32-bit integer.
class WTypeBlendMode : public WTypeBase<rend::BlendMode> {
public:
    // A new descriptor holds 0, which names no mode.
    WTypeBlendMode() : WTypeBase<rend::BlendMode>("BlendMode") {}
    // The empty text names no mode, so a reset keeps the value.
    void resetVal() override { set(std::string()); }
    // The value is not copied.
    WType* clone() const override { return new WTypeBlendMode; }
    std::string string() const override;
    void set(const std::string& text) override;
};

namespace WorldObjTemplFxWrappers {
void addWrappers();
}

void addWorldObjTemplFxWrappers();

} // namespace vorn::mox2::world
