/*
 * Implements the loading and the life of mesh templates, and hands out the instances made from
 * them. A load runs header, collision slots and LODs over one stream in that order, and build
 * marks the template built when all three succeed. createGeometry never loads by itself, so
 * preCache or build has to come first. Instances keep a pointer to their template and ask it for
 * colliders by slot on each query. The animated template plugs into the same load through the
 * virtual loadLod and useDynamicVb, and gets its skin from a services pointer shared by the whole
 * process.
 */
#include "engine/geometry/meshes/StandardMeshTemplate.h"

#include <cstdio>
#include <cstdlib>

#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/memory/MemoryTrace.h"
#include "engine/geometry/faces/AnimationServices.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/meshes/StandardMesh.h"
#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::geom {

bool IStandardMeshTemplate::allowPrecaching = true;
// One flag serves all templates. loadLods clears it at its start and reads it after each LOD, so
// two loads must not run at the same time.
bool skipLoadLod = false;
Vec3 AnimatedMeshTemplate::mGlobalAmbientColor{0.3f, 0.3f, 0.3f};

namespace {

constexpr const char* kMemoryCategory = "StandardMeshTemplate";

// Fewest bytes a block header takes: empty name, 3 floats, 5 integers, word.
constexpr std::uint64_t kMinBlockHeaderBytes = 4 + 12 + 4 + 16 + 4;

// A file string: a signed length (0 or less: empty) and that many bytes,
// which the loader does not keep.
bool skipString(io::IStream* stream)
{
    std::int32_t length = 0;
    if (!io::safeRead(stream, length))
        return false;
    if (length <= 0)
        return true;
    // The length is positive here, so the cast to unsigned keeps its value. The test against the
    // remaining bytes comes before the skip, so a huge length fails the load.
    if (static_cast<std::uint32_t>(length) > stream->getAvailableBytes())
        return false;
    return stream->skip(static_cast<std::uint32_t>(length));
}

// Answers whether `count` records of at least `each` bytes can follow.
bool countFits(io::IStream* stream, std::uint32_t count, std::uint64_t each)
{
    // The product is taken in 64 bits so that it cannot wrap: 0x40000000 records of 4 bytes would
    // come to 0 in 32 bits and pass the test, but here give 4294967296. Callers run this before
    // they size a vector from the count.
    return static_cast<std::uint64_t>(count) * each <= stream->getAvailableBytes();
}

} // namespace

template <class I, class M, class B>
BStandardMeshTemplate<I, M, B>::BStandardMeshTemplate()
{
    m_boundingBox.min = Vec3(0.0f, 0.0f, 0.0f);
    m_boundingBox.max = Vec3(0.0f, 0.0f, 0.0f);
    m_boundingBox.radiusOutdated = true;
    // Default distances grow in steps of 150: 0, 150, 300 and so on up to 1350 for index 9.
    for (unsigned i = 0; i < kLodDistanceCount; ++i)
        m_lodDistances[i] = static_cast<float>(i) * 150.0f;
}

template <class I, class M, class B>
BStandardMeshTemplate<I, M, B>::~BStandardMeshTemplate()
{
    MemoryInfoCenter::unregisterMemory(kMemoryCategory, kMemoryCategory, m_name,
                                       static_cast<unsigned>(sizeof(*this)), true);
}

template <class I, class M, class B>
void BStandardMeshTemplate<I, M, B>::setName(const std::string& name)
{
    // The template leaves the manager while m_name still holds the old name and enters again once
    // the new one is set. Swapping these steps would show the manager the new name during removal.
    // An unchanged name skips both.
    if (name != m_name) {
        if (geometryTemplateManager)
            geometryTemplateManager->unregisterTemplate(this);
        m_name = name;
        if (geometryTemplateManager)
            geometryTemplateManager->registerTemplate(this);
    }
    MemoryInfoCenter::registerMemory(kMemoryCategory, kMemoryCategory, m_name, static_cast<unsigned>(sizeof(*this)),
                                     true);
}

template <class I, class M, class B>
IGeometry* BStandardMeshTemplate<I, M, B>::createGeometry()
{
    // Marks precaching as done even when null is returned, so a preCache call after this one does
    // nothing. A template that is not built gives null and no load is tried.
    m_precacheDone = true;
    return m_built ? createInstance() : nullptr;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::preCache()
{
    // True means that this was the first call, not that the mesh is usable: a file that exists but
    // does not read still ends in true. isBuilt tells the two apart.
    if (m_precacheDone)
        return false;
    m_precacheDone = true;
    if (!m_built)
        buildOrExit();
    return true;
}

template <class I, class M, class B>
void BStandardMeshTemplate<I, M, B>::setLodDistance(unsigned index, float distance)
{
    // Distances may be set before the file is loaded, since the limit is the fixed array of 10 and
    // not the LOD count. Larger indexes are ignored.
    if (index < kLodDistanceCount)
        m_lodDistances[index] = distance;
}

template <class I, class M, class B>
float BStandardMeshTemplate<I, M, B>::getLodDistance(unsigned index)
{
    // Answers only for LODs that were kept. With one LOD kept, index 0 gives its stored distance
    // and index 3 gives 0, even if a distance was set for it.
    return index < m_lods.size() && index < kLodDistanceCount ? m_lodDistances[index] : 0.0f;
}

template <class I, class M, class B>
void BStandardMeshTemplate<I, M, B>::reload()
{
    // Goes through build, not buildOrExit, so a missing file does not end the process here. After
    // a failed reload createGeometry gives null until a later build succeeds.
    unbuild();
    build();
}

template <class I, class M, class B>
void BStandardMeshTemplate<I, M, B>::setTextureFadeMaxDist(float distance)
{
    m_textureFadeMaxDist = distance;
    // Stored as the inverse square, so it must change together with the distance: 200 gives 1 /
    // 40000 = 0.000025.
    m_textureFadeFactor = 1.0f / (distance * distance);
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::init(const std::string& text)
{
    m_file = text;
    return true;
}

template <class I, class M, class B>
void BStandardMeshTemplate<I, M, B>::setPath(const std::string& path)
{
    // A later call assigns into the same string, so a reference obtained from getPath after the
    // first call stays valid and shows the new path.
    if (m_path)
        *m_path = path;
    else
        m_path = std::make_unique<std::string>(path);
}

template <class I, class M, class B>
const std::string& BStandardMeshTemplate<I, M, B>::getPath() const
{
    // Static because the function returns a reference, which must outlive the call. The prefix is
    // joined to the file name without a separator, so a path that is set needs its own trailing
    // slash.
    static const std::string defaultPath = "StandardMesh/";
    return m_path ? *m_path : defaultPath;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::build()
{
    if (!load())
        return false;
    m_built = true;
    return true;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::buildOrExit()
{
    const std::string path = getPath() + m_file + ".sm";
    // A missing file manager counts as a missing file. Only absence ends the process; a file that
    // is present but malformed makes build return false.
    if (!io::fileManager || !io::fileManager->fileExists(path)) {
        // A level that names a missing mesh cannot be played.
        std::fprintf(stderr, "Mesh file not found: %s\n", path.c_str());
        std::fflush(stderr);
        std::exit(1);
    }
    return build();
}

template <class I, class M, class B>
void BStandardMeshTemplate<I, M, B>::unbuild()
{
    // Drops the LOD list and the built flag only. The box, the collision slots and a loaded skin
    // stay in place.
    m_lods.clear();
    m_built = false;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::load()
{
    const std::string path = getPath() + m_file + ".sm";
    io::INonlinearStream* stream =
        io::fileManager ? io::fileManager->open(path, io::FMOpen, io::FARead, 0) : nullptr;
    if (!stream) {
        Debug(DT_Error, __FILE__, __LINE__, "") << "Mesh file not found: " << path;
        return false;
    }
    const bool loaded = load(stream);
    // The opened stream is held by one reference, given back here whether or not the load
    // succeeded.
    stream->release();
    if (!loaded)
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Mesh file does not read: " << path;
    return loaded;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::load(io::IStream* stream)
{
    // The sections carry no offsets, so each must consume exactly its own bytes for the next to
    // start at the right place. The first failure stops the chain.
    return loadHeader(stream) && loadCollision(stream) && loadLods(stream);
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::loadHeader(io::IStream* stream)
{
    std::uint32_t second = 0;
    if (!io::safeRead(stream, m_version) || !io::safeRead(stream, second))
        return false;
    // Rejected before anything else is interpreted, because the version decides the layout: the
    // flag byte below exists in version 10 only, and reading it for 8 or 9 would shift all that
    // follows.
    if (m_version < 8 || m_version > 10)
        return false;
    float corners[6];
    for (float& value : corners)
        if (!io::safeRead(stream, value))
            return false;
    m_boundingBox.min = Vec3(corners[0], corners[1], corners[2]);
    m_boundingBox.max = Vec3(corners[3], corners[4], corners[5]);
    m_boundingBox.calcRadius();
    m_radius = m_boundingBox.radius;
    if (m_version > 9) {
        std::uint8_t flag = 0;
        if (!io::safeRead(stream, flag))
            return false;
        m_firstLodOnly = flag != 0;
    }
    return true;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::loadCollision(io::IStream* stream)
{
    std::uint32_t count = 0;
    // Every slot takes at least its present word.
    if (!io::safeRead(stream, count) || !countFits(stream, count, 4))
        return false;
    m_colliders.resize(count);
    m_collisionMeshes.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t present = 0;
        if (!io::safeRead(stream, present))
            return false;
        // An empty slot still takes up an index, so slot numbers match those in the file.
        if (present == 0)
            continue;
        std::uint32_t classId = 0;
        if (!io::safeRead(stream, classId))
            return false;
        // A collider block carries no length: one that cannot be made
        // leaves the rest of the file unreadable.
        m_colliders[i].adopt(static_cast<IVectorCollider*>(
            classManager->createInstance(classId, IID_IVectorCollider, nullptr)));
        if (!m_colliders[i])
            return false;
        // A collider without the stream interface is taken to have no block, and reading goes on
        // right after its class id.
        if (auto* persist = static_cast<io::IStreamPersist*>(m_colliders[i]->queryInterface(io::IID_IStreamPersist)))
            if (!persist->load(stream))
                return false;
        // The mesh is another face of the same collider, so this list takes a reference of its own
        // with reset, while the collider's creation reference was taken over with adopt. Each list
        // can then release independently. Colliders without this face leave the entry null.
        m_collisionMeshes[i].reset(static_cast<ICollisionMesh*>(m_colliders[i]->queryInterface(IID_ICollisionMesh)));
    }
    return true;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::loadLods(io::IStream* stream)
{
    std::uint32_t count = 0;
    // Every LOD takes at least its block count.
    if (!io::safeRead(stream, count) || !countFits(stream, count, 4))
        return false;
    m_lods.resize(count);
    skipLoadLod = false;
    std::size_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Starts from the stored counts so that a LOD 0 without blocks leaves them as they were,
        // -1 on a first load.
        int vertexCount = m_lod0VertexCount;
        int indexCount = m_lod0IndexCount;
        // LODs that are not kept must still be read to check the file to its end. They all land in
        // the slot after the last kept one: with three LODs and only the first kept, LODs 1 and 2
        // both use slot 1, and the final resize cuts the list to 1. As kept never exceeds i, the
        // slot exists.
        if (!loadLod(stream, m_lods[kept], i, &vertexCount, &indexCount))
            return false;
        if (i == 0) {
            m_lod0VertexCount = vertexCount;
            m_lod0IndexCount = indexCount;
        }
        if (!skipLoadLod)
            ++kept;
        if (onlyUseHigestLod || m_firstLodOnly || !useDynamicVb())
            skipLoadLod = true;
    }
    m_lods.resize(kept);
    return true;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::loadLod(io::IStream* stream, std::vector<B>& blocks, unsigned, int* vertexCount,
                                             int* indexCount)
{
    std::uint32_t count = 0;
    if (!io::safeRead(stream, count) || !countFits(stream, count, kMinBlockHeaderBytes))
        return false;
    // All block headers of a LOD come before the first block's data, so the sizes are collected in
    // one pass and used in a second.
    std::vector<BlockInfo> infos(count);
    blocks.clear();
    for (std::uint32_t j = 0; j < count; ++j) {
        float dropped[3];
        std::int32_t droppedInt = 0;
        std::uint32_t droppedWord = 0;
        BlockInfo& info = infos[j];
        if (!skipString(stream) || !io::safeRead(stream, dropped[0]) || !io::safeRead(stream, dropped[1]) ||
            !io::safeRead(stream, dropped[2]) || !io::safeRead(stream, droppedInt) ||
            !io::safeRead(stream, info.unknown) || !io::safeRead(stream, info.vertexSize) ||
            !io::safeRead(stream, info.vertexCount) || !io::safeRead(stream, info.indexCount) ||
            !io::safeRead(stream, droppedWord))
            return false;
        // The first block alone supplies the counts reported for the LOD. Either pointer may be
        // null.
        if (j == 0) {
            if (vertexCount)
                *vertexCount = info.vertexCount;
            if (indexCount)
                *indexCount = info.indexCount;
        }
    }
    for (const BlockInfo& info : infos)
        if (!skipBlockData(stream, info))
            return false;
    return true;
}

template <class I, class M, class B>
bool BStandardMeshTemplate<I, M, B>::skipBlockData(io::IStream* stream, const BlockInfo& info)
{
    // Negative sizes must go before the casts below, which would turn them into huge unsigned
    // values.
    if (info.vertexSize < 0 || info.vertexCount < 0 || info.indexCount < 0)
        return false;
    // 100 vertices of 32 bytes and 300 indices give 3200 + 600 = 3800 bytes. Two non-negative
    // 32-bit factors cannot overflow the 64-bit product.
    const std::uint64_t size = static_cast<std::uint64_t>(info.vertexSize) * static_cast<std::uint64_t>(info.vertexCount) +
                               static_cast<std::uint64_t>(info.indexCount) * 2u;
    if (size > stream->getAvailableBytes())
        return false;
    return size == 0 || stream->skip(static_cast<std::uint32_t>(size));
}

template <class I, class M, class B>
M* BStandardMeshTemplate<I, M, B>::createInstance()
{
    // The cast holds because the concrete template class paired with M is the one that derives
    // from this base. A new template class must keep that pairing.
    return M::create(static_cast<typename M::TemplateType&>(*this));
}

template <class I, class M, class B>
IVectorCollider* BStandardMeshTemplate<I, M, B>::collider(std::size_t slot) const
{
    // The slot comes from the collision LOD, which instances set from an int: -1 arrives as
    // 4294967295, falls outside the slots and gives null.
    return slot < m_colliders.size() ? m_colliders[slot].get() : nullptr;
}

template <class I, class M, class B>
ICollisionMesh* BStandardMeshTemplate<I, M, B>::collisionMesh(std::size_t slot) const
{
    return slot < m_collisionMeshes.size() ? m_collisionMeshes[slot].get() : nullptr;
}

template <class I, class M, class B>
int BStandardMeshTemplate<I, M, B>::release()
{
    // The count is copied first because the member no longer exists after the delete.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

template <class I, class M, class B>
IBase* BStandardMeshTemplate<I, M, B>::queryTemplateFace(unsigned int iid) const
{
    // Adds no reference, so a caller that keeps the answer must add one. Each face is a separate
    // base with its own address, so the result must be cast back to the interface that was asked
    // for.
    auto* self = const_cast<BStandardMeshTemplate*>(this);
    if (iid == IID_IBase || iid == IID_IPersist || iid == IID_IGeometryTemplate || iid == IID_IStandardMeshTemplate)
        return static_cast<I*>(self);
    if (iid == IID_IScaleable)
        return static_cast<IScaleable*>(self);
    if (iid == IID_IStringInit)
        return static_cast<IStringInit*>(self);
    return nullptr;
}

// The member bodies live in this source file, so these two lines provide the code other sources
// link to. Another combination of types needs its own line here.
template class BStandardMeshTemplate<IStandardMeshTemplate, StandardMesh, StandardMeshBlockImpl>;
template class BStandardMeshTemplate<IStandardMeshTemplate, AnimatedMesh, AnimatedMeshBlock>;

IBase* StandardMeshTemplate::queryInterface(unsigned int iid) const
{
    return queryTemplateFace(iid);
}

AnimatedMeshTemplate::~AnimatedMeshTemplate()
{
    // The skin came from the services' loadSkin and goes back to them, so they must still be
    // installed when the template dies.
    if (m_skinData)
        if (IAnimationServices* services = animationServices())
            services->freeSkin(m_skinData);
}

IBase* AnimatedMeshTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_IAnimatedMeshTemplate)
        return static_cast<IAnimatedMeshTemplate*>(const_cast<AnimatedMeshTemplate*>(this));
    return queryTemplateFace(iid);
}

bool AnimatedMeshTemplate::loadLod(io::IStream* stream, std::vector<AnimatedMeshBlock>& blocks, unsigned lod,
                                   int* vertexCount, int* indexCount)
{
    // The skin attempt below runs even if the LOD did not read, and its outcome does not change
    // the result. A skin that fails to load therefore does not fail the mesh.
    const bool loaded = BStandardMeshTemplate::loadLod(stream, blocks, lod, vertexCount, indexCount);
    // Skins are the animation library's; without it no skin is read.
    if (!m_skinData)
        if (IAnimationServices* services = animationServices())
            m_skinData = services->loadSkin(m_skin);
    return loaded;
}

bool AnimatedMeshTemplate::getVertexData(std::vector<Vec3>&)
{
    if (!m_vertexDataReady && !build())
        return false;
    return m_skinData == nullptr;
}

namespace {
IAnimationServices* g_animationServices = nullptr;
}

IAnimationServices* setAnimationServices(IAnimationServices* services)
{
    // Returns the former pointer so that a caller can put it back later. Nothing here takes
    // ownership, and null turns the skin services off.
    IAnimationServices* previous = g_animationServices;
    g_animationServices = services;
    return previous;
}

IAnimationServices* animationServices()
{
    return g_animationServices;
}

} // namespace vorn::mox2::geom
