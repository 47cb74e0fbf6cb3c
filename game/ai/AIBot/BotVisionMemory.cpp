// The bot's vision memory: sightings by their last check time, re-checked
// oldest first within the budget, lost on the first failed check and
// forgotten ten seconds later; the spotted lists built from it; the cover
// test of a box.

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/math/BoundingBox.h"
#include "core/math/PlanePolygon.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectFlags.h"

namespace vorn::qz::ai {

using mox2::Vec3;

// Keeps what a bot has seen in linked structures: a time-ordered list that owns the sighting
// objects, a hash table from handle to list position, and two lists of borrowed pointers for
// enemies and neutrals. A sighting event adds an entry or revives a lost one; updateMemory then
// re-checks entries from a cursor that survives between updates and rewrites the borrowed lists.
// List and table must change together, so entries leave through eraseMemoryEntry or
// clearVisionMemory, which also keep the cursor valid and free the objects. The function at the
// end tests a polygon against the two sight directions that bound a box.
AI_POOLED_CLASS_DEFINE(Bot::SpottedObject, s_spottedPool, 64)

namespace {

constexpr float kForgetAfter = 10.0f;

// False for an object without a world object, for one without the root flag, and for one that
// hangs on a parent.
bool isRoot(AIObject* object)
{
    mox2::world::IObject* world = object->getObject();
    return world && (world->m_flags & mox2::world::OF_ROOT) && !world->m_parent;
}

// A lying soldier's centre is lower than his origin.
Vec3 soldierHack_getSoldierCentre(AIObject* soldier)
{
    // The offset is in the soldier's own space, so transformPoint turns and moves it along with
    // him.
    const Vec3 offset = soldier->getSoldierPose() == SPLying ? Vec3(0.0f, -0.7f, 0.0f) : Vec3();
    return soldier->getTransformation().transformPoint(offset);
}

} // namespace

BotMain::VisionMemoryObject::VisionMemoryObject() : spotted(new SpottedObject()) {}

// The entry owns its SpottedObject. The index and the spotted lists hold the same pointer without
// owning it, so they must drop it when the entry goes.
BotMain::VisionMemoryObject::~VisionMemoryObject() { delete spotted; }

namespace {

// Has to be a power of two: the table grows from here by doubling, and the probes wrap with size -
// 1 as a bit mask.
constexpr std::size_t kSmallestIndex = 16;

// The place a handle's probe starts at.
std::size_t homeOf(AIHandle handle, std::size_t mask) { return handle & mask; }

} // namespace

// Linear probing from the handle's home place; an empty place ends the search. The loop ends for a
// missing handle because the table is kept at most half full. The result points into the vector,
// so it is stale after the next indexInsert or indexErase.
BotMain::VisionIndexEntry* BotMain::indexed(AIHandle handle)
{
    if (m_visionIndex.empty() || handle == kNoHandle)
        return nullptr;
    const std::size_t mask = m_visionIndex.size() - 1;
    for (std::size_t k = homeOf(handle, mask);; k = (k + 1) & mask) {
        VisionIndexEntry& place = m_visionIndex[k];
        if (place.handle == handle)
            return &place;
        if (place.handle == kNoHandle)
            return nullptr;
    }
}

// Does not look for an existing entry of the same handle, so the caller must have checked with
// indexed() first.
void BotMain::indexInsert(AIHandle handle, VisionMemory::iterator entry, SpottedObject* spotted)
{
    // Grows before the table would be more than half full: with 16 places the ninth handle gives 2
    // * 9 = 18 > 16 and the size becomes 32. An empty table goes straight to 16.
    if (2 * (m_visionIndexCount + 1) > m_visionIndex.size()) {
        std::vector<VisionIndexEntry> old(std::max(kSmallestIndex, 2 * m_visionIndex.size()));
        old.swap(m_visionIndex);
        m_visionIndexCount = 0;
        // Homes depend on the mask, so the entries are inserted anew instead of copied. The nested
        // calls cannot grow the table again, as it now has room for twice as many.
        for (const VisionIndexEntry& moved : old)
            if (moved.handle != kNoHandle)
                indexInsert(moved.handle, moved.entry, moved.spotted);
    }
    const std::size_t mask = m_visionIndex.size() - 1;
    std::size_t k = homeOf(handle, mask);
    while (m_visionIndex[k].handle != kNoHandle)
        k = (k + 1) & mask;
    m_visionIndex[k] = {handle, entry, spotted};
    ++m_visionIndexCount;
}

void BotMain::indexErase(VisionIndexEntry* found)
{
    // Backward shift: every later entry of the probe run whose home does not
    // lie between the hole and itself moves into the hole, so no lookup
    // meets an empty place before its handle.
    const std::size_t mask = m_visionIndex.size() - 1;
    auto hole = static_cast<std::size_t>(found - m_visionIndex.data());
    for (std::size_t k = (hole + 1) & mask; m_visionIndex[k].handle != kNoHandle; k = (k + 1) & mask) {
        const std::size_t home = homeOf(m_visionIndex[k].handle, mask);
        // Compares distances modulo the table size, so runs that wrap past the end work too. With
        // 16 places, handles 3 and 19 sit at 3 and 4; erasing 3 gives 19 a distance of 1 from home
        // and 1 from the hole, so it moves back to 3. A handle 4 sitting at its home 4 has
        // distance 0 < 1 and stays.
        if (((k - home) & mask) >= ((k - hole) & mask)) {
            m_visionIndex[hole] = m_visionIndex[k];
            hole = k;
        }
    }
    m_visionIndex[hole] = VisionIndexEntry{};
    --m_visionIndexCount;
}

// Null for an unknown handle. The pointer is good until the entry is erased, so it should not be
// kept across updates.
Bot::SpottedObject* BotMain::getSpottedObjectFromHandle(AIHandle handle)
{
    const VisionIndexEntry* found = indexed(handle);
    return found ? found->spotted : nullptr;
}

BotMain::VisionMemory::iterator BotMain::takeOut(VisionMemory::iterator entry)
{
    // Erasing the node would leave the cursor dangling, so it steps to the next entry first.
    if (entry == m_memoryCursor)
        ++m_memoryCursor;
    return m_visionMemory.erase(entry);
}

BotMain::VisionMemory::iterator BotMain::placeFor(float t, VisionMemory::const_iterator skip)
{
    // From the end: a fresh time is the newest, so this stops at once; an
    // older one (the clock set back) walks back to its place.
    auto place = m_visionMemory.end();
    while (place != m_visionMemory.begin()) {
        const auto before = std::prev(place);
        // Equal times stop the walk, so a new entry goes behind older ones of the same time. The
        // skipped entry already carries its new time and must not be compared with itself: in 5,
        // 8, 9 with the 9 changed to 6, the walk would otherwise stop at that entry and leave 5,
        // 8, 6.
        if (before != skip && !(t < before->first))
            break;
        place = before;
    }
    return place;
}

void BotMain::requeue(VisionMemory::iterator entry, float now)
{
    // Without this step the cursor would travel with the node to its new place and pass over the
    // entries in between.
    if (entry == m_memoryCursor)
        ++m_memoryCursor;
    // The same node under its new time, placed as a fresh insert would be;
    // a splice keeps the index's position of it valid.
    entry->first = now;
    m_visionMemory.splice(placeFor(now, entry), m_visionMemory, entry);
}

void BotMain::eraseMemoryEntry(VisionMemory::iterator entry)
{
    // The order matters: the handle is read through the object, and the object through the list
    // node, so the pointer is saved, the index cleared and the node erased before the object is
    // deleted.
    VisionMemoryObject* object = entry->second;
    if (VisionIndexEntry* found = indexed(object->spotted->handle))
        indexErase(found);
    takeOut(entry);
    delete object;
}

void BotMain::clearVisionMemory()
{
    for (auto& [time, object] : m_visionMemory)
        delete object;
    m_visionMemory.clear();
    // Empties the places but keeps the table's size, so refilling the memory need not grow it
    // again.
    std::fill(m_visionIndex.begin(), m_visionIndex.end(), VisionIndexEntry{});
    m_visionIndexCount = 0;
    // Clearing the list invalidated any entry the cursor stood on; end() makes the next re-check
    // start at the front.
    m_memoryCursor = m_visionMemory.end();
    // These lists borrow the objects just deleted and must not outlive them.
    m_spottedEnemyObjects.clear();
    m_spottedNeutralUnits.clear();
}

// Records a sighting. The times of the record and its secondary objects are refreshed on each call
// with a valid record, but the stored point and sense index are written only for a new or a lost
// entry. While an entry is still in sight, recheckMemory keeps those up to date.
void BotMain::event_SpottedEnemyObject(AIHandle handle, const Vec3& localPoint, unsigned senseIndex,
                                       Information* record)
{
    if (!record || !record->m_object)
        return;
    const float now = gameTime();
    AIObject* object = record->m_object;
    record->setTime(now);
    int it = 0;
    // The secondary objects get the same time through their records for this bot's side; the first
    // one without a record ends the walk.
    for (AIObject* secondary = object->getFirstSecondaryObject(it); secondary;
         secondary = object->getSecondaryObject(it)) {
        Information* part = resolveInformation(static_cast<AIHandle>(secondary->getInformation(m_side)));
        if (!part)
            break;
        part->setTime(now);
    }
    const auto fill = [&](SpottedObject* spotted) {
        spotted->lostSight = false;
        spotted->senseIndex = senseIndex;
        spotted->localPoint = localPoint;
        spotted->worldPoint = object->getTransformation().transformPoint(localPoint);
    };
    if (handle == kNoHandle)
        return; // the index's mark of an empty place; no record has it
    const VisionIndexEntry* found = indexed(handle);
    if (!found) {
        auto* entry = new VisionMemoryObject();
        entry->spotted->handle = handle;
        fill(entry->spotted);
        // Passing end() as the entry to skip means none is skipped, since the walk looks only at
        // real entries.
        const VisionMemory::iterator placed = m_visionMemory.emplace(placeFor(now, m_visionMemory.end()), now, entry);
        indexInsert(handle, placed, entry->spotted);
        return;
    }
    SpottedObject* spotted = found->spotted;
    if (!spotted->lostSight)
        return;
    // A lost entry seen again is revived in place: same object, same index entry, new time.
    fill(spotted);
    requeue(found->entry, now);
}

void BotMain::updateMemory(const double& budget)
{
    // Hearing gets a tenth of the budget on top of the full budget passed to the vision re-check,
    // so both together may take 1.1 times the value given.
    updateHearingMemory(0.1 * budget);
    Information* own = equipment();
    if (!m_visionMemory.empty() && own && own->m_object && m_player && IAIEnvironment::instance)
        recheckMemory(own, budget);
    // Runs even when the re-check was skipped, and has to follow it: the re-check may have deleted
    // objects that the lists still point to.
    rebuildSpottedLists();
    updateIncomingFire();
}

void BotMain::recheckMemory(Information* own, const double& budget)
{
    const double t0 = updateTime();
    const float now = gameTime();
    IAIEnvironment* environment = IAIEnvironment::instance;
    IBotManager* manager = IBotManager::instance;
    IAIMain* main = IAIMain::instance;
    const Vec3 eye = m_player->getCameraTransformation().getRow(3);
    const Vec3 from = own->getPosition();
    std::vector<IAIObject*> ignore;
    // Re-checked entries move behind the others, so as many steps as there
    // are entries visit each once.
    for (std::size_t remaining = m_visionMemory.size(); remaining > 0 && !m_visionMemory.empty(); --remaining) {
        if (m_memoryCursor == m_visionMemory.end())
            m_memoryCursor = m_visionMemory.begin();
        // The cursor moves on before the entry is handled, so erasing or requeueing the current
        // entry leaves it on the next one to check.
        const auto current = m_memoryCursor++;
        SpottedObject* spotted = current->second->spotted;
        Information* record = resolveInformation(spotted->handle);
        AIObject* object = record ? record->m_object : nullptr;
        if (!object) {
            eraseMemoryEntry(current);
        } else {
            const bool root = isRoot(object);
            const bool soldier = hasType(record->m_types, ITSoldier);
            // Objects that are neither root nor soldier are never in view here, so their entries
            // fail the check without any line test.
            const bool inView = (root || soldier) && m_visionFrustum.inside(object->getPosition(), object->getBoundingRadius());
            bool visible = inView;
            // Asked once: nothing below changes who sits in the target.
            const bool human = soldier && main && main->isHumanPlayer(object);
            if (human) {
                const float d = (from - record->getPosition()).length();
                // Undergrowth hides a human player only when he is lying and at least 15 units
                // away; smoke hides him in any pose beyond 2 units. Both tests are skipped for
                // other targets.
                if (d >= 15.0f && isInHidableUndergrowth(record->getPosition()) && object->getSoldierPose() == SPLying)
                    visible = false;
                if (d > 2.0f && g_smokymanager.isInSmoky(record->getPosition()))
                    visible = false;
            }
            unsigned senseIndex = 0xFFFFFFFFu;
            Vec3 point, local;
            if (visible) {
                // Only the line tests ask who drives the target.
                Bot* targetBot = manager ? manager->getBot(object) : nullptr;
                const bool lowDetail = targetBot && targetBot->getLodLevel() > BLLFull;
                // The bot itself, the target and its exposed partner are left out of the line
                // test, so that they do not count as obstacles.
                ignore.assign({own->m_object, object});
                if (AIObject* partner = exposedPartner(record, object))
                    ignore.push_back(partner);
                // True when nothing blocks the line from the eye. It reads point by reference, so
                // point has to be set before each call.
                const auto line = [&](bool flag, int side, bool human) {
                    return !environment->collideLineWithWorld(eye, point, ignore, flag, 0.0f, true, true, side, false,
                                                              human);
                };
                visible = false;
                // Cheapest test first. A low-detail soldier gets one line to his centre and
                // nothing more, a non-soldier one line to its position; a full-detail soldier goes
                // straight to the sense points below.
                if (soldier && lowDetail) {
                    point = soldierHack_getSoldierCentre(object);
                    local = point - object->getPosition();
                    visible = line(true, own->getSide(), human);
                } else if (!soldier) {
                    point = object->getPosition();
                    local = Vec3();
                    visible = line(lowDetail, m_side, false);
                }
                // Second try, for full detail only: the point that was stored at the last
                // sighting, moved along with the target. If a soldier's sense position cannot be
                // had, no line is cast.
                if (!visible && !lowDetail) {
                    bool tested = true;
                    if (soldier) {
                        senseIndex = spotted->senseIndex;
                        tested = environment->getSoldierSensePosition(point, local, object, senseIndex);
                    } else {
                        local = spotted->localPoint;
                        point = object->getTransformation().transformPoint(local);
                    }
                    visible = tested && line(false, m_side, false);
                }
                // Last try with a newly picked point. If it is visible it is stored below, and the
                // next re-check starts from it.
                if (!visible && !lowDetail) {
                    pickSensePosition(*environment, soldier, point, local, eye, object, senseIndex);
                    visible = line(false, m_side, false);
                }
            }
            bool forget = false;
            if (visible) {
                record->setTime(now);
                spotted->lostSight = false;
                spotted->localPoint = local;
                spotted->worldPoint = point;
                spotted->senseIndex = senseIndex;
                reportSighting(own, spotted->handle, local, senseIndex, record, true);
            } else if (!spotted->lostSight) {
                spotted->lostSight = true;
                spotted->lostSightTime = now;
            } else {
                // Reached from the second failed check on. A root object lost at 100 is kept at
                // 110 and goes at 110.1, as the limit must be exceeded; a non-root one goes at
                // once.
                forget = now - spotted->lostSightTime > kForgetAfter || !root;
            }
            if (inView && manager && manager->getRenderBotSensing() && IAIDebugRenderer::instance)
                IAIDebugRenderer::instance->renderLine(eye, point, visible ? 0xff0000u : 0x0000ffu, 0.033333335f);
            if (forget) {
                eraseMemoryEntry(current);
            } else {
                requeue(current, now);
            }
        }
        // Tested after the work, so at least one entry is handled per update however small the
        // budget is. The cursor keeps the place for the next update.
        if (updateTime() - t0 >= budget)
            break;
    }
}

// Sorts the remembered sightings by the side of their record. Entries that have lost sight are
// listed too, until they are forgotten.
void BotMain::rebuildSpottedLists()
{
    // The lists are written over in place, so an update makes and frees no
    // node for the entries that both its lists and the last ones hold.
    using SpottedList = std::list<SpottedObject*>;
    auto enemy = m_spottedEnemyObjects.begin();
    auto neutral = m_spottedNeutralUnits.begin();
    const auto put = [](SpottedList& list, SpottedList::iterator& at, SpottedObject* spotted) {
        // At the end the iterator stays on end() after push_back, so further entries are appended
        // in order.
        if (at == list.end()) {
            list.push_back(spotted);
        } else {
            *at = spotted;
            ++at;
        }
    };
    for (auto entry = m_visionMemory.begin(); entry != m_visionMemory.end();) {
        SpottedObject* spotted = entry->second->spotted;
        Information* record = resolveInformation(spotted->handle);
        // Left in the memory but out of both lists; the re-check erases entries whose record is
        // gone.
        if (!record) {
            ++entry;
            continue;
        }
        const int side = record->getSide();
        // A target that is now on the bot's own side is no longer a sighting. The successor is
        // taken before the erase, which invalidates the entry.
        if (side == m_side) {
            const auto next = std::next(entry);
            eraseMemoryEntry(entry);
            m_memoryCursor = next;
            entry = next;
            continue;
        }
        if (side != 0)
            put(m_spottedEnemyObjects, enemy, spotted);
        else
            put(m_spottedNeutralUnits, neutral, spotted);
        ++entry;
    }
    // Cuts off what the last update left behind: with five old nodes and three entries now, the
    // last two go. This also removes pointers to objects erased since.
    m_spottedEnemyObjects.erase(enemy, m_spottedEnemyObjects.end());
    m_spottedNeutralUnits.erase(neutral, m_spottedNeutralUnits.end());
}

float hasCoverObjects(Information* record, const Vec3& eye, mox2::PlanePolygon* polygon, Vec3&)
{
    auto* physical = record && record->hasPlugIn(IPTPhysical)
                         ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical))
                         : nullptr;
    if (!physical || !polygon)
        return 0.0f;
    std::unique_ptr<mox2::BoundingBox> box(physical->getBoundingBox());
    if (!box)
        return 0.0f;
    const Vec3& position = record->getPosition();
    // Perpendicular to the line from the eye to the object, so a projection onto it tells how far
    // a corner lies to one side. An offset of (0, 10) in x and z gives (-10, 0), normalized to
    // (-1, 0).
    mox2::Vec2 n(-(position.z - eye.z), position.x - eye.x);
    const float squared = n.lengthSquared();
    // With the eye straight above or below the object there is no sideways direction. The zero
    // vector makes the projections equal, so the first corner serves as both extremes.
    if (squared < 1.4210855e-14f)
        n = mox2::Vec2(0.0f, 0.0f);
    else if (std::abs(squared - 1.0f) >= 1.1920929e-7f)
        n.normalize();
    const Vec3 low = box->getMin(), high = box->getMax();
    const mox2::Vec2 corners[4] = {{low.x, low.z}, {low.x, high.z}, {high.x, low.z}, {high.x, high.z}};
    const mox2::Vec2 eye2(eye.x, eye.z);
    mox2::Vec2 largest, smallest;
    float most = 0.0f, least = 0.0f;
    for (int i = 0; i < 4; ++i) {
        mox2::Vec2 direction(corners[i].x - eye2.x, corners[i].y - eye2.y);
        direction.normalize();
        const float projection = direction.dot(n);
        // The first corner sets both extremes, since the projections may all be negative or all
        // positive and the starting 0 would then be wrong.
        if (i == 0 || projection > most) {
            most = projection;
            largest = direction;
        }
        if (i == 0 || projection < least) {
            least = projection;
            smallest = direction;
        }
    }
    const int hits = static_cast<int>(polygon->intersects(largest, eye2)) +
                     static_cast<int>(polygon->intersects(smallest, eye2));
    return hits == 2 ? 1.0f : hits == 1 ? 0.25f : 0.0f;
}

} // namespace vorn::qz::ai
