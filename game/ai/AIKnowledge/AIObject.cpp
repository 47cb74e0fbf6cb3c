/*
 * Answers the AI's questions about one world object and manages the records through which sides
 * know it. Records live in the information manager's pool and are reached by handle, so a handle
 * is resolved before use and may turn out empty. Creating a record stores it in the pool, gives it
 * views made by the plug-ins and, for a primary object, enters its handle in an information grid;
 * deleting runs the other way, grid first and pool last. m_inGrid remembers whether the object's
 * own real record is in its grid. Creation is lazy: getInformation makes a record that is missing.
 */
#include "game/ai/AIKnowledge/AIObject.h"

#include "core/classes/KeptCast.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;
namespace world = mox2::world;

namespace {

// getName and getAIName return references, so the empty answer needs a string that outlives the
// call.
const std::string noName;

// Guards the indexing of m_handles: 0, 1 and 2 pass, -1 and 3 do not.
bool validSide(int side) { return side >= 0 && side < AI_OBJECT_SIDES; }

float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// Null while there is no information manager, so callers test the result before using it.
InformationPool* pool() { return informationManager ? informationManager->m_pool : nullptr; }

int asInt(std::uint32_t handle) { return static_cast<int>(handle); }

// Stores record under handle, or under a new handle when there is none or
// the old one was retired; answers the handle in use.
std::uint32_t store(std::uint32_t handle, Information* record)
{
    InformationPool* p = pool();
    if (!p)
        return handle;
    // The handle can differ from the one passed in, so callers must write the result back to their
    // member.
    if (handle != kNoHandle && p->setObject(handle, record))
        return handle;
    return p->allocateHandle(record);
}

// Takes the record out from under the handle without deleting it or freeing the handle, which
// store() can then fill again. Deleting the record, where needed, is left to the caller.
void empty(std::uint32_t handle)
{
    if (InformationPool* p = pool())
        p->setObject(handle, nullptr);
}

// Frees the handle and deletes its record.
void freeRecord(std::uint32_t handle)
{
    // The record must be fetched before the handle is freed, since the handle is the only way to
    // it here.
    Information* record = resolveInformation(handle);
    if (InformationPool* p = pool())
        p->freeHandle(handle);
    delete record;
}

world::IPlayerControlObject* controlOf(world::IObject* object)
{
    return object ? static_cast<world::IPlayerControlObject*>(object->queryInterface(world::IID_IPlayerControlObject))
                  : nullptr;
}

// The first player-controlled object at or above object.
world::IObject* controlOnChain(world::IObject* object)
{
    // The walk starts at object itself, so a seat that is player-controlled wins over the vehicle
    // above it. A null object gives null.
    for (world::IObject* o = object; o; o = o->m_parent)
        if (controlOf(o))
            return o;
    return nullptr;
}

world::QZSoldier* soldierOf(world::IObject* object)
{
    // The template decides whether this is a soldier, and it is asked before the object is cast.
    // An object without a template counts as no soldier.
    auto* t = object ? const_cast<world::IObjectTemplate*>(object->m_template) : nullptr;
    if (!t || !t->queryImplementation(world::CID_QZSoldierTemplate))
        return nullptr;
    return mox2::keptCast<world::QZSoldier>(object);
}

} // namespace

// --------------------------------------------------------------- AIObject

const Vec3& AIObject::getPosition() { return getObject()->getAbsolutePosition(); }

const Mat4& AIObject::getTransformation() { return getObject()->getAbsoluteTransformation(); }

const std::string& AIObject::getName() const
{
    // Unlike getPosition and getBoundingRadius, this may be called while no world object is set.
    world::IObject* o = getObject();
    return o && o->m_template ? o->m_template->getName() : noName;
}

const std::string& AIObject::getAIName() const { return m_aiTemplate ? m_aiTemplate->m_name : noName; }

float AIObject::getBoundingRadius() { return getObject()->getBoundingRadius(); }

bool AIObject::isOfType(int type) const
{
    // m_types is a bit mask: with 0x24, types 2 and 5 answer true. The range test comes before the
    // shift because shifting a 32-bit value by a negative count or by 32 and more is undefined.
    return m_aiTemplate && type >= 0 && type < 32 && ((static_cast<std::uint32_t>(m_aiTemplate->m_types) >> type) & 1u);
}

// Looks at the object itself and not at its parents, unlike the spawner methods below. 0 means it
// is not player-controlled.
int AIObject::getPlayerControlObjectId()
{
    world::IPlayerControlObject* control = controlOf(getObject());
    return control ? control->getPcoId() : 0;
}

AIObject* AIObject::getSecondaryObject(int& iterator)
{
    // Without secondaries a walk ends at once: the iterator takes its end value, -1, along with
    // the null result. The three variants below do the same.
    iterator = -1;
    return nullptr;
}

const AIObject* AIObject::getSecondaryObject(int& iterator) const
{
    iterator = -1;
    return nullptr;
}

AIObject* AIObject::getFirstSecondaryObject(int& iterator)
{
    iterator = -1;
    return nullptr;
}

const AIObject* AIObject::getFirstSecondaryObject(int& iterator) const
{
    iterator = -1;
    return nullptr;
}

int AIObject::getSoldierPose()
{
    // Anything but a soldier answers 0, while a soldier in a pose outside the three cases answers
    // SPNone.
    world::QZSoldier* soldier = soldierOf(getObject());
    if (!soldier)
        return 0;
    switch (soldier->getPose()) {
    case world::POSE_STANDING:
        return SPStanding;
    case world::POSE_CROUCHING:
        return SPCrouching;
    case world::POSE_LYING:
        return SPLying;
    default:
        return SPNone;
    }
}

Vec3 AIObject::getSoldierPoseCameraPosition(int pose)
{
    world::QZSoldier* soldier = soldierOf(getObject());
    if (!soldier)
        return Vec3();
    // Takes the AI's pose numbers, the reverse of the mapping in getSoldierPose. Any value other
    // than crouching or lying, SPNone included, gives the standing camera.
    return soldier->getPoseCameraPosition(pose == SPCrouching ? world::POSE_CROUCHING
                                          : pose == SPLying   ? world::POSE_LYING
                                                              : world::POSE_STANDING);
}

bool AIObject::setPosition(const Vec3& position, int side)
{
    // The caller must name the side the object is on now; otherwise it stays where it is and the
    // answer is false. setTransformation keeps the same rule.
    if (side != m_side || !getObject())
        return false;
    getObject()->setAbsolutePosition(position);
    return true;
}

bool AIObject::setTransformation(const Mat4& transformation, int side)
{
    if (side != m_side || !getObject())
        return false;
    getObject()->setAbsoluteTransformation(transformation);
    return true;
}

void AIObject::releaseObjectFromSpawner()
{
    world::IObject* self = getObject();
    // The spawner id is held by the nearest player-controlled object at or above this one. A
    // control found here also proves that self is not null, which the use of self->m_id below
    // relies on.
    world::IPlayerControlObject* control = controlOf(controlOnChain(self));
    if (!control || !world::objectManager)
        return;
    world::IObject* spawner = world::objectManager->getObjectSpawner(static_cast<int>(control->getObjectSpawnerId()));
    // The class id is checked before the cast, because the id might lead to an object of another
    // class.
    if (!spawner || !spawner->m_template || spawner->m_template->getClassID() != world::CID_ObjectSpawnerTemplate)
        return;
    auto* objectSpawner = mox2::keptCast<world::ObjectSpawner>(spawner);
    // The spawner lets go only if this very object is the last it spawned. If it has spawned
    // another since, that one stays attached. The id compared is this object's own, not that of
    // the parent holding the control.
    if (objectSpawner && objectSpawner->getLastSpawned() == static_cast<int>(self->m_id))
        objectSpawner->dropSpawnedObject();
}

bool AIObject::getObjectSpawnerHolding() const
{
    world::IPlayerControlObject* control = controlOf(controlOnChain(getObject()));
    return control && control->getObjectSpawnerHolding();
}

AIObject* AIObject::getObjectSpawner() const
{
    world::IPlayerControlObject* control = controlOf(controlOnChain(getObject()));
    if (!control || !world::objectManager)
        return nullptr;
    world::IObject* spawner = world::objectManager->getObjectSpawner(static_cast<int>(control->getObjectSpawnerId()));
    // The result is not the spawner's own AI object but that of the nearest player-controlled
    // object at or above the spawner. It is null when the spawner stands under none.
    world::IObject* holder = controlOnChain(spawner);
    return holder ? mox2::keptCast<AIObject>(holder->m_aiObject) : nullptr;
}

std::uint32_t AIObject::getFlags() { return m_aiTemplate ? m_aiTemplate->m_plugInMask : 0u; }

IAIInformationGrid* AIObject::grid(int side)
{
    // The unit bit comes from m_aiTemplate's mask, so a template with a different bit set between
    // addInfo and removeInfo would make the two calls ask for different grids.
    return IAIEnvironment::instance ? IAIEnvironment::instance->getInformationGrid(side, isUnit()) : nullptr;
}

// ---------------------------------------------------------- AIObjectParts

AIObjectParts::AIObjectParts(AITemplate* aiTemplate, int side, world::IObject* object)
    : AIObject(side), m_template(aiTemplate), m_worldObject(object)
{
    // Both pointers start out equal, but setAITemplate changes m_aiTemplate alone. isOfType,
    // getFlags and getAIName follow that one, while new records take their values from m_template.
    m_aiTemplate = aiTemplate;
    m_countsPlugIns = true;
}

AIObjectParts::~AIObjectParts()
{
    // The object owns its plug-ins. The derived destructors have run by now, so the records were
    // freed while the plug-ins still existed.
    for (AIObjectPlugIn*& plugIn : m_plugIns) {
        delete plugIn;
        plugIn = nullptr;
    }
}

mox2::IBase* AIObjectParts::queryInterface(unsigned int iid) const
{
    return iid == mox2::IID_IBase || iid == IID_IAIObject ? const_cast<AIObjectParts*>(this) : nullptr;
}

void AIObjectParts::update()
{
    for (AIObjectPlugIn* plugIn : m_plugIns)
        if (plugIn)
            plugIn->update();
}

AIObjectPlugIn* AIObjectParts::getPlugIn(AIObjectFlags slot)
{
    return slot >= 0 && slot < AIONumberOfPlugIns ? m_plugIns[slot] : nullptr;
}

// Replaces the pointer without deleting the plug-in that was in the slot, which is where it
// differs from addPlugIn. An out-of-range slot is ignored and not counted.
void AIObjectParts::setPlugIn(AIObjectFlags slot, AIObjectPlugIn* plugIn)
{
    if (slot >= 0 && slot < AIONumberOfPlugIns) {
        m_plugIns[slot] = plugIn;
        ++m_plugInSets;
    }
}

// Takes ownership in every case: a plug-in whose id fits no slot is deleted here, so the caller
// must not rely on the pointer afterwards.
void AIObjectParts::addPlugIn(AIObjectPlugIn* plugIn)
{
    const int slot = plugIn ? plugIn->getId() : -1;
    if (slot < 0 || slot >= AIONumberOfPlugIns) {
        delete plugIn;
        return;
    }
    // Adding the plug-in that is already in the slot must not delete it, or the slot would keep a
    // dangling pointer.
    if (m_plugIns[slot] != plugIn)
        delete m_plugIns[slot];
    m_plugIns[slot] = plugIn;
    ++m_plugInSets;
}

void AIObjectParts::initPlugIns()
{
    for (AIObjectPlugIn* plugIn : m_plugIns)
        if (plugIn)
            plugIn->init();
}

void AIObjectParts::plugInsPositionChanged()
{
    for (AIObjectPlugIn* plugIn : m_plugIns)
        if (plugIn)
            plugIn->positionChanged();
}

void AIObjectParts::addViews(Information* record, std::uint32_t handle, int side, bool isReal)
{
    // Null for a primary, and also for a secondary that no primary has collected yet; both then
    // use their own plug-ins for every slot.
    AIObject* primary = isPrimary() ? nullptr : getPrimaryObject();
    for (int slot = 0; slot < AIONumberOfPlugIns; ++slot) {
        const auto s = static_cast<AIObjectFlags>(slot);
        InformationPlugIn* view = nullptr;
        // For a linked slot the view is made by the primary's plug-in and bound to the primary's
        // handle, not to the one passed in. getInformation creates the primary's record if it is
        // missing. If the primary has no such plug-in the slot stays without a view, even when the
        // secondary has its own.
        if (primary && primary != this && isLinked(s)) {
            AIObjectPlugIn* borrowed = primary->getPlugIn(s);
            if (borrowed)
                view = borrowed->createInformationPlugIn(static_cast<std::uint32_t>(primary->getInformation(side)),
                                                         isReal);
        } else if (m_plugIns[slot]) {
            view = m_plugIns[slot]->createInformationPlugIn(handle, isReal);
        }
        // A refused view still belongs to this method.
        if (view && !record->addPlugIn(view))
            delete view;
    }
}

void AIObjectParts::sideChanged()
{
    // A vehicle that changed sides was left by no player of its new side.
    if (AIObjectPlugIn* unit = m_plugIns[AIOUnit]; unit && unit->getId() == AIOUnit)
        static_cast<AIObjectUnit*>(unit)->setPlayerExitedTime(-1000.0f);
}

// ----------------------------------------------------------- AIObjectReal

AIObjectReal::~AIObjectReal()
{
    // What the primary's destructor left: records never in a grid.
    for (std::uint32_t& handle : m_handles)
        if (handle != kNoHandle) {
            // A primary has already reset its handles to kNoHandle, so nothing is freed twice.
            freeRecord(handle);
            handle = kNoHandle;
        }
}

mox2::IBase* AIObjectReal::queryInterface(unsigned int iid) const
{
    if (iid == world::IID_IObjectComponent)
        return const_cast<AIObjectReal*>(this);
    return AIObjectParts::queryInterface(iid);
}

void AIObjectReal::init()
{
    // Plug-ins are initialised before the record is made, because addViews asks them for its
    // views. An object on side 0 gets no record yet; the first getInformation makes it.
    initPlugIns();
    if (m_side != 0)
        createInformation(m_side);
}

int AIObjectReal::createInformation(int side) { return createInformation(gameTime(), side); }

int AIObjectReal::createInformation(double time, int side)
{
    if (!validSide(side))
        return -1;
    // Asking again for a side that has a record returns the same handle and leaves the record's
    // time alone.
    if (resolveInformation(m_handles[side]))
        return asInt(m_handles[side]);
    const float now = static_cast<float>(time);
    const auto types = static_cast<std::uint32_t>(m_template->m_types);
    Information* record;
    // m_side decides the kind of record, so code that changes sides must set m_side before calling
    // this. With m_side 1, side 1 gets an InformationReal and sides 0 and 2 an InformationKnown.
    const bool isReal = side == m_side;
    if (isReal) {
        record = new InformationReal(this, types, m_template->m_basicTemp, now, m_template->m_allowedTimeDiff);
        // The flag stands for the own side's record. Known records go into their sides' grids
        // below without being tracked by it.
        m_inGrid = isPrimary();
    } else {
        record = new InformationKnown(this, types, now, m_template->m_degeneration, m_template->m_basicTemp,
                                      m_template->m_allowedTimeDiff, side);
    }
    const std::uint32_t handle = store(m_handles[side], record);
    // The handle is written back before the views are made, since store() may have allocated a new
    // one and the views are bound to it.
    m_handles[side] = handle;
    addViews(record, handle, side, isReal);
    if (isPrimary())
        if (IAIInformationGrid* g = grid(side))
            g->addInfo(handle);
    record->setTime(now);
    return asInt(handle);
}

int AIObjectReal::getInformation(int side)
{
    if (!validSide(side))
        return -1;
    if (resolveInformation(m_handles[side]))
        return asInt(m_handles[side]);
    createInformation(side);
    return asInt(m_handles[side]);
}

void AIObjectReal::dropSide(int side)
{
    const std::uint32_t handle = m_handles[side];
    // The grid gives up the handle before it is freed. A known record is taken out without a test,
    // but the own record only if m_inGrid is set, as removeFromGrid may have taken it out earlier.
    if (isPrimary()) {
        if (side != m_side) {
            if (IAIInformationGrid* g = grid(side))
                g->removeInfo(handle);
        } else if (m_inGrid) {
            if (IAIInformationGrid* g = grid(side))
                g->removeInfo(handle);
            m_inGrid = false;
        }
    }
    freeRecord(handle);
    m_handles[side] = kNoHandle;
}

int AIObjectReal::deleteInformation(int side)
{
    if (validSide(side) && m_handles[side] != kNoHandle)
        dropSide(side);
    // -1 here means that no handle is left, not that the deletion failed; it is the answer in
    // every case.
    return -1;
}

void AIObjectReal::deleteAllInformation()
{
    for (int side = 0; side < AI_OBJECT_SIDES; ++side)
        if (m_handles[side] != kNoHandle)
            dropSide(side);
    m_inGrid = false;
}

int AIObjectReal::getHandle(const Information* record) const
{
    // Side 0 is not searched, so a record kept there answers -1.
    for (int side : {1, 2})
        if (record && resolveInformation(m_handles[side]) == record)
            return asInt(m_handles[side]);
    return -1;
}

void AIObjectReal::setSide(int newSide)
{
    const int old = m_side;
    // A bad side leaves m_side as it was. AIObjectPrimary::setSide then hands m_side, not the
    // requested value, to its secondaries, so they stay in step.
    if (newSide == old || !validSide(newSide))
        return;
    // An object built with a side outside 0 to 2 has no slot to move a record from, so it just
    // starts afresh on the new side.
    if (!validSide(old)) {
        m_side = newSide;
        createInformation(newSide);
        sideChanged();
        return;
    }
    Information* own = resolveInformation(m_handles[old]);
    const int sort = own ? own->getInformationSort() : ISNone;
    // The real record moves with the object instead of being remade. Going from side 1 to 2, side
    // 2's known record is deleted, the real one takes its slot, slot 1 is emptied, and side 1
    // receives a new known record.
    if (sort == ISReal) {
        delete resolveInformation(m_handles[newSide]);
        m_handles[newSide] = store(m_handles[newSide], own);
        if (isPrimary()) {
            if (IAIInformationGrid* g = grid(newSide))
                g->addInfo(m_handles[newSide]);
            m_inGrid = true;
        }
        // The old slot must be emptied before createInformation(old). Otherwise that call would
        // find the moved record there, return early, and leave two handles leading to one record.
        empty(m_handles[old]);
        m_side = newSide;
        createInformation(old);
    } else {
        // With no real record to move, whatever the new side held is dropped and a real one is
        // made for it. The handle itself is kept, so that store() can use it again.
        if (m_handles[newSide] != kNoHandle) {
            delete resolveInformation(m_handles[newSide]);
            empty(m_handles[newSide]);
            m_inGrid = false;
        }
        m_side = newSide;
        createInformation(newSide);
    }
    sideChanged();
}

void AIObjectReal::positionChanged()
{
    // Only the own side's real record follows the object; the grids of the other sides are not
    // told of the move. The plug-ins are told in any case, even when the object is on side 0 or
    // out of the grid.
    if (validSide(m_side) && m_handles[m_side] != kNoHandle && m_side != 0 && m_inGrid && isPrimary())
        if (IAIInformationGrid* g = grid(m_side))
            g->updatePosition(m_handles[m_side]);
    plugInsPositionChanged();
}

void AIObjectReal::removeFromGrid()
{
    // m_inGrid makes a repeated call harmless. The record and its handle survive, so
    // reInsertInGrid can put the same handle back.
    if (!isPrimary() || !validSide(m_side) || m_handles[m_side] == kNoHandle || !m_inGrid)
        return;
    if (IAIInformationGrid* g = grid(m_side))
        g->removeInfo(m_handles[m_side]);
    m_inGrid = false;
}

void AIObjectReal::reInsertInGrid()
{
    // Nothing is created here: an object without a record for its side stays out of the grid.
    if (!isPrimary() || !validSide(m_side) || m_handles[m_side] == kNoHandle || m_inGrid)
        return;
    if (IAIInformationGrid* g = grid(m_side))
        g->addInfo(m_handles[m_side]);
    m_inGrid = true;
}

// --------------------------------------------------------- AIObjectShared

AIObjectShared::~AIObjectShared()
{
    if (m_handle != kNoHandle)
        freeRecord(m_handle);
    m_handle = kNoHandle;
}

void AIObjectShared::init()
{
    initPlugIns();
    createInformation(0);
}

int AIObjectShared::createInformation(int side) { return createInformation(gameTime(), side); }

// The side is ignored: whichever side asks gets the one real record, entered in side 0's grid.
int AIObjectShared::createInformation(double time, int)
{
    if (resolveInformation(m_handle))
        return asInt(m_handle);
    auto* record = new InformationReal(this, static_cast<std::uint32_t>(m_template->m_types),
                                       m_template->m_basicTemp, static_cast<float>(time),
                                       m_template->m_allowedTimeDiff);
    m_handle = store(m_handle, record);
    addViews(record, m_handle, 0, true);
    if (isPrimary()) {
        if (IAIInformationGrid* g = grid(0))
            g->addInfo(m_handle);
        m_inGrid = true;
    }
    return asInt(m_handle);
}

int AIObjectShared::getInformation(int side)
{
    if (resolveInformation(m_handle))
        return asInt(m_handle);
    createInformation(side);
    return asInt(m_handle);
}

int AIObjectShared::deleteInformation(int)
{
    // Deleting for one side deletes the record for every side, as there is just the one.
    if (m_handle == kNoHandle)
        return -1;
    if (m_inGrid && isPrimary())
        if (IAIInformationGrid* g = grid(0))
            g->removeInfo(m_handle);
    m_inGrid = false;
    freeRecord(m_handle);
    m_handle = kNoHandle;
    return -1;
}

void AIObjectShared::deleteAllInformation() { deleteInformation(0); }

int AIObjectShared::getHandle(const Information* record) const
{
    return record && resolveInformation(m_handle) == record ? asInt(m_handle) : -1;
}

// The record is not remade here; the next getInformation does that. Its old handle has been freed,
// so a handle fetched before this call must be fetched again.
void AIObjectShared::addPlugIn(AIObjectPlugIn* plugIn)
{
    AIObjectParts::addPlugIn(plugIn);
    deleteAllInformation(); // the record's views come from the plug-ins
}

// The record and its place in side 0's grid do not depend on the side, so nothing is moved or
// rebuilt. The side is not range-checked, unlike in AIObjectReal.
void AIObjectShared::setSide(int side)
{
    m_side = side;
    sideChanged();
}

void AIObjectShared::positionChanged()
{
    if (m_handle != kNoHandle && m_inGrid && isPrimary())
        if (IAIInformationGrid* g = grid(0))
            g->updatePosition(m_handle);
    plugInsPositionChanged();
}

void AIObjectShared::removeFromGrid()
{
    if (!isPrimary() || m_handle == kNoHandle || !m_inGrid)
        return;
    if (IAIInformationGrid* g = grid(0))
        g->removeInfo(m_handle);
    m_inGrid = false;
}

void AIObjectShared::reInsertInGrid()
{
    if (!isPrimary() || m_handle == kNoHandle || m_inGrid)
        return;
    if (IAIInformationGrid* g = grid(0))
        g->addInfo(m_handle);
    m_inGrid = true;
}

// ----------------------------------------------------- PrimarySecondaries

void PrimarySecondaries::collect(AIObject* primary, world::IObject* object)
{
    if (!object)
        return;
    // The object itself is not visited. Its AI objects must already be attached to the world
    // objects when this runs, because the walk finds them through m_aiObject.
    traverseObject(primary, object->m_nextSibling);
    traverseObject(primary, object->getChild());
}

void PrimarySecondaries::traverseObject(AIObject* primary, world::IObject* object)
{
    // The loop goes down through first children and the recursion goes across siblings. For
    // children B and C, with D below B, the order is B, C, D. World objects without an AI object
    // are passed through.
    for (world::IObject* o = object; o; o = o->getChild()) {
        if (auto* ai = mox2::keptCast<AIObject>(o->m_aiObject)) {
            // Another primary ends this branch, both below it and along its later siblings; those
            // are what its own collect() walks.
            if (ai->isPrimary())
                return;
            ai->setPrimaryObject(primary);
            primary->registrateSecondaryPosition(ai);
        }
        traverseObject(primary, o->m_nextSibling);
    }
}

AIObject* PrimarySecondaries::next(int& iterator) const
{
    // With two secondaries and an iterator of 0, the calls give the first with 1, the second with
    // 2, then null with -1. From -1 further calls keep giving null.
    if (iterator < 0 || iterator >= static_cast<int>(m_secondaries.size())) {
        iterator = -1;
        return nullptr;
    }
    return m_secondaries[static_cast<std::size_t>(iterator++)];
}

AIObject* PrimarySecondaries::first(int& iterator) const
{
    if (m_secondaries.empty()) {
        iterator = -1;
        return nullptr;
    }
    // The front element is handed out here, so next() has to continue with index 1.
    iterator = 1;
    return m_secondaries.front();
}

// ------------------------------------------------------ the four classes

AI_POOLED_CLASS_DEFINE(AIObjectPrimaryReal, primaryRealPool, 20)
AI_POOLED_CLASS_DEFINE(AIObjectPrimaryShared, primarySharedPool, 1024)
AI_POOLED_CLASS_DEFINE(AIObjectSecondaryReal, secondaryRealPool, 20)
AI_POOLED_CLASS_DEFINE(AIObjectSecondaryShared, secondarySharedPool, 20)

AIObjectPrimaryReal::AIObjectPrimaryReal(AITemplate* aiTemplate, int side, world::IObject* object)
    : AIObjectPrimary<AIObjectReal>(aiTemplate, side, object)
{
}

// The grids have to be left here and not in ~AIObjectReal: once this destructor is done,
// isPrimary() no longer answers true, and dropSide would skip the grids.
AIObjectPrimaryReal::~AIObjectPrimaryReal()
{
    for (int side = 0; side < AI_OBJECT_SIDES; ++side) {
        const std::uint32_t handle = m_handles[side];
        if (handle == kNoHandle)
            continue;
        // Known records are not covered by m_inGrid, so their grids are asked without testing it.
        if (side != m_side) {
            if (IAIInformationGrid* g = grid(side))
                g->safeRemoveInfo(handle, nullptr);
        } else if (m_inGrid) {
            if (IAIInformationGrid* g = grid(side))
                g->removeInfo(handle);
        }
        freeRecord(handle);
        // Marks the slot as done for ~AIObjectReal, which frees whatever handles remain.
        m_handles[side] = kNoHandle;
    }
    m_inGrid = false;
}

AIObjectPrimaryShared::AIObjectPrimaryShared(AITemplate* aiTemplate, int side, world::IObject* object)
    : AIObjectPrimary<AIObjectShared>(aiTemplate, side, object)
{
}

// Only the grid entry goes here, while the record still exists; ~AIObjectShared then frees the
// record and its handle.
AIObjectPrimaryShared::~AIObjectPrimaryShared()
{
    if (m_handle != kNoHandle && m_inGrid)
        if (IAIInformationGrid* g = grid(0))
            g->removeInfo(m_handle);
    m_inGrid = false;
}

// A secondary starts without a primary and gets one when a primary's collect() reaches it. Until
// then a side change stays with the secondary alone.
AIObjectSecondaryReal::AIObjectSecondaryReal(AITemplate* aiTemplate, int side, world::IObject* object)
    : AIObjectSecondary<AIObjectReal>(aiTemplate, side, object)
{
}

AIObjectSecondaryShared::AIObjectSecondaryShared(AITemplate* aiTemplate, int side, world::IObject* object)
    : AIObjectSecondary<AIObjectShared>(aiTemplate, side, object)
{
}

} // namespace vorn::qz::ai
