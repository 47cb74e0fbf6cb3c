#pragma once
// Bone animations: per bone a rotation and a translation track, stored as
// 16-bit fixed-point runs and played onto a skeleton at a normalised time
// with a blend weight. The animation manager loads each file once and
// shares it among every state and object that plays it.
//
// Bone animation file, version 3 (little-endian): u32 version, u16 track
// count N, N names (u16 length counting a zero byte, the bytes), u32 frame
// count (low 16 bits used), u8 precision p, then per track a u16 word total
// W and seven channels (quaternion x, y, z, w, translation x, y, z), each a
// u16 word count and its words. A channel is a chain of runs: a header word
// whose low byte holds the constant flag (0x80) and the frames n (1..127)
// and whose high byte is the distance in words to the next header, then
// one value (constant run) or n values. A value v decodes to v / (2^p - 1).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::anim {

class Skeleton;

class CompressedAnim {
public:
    static constexpr int kChannels = 7;

    struct Track {
        // Running word totals after channels 0 to 5.
        std::array<std::uint16_t, kChannels - 1> channelEnds{};
        std::vector<std::uint16_t> data;
    };

    std::uint16_t frameCount = 0;
    std::uint8_t trackCount = 0;
    std::uint8_t precision = 15;
    std::vector<Track> tracks;
    // 2^(precision mod 32) - 1, kept with the precision by setPrecision.
    double divisor = 32767.0;

    void setPrecision(std::uint8_t bits);

    // Decoded value of a channel at a frame; 0 outside the data.
    float GetValue(int track, int frame, int channel) const;
    void GetQuat(int track, int frame, mox2::Quat& quat) const;
    void GetTrans(int track, int frame, mox2::Vec3& vec) const;

    // True when every run of the channel lies inside it and the runs cover
    // the frame count.
    bool checkChannel(int track, int channel) const;
};

class BoneAnimation {
public:
    static constexpr std::uint16_t kUnresolved = 0xffff;
    static constexpr std::uint16_t kMissingBone = 0xfffe;
    static constexpr int kDirectMode = 0x10000;

    // With a stream: the cache form (which carries no data). Without: reads
    // the named version 3 file.
    BoneAnimation(const std::string& name, bool& ok, mox2::io::IStream* stream = nullptr);
    ~BoneAnimation();
    BoneAnimation(const BoneAnimation&) = delete;
    BoneAnimation& operator=(const BoneAnimation&) = delete;

    // Parses a version 3 file; on failure the animation holds no tracks.
    bool readFile(mox2::io::IStream* stream);
    // The cache form: no data in either direction.
    bool read(mox2::io::IStream* stream);
    bool write(mox2::io::IStream* stream) const;

    void removeAxisMovement(bool x, bool y, bool z);
    // Plays the animation onto skeleton at time (0..1 spans it) with weight.
    // boneLimit: < 0 all bones, else bones up to that depth; with 0x10000 set
    // (and positive) the first frame is written directly.
    void applyOnSkeleton(Skeleton& skeleton, float time, float weight, int boneLimit);

    // The two frames and the fraction between them that time selects.
    void chooseFrames(float time, int& a, int& b, float& f) const;

    const std::string& getName() const { return m_name; }
    int getFrameCount() const { return m_keys.frameCount; }
    int getTrackCount() const { return m_keys.trackCount; }
    const CompressedAnim& keys() const { return m_keys; }
    const std::vector<std::int16_t>& trackBoneNames() const { return m_trackBoneNames; }
    const std::vector<std::uint16_t>& trackBones() const { return m_trackBones; }

    bool removeMovementX = false;
    bool removeMovementY = false;
    bool removeMovementZ = false;
    bool looping = false;

private:
    void clear();
    void unregisterMemory();

    bool m_bonesResolved = false;
    std::vector<std::uint16_t> m_trackBones;
    std::string m_name;
    std::vector<std::int16_t> m_trackBoneNames;
    CompressedAnim m_keys;
    unsigned m_registeredBytes = 0;
};

} // namespace vorn::anim
