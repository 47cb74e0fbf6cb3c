/*
 * Sorts spawn points into numbered groups, draws a point from a group for a spawn, and replicates
 * the groups' state. On the server setGroup selects the current group and add files a point in it;
 * numbers from m_minRollingNbr up are handed out, and freed once their group empties. For sending,
 * init makes the history, updateStateMask samples the groups into it and flags changes, and
 * getNetUpdate writes flagged groups from the newest sample. setNetUpdate stores a received record
 * in the groups, where getActive and getPos use it on a client without consulting the points.
 */
#include "game/QZSpawnSystem/QZSpawnPointManager.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sstream>

#include "core/diagnostics/Debug.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/services/IGame.h"
#include "net/bitstream/BitStream.h"

namespace vorn::qz {

using namespace mox2;
using namespace mox2::world;

// Running totals shared by all managers; getNetUpdate and setNetUpdate add the bits of each record
// to them.
std::uint32_t QZSpawnPointManager::m_bitsWrittenThisFrame = 0;
std::uint32_t QZSpawnPointManager::m_bitsReadThisFrame = 0;

namespace {

Vec3 translationOf(ISpawnPoint* point)
{
    const QZSpawnPoint* p = getQZSpawnPoint(point);
    if (!p)
        return Vec3();
    // The translation is held in row 3 of the matrix.
    const Mat4& m = p->getAbsoluteTransformation();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// x over the terrain's size times 255, truncated and held within a byte; no
// terrain, or one without extent, gives 0.
std::uint8_t positionByte(float value, float size)
{
    // Written as negated comparisons so that a NaN also lands here and never reaches the cast.
    // Example: 512 on a terrain of 1024 scales to 127.5 and is sent as 127, which the reader turns
    // back into about 510.
    if (!(size > 0.0f) || !(value > 0.0f))
        return 0;
    const float scaled = value / size * 255.0f;
    if (!(scaled < 255.0f))
        return 255;
    return static_cast<std::uint8_t>(scaled);
}

// A terrain without extent counts as none.
float terrainSizeX()
{
    const float size = geom::terrainBase ? geom::terrainBase->getSizeX() : 0.0f;
    return size > 0.0f ? size : 0.0f;
}

float terrainSizeZ()
{
    const float size = geom::terrainBase ? geom::terrainBase->getSizeZ() : 0.0f;
    return size > 0.0f ? size : 0.0f;
}

// Only numbers the 8-bit field carries travel.
bool sendable(std::int32_t group)
{
    return group >= 0 && group <= kMaxRollingGroup;
}

std::string listLine(std::uint32_t id)
{
    return "id" + std::to_string(id) + "\n";
}

const IObjectTemplate* templateOf(const IObject* o)
{
    return o ? o->m_template : nullptr;
}

} // namespace

bool isGameServer()
{
    return game && game->queryInterface(IID_IGameServer) != nullptr;
}

// Gives null when no manager is registered or the registered one is of another class, so callers
// have to test it.
QZSpawnPointManager* getQZSpawnPointManager()
{
    return dynamic_cast<QZSpawnPointManager*>(spawnPointManager);
}

// Groups.

bool QZSpawnGroup::getActive(bool ai, std::int32_t team)
{
    // The switches are checked before any point because they are cheap and hold on both sides. The
    // bot switches exist for teams 1 and 2 only; a bot asking for another team passes them.
    if (!m_active)
        return false;
    if (!ai) {
        if (!m_humansAllowed)
            return false;
    } else if ((team == 1 && !m_team1BotsAllowed) || (team == 2 && !m_team2BotsAllowed)) {
        return false;
    }
    // A client stops here: its m_active comes from the server's record, which has already taken
    // the points into account.
    if (!isGameServer())
        return true;
    if ((!ai && m_onlyForAI) || (ai && m_onlyForHuman))
        return false;
    // The points are asked about the group's own team, not the team passed in. One usable point is
    // enough.
    for (ISpawnPoint* point : m_spawnPoints)
        if (QZSpawnPoint* p = getQZSpawnPoint(point); p && p->getActive(ai, m_team))
            return true;
    return false;
}

// Stores the bare pointer without checking for duplicates, so the point has to be removed before
// it is destroyed.
void QZSpawnGroup::addSpawnPoint(ISpawnPoint* point)
{
    m_spawnPoints.push_back(point);
    m_posDirty = true;
}

void QZSpawnGroup::removeSpawnPoint(ISpawnPoint* point)
{
    auto it = std::find(m_spawnPoints.begin(), m_spawnPoints.end(), point);
    if (it == m_spawnPoints.end())
        return;
    m_spawnPoints.erase(it);
    m_posDirty = true;
}

// Averages the members: points at x 10 and 30 give x 20. An empty group gets the zero vector
// instead of a division by zero.
void QZSpawnGroup::calcNewPos()
{
    Vec3 sum;
    for (ISpawnPoint* point : m_spawnPoints)
        sum = sum + translationOf(point);
    m_pos = m_spawnPoints.empty() ? Vec3() : sum * (1.0f / static_cast<float>(m_spawnPoints.size()));
    m_posDirty = false;
}

// Works the average out only when it is asked for, so several moves between two reads cost one
// calculation. Clients are kept out because their points are not filed in groups and the average
// would overwrite the position received from the server.
const Vec3& QZSpawnGroup::getPos()
{
    if (m_posDirty && !m_posFixed && isGameServer())
        calcNewPos();
    return m_pos;
}

// Draws evenly from the points that are active for the group's team, and returns null if there are
// none. The caller still has to call spawn on the result, as that is what starts its delay.
ISpawnPoint* QZSpawnGroup::getSpawnPoint(bool ai)
{
    std::vector<ISpawnPoint*> usable;
    std::vector<ISpawnPoint*> free;
    const auto now = static_cast<float>(WorldPref::mWorldTime);
    for (ISpawnPoint* point : m_spawnPoints)
        if (QZSpawnPoint* p = getQZSpawnPoint(point); p && p->getActive(ai, m_team)) {
            usable.push_back(point);
            if (!p->isOccupied(now))
                free.push_back(point);
        }
    if (usable.empty())
        return nullptr;
    // Points still within their prevention delay are passed over while any
    // other is free; when all are taken the spawn still goes ahead.
    const std::vector<ISpawnPoint*>& pool = free.empty() ? usable : free;
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    const int draw = manager ? manager->drawRandom() : std::rand();
    // The unsigned casts keep the index in range even for a negative draw. A draw of 7 from 3
    // points picks index 1.
    return pool[static_cast<unsigned>(draw) % static_cast<unsigned>(pool.size())];
}

// The manager.

void QZSpawnPointManager::forgetLastSpawns()
{
    // The groups hold every point a spawn may draw.
    for (const auto& [number, group] : m_groups)
        for (ISpawnPoint* point : group->m_spawnPoints)
            if (QZSpawnPoint* p = getQZSpawnPoint(point))
                p->forgetLastSpawn();
}

// Registers itself as the global manager, which is how spawn points find it. The random source is
// a stored function, with std::rand as the default.
QZSpawnPointManager::QZSpawnPointManager() : m_random([] { return std::rand(); })
{
    setSpawnPointManagerFace(this);
}

QZSpawnPointManager::~QZSpawnPointManager()
{
    // Unregisters only itself: if another manager has taken the place since, that one stays.
    if (getSpawnPointManagerFace() == this)
        setSpawnPointManagerFace(nullptr);
    removeAll();
}

int QZSpawnPointManager::release()
{
    // The count is copied first because the member no longer exists after the delete.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* QZSpawnPointManager::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<QZSpawnPointManager*>(this);
    if (iid == IID_IBase || iid == IID_ISpawnPointManager)
        return static_cast<ISpawnPointManager*>(self);
    if (iid == io::IID_INetworkable)
        return static_cast<io::INetworkable*>(self);
    return nullptr;
}

// On the server the point goes into the current group, so setGroup has to run first; without a
// group the point is refused and not listed either. On a client it is only listed, and the groups
// are filled from the network.
bool QZSpawnPointManager::add(ISpawnPoint* point)
{
    if (!point || !point->queryInterface(IID_IObject))
        return false;
    const bool server = isGameServer();
    QZSpawnGroup* group = server ? getGroupPtr() : nullptr;
    if (server && !group)
        return false;
    m_spawnPoints.push_back(point);
    if (!server)
        return true;
    const QZSpawnPoint* p = getQZSpawnPoint(point);
    if (m_group >= m_minRollingNbr && p && p->spawnTemplate()) {
        // A joiner moves the counter on as well; past what the record's
        // 8-bit field holds it goes on with the lowest free number.
        ++m_rollingGroup;
        // If the counter stood at 40 and the point has just joined group 40, the counter moves to
        // 41, or to the lowest free number if 41 is in use.
        if (m_rollingGroup > kMaxRollingGroup || m_groups.count(static_cast<std::uint32_t>(m_rollingGroup)))
            m_rollingGroup = lowestFreeRollingNumber();
        // A rolling group has no team setting of its own and takes that of the latest point to
        // join.
        group->m_team = p->spawnTemplate()->m_rollingSpawnTeam;
    }
    group->addSpawnPoint(point);
    return true;
}

// With a minimum of 100 and groups 100, 101 and 103 present, this gives 102. -1 means that the
// whole range is in use.
std::int32_t QZSpawnPointManager::lowestFreeRollingNumber() const
{
    for (std::int32_t n = m_minRollingNbr; n <= kMaxRollingGroup; ++n)
        if (!m_groups.count(static_cast<std::uint32_t>(n)))
            return n;
    return -1;
}

// Neither creates the group nor reserves the number: a second call before setGroup returns the
// same one. The kept counter is checked again here because it may be -1 or may have been taken
// since add last moved it.
std::int32_t QZSpawnPointManager::takeRollingGroup()
{
    if (m_rollingGroup < m_minRollingNbr || m_rollingGroup > kMaxRollingGroup ||
        m_groups.count(static_cast<std::uint32_t>(m_rollingGroup)))
        m_rollingGroup = lowestFreeRollingNumber();
    return m_rollingGroup;
}

// The result tells only whether the point was in the overall list. The point has to be alive
// still, as its group number is read from it.
bool QZSpawnPointManager::remove(const ISpawnPoint* point)
{
    if (const QZSpawnPoint* p = getQZSpawnPoint(point)) {
        const std::int32_t n = p->getGroup();
        if (QZSpawnGroup* group = getSpawnGroup(n)) {
            group->removeSpawnPoint(const_cast<ISpawnPoint*>(point));
            // An emptied rolling group is erased so that its number can be given out again; groups
            // with fixed numbers stay and keep their settings.
            if (group->m_spawnPoints.empty() && n >= m_minRollingNbr)
                removeGroup(n);
        }
    }
    auto it = std::find(m_spawnPoints.begin(), m_spawnPoints.end(), point);
    if (it == m_spawnPoints.end())
        return false;
    m_spawnPoints.erase(it);
    return true;
}

// Clears the groups only: m_spawnPoints keeps its entries, and group pointers obtained earlier
// become invalid.
void QZSpawnPointManager::removeAll()
{
    m_groups.clear();
}

// Selects the group for the next add and creates it on first use. Repeating a number changes
// nothing in the group itself.
void QZSpawnPointManager::setGroup(std::uint32_t n)
{
    if (!m_groups.count(n))
        m_groups.emplace(n, std::make_unique<QZSpawnGroup>());
    m_group = static_cast<std::int32_t>(n);
}

// Negative numbers are looked up in unsigned form: -1 becomes 4294967295, which matches only if
// setGroup was given the same value.
QZSpawnGroup* QZSpawnPointManager::getSpawnGroup(std::int32_t n)
{
    auto it = m_groups.find(static_cast<std::uint32_t>(n));
    return it == m_groups.end() ? nullptr : it->second.get();
}

void QZSpawnPointManager::removeGroup(std::int32_t n)
{
    m_groups.erase(static_cast<std::uint32_t>(n));
}

// The list is a member that each call refills, so a caller that needs an earlier result has to
// copy it first.
std::list<std::int32_t>& QZSpawnPointManager::getGroupsForTeam(std::int32_t team, bool ai)
{
    m_groupList.clear();
    for (auto& [n, group] : m_groups)
        if (group->serves(team) && group->getActive(ai, team))
            m_groupList.push_back(static_cast<std::int32_t>(n));
    return m_groupList;
}

// Looks for a group that could still change hands: it has points, allows a change of team and does
// not belong to this team yet.
bool QZSpawnPointManager::canTeamGetAnySpawnGroup(std::int32_t team)
{
    for (auto& [n, group] : m_groups)
        if (!group->m_spawnPoints.empty() && group->m_enableToChangeTeam && group->m_team != team)
            return true;
    return false;
}

// Lets the points of one vehicle end up in one group: the first takes a new number, and later ones
// with the same rolling team and root parent find it here. Each group is judged by its first point
// alone. -1 means that there is no group to join.
std::int32_t QZSpawnPointManager::getRollingGroupForSpawnPointWithSameParent(ISpawnPoint* point)
{
    const QZSpawnPoint* p = getQZSpawnPoint(point);
    if (!p || !p->spawnTemplate())
        return -1;
    const IObject* root = getRootParent(p);
    for (auto& [n, group] : m_groups) {
        if (group->m_spawnPoints.empty())
            continue;
        const QZSpawnPoint* first = getQZSpawnPoint(group->m_spawnPoints.front());
        if (!first || !first->spawnTemplate())
            continue;
        const QZSpawnPointTemplate* t = first->spawnTemplate();
        if (t->m_useRollingSpawnGroup && t->m_rollingSpawnTeam == p->spawnTemplate()->m_rollingSpawnTeam &&
            getRootParent(first) == root)
            return first->getGroup();
    }
    return -1;
}

void QZSpawnPointManager::makeAverageGroupPositionDirty(std::int32_t n)
{
    if (QZSpawnGroup* group = getSpawnGroup(n))
        group->m_posDirty = true;
}

// The pointer leads into the map's own list. Null means that no spawner was ever added under this
// id; a list whose spawners have all been removed comes back empty instead.
ISpawnPointManagerFace::ObjectSpawnerList* QZSpawnPointManager::getObjectSpawner(std::uint32_t id)
{
    auto it = m_objectSpawners.find(id);
    return it == m_objectSpawners.end() ? nullptr : &it->second;
}

void QZSpawnPointManager::addObjectSpawner(std::uint32_t id, ObjectSpawner* spawner)
{
    m_objectSpawners[id].push_back(spawner);
}

void QZSpawnPointManager::removeObjectSpawner(ObjectSpawner* spawner)
{
    if (!spawner)
        return;
    auto list = m_objectSpawners.find(static_cast<std::uint32_t>(spawner->getOSId()));
    if (list == m_objectSpawners.end())
        return;
    // Matched by identity, the same as by object id for live spawners, so a
    // stale entry left under another id is never read.
    auto it = std::find(list->second.begin(), list->second.end(), spawner);
    if (it != list->second.end())
        list->second.erase(it);
}

// Groups that are not allowed to change team keep theirs silently, and a null group is ignored.
void QZSpawnPointManager::setSpawnGroupTeam(QZSpawnGroup* group, std::int32_t team)
{
    if (group && group->m_enableToChangeTeam)
        group->m_team = team;
}

bool QZSpawnPointManager::getSpawnPointEnabled(const ISpawnPoint* point) const
{
    const QZSpawnPoint* p = getQZSpawnPoint(point);
    return p && p->isEnabled();
}

// Writes the point's own switch directly, without going through updateFlags, so the object's flags
// stay as they are.
void QZSpawnPointManager::setSpawnPointEnabled(ISpawnPoint* point, bool enabled)
{
    if (QZSpawnPoint* p = getQZSpawnPoint(point))
        p->setEnabled(enabled);
}

void QZSpawnPointManager::showDummy(bool on)
{
    // Remembered because points built later read it in their constructor to pick up the dummy
    // geometry.
    m_showDummy = on;
    showObjectSpawner(on);
    for (ISpawnPoint* point : m_spawnPoints) {
        auto* object = static_cast<IObject*>(point->queryInterface(IID_IObject));
        if (!object)
            continue;
        if (on) {
            world::setGeometry(object, m_soldierDummyGeometry);
            object->updateFlags(OF_VISIBLE, 0);
        } else {
            // Switching off only hides the object; the dummy geometry stays set on it.
            object->updateFlags(0, OF_VISIBLE);
        }
    }
}

void QZSpawnPointManager::showObjectSpawner(bool on)
{
    if (!objectManager)
        return;
    // A copy: changing flags may touch the grid being walked.
    std::vector<IObject*> spawners;
    for (const auto& [id, object] : objectManager->getAllNoCollisionObjectsFromGrid())
        if (const IObjectTemplate* t = templateOf(object); t && t->getClassID() == CID_ObjectSpawnerTemplate)
            spawners.push_back(object);
    for (IObject* object : spawners) {
        if (on) {
            world::setGeometry(object, m_vehicleDummyGeometry);
            object->updateFlags(OF_VISIBLE, 0);
        } else {
            object->updateFlags(0, OF_VISIBLE);
        }
    }
}

void QZSpawnPointManager::createLines()
{
    // Built afresh so that running it again draws no line twice.
    m_lines.clear();
    if (objectManager) {
        for (IObject* point : objectManager->getControlPointVector()) {
            const auto* t = point ? dynamic_cast<const ControlPointTemplate*>(point->m_template) : nullptr;
            if (!t || t->getSpawnGroupIds().empty())
                continue;
            // Only the first group listed for a control point gets lines, even if the template
            // names several.
            const QZSpawnGroup* group = getSpawnGroup(t->getSpawnGroupIds().front());
            if (!group)
                continue;
            for (ISpawnPoint* member : group->m_spawnPoints)
                if (auto* object = static_cast<IObject*>(member->queryInterface(IID_IObject)))
                    m_lines.push_back(SPLine{&point->getAbsolutePosition(), &object->getAbsolutePosition(), 0xff0000u});
        }
    }
    m_linesCreated = true;
}

std::string QZSpawnPointManager::listSpawnPoints() const
{
    std::string out;
    for (ISpawnPoint* point : m_spawnPoints)
        if (auto* object = static_cast<IObject*>(point->queryInterface(IID_IObject)))
            out += listLine(object->m_id);
    return out;
}

// Control points are looked up in the grid of all objects, while listObjectSpawners walks the one
// for objects without collision.
std::string QZSpawnPointManager::listControlPoints() const
{
    std::string out;
    if (!objectManager)
        return out;
    for (const auto& [id, object] : objectManager->getAllObjectsFromGrid())
        if (const IObjectTemplate* t = templateOf(object); t && t->getClassID() == CID_ControlPointTemplate)
            out += listLine(object->m_id);
    return out;
}

std::string QZSpawnPointManager::listObjectSpawners() const
{
    std::string out;
    if (!objectManager)
        return out;
    for (const auto& [id, object] : objectManager->getAllNoCollisionObjectsFromGrid())
        if (const IObjectTemplate* t = templateOf(object); t && t->getClassID() == CID_ObjectSpawnerTemplate)
            out += listLine(object->m_id);
    return out;
}

// Replication.

void QZSpawnPointManager::sampleFrame(SGStateFrame& frame, bool forceInactiveWhenEmpty)
{
    frame.states.clear();
    frame.states.reserve(m_groups.size());
    const float sizeX = terrainSizeX();
    const float sizeZ = terrainSizeZ();
    for (auto& [n, group] : m_groups) {
        SGSTATE s;
        s.spawnPoints = static_cast<std::int32_t>(group->m_spawnPoints.size());
        s.group = static_cast<std::int32_t>(n);
        s.team = group->m_team;
        // On the server an empty group is already inactive; the extra test counts where getActive
        // answers without looking at the points.
        s.active = group->getActive(false, 0) && !(forceInactiveWhenEmpty && group->m_spawnPoints.empty());
        const Vec3& pos = group->getPos();
        s.x = positionByte(pos.x, sizeX);
        s.z = positionByte(pos.z, sizeZ);
        frame.states.push_back(s);
    }
}

bool QZSpawnPointManager::init(void*)
{
    // A second registration keeps the history it has.
    if (m_history)
        return true;
    // The allocation does not throw: on failure init returns false, and the replication methods do
    // nothing while m_history is null.
    m_history.reset(new (std::nothrow) SGStateFrame[kNetworkableHistorySize]);
    if (!m_history)
        return false;
    sampleFrame(m_history[0], false);
    m_history[0].lowestRollingGroup = 0;
    return true;
}

void QZSpawnPointManager::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    // Taken before advanceSampleIndex chooses the slot for the new sample, so the comparison is
    // against the last one.
    const SGStateFrame& previous = m_history[m_newestIndex];
    SGStateFrame& now = m_history[advanceSampleIndex()];
    now.lowestRollingGroup = 0;
    for (auto& [n, group] : m_groups)
        if (sendable(static_cast<std::int32_t>(n)) && n >= static_cast<std::uint32_t>(m_minRollingNbr)) {
            now.lowestRollingGroup = static_cast<std::int32_t>(n);
            break;
        }
    sampleFrame(now, true);
    // Both frames are in ascending group order: walk them side by side.
    std::size_t j = 0;
    unsigned changed = 0;
    for (std::size_t i = 0; i < now.states.size(); ++i) {
        const SGSTATE& s = now.states[i];
        // With groups 1 and 3 before and 1, 2 and 3 now, group 2 stops at the old 3 and counts as
        // new, and group 3 then matches that same entry.
        while (j < previous.states.size() && previous.states[j].group < s.group)
            ++j;
        const bool known = j < previous.states.size() && previous.states[j].group == s.group;
        bool flag;
        if (!known) {
            // A new group without points is not worth sending yet.
            flag = s.spawnPoints > 0;
        } else {
            const SGSTATE& p = previous.states[j];
            flag = p.spawnPoints != s.spawnPoints || p.team != s.team || p.active != s.active || p.x != s.x ||
                   p.z != s.z;
        }
        if (flag)
            changed |= 1u << (i % 32);
    }
    *mask |= changed;
}

// Writes the header and then 29 bits per group; setNetUpdate reads the fields in the same order
// and widths, so the two have to change together.
bool QZSpawnPointManager::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned mask, int)
{
    if (!m_history)
        return false;
    const SGStateFrame& frame = m_history[m_newestIndex];
    // The 6-bit count holds at most 63 groups and the 8-bit field numbers up
    // to 255: the lowest flagged groups that fit go.
    std::vector<const SGSTATE*> flagged;
    if (mask != 0)
        for (std::size_t i = 0; i < frame.states.size() && flagged.size() < kSpawnRecordMaxGroups; ++i)
            if ((mask & (1u << (i % 32))) && sendable(frame.states[i].group))
                flagged.push_back(&frame.states[i]);
    // Checked before the first write, so a record that does not fit leaves the stream untouched.
    if (mask != 0 &&
        stream.roomToWrite() < kSpawnRecordHeaderBits + kSpawnRecordGroupBits * std::int64_t(flagged.size()))
        return false;
    const unsigned start = stream.getWritePosition();
    stream.writeUnsigned(static_cast<unsigned>(frame.lowestRollingGroup), kSpawnRecordRollingBits);
    stream.writeUnsigned(static_cast<unsigned>(flagged.size()), kSpawnRecordCountBits);
    for (const SGSTATE* s : flagged) {
        stream.writeUnsigned(static_cast<unsigned>(s->group), 8);
        stream.writeUnsigned(s->team < 0 ? 1u : 0u, 1);
        // Widened to 64 bits because negating the lowest 32-bit value would overflow. The sign
        // travels separately: team -2 is sent as a 1 followed by magnitude 2, and magnitudes above
        // 7 lose their upper bits.
        const unsigned magnitude = static_cast<unsigned>(s->team < 0 ? -std::int64_t(s->team) : s->team);
        stream.writeUnsigned(magnitude & 7u, 3);
        stream.writeUnsigned(s->active ? 1u : 0u, 1);
        stream.writeUnsigned(s->x, 8);
        stream.writeUnsigned(s->z, 8);
    }
    if (!finishNetworkableWrite(stream))
        return false;
    m_bitsWrittenThisFrame += stream.getWritePosition() - start;
    return true;
}

void QZSpawnPointManager::setNetUpdate(io::BitStream& stream, float, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    const unsigned start = stream.getReadPosition();
    int copyFrom = -1;
    SGStateFrame& frame = m_history[openRecord(reset, false, copyFrom)];
    frame.states.clear();
    frame.lowestRollingGroup = static_cast<std::int32_t>(stream.readUnsigned(kSpawnRecordRollingBits));
    const unsigned count = stream.readUnsigned(kSpawnRecordCountBits);
    // Without a complete header nothing is applied to the groups. The error is cleared and the
    // bits read are still counted.
    if (stream.hasError()) {
        stream.clearError();
        m_bitsReadThisFrame += stream.getReadPosition() - start;
        return;
    }
    // Rolling groups below the sender's lowest are gone there. They are switched off rather than
    // erased, before the groups in the record are applied: with a minimum of 100 and a lowest of
    // 103, groups 100 to 102 go inactive.
    for (auto& [n, group] : m_groups)
        if (n >= static_cast<std::uint32_t>(m_minRollingNbr) &&
            n < static_cast<std::uint32_t>(frame.lowestRollingGroup))
            group->m_active = false;
    for (unsigned k = 0; k < count; ++k) {
        SGSTATE s;
        s.group = static_cast<std::int32_t>(stream.readUnsigned(8));
        const bool negative = stream.readUnsigned(1) == 1;
        const auto magnitude = static_cast<std::int32_t>(stream.readUnsigned(3));
        s.team = negative ? -magnitude : magnitude;
        s.active = static_cast<std::uint8_t>(stream.readUnsigned(1));
        s.x = static_cast<std::uint8_t>(stream.readUnsigned(8));
        s.z = static_cast<std::uint8_t>(stream.readUnsigned(8));
        // A cut record keeps only the groups that came whole.
        if (stream.hasError())
            break;
        frame.states.push_back(s);
    }
    stream.clearError();
    m_bitsReadThisFrame += stream.getReadPosition() - start;
    const float sizeX = terrainSizeX();
    const float sizeZ = terrainSizeZ();
    for (const SGSTATE& s : frame.states) {
        // A group not known yet is created here, which is how groups come into being on a client.
        auto& slot = m_groups[static_cast<std::uint32_t>(s.group)];
        if (!slot)
            slot = std::make_unique<QZSpawnGroup>();
        if (slot->m_enableToChangeTeam)
            slot->m_team = s.team;
        slot->m_active = s.active != 0;
        // Reverses positionByte using the local terrain's size, so both sides need the same
        // terrain. Height is not sent and becomes 0.
        slot->m_pos = Vec3(s.x / 255.0f * sizeX, 0.0f, s.z / 255.0f * sizeZ);
    }
}

} // namespace vorn::qz
