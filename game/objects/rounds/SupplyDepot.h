#pragma once
// A world object that refills the ammunition of weapons, heals soldiers and
// repairs listed vehicles within its radius, for one team or both. Every
// kind of supply gives from a stock at a rate and refills it over time; a
// stock of -1 never runs out. Depots work on the server only.

#include <string>
#include <vector>

#include "engine/world/objects/SimpleObject.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

class IPlayer;

class SupplyDepotTemplate : public SimpleObjectTemplate {
public:
    // One supply of a list: starting and maximum stock, rate, its inverse
    // and the refill per second.
    struct Supply {
        float amount = 0.0f;
        float maxAmount = 0.0f;
        float rate = 0.0f;
        float inverseRate = 0.0f;
        float refill = 0.0f;
    };

    std::uint32_t getClassID() const override { return CID_SupplyDepotTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setRadius(float radius) { m_radius = radius; }
    float getRadius() const { return m_radius; }
    void setTeam(int team) { m_team = team; }
    int getTeam() const { return m_team; }
    void setWorkOnVehicles(bool on) { m_workOnVehicles = on; }
    bool getWorkOnVehicles() const { return m_workOnVehicles; }
    void setWorkOnSoldiers(bool on) { m_workOnSoldiers = on; }
    bool getWorkOnSoldiers() const { return m_workOnSoldiers; }
    void setShowOn3dMap(bool on) { m_showOn3dMap = on; }
    bool getShowOn3dMap() const { return m_showOn3dMap; }

    void addAmmoType(int type, float amount, float rate, float refill);
    void setHealth(float amount, float rate, float refill);
    void addVehicleType(const std::string& name, float amount, float rate, float refill);
    bool hasAmmoType(int type) const;

    const std::vector<int>& getAmmoTypes() const { return m_ammoTypes; }
    const std::vector<Supply>& getAmmoSupplies() const { return m_ammo; }
    const std::vector<std::string>& getVehicleTypes() const { return m_vehicleTypes; }
    const std::vector<Supply>& getVehicleSupplies() const { return m_vehicles; }
    const Supply& getHealthSupply() const { return m_health; }
    float getHealRate() const { return m_health.rate; }
    float getUpdateInterval() const { return m_updateInterval; }

private:
    float m_radius = 2.0f;
    int m_team = 0;
    bool m_workOnVehicles = false;
    bool m_workOnSoldiers = true;
    bool m_showOn3dMap = false;
    std::vector<int> m_ammoTypes;
    std::vector<Supply> m_ammo;
    std::vector<std::string> m_vehicleTypes;
    std::vector<Supply> m_vehicles;
    // Unlimited; the maximum has no value of its own until setHealth.
    Supply m_health{-1.0f, 0.0f, 0.5f, 2.0f, 0.25f};
    float m_updateInterval = 0.5f;
};

class SupplyDepot : public SimpleObject {
public:
    explicit SupplyDepot(const SupplyDepotTemplate* t);
    ~SupplyDepot() override;

    void init() override;
    void destroy() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handleMessage(TemplateMessage, IPlayer*) override {}

    // One depot pass over dt seconds.
    void update(float dt);
    // The template's stocks again; the give counts stay.
    void reset();
    void debugInfo() const;

    bool getWorkOnVehicles() const { return m_depotTemplate->getWorkOnVehicles(); }
    bool getWorkOnSoldiers() const { return m_depotTemplate->getWorkOnSoldiers(); }
    bool isHealing() const { return m_depotTemplate->getHealRate() > 0.0f; }
    bool isRepairing() const { return !m_depotTemplate->getVehicleSupplies().empty(); }
    bool isReloading() const { return !m_depotTemplate->getAmmoSupplies().empty(); }
    bool hasVehicleType(int id) const;

    bool showRepairIconInMenu(IPlayer* player);
    bool showHealIconInMenu(IPlayer* player);
    bool showAmmoIconInMenu(IPlayer* player);

    // Read by tests and the debug output.
    const std::vector<float>& ammoStock() const { return m_ammoStock; }
    const std::vector<int>& giveCounts() const { return m_giveCounts; }
    const std::vector<float>& giveTimers() const { return m_giveTimers; }
    int healthStock() const { return m_healthStock; }
    const std::vector<float>& vehicleStock() const { return m_vehicleStock; }
    float updateTimer() const { return m_updateTimer; }
    int getTeam() const { return m_team; }

private:
    void copyStocks();
    bool teamServed(int team) const { return m_team == 0 || team == m_team; }
    bool withinRadius(const IObject* object) const;
    IObject* rootOf(IObject* object) const;
    void workOnSoldiers();
    void workOnVehicles();
    void reloadAmmo(IObject* object);
    void heal(IObject* soldier);
    void repair(IObject* vehicle);
    bool usesDepotAmmo(IObject* object, bool allPositions) const;

    const SupplyDepotTemplate* m_depotTemplate;
    int m_team;
    std::vector<float> m_ammoStock;
    std::vector<int> m_giveCounts;
    std::vector<float> m_giveTimers;
    int m_healthStock = -1;
    std::vector<float> m_vehicleStock;
    std::vector<int> m_vehicleTemplateIds;
    float m_healAmount = 0.0f;
    bool m_repairs = false;
    bool m_reloading = false;
    bool m_heals = false;
    float m_updateTimer = 0.0f;
};

} // namespace vorn::mox2::world
