/*
 * Implements the views that an information record delegates to, each of which reaches through the
 * record to its AI object's plug-in and answers with a neutral value when the object or plug-in is
 * absent. Real views mostly ask the plug-in at each call, while known views copy its answers in
 * setTime and serve the copies until the next refresh. The unit view combines its siblings: it
 * reads hit points from the physical view and rounds from the armament view, then scales the
 * unit's strengths by the result. A refresh therefore has to reach the physical view before the
 * unit view.
 */
#include "game/ai/AIKnowledge/InformationPlugIns.h"

#include "core/classes/KeptCast.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/Weapon.h"

#include <algorithm>
#include <limits>

namespace vorn::qz::ai {

using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(IPIPhysicalReal, g_physicalRealPool, 1024)
AI_POOLED_CLASS_DEFINE(IPIPhysicalKnown, g_physicalKnownPool, 20)
AI_POOLED_CLASS_DEFINE(IPICover, g_coverPool, 20)
AI_POOLED_CLASS_DEFINE(IPIMobileReal, g_mobileRealPool, 10)
AI_POOLED_CLASS_DEFINE(IPIMobileKnown, g_mobileKnownPool, 10)
AI_POOLED_CLASS_DEFINE(IPIUnit, g_unitPool, 20)
AI_POOLED_CLASS_DEFINE(IPIArmamentReal, g_armamentRealPool, 10)
AI_POOLED_CLASS_DEFINE(IPIArmamentKnown, g_armamentKnownPool, 10)
AI_POOLED_CLASS_DEFINE(IPIControlInfo, g_controlPool, 10)
AI_POOLED_CLASS_DEFINE(IPIControlInfo3d, g_control3dPool, 5)

namespace {

// Without an AI clock the time is 0, so views can still be built and refreshed.
float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// The static_cast has no check of its own, so the plug-in's id must match the slot first; a
// mismatch reads as no plug-in. PlugIn has to be the class that belongs to slot.
template <class PlugIn>
PlugIn* plugInOf(const Information* record, AIObjectFlags slot)
{
    AIObject* object = record ? record->m_object : nullptr;
    AIObjectPlugIn* p = object ? object->getPlugIn(slot) : nullptr;
    return p && p->getId() == slot ? static_cast<PlugIn*>(p) : nullptr;
}

} // namespace

// Looks the plug-in up again only when the record's object or that object's m_plugInSets count
// differs from the kept pair. A null result is kept too, so repeated questions about an absent
// plug-in stay cheap. Each KeptPlugIn must be asked for one slot only, because the slot is not
// part of the comparison.
AIObjectPlugIn* KeptPlugIn::of(const Information* record, int slot) const
{
    AIObject* object = record ? record->m_object : nullptr;
    // An object that does not count its plug-in changes gives no sign that a kept pointer went
    // stale, so it is searched at every call.
    if (!object || !object->m_countsPlugIns)
        return plugInOf<AIObjectPlugIn>(record, static_cast<AIObjectFlags>(slot));
    if (object != m_object || object->m_plugInSets != m_sets) {
        m_plugIn = plugInOf<AIObjectPlugIn>(record, static_cast<AIObjectFlags>(slot));
        m_object = object;
        m_sets = object->m_plugInSets;
    }
    return m_plugIn;
}

namespace {

// The handle that object's AI object holds for side, made on demand.
int handleFor(IAIObject* object, int side)
{
    auto* ai = mox2::keptCast<AIObject>(object);
    return ai ? ai->getInformation(side) : -1;
}

// Returned by reference when there is no plug-in, so both must outlive the call; a local would
// leave the caller with a dangling reference.
const std::vector<Weapon*> noWeapons;
const mox2::LocalBoundingBox emptyBox;

} // namespace

// ---------------------------------------------------------------- physical

AIObjectPhysical* IPIPhysicalBase::plugIn() const { return plugInOf<AIObjectPhysical>(m_information, AIOPhysical); }

// Keeps the template under the same change count as KeptPlugIn. A null template is never served
// from the kept value, so the search repeats until one is found.
AITemplatePhysical* IPIPhysicalBase::physicalTemplate() const
{
    AIObject* object = m_information ? m_information->m_object : nullptr;
    const bool keepable = object && object->m_countsPlugIns;
    if (keepable && m_keptTemplate && m_keptPlugInSets == object->m_plugInSets)
        return m_keptTemplate;
    AIObjectPhysical* p = plugIn();
    AITemplatePhysical* t = p ? p->m_template : nullptr;
    if (keepable) {
        m_keptTemplate = t;
        m_keptPlugInSets = object->m_plugInSets;
    }
    return t;
}

// Current hit points over the template's maximum: 50 of 200 gives 0.25. A missing plug-in leaves
// the maximum at 0, which both avoids the division and keeps p from being dereferenced. A plug-in
// that is present must have a template.
float IPIPhysicalBase::liveHealth() const
{
    AIObjectPhysical* p = plugIn();
    const float maximum = p ? p->m_template->m_hitPoints : 0.0f;
    return maximum > 0.0f ? p->getHealth() / maximum : 0.0f;
}

// Maps the curve's 0 to 1 onto 0.5 to 1, so a curve value of 0.5 gives 0.75 and a wreck still
// keeps half.
float IPIPhysicalBase::modFor(float health) { return 0.5f + 0.5f * SCurve::calculate(health); }

// Reads one template field through a member pointer, giving the getters below one shared null
// check; without a template they answer T(), which is zero for numbers.
template <class T>
T IPIPhysicalBase::templateValue(T AITemplatePhysical::*field) const
{
    AITemplatePhysical* t = physicalTemplate();
    return t ? t->*field : T();
}

float IPIPhysicalBase::getMaxHealth() { return templateValue(&AITemplatePhysical::m_hitPoints); }

// Null without a physical plug-in, so callers check before using or deleting the box.
mox2::BoundingBox* IPIPhysicalBase::getBoundingBox()
{
    AIObjectPhysical* p = plugIn();
    return p ? p->getCurrentBoundingBox() : nullptr;
}

const mox2::LocalBoundingBox& IPIPhysicalBase::getLocalBoundingBox()
{
    AIObjectPhysical* p = plugIn();
    return p ? p->getLocalBoundingBox() : emptyBox;
}

float IPIPhysicalBase::getRadius() { return templateValue(&AITemplatePhysical::m_radius); }

Vec3 IPIPhysicalBase::getSphereLocalOffset() const
{
    AIObjectPhysical* p = plugIn();
    return p ? p->getSphereLocalOffset() : Vec3();
}

float IPIPhysicalBase::getSmallestRadius() const
{
    AIObjectPhysical* p = plugIn();
    return p ? p->getSmallestRadius() : 0.0f;
}

float IPIPhysicalBase::getSubSpheres2d(std::vector<mox2::Pos2>& centres) const
{
    AIObjectPhysical* p = plugIn();
    return p ? p->getSubSpheres2d(centres) : 0.0f;
}

float IPIPhysicalBase::getBestArmour() { return templateValue(&AITemplatePhysical::m_bestArmour); }

int IPIPhysicalBase::getStrengthType() { return templateValue(&AITemplatePhysical::m_strType); }

float IPIPhysicalBase::getVolume() { return templateValue(&AITemplatePhysical::m_volume); }

float IPIPhysicalBase::getMass() { return templateValue(&AITemplatePhysical::m_mass); }

int IPIPhysicalBase::getMaterial() const
{
    AIObjectPhysical* p = plugIn();
    return p ? p->getMaterial() : 0;
}

IPIPhysicalReal::IPIPhysicalReal(Information* record) : IPIPhysicalBase(record) {}

void IPIPhysicalReal::setTime() { setTime(gameTime()); }

void IPIPhysicalReal::setTime(float) { m_mod = modFor(liveHealth()); }

// Refreshes first, so the modifier follows the hit points even between refreshes of the record.
float IPIPhysicalReal::getMod()
{
    setTime();
    return m_mod;
}

// Without a plug-in the object counts as touching land and point is left as the caller passed it.
bool IPIPhysicalReal::isTouchingLand(Vec3& point)
{
    AIObjectPhysical* p = plugIn();
    return p ? p->isTouchingLand(point) : true;
}

IPIPhysicalKnown::IPIPhysicalKnown(Information* record) : IPIPhysicalBase(record) {}

void IPIPhysicalKnown::setTime() { setTime(gameTime()); }

// The modifier is worked out from the health just stored, so the two agree until the next refresh.
// Without a plug-in health drops to 0, but the last contact answer stays.
void IPIPhysicalKnown::setTime(float)
{
    m_health = liveHealth();
    m_mod = modFor(m_health);
    if (AIObjectPhysical* p = plugIn())
        m_touchingLand = p->isTouchingLand(m_contactPoint);
}

bool IPIPhysicalKnown::isTouchingLand(Vec3& point)
{
    point = m_contactPoint;
    return m_touchingLand;
}

// ------------------------------------------------------------------- cover

IPICover::IPICover(Information* record) : InformationPlugIn(record) { build(); }

// The polygon belongs to this view alone, and build replaces it, so a pointer to it must not be
// held across a refresh.
IPICover::~IPICover() { delete m_polygon; }

void IPICover::build()
{
    delete m_polygon;
    // Cleared at once, because the paths below may end without making a new polygon and the next
    // build or the destructor would delete the old one again.
    m_polygon = nullptr;
    AIObject* object = m_information ? m_information->m_object : nullptr;
    if (!object)
        return;
    auto* cover = plugInOf<AIObjectCover>(m_information, AIOCover);
    // The template's own outline wins when the object is flagged for cover and has one; otherwise
    // the outline is derived from the physical bounding box.
    if ((object->getFlags() & (1u << AIOCover)) && cover && cover->m_template->m_polygon) {
        m_polygon = cover->m_template->m_polygon->fromTransform(object->getTransformation());
        return;
    }
    if (auto* physical = plugInOf<AIObjectPhysical>(m_information, AIOPhysical)) {
        mox2::BoundingBox* box = physical->getCurrentBoundingBox();
        m_polygon = new mox2::PlanePolygon(box, m_information->getTransformation());
        // The box was made for this call and is owned here.
        delete box;
    }
}

void IPICover::setTime() { setTime(gameTime()); }

void IPICover::setTime(float) { build(); }

// ------------------------------------------------------------------ mobile

namespace {

AIObjectMobile* mobileOf(const Information* record) { return plugInOf<AIObjectMobile>(record, AIOMobile); }

// The handle of the sector the record's mobile plug-in m stands in, -1 for none.
int sectorHandle(const Information* record, AIObjectMobile* m)
{
    IAIObject* sector = m ? m->getSector() : nullptr;
    return sector ? handleFor(sector, const_cast<Information*>(record)->getSide()) : -1;
}

} // namespace

AIObjectMobile* IPIMobileReal::plugIn() const
{
    return static_cast<AIObjectMobile*>(m_kept.of(m_information, AIOMobile));
}

Vec3 IPIMobileReal::getAccel()
{
    AIObjectMobile* m = plugIn();
    return m ? m->getAccel() : Vec3();
}

Vec3 IPIMobileReal::getSpeed()
{
    AIObjectMobile* m = plugIn();
    return m ? m->getSpeed() : Vec3();
}

Vec3 IPIMobileReal::getRotationalSpeed()
{
    AIObjectMobile* m = plugIn();
    return m ? m->getRotationalSpeed() : Vec3();
}

bool IPIMobileReal::getValidPosition(Vec3& out)
{
    AIObjectMobile* m = plugIn();
    return m && m->getValidPosition(out);
}

float IPIMobileReal::getSoundSphereRadius() const
{
    AIObjectMobile* m = plugIn();
    return m ? m->getSoundSphereRadius() : 0.0f;
}

void IPIMobileReal::getPositionEstimate(Vec3& out) { out = m_information->getPosition(); }

// Carries the live position along a straight line at the current speed: at 10 units a second, a
// time 3 seconds ahead lands 30 units further on. A time before now extrapolates backwards.
void IPIMobileReal::getPositionEstimate(float time, Vec3& out)
{
    out = m_information->getPosition() + getSpeed() * (time - gameTime());
}

int IPIMobileReal::getSector() const
{
    return sectorHandle(m_information, plugIn());
}

int IPIMobileReal::getLastPassedPortal() const
{
    AIObjectMobile* m = plugIn();
    return m ? m->getLastPassedPortal() : -1;
}

IPIMobileKnown::IPIMobileKnown(Information* record) : IPIMobile(record) {}

void IPIMobileKnown::setTime() { setTime(gameTime()); }

// Without a mobile plug-in nothing is touched, so the previous snapshot and its m_time stay
// together.
void IPIMobileKnown::setTime(float time)
{
    AIObjectMobile* m = mobileOf(m_information);
    if (!m)
        return;
    m_speed = m->getSpeed();
    m_rotationalSpeed = m->getRotationalSpeed();
    m_time = time;
    m_sector = sectorHandle(m_information, m);
    m_lastPassedPortal = m->getLastPassedPortal();
    // Fetched into a local so that a failed query cannot overwrite the last valid position.
    Vec3 valid;
    m_hasValidPosition = m->getValidPosition(valid);
    if (m_hasValidPosition)
        m_validPosition = valid;
}

// Leaves out untouched when the snapshot holds no valid position.
bool IPIMobileKnown::getValidPosition(Vec3& out)
{
    if (m_hasValidPosition)
        out = m_validPosition;
    return m_hasValidPosition;
}

float IPIMobileKnown::getSoundSphereRadius() const
{
    AIObjectMobile* m = mobileOf(m_information);
    return m ? m->getSoundSphereRadius() : 0.0f;
}

void IPIMobileKnown::getPositionEstimate(Vec3& out) { getPositionEstimate(gameTime(), out); }

// The travelled distance is weighted by how far the record is still trusted at that time. With
// speed 10, 4 seconds since the snapshot and security 0.5, the estimate moves 20 units instead of
// 40; at security 0 it falls back to the recorded position.
void IPIMobileKnown::getPositionEstimate(float time, Vec3& out)
{
    out = m_information->getPosition() + m_speed * (m_information->getSecurity(time) * (time - m_time));
}

void IPIMobileDummy::getPositionEstimate(Vec3& out) const { out = m_information->getPosition(); }

void IPIMobileDummy::getPositionEstimate(float time, Vec3& out) const
{
    out = m_information->getPosition() + m_speed * (time - gameTime());
}

// -------------------------------------------------------------------- unit

IPIUnit::IPIUnit(Information* record)
    : InformationPlugIn(record), m_ammoTime(-std::numeric_limits<float>::infinity())
{
    // The ammunition time starts at minus infinity so that this first getAmmo counts even at time
    // 0. Its result is assigned here because the early exits return 1 without writing m_ammo. The
    // strength lists must have their sizes before setTime, which fills them but never resizes
    // them.
    const float now = gameTime();
    m_ammo = getAmmo(now);
    m_condition = 1.0f;
    if (IAISettings* settings = IAISettings::instance) {
        m_battleStrengths.assign(static_cast<std::size_t>(std::max(settings->getNBattleStrengths(), 0)), 0.0f);
        m_strategicStrengths.assign(static_cast<std::size_t>(std::max(settings->getNStrategicStrengths(), 0)), 0.0f);
    }
    setTime(now);
}

AIObjectUnit* IPIUnit::plugIn() const { return plugInOf<AIObjectUnit>(m_information, AIOUnit); }

// The fraction of the template's full load left, counted at most once per time: a time not later
// than the last count returns the kept value. Weapons holding 30 and 90 rounds against a total of
// 240 give 0.5.
float IPIUnit::getAmmo(float time)
{
    if (m_ammoTime >= time)
        return m_ammo;
    m_ammoTime = time;
    auto* armament = m_information ? static_cast<IPIArmament*>(m_information->getPlugIn(IPTArmament)) : nullptr;
    if (!armament)
        return 1.0f;
    long long sum = 0;
    for (Weapon* weapon : armament->getWeapons()) {
        // Weapon lists can have empty slots, as the known armament view's copies do.
        if (!weapon)
            continue;
        const int ammo = weapon->getAmmo();
        // One weapon with a negative count makes the whole unit count as fully supplied, whatever
        // the others hold.
        if (ammo < 0)
            return 1.0f; // unlimited
        sum += ammo;
    }
    AIObjectUnit* unit = plugIn();
    // A template not yet measured (-1) counts as no total.
    const int total = unit ? unit->m_template->m_ammo : 0;
    m_ammo = total <= 0 ? 1.0f : static_cast<float>(sum) / static_cast<float>(total);
    return m_ammo;
}

// Ammunition weighs twice as much as health, on a floor of 0.25. With curve values of 0.5 for
// health and 1 for ammunition the result is 0.125 + 0.75 = 0.875. It reads the stored m_ammo, so
// getAmmo has to run first for a current answer.
void IPIUnit::updateCondition()
{
    // Without a physical view the unit counts as healthy.
    auto* physical = m_information ? static_cast<IPIPhysical*>(m_information->getPlugIn(IPTPhysical)) : nullptr;
    const float health = physical ? physical->getHealth() : 1.0f;
    m_condition = SCurve::calculate(health) * 0.25f + (SCurve::calculate(m_ammo) * 0.5f + 0.25f);
}

// Scales the unit's integer strengths by the condition: 40 at 0.875 becomes 35.
void IPIUnit::calculateStrengths()
{
    m_condition = std::clamp(m_condition, 0.0f, 1.0f);
    AIObjectUnit* unit = plugIn();
    // The unit's own lists, read as its getters do: 0 past their ends.
    const auto scale = [this](std::vector<float>& out, const std::vector<int>* strengths) {
        // The output keeps the size the settings gave it: surplus entries of the unit's list are
        // ignored, and missing ones are zeroed below so that no earlier value survives.
        const std::size_t known = strengths ? std::min(strengths->size(), out.size()) : 0;
        for (std::size_t i = 0; i < known; ++i)
            out[i] = static_cast<float>((*strengths)[i]) * m_condition;
        for (std::size_t i = known; i < out.size(); ++i)
            out[i] = 0.0f * m_condition;
    };
    scale(m_battleStrengths, unit ? &unit->m_battleStrengths : nullptr);
    scale(m_strategicStrengths, unit ? &unit->m_strategicStrengths : nullptr);
}

void IPIUnit::setTime() { setTime(gameTime()); }

// The order matters: the condition reads the ammunition, and the strengths read the condition.
void IPIUnit::setTime(float time)
{
    getAmmo(time);
    updateCondition();
    calculateStrengths();
}

// The answer is a record handle for side, not for the unit's own side, and asking may create that
// record; -1 means no occupier.
int IPIUnit::getOccupier(int side)
{
    AIObjectUnit* unit = plugIn();
    IAIObject* occupier = unit ? unit->getOccupier() : nullptr;
    return occupier ? handleFor(occupier, side) : -1;
}

int IPIUnit::getOccupiedObject(int side)
{
    AIObjectUnit* unit = plugIn();
    IAIObject* vehicle = unit ? unit->getOccupiedObject() : nullptr;
    return vehicle ? handleFor(vehicle, side) : -1;
}

// ---------------------------------------------------------------- armament

int IPIArmament::getWeaponIdFromActivationId(int input, int fireInput)
{
    return AIObjectArmament::getWeaponIdFromActivationId(input, fireInput);
}

// Searches at every call because this interface has no kept plug-in; IPIArmamentBase overrides it
// with the kept lookup.
Weapon* IPIArmament::getLastFiredWeapon()
{
    auto* armament = plugInOf<AIObjectArmament>(m_information, AIOArmament);
    return armament ? armament->getLastFiredWeapon() : nullptr;
}

AIObjectArmament* IPIArmamentBase::plugIn() const
{
    return static_cast<AIObjectArmament*>(m_kept.of(m_information, AIOArmament));
}

Weapon* IPIArmamentBase::getLastFiredWeapon()
{
    AIObjectArmament* armament = plugIn();
    return armament ? armament->getLastFiredWeapon() : nullptr;
}

void IPIArmamentBase::setActiveWeapon(int slot, int side)
{
    if (AIObjectArmament* p = plugIn())
        p->setActiveWeapon(slot, side);
}

bool IPIArmamentBase::isAntiAircraft() const
{
    AIObjectArmament* p = plugIn();
    return p && p->m_template->m_isAntiAircraft;
}

bool IPIArmamentBase::isAIStationaryFreePos() const
{
    AIObjectArmament* p = plugIn();
    return p && p->m_template->m_aiStationaryFreePos;
}

Vec3 IPIArmamentBase::AIStationaryFreePosEntryPoint() const
{
    AIObjectArmament* p = plugIn();
    return p ? p->m_template->m_aiStationaryFreePosEntryPoint : Vec3();
}

void IPIArmamentBase::rearm(float amount, int side)
{
    if (AIObjectArmament* p = plugIn())
        p->rearm(amount, side);
}

int IPIArmamentReal::getActiveWeapon() const
{
    AIObjectArmament* p = plugIn();
    return p ? p->getActiveWeapon() : -1;
}

Weapon* IPIArmamentReal::getWeapon(int slot)
{
    AIObjectArmament* p = plugIn();
    return p ? p->getWeapon(slot) : nullptr;
}

// The reference is to the plug-in's own list, or to the shared empty one, so callers can loop
// without a null check.
const std::vector<Weapon*>& IPIArmamentReal::getWeapons()
{
    AIObjectArmament* p = plugIn();
    return p ? p->getWeapons() : noWeapons;
}

IPIArmamentKnown::IPIArmamentKnown(Information* record) : IPIArmamentBase(record) { updateWeaponsInternal(); }

IPIArmamentKnown::~IPIArmamentKnown() { clear(); }

// Gives up each copy through release and empties its slot, so a second call does nothing more. The
// list keeps its length.
void IPIArmamentKnown::clear()
{
    for (Weapon*& weapon : m_weapons) {
        if (weapon)
            weapon->release();
        weapon = nullptr;
    }
}

// Copies the live weapons slot by slot, keeping their indices so that the active slot number fits
// both lists. Live kinds 0, none and 1 give three slots with the middle one null; a weapon of
// another kind leaves a null slot too.
void IPIArmamentKnown::updateWeaponsInternal()
{
    // Must come before the resize, which could otherwise drop copies that were never released.
    clear();
    AIObjectArmament* p = plugIn();
    m_weapons.resize(p ? p->getWeapons().size() : 0, nullptr);
    for (std::size_t slot = 0; p && slot < m_weapons.size(); ++slot) {
        Weapon* weapon = p->getWeapons()[slot];
        if (!weapon)
            continue;
        // Copies take no shots: they are never initialised.
        switch (weapon->getId()) {
        case 0:
            m_weapons[slot] = new WeaponFireArmKnown(weapon->getObject(), weapon->getTemplate());
            break;
        case 1:
            m_weapons[slot] = new WeaponBundleKnown(weapon->getObject(), weapon->getTemplate());
            break;
        default:
            break;
        }
    }
    m_activeWeapon = p ? p->getActiveWeapon() : -1;
    m_dirty = false;
}

// Lets the const getters rebuild on demand. A rebuild releases the old copies, so weapon pointers
// obtained earlier should be fetched again.
void IPIArmamentKnown::rebuildIfDirty() const
{
    if (m_dirty)
        const_cast<IPIArmamentKnown*>(this)->updateWeaponsInternal();
}

void IPIArmamentKnown::setTime() { setTime(gameTime()); }

// Rebuilding first means update runs on the current copies, not on ones about to be released.
void IPIArmamentKnown::setTime(float)
{
    rebuildIfDirty();
    for (Weapon* weapon : m_weapons)
        if (weapon)
            weapon->update();
}

// The slot recorded at the last rebuild, -1 when there was no armament plug-in.
int IPIArmamentKnown::getActiveWeapon() const
{
    rebuildIfDirty();
    return m_activeWeapon;
}

// A slot outside the list gives null, as does one whose weapon was not copied.
Weapon* IPIArmamentKnown::getWeapon(int slot)
{
    rebuildIfDirty();
    return slot >= 0 && slot < static_cast<int>(m_weapons.size()) ? m_weapons[static_cast<std::size_t>(slot)]
                                                                   : nullptr;
}

const std::vector<Weapon*>& IPIArmamentKnown::getWeapons()
{
    rebuildIfDirty();
    return m_weapons;
}

} // namespace vorn::qz::ai
