/*
 * Keeps the table of replicated things by 16-bit network id and turns their state into bit stream
 * records and back. Adding an object walks its tree, splits it at player control objects, groups
 * networkables that can share one record, and gives each group a descriptor with an id. A record
 * is written from the first networkable of each property and read into each member of it. Several
 * containers hold the same descriptor under the same id, so adding and removing must touch them
 * together. The analysis steps share m_controlObjects and m_infos, which collectControlObjects
 * must fill before the grouping is built, checked or used.
 */
#include "net/replication/NetworkManager.h"

#include <algorithm>
#include <typeinfo>

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "core/diagnostics/Debug.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/objects/RotationalBundle.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/GameNetworked.h"

namespace vorn::mox2::io {

NetworkManager* networkManager = nullptr;

NetworkableDescriptor* getDescriptorFromNetworkableId(std::uint16_t id)
{
    // Null answers both for an unknown id and for a time when no manager is set.
    return networkManager ? networkManager->getDescriptor(id) : nullptr;
}

namespace {

// Answers 0 when there is no NetworkableBase behind the interface. As addDescriptor refuses 0 as
// an id, callers can read it as "not replicated".
std::uint16_t networkIdOf(const INetworkable* networkable)
{
    const world::NetworkableBase* base = world::asNetworkableBase(networkable);
    return base ? base->m_networkId : 0;
}

// Free bits for writing, or unread bits when the stream is reading.
std::int64_t roomInStream(const BitStream& stream)
{
    if (stream.getMode() == BSModeWrite)
        return stream.roomToWrite();
    // A stream of 100 bits read up to bit 60 has 40 left.
    return std::int64_t(stream.getSizeBits()) - stream.getReadPosition();
}

// Mirrors a map's emplace: an id already listed is left as it is.
void insertEntry(std::vector<DescriptorEntry>& entries, std::uint16_t id, NetworkableDescriptor* descriptor)
{
    // The binary search needs the entries sorted by id, and inserting at the place it finds keeps
    // them so: with 3, 7 and 9 listed, 8 goes in before 9.
    const auto at = std::lower_bound(entries.begin(), entries.end(), id, [](const DescriptorEntry& entry, std::uint16_t key) {
        return entry.id < key;
    });
    if (at != entries.end() && at->id == id)
        return;
    // Only the id and the descriptor are set here; the cast pointers are left for refreshFaces to
    // work out.
    DescriptorEntry entry;
    entry.id = id;
    entry.descriptor = descriptor;
    entries.insert(at, entry);
}

void eraseEntry(std::vector<DescriptorEntry>& entries, std::uint16_t id)
{
    const auto at = std::lower_bound(entries.begin(), entries.end(), id, [](const DescriptorEntry& entry, std::uint16_t key) {
        return entry.id < key;
    });
    // The search stops at the first id not below the one wanted, which may be a larger neighbour,
    // so the id is compared before anything is erased.
    if (at != entries.end() && at->id == id)
        entries.erase(at);
}

} // namespace

// Keeps the results of two casts, from networkable to base and from its object to the object face,
// and repeats a cast only when the address or the dynamic type behind it has changed. An entry
// without a descriptor ends with null in both.
void DescriptorEntry::refreshFaces()
{
    // The type as well as the address: a networkable freed and another made
    // in its place must be cast anew.
    const INetworkable* first = descriptor ? descriptor->first() : nullptr;
    const std::type_info* firstType = first ? &typeid(*first) : nullptr;
    if (first != castFrom || firstType != castType) {
        castFrom = first;
        castType = firstType;
        base = first ? world::asNetworkableBase(first) : nullptr;
        // The face was reached through the old base, so its key is dropped too. If the new base
        // has an object, the second half casts again; if not, null matches null and the face stays
        // null.
        faceFrom = nullptr;
        faceType = nullptr;
        face = nullptr;
    }
    const INetworkableObject* object = base ? base->m_networkableObject : nullptr;
    const std::type_info* objectType = object ? &typeid(*object) : nullptr;
    if (object != faceFrom || objectType != faceType) {
        faceFrom = object;
        faceType = objectType;
        face = object ? dynamic_cast<const world::NetworkableObjectBase*>(object) : nullptr;
    }
}

// The manager owns its descriptors. They are deleted through this one map; the pages, lists and
// other maps hold the same pointers and must not delete them again.
NetworkManager::~NetworkManager()
{
    for (auto& [id, descriptor] : m_descriptorMap)
        delete descriptor;
}

// The id counter starts over along with the tables. The groupings in m_analysisCache and the
// template ids in m_preCacheMap are not touched.
void NetworkManager::clear()
{
    m_objectMap.clear();
    m_descriptorMap.clear();
    m_descriptorPages.clear();
    m_staticDescriptors.clear();
    m_scopableDescriptors.clear();
    m_staticEntries.clear();
    m_scopableEntries.clear();
    m_nextFreeId = kFirstAutomaticId;
}

// Moves the counter back to just above the highest id in use, but not below kRegressFloor, and
// returns that highest id, or -1 when the table is empty. With 65535 in use, next is 65536 and the
// counter becomes 0.
int NetworkManager::regressNetworkableIds()
{
    const int highest = m_descriptorMap.empty() ? -1 : int(m_descriptorMap.rbegin()->first);
    const int next = highest + 1 > kRegressFloor ? highest + 1 : kRegressFloor;
    // Past 65535 the counter is spent and free ids are searched instead.
    m_nextFreeId = next > 0xFFFF ? 0 : std::uint16_t(next);
    return highest;
}

// Walks the ordered ids from kFirstAutomaticId until the sequence breaks. If the first, second and
// fourth automatic ids are taken, the candidate stops at the third. Returns 0 when the range has
// no gap left.
std::uint16_t NetworkManager::lowestFreeAutomaticId() const
{
    unsigned candidate = kFirstAutomaticId;
    for (auto it = m_descriptorMap.lower_bound(kFirstAutomaticId); it != m_descriptorMap.end(); ++it) {
        if (it->first != candidate)
            break;
        ++candidate;
    }
    return candidate > 0xFFFF ? 0 : std::uint16_t(candidate);
}

// Picks the id for a new descriptor: 0 asks for an automatic one, any other value asks for exactly
// that id. A result of 0 means none could be had, and addDescriptor then refuses the descriptor.
std::uint16_t NetworkManager::assignId(std::uint16_t requested)
{
    if (requested == 0) {
        if (m_nextFreeId == 0)
            return lowestFreeAutomaticId();
        return m_nextFreeId++; // 65535 leaves the counter spent (0)
    }
    if (m_descriptorMap.count(requested))
        return 0;
    // Lifts the counter over a requested id so that counting does not run into it later: with the
    // counter at 500, a request for 700 moves it to 701. A request below the counter leaves it
    // alone, and one for 65535 wraps it to 0, the spent state.
    if (m_nextFreeId != 0 && requested >= m_nextFreeId)
        m_nextFreeId = std::uint16_t(requested + 1);
    return requested;
}

// Takes ownership of the descriptor whatever the outcome: a refused one is deleted here, so a
// caller must not touch it after false.
bool NetworkManager::addDescriptor(NetworkableDescriptor* descriptor, std::uint16_t id)
{
    if (!descriptor)
        return false;
    bool usable = id != 0 && !descriptor->m_properties.empty() &&
                  descriptor->m_properties.size() <= std::size_t(NetworkableDescriptor::kMaxProperties);
    // Each property needs a first networkable that is not null, because the code that sizes,
    // writes and masks records uses front() without checking.
    for (const auto& property : descriptor->m_properties)
        usable = usable && !property.m_networkables.empty() && property.m_networkables.front();
    if (!usable) {
        delete descriptor;
        return false;
    }

    descriptor->m_root = false;
    descriptor->m_totalMinimumBitSize = 0;
    descriptor->m_networkId = id;
    INetworkable* first = descriptor->first();
    // Set only when the descriptor has a single property, and null otherwise.
    descriptor->m_onlyWriter = descriptor->m_properties.size() == 1 ? first : nullptr;
    world::NetworkableBase* base = world::asNetworkableBase(first);
    // Only the networkable that leads the descriptor is given the id. The other members are
    // reached through it, which is why removal asks the control object's own networkable.
    if (base)
        base->m_networkId = id;

    world::IObject* owner = world::getNetworkableOwner(first);
    // -1 stands for an owner that is no player control object, or for no owner at all.
    descriptor->m_controlObjectId = -1;
    if (owner) {
        m_objectMap.emplace(id, owner);
        if (auto* pco = static_cast<world::IPlayerControlObject*>(
                owner->queryInterface(world::IID_IPlayerControlObject)))
            descriptor->m_controlObjectId = pco->getPcoId();
    }

    auto known = m_descriptorMap.find(id);
    m_descriptorPages.set(id, descriptor);
    if (known != m_descriptorMap.end()) {
        known->second = descriptor;
    } else {
        m_descriptorMap.emplace(id, descriptor);
        // A networkable without a NetworkableBase counts as priority 1.
        const float priority = base ? base->m_priority : 1.0f;
        qz::IGameNetworked* game = qz::getGameServerNotices();
        // Ownerless or negative priority means static, replicated to every client. From 0 up the
        // descriptor is scopable, but the game hears of it only above 0: -1 is static and
        // announced, 0 is listed as scopable without a notice, 0.5 is scopable and announced.
        if (!owner || priority < 0.0f) {
            m_staticDescriptors.emplace(id, descriptor);
            insertEntry(m_staticEntries, id, descriptor);
            if (game)
                game->addStaticGhost(descriptor);
        } else {
            m_scopableDescriptors.emplace(id, descriptor);
            insertEntry(m_scopableEntries, id, descriptor);
            if (priority > 0.0f && game)
                game->addScopableGhost(descriptor);
        }
    }

    // The sum over the leading networkables is the least room a record needs; writeRecord compares
    // it with the stream before it starts.
    for (const auto& property : descriptor->m_properties)
        descriptor->m_totalMinimumBitSize += property.m_networkables.front()->getMinimumBitSize();
    return true;
}

// Gives a player an odd id worked out from the player id: player 0 gets 1, player 3 gets 7, and
// the largest allowed, 32766, gets 65533. The result is never 0, so it is not mistaken for a
// request for an automatic id.
std::uint16_t NetworkManager::addPlayerNetworkable(world::IPlayer* player)
{
    if (!player)
        return 0;
    auto* networkable = static_cast<INetworkable*>(player->queryInterface(IID_INetworkable));
    const int playerId = player->getId();
    // 2 x id + 1 must be a network id.
    if (!networkable || playerId < 0 || playerId > 0x7FFE)
        return 0;
    return addNetworkable(networkable, std::uint16_t(2 * playerId + 1));
}

std::uint16_t NetworkManager::addObject(world::IObject* object)
{
    return addObject(object, 0);
}

std::uint16_t NetworkManager::addObject(world::IObject* object, std::uint16_t requestedId)
{
    if (!object)
        return 0;
    // The template id is noted before the analysis, so it stays noted even when the object ends up
    // with no descriptor.
    if (object->m_template)
        m_preCacheMap[std::int32_t(object->m_template->getId())] = true;
    return analyseObject(object, requestedId);
}

std::uint16_t NetworkManager::addNetworkable(INetworkable* networkable)
{
    return addNetworkable(networkable, 0);
}

std::uint16_t NetworkManager::addNetworkable(INetworkable* networkable, std::uint16_t requestedId)
{
    if (!networkable)
        return 0;
    // A networkable that speaks for a world object brings in the whole object tree through
    // addObject. Only the others get the plain descriptor below, with one property holding one
    // networkable.
    if (networkable->queryInterface(IID_INetworkableObject))
        return addObject(world::getNetworkableOwner(networkable), requestedId);
    auto* descriptor = new NetworkableDescriptor();
    descriptor->m_properties.push_back(UniqueNetProperty{{networkable}});
    if (!addDescriptor(descriptor, assignId(requestedId)))
        return 0;
    // Set only after success, since a refused descriptor has already been deleted.
    descriptor->m_root = true;
    return networkIdOf(networkable);
}

// Removing one id of an object's networkable takes out the descriptors of its owner and of the
// player control objects below that owner. A networkable with no owner loses just the descriptor
// under this id.
void NetworkManager::removeObject(std::uint16_t id)
{
    NetworkableDescriptor* descriptor = getDescriptor(id);
    if (!descriptor)
        return;
    INetworkable* first = descriptor->first();
    if (first->queryInterface(IID_INetworkableObject)) {
        if (world::IObject* owner = world::getNetworkableOwner(first)) {
            removeDescriptors(owner);
            return;
        }
    }
    removeDescriptorUnder(id);
}

void NetworkManager::removeObject(world::IObject* object)
{
    if (object)
        removeDescriptors(object);
}

// Walks the tree depth first and appends to the list without clearing it. An object that is itself
// a control object comes before those below it, and analyseObject gives out ids in this order.
void NetworkManager::getAllPlayerControlObjects(world::IObject* object, std::vector<world::IObject*>& list)
{
    if (!object)
        return;
    if (object->queryInterface(world::IID_IPlayerControlObject))
        list.push_back(object);
    for (world::IObject* child = object->getChild(); child; child = child->m_nextSibling)
        getAllPlayerControlObjects(child, list);
}

namespace {

// Cluster projectiles are declared with the game objects, above the world.
constexpr std::uint32_t kClusterProjectileTemplateClassId = 38073;

void listDescendants(world::IObject* object, std::vector<NetworkManager::OBJECTINFO>& infos)
{
    for (world::IObject* child = object->getChild(); child; child = child->m_nextSibling) {
        // Skipping the child also skips everything below it; that part of the tree is listed under
        // the child's own control object.
        if (child->queryInterface(world::IID_IPlayerControlObject))
            continue; // it gets a descriptor of its own
        // A child without a networkable is not listed itself, but the walk still goes on into its
        // children.
        if (child->m_networkable)
            infos.push_back({child->m_template ? child->m_template->getClassID() : 0u, child});
        listDescendants(child, infos);
    }
}

} // namespace

// The control object always takes index 0, so its networkable leads the first property unless
// buildGrouping leaves it out. The caller has checked that it has a networkable.
void NetworkManager::_analyseObject(world::IObject* object, std::vector<OBJECTINFO>& infos)
{
    if (!object)
        return;
    infos.push_back({object->m_template ? object->m_template->getClassID() : 0u, object});
    listDescendants(object, infos);
}

// Tells whether two members may share one property. The same template is enough, as is having none
// on both sides. Different templates pass only if they have the same class and are both rotational
// bundles with equal input, limit, speed and acceleration settings.
bool NetworkManager::compareProperties(const OBJECTINFO& a, const OBJECTINFO& b)
{
    const world::IObjectTemplate* ta = a.m_object ? a.m_object->m_template : nullptr;
    const world::IObjectTemplate* tb = b.m_object ? b.m_object->m_template : nullptr;
    if (ta == tb)
        return true;
    if (!ta || !tb || a.m_classId != b.m_classId)
        return false;
    auto* ra = static_cast<world::RotationalBundleTemplate*>(
        const_cast<world::IObjectTemplate*>(ta)->queryImplementation(world::CID_RotationalBundleTemplate));
    auto* rb = static_cast<world::RotationalBundleTemplate*>(
        const_cast<world::IObjectTemplate*>(tb)->queryImplementation(world::CID_RotationalBundleTemplate));
    if (!ra || !rb)
        return false;
    // Exact comparison, with no tolerance: any difference in a component keeps the two in separate
    // properties.
    auto same = [](const Vec3& x, const Vec3& y) { return x.x == y.x && x.y == y.y && x.z == y.z; };
    return ra->getAutomaticReset() == rb->getAutomaticReset() && ra->getInputToYaw() == rb->getInputToYaw() &&
           ra->getInputToPitch() == rb->getInputToPitch() && ra->getInputToRoll() == rb->getInputToRoll() &&
           same(ra->getMaxRotation(), rb->getMaxRotation()) && same(ra->getMinRotation(), rb->getMinRotation()) &&
           same(ra->getMaxSpeed(), rb->getMaxSpeed()) && same(ra->getAcceleration(), rb->getAcceleration());
}

// Fills m_controlObjects and m_infos for one tree, with the same index in both. The results last
// only until the next call.
void NetworkManager::collectControlObjects(world::IObject* object)
{
    m_controlObjects.clear();
    getAllPlayerControlObjects(object, m_controlObjects);
    // A tree without any control object is treated as one group led by the object itself.
    if (m_controlObjects.empty())
        m_controlObjects.push_back(object);
    // A control object without a networkable keeps an empty list, so the indexes still match; it
    // later yields no properties and gets no descriptor.
    m_infos.assign(m_controlObjects.size(), {});
    for (std::size_t i = 0; i < m_controlObjects.size(); ++i)
        if (m_controlObjects[i]->m_networkable)
            _analyseObject(m_controlObjects[i], m_infos[i]);
}

namespace {

const INetworkableInfo* infoOf(const world::IObject* object)
{
    const world::NetworkableBase* base = world::asNetworkableBase(object->m_networkable);
    return base ? base->m_networkableInfo : nullptr;
}

} // namespace

// Sorts the members of each control object into properties, stored as indexes into m_infos so the
// result can serve other objects of the template. For three members of which the last two share a
// template, the properties are {0} and {1, 2}: two pieces of state are sent, and the second is
// read into both members.
bool NetworkManager::buildGrouping(world::IObject* object, ObjectDescriptor& grouping)
{
    grouping.m_descriptors.assign(m_controlObjects.size(), {});
    for (std::size_t c = 0; c < m_controlObjects.size(); ++c) {
        const std::vector<OBJECTINFO>& infos = m_infos[c];
        DescDescriptor& entry = grouping.m_descriptors[c];
        // The class ids of all members are kept, including those left out below, because
        // groupingFits compares the whole shape of the tree.
        for (const OBJECTINFO& info : infos)
            entry.m_classIds.push_back(info.m_classId);
        for (std::size_t i = 0; i < infos.size(); ++i) {
            world::IObject* member = infos[i].m_object;
            const bool held = member->m_parent != nullptr;
            if (held && (infos[i].m_classId == world::CID_ProjectileTemplate ||
                         infos[i].m_classId == kClusterProjectileTemplateClassId))
                continue; // still held by its launcher
            const INetworkableInfo* info = infoOf(member);
            if (info && info->getForceNetworkableId() && member != object && held)
                continue; // keeps an id of its own
            auto shared = entry.m_properties.end();
            // A unique member does not look for a property to join and opens a new one. The others
            // are compared with the first member of each property so far.
            if (!(info && info->getIsUnique()))
                shared = std::find_if(entry.m_properties.begin(), entry.m_properties.end(),
                                      [&](const std::vector<int>& property) {
                                          return compareProperties(infos[std::size_t(property.front())], infos[i]);
                                      });
            if (shared != entry.m_properties.end())
                shared->push_back(int(i));
            else
                entry.m_properties.push_back({int(i)});
        }
        // The limit holds for each control object's group, but one group over it refuses the whole
        // object.
        if (entry.m_properties.size() > std::size_t(NetworkableDescriptor::kMaxProperties)) {
            Debug(DT_Warning, __FILE__, __LINE__, "")
                << "Object template " << (object->m_template ? object->m_template->getName() : std::string("?"))
                << " needs " << entry.m_properties.size() << " replicated properties, more than "
                << NetworkableDescriptor::kMaxProperties << ": the object is not replicated";
            return false;
        }
    }
    return true;
}

// Checks a cached grouping against the tree just collected: as many control objects, and the same
// class ids in the same order under each.
bool NetworkManager::groupingFits(const ObjectDescriptor& grouping) const
{
    if (grouping.m_descriptors.size() != m_controlObjects.size())
        return false;
    for (std::size_t c = 0; c < m_controlObjects.size(); ++c) {
        const DescDescriptor& entry = grouping.m_descriptors[c];
        const std::vector<OBJECTINFO>& infos = m_infos[c];
        if (entry.m_classIds.size() != infos.size())
            return false;
        for (std::size_t i = 0; i < infos.size(); ++i)
            if (entry.m_classIds[i] != infos[i].m_classId)
                return false;
        // analyseObject uses these indexes and the networkables behind them unchecked, so each
        // index must be in range and its member must still have a networkable.
        for (const auto& property : entry.m_properties)
            for (int index : property)
                if (index < 0 || std::size_t(index) >= infos.size() || !infos[std::size_t(index)].m_object->m_networkable)
                    return false;
    }
    return true;
}

// Makes the descriptors for an object and returns the object's own id. It returns 0 when the
// object has no networkable, when the grouping is refused, or when no descriptor starts with the
// object.
std::uint16_t NetworkManager::analyseObject(world::IObject* object, std::uint16_t requestedId)
{
    if (!object || !object->m_networkable)
        return 0;
    collectControlObjects(object);

    // A cached grouping is used only when the tree still has its shape; a
    // tree that changed (a projectile left its launcher, a part was
    // destroyed) is analysed afresh and replaces the entry.
    const bool cacheable = object->m_template != nullptr;
    const std::int32_t key = cacheable ? std::int32_t(object->m_template->getId()) : 0;
    ObjectDescriptor fresh;
    const ObjectDescriptor* grouping = nullptr;
    if (cacheable) {
        auto cached = m_analysisCache.find(key);
        if (cached != m_analysisCache.end() && groupingFits(cached->second))
            grouping = &cached->second;
    }
    if (!grouping) {
        if (!buildGrouping(object, fresh))
            return 0;
        // The pointer into the cache stays good for the loop below, which adds nothing to the
        // cache.
        if (cacheable)
            grouping = &(m_analysisCache[key] = std::move(fresh));
        else
            grouping = &fresh;
    }

    bool first = true;
    for (std::size_t c = 0; c < m_controlObjects.size(); ++c) {
        const DescDescriptor& entry = grouping->m_descriptors[c];
        if (entry.m_properties.empty())
            continue;
        auto* descriptor = new NetworkableDescriptor();
        for (const auto& property : entry.m_properties) {
            UniqueNetProperty unique;
            for (int index : property)
                unique.m_networkables.push_back(m_infos[c][std::size_t(index)].m_object->m_networkable);
            descriptor->m_properties.push_back(std::move(unique));
        }
        // The requested id goes to the first group that has properties, and the rest get automatic
        // ids: a request for 40 on a tree of three such groups gives 40 to the first only.
        const std::uint16_t id = assignId(first ? requestedId : 0);
        first = false;
        if (!addDescriptor(descriptor, id))
            continue;
        if (m_controlObjects[c] == object)
            descriptor->m_root = true;
    }
    // The object's own id, when one of the descriptors starts with it.
    const std::uint16_t own = networkIdOf(object->m_networkable);
    // A nonzero id is not proof enough, since removal leaves the number in the networkable. The
    // table must still hold a descriptor under it that starts with this very networkable.
    const NetworkableDescriptor* ownDescriptor = own ? getDescriptor(own) : nullptr;
    return ownDescriptor && ownDescriptor->first() == object->m_networkable ? own : 0;
}

// Follows the same split as adding: one descriptor for each control object, or the object's own
// when the tree has none. It uses a list of its own and leaves m_controlObjects alone.
void NetworkManager::removeDescriptors(world::IObject* object)
{
    std::vector<world::IObject*> controlObjects;
    getAllPlayerControlObjects(object, controlObjects);
    if (controlObjects.empty()) {
        if (object->m_networkable)
            removeDescriptorUnder(networkIdOf(object->m_networkable));
        return;
    }
    for (world::IObject* controlObject : controlObjects)
        if (controlObject->m_networkable)
            removeDescriptorUnder(networkIdOf(controlObject->m_networkable));
}

// Takes the id out of every table first, then tells the game, and deletes last, because
// removeGhost is handed the descriptor and needs it alive. An unknown id does nothing.
void NetworkManager::removeDescriptorUnder(std::uint16_t id)
{
    auto it = m_descriptorMap.find(id);
    if (it == m_descriptorMap.end())
        return;
    NetworkableDescriptor* descriptor = it->second;
    m_objectMap.erase(id);
    m_descriptorMap.erase(it);
    m_descriptorPages.set(id, nullptr);
    m_staticDescriptors.erase(id);
    m_scopableDescriptors.erase(id);
    eraseEntry(m_staticEntries, id);
    eraseEntry(m_scopableEntries, id);
    if (qz::IGameNetworked* game = qz::getGameServerNotices())
        game->removeGhost(descriptor);
    delete descriptor;
}

// Finds only ids whose networkable had an owner when added; others give null even though they have
// a descriptor.
world::IObject* NetworkManager::getObject(std::uint16_t id)
{
    auto it = m_objectMap.find(id);
    return it == m_objectMap.end() ? nullptr : it->second;
}

std::string NetworkManager::getObjectTemplateName(std::uint16_t id)
{
    NetworkableDescriptor* descriptor = getDescriptor(id);
    world::IObject* owner = descriptor ? world::getNetworkableOwner(descriptor->first()) : nullptr;
    // One answer covers an unknown id, a networkable without an owner and an owner without a
    // template.
    if (!owner || !owner->m_template)
        return "unknown";
    return owner->m_template->getName();
}

NetworkableDescriptor* NetworkManager::getDescriptor(std::uint16_t id)
{
    return m_descriptorPages.find(id);
}

// Writes one update for each property in list order, with no id or count added here, so the
// reader's descriptor must have the same properties in the same order. The given precision counts
// only with ghostMask; otherwise full precision is used. On a false from a networkable, the bits
// of earlier properties stay in the stream.
bool NetworkManager::writeRecord(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData* baseline,
                                 NetworkableStateMask* mask, int precision, bool ghostMask)
{
    if (!descriptor)
        return false;
    // A record that cannot fit is not started.
    if (roomInStream(stream) < descriptor->m_totalMinimumBitSize)
        return false;
    // The baseline holds one block after another in property order, so each record starts again
    // from its front.
    if (baseline)
        baseline->m_cursor = 0;
    // Walked by pointer: the writers never change the descriptor's list.
    const int used = ghostMask ? precision : StatePrecisionFull;
    const std::uint32_t* words = mask ? mask->m_mask : nullptr;
    for (const auto& property : descriptor->m_properties) {
        INetworkable* networkable = property.m_networkables.front();
        unsigned bits;
        // The mask has one word for each property, and the pointer moves on with the loop. With
        // ghostMask the word is cut down to the networkable's own mask: 0x0C and 0x06 leave 0x04.
        // With neither, all bits are set.
        if (words)
            bits = ghostMask ? networkable->getGhostStateMask() & *words++ : *words++;
        else
            bits = ghostMask ? networkable->getGhostStateMask() : 0xFFFFFFFFu;
        if (!networkable->getNetUpdate(stream, baseline, bits, used))
            return false;
    }
    return true;
}

// Reads what writeRecord wrote. It fails only without a descriptor; the members' setNetUpdate
// gives no result that is looked at here.
bool NetworkManager::readRecord(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData* baseline,
                                float time, bool reset)
{
    if (!descriptor)
        return false;
    if (baseline)
        baseline->m_cursor = 0;
    // Every member of a property decodes the same bits against the same
    // baseline block, so the members end in the same state.
    for (auto& property : descriptor->m_properties) {
        BSPosition start;
        stream.getPosition(start);
        const std::uint16_t cursor = baseline ? baseline->m_cursor : 0;
        for (INetworkable* member : property.m_networkables) {
            // If a property with two members starts at bit 120 with the baseline cursor at 16, the
            // second member is put back to 120 and 16 as well. The next property then begins where
            // the last member stopped.
            stream.setPosition(start);
            if (baseline)
                baseline->m_cursor = cursor;
            member->setNetUpdate(stream, time, reset, baseline);
        }
    }
    return true;
}

bool NetworkManager::getNetUpdate(BitStream& stream, std::uint16_t id, NetworkableStateMask* mask, int precision,
                                  bool ghostMask)
{
    // An id with no descriptor becomes a null pointer here, and writeRecord turns that into false.
    return getNetUpdate(stream, getDescriptor(id), mask, precision, ghostMask);
}

bool NetworkManager::getNetUpdate(BitStream& stream, NetworkableDescriptor* descriptor, NetworkableStateMask* mask,
                                  int precision, bool ghostMask)
{
    // Without a baseline the record holds full values and can be read without earlier state.
    return writeRecord(stream, descriptor, nullptr, mask, precision, ghostMask);
}

bool NetworkManager::setNetUpdate(BitStream& stream, NetworkableDescriptor* descriptor, float time, bool reset)
{
    return readRecord(stream, descriptor, nullptr, time, reset);
}

bool NetworkManager::setNetUpdate(BitStream& stream, std::uint16_t id, float time, bool reset)
{
    return setNetUpdate(stream, getDescriptor(id), time, reset);
}

bool NetworkManager::getBaseLine(BaseLineData& baseline, std::uint16_t id)
{
    return getBaseLine(baseline, getDescriptor(id));
}

// Collects the blocks of the leading networkables in property order, the order in which the delta
// calls consume them. A failure partway returns false with the earlier blocks already stored.
bool NetworkManager::getBaseLine(BaseLineData& baseline, NetworkableDescriptor* descriptor)
{
    if (!descriptor)
        return false;
    baseline.m_cursor = 0;
    for (auto& property : descriptor->m_properties)
        if (!property.m_networkables.front()->getBaseLine(baseline))
            return false;
    return true;
}

bool NetworkManager::getNetUpdateDelta(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData& baseline,
                                       NetworkableStateMask* mask, int precision, bool ghostMask)
{
    // The same walk as a full record, but each networkable is handed the baseline, whose cursor is
    // reset first.
    return writeRecord(stream, descriptor, &baseline, mask, precision, ghostMask);
}

bool NetworkManager::getNetUpdateDelta(BitStream& stream, std::uint16_t id, BaseLineData& baseline,
                                       NetworkableStateMask* mask, int precision, bool ghostMask)
{
    return getNetUpdateDelta(stream, getDescriptor(id), baseline, mask, precision, ghostMask);
}

bool NetworkManager::setNetUpdateDelta(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData& baseline,
                                       float time, bool reset)
{
    // The baseline must match the one the record was written against, or the values decoded from
    // it will differ from the sender's.
    return readRecord(stream, descriptor, &baseline, time, reset);
}

bool NetworkManager::setNetUpdateDelta(BitStream& stream, std::uint16_t id, BaseLineData& baseline, float time,
                                       bool reset)
{
    return setNetUpdateDelta(stream, getDescriptor(id), baseline, time, reset);
}

// Word i belongs to property i, the pairing writeRecord relies on when it steps through the mask.
// Only the leading networkable is asked, as it is the one that writes.
bool NetworkManager::updateStateMask(const NetworkableDescriptor* descriptor, NetworkableStateMask* mask)
{
    if (!descriptor || !mask)
        return false;
    for (std::size_t i = 0; i < descriptor->m_properties.size(); ++i)
        descriptor->m_properties[i].m_networkables.front()->updateStateMask(&mask->m_mask[i]);
    return true;
}

} // namespace vorn::mox2::io
