/*
 * Runs a group of child fire arms as a single weapon. Messages arrive in handleMessage, which lets
 * fire and reload through only when both timers have run out, and handleUpdate counts those timers
 * down. Fire picks the child whose turn it is, or all of them, and restarts the fire timer. The
 * remaining calls gather from or pass on to the children through forEachFireArm, so a position
 * means the same fire arm in each of them.
 */
#include "game/objects/weapons/FireArmsBundle.h"

#include <algorithm>
#include <limits>

#include "engine/world/objects/ObjectServices.h"
#include "game/objects/weapons/FireArms.h"

namespace vorn::mox2::world {

namespace {

constexpr int kFire = 6;
constexpr int kAltFire = 7;
constexpr int kReload = 9;

// The class id is compared before the cast, so a child without a template or with another class id
// gives null and is skipped.
FireArms* asFireArms(IObject* object)
{
    if (!object->m_template || object->m_template->getClassID() != CID_FireArmsTemplate)
        return nullptr;
    return dynamic_cast<FireArms*>(object);
}

} // namespace

void* FireArmsBundleTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_FireArmsBundleTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* FireArmsBundleTemplate::createObject() const
{
    return new FireArmsBundle(this);
}

FireArmsBundle::FireArmsBundle(const FireArmsBundleTemplate* t) : Bundle(t)
{
    updateFlags(OF_HAS_UPDATE, 0);
}

void FireArmsBundle::init()
{
    SimpleObject::init();
    if (auto* weapon = static_cast<qz::ai::IWeapon*>(queryComponent(qz::ai::IID_IWeapon, qz::ai::IID_IWeapon)))
        weapon->init();
}

// The position advances for fire arms only: a fire arm, another object and a second fire arm give
// positions 0 and 1.
template <class F>
void FireArmsBundle::forEachFireArm(F&& f) const
{
    int i = 0;
    for (IObject* child = getChild(); child; child = child->m_nextSibling)
        if (FireArms* arms = asFireArms(child))
            f(arms, i++);
}

int FireArmsBundle::getNumFireArms() const
{
    int n = 0;
    forEachFireArm([&n](FireArms*, int) { ++n; });
    return n;
}

void FireArmsBundle::handleUpdate(float dt, unsigned int frameFlags)
{
    // An update replayed for lag compensation moves no timer.
    if (frameFlags == FF_REPLAYED_TICK)
        return;
    // A timer may end slightly below zero; handleMessage treats that as run out.
    if (m_reloadTimer > 0.0f)
        m_reloadTimer -= dt;
    if (m_fireTimer > 0.0f)
        m_fireTimer -= dt;
}

void FireArmsBundle::handleMessage(TemplateMessage kind, IPlayer* player)
{
    const int k = static_cast<int>(kind);
    const bool idle = m_reloadTimer <= 0.0f && m_fireTimer <= 0.0f;
    if (k == kFire || k == kAltFire) {
        if (idle)
            Fire(kind, player);
        return;
    }
    if (k == kReload) {
        if (idle) {
            m_reloadTimer = bundleTemplate()->reloadTime;
            // A reload restarts the turn, so the next shot comes from the first fire arm.
            m_nextFireArm = 0;
            Bundle::handleMessage(kind, player);
        }
        return;
    }
    Bundle::handleMessage(kind, player);
}

void FireArmsBundle::Fire(TemplateMessage kind, IPlayer* player)
{
    const int n = getNumFireArms();
    const int k = m_nextFireArm;
    // With three fire arms the turn runs 0, 1, 2, 0. The test is >= so that an index left too high
    // by removed children also returns to 0.
    m_nextFireArm = k + 1 >= n ? 0 : k + 1;
    const bool all = bundleTemplate()->fireAllAtOnce;
    forEachFireArm([&](FireArms* arms, int i) {
        if (all || i == k)
            arms->handleMessage(kind, player);
    });
    // 10 shots per second give a wait of 0.1 seconds.
    m_fireTimer = 1.0f / bundleTemplate()->roundOfFire;
    for (FireArmsCallback* callback : m_fireCallbacks)
        callback->fire();
}

int FireArmsBundle::getTotalAmmo()
{
    long long total = 0;
    bool unlimited = false;
    forEachFireArm([&](FireArms* arms, int) {
        const int ammo = arms->getTotalAmmo();
        unlimited = unlimited || ammo == -1;
        total += ammo;
    });
    if (unlimited)
        return -1;
    // The sum is kept in 64 bits and capped, so large counts cannot wrap to a negative number that
    // reads as unlimited.
    return static_cast<int>(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
}

// The list is rebuilt on each call and returned by reference, so a later call changes what an
// earlier caller still holds.
std::vector<std::int32_t>& FireArmsBundle::getAmmo()
{
    m_ammoList.clear();
    forEachFireArm([this](FireArms* arms, int) {
        const std::vector<std::int32_t>& mags = arms->getAmmo();
        m_ammoList.insert(m_ammoList.end(), mags.begin(), mags.end());
    });
    return m_ammoList;
}

IObjectTemplate* FireArmsBundle::getProjectileTemplate()
{
    IObjectTemplate* first = nullptr;
    forEachFireArm([&first](FireArms* arms, int i) {
        if (i == 0)
            first = arms->getProjectileTemplate();
    });
    return first;
}

Mat4 FireArmsBundle::getFireArmsTransformation()
{
    return getAbsoluteTransformation();
}

Vec3 FireArmsBundle::getFireArmsPosition()
{
    return getAbsolutePosition();
}

void FireArmsBundle::setFakeFire(bool fake)
{
    forEachFireArm([fake](FireArms* arms, int) { arms->setFakeFire(fake); });
}

void FireArmsBundle::setAIDeviation(float deviation)
{
    forEachFireArm([deviation](FireArms* arms, int) { arms->setAIDeviation(deviation); });
}

} // namespace vorn::mox2::world
