/*
 * Builds a soldier from its template, ties a player to it and turns its state into a posed
 * skeleton. The constructor copies the template's skeleton and binds the copies to the child
 * meshes; enter and exitPlayer attach and detach the player and change the view through
 * setFirstPerson. Firing, reloading, swimming, parachute and seat code request states on the
 * animation instances, and updateAnimations later advances those, poses the bones and then places
 * the held item and the carried children. m_firstPerson, m_stateBits, the lower-body flags and
 * m_cameraDistance are shared between these steps, so the order in which they are set matters.
 */
#include "game/objects/soldier/QZSoldier.h"

#include <algorithm>
#include <limits>

#include "core/classes/KeptCast.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "core/math/MathUtils.h"
#include "core/math/RenderView.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/module/WorldPref.h"
#include "game/objects/items/IAnimatedBundle.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/weapons/HandFireArms.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

// Bone numbers are 16 bits: no longer run of bones fits a skeleton.
constexpr int kMaxBoneRun = std::numeric_limits<std::int16_t>::max();

// The flag when on, else none.
constexpr std::uint32_t flagIf(bool on, std::uint32_t flag) { return on ? flag : 0u; }

geom::ISkeletonCollisionMesh* collisionMeshOf(IObject* object)
{
    // The query result is cast without a check, which is right because the id asked for names the
    // very type cast to. Change the id and the type together, here and in the helpers below.
    return static_cast<geom::ISkeletonCollisionMesh*>(
        object->queryComponent(geom::IID_IGeometry, geom::IID_ISkeletonCollisionMesh));
}

geom::IAnimatedMesh* animatedMeshOf(IObject* object)
{
    return static_cast<geom::IAnimatedMesh*>(object->queryComponent(geom::IID_IGeometry, geom::IID_IAnimatedMesh));
}

IPlayerControlObject* controlFaceOf(IObject* object)
{
    return static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject));
}

bool isKitPart(const IObject* object)
{
    return object->m_template && object->m_template->getClassID() == CID_KitPartTemplate;
}

anim::AnimationStateMachine* machine()
{
    return anim::AnimationStateMachine::getActiveAnimationStateMachine();
}

// Gives -1 when no state machine is active. Callers that go on to set a state test for a negative
// index first, so a missing state leaves the present animation running.
int findState(const std::string& name)
{
    const anim::AnimationStateMachine* m = machine();
    return m ? m->findState(name) : -1;
}

IAnimatedBundle* animatedBundleOf(IObject* object)
{
    return object ? static_cast<IAnimatedBundle*>(object->queryInterface(IID_IAnimatedBundle)) : nullptr;
}

// Rotation by -90 degrees about X: the skeleton's Z-up frame into the world's Y-up frame.
Mat4 rotate90AroundX()
{
    Mat4 m;
    setRotateAboutLine(m, -90.0f, Vec3(1.0f, 0.0f, 0.0f));
    return m;
}

// Water levels of swimming: start above, stop below, held below the surface.
constexpr float kStartSwimLevel = 0.33f;
constexpr float kStopSwimLevel = 0.25f;
// Must stay between the stop and start levels. Held 0.30 below the surface, a swimmer is deeper
// than 0.25 and so does not stop, and the gap up to 0.33 keeps a soldier near the limit from
// switching back and forth.
constexpr float kSwimLevel = 0.30f;

// Effect bundles hand the value on to their effect children.
constexpr std::uint32_t kEffectBundleTemplateClass = 38004;

} // namespace

// Accepts the soldier itself or an object that carries one, such as a vehicle. An object without a
// template cannot be recognised as a soldier, so its children are searched instead.
QZSoldier* findSoldier(IObject* controlled)
{
    if (!controlled)
        return nullptr;
    IObject* found = controlled->m_template && controlled->m_template->getClassID() == CID_QZSoldierTemplate
                         ? controlled
                         : internalFindFirstChildOfCID(controlled->getChild(), CID_QZSoldierTemplate, 0);
    return mox2::keptCast<QZSoldier>(found);
}

// Covers the given object, its following siblings and all their descendants; siblings before it in
// the list are not reached. Kit parts are left out together with whatever hangs below them.
// Callers pass -1 as the value for third person.
void setFirstPersonFov(IObject* object, float fov)
{
    for (; object; object = object->m_nextSibling) {
        if (isKitPart(object))
            continue;
        if (object->m_template && object->m_template->getClassID() == kEffectBundleTemplateClass) {
            if (effectServices)
                for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
                    effectServices->setFirstPersonFov(child, fov);
        }
        if (auto* view = static_cast<geom::IViewModifier*>(object->queryComponent(geom::IID_IGeometry, geom::IID_IViewModifier)))
            view->setFieldOfView(fov);
        setFirstPersonFov(object->getChild(), fov);
    }
}

// Adds to result without clearing it. emplace keeps an existing entry, so when two control objects
// share an id the first one met wins, and the root is entered before its descendants.
void findPlayerControlObjects(IObject* root, std::map<int, IPlayerControlObject*>& result)
{
    if (!root)
        return;
    // Static, so all calls share one list. The walk must not be started again, from a callback or
    // another thread, while it is running.
    static std::list<IObject*> work;
    work.clear();
    if (IPlayerControlObject* pco = controlFaceOf(root))
        result.emplace(pco->getPcoId(), pco);
    work.push_back(root);
    while (!work.empty()) {
        IObject* object = work.front();
        work.pop_front();
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
            // Pushing to the front makes the walk depth first, without recursion. Children are
            // recorded in sibling order as they are seen, but the last child is the first to be
            // expanded.
            work.push_front(child);
            if (IPlayerControlObject* pco = controlFaceOf(child))
                result.emplace(pco->getPcoId(), pco);
        }
    }
}

// Each control object in the tree has findCameras called for its own id and camera list, with the
// same root object as the place to start.
void postInitCameras(IObject* object)
{
    static std::map<int, IPlayerControlObject*> pcos;
    pcos.clear();
    findPlayerControlObjects(object, pcos);
    for (auto& [id, pco] : pcos)
        findCameras(object, id, pco->getCameras());
}

QZSoldier::QZSoldier(const QZSoldierTemplate* t) : Bundle(t)
{
    m_itemContainerType = t->getItemContainerType();
    // A negative size from the template counts as 0; cast straight to size_t, -1 would ask for an
    // enormous vector.
    m_itemSlots.assign(static_cast<std::size_t>(std::max(0, t->getIventorySize())), -1);

    updateFlags(OF_HAS_UPDATE, 0);
    updateFlags(OF_FRAME_UPDATE, 0);
    updateFlags(OF_VISUAL_UPDATE, 0);
    updateFlags(OF_DYNAMIC, 0);

    if (const anim::Skeleton* source = t->getSkeleton()) {
        // Two private copies: the animated meshes share m_skeleton and the collision mesh follows
        // m_collisionSkeleton, so posing one leaves the other as it is, and the template's
        // skeleton is not touched by any soldier. The soldier owns both and destroys them in the
        // destructor.
        m_skeleton = anim::Skeleton::create();
        *m_skeleton = *source;
        m_collisionSkeleton = anim::Skeleton::create();
        *m_collisionSkeleton = *source;
    }

    // Level by level: level 0 is the soldier and its siblings, each next
    // level the first child of the level before and that child's siblings.
    const auto& bindings = t->getSkeletonBindings();
    int level = 0;
    for (IObject* first = this; first; first = first->getChild(), ++level) {
        int count = 0;
        // count advances in the loop header, so the continue further down still counts the object.
        // The template's childIndex is this position among the siblings.
        for (IObject* object = first; object; object = object->m_nextSibling, ++count) {
            if (geom::ISkeletonCollisionMesh* mesh = collisionMeshOf(object)) {
                m_skeletonCollisionMesh = mesh;
                mesh->setSkeleton(m_collisionSkeleton);
            } else if (geom::IAnimatedMesh* animated = animatedMeshOf(object)) {
                animated->setSkeleton(m_skeleton);
            }
            // Parachute and bone bindings are looked for among the soldier's direct children
            // alone; on the other levels an object gets its skeleton and nothing more.
            if (level != 1)
                continue;
            if (object->m_template && object->m_template->getName() == "Parachute") {
                // Found by template name and kept disabled until setIsParachuting opens it.
                m_parachute = object;
                object->updateFlags(OF_DISABLED, 0);
            }
            const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                              [count](const ChildToSkeleton& b) { return b.childIndex == count; });
            // The first binding for a position wins. The part recorded here is what
            // poseCarriedChildren places on its bone at each update.
            if (binding != bindings.end()) {
                ChildToSkeleton part;
                part.child = object;
                part.boneIndex = binding->boneIndex;
                part.boneCount = binding->boneCount;
                m_skeletonParts.push_back(part);
            }
        }
    }

    findCameras(this, 0, m_cameras);
    // The soldier is registered as control object 0 in its own map, so a later emplace with id 0
    // would not displace it.
    m_pcos.emplace(0, static_cast<IPlayerControlObject*>(this));

    // setDefaultAnimationStates reads the default states from the template, so the template's init
    // comes first.
    t->init();
    setDefaultAnimationStates();
    // The template's kit parts; unknown names are skipped.
    for (const std::string& name : t->getKitItems()) {
        const IObjectTemplate* partTemplate = objectTemplateManager ? objectTemplateManager->getTemplate(name) : nullptr;
        if (!partTemplate || partTemplate->getClassID() != CID_KitPartTemplate)
            continue;
        if (IObject* part = partTemplate->createObject()) {
            part->init();
            // If the soldier does not take the part, the reference from createObject is given back
            // here; otherwise the part would leak.
            if (!addKitPart(part))
                part->release();
        }
    }
}

QZSoldier::~QZSoldier()
{
    // destroy and immediateDestroy remove the soldier as well; doing it here too covers a soldier
    // deleted by another path, whose address would otherwise stay in the object manager.
    if (objectManager)
        objectManager->removePco(this);
    anim::Skeleton::destroy(m_skeleton);
    anim::Skeleton::destroy(m_collisionSkeleton);
    m_skeleton = m_collisionSkeleton = nullptr;
}

IBase* QZSoldier::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<QZSoldier*>(this);
    // The IBase answer is the IObject face, so two IBase queries on one soldier compare equal.
    // None of the branches calls addRef, so the caller gains no reference of its own.
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(self);
    if (iid == IID_IItemContainerObject)
        return static_cast<IItemContainerObject*>(self);
    if (iid == IID_IPlayerControlObject)
        return static_cast<IPlayerControlObject*>(self);
    if (iid == IID_ISoldierLatency)
        return static_cast<ISoldierLatency*>(self);
    return nullptr;
}

void QZSoldier::resetSkeleton()
{
    if (!m_skeleton)
        return;
    // The extra rotations go first, so that the transform that follows recomputes the bones
    // without them.
    m_skeleton->removeAllPostAbsoluteBoneTransforms();
    m_skeleton->transform(nullptr, -1);
    m_skeleton->clearAllIk();
}

void QZSoldier::init()
{
    SimpleObject::init();
    // Cameras are sorted to control objects here only for a soldier that already has a parent.
    if (m_parent)
        postInitCameras(this);
    if (IObject* root = getRootParent(this); root && root->m_aiObject)
        root->m_aiObject->init();
    if (objectManager)
        objectManager->addPco(this);

    // A soldier that starts below the terrain is marked so on its whole tree.
    const Vec3& p = getAbsolutePosition();
    float height = 0.0f;
    // Without a terrain height, or exactly at it, the soldier counts as above ground and the flag
    // is cleared.
    if (terrainHeight(p.x, p.z, height) && height > p.y)
        world::updateFlagsRecursive(this, OF_BELOW_GROUND, 0);
    else
        world::updateFlagsRecursive(this, 0, OF_BELOW_GROUND);

    applyFovModifier(1.0f);
    resetSkeleton();
    setDefaultAnimationStates();
    // Comes after the default states because setFirstPerson restarts whatever state each body half
    // is in. Forced, since a soldier already in third person would otherwise return early and keep
    // its old flags.
    setFirstPerson(false, true, true, true);
}

void QZSoldier::destroy()
{
    if (objectManager) {
        // Pending messages go before the object does, so that none is delivered to a destroyed
        // soldier.
        objectManager->removeAllMessagesTo(this);
        objectManager->removePco(this);
    }
    Object::destroy();
}

void QZSoldier::immediateDestroy()
{
    // Walks up to the nearest control object, such as a vehicle he sits in, and makes it let go of
    // its occupant before the soldier disappears. Control objects further up are not told.
    for (IObject* up = m_parent; up; up = up->m_parent)
        if (IPlayerControlObject* pco = controlFaceOf(up)) {
            pco->exit(false);
            break;
        }
    if (objectManager)
        objectManager->removePco(this);
    Object::immediateDestroy();
}

void QZSoldier::initNetworkableComp()
{
    // The soldier networkable stays inert until it gets the soldier's face.
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_QZSoldierNetworkable);
}

void QZSoldier::enter(IPlayer* player, bool)
{
    if (!player)
        return;
    // Must be set before setFirstPerson below, which falls back to third person when there is no
    // occupant.
    m_occupant = player;
    player->setVehicle(this, getPcoId());
    player->setSoldierVehicle(this);
    forceHideWeapons(false);
    if (auto* hand = mox2::keptCast<HandFireArms>(getActiveItem())) {
        hand->enable();
        const FireArms* alternative = hand->alternativeWeapon();
        // Another weapon is chosen when the held one is out of ammunition, or when its alternative
        // weapon is, provided that the empty weapon's own template asks for the change.
        if ((hand->getTotalAmmo() == 0 && hand->fireArmsTemplate()->changeWeaponWhenNoAmmo) ||
            (alternative && const_cast<FireArms*>(alternative)->getTotalAmmo() == 0 &&
             alternative->fireArmsTemplate()->changeWeaponWhenNoAmmo))
            selectBestLoadedWeapon();
    }
    resetSkeleton();
    setDefaultAnimationStates();
    setFirstPerson(true, true, true, true);
    m_isOccupied = true;
    m_aimPitch = 0.0f;
    m_aimYaw = 0.0f;
    const IPlayerRecord* record = playerRecord(player);
    // A player without a record counts as team 0, both for the AI side and for m_team.
    const int team = record ? record->getTeam() : 0;
    if (IObject* root = getRootParent(this); root && root->m_aiObject)
        root->m_aiObject->setSide(team);
    m_team = team;
}

void QZSoldier::exit(bool)
{
    if (!m_occupant)
        return;
    exitPlayer();
    m_isOccupied = false;
}

bool QZSoldier::exitPlayer()
{
    if (!m_occupant)
        return false;
    const IPlayerRecord* record = playerRecord(m_occupant);
    // Done while m_occupant is still set. The player gets his free camera to control, or nothing
    // when he has no record.
    m_occupant->setVehicle(record ? record->getFreeCamera() : nullptr, -1);
    m_occupant = nullptr;
    // Not forced: a soldier already in third person returns early here and keeps its aim and
    // animation states.
    setFirstPerson(false, false, true, true);
    // The held item is switched off with the player gone; enter enables it again.
    if (m_activeItemIndex != -1)
        disableItem(m_activeItemIndex);
    return false;
}

IObject* QZSoldier::getWeapon(int index)
{
    if (index < 0 || index >= static_cast<int>(m_heldObjects.size()))
        return nullptr;
    return m_heldObjects[static_cast<std::size_t>(index)];
}

// Refuses duplicates, so one call to removePlayerInputObject is enough to take an object out
// completely.
void QZSoldier::addPlayerInputObject(IObject* object)
{
    if (std::find(m_playerInputObjects.begin(), m_playerInputObjects.end(), object) == m_playerInputObjects.end())
        m_playerInputObjects.push_back(object);
}

void QZSoldier::removePlayerInputObject(IObject* object)
{
    const auto it = std::find(m_playerInputObjects.begin(), m_playerInputObjects.end(), object);
    if (it != m_playerInputObjects.end())
        m_playerInputObjects.erase(it);
}

Vec3 QZSoldier::getNameTagOffset()
{
    return soldierTemplate()->getNameTagOffset();
}

Vec3 QZSoldier::getRidingWithOffset()
{
    return soldierTemplate()->getRidingWithOffset();
}

float QZSoldier::getRidingWithDistMod()
{
    return soldierTemplate()->getRidingWithDistMod();
}

void QZSoldier::setFirstPerson(bool firstPerson, bool force, bool resetCamera, bool resetAnimations)
{
    // A disabled soldier ignores the call even when force is set.
    if (m_flags & OF_DISABLED)
        return;
    // First person is for the local human occupant. AI players, remote players and an empty
    // soldier get third person whatever was asked for, so callers need not check.
    if (!m_occupant || m_occupant->getIsAIPlayer() || m_occupant->getIsRemote())
        firstPerson = false;
    if (firstPerson == m_firstPerson && !force)
        return;

    const QZSoldierTemplate* t = soldierTemplate();
    // In first person updateAnimations no longer applies the lower-body instance, so bones it had
    // moved would stay frozen in their last pose. Copying the template's local transforms back
    // prevents that; it needs equal bone counts, or the index could run past the smaller skeleton.
    if (firstPerson && m_skeleton) {
        m_skeleton->removeAllPostAbsoluteBoneTransforms();
        const anim::Skeleton* source = t->getSkeleton();
        if (source && source->getBoneCount() == m_skeleton->getBoneCount())
            for (int b = 0; b < m_skeleton->getBoneCount(); ++b)
                m_skeleton->bone(b).local = source->bone(b).local;
        m_skeleton->transform(nullptr, -1);
    }
    if (resetAnimations)
        for (int half = 0; half < 2; ++half) {
            // Restarts the state each half is already in, without changing it; a half with no
            // state yet is skipped.
            anim::AnimationStateMachineInstance& instance = m_animationInstances[half];
            if (instance.getCurrentState() >= 0)
                instance.reset(instance.getCurrentState(), false);
        }
    if (resetCamera) {
        if (!m_cameras.empty())
            if (auto* camera = mox2::keptCast<IObject>(m_cameras.front()))
                camera->setRelativePosition(Vec3());
        m_aimPitch = 0.0f;
        m_aimYaw = 0.0f;
    }
    m_firstPerson = firstPerson;
    m_thirdPerson = !firstPerson;

    // Kit parts are hidden in first person; the rest take the view's fov.
    const float fov = firstPerson ? t->fov1p : -1.0f;
    // Goes down the chain of first children and along the siblings of each. setFirstPersonFov
    // visits whole subtrees by itself, so some objects are set twice, with the same value. The
    // walk is needed for the kit parts, which that function passes over.
    for (IObject* first = this; first; first = first->getChild())
        for (IObject* object = first; object; object = object->m_nextSibling) {
            // One of the two arguments is zero each time: first person adds OF_DISABLED to the kit
            // part and third person removes it.
            if (isKitPart(object))
                object->updateFlags(flagIf(firstPerson, OF_DISABLED), flagIf(!firstPerson, OF_DISABLED));
            else
                setFirstPersonFov(object, fov);
        }

    if (firstPerson) {
        m_fovModifierTarget = 1.0f;
        m_fovModifier = 0.99f;
        applyFovModifier(1.0f);
    } else {
        // A negative modifier makes applyFovModifier return at once; the loop above has already
        // given the parts the third-person value.
        applyFovModifier(-1.0f);
        updateFlags(OF_VISIBLE, OF_DISABLED);
    }
    if (m_activeItemIndex != -1)
        if (auto* face = static_cast<IItemObject*>(getActiveItem() ? getActiveItem()->queryInterface(IID_IItemObject)
                                                                   : nullptr)) {
            // Switched off and on after m_firstPerson has changed, so the item starts again under
            // the new view.
            face->disable();
            face->enable();
        }
    // Reads the new m_firstPerson and the active item, so it has to follow both steps above.
    updateVisibleSets();
    if (firstPerson && !m_cameras.empty())
        m_cameras.front()->setViewMode(CVM_INSIDE, nullptr, false);
}

// The modifier scales the template's first-person field of view: with fov1p at 1.2 a modifier of
// 0.5 gives 0.6. In third person the parts get -1 whatever the size of the modifier.
void QZSoldier::applyFovModifier(float modifier)
{
    if (modifier < 0.0f)
        return;
    const float fov = m_firstPerson ? modifier * soldierTemplate()->fov1p : -1.0f;
    // The walk over the first child covers every child and skips kit parts.
    setFirstPersonFov(getChild(), fov);
}

// Maps the camera distance to 0 (near) to 1 (at lodDistance or beyond). The distance is multiplied
// by the field of view first, so a zoomed view counts the soldier as nearer: 80 units at a field
// of view of 0.5 with a lodDistance of 100 give 0.4. Without a camera the distance is 0.
float QZSoldier::getLevelOfDetail()
{
    IObject* camera = objectManager ? objectManager->getCamera() : nullptr;
    float d = camera ? (camera->getAbsolutePosition() - getAbsolutePosition()).length() : 0.0f;
    if (rend::renderView)
        d *= rend::renderView->getFieldOfView();
    // Keeps the scaled distance, not the plain one. updateAnimations uses it for the bone limit
    // and passes it on to the children's visual update.
    m_cameraDistance = d;
    const float lodDistance = soldierTemplate()->lodDistance;
    // Avoids a division by zero: without a positive lodDistance the level is 0 at the camera and 1
    // at any other distance.
    if (!(lodDistance > 0.0f))
        return d > 0.0f ? 1.0f : 0.0f;
    return std::clamp(d / lodDistance, 0.0f, 1.0f);
}

bool QZSoldier::parentSeatShowsWeapons() const
{
    const auto* seat = m_parent ? static_cast<const ISeatObject*>(m_parent->queryInterface(IID_ISeatObject)) : nullptr;
    return seat && (seat->getSeatFlags() & c_SeatShowWeapons);
}

void QZSoldier::updateVisibleSets()
{
    m_levelOfDetail = getLevelOfDetail();
    const bool seatShowsWeapons = parentSeatShowsWeapons();

    // An open parachute is shown in third person and hidden from the soldier's own view.
    if ((m_stateBits & SB_PARACHUTING) && m_parachute)
        m_parachute->updateFlags(flagIf(!m_firstPerson, OF_VISIBLE), flagIf(m_firstPerson, OF_VISIBLE));

    IObject* active = getActiveItem();
    auto* activeArms = mox2::keptCast<FireArms>(active);
    const bool scoped = activeArms && activeArms->isZoomed() && activeArms->fireArmsTemplate()->useScope;
    const auto& infos = soldierTemplate()->getPartInfos();
    int i = 0;
    // i advances in the loop header, so the parachute and skipped children still take up a
    // position; it must stay in step with the template's part list.
    for (IObject* child = getChild(); child; child = child->m_nextSibling, ++i) {
        if (child == m_parachute)
            continue;
        // Parts so marked by their template cast a shadow in third person only.
        if (child->m_template && (child->m_template->getFlags() & TF_CREATE_VISIBLE_IN_EDITOR)) {
            if (m_parent || m_firstPerson)
                child->updateFlags(0, OF_DYNAMIC_SHADOW);
            else
                child->updateFlags(OF_DYNAMIC_SHADOW, 0);
        }
        if (child == active) {
            const bool firing = activeArms && activeArms->getTimeToFireFinished() > 0.0f;
            IObject* first = child->getChild();
            // In first person the held item is hidden while its scope is in use or a shot is still
            // running, and shown again at the first update after that.
            if (m_firstPerson && (scoped || firing)) {
                child->updateFlags(0, OF_VISIBLE);
                if (first)
                    first->updateFlags(flagIf(seatShowsWeapons, OF_DISABLED), OF_VISIBLE);
            } else {
                child->updateFlags(OF_VISIBLE, 0);
                if (first)
                    first->updateFlags(OF_VISIBLE, flagIf(seatShowsWeapons, OF_DISABLED));
            }
        }
        // Children beyond the template's part list have no display rule and keep their OF_DISABLED
        // flag as it is.
        if (i >= static_cast<int>(infos.size()))
            continue;
        // In first person a part needs firstPerson == 1. In a seat that shows weapons it also
        // disappears while scoped, and in any other seat it is not shown at all.
        const SoldierPartInfo& info = infos[static_cast<std::size_t>(i)];
        // In third person the sign of lodValue picks the range. A part with 0.6 shows up to and
        // including level 0.6, provided firstPerson is 0, and one with -0.6 shows above it, so
        // such a pair swaps a detailed part for a simple one with no gap and no overlap.
        bool shown;
        if (m_firstPerson && seatShowsWeapons)
            shown = info.firstPerson == 1 && !scoped;
        else if (m_firstPerson)
            shown = info.firstPerson == 1 && !m_parent;
        else if (info.lodValue < 0.0f)
            shown = m_levelOfDetail > -info.lodValue;
        else
            shown = !(m_levelOfDetail > info.lodValue || info.firstPerson != 0);
        if (shown)
            child->updateFlags(OF_BOUNDING_RADIUS_STALE, OF_DISABLED);
        else
            child->updateFlags(OF_DISABLED, 0);
    }
}

// ---- animation driving ----------------------------------------------------

void QZSoldier::setDefaultAnimationStates()
{
    const QZSoldierTemplate* t = soldierTemplate();
    m_animationInstances[0].reset(t->defaultLowerBodyState, false);
    m_animationInstances[1].reset(t->defaultUpperBodyState, false);
    // The neutral face is not started while characters of a spoken line are still queued.
    if (m_faceQueue.empty())
        playFaceAnimation("FaceLook");
    // setUseSeat stores the seat's pose as the default of the upper body. Clearing it keeps
    // triggerFallbackAnimation from returning to a sitting pose after the seat is left.
    m_animationInstances[1].setDefaultState(-1);
}

void QZSoldier::setAnimationState(int half, const std::string& stateName, bool force)
{
    if (half != 0 && half != 1)
        return;
    forceAnimationState(half, findState(stateName), force);
}

void QZSoldier::setAnimationState(int half, const anim::KeptStateIndex& state, bool force)
{
    if (half != 0 && half != 1)
        return;
    forceAnimationState(half, state.get(), force);
}

// A negative state is ignored. Asking for the state already running does nothing unless force is
// set, which restarts it from the beginning. half must be 0 or 1; both callers check that before
// the call.
void QZSoldier::forceAnimationState(int half, int state, bool force)
{
    if (state < 0)
        return;
    if (state == m_animationInstances[half].getCurrentState()) {
        if (force)
            m_animationInstances[half].reset(state, false);
        return;
    }
    setAnimationState(half, state);
}

void QZSoldier::setAnimationState(int half, int stateIndex)
{
    // Wider than the named overloads, which take 0 and 1: instance 3 carries the hand signs.
    if (half < 0 || half > 3)
        return;
    m_animationInstances[half].setCurrentState(stateIndex);
    // An upper-body state that names no weapon state in slot 1 sends the held item to its stop
    // state; otherwise the item would go on with the animation belonging to the state before.
    if (half == 1 && m_animationInstances[1].getOtherState(1) < 0)
        if (IAnimatedBundle* bundle = animatedBundleOf(getActiveItem())) {
            const int stop = findState("StopDummyState");
            if (stop >= 0)
                bundle->setAnimationState(stop, false);
        }
}

void QZSoldier::showAnimationStateInfo()
{
    (void)machine();
}

void QZSoldier::networkForceAnimationState(int half, int stateIndex)
{
    if (half < 0 || half > 1)
        return;
    // Taken before the state changes, since the new state may alter the answer. Climbing is
    // started or stopped only when the answer differs afterwards, so repeated updates do not
    // restart it.
    const bool climbing = !isNotClimbing();
    setAnimationState(half, stateIndex);
    if (climbing != !isNotClimbing()) {
        if (climbing)
            stopClimbing();
        else
            startClimbing();
    }
}

// The suffix completes the state name: "X" asks for Ub_StandReloadX, or Ub_LieReloadX when lying.
// A name that is not found is ignored.
void QZSoldier::triggerReloadAnimation(const std::string& suffix)
{
    if (lowerBodyFlags() & LB_LYING) {
        float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
        m_animationInstances[0].getCurrentState(p1, p2, p3);
        // Seen from outside, a lying soldier skips the reload animation unless the first value
        // reported for his lower body is 0; in first person it plays regardless.
        if (m_firstPerson || p1 == 0.0f)
            setAnimationState(1, "Ub_LieReload" + suffix, true);
        return;
    }
    setAnimationState(1, "Ub_StandReload" + suffix, true);
}

void QZSoldier::triggerFireAnimation()
{
    // Forced, so that each shot of a quick series starts the animation again instead of being
    // swallowed as the state already running.
    setAnimationState(1, (lowerBodyFlags() & LB_LYING) ? "Ub_LieFire" : "Ub_Fire", true);
}

void QZSoldier::triggerUbAnimation(const std::string& name, const std::string& lyingName)
{
    // An empty lyingName means that the standing name serves for a lying soldier as well.
    setAnimationState(1, !lyingName.empty() && (lowerBodyFlags() & LB_LYING) ? lyingName : name, true);
}

void QZSoldier::triggerFallbackAnimation()
{
    setAnimationState(1, m_animationInstances[1].getDefaultState());
}

void QZSoldier::triggerFallingAnimation()
{
    m_fallStartTime = WorldPref::mWorldTime;
}

void QZSoldier::playFaceAnimation(int index)
{
    // The first part in m_skeletonParts that is an animated bundle acts as the face; others after
    // it are left alone.
    for (const ChildToSkeleton& part : m_skeletonParts)
        if (IAnimatedBundle* bundle = animatedBundleOf(part.child)) {
            bundle->setAnimationState(index, false);
            return;
        }
}

void QZSoldier::playFaceAnimation(const std::string& name)
{
    for (const ChildToSkeleton& part : m_skeletonParts)
        if (IAnimatedBundle* bundle = animatedBundleOf(part.child)) {
            bundle->setAnimationState(name);
            return;
        }
}

void QZSoldier::speak(int sign, const std::string& text)
{
    // Without the hand sign states nothing is spoken either, and the queue keeps what it held.
    const int freeze = findState("HandSign_Freeze");
    if (freeze < 0)
        return;
    // Relies on seven hand sign states with consecutive numbers from HandSign_Freeze on. With that
    // at 40, sign 3 plays 43 and sign 9 is limited to 46.
    m_animationInstances[3].setCurrentState(freeze + std::clamp(sign, 0, 6));
    m_faceQueue.clear();
    m_speechProgress = 0.0f;
    // The unsigned cast keeps characters above 127 as 128 to 255; where char is signed they would
    // enter the queue as negative numbers.
    for (const char c : text)
        m_faceQueue.push_back(static_cast<unsigned char>(c));
}

// Unlike speak, this appends to the queue, so a line still being spoken is finished first. A sign
// outside 0 to 6 is no error: it leaves the hand as it is and the text is queued all the same.
void QZSoldier::speakLine(int sign, const std::string& text)
{
    if (sign >= 0 && sign <= 6) {
        const int freeze = findState("HandSign_Freeze");
        if (freeze >= 0)
            m_animationInstances[3].setCurrentState(freeze + sign);
    }
    for (const char c : text)
        m_faceQueue.push_back(static_cast<unsigned char>(c));
}

int QZSoldier::getSoundTrigger()
{
    const int upper = m_animationInstances[1].getSoundTrigger();
    // The upper body's sound wins over the lower body's. In a seat or other parent the lower body
    // is not asked, so leg movement makes no sound there.
    if (m_parent || upper != 0)
        return upper;
    return m_animationInstances[0].getSoundTrigger();
}

bool QZSoldier::hideWeapons() const
{
    return (lowerBodyFlags() & LB_WEAPONS_HIDDEN) || m_weaponsForcedHidden;
}

int QZSoldier::getPose() const
{
    const std::uint32_t flags = lowerBodyFlags();
    // Crouching is tested first and wins if both flags are set.
    if (flags & LB_CROUCHING)
        return POSE_CROUCHING;
    if (flags & LB_LYING)
        return POSE_LYING;
    return POSE_STANDING;
}

Vec3 QZSoldier::getPoseCameraPosition(int pose) const
{
    // Keeps a wrong pose number from indexing past the template's table.
    if (pose < POSE_STANDING || pose > POSE_LYING)
        return Vec3();
    return soldierTemplate()->poseCameraPos[pose];
}

void QZSoldier::updateAnimations(float dt)
{
    if (!m_skeleton)
        return;
    const QZSoldierTemplate* t = soldierTemplate();
    const std::uint32_t flags = lowerBodyFlags();
    // Aim values are degrees here.
    float pitch = -m_aimPitch;
    float yaw = -m_aimYaw;
    // States that forbid aiming level the body in third person; the first-person view keeps its
    // angles.
    if ((flags & LB_NO_AIMING) && !m_firstPerson)
        pitch = yaw = 0.0f;

    // Seated, the body follows the camera only where the seat shows the weapons.
    const bool follow = m_firstPerson && (!m_parent || parentSeatShowsWeapons());
    // -1 means all bones. Beyond 100 units of scaled distance just the first bones up to
    // kFarBoneLimit are posed, but not while the body follows the player's own camera.
    const int mask = !follow && m_cameraDistance > 100.0f ? kFarBoneLimit : -1;
    m_lastBoneMask = mask;

    IObject* item = getActiveItem();
    const std::string group = item && item->m_template ? item->m_template->getName() : std::string("DefaultMulti");
    // -1 means no change for the weapon in this step, both for the state and for the frame.
    int weaponState = -1;
    float weaponFrame = -1.0f;
    for (int half = 0; half < 2; ++half) {
        anim::AnimationStateMachineInstance& instance = m_animationInstances[half];
        // The weapon gets the linked state once per upper-body state, not at every update, which
        // would restart it each time. Forgetting the remembered state as soon as the upper body
        // moves on lets the same state trigger the weapon again later, as with two reloads in a
        // row.
        if (m_rememberedUpperState != -1 && m_animationInstances[1].getCurrentState() != m_rememberedUpperState)
            m_rememberedUpperState = -1;
        if (instance.getOtherState(1) >= 0) {
            if (m_animationInstances[1].getCurrentState() != m_rememberedUpperState) {
                m_rememberedUpperState = m_animationInstances[1].getCurrentState();
                weaponState = instance.getOtherState(1);
            }
            if (instance.getSyncOtherState())
                weaponFrame = instance.getFrame();
        }
        const int slot = half == 0 && m_firstPerson ? anim::AnimationStateMachineInstance::kSlotByCount : 1;
        instance.updateState(dt, slot, group);
    }
    if (IAnimatedBundle* bundle = animatedBundleOf(item)) {
        auto* arms = mox2::keptCast<FireArms>(item);
        FireArms* alternative = arms ? arms->alternativeWeapon() : nullptr;
        // Needs an alternative weapon: an item without one is not treated as spent, even with no
        // ammunition.
        const bool spent = alternative && alternative->getTotalAmmo() == 0 && arms->getTotalAmmo() == 0;
        const int outOfAmmo = findState("WeaponOutOfAmmo" + group);
        const bool busy = arms && (arms->getTimeToReloadFinished() > 0.0f || arms->getTimeToEjectClipFinished() > 0.0f);
        // A spent weapon keeps its present pose. Only the out-of-ammunition state itself, or a
        // reload or clip ejection still in progress, gets past this test.
        if (weaponState >= 0 && (!spent || busy || weaponState == outOfAmmo))
            bundle->setAnimationState(weaponState, true);
        // Set after the state, so the frame applies to the state chosen just above.
        if (weaponFrame >= 0.0f)
            bundle->setFrame(weaponFrame);
    }

    if (!m_firstPerson)
        m_animationInstances[0].updateAnimations(*m_skeleton, follow ? 1 : 0, mask);
    m_animationInstances[1].updateAnimations(*m_skeleton, follow ? 1 : 0, mask);

    anim::AnimationStateMachineInstance& signs = m_animationInstances[3];
    if (signs.getCurrentState() != 0 && signs.getCurrentState() != -1) {
        signs.updateState(dt, 0, "");
        // Tested again because updateState may have ended the sign in this step. State 0 is the
        // resting state, and on reaching it the upper body's blend is set to 0.
        if (signs.getCurrentState() != 0)
            signs.updateAnimations(*m_skeleton, 0, -1);
        else
            m_animationInstances[1].setBlend(0.0f);
    }

    // Far soldiers get the upright root and the limited bones, without aiming, twist or camera.
    if (mask != -1) {
        Mat4 root = rotate90AroundX();
        root(3, 1) = t->characterHeight;
        m_skeleton->transform(&root, mask);
    } else {
        // Twist from the movement bits: less when going forward or back too.
        float target = 0.0f;
        if (m_stateBits & (SB_STRAFING_NEGATIVE | SB_STRAFING_POSITIVE)) {
            // Strafing alone gives -0.8 or 0.8. With forward it becomes -0.4 or 0.5, and with
            // backward these change sign to 0.4 or -0.5. If both strafing bits are set, the
            // negative side wins.
            if (m_stateBits & (SB_MOVING_FORWARD | SB_MOVING_BACKWARD)) {
                target = (m_stateBits & SB_STRAFING_NEGATIVE) ? -0.4f : 0.5f;
                if (m_stateBits & SB_MOVING_BACKWARD)
                    target = -target;
            } else {
                target = (m_stateBits & SB_STRAFING_NEGATIVE) ? -0.8f : 0.8f;
            }
        }
        m_strafeTwistTarget = target;
        // The twist moves by at most 3 per second, so going from 0 to 0.8 takes about 0.27
        // seconds. min and max stop it exactly at the target, so it cannot swing around it.
        const float step = 3.0f * dt;
        if (m_strafeTwist < target)
            m_strafeTwist = std::min(target, m_strafeTwist + step);
        else if (m_strafeTwist > target)
            m_strafeTwist = std::max(target, m_strafeTwist - step);

        Mat4 root = rotate90AroundX();
        if (follow && !m_cameras.empty()) {
            // The camera, shaken, with the hands moved along its own axes.
            if (auto* camera = mox2::keptCast<IObject>(m_cameras.front())) {
                const Mat4& view = camera->getRelativeTransformation();
                Mat4 eye, placed;
                eye.mult(m_cameraShakeMatrix, view);
                // The offset is turned by the unshaken view, so the shake does not change the
                // direction in which the hands are moved.
                eye.setPosition(eye.getPosition() + view.transformVector(m_firstPersonHandOffset + t->center1pHands));
                placed.mult(rotate90AroundX(), eye);
                root = placed;
            }
        } else {
            if (flags & LB_SWIMMING)
                pitch = 0.0f;
            if (flags & LB_LYING) {
                const auto* arms = mox2::keptCast<FireArms>(item);
                const FireArmsTemplate* limits = arms ? arms->fireArmsTemplate() : nullptr;
                // std::clamp requires its lower bound not to exceed the upper one. The min ensures
                // that when a weapon's template has the angles the wrong way round: 20 and 10
                // become the range 10 to 10.
                if (limits && limits->fireArmLimSet)
                    pitch = std::clamp(pitch, std::min(limits->lieDownAngle, limits->lieUpAngle), limits->lieUpAngle);
                else
                    pitch = std::clamp(pitch, t->liePointDownAngle, t->liePointUpAngle);
            }
            // Stores rotations that the skeleton's transform below applies, so it must run before
            // that call.
            poseAimBones(pitch, yaw);
            // At a twist of 0.8 the whole body turns 72 degrees about the vertical axis, while
            // poseAimBones turns each of its bones by -24 degrees to bring the upper body back.
            if (m_strafeTwist != 0.0f) {
                Mat4 turn, turned;
                setRotateAboutLine(turn, 90.0f * m_strafeTwist, Vec3(0.0f, 1.0f, 0.0f));
                turned.mult(root, turn);
                root = turned;
            }
            root(3, 1) = t->characterHeight;
        }
        m_skeleton->transform(&root, -1);
    }
    // Follows the skeleton's transform because it reads the finished position of the right hand;
    // earlier, the item would trail one update behind.
    if (item) {
        const int hand = t->rightHandBone();
        if (IAnimatedBundle* bundle = animatedBundleOf(item); bundle && m_skeleton->isValidBone(hand))
            bundle->setRelativeBoneTransform(0, m_skeleton->bone(hand).absolute);
        // The flag comes off because the item's visual update is called from here, at the moment
        // when its hand bone is in place.
        if (item->m_flags & OF_VISUAL_UPDATE)
            item->updateFlags(0, OF_VISUAL_UPDATE);
        item->handleVisualUpdate(dt, m_cameraDistance);
    }
    poseCarriedChildren(dt);
}

void QZSoldier::poseAimBones(float pitch, float yaw)
{
    const QZSoldierTemplate* t = soldierTemplate();
    const int spine = t->spineBone();
    // Offsets from the spine bone; the last one, five further on, takes the head's pitch factor.
    // The numbers hold only for a skeleton with this bone order.
    const int offsets[4] = {0, 1, 2, 5};
    const float factors[4] = {t->backPitchFactor[0], t->backPitchFactor[1], t->backPitchFactor[2], t->headPitchFactor};
    for (int i = 0; i < 4; ++i) {
        // An unknown spine gives -1, which then fails the bone test, so no offset is added to an
        // invalid number.
        const int bone = spine < 0 ? -1 : spine + offsets[i];
        // A skeleton without the biped bones has nothing to aim with.
        if (!m_skeleton->isValidBone(bone))
            continue;
        // While the strafe twist is active it replaces the aim yaw. Otherwise each bone takes the
        // full yaw except the third, which takes half: a yaw of 30 turns it by 15.
        float a;
        if (m_strafeTwist != 0.0f)
            a = -30.0f * m_strafeTwist;
        else
            a = i == 2 ? yaw / 2.0f : yaw;
        Mat4 rx, ry, r;
        setRotateAboutLine(rx, std::clamp(pitch * factors[i], -1000.0f, 1000.0f), Vec3(1.0f, 0.0f, 0.0f));
        setRotateAboutLine(ry, std::clamp(a, -1000.0f, 1000.0f), Vec3(0.0f, 1.0f, 0.0f));
        r.mult(rx, ry);
        m_skeleton->setPostAbsoluteBoneTransform(bone, r);
    }
}

void QZSoldier::poseCarriedChildren(float dt)
{
    for (const ChildToSkeleton& part : m_skeletonParts) {
        IObject* child = part.child;
        // Hidden or disabled children are not posed, so they keep their last placement until they
        // are shown again.
        if (!child || !(child->m_flags & OF_VISIBLE) || (child->m_flags & OF_DISABLED) || part.boneIndex < 0)
            continue;
        // A bone or bone run outside the skeleton is left alone (bone
        // numbers are 16 bits, so a longer run cannot fit and is not summed).
        if (!m_skeleton->isValidBone(part.boneIndex) ||
            (part.boneCount > 0 && (part.boneCount > kMaxBoneRun ||
                                    !m_skeleton->isValidBone(part.boneIndex + part.boneCount - 1))))
            continue;
        if (child->m_flags & OF_VISUAL_UPDATE)
            child->updateFlags(0, OF_VISUAL_UPDATE);
        // A run of bones means that the child has a skeleton of its own. With boneIndex 10 and
        // boneCount 3, bone 10 is handed over as an absolute transform to anchor the child, and 11
        // and 12 as local ones relative to their parents. Passing absolute transforms for those
        // would apply the parent's movement twice.
        if (part.boneCount > 0) {
            IAnimatedBundle* bundle = animatedBundleOf(child);
            if (!bundle)
                continue;
            bundle->setRelativeBoneTransform(0, m_skeleton->bone(part.boneIndex).absolute);
            for (int b = 1; b < part.boneCount; ++b) {
                const anim::Skeleton::Bone& source = m_skeleton->bone(part.boneIndex + b);
                bundle->setRelativeBoneTransform(b, source.local);
                // The aim rotation is stored apart from the local transform, so it has to be
                // handed over separately; without it a carried part would not follow the aiming
                // body.
                if (source.postAbsoluteInUse)
                    bundle->setPostAbsoluteBoneTransform(b, source.postAbsolute);
            }
        } else {
            // A child without a bone run is rigid and is hung on the one bone, after conversion to
            // the axes of the world objects.
            Mat4 placed;
            placed.mult(rotateToMox2Axis(), m_skeleton->bone(part.boneIndex).absolute);
            child->setRelativeTransformation(placed);
            child->updateComponents();
        }
        child->handleVisualUpdate(dt, m_cameraDistance);
    }
}

// ---- swimming and parachute -------------------------------------------------

void QZSoldier::recordStatistic(void (matchmaking::PlayerStats::*event)())
{
    if (!m_occupant)
        return;
    if (matchmaking::PlayerStats* stats = qz::recordedPlayerStats(m_occupant->getId()))
        (stats->*event)();
}

// Forced on both halves, so they begin together even if one of them was in the requested state
// already.
void QZSoldier::forceStates(const char* lower, const char* upper)
{
    setAnimationState(0, lower, true);
    setAnimationState(1, upper, true);
}

void QZSoldier::updateSwimming(float)
{
    geom::ITerrain* terrain = geom::terrainBase;
    // A terrain width of -1 is treated like no terrain. Climbing soldiers and those with a parent,
    // such as a seat, are left out because their position is ruled by something else.
    if (!terrain || terrain->getSizeX() == -1.0f || !isNotClimbing() || m_parent)
        return;
    const Vec3 p = getAbsolutePosition();
    const float w = terrain->getWaterLevel(p.x, p.z, p.y);
    // With water at 10 and the soldier at 9.6 the depth is 0.4, more than 0.33, so swimming
    // starts. Above the water the depth is 0 and not negative.
    const float depth = std::max(0.0f, w - p.y);
    if (!m_isDead) {
        if (!isSwimming()) {
            auto* camera = m_cameras.empty() ? nullptr : mox2::keptCast<IObject>(m_cameras.front());
            // A camera under water starts swimming too, even at a small depth, as for a soldier
            // lying in shallow water.
            if ((camera && camera->getAbsolutePosition().y < w) || depth > kStartSwimLevel)
                forceStates("Lb_StartSwim", "Ub_StartSwim");
            return;
        }
        if (depth < kStopSwimLevel) {
            forceStates("Lb_EndSwim", "Ub_EndSwim");
            return;
        }
    }
    // Reached while swimming, and by a dead soldier in any state, so bodies float as well. With
    // water at 10 the position is set to 9.7.
    if (p.y < w)
        setAbsolutePosition(Vec3(p.x, w - kSwimLevel, p.z));
}

void QZSoldier::handleSwimAction(io::PlayerInput& input, Vec3&)
{
    // Takes the action input away from a swimmer before it can be acted upon.
    if (isSwimming())
        input.setInput(io::PIAction, 0.0f);
}

void QZSoldier::setIsSwimming(bool swimming)
{
    // Ignoring a repeated value keeps the entries into and exits from the water in the statistics
    // paired.
    if (swimming == m_isSwimming)
        return;
    m_isSwimming = swimming;
    recordStatistic(swimming ? &matchmaking::PlayerStats::enterWater : &matchmaking::PlayerStats::exitWater);
}

void QZSoldier::setIsParachuting(bool open)
{
    if (open == isParachuting())
        return;
    if (open)
        m_stateBits |= SB_PARACHUTING;
    else
        m_stateBits = withoutStateBits(m_stateBits, SB_PARACHUTING);
    // The state bit above has already changed at this point: a soldier without a parachute object
    // or physics node is marked as parachuting, but gets no drag, animation or statistic.
    if (!m_parachute || !m_physicsNode)
        return;
    const QZSoldierTemplate* t = soldierTemplate();
    if (open) {
        recordStatistic(&matchmaking::PlayerStats::openParachute);
        m_physicsNode->setDrag(t->parachuteDrag);
        m_parachute->updateFlags(0, OF_DISABLED);
        if (IAnimatedBundle* bundle = animatedBundleOf(m_parachute))
            bundle->setAnimationState("OpenParachute");
        forceStates("Lb_ParachuteOpen", "Ub_ParachuteOpen");
        return;
    }
    if (m_firstPerson) {
        m_fovModifierTarget = 1.0f;
        m_fovModifier = 0.99f;
        applyFovModifier(1.0f);
    } else {
        applyFovModifier(-1.0f);
    }
    recordStatistic(&matchmaking::PlayerStats::closeParachute);
    // Puts back the template's normal drag; with the parachute's value left in place the soldier
    // would go on falling slowly.
    m_physicsNode->setDrag(t->getDrag());
    m_parachute->updateFlags(OF_DISABLED, 0);
    if (m_isDead)
        forceStates("Lb_ParachuteDeadHitGround", "Ub_ParachuteDeadHitGround");
    else
        forceStates("Lb_ParachuteHitGround", "Ub_ParachuteHitGround");
}

// ---- seats ---------------------------------------------------------------------

void QZSoldier::setUseSeat(int flags, const std::string& lowerBodyState, const std::string& upperBodyState)
{
    const QZSoldierTemplate* t = soldierTemplate();
    m_cameraShakeMatrix.setIdentity();
    if (!isNotClimbing())
        stopClimbing();
    // Closing the parachute forces the landing states on both halves, so this has to run before
    // the seat's own states are set, or it would overwrite them.
    setIsParachuting(false);
    // Undoes a half body left over from an earlier seat before this seat's flags are applied.
    if (m_skeleton)
        m_skeleton->resetDisableBoneTree();

    // Where the seat shows weapons, the upper body stays free for the weapon's animations.
    // Otherwise the seat pose also becomes the default, to which triggerFallbackAnimation returns.
    if (!(flags & c_SeatShowWeapons)) {
        const int upper = upperBodyState.empty() ? t->namedState(QZSoldierTemplate::UbSitInVehicle)
                                                 : findState(upperBodyState);
        if (upper >= 0) {
            setAnimationState(1, upper);
            m_animationInstances[1].setDefaultState(upper);
        }
    }
    if ((flags & c_SeatShowHalfBodySoldier) && m_skeleton) {
        // Disabling the bones from the pelvis down leaves the upper half of the soldier in the
        // seat; a skeleton without that bone name stays whole.
        const std::int16_t pelvis = anim::BoneManager::getInstance().getBoneNameIndex("Bip01 Pelvis");
        if (pelvis >= 0)
            m_skeleton->disableBoneTree(pelvis);
    }

    // A state named by the seat comes first, then the standing flag, then sitting. A seat that
    // shows weapons leaves the legs alone unless c_SeatForceSittingSoldier is set as well.
    if (!lowerBodyState.empty()) {
        setAnimationState(0, lowerBodyState, true);
    } else if (flags & c_SeatShowStandingSoldier) {
        const int lower = t->namedState(QZSoldierTemplate::LbStandInVehicle);
        if (lower >= 0)
            setAnimationState(0, lower);
    } else if (!((flags & c_SeatShowWeapons) && !(flags & c_SeatForceSittingSoldier))) {
        const int lower = t->namedState(QZSoldierTemplate::LbSitInVehicle);
        if (lower >= 0)
            setAnimationState(0, lower);
    }

    IPlayerControlObject* vehicle = nullptr;
    // Stops at the nearest control object above, so a seat on a turret follows the turret and not
    // the vehicle below it.
    for (IObject* up = m_parent; up && !vehicle; up = up->m_parent)
        vehicle = controlFaceOf(up);
    if (!vehicle)
        return;
    // The soldier takes over the view of the vehicle's first camera. Without cameras a weapon seat
    // starts in first person, and any other seat leaves the view unchanged.
    bool firstPerson;
    if (!vehicle->getCameras().empty())
        firstPerson = vehicle->getCameras().front()->getViewMode() == CVM_INSIDE;
    else if (flags & c_SeatShowWeapons)
        firstPerson = true;
    else
        return;
    // Forced, so that parts and visibility are refreshed even when the view stays the same; the
    // camera is not reset, so the soldier keeps his aim angles on taking the seat.
    setFirstPerson(firstPerson, true, false, true);
}

} // namespace vorn::mox2::world
