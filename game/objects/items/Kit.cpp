/*
 * Builds a soldier's kit from its template and carries it from the ground to the soldier who takes
 * it. The template creates one child per entry and, in custom combat, leaves out fire arms that
 * the game mode rules disable. The Kit constructor then walks the linked children, disables them
 * and links weapons to their alternatives. On the server, enabling a kit posts a delayed message
 * whose arrival destroys it, and a pickup removes that message first.
 */
#include "game/objects/items/Kit.h"

#include <strings.h>

#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/objects/services/GameModeRules.h"
#include "game/objects/services/IGame.h"
#include "game/objects/weapons/FireArms.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

std::map<int, std::string> KitTemplate::m_kitIconMap;
std::map<int, std::string> KitTemplate::m_kitNameMap;
std::map<int, std::string> KitTemplate::m_kitActiveNameMap;

namespace {

constexpr int kCustomCombatPlayMode = 5;
// The slot custom combat keeps when every earlier weapon was disabled.
constexpr int kFallbackSlot = 4;

bool isServer()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

// Compares exact class ids, so a template derived from these two but with an id of its own does
// not count as a fire arm.
bool isFireArmsTemplate(const IObjectTemplate* t)
{
    if (!t)
        return false;
    const std::uint32_t id = t->getClassID();
    return id == CID_FireArmsTemplate || id == CID_HandFireArmsTemplate;
}

// A kit template that names itself among its children would build forever.
int kitBuildDepth = 0;
// Builds at depths 0 to 7 add children and a ninth nested one returns at once. The counter is
// shared by all kit templates, so a loop through several of them ends too.
constexpr int kMaxKitDepth = 8;

} // namespace

KitTemplate::KitTemplate()
{
    // Replaces the item default of 1 degree, so a kit lies still and asks for no updates unless
    // its template sets a speed later.
    setYawSpeed(0.0f);
}

void* KitTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_KitTemplate || classId == CID_ItemTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* KitTemplate::createObject() const
{
    return new Kit(this);
}

void KitTemplate::setKitIcon(int type, const std::string& name)
{
    // All three text setters write this one index and all three getters read it. After
    // setKitIcon(2, a) and setKitName(3, b), getKitIcon looks up type 3, not 2.
    m_kitIndex = type;
    m_kitIconMap.emplace(type, name);
}

void KitTemplate::setKitName(int type, const std::string& name)
{
    m_kitIndex = type;
    m_kitNameMap.emplace(type, name);
}

void KitTemplate::setKitActiveName(int type, const std::string& name)
{
    m_kitIndex = type;
    m_kitActiveNameMap.emplace(type, name);
}

std::string KitTemplate::lookUp(const std::map<int, std::string>& table) const
{
    const auto it = table.find(m_kitIndex);
    return it == table.end() ? std::string() : it->second;
}

std::string KitTemplate::getKitIcon() const
{
    return lookUp(m_kitIconMap);
}

std::string KitTemplate::getKitName() const
{
    return lookUp(m_kitNameMap);
}

std::string KitTemplate::getKitActiveName() const
{
    return lookUp(m_kitActiveNameMap);
}

void KitTemplate::addBundleChilds(IObject* parent) const
{
    if (kitBuildDepth >= kMaxKitDepth)
        return;
    // Must stay paired with the decrement at the end; a return added in between would use up a
    // level for good, and after eight of them kits would get no children.
    ++kitBuildDepth;
    const auto& entries = const_cast<KitTemplate*>(this)->children();
    const bool customCombat =
        qz::game && static_cast<int>(qz::game->getGamePlayMode()) == kCustomCombatPlayMode;
    // Five entries, or a sixth that only pads the list, make slot 4 the
    // weapon a kit keeps when everything before it is disabled.
    const bool fallbackAllowed =
        entries.size() == 5 ||
        (entries.size() > 5 && strcasecmp(entries[5]->getName().c_str(), "ccombat_dummy") == 0);
    // Icons run parallel to the fire arms, not to all entries: the iterator moves only when a fire
    // arm is met in custom combat. A dropped weapon's icon is blanked rather than erased so the
    // later ones keep their places.
    auto icon = m_weaponIcons.begin();
    bool anyEnabled = false;
    int index = 0;
    for (TemplateInfo* entry : entries) {
        std::string name = entry->getName();
        // Picks numbered variants in turn. With a limit of 3, a counter at 2 gives suffix 3 and
        // the next call wraps to 1. The counter is not reset between entries.
        if (entry->m_randomGeometries > 0) {
            if (++randomCounter > entry->m_randomGeometries)
                randomCounter = 1;
            name += std::to_string(randomCounter);
        }
        IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(name) : nullptr;
        if (t && customCombat && isFireArmsTemplate(t)) {
            qz::IGameModeRules* rules = qz::getGameModeRules();
            const bool enabled = !rules || rules->isWeaponEnabled(getName(), index, 0);
            // With five fire arms all disabled, entries 0 to 3 are dropped and entry 4 stays
            // because nothing was enabled before it. Had entry 2 been enabled, entry 4 would be
            // dropped as well.
            if (enabled)
                anyEnabled = true;
            else if (!(anyEnabled == false && index == kFallbackSlot && fallbackAllowed)) {
                t = nullptr;
                if (icon != m_weaponIcons.end())
                    icon->clear();
            }
            if (icon != m_weaponIcons.end())
                ++icon;
        }
        if (t) {
            if (IObject* child = t->createObject()) {
                // The id is the entry's position in the template, and skipped entries count too,
                // so a dropped weapon does not shift the ids after it. init() comes last, when the
                // child already has its id, parent and place.
                child->setChildId(static_cast<signed char>(index));
                parent->addChild(child);
                child->setRelativeTransformation(entry->m_transformation);
                child->init();
            }
        }
        ++index;
    }
    --kitBuildDepth;
}

Kit::Kit(const KitTemplate* t) : Item(t)
{
    auto& ints = const_cast<KitTemplate*>(t)->getIntList();
    if (ints.empty())
        ints.reserve(8);
    // Each item child's kit index: its item index, or the next free number.
    std::map<std::string, int> kitIndexes;
    int counter = 1;
    // A separate first pass, because a weapon may name an alternative that comes later among its
    // siblings. Item indexes 3, -1, 5, -1 are stored as 3, 1, 5, 2; of two children with the same
    // template name the later one wins.
    for (IObject* c = m_firstChild; c; c = c->m_nextSibling) {
        auto* item = static_cast<IItemObject*>(c->queryInterface(IID_IItemObject));
        if (!item || !c->m_template)
            continue;
        const int itemIndex = item->getItemIndex();
        kitIndexes[c->m_template->getName()] = itemIndex != -1 ? itemIndex : counter++;
    }
    for (IObject* c = m_firstChild; c; c = c->m_nextSibling) {
        c->updateFlags(OF_DISABLED, 0);
        if (auto* item = static_cast<IItemObject*>(c->queryInterface(IID_IItemObject)))
            if (item->getItemIndex() != -1)
                checkIfPartExists(c, item->getItemIndex());
        auto* weapon = dynamic_cast<FireArms*>(c);
        if (!weapon || !isFireArmsTemplate(c->m_template))
            continue;
        const FireArmsTemplate* wt = weapon->fireArmsTemplate();
        const auto find = [&](const std::string& name) { return name.empty() ? kitIndexes.end() : kitIndexes.find(name); };
        // The first name that matches a child wins. The fixed index counts only when both names
        // are empty, so a name that matches no child leaves the weapon's index untouched.
        if (auto it = find(wt->altWeapon); it != kitIndexes.end())
            weapon->setAlternativeWeaponIndex(it->second);
        else if (auto it2 = find(wt->altWeapon2); it2 != kitIndexes.end())
            weapon->setAlternativeWeaponIndex(it2->second);
        else if (wt->altWeapon.empty() && wt->altWeapon2.empty() && wt->altWeaponIndex != -1)
            weapon->setAlternativeWeaponIndex(wt->altWeaponIndex);
    }
}

Kit::~Kit() = default;

void Kit::init()
{
    SimpleObject::init();
    // Cleared after the base init so that a flag set there does not remain.
    updateFlags(0, OF_SAVEABLE);
}

void Kit::destroy()
{
    // Comes before the base teardown because it finds the weapons through the child links.
    removeWeaponsFromNetworkManager();
    Object::destroy();
}

void Kit::handleMessage(TemplateMessage, IPlayer*)
{
    // The message itself is not examined: whichever one arrives destroys the kit, provided this is
    // the server and the kit still has children.
    if (m_firstChild && isServer())
        qz::game->destroyObject(this);
}

void Kit::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_KitNetworkable);
}

bool Kit::handlePickup(IPlayer*, IObject* object)
{
    // Here the container is the soldier himself, and the kit goes to him whole instead of into an
    // item slot. Item::handlePickup is not called, so the owner id is left alone.
    if (!object || !object->m_template || object->m_template->getClassID() != CID_QZSoldierTemplate)
        return false;
    // Cancels the pending timed message; otherwise it would destroy the kit after the soldier had
    // taken it.
    if (isServer() && objectManager)
        objectManager->removeAllMessagesTo(this);
    if (auto* carrier = dynamic_cast<IKitCarrier*>(object)) {
        carrier->pickupKit(this);
        return true;
    }
    return false;
}

bool Kit::enable()
{
    // Tested before the base call so that a second enable posts no second message. With the
    // default time the kit gets its message 30 seconds after being enabled.
    if (isEnabled())
        return false;
    Item::enable();
    if (isServer() && objectManager)
        objectManager->postMessage(this, static_cast<TemplateMessage>(23), kitTemplate()->getTimeToLiveAftherDeath());
    return true;
}

void Kit::addWeaponsToNetworkManager()
{
    if (!io::networkManager)
        return;
    for (IObject* c = m_firstChild; c; c = c->m_nextSibling)
        if (isFireArmsTemplate(c->m_template) && c->m_networkable)
            io::networkManager->addNetworkable(c->m_networkable);
}

void Kit::removeWeaponsFromNetworkManager()
{
    if (!io::networkManager)
        return;
    for (IObject* c = m_firstChild; c; c = c->m_nextSibling)
        if (isFireArmsTemplate(c->m_template) && c->m_networkable)
            if (NetworkableBase* networkable = asNetworkableBase(c->m_networkable); networkable && networkable->m_networkId)
                io::networkManager->removeObject(networkable->m_networkId);
}

bool Kit::checkIfPartExists(IObject* object, int itemIndex)
{
    for (IObject* c = m_firstChild; c; c = c->m_nextSibling) {
        if (c == object)
            continue;
        // The flag is set before the index is compared, so the matching child is disabled too,
        // while siblings after it are not reached. An itemIndex of -1 would match the first item
        // without an index; the constructor filters that value out.
        c->updateFlags(OF_DISABLED, 0);
        auto* item = static_cast<IItemObject*>(c->queryInterface(IID_IItemObject));
        if (item && item->getItemIndex() == itemIndex)
            return true;
    }
    return false;
}

} // namespace vorn::mox2::world
