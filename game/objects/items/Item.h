#pragma once
// Things a soldier carries (weapons, tools, kits, flags) and the parts he
// wears (packs, helmets). An item records its owner and type, is switched
// off while put away, carries a team and spins slowly while it lies free;
// a kit part shows the geometry of its wearer's team and hangs on a bone.

#include <map>
#include <string>

#include "engine/world/objects/Bundle.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/items/IItemObject.h"
#include "net/networkables/ItemFace.h"

namespace vorn::mox2::world {

class ItemTemplate : public BundleTemplate, public IItemTemplate {
public:
    ItemTemplate() = default;

    int addRef() override { return BundleTemplate::addRef(); }
    int release() override { return BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_ItemTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setItemIndex(int index) override { m_itemIndex = index; }
    int getItemIndex() const override { return m_itemIndex; }
    void setItemType(int type) override { m_itemType = type; }
    int getItemType() const override { return m_itemType; }

    virtual void setTeam(int team) { m_team = team; }
    virtual int getTeam() const { return m_team; }
    virtual void setTeamChange(bool on) { m_teamChange = on; }
    virtual bool getTeamChange() const { return m_teamChange; }
    void setYawSpeed(float degrees) { m_yawSpeed = degrees; }
    float getYawSpeed() const { return m_yawSpeed; }

private:
    float m_yawSpeed = 1.0f; // degrees per update
    int m_itemIndex = -1;
    int m_itemType = -1;
    int m_team = -1;
    bool m_teamChange = false;
};

class Item : public Bundle, public IItemObject, public IItemFace {
public:
    explicit Item(const ItemTemplate* t);

    int addRef() override { return Bundle::addRef(); }
    int release() override { return Bundle::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void initNetworkableComp() override;

    bool handlePickup(IPlayer* player, IObject* container) override;
    bool handleDrop(IPlayer* player, IObject* container) override;
    void setOwnerId(int id) override { m_ownerId = id; }
    int getOwnerId() const override { return m_ownerId; }
    void setItemType(int type) override { m_itemType = type; }
    int getItemType() const override { return m_itemType; }
    bool enable() override;
    void disable() override;
    bool isEnabled() const override { return m_enabled; }
    // Taken only when the template allows team changes.
    void setTeam(int team) override;
    int getTeam() const override { return m_team; }
    int getItemIndex() const override;
    bool isReadyToUse() override { return true; }

    const ItemTemplate* itemTemplate() const { return static_cast<const ItemTemplate*>(m_template); }

private:
    int m_ownerId = -1;
    int m_itemType = -1;
    bool m_enabled = true;
    int m_team = -1;
};

class KitPartTemplate : public BundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_KitPartTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    // Registers the name in the bone-name registry.
    virtual void setBoneName(const std::string& name);
    virtual std::string getBoneName() const;
    virtual int getBoneNameIndex() const { return m_boneNameIndex; }
    virtual void setCopyLinksCount(int count) { m_copyLinksCount = count; }
    virtual int getCopyLinksCount() const { return m_copyLinksCount; }

    // The first name given for a team stays.
    void setTeamGeometry(int team, const std::string& name) { m_teamGeometries.emplace(team, name); }
    // The team's geometry, else team 0's; null when neither exists.
    const std::string* getTeamGeometry(int team) const;
    const std::map<int, std::string>& getTeamGeometries() const { return m_teamGeometries; }

private:
    int m_boneNameIndex = -1;
    int m_copyLinksCount = 0;
    std::map<int, std::string> m_teamGeometries;
};

class KitPart : public Bundle {
public:
    explicit KitPart(const KitPartTemplate* t) : Bundle(t) {}

    // Shows the geometry registered for the team (team 0's when it has none).
    virtual void setTeam(int team);
    int getTeam() const { return m_team; }

private:
    int m_team = 0;
};

} // namespace vorn::mox2::world
