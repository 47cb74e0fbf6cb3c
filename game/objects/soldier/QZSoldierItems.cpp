// The soldier's kit: slots and the active item, held objects, parts on
// bones, picking up and dropping kits, and the medic and repair packs.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/BoneAnimation/Skeleton.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/items/Item.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IAIKitTemplates.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/PhysicsSwitches.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/HandFireArms.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

// The flag when on, else none.
constexpr std::uint32_t flagIf(bool on, std::uint32_t flag) { return on ? flag : 0u; }

// The game object counts as a server when it answers IID_IGameServer; with no game at all the
// answer is false.
bool isServerGame()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

qz::IGameServer* gameServer()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

IItemObject* itemFace(IObject* object)
{
    return object ? static_cast<IItemObject*>(object->queryInterface(IID_IItemObject)) : nullptr;
}

// dynamic_cast turns a null pointer into null, so callers can pass getItem() or getActiveItem()
// straight in and test only the result.
FireArms* fireArmsOf(IObject* object)
{
    return dynamic_cast<FireArms*>(object);
}

// Compares the class id of the object's own template for equality. Null objects and objects
// without a template do not match, so callers need no check of their own before this one.
bool hasClass(const IObject* object, std::uint32_t classId)
{
    return object && object->m_template && object->m_template->getClassID() == classId;
}

IArmor* armorOf(IObject* object)
{
    return object ? static_cast<IArmor*>(object->queryComponent(IID_IArmor, IID_IArmor)) : nullptr;
}

// The search starts at the object itself and climbs through m_parent, so the nearest control
// object wins. It returns null once the root has been passed.
IPlayerControlObject* controlUp(IObject* object)
{
    for (; object; object = object->m_parent)
        if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

void takeOffParent(IObject* object)
{
    if (object->m_parent)
        object->m_parent->removeChild(object);
}

// Team 0 stands for no player or no record; useRepairPack also lets objects of team 0 through its
// team test.
int occupantTeam(IPlayer* player)
{
    const IPlayerRecord* record = player ? playerRecord(player) : nullptr;
    return record ? record->getTeam() : 0;
}

} // namespace

// Every bit of m_mask must be set: with OF_ROOT | OF_HAS_COLLISION, an object that has only
// OF_ROOT is refused. Player control objects are refused as well, so dropKitObject does not rest a
// kit on one of them.
bool ObjectDropKitPredicator::predicate(IObject* object)
{
    if (!object || (object->m_flags & m_mask) != m_mask)
        return false;
    return object->queryInterface(IID_IPlayerControlObject) == nullptr;
}

// Tests only, and changes nothing. A slot in range is tested as given; otherwise the item's own
// index is used. Slot 0 is out of range throughout the kit, and -1 in m_itemSlots marks a free
// slot.
bool QZSoldier::isAddItemOk(IObject* item, int slot)
{
    IItemObject* face = itemFace(item);
    if (!face)
        return false;
    const int size = getItemCount();
    if (slot < 1 || slot >= size)
        slot = face->getItemIndex();
    if (slot < 1 || slot >= size)
        return false;
    return m_itemSlots[static_cast<std::size_t>(slot)] == -1;
}

namespace {

// What the AI knows of the soldier's items and kit lives on the root's AI
// object.
void updateRootAI(IObject* soldier)
{
    if (IObject* root = getRootParent(soldier); root && root->m_aiObject)
        root->m_aiObject->update();
}

} // namespace

// Puts the item's id in a slot and the pointer in m_heldObjects; getItem needs both, since it
// looks the id up in that list. The item stays disabled and is not made a child here: activateItem
// attaches it when it is chosen.
bool QZSoldier::addItem(IObject* item, int slot)
{
    IItemObject* face = itemFace(item);
    if (!face)
        return false;
    const int size = getItemCount();
    const int own = face->getItemIndex();
    // An index of the item's own beats the slot passed in. With 10 slots, an item of index 3
    // offered for slot 5 goes to slot 3; one of index -1 goes to slot 5. Any id already in the
    // slot is overwritten, so ask isAddItemOk first where that matters.
    if (own > 0 && own < size)
        slot = own;
    if (slot < 1 || slot >= size)
        return false;
    m_itemSlots[static_cast<std::size_t>(slot)] = static_cast<int>(item->m_id);
    // The item follows the soldier's physics state, so one handed to a soldier whose physics is
    // off does not start simulating by itself.
    if (qz::isPhysicsDisabled(this))
        qz::disablePhysics(item, true);
    else
        qz::reenablePhysics(item, true);
    m_heldObjects.push_back(item);
    face->disable();
    if (m_occupant)
        face->setOwnerId(m_occupant->getId());
    // The field of view of the template applies only in first person; -1 is passed otherwise, as
    // removeItem does when the item leaves.
    setFirstPersonFov(item, m_firstPerson ? soldierTemplate()->fov1p : -1.0f);
    updateRootAI(this);
    return true;
}

IObject* QZSoldier::getItem(int slot)
{
    if (slot <= 0 || slot >= getItemCount())
        return nullptr;
    const int id = m_itemSlots[static_cast<std::size_t>(slot)];
    if (id == -1)
        return nullptr;
    return getWeaponFromId(static_cast<std::uint32_t>(id));
}

// Empties the slot and detaches the item, but leaves the pointer in m_heldObjects. dropKitObject
// relies on that: it removes the active item first and still finds it in the list when it fills
// the kit.
IObject* QZSoldier::removeItem(int slot)
{
    if (slot <= 0 || slot >= getItemCount() || m_itemSlots[static_cast<std::size_t>(slot)] == -1)
        return nullptr;
    IObject* item = getItem(slot);
    // The slot is cleared before the item is tested, so an id that matches no held object is wiped
    // too, although the call then returns null.
    m_itemSlots[static_cast<std::size_t>(slot)] = -1;
    if (!item)
        return nullptr;
    takeOffParent(item);
    if (IItemObject* face = itemFace(item))
        face->disable();
    setFirstPersonFov(item, -1.0f);
    updateRootAI(this);
    return item;
}

// Finds the slot by comparing pointers, then leaves the work to the overload that takes a slot. An
// item in no slot gives null and changes nothing.
IObject* QZSoldier::removeItem(IObject* item)
{
    if (!item)
        return nullptr;
    for (int slot = 1; slot < getItemCount(); ++slot)
        if (getItem(slot) == item)
            return removeItem(slot);
    return nullptr;
}

// A linear search through the held objects; null entries are skipped and the first object with the
// id is returned.
IObject* QZSoldier::getWeaponFromId(std::uint32_t id)
{
    for (IObject* object : m_heldObjects)
        if (object && object->m_id == id)
            return object;
    return nullptr;
}

// An active index of -1 or 0 means nothing in hand, and getItem answers both with null.
IObject* QZSoldier::getActiveItem()
{
    return getItem(m_activeItemIndex);
}

// Enables the item in a slot, or its alternative weapon when allowed, and reports the slot that
// was really taken in chosen. It does not set m_activeItemIndex; the callers do. On failure chosen
// is -1.
bool QZSoldier::enableSlot(int slot, bool withAlternative, int& chosen)
{
    chosen = -1;
    if (slot < 1 || slot >= getItemCount() || m_itemSlots[static_cast<std::size_t>(slot)] == -1)
        return false;
    IObject* item = getItem(slot);
    if (!item) {
        // A slot whose id no held object has is repaired.
        m_itemSlots[static_cast<std::size_t>(slot)] = -1;
        return false;
    }
    IItemObject* face = itemFace(item);
    int target = slot;
    // The alternative is tried only when the item itself refuses. If slot 3 holds a weapon that
    // will not enable and its alternative index is 4, slot 4 is enabled and chosen becomes 4.
    if (!face || !face->enable()) {
        FireArms* arms = fireArmsOf(item);
        if (!withAlternative || !arms || arms->getAlternativeWeaponIndex() == -1)
            return false;
        target = arms->getAlternativeWeaponIndex();
        IItemObject* alternative = itemFace(getItem(target));
        if (!alternative || !alternative->enable())
            return false;
    }
    // The old item is put away only after the new one has been enabled, so a failed switch leaves
    // the soldier with what he had in hand.
    if (m_activeItemIndex != -1 && m_activeItemIndex != target)
        disableItem(m_activeItemIndex);
    chosen = target;
    return true;
}

void QZSoldier::enableItem(int slot)
{
    m_weaponsForcedHidden = false;
    // Choosing the active slot again switches to its alternative weapon: with slot 3 active and an
    // alternative index of 4, a call with 3 goes on as 4. Without an alternative there is nothing
    // to do.
    if (slot == m_activeItemIndex) {
        if (IObject* active = getActiveItem()) {
            FireArms* arms = fireArmsOf(active);
            if (!arms || arms->getAlternativeWeaponIndex() == -1)
                return;
            slot = arms->getAlternativeWeaponIndex();
        }
    }
    if (hideWeapons())
        return;
    const int before = m_activeItemIndex;
    int chosen = -1;
    if (enableSlot(slot, true, chosen))
        m_activeItemIndex = chosen;
    // Without a change of index nothing is raised again, so a failed switch does not restart the
    // animation or reset the recoil.
    if (m_activeItemIndex == before || m_activeItemIndex == -1)
        return;
    activateItem(false);
}

// Takes over a slot sent by the network. Unlike enableItem it neither switches to an alternative
// when the slot is already active nor falls back on one when the item refuses.
void QZSoldier::enableItemForceNetworkSlot(int slot)
{
    m_weaponsForcedHidden = false;
    if (slot == m_activeItemIndex || hideWeapons())
        return;
    const int before = m_activeItemIndex;
    if (slot >= 1 && slot < getItemCount()) {
        int chosen = -1;
        if (enableSlot(slot, false, chosen))
            m_activeItemIndex = chosen;
    } else if (slot <= 0) {
        // Zero and negative slots mean empty hands. The value is stored as it came, and both
        // getItem and disableItem turn such an index away.
        if (m_activeItemIndex != -1)
            disableItem(m_activeItemIndex);
        m_activeItemIndex = slot;
        return;
    } else {
        // Beyond the kit: the network sends 8 bits; put the item away.
        if (m_activeItemIndex != -1)
            disableItem(m_activeItemIndex);
        m_activeItemIndex = -1;
        return;
    }
    if (m_activeItemIndex == before || m_activeItemIndex == -1)
        return;
    activateItem(true);
}

// Attaches and shows the item m_activeItemIndex already points to, so the index must be set before
// the call. fromNetwork skips what belongs to a local switch: the recoil reset and the final
// setFirstPerson.
void QZSoldier::activateItem(bool fromNetwork)
{
    IObject* item = getActiveItem();
    if (!item)
        return;
    // disableItem takes an item off its parent when it is put away, so one that is chosen again
    // has to be attached anew.
    if (!item->m_parent) {
        item->updateFlags(0, OF_DISABLED);
        addChild(item);
    }
    if (!fromNetwork)
        m_recoilStep = 0;
    if (m_firstPerson) {
        m_fovModifierTarget = 1.0f;
        // A local switch starts at 0.99 with a target of 1.0, while a switch from the network
        // starts on the target itself.
        m_fovModifier = fromNetwork ? 1.0f : 0.99f;
        applyFovModifier(m_fovModifier);
    } else {
        applyFovModifier(-1.0f);
    }
    const auto* itemTemplate = item->m_template;
    // Only firearms set a camera target; any other item leaves the previous one in place.
    if (FireArms* arms = fireArmsOf(item))
        m_cameraOffsetTarget = arms->fireArmsTemplate()->soldierCameraPosition;
    const int pose = getPose();
    // The state name is the pose prefix followed by the template name: pose 1 with a template
    // called Rifle gives Ub_CrouchRaiseWeaponRifle. Any pose other than 1 or 2 uses the standing
    // prefix.
    const std::string raise = pose == 2 ? "Ub_LieRaiseWeapon" : pose == 1 ? "Ub_CrouchRaiseWeapon" : "Ub_StandRaiseWeapon";
    const std::string name = itemTemplate ? itemTemplate->getName() : std::string();
    setAnimationState(1, raise + name, !fromNetwork);
    // The new state is applied to the skeleton at once with a time step of zero, so the pose is
    // right before the next regular update. A negative state index means there is nothing to
    // apply.
    if (m_skeleton && m_animationInstances[1].getCurrentState() >= 0) {
        m_animationInstances[1].updateState(0.0f, m_firstPerson ? 1 : 0, fromNetwork ? "DefaultMulti" : name);
        m_animationInstances[1].updateAnimations(*m_skeleton, m_firstPerson ? 1 : 0, -1);
    }
    if (!fromNetwork)
        setFirstPerson(m_firstPerson, true, false, false);
}

void QZSoldier::resetFireArms()
{
    if (IObject* item = getActiveItem()) {
        if (auto* face = static_cast<IItemObject*>(item->queryInterface(IID_IItemObject))) {
            face->disable();
            face->enable();
        }
        if (IObject* first = item->getChild())
            first->updateFlags(OF_VISIBLE, OF_DISABLED);
    }
    setFirstPerson(m_firstPerson, true, true, true);
}

// Puts an item away without giving it up: it is detached and disabled, but its id stays in the
// slot and enableSlot can bring it back. An id without a held object is cleared.
void QZSoldier::disableItem(int slot)
{
    if (slot < 1 || slot >= getItemCount() || m_itemSlots[static_cast<std::size_t>(slot)] == -1)
        return;
    IObject* item = getItem(slot);
    if (!item) {
        m_itemSlots[static_cast<std::size_t>(slot)] = -1;
        return;
    }
    takeOffParent(item);
    if (IItemObject* face = itemFace(item))
        face->disable();
}

// Attaches an object to a bone. The skeleton turns the name index into a bone index first, so an
// unknown bone is refused before the object becomes a child.
bool QZSoldier::addPart(IObject* object, int boneNameIndex, int boneCount)
{
    if (!object || !m_skeleton)
        return false;
    const std::int16_t bone = m_skeleton->getBoneIndex(static_cast<std::int16_t>(boneNameIndex));
    if (bone < 0)
        return false;
    addChild(object);
    ChildToSkeleton part;
    part.child = object;
    part.boneIndex = bone;
    part.boneCount = boneCount;
    m_skeletonParts.push_back(part);
    return true;
}

// Only objects recorded by addPart are detached. An ordinary child, such as the weapon in hand,
// gives false and stays attached.
bool QZSoldier::removePart(IObject* object)
{
    if (!object)
        return false;
    const auto it = std::find_if(m_skeletonParts.begin(), m_skeletonParts.end(),
                                 [object](const ChildToSkeleton& p) { return p.child == object; });
    if (it == m_skeletonParts.end())
        return false;
    removeChild(object);
    m_skeletonParts.erase(it);
    return true;
}

bool QZSoldier::addKitPart(IObject* object)
{
    if (!hasClass(object, CID_KitPartTemplate))
        return false;
    const auto* t = static_cast<const KitPartTemplate*>(object->m_template);
    if (m_occupant)
        if (auto* part = dynamic_cast<KitPart*>(object))
            part->setTeam(occupantTeam(m_occupant));
    // Exactly one of the two arguments carries OF_DISABLED, depending on the view, so each call
    // sets the part's state outright whatever it was before.
    object->updateFlags(flagIf(m_firstPerson, OF_DISABLED), flagIf(!m_firstPerson, OF_DISABLED));
    if (!addPart(object, t->getBoneNameIndex(), t->getCopyLinksCount()))
        return false;
    // The id is noted only after the part is attached, because dropKitObject looks for these ids
    // among the soldier's children.
    m_kitPartIds.push_back(static_cast<int>(object->m_id));
    return true;
}

void QZSoldier::addItem(const std::string& templateName, int slot)
{
    const IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(templateName) : nullptr;
    if (!t)
        return;
    IObject* object = t->createObject();
    if (!object)
        return;
    object->init();
    addItem(object, slot);
    enableItem(slot);
}

// Creates the new kit before the old one is dropped, so an unknown name or a failed creation
// leaves the soldier's present kit alone.
void QZSoldier::addKitByName(const std::string& templateName)
{
    const IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(templateName) : nullptr;
    if (!t)
        return;
    IObject* object = t->createObject();
    if (!object)
        return;
    object->init();
    dropKitObject();
    pickupKitObject(object);
}

void QZSoldier::debugAddWeapon(const std::string& templateName)
{
    const IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(templateName) : nullptr;
    if (!t) {
        // An unknown template name costs the soldier 5 points of damage and leaves his inventory
        // as it was.
        handleDamage(5.0f);
        return;
    }
    // Only the inventory's own slots, whatever its size.
    for (int slot = 1; slot < getItemCount(); ++slot) {
        IObject* item = removeItem(slot);
        if (item) {
            if (io::networkManager && item->m_networkable)
                if (NetworkableBase* networkable = asNetworkableBase(item->m_networkable);
                    networkable && networkable->m_networkId)
                    io::networkManager->removeObject(networkable->m_networkId);
            item->destroy();
        }
        m_itemSlots[static_cast<std::size_t>(slot)] = -1;
    }
    m_heldObjects.clear();
    m_kitId = -1;
    m_activeItemIndex = -1;
    updateRootAI(this);
    IObject* object = t->createObject();
    if (!object)
        return;
    object->init();
    // Slot -1 leaves the choice to the item's own index; an item without one in range is not
    // added.
    addItem(object, -1);
    if (IItemObject* face = itemFace(object)) {
        enableItem(face->getItemIndex());
        object->updateFlags(OF_VISIBLE, OF_DISABLED);
        if (io::networkManager && object->m_networkable)
            io::networkManager->addNetworkable(object->m_networkable);
        updateRootAI(this);
    }
}

// Empties a kit onto the soldier: items go to slots, kit parts to bones, and the bare kit object
// is parked until dropKitObject fills it again. Other children stay in the kit. A kit he already
// carries is dropped first.
bool QZSoldier::pickupKitObject(IObject* kit)
{
    if (!kit)
        return false;
    if (m_kitId != -1)
        dropKitObject();
    m_heldObjects.clear();

    int slot = 1;
    for (IObject* child = kit->getChild(); child;) {
        // The next sibling is read before the child is moved, because reparenting changes the
        // links the loop follows.
        IObject* next = child->m_nextSibling;
        if (IItemObject* face = itemFace(child)) {
            kit->removeChild(child);
            addItem(child, slot);
            // The counter advances only for items without an index of their own. Children with
            // indices 3, -1 and -1 end up in slots 3, 1 and 2.
            if (face->getItemIndex() == -1)
                ++slot;
        } else if (hasClass(child, CID_KitPartTemplate)) {
            kit->removeChild(child);
            addKitPart(child);
        }
        child = next;
    }

    const auto* kitTemplate = dynamic_cast<const KitTemplate*>(kit->m_template);
    m_kitSpeedFactor = kitTemplate ? kitTemplate->getKitSpeedFactor() : 1.0f;
    m_kitAccelFactor = kitTemplate ? kitTemplate->getKitAccelFactor() : 1.0f;
    // The kit's index is found by name among the kits of the soldier's team, ignoring case; it
    // stays -1 when none matches.
    m_kitIndex = -1;
    if (qz::game && kit->m_template) {
        const std::string& name = kit->m_template->getName();
        for (const auto& [index, kitName] : qz::game->getKits(m_team))
            if (strcasecmp(kitName.c_str(), name.c_str()) == 0) {
                m_kitIndex = index;
                break;
            }
    }
    // Must be set before selectBestLoadedWeapon below, which returns without choosing anything
    // while m_kitId is -1.
    m_kitId = static_cast<int>(kit->m_id);
    IItemObject* kitFace = itemFace(kit);
    if (kitFace && m_occupant)
        kitFace->setOwnerId(m_occupant->getId());
    updateRootAI(this);
    IObject* root = getRootParent(this);
    if (root && root->m_aiObject && kitTemplate && qz::ai::IAIKitTemplates::instance)
        qz::ai::IAIKitTemplates::instance->initKitTemplate(kitTemplate->getAITemplate(), root->m_aiObject);

    setDefaultAnimationStates();
    selectBestLoadedWeapon();
    // The emptied kit moves to the world origin and is disabled, but it goes on existing, and
    // m_kitId is how dropKitObject finds it later.
    kit->setAbsolutePosition(Vec3());
    if (kitFace)
        kitFace->disable();
    for (IObject* held : m_heldObjects)
        if (auto* hand = dynamic_cast<HandFireArms*>(held))
            hand->setFakeFire(false);
    return true;
}

// Reverses pickupKitObject: items and parts go back under the kit object, which is then placed
// below the soldier and enabled. If no kit is found it returns false and leaves slots, held
// objects and m_kitId as they were.
bool QZSoldier::dropKitObject()
{
    IObject* kit = nullptr;
    if (m_kitId != -1 && objectManager) {
        // The kit may be registered in either grid, so the one without collision is searched when
        // the first has no such id.
        kit = objectManager->getObjectFromGrid(static_cast<std::uint32_t>(m_kitId));
        if (!kit)
            kit = objectManager->getObjectFromNoCollisionGrid(static_cast<std::uint32_t>(m_kitId));
    }
    if (!kit) {
        updateRootAI(this);
        return false;
    }

    // Has to come before the slots are filled with -1, since removeItem finds the item through the
    // id in its slot.
    if (m_activeItemIndex != -1)
        removeItem(m_activeItemIndex);
    std::fill(m_itemSlots.begin(), m_itemSlots.end(), -1);
    for (IObject* held : m_heldObjects) {
        // Flags are not packed into the kit; they only leave the list of held objects.
        if (!held || hasClass(held, CID_FlagTemplate))
            continue;
        if (hasClass(held, CID_FireArmsTemplate))
            if (FireArms* arms = fireArmsOf(held))
                arms->setQueuedPlayerId(-1);
        takeOffParent(held);
        kit->addChild(held);
    }
    m_heldObjects.clear();
    for (const int id : m_kitPartIds) {
        // Parts are looked up by id among the present children, so one that has already gone is
        // simply skipped. The break is needed because the child's sibling link belongs to the kit
        // once it has been moved.
        for (IObject* child = getChild(); child; child = child->m_nextSibling)
            if (child->m_id == static_cast<std::uint32_t>(id)) {
                removePart(child);
                child->updateFlags(OF_DISABLED, 0);
                kit->addChild(child);
                break;
            }
    }
    m_kitPartIds.clear();

    // At the soldier's feet, on what lies nearest below him.
    const Mat4& own = getAbsoluteTransformation();
    const Vec3 p = own.getPosition();
    float height = p.y;
    Vec3 normal(0.0f, 1.0f, 0.0f);
    bool onTerrain = false;
    if (geom::ITerrain* terrain = geom::terrainBase; terrain && terrain->getSizeX() != -1.0f) {
        height = terrain->getHeightAndNormal(p.x, p.z, normal);
        onTerrain = true;
    }
    if (objectManager) {
        IObject* hit = nullptr;
        Vec3 hitPoint, hitNormal;
        int hitMaterial = 0;
        ObjectDropKitPredicator filter(OF_ROOT | OF_HAS_COLLISION);
        // The line runs 500 units straight down. A hit replaces the terrain only when it is nearer
        // in height: with the soldier at 12, terrain at 8 and a floor at 11, the distances are 4
        // and 1, so the kit lies at 11. Without terrain any hit counts.
        if (objectManager->intersectLine(hit, hitPoint, hitNormal, hitMaterial, p, Vec3(0.0f, -500.0f, 0.0f), &filter,
                                         true, false) &&
            hit && (!onTerrain || std::fabs(p.y - hitPoint.y) < std::fabs(p.y - height))) {
            height = hitPoint.y;
            normal = hitNormal;
        }
    }
    // Builds axes that lie on the slope but keep the soldier's heading. Crossing up with forward
    // gives right, and crossing right with up gives a forward square to both. On flat ground, up
    // (0,1,0) and forward (0,0,1) give right (1,0,0) and forward unchanged.
    Vec3 forward(own(2, 0), own(2, 1), own(2, 2));
    Vec3 up = normal;
    Vec3 right = up.cross(forward);
    // If the soldier's forward axis is parallel to the normal the cross product is zero, and a
    // zero vector has no direction to normalize.
    if (right.length() > 0.0f)
        right.normalize();
    forward = right.cross(up);
    Mat4 placed;
    placed.setIdentity();
    placed(0, 0) = right.x, placed(0, 1) = right.y, placed(0, 2) = right.z;
    placed(1, 0) = up.x, placed(1, 1) = up.y, placed(1, 2) = up.z;
    placed(2, 0) = forward.x, placed(2, 1) = forward.y, placed(2, 2) = forward.z;
    placed(3, 0) = p.x, placed(3, 1) = height, placed(3, 2) = p.z;

    IItemObject* kitFace = itemFace(kit);
    if (kitFace)
        kitFace->enable();
    kit->setAbsoluteTransformation(placed);
    if (kitFace)
        kitFace->setOwnerId(-1);
    m_kitId = -1;
    m_kitSpeedFactor = 1.0f;
    m_kitAccelFactor = 1.0f;
    updateRootAI(this);
    m_activeItemIndex = -1;
    return true;
}

void QZSoldier::selectBestLoadedWeapon()
{
    // Outside a server game the weapon of a remote player is not chosen here.
    if (!isServerGame() && m_occupant && m_occupant->getIsRemote())
        return;
    forceHideWeapons(false);
    if (hideWeapons() || m_kitId == -1)
        return;
    if (FireArms* arms = fireArmsOf(getActiveItem())) {
        const FireArmsTemplate* t = arms->fireArmsTemplate();
        // An empty weapon whose template asks for it hands over to its alternative straight away,
        // without a look at that weapon's ammunition or at the slots below.
        if (t->changeWeaponWhenNoAmmo && t->altWeaponIndex != -1 && arms->getTotalAmmo() == 0) {
            enableItem(t->altWeaponIndex);
            return;
        }
    }
    // The order is the preference: 3, then 2, then 1. An item that is not a firearm counts as
    // loaded. With slot 3 empty of ammunition and slot 2 loaded, slot 2 is taken; if none of the
    // three will do, the weapons are hidden.
    for (const int slot : {3, 2, 1}) {
        IObject* item = getItem(slot);
        if (!item)
            continue;
        FireArms* arms = fireArmsOf(item);
        if (arms && arms->getTotalAmmo() == 0)
            continue;
        enableItem(slot);
        return;
    }
    forceHideWeapons(true);
}

// Looks through all slots, not just the active one. Outside a server game a remote player's
// soldier gives false whatever he carries.
bool QZSoldier::getHasMedpack()
{
    if (!isServerGame() && m_occupant && m_occupant->getIsRemote())
        return false;
    for (int slot = 1; slot < getItemCount(); ++slot)
        if (FireArms* arms = fireArmsOf(getItem(slot)); arms && arms->fireArmsTemplate()->isMedpack)
            return true;
    return false;
}

bool QZSoldier::getHasRepairpack()
{
    if (!isServerGame() && m_occupant && m_occupant->getIsRemote())
        return false;
    for (int slot = 1; slot < getItemCount(); ++slot)
        if (FireArms* arms = fireArmsOf(getItem(slot)); arms && arms->fireArmsTemplate()->isRepairpack)
            return true;
    return false;
}

// Heals a hurt teammate within reach, or the soldier himself when there is none. It returns true
// only if somebody was treated, and needs an occupant and a HandFireArms in hand.
bool QZSoldier::useMedPack()
{
    if (!m_occupant)
        return false;
    auto* pack = dynamic_cast<HandFireArms*>(getActiveItem());
    if (!pack)
        return false;
    const HandFireArmsTemplate* t = pack->handTemplate();
    const Vec3 p = getAbsolutePosition();
    const int ammo = pack->getAmmoInActiveMag();
    matchmaking::PlayerStats* stats = qz::recordedPlayerStats(m_occupant->getId());
    qz::IEventLog* log = qz::eventLog();

    QZSoldier* healed = nullptr;
    if (objectManager) {
        ObjectVector& roots = objectManager->getObjectTempVector();
        ObjectFlagPredicator filter(OF_ROOT);
        objectManager->getObjectsFromGrid(p, t->healDistance, roots, &filter);
        for (IObject* object : roots) {
            auto* other = dynamic_cast<QZSoldier*>(object);
            if (!other || other == this || !hasClass(object, CID_QZSoldierTemplate))
                continue;
            if (other->getTeam() != m_team)
                continue;
            // The grid query only gathers candidates near the point; this test holds them to the
            // exact distance between positions.
            if ((object->getAbsolutePosition() - p).length() > t->healDistance)
                continue;
            IArmor* armor = armorOf(object);
            if (!armor || armor->isDestroyed() || armor->getHitPoints() >= armor->getMaxHitPoints())
                continue;
            // The first teammate who qualifies is taken, not the nearest or the worst hurt, so the
            // order of the query decides.
            healed = other;
            break;
        }
    }
    if (healed) {
        IArmor* armor = armorOf(healed);
        // Healing is damage with the sign turned round. The progress is then read from the armor
        // after the change: 45 of 60 points gives 0.75.
        healed->handleDamage(-t->healFactor);
        m_healProgress = armor->getHitPoints() / armor->getMaxHitPoints();
        if (!stats && !log)
            return true;
        // A negative start means no period of use is running, so the beginning is reported once
        // and not again on each further call while the pack stays in use.
        if (m_medPackUseStart < 0.0f) {
            if (stats)
                stats->beginHeal(ammo);
            if (log) {
                log->beginEvent("beginMedPack", m_occupant);
                log->addEventParam("medpack_status", ammo);
                if (IPlayer* patient = healed->getOccupingPlayer())
                    log->addEventParam("healed_player", patient->getId());
                else
                    log->addEventParam("healed_player", std::string("(unknown)"));
                log->endEvent();
            }
        }
    } else {
        IArmor* armor = armorOf(this);
        if (!armor || armor->isDestroyed() || armor->getHitPoints() >= armor->getMaxHitPoints())
            return false;
        handleDamage(-t->selfHealFactor);
        m_healProgress = armor->getHitPoints() / armor->getMaxHitPoints();
        if (!log)
            return true;
        if (m_medPackUseStart < 0.0f) {
            log->beginEvent("beginMedPack", m_occupant);
            log->addEventParam("medpack_status", ammo);
            log->addEventParam("healed_player", m_occupant->getId());
            log->endEvent();
        }
    }
    // The start is moved up to the current clock on every use that gets here; advancePackClock
    // ends the period when it falls behind.
    m_medPackUseStart = m_packClock;
    return true;
}

// Picks one damaged object near the soldier and works on its armor. Soldiers are left out, and so
// is anything with no control object on itself or above it.
bool QZSoldier::useRepairPack()
{
    if (!m_occupant)
        return false;
    auto* pack = dynamic_cast<HandFireArms*>(getActiveItem());
    if (!pack)
        return false;
    const HandFireArmsTemplate* t = pack->handTemplate();
    const Vec3 p = getAbsolutePosition();
    const int ammo = pack->getAmmoInActiveMag();

    IObject* best = nullptr;
    float bestDistance = 0.0f;
    if (objectManager) {
        ObjectVector& roots = objectManager->getObjectTempVector();
        ObjectFlagPredicator filter(OF_ROOT);
        objectManager->getObjectsFromGrid(p, t->repairDistance, roots, &filter);
        for (IObject* object : roots) {
            if (!object || object == this || hasClass(object, CID_QZSoldierTemplate))
                continue;
            IArmor* armor = armorOf(object);
            IPlayerControlObject* pco = armor ? controlUp(object) : nullptr;
            if (!pco)
                continue;
            // With a positive repairFactor only objects of his own team or of team 0 qualify. A
            // negative factor drops this test and the one for full hit points.
            if (t->repairFactor > 0.0f && pco->getTeam() != 0 && pco->getTeam() != m_team)
                continue;
            const float distance = (object->getAbsolutePosition() - p).lengthSquared();
            // Reach grows with the object's size, so large objects can be worked on from their
            // edge. A radius of 3 and a repairDistance of 2 allow 5 units, compared as 25 because
            // distance holds the square.
            const float reach = object->getBoundingRadius() + t->repairDistance;
            if (distance > reach * reach || armor->isDestroyed())
                continue;
            if (t->repairFactor > 0.0f && armor->getHitPoints() >= armor->getMaxHitPoints())
                continue;
            auto* pcoObject = dynamic_cast<IObject*>(pco);
            const auto* pcoTemplate = pcoObject ? dynamic_cast<const IPlayerControlObjectTemplate*>(pcoObject->m_template)
                                                : nullptr;
            if (pcoTemplate && static_cast<int>(pcoTemplate->getVehicleCategory()) == 1 &&
                armor->getHitPoints() >= armor->getCriticalDamage())
                continue;
            // A later candidate must be nearer and no larger than the best so far. With a best of
            // radius 4 at squared distance 9, one of radius 5 at 4 is passed over, while one of
            // radius 2 at 4 replaces it.
            if (!best || (distance < bestDistance && object->getBoundingRadius() <= best->getBoundingRadius())) {
                best = object;
                bestDistance = distance;
            }
        }
    }
    if (!best)
        return false;
    IArmor* armor = armorOf(best);
    // Hit points change only in a server game. Elsewhere the progress below is worked out from the
    // hit points as they stand.
    if (qz::IGameServer* server = gameServer()) {
        if (t->repairFactor < 0.0f) {
            server->giveDamage(best, t->repairFactor, m_occupant->getId(), occupantTeam(m_occupant), -1, Vec3(), -1,
                               false, true);
            armor->heal(-0.001f);
        } else {
            armor->heal(t->repairFactor);
        }
    }
    // A vehicle whose maximum is its critical damage counts as whole.
    const float span = armor->getMaxHitPoints() - armor->getCriticalDamage();
    m_repairProgress = span > 0.0f ? (armor->getHitPoints() - armor->getCriticalDamage()) / span : 1.0f;

    matchmaking::PlayerStats* stats = qz::recordedPlayerStats(m_occupant->getId());
    qz::IEventLog* log = qz::eventLog();
    if (!stats && !log)
        return true;
    if (m_repairUseStart < 0.0f) {
        if (stats)
            stats->beginRepair(ammo);
        if (log) {
            log->beginEvent("beginRepair", m_occupant);
            log->addEventParam("repair_status", ammo);
            log->addEventParam("vehicle_type", best->m_template ? best->m_template->getName() : std::string());
            IPlayerControlObject* pco = controlUp(best);
            if (pco && pco->getOccupingPlayer())
                log->addEventParam("vehicle_player", pco->getOccupingPlayer()->getId());
            log->endEvent();
        }
    }
    m_repairUseStart = m_packClock;
    return true;
}

// Moves the pack clock on and closes periods of use that have lapsed. The ammunition reported is
// that of the item in hand now, or 0 if it is not a HandFireArms.
void QZSoldier::advancePackClock(float dt)
{
    m_packClock += dt;
    auto* pack = dynamic_cast<HandFireArms*>(getActiveItem());
    const int ammo = pack ? pack->getAmmoInActiveMag() : 0;
    qz::IEventLog* log = qz::eventLog();
    matchmaking::PlayerStats* stats = m_occupant ? qz::recordedPlayerStats(m_occupant->getId()) : nullptr;
    // A period ends once the pack was not used in the last frame.
    if (m_medPackUseStart >= 0.0f && m_medPackUseStart < m_packClock - dt) {
        if (log && m_occupant) {
            log->beginEvent("endMedPack", m_occupant);
            log->addEventParam("medpack_status", ammo);
            log->endEvent();
        }
        if (stats)
            stats->endHeal(ammo);
        // Back to -1, so the next use counts as a new beginning and is reported again.
        m_medPackUseStart = -1.0f;
    }
    if (m_repairUseStart >= 0.0f && m_repairUseStart < m_packClock - dt) {
        if (log && m_occupant) {
            log->beginEvent("endRepair", m_occupant);
            log->addEventParam("repair_status", ammo);
            log->endEvent();
        }
        if (stats)
            stats->endRepair(ammo);
        m_repairUseStart = -1.0f;
    }
}

} // namespace vorn::mox2::world
