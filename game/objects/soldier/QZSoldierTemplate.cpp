/*
 * Turns the settings for a soldier into a template that soldiers are created from, and looks up by
 * name the things they later use by index. Setup depends on order: the skeleton must be loaded
 * before bones are bound to it, and settings for a part go to the child template added last. init
 * does the lookups and stores them in mutable members, since it runs on a const template. preCache
 * prepares the kit templates first, then calls init, and only then makes a trial soldier. Lookups
 * that fail leave -1, which users must test for.
 */
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/soldier/QZSoldier.h"

#include <algorithm>

#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

float QZSoldierTemplate::latency = 0.1f;

// Entry i names the state for value i of NamedState; entry 9, "BigExplosion", belongs to
// CameraShakeBigExplosion. The static_assert compares only the counts, so a change of order must
// be made in both places.
const char* const QZSoldierTemplate::kNamedStates[kNamedStateCount] = {
    "Lb_StrafeLeft", "Lb_StrafeRight",
    "StopClimbing", "Lb_ClimbLadderExit", "Lb_ClimbLadderEnd1",
    "Lb_ParachuteFall", "Ub_ParachuteFall",
    "Lb_ExplosionForward", "Lb_ExplosionBackward",
    "BigExplosion", "FireMachineGunShake", "HitShake", "DieShake",
    "Ub_HitLie", "Lb_HitChestCrouch", "Lb_HitBackCrouch", "Ub_HitChestCrouch", "Ub_HitBackCrouch",
    "Lb_HitChestStand", "Lb_HitBackStand", "Ub_HitChestStand", "Ub_HitBackStand",
    "Lb_DieLie", "Ub_DieLie", "Lb_DieChestCrouch", "Lb_DieBackCrouch", "Ub_DieChestCrouch", "Ub_DieBackCrouch",
    "Lb_DieChestStand", "Lb_DieBackStand", "Ub_DieChestStand", "Ub_DieBackStand",
    "Lb_ParachuteDie", "Ub_ParachuteDie", "Lb_DieSwim", "Ub_DieSwim", "Lb_DieSlow", "Ub_DieSlow",
    "Lb_DieHead", "Ub_DieHead", "Lb_DieByVehicle", "Ub_DieByVehicle",
    "Ub_StandAim", "Ub_Crouch", "Ub_Lie", "Ub_StandZoomAimWeapon", "Ub_CrouchZoomAimWeapon", "Ub_LieZoomAimWeapon",
    "Lb_SitInVehicle", "Ub_SitInVehicle", "Lb_StandInVehicle",
};

namespace {

// Bone names hold spaces, while settings may write underscores: "Bip01_R_Hand" is looked up as
// "Bip01 R Hand".
std::int16_t boneNameIndexOf(const std::string& name)
{
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return anim::BoneManager::getInstance().getBoneNameIndex(spaced);
}

} // namespace

QZSoldierTemplate::QZSoldierTemplate()
{
    // The array has no initializer of its own, and namedState may be read before init has run, so
    // each entry starts as not found.
    std::fill(std::begin(m_namedStates), std::end(m_namedStates), -1);
    updateFlags(OF_IN_GRID, 0);
}

QZSoldierTemplate::~QZSoldierTemplate()
{
    anim::Skeleton::destroy(m_skeleton);
}

IBase* QZSoldierTemplate::queryInterface(unsigned int iid) const
{
    // The explicit cast selects the second base class, whose address differs from that of the
    // BundleTemplate part.
    if (iid == IID_IItemContainerTemplate)
        return static_cast<IItemContainerTemplate*>(const_cast<QZSoldierTemplate*>(this));
    return BundleTemplate::queryInterface(iid);
}

void* QZSoldierTemplate::queryImplementation(unsigned int classId)
{
    // The result is an untyped pointer to the whole object, so it must be cast back to
    // QZSoldierTemplate and not to a base.
    if (classId == CID_QZSoldierTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* QZSoldierTemplate::createObject() const
{
    return new QZSoldier(this);
}

bool QZSoldierTemplate::preCache() const
{
    if (!BundleTemplate::preCache())
        return false;
    if (objectTemplateManager)
        for (const std::string& name : m_kitItems)
            if (IObjectTemplate* kit = objectTemplateManager->getTemplate(name))
                kit->preCache();
    init();
    // One soldier made and dropped warms the pools its parts use.
    if (IObject* soldier = createObject()) {
        soldier->init();
        soldier->destroy();
        if (objectManager)
            objectManager->destroyObjects();
    }
    return true;
}

void QZSoldierTemplate::createSkeleton(const std::string& fileName)
{
    // A second skeleton replaces the first, which goes back to its pool.
    anim::Skeleton::destroy(m_skeleton);
    // Cleared before loading because a failed load returns early, and the member would otherwise
    // still point at the destroyed skeleton.
    m_skeleton = nullptr;
    bool ok = false;
    // Loading goes into a local first, so a skeleton is taken from the pool only when the file was
    // read.
    const anim::Skeleton loaded(fileName, ok);
    if (!ok)
        return;
    m_skeleton = anim::Skeleton::create();
    *m_skeleton = loaded;
}

// Ties the child template added last to a bone. Without a skeleton, or with a bone it does not
// have, no binding is made and nothing is reported.
void QZSoldierTemplate::bindToSkeletonPart(const std::string& boneName, int boneCount)
{
    if (!m_skeleton)
        return;
    const std::int16_t nameIndex = boneNameIndexOf(boneName);
    const int bone = nameIndex < 0 ? -1 : m_skeleton->getBoneIndex(nameIndex);
    if (bone < 0)
        return;
    ChildToSkeleton binding;
    // With three child templates added so far, the binding gets index 2.
    binding.childIndex = getNoTemplates() - 1;
    binding.boneIndex = bone;
    binding.boneCount = boneCount;
    m_skeletonBindings.push_back(binding);
}

void QZSoldierTemplate::setSkeletonCollisionBone(const std::string& boneName, float radius, float offset, int part)
{
    if (!m_skeleton)
        return;
    m_skeleton->setSkeletonCollisionBone(boneNameIndexOf(boneName), radius, offset, part);
}

SoldierPartInfo* QZSoldierTemplate::getActivePartInfo()
{
    const int count = getNoTemplates();
    if (count == 0)
        return nullptr;
    // Records are created on demand, so children without settings of their own get the defaults
    // when a later one is set. Growing the vector may move it, so the returned pointer is only
    // good until the next child's record is made.
    if (m_partInfos.size() < static_cast<std::size_t>(count))
        m_partInfos.resize(count);
    return &m_partInfos[count - 1];
}

void QZSoldierTemplate::setIsFirstPersonPart(int flag)
{
    if (SoldierPartInfo* info = getActivePartInfo())
        info->firstPerson = flag;
}

void QZSoldierTemplate::setLodValue(float value)
{
    if (SoldierPartInfo* info = getActivePartInfo())
        info->lodValue = value;
}

// An unknown state name, or no active state machine, keeps the earlier default; so does a half
// other than 0 or 1.
void QZSoldierTemplate::setAnimationState(int half, const std::string& stateName)
{
    const anim::AnimationStateMachine* machine = anim::AnimationStateMachine::getActiveAnimationStateMachine();
    if (!machine)
        return;
    const int index = machine->findState(stateName, true);
    if (index < 0)
        return;
    if (half == 0)
        defaultLowerBodyState = index;
    else if (half == 1)
        defaultUpperBodyState = index;
}

void QZSoldierTemplate::init() const
{
    // The first special id doubles as the mark that the lookups are done. The skeleton and an
    // active state machine must be in place by the call that finds it, because later calls return
    // here.
    if (m_specialIds[0] != -1)
        return;

    static const char* const boneNames[3] = {"Bip01 Spine", "Bip01 Head", "Bip01 R Hand"};
    int* const bones[3] = {&m_spineBone, &m_headBone, &m_rightHandBone};
    for (int i = 0; i < 3; ++i) {
        const std::int16_t nameIndex = anim::BoneManager::getInstance().getBoneNameIndex(boneNames[i]);
        *bones[i] = m_skeleton && nameIndex >= 0 ? m_skeleton->getBoneIndex(nameIndex) : -1;
    }

    static const char* const special[4] = {"ExpPackProjectile", "ExpPack", "Detonator", "LandmineProjectile"};
    if (objectTemplateManager)
        for (int i = 0; i < 4; ++i)
            if (const IObjectTemplate* t = objectTemplateManager->getTemplate(special[i]))
                m_specialIds[i] = static_cast<int>(t->getId());

    if (const anim::AnimationStateMachine* machine = anim::AnimationStateMachine::getActiveAnimationStateMachine())
        for (int i = 0; i < kNamedStateCount; ++i)
            m_namedStates[i] = machine->findState(kNamedStates[i]);
}

} // namespace vorn::mox2::world
