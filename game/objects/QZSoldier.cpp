/*
 * Builds a soldier from its template, lets a player enter and leave it, and switches its parts,
 * cameras and field of view between first and third person. The constructor copies the template's
 * skeleton twice, once for animated meshes and once for collision, and collects cameras and bound
 * parts from the object tree. init, enter and exitPlayer all end in setFirstPerson, which hands
 * out the field of view and lets updateVisibleSets show or hide the children. m_occupant decides
 * whether first person is possible, so enter sets it before that call and exitPlayer clears it
 * before.
 */
#include "game/objects/QZSoldier.h"

#include <algorithm>

#include "engine/geometry/GeometryIds.h"
#include "engine/geometry/IStandardMesh.h"
#include "engine/geometry/SkeletonCollisionMesh.h"
#include "core/RenderView.h"
#include "engine/world/CameraSupport.h"
#include "engine/world/IObjectManager.h"
#include "engine/world/IPlayerRecord.h"
#include "engine/world/ObjectServices.h"
#include "engine/world/WorldUtils.h"
#include "game/objects/GameTemplateIds.h"
#include "game/objects/QZSoldierTemplate.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

// The static cast holds because the query asks for this very interface id; callers test the result
// for null.
geom::ISkeletonCollisionMesh* collisionMeshOf(IObject* object)
{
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

// Effect bundles hand the value on to their effect children.
constexpr std::uint32_t kEffectBundleTemplateClass = 38004;

} // namespace

// Siblings are walked by the loop and children by recursion, so a call covers the given object,
// its later siblings and their subtrees. A kit part is left out together with everything below it.
void setFirstPersonFov(IObject* object, float fov)
{
    for (; object; object = object->m_nextSibling) {
        if (isKitPart(object))
            continue;
        if (object->m_template && object->m_template->getClassID() == kEffectBundleTemplateClass) {
            // CONNECT: [W37] each child gets fov through the world's effect face beside lodServices.
        }
        if (auto* view = static_cast<geom::IViewModifier*>(object->queryComponent(geom::IID_IGeometry, geom::IID_IViewModifier)))
            view->setFieldOfView(fov);
        setFirstPersonFov(object->getChild(), fov);
    }
}

// Collects the control faces of a whole tree by id. emplace keeps the first face found for an id,
// and the root is entered first, so a child with the root's id never replaces it.
void findPlayerControlObjects(IObject* root, std::map<int, IPlayerControlObject*>& result)
{
    if (!root)
        return;
    // The list is static and shared by all calls, so a call must not start while another is still
    // running.
    static std::list<IObject*> work;
    work.clear();
    if (IPlayerControlObject* pco = controlFaceOf(root))
        result.emplace(pco->getPcoId(), pco);
    work.push_back(root);
    while (!work.empty()) {
        IObject* object = work.front();
        work.pop_front();
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
            // Added at the front, so the last child's subtree is walked first: for children A and
            // B, both faces are entered in order, then B's children, then A's.
            work.push_front(child);
            if (IPlayerControlObject* pco = controlFaceOf(child))
                result.emplace(pco->getPcoId(), pco);
        }
    }
}

void postInitCameras(IObject* object)
{
    static std::map<int, IPlayerControlObject*> pcos;
    // The static map still holds the pointers of the previous tree until it is cleared.
    pcos.clear();
    findPlayerControlObjects(object, pcos);
    for (auto& [id, pco] : pcos)
        findCameras(object, id, pco->getCameras());
}

QZSoldier::QZSoldier(const QZSoldierTemplate* t) : Bundle(t)
{
    m_itemContainerType = t->getItemContainerType();
    // A negative size would turn into a huge unsigned count without the max.
    m_itemSlots.assign(static_cast<std::size_t>(std::max(0, t->getIventorySize())), -1);

    // updateFlags takes the bits to set first and the bits to clear second.
    updateFlags(0x800, 0);
    updateFlags(0x2000, 0);
    updateFlags(0x1000, 0);
    updateFlags(0x4, 0);

    if (const anim::Skeleton* source = t->getSkeleton()) {
        // Two separate copies, so posing one skeleton leaves the other and the template's source
        // alone; the destructor destroys both.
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
        for (IObject* object = first; object; object = object->m_nextSibling, ++count) {
            // Tested first: a mesh that offers both faces gets the collision skeleton, not the
            // animated one.
            if (geom::ISkeletonCollisionMesh* mesh = collisionMeshOf(object)) {
                m_skeletonCollisionMesh = mesh;
                mesh->setSkeleton(m_collisionSkeleton);
            } else if (geom::IAnimatedMesh* animated = animatedMeshOf(object)) {
                animated->setSkeleton(m_skeleton);
            }
            if (level != 1)
                continue;
            if (object->m_template && object->m_template->getName() == "Parachute") {
                m_parachute = object;
                // Bit 0x1 is the one updateVisibleSets sets on a child it does not show, so the
                // parachute starts hidden.
                object->updateFlags(0x1, 0);
            }
            // Bindings name a child by its position among the siblings, counted from 0: childIndex
            // 2 is the third child. Reordering the template's children rebinds them.
            const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                              [count](const ChildToSkeleton& b) { return b.childIndex == count; });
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
    m_pcos.emplace(0, static_cast<IPlayerControlObject*>(this));

    t->init();
    // The default animation states and the kit items of the template come
    // with animation driving and with items carried by soldiers.
    // CONNECT: [W25] t's kit item names: create, init, addKitPart when CID_KitPartTemplate.
}

QZSoldier::~QZSoldier()
{
    if (objectManager)
        objectManager->removePco(this);
    anim::Skeleton::destroy(m_skeleton);
    anim::Skeleton::destroy(m_collisionSkeleton);
    m_skeleton = m_collisionSkeleton = nullptr;
}

// The cast through IObject picks one base among several for the common interfaces. An id not
// listed here answers null.
IBase* QZSoldier::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<QZSoldier*>(this);
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(self);
    if (iid == IID_IItemContainerObject)
        return static_cast<IItemContainerObject*>(self);
    if (iid == IID_IPlayerControlObject)
        return static_cast<IPlayerControlObject*>(self);
    return nullptr;
}

void QZSoldier::resetSkeleton()
{
    if (!m_skeleton)
        return;
    m_skeleton->removeAllPostAbsoluteBoneTransforms();
    m_skeleton->transform(nullptr, -1);
    m_skeleton->clearAllIk();
}

void QZSoldier::init()
{
    SimpleObject::init();
    if (m_parent)
        postInitCameras(this);
    if (IObject* root = getRootParent(this); root && root->m_aiObject)
        root->m_aiObject->init();
    if (objectManager)
        objectManager->addPco(this);

    // A soldier that starts below the terrain is marked so on its whole tree.
    const Vec3& p = getAbsolutePosition();
    // Only ground strictly above the soldier marks it; at equal height, or where there is no
    // terrain height, the mark is cleared.
    float height = 0.0f;
    if (terrainHeight(p.x, p.z, height) && height > p.y)
        updateFlagsRecursive(0x1000000, 0);
    else
        updateFlagsRecursive(0, 0x1000000);

    applyFovModifier(1.0f);
    resetSkeleton();
    // CONNECT: [W17] setDefaultAnimationStates() with animation driving.
    setFirstPerson(false, true, true, true);
}

void QZSoldier::destroy()
{
    if (objectManager) {
        // Dropped before the object goes, so that no waiting message is delivered to it.
        objectManager->removeAllMessagesTo(this);
        objectManager->removePco(this);
    }
    Object::destroy();
}

void QZSoldier::immediateDestroy()
{
    // Only the nearest ancestor that can be controlled is exited, then the search stops.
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

bool QZSoldier::isAddItemOk(IObject*, int)
{
    // CONNECT: [W25] the kit slots.
    return false;
}

bool QZSoldier::addItem(IObject*, int)
{
    // CONNECT: [W25] the kit slots.
    return false;
}

IObject* QZSoldier::getItem(int)
{
    return nullptr;
}

IObject* QZSoldier::removeItem(int)
{
    return nullptr;
}

IObject* QZSoldier::removeItem(IObject*)
{
    return nullptr;
}

void QZSoldier::enter(IPlayer* player, bool)
{
    if (!player)
        return;
    // Set before setFirstPerson below, which falls back to third person while there is no
    // occupant.
    m_occupant = player;
    player->setVehicle(this, getPcoId());
    player->setSoldierVehicle(this);
    // CONNECT: [W25] forceHideWeapons(false); the active hand fire arm enabled, reselected when empty.
    resetSkeleton();
    // CONNECT: [W17] setDefaultAnimationStates() with animation driving.
    setFirstPerson(true, true, true, true);
    m_isOccupied = true;
    m_aimPitch = 0.0f;
    m_aimYaw = 0.0f;
    const IPlayerRecord* record = playerRecord(player);
    const int team = record ? record->getTeam() : 0;
    // CONNECT: [W25] the root AI object's side set to the player's team.
    m_team = team;
}

void QZSoldier::exit(bool)
{
    if (!m_occupant)
        return;
    exitPlayer();
    m_isOccupied = false;
}

// The record is read while m_occupant is still set, then the player is moved to the free camera,
// or to no vehicle without a record. The result is false on both paths.
bool QZSoldier::exitPlayer()
{
    if (!m_occupant)
        return false;
    const IPlayerRecord* record = playerRecord(m_occupant);
    m_occupant->setVehicle(record ? record->getFreeCamera() : nullptr, -1);
    m_occupant = nullptr;
    setFirstPerson(false, false, true, true);
    // CONNECT: [W25] the item of the active slot disabled.
    return false;
}

IObject* QZSoldier::getWeapon(int index)
{
    if (index < 0 || index >= static_cast<int>(m_heldObjects.size()))
        return nullptr;
    return m_heldObjects[static_cast<std::size_t>(index)];
}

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

// Changes the view and everything that hangs on it. Without force, asking for the current view
// does nothing; an empty, AI driven or remote soldier is always put in third person.
void QZSoldier::setFirstPerson(bool firstPerson, bool force, bool resetCamera, bool resetAnimations)
{
    if (m_flags & 0x1)
        return;
    if (!m_occupant || m_occupant->getIsAIPlayer() || m_occupant->getIsRemote())
        firstPerson = false;
    if (firstPerson == m_firstPerson && !force)
        return;

    const QZSoldierTemplate* t = soldierTemplate();
    if (firstPerson && m_skeleton) {
        m_skeleton->removeAllPostAbsoluteBoneTransforms();
        const anim::Skeleton* source = t->getSkeleton();
        // Bones are copied by index, so the counts must agree; otherwise the present pose is kept
        // and only the transforms are computed again.
        if (source && source->getBoneCount() == m_skeleton->getBoneCount())
            for (int b = 0; b < m_skeleton->getBoneCount(); ++b)
                m_skeleton->bone(b).local = source->bone(b).local;
        m_skeleton->transform(nullptr, -1);
    }
    if (resetAnimations)
        for (int half = 0; half < 2; ++half) {
            anim::AnimationStateMachineInstance& instance = m_animationInstances[half];
            // A negative state means that half plays nothing and there is nothing to restart.
            if (instance.getCurrentState() >= 0)
                instance.reset(instance.getCurrentState(), false);
        }
    if (resetCamera) {
        if (!m_cameras.empty())
            if (auto* camera = dynamic_cast<IObject*>(m_cameras.front()))
                camera->setRelativePosition(Vec3());
        m_aimPitch = 0.0f;
        m_aimYaw = 0.0f;
    }
    // Both fields have to change before the calls below, since applyFovModifier and
    // updateVisibleSets read m_firstPerson.
    m_firstPerson = firstPerson;
    m_thirdPerson = !firstPerson;

    // Kit parts are hidden in first person; the rest take the view's fov.
    const float fov = firstPerson ? t->fov1p : -1.0f;
    for (IObject* first = this; first; first = first->getChild())
        for (IObject* object = first; object; object = object->m_nextSibling) {
            if (isKitPart(object))
                object->updateFlags(firstPerson ? 0x1 : 0, firstPerson ? 0 : 0x1);
            else
                setFirstPersonFov(object, fov);
        }

    if (firstPerson) {
        m_fovModifierTarget = 1.0f;
        m_fovModifier = 0.99f;
        applyFovModifier(1.0f);
    } else {
        // A negative modifier returns at once; the loop above has already given the parts the
        // third person value.
        applyFovModifier(-1.0f);
        updateFlags(0x2, 0x1);
    }
    // CONNECT: [W25] the active item disabled and enabled again.
    updateVisibleSets();
    if (firstPerson && !m_cameras.empty())
        m_cameras.front()->setViewMode(CVM_INSIDE, nullptr, false);
}

// With fov1p at 1.2, a modifier of 0.5 gives the children 0.6 in first person; in third person
// they get -1 whatever the modifier is.
void QZSoldier::applyFovModifier(float modifier)
{
    if (modifier < 0.0f)
        return;
    const float fov = m_firstPerson ? modifier * soldierTemplate()->fov1p : -1.0f;
    // The walk over the first child covers every child and skips kit parts.
    setFirstPersonFov(getChild(), fov);
}

// Camera distance, scaled by the view's field of view, as a share of lodDistance: 40 away at a
// factor of 1 with lodDistance 80 gives 0.5, and 80 or more gives 1.
float QZSoldier::getLevelOfDetail()
{
    IObject* camera = objectManager ? objectManager->getCamera() : nullptr;
    float d = camera ? (camera->getAbsolutePosition() - getAbsolutePosition()).length() : 0.0f;
    if (rend::renderView)
        d *= rend::renderView->getFieldOfView();
    m_cameraDistance = d;
    const float lodDistance = soldierTemplate()->lodDistance;
    // Also true for a lodDistance that is not a number, so the division below never sees one or a
    // zero.
    if (!(lodDistance > 0.0f))
        return d > 0.0f ? 1.0f : 0.0f;
    return std::clamp(d / lodDistance, 0.0f, 1.0f);
}

void QZSoldier::updateVisibleSets()
{
    m_levelOfDetail = getLevelOfDetail();
    // CONNECT: [W28] the parent as seat object, for its c_SeatShowWeapons flag.
    const bool seatShowsWeapons = false;

    if ((m_stateBits & 0x10) && m_parachute)
        m_parachute->updateFlags(m_firstPerson ? 0 : 0x2, m_firstPerson ? 0x2 : 0);

    const auto& infos = soldierTemplate()->getPartInfos();
    int i = 0;
    // i counts the parachute and children without an info too, because part infos belong to child
    // positions.
    for (IObject* child = getChild(); child; child = child->m_nextSibling, ++i) {
        if (child == m_parachute)
            continue;
        if (child->m_template && (child->m_template->getFlags() & 0x8)) {
            if (m_parent || m_firstPerson)
                child->updateFlags(0, 0x40);
            else
                child->updateFlags(0x40, 0);
        }
        // CONNECT: [W25] the active item shown or hidden with its first child.
        if (i >= static_cast<int>(infos.size()))
            continue;
        // In third person the sign of lodValue picks the side: 0.5 shows a part up to level 0.5,
        // -0.5 shows it only beyond. A near and a far model can thus swap at one level. A positive
        // part is also hidden when its firstPerson value is not 0.
        const SoldierPartInfo& info = infos[static_cast<std::size_t>(i)];
        bool shown;
        if (m_firstPerson && seatShowsWeapons)
            shown = info.firstPerson == 1; // CONNECT: [W25] hidden while zoomed with a scope.
        else if (m_firstPerson)
            shown = info.firstPerson == 1 && !m_parent;
        else if (info.lodValue < 0.0f)
            shown = m_levelOfDetail > -info.lodValue;
        else
            shown = !(m_levelOfDetail > info.lodValue || info.firstPerson != 0);
        if (shown)
            child->updateFlags(0x20000, 0x1);
        else
            child->updateFlags(0x1, 0);
    }
}

} // namespace vorn::mox2::world
