/*
 * Builds carried items and worn kit parts from their templates and runs their life in the world.
 * An item copies its template's type and team, spins while it has no parent, and passes itself to
 * a container on pickup and out of it on drop. Enabling and disabling keep a bool and an object
 * flag in step, and a repeated call does nothing. A kit part swaps its geometry by team, using
 * names its template also pre-caches.
 */
#include "game/objects/items/Item.h"

#include "core/math/MathUtils.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/objects/WorldUtils.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

IBase* ItemTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IItemTemplate)
        return static_cast<IItemTemplate*>(const_cast<ItemTemplate*>(this));
    return BundleTemplate::queryInterface(iid);
}

void* ItemTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_ItemTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* ItemTemplate::createObject() const
{
    return new Item(this);
}

Item::Item(const ItemTemplate* t) : Bundle(t), m_itemType(t->getItemType()), m_team(t->getTeam())
{
    // Updates are requested only for a spinning item, so handleUpdate costs nothing for the
    // others.
    if (t->getYawSpeed() != 0.0f)
        updateFlags(OF_HAS_UPDATE, 0);
}

IBase* Item::queryInterface(unsigned int iid) const
{
    // The cast must choose the IItemObject base: Kit's constructor casts the returned IBase
    // pointer straight back to IItemObject.
    if (iid == IID_IItemObject)
        return static_cast<IItemObject*>(const_cast<Item*>(this));
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(const_cast<Item*>(this));
    return nullptr;
}

void Item::handleUpdate(float, unsigned int frameFlags)
{
    // Flag 4 marks a replayed update; a carried item does not spin.
    const float yawSpeed = itemTemplate()->getYawSpeed();
    if (yawSpeed == 0.0f || (frameFlags & 0x4) || m_parent)
        return;
    Mat4 m = getAbsoluteTransformation();
    // The step is not scaled by the frame time: at the default of 1 degree a full turn takes 360
    // updates. The axis is the item's own second row, so a tilted item turns about its tilted
    // axis.
    rotateAboutLine(m, m.getRow(1), yawSpeed);
    setTransformation(this, m);
}

void Item::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_ItemNetworkable);
}

bool Item::handlePickup(IPlayer* player, IObject* container)
{
    // The owner changes before the container is asked, so it is set whatever the return value; no
    // player gives -1.
    m_ownerId = player ? player->getId() : -1;
    auto* items = dynamic_cast<IItemContainerObject*>(container);
    if (!items)
        return false;
    return items->addItem(this, itemTemplate()->getItemIndex());
}

bool Item::handleDrop(IPlayer*, IObject* container)
{
    m_ownerId = -1;
    auto* items = dynamic_cast<IItemContainerObject*>(container);
    if (!items)
        return false;
    return items->removeItem(static_cast<IObject*>(this)) != nullptr;
}

bool Item::enable()
{
    if (m_enabled)
        return false;
    m_enabled = true;
    updateFlags(0, OF_DISABLED);
    setUpdateFrequencyType(UFT_DEFAULT);
    return true;
}

void Item::disable()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    // The first argument sets flags and the second clears them, the reverse of enable().
    updateFlags(OF_DISABLED, 0);
}

void Item::setTeam(int team)
{
    if (itemTemplate()->getTeamChange())
        m_team = team;
}

int Item::getItemIndex() const
{
    return itemTemplate()->getItemIndex();
}

void* KitPartTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_KitPartTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* KitPartTemplate::createObject() const
{
    return new KitPart(this);
}

bool KitPartTemplate::preCache() const
{
    // Only a failure of the base stops the caching; a team geometry without a template is skipped
    // and the result stays true.
    if (!BundleTemplate::preCache())
        return false;
    if (geom::geometryTemplateManager)
        for (const auto& [team, name] : m_teamGeometries)
            if (geom::IGeometryTemplate* geometry = geom::geometryTemplateManager->getTemplate(name))
                geometry->preCache();
    return true;
}

void KitPartTemplate::setBoneName(const std::string& name)
{
    m_boneNameIndex = anim::BoneManager::getInstance().addBoneName(name);
}

std::string KitPartTemplate::getBoneName() const
{
    return anim::BoneManager::getInstance().getBoneName(m_boneNameIndex);
}

const std::string* KitPartTemplate::getTeamGeometry(int team) const
{
    auto it = m_teamGeometries.find(team);
    if (it == m_teamGeometries.end())
        it = m_teamGeometries.find(0);
    // The pointer leads into the map, whose entries do not move when further teams are added.
    return it == m_teamGeometries.end() ? nullptr : &it->second;
}

void KitPart::setTeam(int team)
{
    m_team = team;
    // With no geometry for the team or for team 0, the team is still recorded and the part keeps
    // its current look.
    if (const std::string* name = static_cast<const KitPartTemplate*>(m_template)->getTeamGeometry(team))
        world::setGeometry(this, *name);
}

} // namespace vorn::mox2::world
