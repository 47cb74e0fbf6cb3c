/*
 * Reads a skin, ties its influences to skeleton bones and computes vertex positions from a posed
 * skeleton. Reading keeps the strongest influences of each vertex and turns bone names into
 * registry indexes, so the names must be registered before the skin is read. The first use with a
 * skeleton replaces the skin bone numbers in the vertices by skeleton bone numbers, once and in
 * place. Blending then reads the bones' absolute matrices, so the skeleton's transform must have
 * run for the wanted pose.
 */
#include "engine/BoneAnimation/Skin.h"

#include <cstring>

#include "core/memory/MemoryTrace.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "io/files/File.h"
#include "io/streams/StreamIO.h"

namespace vorn::anim {

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr unsigned kMaxNameLength = 256;
// Smallest vertex record, one without influences: 3 * 4 + 1 bytes.
constexpr unsigned kVertexBytes = 13;    // position and influence count
constexpr unsigned kInfluenceBytes = 18; // bone, weight, offset
const char* const kMemoryCategory = "BoneAnimation";
const char* const kMemorySubcategory = "Skin";

bool readVec(mox2::io::IStream* stream, mox2::Vec3& v)
{
    return mox2::io::safeRead(stream, v.x) && mox2::io::safeRead(stream, v.y) && mox2::io::safeRead(stream, v.z);
}

} // namespace

Skin::Skin(const std::string& name, bool& ok, mox2::io::IStream* stream)
{
    ok = false;
    if (stream) {
        ok = read(stream);
    } else {
        mox2::io::File file;
        if (file.open(name, mox2::io::FMOpen, mox2::io::FARead, 0))
            ok = read(file.getStream());
    }
    // A failed read leaves an empty skin. m_registeredBytes is still 0, so the destructor does not
    // unregister what was never registered.
    if (!ok) {
        m_vertices.clear();
        m_skeletonBones.clear();
        m_boneNames.clear();
        return;
    }
    m_name = name;
    // Kept in a member so that the destructor reports the same size again.
    m_registeredBytes = static_cast<unsigned>(sizeof(*this) + m_vertices.size() * sizeof(VerBlend));
    mox2::MemoryInfoCenter::registerMemory(kMemoryCategory, kMemorySubcategory, m_name, m_registeredBytes, false);
}

Skin::~Skin()
{
    if (m_registeredBytes)
        mox2::MemoryInfoCenter::unregisterMemory(kMemoryCategory, kMemorySubcategory, m_name, m_registeredBytes,
                                                 false);
}

bool Skin::read(mox2::io::IStream* stream)
{
    using mox2::io::safeRead;
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    // The product is taken in 64 bits: 400,000,000 vertices need 5.2e9 bytes, which would wrap in
    // 32. The test comes before the resize, so the count cannot ask for more vertices than the
    // stream can hold.
    if (!safeRead(stream, version) || version != kVersion || !safeRead(stream, count) ||
        static_cast<std::uint64_t>(count) * kVertexBytes > stream->getAvailableBytes())
        return false;
    m_vertices.resize(count);
    for (VerBlend& vertex : m_vertices) {
        std::uint8_t influences = 0;
        if (!readVec(stream, vertex.position) || !safeRead(stream, influences) ||
            influences * kInfluenceBytes > stream->getAvailableBytes())
            return false;
        // Up to five are kept in weight order, then the list is cut to four.
        BoneInfluense kept[kMaxInfluences + 1];
        int held = 0;
        for (int i = 0; i < influences; ++i) {
            BoneInfluense in;
            if (!safeRead(stream, in.bone) || !safeRead(stream, in.weight) || !readVec(stream, in.offset))
                return false;
            // With five held, further records are read only to keep the stream in step.
            if (held > kMaxInfluences)
                continue;
            int at = 0;
            // Equal weights are passed over, which keeps file order: 0.2, 0.5, 0.2 becomes 0.5,
            // then the first 0.2, then the second.
            while (at < held && !(kept[at].weight < in.weight))
                ++at;
            for (int k = held; k > at; --k)
                kept[k] = kept[k - 1];
            kept[at] = in;
            ++held;
        }
        vertex.influenceCount = static_cast<std::uint8_t>(held < kMaxInfluences ? held : kMaxInfluences);
        for (int i = 0; i < vertex.influenceCount; ++i)
            vertex.influences[i] = kept[i];
    }
    std::uint16_t bones = 0;
    if (!safeRead(stream, bones) || bones * 2u > stream->getAvailableBytes())
        return false;
    const BoneManager& names = BoneManager::getInstance();
    for (unsigned i = 0; i < bones; ++i) {
        std::uint16_t length = 0;
        char text[kMaxNameLength];
        if (!safeRead(stream, length) || length > kMaxNameLength || (length > 0 && !safeRead(stream, text, length)))
            return false;
        // Used as stored: only cut at the terminating zero.
        const void* zero = std::memchr(text, 0, length);
        const std::size_t size = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length;
        // Both lists are indexed by skin bone number and must grow together. The name is only
        // looked up, so one the registry lacks gives -1 and later becomes kMissingBone.
        m_skeletonBones.push_back(kUnmapped);
        m_boneNames.push_back(names.getBoneNameIndex(std::string(text, size)));
    }
    return true;
}

const std::vector<Skin::VerBlend>& Skin::getVertexInformation(const Skeleton* skeleton)
{
    // Mapping overwrites in.bone, so a second run would take skeleton numbers for skin numbers.
    // Without a skeleton the vertices are returned unmapped.
    if (m_mapped || !skeleton)
        return m_vertices;
    const std::size_t skinBones = m_skeletonBones.size();
    for (VerBlend& vertex : m_vertices) {
        for (int i = 0; i < vertex.influenceCount; ++i) {
            BoneInfluense& in = vertex.influences[i];
            // A number past the file's bone list names no bone.
            if (in.bone >= skinBones) {
                in.bone = kMissingBone;
                continue;
            }
            std::uint16_t& mapped = m_skeletonBones[in.bone];
            // The result is remembered per skin bone, a missing one included, so each name is
            // searched once. If skin bone 2 is skeleton bone 7, entry 2 becomes 7 and later
            // influences of bone 2 reuse it.
            if (mapped == kUnmapped) {
                const std::int16_t nameIndex = m_boneNames[in.bone];
                const int bone = nameIndex < 0 ? -1 : skeleton->getBoneIndex(nameIndex);
                mapped = bone < 0 ? kMissingBone : static_cast<std::uint16_t>(bone);
            }
            in.bone = mapped;
        }
    }
    m_mapped = true;
    m_boneNames.clear();
    m_boneNames.shrink_to_fit();
    return m_vertices;
}

bool Skin::getBlendedVertices(const Skeleton& skeleton, std::vector<mox2::Vec3>& out,
                              const std::vector<int>* vertexIndexes, bool rigid)
{
    if (!m_mapped)
        getVertexInformation(&skeleton);
    if (!vertexIndexes)
        return true;
    // out has one entry per listed vertex; a bad index, or a vertex without influences, leaves its
    // entry at zero.
    out.assign(vertexIndexes->size(), mox2::Vec3(0.0f, 0.0f, 0.0f));
    if (vertexIndexes->empty())
        return false;
    // The mapping follows the first skeleton: check every bone against this one.
    auto place = [&skeleton](const BoneInfluense& in, mox2::Vec3& point) {
        // This also turns away kMissingBone, since 65534 is beyond any skeleton's bone count.
        if (!skeleton.isValidBone(in.bone))
            return false;
        point = skeleton.bone(in.bone).absolute.transformPoint(in.offset);
        return true;
    };
    for (std::size_t i = 0; i < vertexIndexes->size(); ++i) {
        const int index = (*vertexIndexes)[i];
        if (index < 0 || index >= static_cast<int>(m_vertices.size()))
            continue;
        const VerBlend& vertex = m_vertices[index];
        if (vertex.influenceCount == 0)
            continue;
        mox2::Vec3 point;
        // The first influence is the heaviest, and here its weight is not applied.
        if (rigid || vertex.influenceCount == 1) {
            if (place(vertex.influences[0], point))
                out[i] = point;
            continue;
        }
        mox2::Vec3 sum(0.0f, 0.0f, 0.0f);
        // Adds from the lightest to the heaviest; another order could round differently. Weights
        // 0.75 and 0.25 with x = 4 and 8 give 2 + 3 = 5. A bone this skeleton lacks adds nothing.
        for (int k = vertex.influenceCount - 1; k >= 0; --k)
            if (place(vertex.influences[k], point))
                sum += point * vertex.influences[k].weight;
        out[i] = sum;
    }
    return true;
}

} // namespace vorn::anim
