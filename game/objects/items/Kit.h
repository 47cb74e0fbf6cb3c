#pragma once
// A soldier's equipment set: an item whose children are the weapons and
// tools of one soldier class. A dropped kit lies in the world for a while;
// kit templates also carry the texts of each kit type and the movement
// factors of soldiers that carry them.

#include <map>
#include <string>
#include <vector>

#include "game/objects/items/Item.h"
#include "game/objects/templates/GameTemplateEnums.h"

namespace vorn::mox2::world {

class KitTemplate : public ItemTemplate {
public:
    KitTemplate();

    std::uint32_t getClassID() const override { return CID_KitTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override { return BundleTemplate::preCache(); }
    // Leaves out the weapons custom combat disables.
    void addBundleChilds(IObject* parent) const override;

    void setTimeToLiveAftherDeath(float seconds) { m_timeToLiveAftherDeath = seconds; }
    float getTimeToLiveAftherDeath() const { return m_timeToLiveAftherDeath; }
    void setType(qz::KitType type) { m_type = type; }
    qz::KitType getType() const { return m_type; }
    void setHealthBarIcon(const std::string& name) { m_healthBarIcon = name; }
    const std::string& getHealthBarIcon() const { return m_healthBarIcon; }
    void setHealthBarFullIcon(const std::string& name) { m_healthBarFullIcon = name; }
    const std::string& getHealthBarFullIcon() const { return m_healthBarFullIcon; }
    void addWeaponIcon(const std::string& name) { m_weaponIcons.push_back(name); }
    const std::vector<std::string>& getWeaponIcons() const { return m_weaponIcons; }
    void setKitSpeedFactor(float factor) { m_speedFactor = factor; }
    float getKitSpeedFactor() const { return m_speedFactor; }
    void setKitAccelFactor(float factor) { m_accelFactor = factor; }
    float getKitAccelFactor() const { return m_accelFactor; }
    std::vector<int>& getIntList() { return m_intList; }
    const std::vector<int>& getIntList() const { return m_intList; }

    // The first text given for a kit type stays, whichever template gave it.
    void setKitIcon(int type, const std::string& name);
    void setKitName(int type, const std::string& name);
    void setKitActiveName(int type, const std::string& name);
    // The text of this template's kit type; "" without one.
    std::string getKitIcon() const;
    std::string getKitName() const;
    std::string getKitActiveName() const;
    // The kit type of the last text call; -1 before the first.
    int getKitIndex() const { return m_kitIndex; }

    static std::map<int, std::string> m_kitIconMap;
    static std::map<int, std::string> m_kitNameMap;
    static std::map<int, std::string> m_kitActiveNameMap;

private:
    std::string lookUp(const std::map<int, std::string>& table) const;

    float m_timeToLiveAftherDeath = 30.0f;
    std::vector<int> m_intList;
    qz::KitType m_type = static_cast<qz::KitType>(9);
    int m_kitIndex = -1;
    std::string m_healthBarIcon;
    std::string m_healthBarFullIcon;
    // Blanked where custom combat drops a weapon, so the display skips it.
    mutable std::vector<std::string> m_weaponIcons;
    float m_speedFactor = 1.0f;
    float m_accelFactor = 999999.0f;
};

class Kit : public Item {
public:
    explicit Kit(const KitTemplate* t);
    ~Kit() override;

    void init() override;
    void destroy() override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;
    bool handlePickup(IPlayer* player, IObject* container) override;
    // On the server an enabled kit lives timeToLiveAftherDeath seconds more.
    bool enable() override;

    // The networkables of the fire arms children.
    virtual void addWeaponsToNetworkManager();
    virtual void removeWeaponsFromNetworkManager();

    // Marks the children other than object inactive; true at the first whose
    // item index is itemIndex.
    bool checkIfPartExists(IObject* object, int itemIndex);

    const KitTemplate* kitTemplate() const { return static_cast<const KitTemplate*>(m_template); }
};

// The soldier's side of a pick-up; the soldier implements it.
class IKitCarrier {
public:
    virtual void pickupKit(Kit* kit) = 0;

protected:
    ~IKitCarrier() = default;
};

} // namespace vorn::mox2::world
