/*
 * Bundles of game objects posed by a skeleton, plus two writers that turn a template's bones into
 * skeleton and skin files. The template gathers a skeleton, child-to-bone bindings, bone parts and
 * IK targets through setup calls, several of which refer to the child template added last. An
 * object copies the template's skeleton, hands that copy to its meshes and notes which children
 * follow a bone. A visual update then runs the state machine, the IK targets and the bone and
 * texture updates, in that order. IK differs from the rest in that it poses the skeleton of the
 * soldier occupying the parent chain, not the bundle's own.
 */
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/soldier/QZSoldier.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"
#include "engine/world/faces/IConsoleSaveable.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/objects/WorldUtils.h"
#include "io/files/PathCheck.h"

namespace vorn::mox2::world {

namespace {

// Updates are skipped beyond this distance; a bundle at exactly 100 is still updated.
constexpr float kLodCutDistance = 100.0f;

// Little-endian packing of the editor files.
class Bytes {
public:
    void u8(std::uint8_t v) { m_data.push_back(static_cast<char>(v)); }
    // The low byte goes first, so 0x1234 is stored as 34 12; u32 splits into halves the same way.
    void u16(std::uint16_t v)
    {
        u8(v & 0xff);
        u8(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    // Copies the bit pattern instead of converting the value: 1.0f is 0x3f800000 and is stored as
    // 00 00 80 3f.
    void f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void vec(const Vec3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    // Length counting the terminating zero, the text, the zero.
    void name(const std::string& text)
    {
        // "bone0" is written as 06 00, its five characters and a zero. The length field has 16
        // bits, so text may have at most 65534 characters.
        u16(static_cast<std::uint16_t>(text.size() + 1));
        m_data.append(text);
        u8(0);
    }
    Bytes& append(const Bytes& other)
    {
        m_data.append(other.m_data);
        return *this;
    }
    // The file exists with the bytes only when it could be written whole.
    bool writeTo(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(m_data.data(), static_cast<std::streamsize>(m_data.size()));
        return static_cast<bool>(out);
    }

private:
    std::string m_data;
};

geom::IAnimatedMesh* animatedMeshOf(IObject* object)
{
    return static_cast<geom::IAnimatedMesh*>(object->queryComponent(geom::IID_IGeometry, geom::IID_IAnimatedMesh));
}

// The result is null for objects of another template class. The downcast matches
// AnimatedBundle::queryInterface, which returns this id through its IAnimatedBundle base.
IAnimatedBundle* asAnimatedBundle(IObject* object)
{
    if (!physics::hasTemplateClass(object, CID_AnimatedBundleTemplate))
        return nullptr;
    return static_cast<IAnimatedBundle*>(object->queryInterface(IID_IAnimatedBundle));
}

} // namespace

// Relies on a default Mat4 being the identity, since two diagonal entries are all that is set. The
// result is a half turn about y and its own inverse, which lets updateAnimations apply it on both
// sides of a bone matrix.
const Mat4& rotateToMox2Axis()
{
    static const Mat4 axis = [] {
        Mat4 m;
        m(0, 0) = -1.0f;
        m(2, 2) = -1.0f;
        return m;
    }();
    return axis;
}

AnimatedBundleTemplate::~AnimatedBundleTemplate()
{
    anim::Skeleton::destroy(m_skeleton);
}

IBase* AnimatedBundleTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IConsoleSaveable)
        return dynamic_cast<IConsoleSaveable*>(const_cast<AnimatedBundleTemplate*>(this));
    return BundleTemplate::queryInterface(iid);
}

void* AnimatedBundleTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_AnimatedBundleTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* AnimatedBundleTemplate::createObject() const
{
    return new AnimatedBundle(this);
}

// Takes one throwaway bundle through construction, init and destruction, so that work has been
// done once before real objects are created. Nothing is created when the base class fails.
bool AnimatedBundleTemplate::preCache() const
{
    if (!BundleTemplate::preCache())
        return false;
    IObject* object = createObject();
    object->init();
    object->destroy();
    if (objectManager)
        objectManager->destroyObjects();
    return true;
}

std::int16_t AnimatedBundleTemplate::boneNameIndexOf(const std::string& name)
{
    // Setup calls can write a bone name without spaces: "left_hand" is looked up as "left hand".
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return anim::BoneManager::getInstance().getBoneNameIndex(spaced);
}

void AnimatedBundleTemplate::createSkeleton(const std::string& fileName)
{
    m_skeletonFileName = fileName;
    // A second skeleton replaces the first, which goes back to its pool.
    anim::Skeleton::destroy(m_skeleton);
    // Cleared before loading, so a failed load leaves the template without a skeleton instead of
    // pointing at the one just given back. The file name is kept either way.
    m_skeleton = nullptr;
    bool ok = false;
    const anim::Skeleton loaded(fileName, ok);
    if (!ok)
        return;
    m_skeleton = anim::Skeleton::create();
    *m_skeleton = loaded;
}

// Binds the child template added last, so the skeleton must be created and the child added before
// this call. With three child templates the index is 2. Without a skeleton, or with an unknown
// bone, no binding is recorded.
void AnimatedBundleTemplate::bindToSkeletonPart(const std::string& boneName)
{
    if (!m_skeleton)
        return;
    const std::int16_t nameIndex = boneNameIndexOf(boneName);
    if (nameIndex < 0)
        return;
    const int bone = m_skeleton->getBoneIndex(nameIndex);
    if (bone < 0)
        return;
    ChildToSkeleton binding;
    binding.childIndex = getNoTemplates() - 1;
    binding.boneIndex = bone;
    m_skeletonBindings.push_back(binding);
}

void AnimatedBundleTemplate::useAsBone(const Vec3& position)
{
    // The call order fixes the bone number used in both written files and in updateAnimations. The
    // last of these matches bones to children in one forward pass, so child indices have to
    // increase from call to call.
    BoneInfo info;
    info.childIndex = getNoTemplates() - 1;
    info.bonePosition = position;
    m_bones.push_back(info);
}

void AnimatedBundleTemplate::setBoneOriginOffset(const Vec3& offset)
{
    if (!m_bones.empty())
        m_bones.back().originOffset = offset;
}

void AnimatedBundleTemplate::addSkeletonIK(const std::string& boneName, const Vec3& offset, const Vec3& angles)
{
    const std::int16_t nameIndex = boneNameIndexOf(boneName);
    Mat4 orientation;
    setRotationFromAngles(orientation, angles);
    // One target is kept per bone name. Repeating a name replaces the offset and orientation but
    // keeps the child chosen by the first call.
    for (SkeletonIkInfo& info : m_ikInfos) {
        if (info.boneNameIndex == nameIndex) {
            info.offset = offset;
            info.orientation = orientation;
            return;
        }
    }
    SkeletonIkInfo info;
    info.boneNameIndex = nameIndex;
    // With no child template added yet this is -1, which updateIK takes to mean the bundle itself.
    info.childIndex = getNoTemplates() - 1;
    info.offset = offset;
    info.orientation = orientation;
    m_ikInfos.push_back(info);
}

// Writes a header of two 32-bit values, then for each bone its name, the 0xffff marker and twelve
// floats. "bone0" takes 8 + 2 + 48 = 58 bytes, so a file with one bone has 66.
bool AnimatedBundleTemplate::buildSkeleton(const std::string& path) const
{
    // The path is typed at a console: it stays below the working folder.
    if (!io::isPathInsideRoot(path))
        return false;
    Bytes out;
    out.u32(1);
    out.u32(static_cast<std::uint32_t>(m_bones.size()));
    for (std::size_t i = 0; i < m_bones.size(); ++i) {
        out.name("bone" + std::to_string(i));
        out.u16(0xffff); // every bone is a root
        const Mat4& m = getTransformation(m_bones[i].childIndex);
        // Goes column by column and leaves out the fourth column. Translation sits in row 3, so
        // each group of four floats ends with one translation component.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                out.f32(m(r, c));
    }
    return out.writeTo(path);
}

bool AnimatedBundleTemplate::buildSkin(const std::string& geometryName, const std::string& path) const
{
    if (!geom::geometryTemplateManager)
        return false;
    geom::IGeometryTemplate* geometry = geom::geometryTemplateManager->getTemplate(geometryName);
    if (!geometry)
        return false;
    // The template is precached before its class is checked and its vertices are read. The class
    // check is what makes the downcast below valid.
    geometry->preCache();
    if (geometry->getClassID() != geom::CID_AnimatedMeshTemplate)
        return false;
    std::vector<Vec3> vertices;
    if (!static_cast<geom::AnimatedMeshTemplate*>(geometry)->getVertexData(vertices))
        return false;
    return writeSkin(vertices, path);
}

bool AnimatedBundleTemplate::writeSkin(const std::vector<Vec3>& vertices, const std::string& path) const
{
    if (!io::isPathInsideRoot(path))
        return false;
    // Records are collected apart because their count precedes them in the file and is known only
    // after the loop: vertices out of reach of every bone are dropped.
    Bytes records;
    std::uint32_t count = 0;
    for (const Vec3& v : vertices) {
        // The first bone in reach wins, not the nearest. With a limit of 0.5 and bones 0.4 and 0.1
        // away, the vertex goes to the one at 0.4 if it comes first. A distance equal to the limit
        // is out of reach.
        for (std::size_t j = 0; j < m_bones.size(); ++j) {
            const BoneInfo& bone = m_bones[j];
            const Vec3 p = getPosition(bone.childIndex);
            if ((p - v).length() >= m_checkBoneDistance)
                continue;
            records.vec(v);
            records.u8(1);
            records.u16(static_cast<std::uint16_t>(j));
            records.f32(1.0f);
            // The height p.y - originOffset.y decides the sign of bonePosition. With p.y = 2 and
            // an offset of 0.5 the border is 1.5: a vertex at 1.2 gets -0.8 plus bonePosition.y,
            // one at 1.9 gets -0.1 minus it.
            records.vec(v.y <= p.y - bone.originOffset.y ? (v - p) + bone.bonePosition
                                                         : (v - p) - bone.bonePosition);
            ++count;
            break;
        }
    }
    Bytes out;
    out.u32(1);
    out.u32(count);
    Bytes tail;
    // The bone number in a record is a position in this name list, so both must follow the order
    // of m_bones. The names equal those buildSkeleton writes.
    tail.u16(static_cast<std::uint16_t>(m_bones.size()));
    for (std::size_t i = 0; i < m_bones.size(); ++i)
        tail.name("bone" + std::to_string(i));
    return out.append(records).append(tail).writeTo(path);
}

AnimatedBundle::AnimatedBundle(const AnimatedBundleTemplate* t) : Bundle(t)
{
    if (const anim::Skeleton* skeleton = t->getSkeleton()) {
        // Each bundle poses its own copy, so bundles of one template can hold different poses.
        m_skeleton = anim::Skeleton::create();
        *m_skeleton = *skeleton;
        updateFlags(0x1000, 0);
    }

    // Every animated mesh of the tree skins with this skeleton; the
    // bundle's own children may follow a bone.
    const auto& bindings = t->getSkeletonBindings();
    if (geom::IAnimatedMesh* mesh = animatedMeshOf(this))
        mesh->setSkeleton(m_skeleton);
    // Each pass covers one chain of siblings, then moves on to the children of that chain's first
    // object.
    int level = 1;
    for (IObject* first = getChild(); first; first = first->getChild(), ++level) {
        int j = 0;
        for (IObject* object = first; object; object = object->m_nextSibling, ++j) {
            if (geom::IAnimatedMesh* mesh = animatedMeshOf(object))
                mesh->setSkeleton(m_skeleton);
            if (level != 1)
                continue;
            // A binding's child index is compared with the sibling position, so children must
            // stand in the order of their templates. If a child was bound twice, the first binding
            // counts.
            const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                              [j](const ChildToSkeleton& b) { return b.childIndex == j; });
            if (binding != bindings.end()) {
                ChildToSkeleton bound;
                bound.child = object;
                bound.boneIndex = binding->boneIndex;
                m_boneBoundChildren.push_back(bound);
            }
        }
    }

    if (!t->getIkInfos().empty())
        updateFlags(0x1000, 0);
    // Has to come last: choosing a state may run a visual update at once, which uses the skeleton,
    // the bound children and the flags set above.
    if (!t->getAnimationState().empty())
        setAnimationState(t->getAnimationState());
}

AnimatedBundle::~AnimatedBundle()
{
    releaseAnimation();
}

// Runs from both destroy() and the destructor. Clearing the pointer keeps the second run from
// giving the same skeleton back twice.
void AnimatedBundle::releaseAnimation()
{
    anim::Skeleton::destroy(m_skeleton);
    m_skeleton = nullptr;
    m_instance.reset();
}

IBase* AnimatedBundle::queryInterface(unsigned int iid) const
{
    if (iid == IID_IAnimatedBundle)
        return static_cast<IAnimatedBundle*>(const_cast<AnimatedBundle*>(this));
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(const_cast<AnimatedBundle*>(this));
    return nullptr;
}

void AnimatedBundle::destroy()
{
    // The meshes below lose the skeleton before it goes back to its pool.
    releaseAnimation();
    Bundle::destroy();
}

void AnimatedBundle::setRelativeBoneTransform(int bone, const Mat4& matrix)
{
    if (!m_skeleton || !m_skeleton->isValidBone(bone))
        return;
    // The value lasts until an update overwrites it: a state update can restore the template's
    // pose, and child parts set the bones they drive.
    m_skeleton->bone(bone).local = matrix;
}

void AnimatedBundle::setPostAbsoluteBoneTransform(int bone, const Mat4& matrix)
{
    if (!m_skeleton || !m_skeleton->isValidBone(bone))
        return;
    m_skeleton->setPostAbsoluteBoneTransform(bone, matrix);
}

void AnimatedBundle::setAnimationState(const std::string& name)
{
    const anim::AnimationStateMachine* machine = anim::AnimationStateMachine::getActiveAnimationStateMachine();
    if (!machine)
        return;
    // An unknown name leaves the current state as it is.
    const int index = machine->findState(name, true);
    if (index >= 0)
        setAnimationState(index, false);
}

void AnimatedBundle::setAnimationState(int state, bool reset)
{
    // In this mode the bundle passes the state on and creates no state machine instance of its
    // own.
    if (animatedTemplate()->getUseSkeletonPartAsMain()) {
        // The levels of detail of the first child carry the animation.
        IObject* first = m_firstChild;
        auto* lod = first ? static_cast<ILodObject*>(first->queryInterface(IID_ILodObject)) : nullptr;
        if (lod)
            for (IObject* level : lod->getLodChilds())
                if (IAnimatedBundle* bundle = asAnimatedBundle(level))
                    bundle->setAnimationState(state, reset);
        return;
    }
    if (!m_instance) {
        m_instance = std::make_unique<anim::AnimationStateMachineInstance>();
        updateFlags(0x1000, 0);
    }
    if (reset) {
        m_instance->reset(state, false);
        // Zero time and zero distance pass the distance cut and show the new pose now, without
        // advancing the animation. Without a reset this happens only if setCurrentState reports
        // true.
        handleVisualUpdate(0.0f, 0.0f);
    } else if (m_instance->setCurrentState(state)) {
        handleVisualUpdate(0.0f, 0.0f);
    }
}

void AnimatedBundle::setGeometry(const std::string& name)
{
    if (name.empty()) {
        // An empty name hides the bundle but keeps its geometry; a later call with a name enables
        // it again.
        updateFlags(OF_DISABLED, 0);
        return;
    }
    updateFlags(0, OF_DISABLED);
    if (geom::geometryTemplateManager)
        geom::geometryTemplateManager->getTemplate(name);
    world::setGeometry(this, name);
    // The mesh may be a new one after the change, so it is given the skeleton again.
    if (geom::IAnimatedMesh* mesh = animatedMeshOf(this))
        mesh->setSkeleton(m_skeleton);
}

void AnimatedBundle::setFrame(float frame)
{
    if (m_instance)
        m_instance->setFrame(frame);
    // Passes the frame to the children of the first child, not to the direct children; each bundle
    // reached repeats this for its own tree.
    IObject* first = m_firstChild;
    for (IObject* child = first ? first->m_firstChild : nullptr; child; child = child->m_nextSibling)
        if (IAnimatedBundle* bundle = asAnimatedBundle(child))
            bundle->setFrame(frame);
}

void AnimatedBundle::handleVisualUpdate(float dt, float distance)
{
    if (distance > kLodCutDistance)
        return;
    if (m_instance) {
        m_instance->checkTransitions();
        if (m_instance->updateState(dt, 0, m_template->getName())) {
            const anim::Skeleton* source = animatedTemplate()->getSkeleton();
            // The template's skeleton can be replaced after this bundle copied it, so the counts
            // are compared before bones are copied by index.
            if (m_skeleton && source && source->getBoneCount() == m_skeleton->getBoneCount())
                for (int b = 0; b < m_skeleton->getBoneCount(); ++b)
                    m_skeleton->bone(b).local = source->bone(b).local;
        }
    }
    updateIK();
    updateAnimations(dt);
}

void AnimatedBundle::updateIK()
{
    // This is the template's own list, so a bone index found below is shared by all bundles of
    // that template.
    auto& targets = animatedTemplate()->getIkInfos();
    if (targets.empty())
        return;
    // The occupant soldier's skeleton is what the targets pull.
    IPlayerControlObject* pco = nullptr;
    for (IObject* o = this; o && !pco; o = o->m_parent)
        pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject));
    if (!pco || !pco->getOccupingPlayer())
        return;
    IObject* occupant = pco->getOccupingObject();
    if (!occupant || !occupant->m_template || occupant->m_template->getClassID() != CID_QZSoldierTemplate)
        return;
    anim::Skeleton* skeleton = static_cast<QZSoldier*>(occupant)->getSkeleton();
    if (!skeleton)
        return;

    Mat4 soldierInverse;
    soldierInverse.setInverse(occupant->getAbsoluteTransformation());
    for (AnimatedBundleTemplate::SkeletonIkInfo& target : targets) {
        // -1 means the bone has not been looked up yet, and lower values mean the target is
        // switched off.
        if (target.boneIndex < -1)
            continue;
        if (target.boneIndex == -1) {
            target.boneIndex = skeleton->getBoneIndex(target.boneNameIndex);
            if (target.boneIndex == -1) {
                target.boneIndex = -2; // the occupant lacks the bone: off for good
                continue;
            }
        }
        if (!skeleton->isValidBone(target.boneIndex))
            continue;
        IObject* part = this;
        if (target.childIndex >= 0) {
            part = getChild();
            // Child index 2 takes two steps from the first child. A target whose child does not
            // exist is skipped for this update.
            for (int i = 0; part && i < target.childIndex; ++i)
                part = part->m_nextSibling;
            if (!part)
                continue;
        }
        const Mat4& partAbsolute = part->getAbsoluteTransformation();
        // Takes the offset from the part's space to the world and then into the soldier's space;
        // the matrices below are multiplied in the same order.
        const Vec3 local = soldierInverse.transformPoint(partAbsolute.transformPoint(target.offset));
        Mat4 toSoldier, orientation;
        toSoldier.mult(partAbsolute, soldierInverse);
        orientation.mult(target.orientation, toSoldier);
        skeleton->applyIk(target.boneIndex, local, orientation);
    }
}

void AnimatedBundle::updateAnimations(float dt)
{
    (void)dt;
    const AnimatedBundleTemplate* t = animatedTemplate();

    // The texture scrolls with the engine this bundle sits on.
    const float u = t->getTextureSpeedU();
    const float v = t->getTextureSpeedV();
    if ((u != 0.0f || v != 0.0f) && m_parent) {
        // Stays 0 unless the parent's physics node belongs to an engine, so the texture then
        // stands still. With u = 0.5, a ratio of 2 and an RPM of 3, a call adds 3 to the offset.
        float factor = 0.0f;
        IPhysicsNode* node = m_parent->m_physicsNode;
        if (node && physics::hasTemplateClass(node->getCompositeObject(), CID_EngineTemplate))
            if (auto* engine = static_cast<IEngineDrive*>(node->queryInterface(IID_IEngineDrive)))
                factor = engine->getCurrentRatio() * engine->getCurrentDifferentialRPM(getRelativePosition().x);
        m_textureTransform(3, 0) += u * factor;
        m_textureTransform(3, 1) += v * factor;
        if (geom::IAnimatedMesh* mesh = animatedMeshOf(this))
            mesh->setTextureTransform(m_textureTransform);
    }

    if (!m_skeleton)
        return;
    // Runs before the child parts are read, so they have the last word on the bones they drive.
    if (m_instance)
        m_instance->updateAnimations(*m_skeleton, 0, -1);

    // Child parts drive the bones named for them, in sibling order.
    const auto& bones = t->getBoneInfos();
    const int boneCount = m_skeleton->getBoneCount();
    if (boneCount > 0 && static_cast<std::size_t>(boneCount) == bones.size()) {
        // i counts children and j counts bones. With bones on children 1 and 3, child 0 is passed
        // over, child 1 drives bone 0, child 2 is passed over and child 3 drives bone 1.
        int i = 0;
        int j = 0;
        for (IObject* child = m_firstChild; child && j < boneCount; child = child->m_nextSibling, ++i) {
            if (bones[j].childIndex != i)
                continue;
            Mat4 local;
            // Only the position is taken over; a child's rotation does not reach its bone.
            local.setPosition(child->getRelativePosition());
            m_skeleton->bone(j).local = local;
            ++j;
        }
    }

    const Mat4& axis = rotateToMox2Axis();
    if (t->getUseSkeletonPartAsMain()) {
        // Bone 1 under bone 0 places the whole bundle; a skeleton of fewer
        // bones has nothing to place it with.
        if (boneCount >= 2) {
            Mat4 pose;
            pose.mult(m_skeleton->bone(1).local, m_skeleton->bone(0).local);
            Mat4 relative;
            relative.mult(axis, pose);
            setRelativeTransformation(relative);
            updateComponents();
        }
    } else {
        m_skeleton->transform(nullptr, -1);
    }

    // Bones carry the bound children that are shown.
    for (const ChildToSkeleton& bound : m_boneBoundChildren) {
        IObject* child = bound.child;
        // A hidden or disabled child keeps the transformation it had last.
        if (!(child->m_flags & OF_VISIBLE) || (child->m_flags & OF_DISABLED))
            continue;
        if (!m_skeleton->isValidBone(bound.boneIndex))
            continue;
        Mat4 first;
        // The half turn on both sides carries the bone matrix into the turned axes: a translation
        // of (1, 2, 3) becomes (-1, 2, -3), while an identity bone stays the identity.
        first.mult(axis, m_skeleton->bone(bound.boneIndex).local);
        Mat4 relative;
        relative.mult(first, axis);
        child->setRelativeTransformation(relative);
        child->updateComponents();
    }
}

} // namespace vorn::mox2::world
