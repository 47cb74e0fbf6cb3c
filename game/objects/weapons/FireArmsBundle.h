#pragma once
// Several fire arms under one object acting as one weapon (a rocket pod, a
// twin gun): the bundle fires them in turn, or all together, at a rate of
// its own and gates fire and reload with one timer each.

#include <cstdint>
#include <vector>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/objects/Bundle.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

class FireArms;
class FireArmsCallback;
class IObjectTemplate;

class FireArmsBundleTemplate : public BundleTemplate {
public:
    FireArmsBundleTemplate() = default;

    std::uint32_t getClassID() const override { return CID_FireArmsBundleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    // Input ids of the fire and reload controls; stored only.
    int inputFire = 8;
    int inputReload = 9;
    // Shots per second of the bundle.
    float roundOfFire = 10.0f;
    // Seconds of the bundle's reload.
    float reloadTime = 1.0f;
    // A whole number: how many magazines the AI takes from getAmmo.
    float numOfMag = 3.0f;
    bool fireAllAtOnce = false;
};

class FireArmsBundle : public Bundle {
public:
    explicit FireArmsBundle(const FireArmsBundleTemplate* t);

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handleMessage(TemplateMessage kind, IPlayer* player) override;

    // One shot of the bundle.
    void Fire(TemplateMessage kind, IPlayer* player);

    // -1 as soon as one fire arm is unlimited.
    virtual int getTotalAmmo();
    // The fire arms' magazines in child order, one entry per magazine.
    virtual std::vector<std::int32_t>& getAmmo();
    // Null without fire arms.
    virtual IObjectTemplate* getProjectileTemplate();
    virtual Mat4 getFireArmsTransformation();
    virtual Vec3 getFireArmsPosition();

    void setFakeFire(bool fake);
    void setAIDeviation(float deviation);
    // Told once per shot of the bundle, however many fire arms it fires.
    void addFireCallback(FireArmsCallback* callback) { m_fireCallbacks.push_back(callback); }
    void removeFireCallback(FireArmsCallback* callback) { std::erase(m_fireCallbacks, callback); }

    // Direct children of the fire arms class; other children do not count.
    int getNumFireArms() const;
    const FireArmsBundleTemplate* bundleTemplate() const
    {
        return static_cast<const FireArmsBundleTemplate*>(m_template);
    }

    int m_nextFireArm = 0;
    float m_reloadTimer = 0.0f;
    float m_fireTimer = 0.0f;

private:
    // f(fire arm, its position among the bundle's fire arms), in child order.
    template <class F>
    void forEachFireArm(F&& f) const;

    std::vector<std::int32_t> m_ammoList;
    std::vector<FireArmsCallback*> m_fireCallbacks;
};

} // namespace vorn::mox2::world
