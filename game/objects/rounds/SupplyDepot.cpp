/*
 * Gives ammunition, healing and repairs to players and vehicles near a depot, out of stocks that
 * refill over time. On the server, handleUpdate cuts time into fixed steps for update(), which
 * tops up the stocks, works out what this step may give and then walks the soldiers and the
 * vehicles. Those walks depend on m_reloading, m_giveCounts and m_healAmount, so the amounts must
 * be worked out first. Stocks, timers and template ids are matched to the template's supplies by
 * index, and a stock of -1 is unlimited. The menu icon queries at the end test position, team and
 * type and change nothing.
 */
#include "game/objects/rounds/SupplyDepot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/diagnostics/Debug.h"
#include "core/math/FloatToInt.h"
#include "core/math/Random.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/weapons/FireArms.h"

namespace vorn::mox2::world {

namespace {

// Without a game object this answers false, so such a depot isn't set up for updates.
bool isServer()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

// A stock below 0 other than the unlimited -1 counts as empty, so nothing
// ever gets negative units or negative healing.
float stockFrom(float amount)
{
    return amount < 0.0f && amount != -1.0f ? 0.0f : amount;
}

// trunc() into an int without overflow on script values (NaN gives 0).
int truncToInt(float value)
{
    constexpr int kMax = 2000000000;
    return clampedInt<int>(value, -kMax, kMax, 0);
}

float uniformDraw()
{
    return uniformFromRaw(Rand.getRaw());
}

IPlayerControlObject* controlOf(IObject* object)
{
    return object ? static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

bool isWeaponTemplate(const IObjectTemplate* t)
{
    return t && (t->getClassID() == CID_FireArmsTemplate || t->getClassID() == CID_HandFireArmsTemplate);
}

bool isSoldier(const IObject* object)
{
    return object && object->m_template && object->m_template->getClassID() == CID_QZSoldierTemplate;
}

// How much of a heal of g the stock pays: what the armour lacked.
float usedShare(float g, float lack)
{
    // With g 10 and lack 4, k is 6 and 4 is paid; with lack 25, k is negative and the full 10 is
    // paid. Fractions are dropped, so g 10.5 and lack 4 also pays 4. The lack has to be measured
    // before the heal, or it would already be smaller.
    const float k = std::trunc(g - lack);
    const float used = k < 0.0f ? std::trunc(g) : std::trunc(g - k);
    return std::max(used, 0.0f);
}

} // namespace

void* SupplyDepotTemplate::queryImplementation(unsigned int classId)
{
    // Unknown ids end in null here; the base class isn't asked, so the ids of the bases are listed
    // too.
    if (classId == CID_SupplyDepotTemplate || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* SupplyDepotTemplate::createObject() const
{
    return new SupplyDepot(this);
}

void SupplyDepotTemplate::addAmmoType(int type, float amount, float rate, float refill)
{
    // Type and supply go into two lists that must grow together, since a type's index is also used
    // to find its supply, stock, count and timer.
    m_ammoTypes.push_back(type);
    // Plain float division: a rate of 0 gives an infinite interval and the
    // entry hands out nothing. Only the health supply answers 0 there.
    m_ammo.push_back({amount, amount, rate, 1.0f / rate, refill});
}

void SupplyDepotTemplate::setHealth(float amount, float rate, float refill)
{
    // There is one health supply, so a second call replaces the first. The amount serves as both
    // the starting stock and the ceiling for refills.
    m_health = {amount, amount, rate, rate != 0.0f ? 1.0f / rate : 0.0f, refill};
}

void SupplyDepotTemplate::addVehicleType(const std::string& name, float amount, float rate, float refill)
{
    // Only the name is kept here; each depot looks up the template id when it is constructed.
    m_vehicleTypes.push_back(name);
    m_vehicles.push_back({amount, amount, rate, 1.0f / rate, refill});
}

bool SupplyDepotTemplate::hasAmmoType(int type) const
{
    return std::find(m_ammoTypes.begin(), m_ammoTypes.end(), type) != m_ammoTypes.end();
}

SupplyDepot::SupplyDepot(const SupplyDepotTemplate* t) : SimpleObject(t), m_depotTemplate(t), m_team(t->getTeam())
{
    copyStocks();
    m_giveCounts.assign(t->getAmmoSupplies().size(), 0);
    m_giveTimers.assign(t->getAmmoSupplies().size(), 0.0f);
    for (const std::string& name : t->getVehicleTypes()) {
        const IObjectTemplate* vehicle = objectTemplateManager ? objectTemplateManager->getTemplate(name) : nullptr;
        // A name without a template still takes a slot, as -1. Leaving it out would shift the
        // later ids away from their supplies.
        m_vehicleTemplateIds.push_back(vehicle ? static_cast<int>(vehicle->getId()) : -1);
    }
    if (isServer()) {
        // Starting at a random share of the interval spreads out the updates of depots that were
        // created together.
        m_updateTimer = uniformDraw() * t->getUpdateInterval();
        updateFlags(OF_HAS_UPDATE, OF_VISIBLE);
    }
}

SupplyDepot::~SupplyDepot()
{
    // This can follow the removal in destroy(), so the manager gets asked to remove a depot that
    // is already off its list.
    if (objectManager)
        objectManager->removeSupplyDepot(this);
}

// Fills the stocks from the template, for the constructor and for reset(). It reads
// m_depotTemplate, which must be set by then.
void SupplyDepot::copyStocks()
{
    m_ammoStock.clear();
    for (const auto& supply : m_depotTemplate->getAmmoSupplies())
        m_ammoStock.push_back(stockFrom(supply.amount));
    // Health is counted in whole points, while the other stocks keep their fractions. The
    // unlimited -1 passes through the truncation unchanged.
    m_healthStock = truncToInt(stockFrom(m_depotTemplate->getHealthSupply().amount));
    m_vehicleStock.clear();
    for (const auto& supply : m_depotTemplate->getVehicleSupplies())
        m_vehicleStock.push_back(stockFrom(supply.amount));
    // Any listed vehicle turns repairs on, even with an empty stock, because refilling may make it
    // usable later.
    m_repairs = !m_vehicleStock.empty();
    m_heals = m_depotTemplate->getHealRate() != 0.0f;
}

void SupplyDepot::init()
{
    SimpleObject::init();
    if (objectManager)
        objectManager->addSupplyDepot(this);
}

void SupplyDepot::destroy()
{
    if (objectManager) {
        objectManager->removeAllMessagesTo(this);
        objectManager->removeSupplyDepot(this);
    }
    Object::destroy();
}

void SupplyDepot::handleUpdate(float dt, unsigned int)
{
    const float interval = m_depotTemplate->getUpdateInterval();
    m_updateTimer += dt;
    // At most one step runs per frame, and the surplus stays in the timer. With an interval of 1,
    // a timer of 0.9 and a dt of 0.25 make 1.15: one step runs and 0.15 remains. After a very long
    // frame the missed steps are made up one per frame.
    if (m_updateTimer > interval) {
        m_updateTimer -= interval;
        update(interval);
    }
}

void SupplyDepot::reset()
{
    copyStocks();
    std::fill(m_giveTimers.begin(), m_giveTimers.end(), 0.0f);
    m_updateTimer = uniformDraw() * m_depotTemplate->getUpdateInterval();
}

void SupplyDepot::debugInfo() const
{
    // Nothing is drawn on a server; the walk stays for the debug build.
    float total = 0.0f;
    for (float stock : m_ammoStock)
        total += stock;
    for (float stock : m_vehicleStock)
        total += stock;
    (void)total;
}

bool SupplyDepot::hasVehicleType(int id) const
{
    return std::find(m_vehicleTemplateIds.begin(), m_vehicleTemplateIds.end(), id) != m_vehicleTemplateIds.end();
}

void SupplyDepot::update(float dt)
{
    // A destroyed depot neither gives nor refills. One without armour can't be destroyed in this
    // sense and keeps working.
    if (IArmor* armor = findArmor(); armor && armor->isDestroyed())
        return;
    // Set again below only if some type has a whole unit to give, so that other steps skip the
    // walk over the weapons.
    m_reloading = false;
    const auto& ammo = m_depotTemplate->getAmmoSupplies();
    for (std::size_t i = 0; i < ammo.size(); ++i) {
        float& stock = m_ammoStock[i];
        // Adding a refill to the -1 marker would turn an unlimited stock into a small finite one,
        // so it is left out. The ceiling is at least 0 even if the template's amount is negative.
        if (stock != -1.0f)
            stock = std::min(stock + dt * ammo[i].refill, std::max(ammo[i].maxAmount, 0.0f));
        // With nothing in stock the timer stands still, so no claim to units builds up in the
        // meantime.
        if (stock == 0.0f)
            continue;
        float& timer = m_giveTimers[i];
        timer -= dt;
        if (timer < 0.0f) {
            // The time below zero is turned into whole units, and just the time they stand for is
            // put back. At rate 2 and steps of 0.75 from a timer of 0, -0.75 gives 1 unit and
            // leaves -0.25; the next step reaches -1 and gives 2. A rate of 0 gives no units and
            // so never gets to the division.
            m_giveCounts[i] = truncToInt(-timer * ammo[i].rate);
            if (m_giveCounts[i] > 0) {
                m_reloading = true;
                timer += static_cast<float>(m_giveCounts[i]) / ammo[i].rate;
            }
        }
    }
    if (m_depotTemplate->getWorkOnSoldiers()) {
        if (m_heals) {
            const auto& health = m_depotTemplate->getHealthSupply();
            if (m_healthStock != -1) {
                const int maximum = std::max(truncToInt(health.maxAmount), 0);
                // Only whole points are added: a step of 0.5 at a refill of 3 adds 1.
                m_healthStock = std::min(m_healthStock + truncToInt(dt * health.refill), maximum);
                // The floor also keeps a negative refill from bringing the stock to -1, which
                // would read as unlimited.
                m_healthStock = std::max(m_healthStock, 0);
            }
            m_healAmount = std::max(dt * health.rate, 0.0f);
        }
        // Called even when the depot doesn't heal, since the same walk hands out ammunition.
        workOnSoldiers();
    }
    if (m_depotTemplate->getWorkOnVehicles()) {
        if (m_repairs) {
            const auto& vehicles = m_depotTemplate->getVehicleSupplies();
            for (std::size_t i = 0; i < vehicles.size(); ++i)
                if (m_vehicleStock[i] != -1.0f)
                    m_vehicleStock[i] = std::min(m_vehicleStock[i] + dt * vehicles[i].refill,
                                                 std::max(vehicles[i].maxAmount, 0.0f));
        }
        workOnVehicles();
    }
}

// Climbs to the topmost parent; an object without a parent is its own root, and null gives null.
IObject* SupplyDepot::rootOf(IObject* object) const
{
    while (object && object->m_parent)
        object = object->m_parent;
    return object;
}

bool SupplyDepot::withinRadius(const IObject* object) const
{
    const Vec3 offset = object->getAbsolutePosition() - getAbsolutePosition();
    const float radius = m_depotTemplate->getRadius();
    // Compares squares to avoid a root; an object exactly on the radius is inside.
    return offset.dot(offset) <= radius * radius;
}

void SupplyDepot::workOnSoldiers()
{
    if (!playerManager)
        return;
    IObject* ownRoot = rootOf(this);
    for (IPlayer* player : playerManager->getPlayers()) {
        qz::QZPlayer* record = qz::getQZPlayer(player);
        if (!record || !record->isAlive())
            continue;
        IObject* soldier = record->getSoldierVehicle();
        if (!soldier)
            continue;
        // A soldier attached to something is served only if the depot hangs on the same root, as
        // when both are in one vehicle. A soldier without a parent just needs to be near.
        if (soldier->m_parent && rootOf(soldier) != ownRoot)
            continue;
        if (!teamServed(record->getTeam()) || !withinRadius(soldier))
            continue;
        if (m_reloading)
            reloadAmmo(soldier);
        if (m_heals)
            heal(soldier);
    }
}

void SupplyDepot::heal(IObject* soldier)
{
    auto* body = dynamic_cast<SimpleObject*>(soldier);
    if (!isSoldier(soldier) || !body)
        return;
    IArmor* armor = body->ownArmor();
    if (!armor)
        return;
    // The heal is capped by what is left, unless the stock is unlimited.
    const float g = m_healthStock == -1 ? m_healAmount : std::min(m_healAmount, static_cast<float>(m_healthStock));
    const float lack = armor->getMaxHitPoints() - armor->getHitPoints();
    // Negative damage heals. The lack was taken above because the hit points change here.
    body->handleDamage(-g);
    // With 97 of 100 hit points and a heal of 5, the lack is 3 and the stock pays 3.
    if (m_healthStock != -1)
        m_healthStock = std::max(m_healthStock - truncToInt(usedShare(g, lack)), 0);
}

void SupplyDepot::workOnVehicles()
{
    if (!objectManager)
        return;
    for (const auto& [id, vehicle] : objectManager->getPcoMap()) {
        // Attached parts are passed over here; reloadAmmo reaches the positions through the root's
        // control.
        if (!vehicle || vehicle->m_parent)
            continue;
        IPlayerControlObject* control = controlOf(vehicle);
        if (!control || !teamServed(control->getTeam()))
            continue;
        // Soldiers have their own walk, and serving them here as well would give them ammunition
        // twice.
        if (!vehicle->m_template || isSoldier(vehicle))
            continue;
        if (!withinRadius(vehicle))
            continue;
        if (m_reloading)
            reloadAmmo(vehicle);
        if (m_repairs)
            repair(vehicle);
    }
}

void SupplyDepot::repair(IObject* vehicle)
{
    // An abandoned vehicle whose unused time has run out waits for removal.
    if (vehicle->m_template->getClassID() == CID_PlayerControlObjectTemplate)
        if (auto* control = dynamic_cast<PlayerControlObject*>(vehicle); control && control->getTimeToLiveUnusedLeft() == 0.0f)
            return;
    const int templateId = static_cast<int>(vehicle->m_template->getId());
    const auto& supplies = m_depotTemplate->getVehicleSupplies();
    for (std::size_t i = 0; i < supplies.size(); ++i) {
        // The index found here also picks the supply and the stock. The first match ends the
        // search, so a type listed twice uses its first entry.
        if (m_vehicleTemplateIds[i] != templateId)
            continue;
        auto* armor = static_cast<IArmor*>(vehicle->queryComponent(IID_IArmor, IID_IArmor));
        if (!armor)
            return;
        float& stock = m_vehicleStock[i];
        // The rate is the amount for one update and isn't scaled by the step's length. With rate
        // 20, stock 12 and a lack of 5, the heal is 12, the stock pays 5 and 7 remain.
        const float g = stock == -1.0f ? supplies[i].rate : std::min(supplies[i].rate, stock);
        if (g <= 0.0f)
            return;
        const float lack = armor->getMaxHitPoints() - armor->getHitPoints();
        armor->heal(g);
        if (stock != -1.0f)
            stock = std::max(stock - usedShare(g, lack), 0.0f);
        return;
    }
}

void SupplyDepot::reloadAmmo(IObject* object)
{
    IPlayerControlObject* control = nullptr;
    // Climbs from the object itself to the nearest one with a control, so both a soldier and a
    // vehicle can be passed in.
    for (IObject* o = object; o && !control; o = o->m_parent)
        control = controlOf(o);
    if (!control)
        return;
    const std::vector<int>& types = m_depotTemplate->getAmmoTypes();
    for (const auto& [position, pco] : control->getPcos()) {
        if (!pco)
            continue;
        for (IObject* weaponObject : pco->getWeapons()) {
            if (!weaponObject || !isWeaponTemplate(weaponObject->m_template))
                continue;
            auto* weapon = dynamic_cast<FireArms*>(weaponObject);
            if (!weapon)
                continue;
            for (std::size_t i = 0; i < types.size(); ++i) {
                const int count = m_giveCounts[i];
                if (count == 0 || weapon->getAmmoType() != types[i])
                    continue;
                // A reference, so each weapon served lowers what the next one can get, across all
                // soldiers and vehicles of the step.
                float& stock = m_ammoStock[i];
                if (stock == -1.0f) {
                    weapon->reloadAmmo(static_cast<unsigned int>(count));
                } else if (stock <= static_cast<float>(count)) {
                    // A stock that can't cover more than the count is offered in whole units.
                    // Below one unit nothing is given and the fraction stays to be refilled.
                    const int units = truncToInt(stock);
                    if (units <= 0)
                        continue;
                    // What the weapon hands back becomes the new stock: of 3.7, 3 are offered, and
                    // if 1 comes back the stock is 1.
                    stock = static_cast<float>(weapon->reloadAmmo(static_cast<unsigned int>(units)));
                } else {
                    const int left = weapon->reloadAmmo(static_cast<unsigned int>(count));
                    // Only what was taken is charged: a count of 10 with 4 handed back lowers the
                    // stock by 6.
                    stock -= static_cast<float>(count - left);
                }
            }
        }
    }
}

// Compares ammunition types only; neither the depot's stock nor the weapon's need for rounds plays
// a part.
bool SupplyDepot::usesDepotAmmo(IObject* object, bool allPositions) const
{
    IPlayerControlObject* control = nullptr;
    for (IObject* o = object; o && !control; o = o->m_parent)
        control = controlOf(o);
    if (!control)
        return false;
    const auto uses = [this](IPlayerControlObject* pco) {
        for (IObject* weaponObject : pco->getWeapons())
            if (auto* weapon = dynamic_cast<FireArms*>(weaponObject);
                weapon && isWeaponTemplate(weaponObject->m_template) &&
                m_depotTemplate->hasAmmoType(weapon->getAmmoType()))
                return true;
        return false;
    };
    if (!allPositions)
        return uses(control);
    for (const auto& [position, pco] : control->getPcos())
        if (pco && uses(pco))
            return true;
    return false;
}

bool SupplyDepot::showRepairIconInMenu(IPlayer* player)
{
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (!record || !m_depotTemplate->getWorkOnVehicles())
        return false;
    IObject* controlled = record->getVehicle();
    // A player on foot controls his own soldier, which is never repaired.
    if (!controlled || controlled == record->getSoldierVehicle() || !teamServed(record->getTeam()))
        return false;
    // Damage and stock aren't looked at, so the icon also shows for an intact vehicle of a listed
    // type.
    return withinRadius(controlled) && controlled->m_template &&
           hasVehicleType(static_cast<int>(controlled->m_template->getId()));
}

bool SupplyDepot::showHealIconInMenu(IPlayer* player)
{
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (!record || !m_depotTemplate->getWorkOnSoldiers())
        return false;
    IObject* soldier = record->getSoldierVehicle();
    if (!soldier)
        return false;
    const bool onFoot = record->getVehicle() == soldier;
    // The same rule as in workOnSoldiers: a seated soldier counts only when the depot shares his
    // root.
    if (!onFoot && rootOf(soldier) != rootOf(this))
        return false;
    return teamServed(record->getTeam()) && withinRadius(soldier) && m_depotTemplate->getHealRate() > 0.0f;
}

bool SupplyDepot::showAmmoIconInMenu(IPlayer* player)
{
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (!record || !teamServed(record->getTeam()))
        return false;
    IObject* soldier = record->getSoldierVehicle();
    IObject* controlled = record->getVehicle();
    if (!soldier || !controlled)
        return false;
    if (controlled == soldier)
        return m_depotTemplate->getWorkOnSoldiers() && withinRadius(soldier) && usesDepotAmmo(soldier, false);
    if (m_depotTemplate->getWorkOnVehicles()) {
        // Distance is measured at the root because workOnVehicles serves roots; a far part of a
        // large vehicle doesn't count by itself.
        IObject* root = rootOf(controlled);
        if (!withinRadius(root))
            return false;
        // At the root's own control all positions are searched; at any other position only that
        // position's weapons.
        if (usesDepotAmmo(controlled, controlled == root))
            return true;
    }
    // What remains is a seated soldier whose own weapons can be served because the depot is on the
    // same root.
    return m_depotTemplate->getWorkOnSoldiers() && rootOf(soldier) == rootOf(this) && withinRadius(soldier) &&
           usesDepotAmmo(soldier, false);
}

} // namespace vorn::mox2::world
