/*
 * Gives the AI its view of world weapons, either a single fire arm or a bundle of them, read live
 * by the real classes or from a stored snapshot by the known ones. A WeaponTemplate picks the
 * class from the world object and holds the facts shared by weapons of its type. The first weapon
 * of a type to run init measures a projectile and fills in these facts, and later ones skip that
 * step. Init also hooks a callback to the world weapon, which detachFromObject must remove while
 * that object still exists. Kit templates keep strength tables in a similar way.
 */
#include "game/ai/AIKnowledge/Weapon.h"

#include "core/classes/KeptCast.h"
#include "core/math/FloatToInt.h"
#include "core/math/Random.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/objects/services/IGame.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

#include <algorithm>
#include <cmath>

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;
namespace world = mox2::world;

AI_POOLED_CLASS_DEFINE(WeaponFireArmReal, g_fireArmRealPool, 128)
AI_POOLED_CLASS_DEFINE(WeaponFireArmKnown, g_fireArmKnownPool, 20)
AI_POOLED_CLASS_DEFINE(WeaponBundleReal, g_bundleRealPool, 20)
AI_POOLED_CLASS_DEFINE(WeaponBundleKnown, g_bundleKnownPool, 20)

namespace {

constexpr float PI = 3.1415927f;
// The flag that keeps a fresh projectile's geometry out of its radius.
constexpr unsigned int PROJECTILE_RADIUS_FLAG = 0x20000;
// The flag's divisor 2s - 0.25 reaches 0 at skill 0.125; below this it is
// held here.
constexpr float MIN_SKILL_DIVISOR = 0.05f;

// Reads 0 while there is no timer, so shots recorded then carry the time 0.
float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// A null object or one without a template gives 0, which spares the callers their own null tests.
std::uint32_t classOf(const world::IObject* object)
{
    return object && object->m_template ? object->m_template->getClassID() : 0u;
}

// Hand fire arms have a class ID of their own but are treated like the other fire arms throughout.
bool isFireArmsClass(std::uint32_t id) { return id == world::CID_FireArmsTemplate || id == world::CID_HandFireArmsTemplate; }

// Clears the flag on the object itself as well as on its whole subtree, by recursion through the
// children and their siblings.
void clearFlagBelow(world::IObject* object, unsigned int flag)
{
    object->updateFlags(0, flag);
    for (world::IObject* child = object->getChild(); child; child = child->m_nextSibling)
        clearFlagBelow(child, flag);
}

struct ProjectileFacts {
    float drag = 0.0f;
    float gravityModifier = 0.0f;
    // -1 stands for no effect, also when the object made is no Projectile.
    int effect = -1;
    float life = 0.0f; // s, the longest a projectile flies; 0 when unknown
};

// The longest a projectile of this life flies, near enough: the most of a
// uniform draw, a long tail of an exponential or a normal one.
float longestLife(const mox2::RandomDistribution& d)
{
    // A uniform draw between 2 and 5 gives 5, an exponential one with m_a = 2 gives 6, and a
    // normal one with m_a = 4 and m_b = 0.5 gives 5. The max and the fabs make swapped bounds and
    // a negative spread harmless.
    switch (d.m_kind) {
    case mox2::CRDUniform:
        return std::max(d.m_a, d.m_b);
    case mox2::CRDExponential:
        return 3.0f * d.m_a;
    case mox2::CRDNormal:
        return d.m_a + 2.0f * std::fabs(d.m_b);
    default:
        return d.m_a;
    }
}

// Made, measured and destroyed once per weapon type. Without a projectile
// template every fact stays at its "none".
ProjectileFacts measureProjectile(const std::string& name, bool clearRadiusFlag, float dragFactor)
{
    // Mass and bounding radius are read from a live object, so a projectile is really created
    // here. The early returns leave the defaults in place: no drag, no gravity modifier, effect -1
    // and life 0.
    ProjectileFacts facts;
    world::IObjectTemplate* t =
        name.empty() || !world::objectTemplateManager ? nullptr : world::objectTemplateManager->getTemplate(name);
    if (!t)
        return facts;
    world::IObject* projectile = t->createObject();
    if (!projectile)
        return facts;
    projectile->init();
    auto* flying = mox2::keptCast<world::Projectile>(projectile);
    if (flying)
        flying->activate();
    // Without a physics node the mass counts as 1, which leaves the drag undivided.
    const float mass = projectile->m_physicsNode ? projectile->m_physicsNode->getMass() : 1.0f;
    // Has to happen before the radius is read, or the geometry kept out by the flag would be
    // missing from it.
    if (clearRadiusFlag)
        clearFlagBelow(projectile, PROJECTILE_RADIUS_FLAG);
    const float radius = projectile->getBoundingRadius();
    auto* simple = static_cast<world::SimpleObjectTemplate*>(t->queryImplementation(world::CID_SimpleObjectTemplate));
    const float drag = simple ? simple->getDrag() : 0.0f;
    if (auto* rules = static_cast<world::ProjectileTemplate*>(t->queryImplementation(world::CID_ProjectileTemplate))) {
        facts.gravityModifier = rules->getGravityModifier();
        facts.life = std::max(longestLife(rules->getTimeToLive()), 0.0f);
    }
    facts.effect = flying ? flying->getEffectChildId() : -1;
    // Cross-section times drag over mass. With factor 1, radius 0.1, drag 2 and mass 0.5 this is
    // about 0.126; the factor 0.5 used for bundles halves it. A mass of 0 gives 0 instead of a
    // division by zero.
    facts.drag = mass != 0.0f ? dragFactor * PI * radius * radius * drag / mass : 0.0f;
    // Destroyed last, since the reads above need the object. The facts are plain values and
    // outlive it.
    projectile->immediateDestroy();
    return facts;
}

} // namespace

// ----------------------------------------------------------- WeaponTemplate

WeaponTemplate::WeaponTemplate(int strengthCount) : m_strengths(static_cast<std::size_t>(std::max(strengthCount, 0)), 0)
{
}

// Null for an object that is neither a fire arm nor a bundle, so the caller must test the result.
// The weapon keeps a plain pointer to this template, which therefore has to outlive it.
Weapon* WeaponTemplate::createWeapon(bool real, world::IObject* weapon)
{
    const std::uint32_t id = classOf(weapon);
    if (isFireArmsClass(id)) {
        if (real)
            return new WeaponFireArmReal(weapon, this);
        return new WeaponFireArmKnown(weapon, this);
    }
    if (id == world::CID_FireArmsBundleTemplate) {
        if (real)
            return new WeaponBundleReal(weapon, this);
        return new WeaponBundleKnown(weapon, this);
    }
    return nullptr;
}

bool WeaponTemplate::init(float drag, float gravityModifier, float exitVelocity, int projectileEffect,
                          int initialAmmo, int refillRounds)
{
    // The first caller wins. Later calls change nothing and return false.
    if (m_initialised)
        return false;
    m_drag = drag;
    m_gravityModifier = gravityModifier;
    // A velocity set before init is kept: with 800 already there, a weapon that reports 600
    // doesn't change it.
    if (m_exitVelocity == 0.0f)
        m_exitVelocity = exitVelocity;
    m_projectileEffect = projectileEffect;
    m_initialAmmo = initialAmmo;
    m_refillShots = refillRounds;
    m_initialised = true;
    return true;
}

void WeaponTemplate::setCarry(float life)
{
    // Uses the exit velocity, so it must run after init has filled that in. Velocity 300 and life
    // 4 give a carry of 1200, and so does -300.
    const float v = std::fabs(m_exitVelocity);
    // Written as negated comparisons so that a NaN also ends up here with a carry of 0.
    if (!(life > 0.0f) || !(v > 0.0f)) {
        m_carry = 0.0f;
        return;
    }
    // Drag is left out: the reach is where a shot may still harm, so it errs long.
    m_carry = v * life;
}

bool WeaponTemplate::getChargeTowards()
{
    if (!m_chargeTowards)
        return false;
    // With u drawn evenly between 0 and 1, the sum reaches 1 with chance p: for p = 0.3 it takes a
    // u of 0.7 or more. Clamping keeps p within 0 and 1 whatever was set.
    const float p = std::clamp(m_chargePossibility, 0.0f, 1.0f);
    const float u = mox2::uniformFromRaw(mox2::Rand.getRaw());
    return p + u >= 1.0f;
}

float WeaponTemplate::getDeviation()
{
    // Night levels widen the deviation by half, from 2 to 3 for example. The stored value stays as
    // it is.
    return game && game->getIsNightLevel() ? m_deviation * 1.5f : m_deviation;
}

bool WeaponTemplate::setStrength(int index, int value)
{
    // The number of strengths is fixed by the constructor. An index outside it is refused and
    // doesn't grow the list.
    if (index < 0 || index >= getNStrengths())
        return false;
    m_strengths[static_cast<std::size_t>(index)] = value;
    return true;
}

int WeaponTemplate::getStrength(int index) const
{
    // An index out of range reads as 0, the same as a strength that was not set.
    return index >= 0 && index < getNStrengths() ? m_strengths[static_cast<std::size_t>(index)] : 0;
}

// ------------------------------------------------------------------ Weapon

Weapon::Weapon(world::IObject* object, WeaponTemplate* weaponTemplate) : m_object(object), m_template(weaponTemplate)
{
}

int Weapon::release()
{
    // The count is copied to a local because the member is gone after the delete. Once 0 is
    // returned the caller must not touch the weapon again.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// The reference count isn't raised here, so the returned pointer carries no reference of its own.
mox2::IBase* Weapon::queryInterface(unsigned int iid) const
{
    if (iid == mox2::IID_IBase || iid == IID_IWeapon || iid == world::IID_IObjectComponent)
        return const_cast<Weapon*>(this);
    return nullptr;
}

float Weapon::botDeviation(float skill, float startTime, float extraDeviation) const
{
    // The aiming error shrinks as time passes since startTime, faster for a higher skill, and
    // stops at 0. With skill 0.5, correction time 4 and 2 seconds passed, x is 2 - 1 = 1. Template
    // deviation 2 and extra deviation 1 then give 0.625 + 2 = 2.625 by day. At skill 0 time
    // doesn't help at all.
    const float x = std::max(0.0f, (1.0f - skill) * m_template->m_deviationCorrectionTime -
                                       skill * (gameTime() - startTime));
    return (1.0f - 0.75f * skill) * extraDeviation + m_template->getDeviation() * x;
}

// ----------------------------------------------------------- WeaponFireArm

WeaponFireArm::WeaponFireArm(world::IObject* object, WeaponTemplate* weaponTemplate) : Weapon(object, weaponTemplate)
{
}

// The world weapon may still be in its constructor when it makes its AI
// weapon (a simple object asks for it there), so it is looked up once it
// is used, by then whole.
world::FireArms* WeaponFireArm::arms() const
{
    // The result is kept after the first successful cast. A cast that gave null is tried again on
    // the next call.
    if (!m_fireArms)
        m_fireArms = mox2::keptCast<world::FireArms>(m_object);
    return m_fireArms;
}

const world::FireArmsTemplate* WeaponFireArm::fireArmsTemplate() const { return arms()->fireArmsTemplate(); }

void WeaponFireArm::detachFromObject()
{
    // The callback must leave the world weapon before it is freed here, or that weapon would keep
    // a dangling pointer. A second call finds no callback and does nothing.
    if (m_fireCallback && arms())
        arms()->removeFireCallback(m_fireCallback.get());
    m_fireCallback.reset();
}

void WeaponFireArm::init()
{
    // The test keeps a repeated init from adding a second callback, which would report each shot
    // twice.
    if (!m_fireCallback) {
        m_fireCallback = std::make_unique<FireCallback>(this);
        arms()->addFireCallback(m_fireCallback.get());
    }
    if (m_template->m_initialised)
        return;
    // Reached only while the template is not filled in, so that a projectile isn't created for
    // each weapon of the type.
    const ProjectileFacts facts = measureProjectile(fireArmsTemplate()->projectileTemplate, true, 1.0f);
    const int ammo = getAmmo();
    m_template->init(facts.drag, facts.gravityModifier, fireArmsTemplate()->velocity, facts.effect, ammo,
                     ammo * getNMags());
    // Must follow the template's init, which supplies the exit velocity that the carry is computed
    // from.
    m_template->setCarry(facts.life);
}

float WeaponFireArm::getReloadTime() { return fireArmsTemplate()->reloadTime; }

Vec3 WeaponFireArm::getProjectileOrigin() { return fireArmsTemplate()->projectilePosition; }

bool WeaponFireArm::operator==(const Weapon& other)
{
    auto& o = const_cast<Weapon&>(other);
    // The id is tested first because the cast is valid only for fire arms, which have id 0.
    // Equality means the same world object, so a real and a known weapon for one fire arm compare
    // equal.
    return o.getId() == 0 && static_cast<WeaponFireArm&>(o).arms() == arms();
}

bool WeaponFireArm::hasAutoReload() { return fireArmsTemplate()->autoReload; }

// Thrown weapons answer false whatever the world object says.
bool WeaponFireArm::hasHeat() { return !m_template->m_isThrown && arms()->getHasHeat(); }

void WeaponFireArm::refillAmmo(float fraction)
{
    // Part rounds are carried over to the next call. With 10 refill shots and a fraction of 0.25,
    // the first call gives 2 rounds and keeps 0.5, and the second reaches 3 and keeps 0.
    const float a = static_cast<float>(m_template->m_refillShots) * fraction + m_refillRemainder;
    const float whole = std::trunc(a);
    m_refillRemainder = a - whole;
    // The count is unsigned, so zero and negative amounts are held back here.
    if (whole > 0.0f)
        arms()->reloadAmmo(mox2::clampedInt<unsigned int>(whole));
}

void WeaponFireArm::setBotSkill(float skill, float startTime, float extraDeviation, bool flag)
{
    float deviation = botDeviation(skill, startTime, extraDeviation);
    // The divisor equals 2 * skill - 0.25. Skill 1 divides by 1.75, skill 0.625 leaves the
    // deviation as it is, and skill 0.25 makes it four times as large. At skill 0 the floor of
    // 0.05 applies, a factor of 20.
    if (flag)
        deviation /= std::max(0.25f + 2.0f * (skill - 0.25f), MIN_SKILL_DIVISOR);
    arms()->setAIDeviation(deviation);
}

void WeaponFireArm::fire()
{
    // Only notes the time and counts the shot; the world weapon is not made to fire here.
    m_timeOfFiring = gameTime();
    ++s_shots;
}

// ------------------------------------------------------- WeaponFireArmReal

int WeaponFireArmReal::getAmmo() { return arms()->getTotalAmmo(); }

int WeaponFireArmReal::getNMags()
{
    // Negative total ammo gives -1 magazines, while an empty weapon still reports its magazines.
    // The bundle version answers -1 for an empty one too.
    return arms()->getTotalAmmo() < 0 ? -1 : static_cast<int>(arms()->getAmmo().size());
}

const std::vector<std::int32_t>& WeaponFireArmReal::getMags() { return arms()->getAmmo(); }

Mat4 WeaponFireArmReal::getAbsoluteTransformation() { return arms()->getFireArmsTransformation(); }

Vec3 WeaponFireArmReal::getFramePosition() { return arms()->getFireArmsTransformationPosition(); }

Vec3 WeaponFireArmReal::getPosition() { return arms()->getFireArmsPosition(); }

bool WeaponFireArmReal::isReadyToFire() { return arms()->isReadyToUse(); }

float WeaponFireArmReal::getHeat() { return arms()->getHeat(); }

void WeaponFireArmReal::setFakeFire(bool on) { arms()->setFakeFire(on); }

bool WeaponFireArmReal::getFakeFire() { return arms()->getFakeFire(); }

// ------------------------------------------------------ WeaponFireArmKnown

WeaponFireArmKnown::WeaponFireArmKnown(world::IObject* object, WeaponTemplate* weaponTemplate)
    : WeaponKnown(object, weaponTemplate)
{
    // Takes the first snapshot at once, so the known weapon has values to answer with before
    // anyone calls update.
    update();
}

bool WeaponFireArmKnown::update()
{
    Mat4 transformation;
    Vec3 position;
    arms()->getFireArmsFrame(transformation, position);
    // A negative magazine count is raised to 0 before the cast, since -1 as a size_t would become
    // a huge number.
    copy(transformation, position, arms()->getTotalAmmo(), arms()->getAmmo(),
         static_cast<std::size_t>(std::max(fireArmsTemplate()->numOfMag, 0)), arms()->getHeat());
    // Readiness is not among the values passed to copy, so it is stored separately and must be
    // refreshed along with them.
    m_readyToFire = arms()->isReadyToUse();
    return true;
}

// ------------------------------------------------------------ WeaponBundle

WeaponBundle::WeaponBundle(world::IObject* object, WeaponTemplate* weaponTemplate) : Weapon(object, weaponTemplate)
{
}

world::FireArmsBundle* WeaponBundle::arms() const
{
    if (!m_bundle)
        m_bundle = mox2::keptCast<world::FireArmsBundle>(m_object);
    return m_bundle;
}

// Searches the direct children in sibling order. The first fire arm found stands for the whole
// bundle in heat, projectile, exit velocity and auto reload. Null when the bundle holds none.
world::FireArms* WeaponBundle::firstFireArms() const
{
    for (world::IObject* child = arms()->getChild(); child; child = child->m_nextSibling)
        if (isFireArmsClass(classOf(child)))
            return mox2::keptCast<world::FireArms>(child);
    return nullptr;
}

float WeaponBundle::liveHeat() const
{
    // A bundle without fire arms, or whose first one has no heat, reads as 0.
    world::FireArms* first = firstFireArms();
    return first && first->getHasHeat() ? first->getHeat() : 0.0f;
}

void WeaponBundle::detachFromObject()
{
    // Same order as for a single fire arm: unhook from the world object first, then free.
    if (m_fireCallback && arms())
        arms()->removeFireCallback(m_fireCallback.get());
    m_fireCallback.reset();
}

void WeaponBundle::init()
{
    if (!m_fireCallback) {
        m_fireCallback = std::make_unique<FireCallback>(this);
        arms()->addFireCallback(m_fireCallback.get());
    }
    // Done before the early return because the template pointer and the heat flag belong to this
    // weapon, and each weapon needs them even when the shared facts already exist.
    world::FireArms* first = firstFireArms();
    m_fireArmsTemplate = first ? first->fireArmsTemplate() : nullptr;
    m_hasHeat = first && first->getHasHeat();
    if (m_template->m_initialised)
        return;
    // Bundles measure with the radius flag left in place and half the drag factor. Without a fire
    // arm the default facts are used, and their life of 0 leads to a carry of 0.
    const ProjectileFacts facts =
        m_fireArmsTemplate ? measureProjectile(m_fireArmsTemplate->projectileTemplate, false, 0.5f) : ProjectileFacts();
    const int ammo = getAmmo();
    m_template->init(facts.drag, facts.gravityModifier, m_fireArmsTemplate ? m_fireArmsTemplate->velocity : 0.0f,
                     facts.effect, ammo, ammo * getNMags());
    m_template->setCarry(facts.life);
}

// Comes from the bundle's own template and not from its first fire arm.
float WeaponBundle::getReloadTime() { return arms()->bundleTemplate()->reloadTime; }

bool WeaponBundle::operator==(const Weapon& other)
{
    auto& o = const_cast<Weapon&>(other);
    // Id 1 marks bundles and makes the cast valid. As with fire arms, it is the world object that
    // is compared.
    return o.getId() == 1 && static_cast<WeaponBundle&>(o).arms() == arms();
}

bool WeaponBundle::hasAutoReload()
{
    // Before init the first fire arms is looked up on the spot.
    const world::FireArmsTemplate* t = m_fireArmsTemplate;
    if (!t)
        if (world::FireArms* first = firstFireArms())
            t = first->fireArmsTemplate();
    return t && t->autoReload;
}

void WeaponBundle::setBotSkill(float skill, float startTime, float extraDeviation, bool)
{
    // The last argument has no name and is ignored: a bundle's deviation is not divided by the
    // skill term that a fire arm applies.
    arms()->setAIDeviation(botDeviation(skill, startTime, extraDeviation));
}

void WeaponBundle::fire()
{
    m_timeOfFiring = gameTime();
    ++s_shots;
}

// -------------------------------------------------------- WeaponBundleReal

int WeaponBundleReal::getAmmo() { return arms()->getTotalAmmo(); }

int WeaponBundleReal::getNMags()
{
    return arms()->getTotalAmmo() <= 0 ? -1 : static_cast<int>(arms()->getAmmo().size());
}

const std::vector<std::int32_t>& WeaponBundleReal::getMags() { return arms()->getAmmo(); }

Mat4 WeaponBundleReal::getAbsoluteTransformation() { return arms()->getFireArmsTransformation(); }

Vec3 WeaponBundleReal::getPosition() { return arms()->getFireArmsPosition(); }

void WeaponBundleReal::setFakeFire(bool on) { arms()->setFakeFire(on); }

bool WeaponBundleReal::getFakeFire()
{
    // setFakeFire goes to the bundle as a whole, but the state is read back from its first fire
    // arm. A bundle without one answers false.
    world::FireArms* first = firstFireArms();
    return first && first->getFakeFire();
}

// ------------------------------------------------------- WeaponBundleKnown

WeaponBundleKnown::WeaponBundleKnown(world::IObject* object, WeaponTemplate* weaponTemplate)
    : WeaponKnown(object, weaponTemplate)
{
    update();
}

void WeaponBundleKnown::init()
{
    // The base init runs first, and the snapshot from the constructor is then renewed, so that it
    // shows the weapon as it is after init.
    WeaponBundle::init();
    update();
}

bool WeaponBundleKnown::update()
{
    const std::vector<std::int32_t>& mags = arms()->getAmmo();
    // The bundle's count is a script float; no weapon holds more magazines
    // than a fire arm's template may.
    constexpr int kMostMagazines = 1000;
    const auto count = static_cast<std::size_t>(
        mox2::clampedInt<int>(arms()->bundleTemplate()->numOfMag, 0, kMostMagazines, 0));
    // The count is limited to the entries that exist: a template with 6 magazines and a list of 4
    // passes 4, so the copy is not asked for more than the list holds.
    copy(arms()->getFireArmsTransformation(), arms()->getFireArmsPosition(), arms()->getTotalAmmo(), mags,
         std::min(count, mags.size()), liveHeat());
    return true;
}

// ------------------------------------------------------------- KitTemplate

void KitTemplate::initFromObject(IAIObject* soldier)
{
    auto* object = mox2::keptCast<AIObject>(soldier);
    AIObjectPlugIn* plugIn = object ? object->getPlugIn(AIOUnit) : nullptr;
    // The id is checked before the static_cast to the unit plug-in. A soldier without that plug-in
    // leaves the battle strengths untouched.
    if (plugIn && plugIn->getId() == AIOUnit) {
        const std::vector<int>& strengths = static_cast<AIObjectUnit*>(plugIn)->m_battleStrengths;
        // Stops at the shorter of the two lists, so surplus source values are dropped and slots
        // without a source keep what they had.
        for (int i = 0; i < kBattleStrengths && i < static_cast<int>(strengths.size()); ++i)
            m_battleStrengths[i] = strengths[static_cast<std::size_t>(i)];
    }
    // Set even when no strengths were found, so a kit marked as initialised may still hold its
    // earlier values.
    m_initialised = true;
}

bool KitTemplate::setStrategicStrength(int index, int value)
{
    // An index outside the table is refused with false and nothing is written. setBattleStrength
    // does the same with its own limit.
    if (index < 0 || index >= kStrategicStrengths)
        return false;
    m_strategicStrengths[index] = value;
    return true;
}

bool KitTemplate::setBattleStrength(int index, int value)
{
    if (index < 0 || index >= kBattleStrengths)
        return false;
    m_battleStrengths[index] = value;
    return true;
}

} // namespace vorn::qz::ai
