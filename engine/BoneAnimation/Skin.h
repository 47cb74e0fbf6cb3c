#pragma once
// Binds the vertices of an animated mesh to the bones of a skeleton: per
// vertex up to four influences, each a weight and the vertex position in
// that bone's space. Animated mesh templates read one skin per mesh; the
// first skeleton it is used with maps its bones, and that mapping stays.
//
// Skin file, version 1 (little-endian): u32 version, u32 vertex count V,
// per vertex a position (3 floats), a u8 influence count K and K records of
// 18 bytes (u16 skin bone, float weight, 3 floats offset); then a u16 skin
// bone count B and B names (u16 length counting a zero byte, the bytes).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Vec.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::anim {

class Skeleton;

class Skin {
public:
    static constexpr int kMaxInfluences = 4;
    static constexpr std::uint16_t kUnmapped = 0xffff;
    static constexpr std::uint16_t kMissingBone = 0xfffe;

    struct BoneInfluense {
        std::uint16_t bone = 0; // skin bone number; after mapping a skeleton bone
        float weight = 0.0f;
        mox2::Vec3 offset;
    };

    struct VerBlend {
        mox2::Vec3 position;
        // Sorted by descending weight; equal weights keep file order.
        std::array<BoneInfluense, kMaxInfluences> influences{};
        std::uint8_t influenceCount = 0;
    };

    Skin(const std::string& name, bool& ok, mox2::io::IStream* stream = nullptr);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // The vertices; the first call with a skeleton maps the influences.
    const std::vector<VerBlend>& getVertexInformation(const Skeleton* skeleton);
    // Skinned positions of the listed vertices into out. No list: true and
    // nothing computed; an empty list: false.
    bool getBlendedVertices(const Skeleton& skeleton, std::vector<mox2::Vec3>& out,
                            const std::vector<int>* vertexIndexes, bool rigid);

    const std::string& getName() const { return m_name; }
    bool isMapped() const { return m_mapped; }
    int getSkinBoneCount() const { return static_cast<int>(m_skeletonBones.size()); }

private:
    bool read(mox2::io::IStream* stream);

    std::string m_name;
    bool m_mapped = false;
    std::vector<std::uint16_t> m_skeletonBones;
    std::vector<std::int16_t> m_boneNames;
    std::vector<VerBlend> m_vertices;
    unsigned m_registeredBytes = 0;
};

} // namespace vorn::anim
