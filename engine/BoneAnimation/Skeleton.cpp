/*
 * Reads bone hierarchies, copies them for each object and turns local bone matrices into absolute
 * ones. Reading registers the names with BoneManager, then runs transform once to get the bind
 * pose and stores its inverse. After that the pose setters change only locals, extra rotations, IK
 * handles or disabled marks, and the next transform combines them in one pass over the array. That
 * pass relies on parents standing before their children, which reading enforces. Collision records
 * point into the bone block, so replacing the block marks them stale.
 */
#include "engine/BoneAnimation/Skeleton.h"

#include <cmath>
#include <new>

#include "engine/BoneAnimation/BoneManager.h"
#include "engine/BoneAnimation/TwoBoneIk.h"
#include "engine/geometry/meshes/PoolBlock.h"
#include "io/files/File.h"
#include "io/streams/StreamIO.h"

namespace vorn::anim {

using mox2::geom::PoolBlock;

// Null until initMemory has run. A skeleton remembers the pool its block came from, so freeing
// does not consult these.
mox2::IMemoryPool* Skeleton::m_skeletonMemoryPool = nullptr;
mox2::IMemoryPool* Skeleton::m_smallBoneMemoryPool = nullptr;
mox2::IMemoryPool* Skeleton::m_largeBoneMemoryPool = nullptr;

namespace {

constexpr std::uint16_t kNoParent = 0xffff;
constexpr unsigned kMaxNameLength = 256;
// Smallest bone record of either version: length, parent, 7 floats.
constexpr unsigned kSmallestBoneBytes = 2 + 2 + 7 * 4;

// Stops at the first failed read, so on false out may be partly filled.
bool readFloats(mox2::io::IStream* stream, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        if (!mox2::io::safeRead(stream, out[i]))
            return false;
    return true;
}

// Rows 0-2 of target become those of rotation; its position stays.
void setRotationRows(Mat4& target, const Mat4& rotation)
{
    for (int r = 0; r < 3; ++r)
        target.setRow(r, rotation.getRow(r));
}

} // namespace

Skeleton::Skeleton(const std::string& name, bool& ok, mox2::io::IStream* stream)
{
    ok = false;
    if (stream) {
        m_name = name;
        ok = read(stream);
    } else {
        mox2::io::File file;
        if (!file.open(name, mox2::io::FMOpen, mox2::io::FARead, 0))
            return;
        m_name = name;
        ok = read(file.getStream());
    }
    // A read can fail with some bones already filled in; all of them are dropped, while the name
    // stays set.
    if (!ok)
        freeBones();
}

bool Skeleton::read(mox2::io::IStream* stream)
{
    using mox2::io::safeRead;
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!safeRead(stream, version) || (version != 1 && version != 2))
        return false;
    // Testing the limit of 80 first keeps the product small, at most 80 * 32 = 2560 bytes. A count
    // the stream cannot hold is refused before a block is taken; 0 passes and gives an empty
    // skeleton.
    if (!safeRead(stream, count) || count > kMaxBones ||
        count * kSmallestBoneBytes > stream->getAvailableBytes())
        return false;
    allocateBones(static_cast<int>(count));
    BoneManager& names = BoneManager::getInstance();
    for (int i = 0; i < m_boneCount; ++i) {
        Bone& b = m_bones[i];
        std::uint16_t length = 0;
        if (!safeRead(stream, length) || length > kMaxNameLength)
            return false;
        // A name of 256 bytes fills this without a closing zero, so the length is passed along
        // with the text.
        char text[kMaxNameLength];
        if (length > 0 && !safeRead(stream, text, length))
            return false;
        // A full registry gives -1; the bone is kept, but getBoneIndex cannot find it.
        b.nameIndex = names.addBoneName(normalizeBoneName(text, length));
        std::uint16_t parent = 0;
        if (!safeRead(stream, parent))
            return false;
        // Parents come first: this keeps depths finite and transform's
        // single pass correct.
        if (parent != kNoParent && parent >= i)
            return false;
        // For i = 0 the test above lets only 65535 through, so bone 0 of a loaded skeleton is a
        // root.
        b.parent = parent == kNoParent ? -1 : parent;
        if (version == 1) {
            float v[12];
            if (!readFloats(stream, v, 12))
                return false;
            // The 12 floats are stored column by column, four rows each: v[7] has c = 1, r = 3 and
            // lands in m[3][1], the y of the position. Column 3 is not stored and is filled in
            // below.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 4; ++r)
                    b.local.m[r][c] = v[c * 4 + r];
            b.local.m[0][3] = b.local.m[1][3] = b.local.m[2][3] = 0.0f;
            b.local.m[3][3] = 1.0f;
        } else {
            float v[7];
            if (!readFloats(stream, v, 7))
                return false;
            Quat(v[0], v[1], v[2], v[3]).toMat(b.local);
            b.local.setPosition(Vec3(v[4], v[5], v[6]));
        }
    }
    // The parent's depth is final when it is read here: a chain 0, 1, 2 gets the depths 0, 1, 2.
    for (int i = 0; i < m_boneCount; ++i)
        m_bones[i].depth = m_bones[i].parent < 0 ? 0 : m_bones[m_bones[i].parent].depth + 1;
    // Without a root matrix or a depth limit this gives the bind pose in model space, which the
    // loop below inverts.
    transform(nullptr, -1);
    for (int i = 0; i < m_boneCount; ++i) {
        Mat4 absolute = m_bones[i].absolute; // assignment forces column 3
        Mat4 inverse;
        // A singular bind matrix does not fail the read; that bone keeps its default inverseBind.
        if (invertMatrix(absolute, inverse))
            m_bones[i].inverseBind = inverse;
    }
    return true;
}

Skeleton::Skeleton(const Skeleton& other)
{
    *this = other;
}

// Gives this skeleton a bone block of its own. m_selfPool is not copied, because it belongs to the
// memory this object lives in and not to its contents.
Skeleton& Skeleton::operator=(const Skeleton& other)
{
    if (this == &other)
        return *this;
    freeBones();
    allocateBones(other.m_boneCount);
    // The copy loop overwrites bone 0's flag, which describes this object's own block, so it is
    // saved here and put back.
    const bool large = m_boneCount > 0 && m_bones[0].largePool;
    for (int i = 0; i < m_boneCount; ++i)
        m_bones[i] = other.m_bones[i];
    if (m_boneCount > 0)
        m_bones[0].largePool = large;
    m_ikHandles = other.m_ikHandles;
    m_collisionBones = other.m_collisionBones;
    m_collisionRecordsStale = true;
    m_name = other.m_name;
    m_disabledRoot = other.m_disabledRoot;
    return *this;
}

Skeleton::~Skeleton()
{
    freeBones();
}

// Constructs only the first count bones of a block for 10 or 80: 10 bones take the small block, 11
// the large one. An old block must be freed before the call, since m_bones and m_bonePool are
// overwritten.
void Skeleton::allocateBones(int count)
{
    if (count <= 0)
        return;
    const bool large = count > kSmallBones;
    mox2::IMemoryPool* pool = large ? m_largeBoneMemoryPool : m_smallBoneMemoryPool;
    const std::size_t bytes = sizeof(Bone) * (large ? kMaxBones : kSmallBones);
    void* block = PoolBlock::alloc(pool, bytes, m_bonePool);
    m_bones = static_cast<Bone*>(block);
    for (int i = 0; i < count; ++i)
        new (&m_bones[i]) Bone();
    m_bones[0].largePool = large;
    m_boneCount = count;
    m_collisionRecordsStale = true;
}

// Destroys the constructed bones and returns the block to the pool recorded at allocation. The
// handles, collision list and disabled root refer to bones by index, so they are reset with them.
// A second call does nothing.
void Skeleton::freeBones()
{
    if (!m_bones)
        return;
    for (int i = 0; i < m_boneCount; ++i)
        m_bones[i].~Bone();
    PoolBlock::free(m_bones, m_bonePool);
    m_bones = nullptr;
    m_bonePool = nullptr;
    m_boneCount = 0;
    m_ikHandles.clear();
    m_collisionBones.clear();
    m_collisionRecordsStale = true;
    m_disabledRoot = -1;
}

std::int16_t Skeleton::getBoneIndex(std::int16_t nameIndex) const
{
    // -1 is no name: it must not find a bone whose name was not registered.
    if (nameIndex < 0)
        return -1;
    for (int i = 0; i < m_boneCount; ++i)
        if (m_bones[i].nameIndex == nameIndex)
            return static_cast<std::int16_t>(i);
    return -1;
}

// Bones are handled in array order, so a parent is up to date when its child is reached. The
// locals are only read, so extra rotations and IK do not build up in them from call to call.
void Skeleton::transform(const Mat4* root, int maxDepth)
{
    for (int i = 0; i < m_boneCount; ++i) {
        Bone& b = m_bones[i];
        // The mark names an earlier bone, whose absolute matrix is already new in this pass.
        if (b.disabledMark >= 0) {
            b.absolute = m_bones[b.disabledMark].absolute;
            continue;
        }
        // With maxDepth 2, a bone of depth 3 moves to its parent's position and keeps its earlier
        // rotation rows; its child of depth 4 gets the same position. A depth above 0 implies a
        // parent, so the index is valid.
        if (maxDepth >= 0 && b.depth > maxDepth) {
            b.absolute.setPosition(m_bones[b.parent].absolute.getPosition());
            continue;
        }
        // The solver turns the parent and grandparent, so it must run before this bone is built
        // from its parent. They are bones i - 1 and i - 2, so no other bone has used their old
        // matrices in this pass.
        if (b.ikHandle >= 0)
            applyIK2BoneSolver(m_ikHandles[b.ikHandle].target, i);
        if (b.parent >= 0) {
            b.absolute.mult(b.local, m_bones[b.parent].absolute);
            if (b.postAbsoluteInUse) {
                Mat4 rotated;
                // Only the rotation rows are taken over, which keeps the joint where its parent
                // puts it.
                rotated.rotMult(b.absolute, b.postAbsolute);
                setRotationRows(b.absolute, rotated);
            }
        } else {
            if (root)
                b.absolute.mult(b.local, *root);
            else
                b.absolute = b.local;
            // A root takes the whole product, so here the extra matrix acts on the position too.
            if (b.postAbsoluteInUse) {
                Mat4 product;
                product.mult(b.absolute, b.postAbsolute);
                b.absolute = product;
            }
        }
        // Coming last, the handle's orientation replaces any rotation computed above, the extra
        // one included.
        if (b.ikHandle >= 0)
            setRotationRows(b.absolute, m_ikHandles[b.ikHandle].orientation);
    }
}

// Takes effect at the next transform. A blend starts from the current local, so repeated calls
// move on: from x = 0 towards 8 with weight 0.5 gives 4, then 6.
void Skeleton::setRelativeBoneTransform(int bone, const Quat& rotation, const Vec3* position, float weight)
{
    if (!isValidBone(bone))
        return;
    Mat4& local = m_bones[bone].local;
    Mat4 rotationMatrix;
    if (weight >= 1.0f) {
        rotation.toMat(rotationMatrix);
        setRotationRows(local, rotationMatrix);
        if (position)
            local.setPosition(*position);
        return;
    }
    Quat current;
    current.fromMat(local);
    Quat blended;
    blended.slerp(current, rotation, weight);
    blended.toMat(rotationMatrix);
    setRotationRows(local, rotationMatrix);
    if (position) {
        const Vec3 now = local.getPosition();
        local.setPosition(now + (*position - now) * weight);
    }
}

void Skeleton::setPostAbsoluteBoneTransform(int bone, const Mat4& matrix)
{
    if (!isValidBone(bone))
        return;
    m_bones[bone].postAbsolute = matrix;
    m_bones[bone].postAbsoluteInUse = true;
}

void Skeleton::removeAllPostAbsoluteBoneTransforms()
{
    // The matrices stay, but transform reads them only while the flag is set.
    for (int i = 0; i < m_boneCount; ++i)
        m_bones[i].postAbsoluteInUse = false;
}

void Skeleton::applyIk(int bone, const Vec3& target, const Mat4& orientation)
{
    // The solver works on bones bone - 2, bone - 1 and bone as one chain.
    if (bone < 2 || bone >= m_boneCount || m_bones[bone].parent != bone - 1 || m_bones[bone - 1].parent != bone - 2)
        return;
    Bone& b = m_bones[bone];
    // A bone has one handle at most; a later call overwrites its values. A new handle's index is
    // the list size before the append.
    if (b.ikHandle < 0) {
        b.ikHandle = static_cast<int>(m_ikHandles.size());
        m_ikHandles.push_back(IkHandle{});
    }
    IkHandle& handle = m_ikHandles[b.ikHandle];
    handle.target = target;
    handle.orientation = orientation; // assignment forces column 3
    handle.bone = bone;
}

void Skeleton::clearAllIk()
{
    // List and indexes must be reset together, or transform would index the emptied list.
    m_ikHandles.clear();
    for (int i = 0; i < m_boneCount; ++i)
        m_bones[i].ikHandle = -1;
}

// Turns the start bone in place, moves the middle bone with it and aims that at the target. The
// absolute matrices of bones i - 2 and i - 1 must be current; transform then builds the end bone
// again from the new middle one.
void Skeleton::applyIK2BoneSolver(const Vec3& target, int i)
{
    if (i < 2 || i >= m_boneCount || m_bones[i].parent != i - 1 || m_bones[i - 1].parent != i - 2)
        return;
    Bone& start = m_bones[i - 2];
    Bone& middle = m_bones[i - 1];
    Bone& end = m_bones[i];
    // The solver needs the end position of this pose before the turn; the stored one is from an
    // earlier pass.
    end.absolute.mult(end.local, middle.absolute);

    Mat4 startRotation, midRotation;
    ik::applyIK2BoneSolver(Vec3(0, 0, 0), start.absolute.getPosition(), middle.absolute.getPosition(),
                           end.absolute.getPosition(), target, startRotation, midRotation);
    const Vec3 startPosition = start.absolute.getPosition();
    Mat4 turned;
    // The product also rotates the position about the model origin, so the old position is put
    // back.
    turned.mult(start.absolute, startRotation);
    start.absolute = turned;
    start.absolute.setPosition(startPosition);

    const Vec3 middlePosition = start.absolute.transformPoint(middle.local.getPosition());
    middle.absolute.setPosition(middlePosition);

    // The middle bone looks at the target; its rotation changes only when
    // all three axes could be built.
    Vec3 axis0 = target - middlePosition;
    Vec3 axis1(0.0f, -1.0f, 0.0f);
    if (axis0.normalize() != mox2::VEC_OK)
        return;
    // With axis0 = (1, 0, 0) this gives (0, 0, -1), and axis1 comes out as (0, -1, 0) again. A
    // target straight above or below makes the product zero; the bone then keeps its rotation,
    // though its position has already moved.
    Vec3 axis2 = axis0.cross(axis1);
    if (axis2.normalize() != mox2::VEC_OK)
        return;
    // The first axis1 was only a starting direction; this one is at right angles to both others.
    axis1 = axis2.cross(axis0);
    if (axis1.normalize() != mox2::VEC_OK)
        return;
    axis0 = axis1.cross(axis2);
    if (axis0.normalize() != mox2::VEC_OK)
        return;
    middle.absolute.setRow(0, axis0);
    middle.absolute.setRow(1, axis1);
    middle.absolute.setRow(2, axis2);
}

void Skeleton::disableBoneTree(std::int16_t nameIndex)
{
    // One subtree at a time: further calls are ignored until the reset.
    if (m_disabledRoot >= 0)
        return;
    const int root = getBoneIndex(nameIndex);
    if (root < 0)
        return;
    m_disabledRoot = root;
    // The root is marked only during the loop, so its descendants inherit the mark in one pass,
    // and transform still computes the root itself. In a chain 0, 1, 2, 3 disabled at 1, bones 2
    // and 3 end with mark 1, the others with -1.
    m_bones[root].disabledMark = root;
    for (int i = 0; i < m_boneCount; ++i)
        if (m_bones[i].parent >= 0 && m_bones[m_bones[i].parent].disabledMark >= 0)
            m_bones[i].disabledMark = m_bones[m_bones[i].parent].disabledMark;
    m_bones[root].disabledMark = -1;
}

void Skeleton::resetDisableBoneTree()
{
    if (m_disabledRoot < 0)
        return;
    m_disabledRoot = -1;
    for (int i = 0; i < m_boneCount; ++i)
        m_bones[i].disabledMark = -1;
}

void Skeleton::setSkeletonCollisionBone(std::int16_t nameIndex, float radius, float offset, int part)
{
    const int index = getBoneIndex(nameIndex);
    // A root is refused because a collision record also needs a parent transform.
    if (index < 0 || m_bones[index].parent < 0)
        return;
    Bone& b = m_bones[index];
    b.collisionRadius = radius;
    b.collisionOffset = offset;
    b.collisionPart = part;
    m_collisionBones.push_back(index);
    m_collisionRecordsStale = true;
}

const std::vector<mox2::geom::SkeletonCollisionBone>& Skeleton::getCollisionRecords() const
{
    // Records point at the absolute matrices, so a new pose needs no rebuild, while a new bone
    // block does.
    if (m_collisionRecordsStale) {
        m_collisionRecords.clear();
        for (const int index : m_collisionBones) {
            if (!isValidBone(index) || !isValidBone(m_bones[index].parent))
                continue;
            const Bone& b = m_bones[index];
            mox2::geom::SkeletonCollisionBone record;
            record.bone = index;
            record.transform = &b.absolute;
            record.parentTransform = &m_bones[b.parent].absolute;
            record.threshold = b.collisionRadius;
            record.shift = b.collisionOffset;
            record.part = b.collisionPart;
            m_collisionRecords.push_back(record);
        }
        m_collisionRecordsStale = false;
    }
    return m_collisionRecords;
}

void Skeleton::addHitPoint(int, const Vec3&)
{
}

void Skeleton::initMemory()
{
    // The bone block sizes here must match those allocateBones asks for.
    PoolBlock::open(m_skeletonMemoryPool, "Skeleton", sizeof(Skeleton), 256);
    PoolBlock::open(m_smallBoneMemoryPool, "SmallBone", sizeof(Bone) * kSmallBones, 256);
    PoolBlock::open(m_largeBoneMemoryPool, "LargeBone", sizeof(Bone) * kMaxBones, 128);
}

void Skeleton::closeMemory()
{
    PoolBlock::close(m_skeletonMemoryPool);
    PoolBlock::close(m_smallBoneMemoryPool);
    PoolBlock::close(m_largeBoneMemoryPool);
}

Skeleton* Skeleton::create()
{
    mox2::IMemoryPool* owner = nullptr;
    void* block = PoolBlock::alloc(m_skeletonMemoryPool, sizeof(Skeleton), owner);
    auto* skeleton = new (block) Skeleton();
    // Set after construction, which initialises the member to null.
    skeleton->m_selfPool = owner;
    return skeleton;
}

void Skeleton::destroy(Skeleton* skeleton)
{
    if (!skeleton)
        return;
    // Read first, because the member ends with the object.
    mox2::IMemoryPool* owner = skeleton->m_selfPool;
    skeleton->~Skeleton();
    PoolBlock::free(skeleton, owner);
}

// Works on a copy, so a and out may be the same matrix. inv holds the cofactors already
// transposed, and dividing by the determinant makes them the inverse.
bool invertMatrix(const Mat4& a, Mat4& out)
{
    // Cofactor expansion in double.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = a.m[i / 4][i % 4];
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A NaN or infinite entry is refused here too. A scale of 0.001 on three axes has a
    // determinant of about 1e-9 and passes.
    if (!std::isfinite(det) || std::fabs(det) < 1e-30)
        return false;
    for (int i = 0; i < 16; ++i)
        out.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return true;
}

} // namespace vorn::anim
