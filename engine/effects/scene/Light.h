#pragma once
// Lights: simple objects that a level places like any other and whose
// template carries an ambient colour. The server lights nothing, so the
// colour is only kept.

#include "core/math/Vec.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

class LightTemplate : public SimpleObjectTemplate {
public:
    LightTemplate() = default;
    ~LightTemplate() override = default;

    std::uint32_t getClassID() const override { return CID_LightTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setAmbient(const Vec3& colour) { m_ambient = colour; }
    const Vec3& getAmbient() const { return m_ambient; }

private:
    Vec3 m_ambient{0.25f, 0.25f, 0.25f};
};

class Light : public SimpleObject, public EffectObject {
public:
    explicit Light(const LightTemplate* from) : SimpleObject(from) {}
    ~Light() override = default;

    const Vec3& getAmbient() const { return static_cast<const LightTemplate*>(m_template)->getAmbient(); }
};

} // namespace vorn::mox2::world
