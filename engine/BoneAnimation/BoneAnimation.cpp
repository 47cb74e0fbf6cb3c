/*
 * Decodes run-length packed fixed-point keys and plays them onto a skeleton. `readFile` fills the
 * tracks and accepts them only after `checkChannel` has walked the runs of their channels;
 * `GetValue` walks the same runs at play time. `applyOnSkeleton` binds tracks to bones on its
 * first call, lets `chooseFrames` turn the time into two frames and a fraction, and hands the
 * selected bones an interpolated pose. The loaded size is registered with the memory statistics
 * and taken back under the same name and size by `clear` and the destructor.
 */
#include "engine/BoneAnimation/BoneAnimation.h"

#include <cmath>

#include "core/math/FloatToInt.h"
#include "core/memory/MemoryTrace.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "io/files/File.h"
#include "io/streams/StreamIO.h"

namespace vorn::anim {

namespace {

constexpr std::uint32_t kVersion = 3;
constexpr unsigned kMaxTracks = 255;
constexpr unsigned kMaxNameLength = 256;
constexpr std::uint16_t kConstantRun = 0x80;
constexpr std::uint16_t kRunFrames = 0x7f;
const char* const kMemoryCategory = "Animation";
const char* const kMemorySubcategory = "BoneAnimation";

// The fractional part of the last time played, shared by all animations:
// consecutive applications at one time compute it once.
float oldTime = 47112.0f;
// Belongs to `oldTime` and must change with it. The starting pair already agrees, since 47112 has
// no fractional part.
float oldModuleTime = 0.0f;

} // namespace

float CompressedAnim::GetValue(int track, int frame, int channel) const
{
    if (track < 0 || track >= static_cast<int>(tracks.size()) || channel < 0 || channel >= kChannels || frame < 0 ||
        frame >= frameCount)
        return 0.0f;
    const Track& t = tracks[track];
    // Only ends are stored: a channel starts where the one before it ended, and the last one ends
    // with the data itself.
    unsigned position = channel == 0 ? 0u : t.channelEnds[channel - 1];
    const unsigned end = channel == kChannels - 1 ? static_cast<unsigned>(t.data.size()) : t.channelEnds[channel];
    // Runs are checked at load; the bounds here keep a direct caller safe.
    while (position < end) {
        const std::uint16_t header = t.data[position];
        const int frames = header & kRunFrames;
        const unsigned distance = header >> 8;
        // Take the words 0x0403, a, b, c, 0x0285, d and frame 6. The first run has 3 frames and is
        // 4 words long, so frame becomes 3 and position 4; the next is constant over 5 frames, so
        // d is the value.
        if (frame < frames) {
            const unsigned at = position + 1 + ((header & kConstantRun) ? 0u : static_cast<unsigned>(frame));
            if (at >= end)
                return 0.0f;
            // Words are signed: with precision 15, 0xC000 is -16384 and decodes to about -0.5.
            return static_cast<float>(static_cast<std::int16_t>(t.data[at]) / divisor);
        }
        // A header with neither frames nor distance would keep the loop on the same word forever.
        if (frames == 0 || distance == 0)
            return 0.0f;
        frame -= frames;
        position += distance;
    }
    return 0.0f;
}

void CompressedAnim::setPrecision(std::uint8_t bits)
{
    // 15 bits give 32767, 16 give 65535. A multiple of 32 gives a divisor of 0, which `readFile`
    // rejects before it calls this.
    precision = bits;
    divisor = std::ldexp(1.0, bits % 32) - 1.0;
}

void CompressedAnim::GetQuat(int track, int frame, mox2::Quat& quat) const
{
    quat.set(GetValue(track, frame, 0), GetValue(track, frame, 1), GetValue(track, frame, 2),
             GetValue(track, frame, 3));
}

void CompressedAnim::GetTrans(int track, int frame, mox2::Vec3& vec) const
{
    vec.set(GetValue(track, frame, 4), GetValue(track, frame, 5), GetValue(track, frame, 6));
}

// Indexes the track without a range check, so the caller must pass one that exists. With a frame
// count of 0 there is nothing to cover and even an empty channel passes.
bool CompressedAnim::checkChannel(int track, int channel) const
{
    const Track& t = tracks[track];
    unsigned position = channel == 0 ? 0u : t.channelEnds[channel - 1];
    const unsigned end = channel == kChannels - 1 ? static_cast<unsigned>(t.data.size()) : t.channelEnds[channel];
    unsigned covered = 0;
    while (covered < frameCount) {
        if (position >= end)
            return false;
        const std::uint16_t header = t.data[position];
        const unsigned frames = header & kRunFrames;
        const unsigned distance = header >> 8;
        const unsigned values = (header & kConstantRun) ? 1u : frames;
        // The last value sits at position + values, and that word must itself lie before end: a
        // constant run at word 4 reads word 5 and needs an end of at least 6.
        if (frames == 0 || distance == 0 || position + values >= end)
            return false;
        covered += frames;
        position += distance;
    }
    return true;
}

BoneAnimation::BoneAnimation(const std::string& name, bool& ok, mox2::io::IStream* stream) : m_name(name)
{
    ok = false;
    // The cache form succeeds with no tracks and no frames, so playing it moves no bone.
    if (stream) {
        ok = read(stream);
        return;
    }
    mox2::io::File file;
    if (file.open(name, mox2::io::FMOpen, mox2::io::FARead, 0))
        ok = readFile(file.getStream());
}

BoneAnimation::~BoneAnimation()
{
    unregisterMemory();
}

bool BoneAnimation::read(mox2::io::IStream*)
{
    return true;
}

bool BoneAnimation::write(mox2::io::IStream*) const
{
    return true;
}

void BoneAnimation::clear()
{
    unregisterMemory();
    m_keys = CompressedAnim();
    m_trackBoneNames.clear();
    m_trackBones.clear();
    // Tracks loaded next must be looked up by name again.
    m_bonesResolved = false;
}

void BoneAnimation::unregisterMemory()
{
    // A size of 0 means nothing is registered, so a repeated call has no effect.
    if (m_registeredBytes)
        mox2::MemoryInfoCenter::unregisterMemory(kMemoryCategory, kMemorySubcategory, m_name, m_registeredBytes, false);
    m_registeredBytes = 0;
}

bool BoneAnimation::readFile(mox2::io::IStream* stream)
{
    using mox2::io::safeRead;
    clear();
    auto fail = [this] {
        clear();
        return false;
    };
    std::uint32_t version = 0;
    std::uint16_t count = 0;
    if (!safeRead(stream, version) || version != kVersion || !safeRead(stream, count) || count > kMaxTracks)
        return fail();
    // Each name takes at least its length, each track at least 16 bytes.
    if (count * (2u + 16u) > stream->getAvailableBytes())
        return fail();
    BoneManager& names = BoneManager::getInstance();
    m_trackBoneNames.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        std::uint16_t length = 0;
        char text[kMaxNameLength];
        // A length of 256 fills the buffer exactly; no terminator is needed because the length is
        // passed on.
        if (!safeRead(stream, length) || length > kMaxNameLength || (length > 0 && !safeRead(stream, text, length)))
            return fail();
        // A full name table yields -1, which does not fail the load: the track is later marked as
        // having no bone.
        m_trackBoneNames.push_back(names.addBoneName(normalizeBoneName(text, length)));
    }
    std::uint32_t frames = 0;
    std::uint8_t precision = 0;
    if (!safeRead(stream, frames) || !safeRead(stream, precision))
        return fail();
    // A divisor of 2^0 - 1 would turn every value into an infinity.
    if (precision % 32 == 0)
        return fail();
    // Must be set before the tracks are checked, as `checkChannel` measures coverage against it.
    m_keys.frameCount = static_cast<std::uint16_t>(frames & 0xffff);
    m_keys.trackCount = static_cast<std::uint8_t>(count);
    m_keys.setPrecision(precision);
    m_keys.tracks.resize(count);
    unsigned bytes = 0;
    for (unsigned track = 0; track < count; ++track) {
        CompressedAnim::Track& t = m_keys.tracks[track];
        std::uint16_t total = 0;
        if (!safeRead(stream, total))
            return fail();
        unsigned used = 0;
        for (int channel = 0; channel < CompressedAnim::kChannels; ++channel) {
            std::uint16_t words = 0;
            // Keeping the sum within the 16-bit total means the casts into `channelEnds` lose
            // nothing. The bytes left are tested before the resize, so a false count cannot grow
            // the buffer.
            if (!safeRead(stream, words) || used + words > total || words * 2u > stream->getAvailableBytes())
                return fail();
            t.data.resize(used + words);
            for (unsigned w = used; w < used + words; ++w)
                if (!safeRead(stream, t.data[w]))
                    return fail();
            used += words;
            if (channel < CompressedAnim::kChannels - 1)
                t.channelEnds[channel] = static_cast<std::uint16_t>(used);
        }
        // Waits until all seven channels are read, because the last channel's end is the size of
        // the data.
        for (int channel = 0; channel < CompressedAnim::kChannels; ++channel)
            if (!m_keys.checkChannel(static_cast<int>(track), channel))
                return fail();
        bytes += static_cast<unsigned>(sizeof(CompressedAnim::Track) + t.data.size() * 2);
    }
    m_trackBones.assign(count, kUnresolved);
    // A file without tracks adds up to 0 bytes; 1 keeps it distinct from the unregistered state.
    m_registeredBytes = bytes ? bytes : 1;
    mox2::MemoryInfoCenter::registerMemory(kMemoryCategory, kMemorySubcategory, m_name, m_registeredBytes, false);
    return true;
}

void BoneAnimation::removeAxisMovement(bool x, bool y, bool z)
{
    removeMovementX = x;
    removeMovementY = y;
    removeMovementZ = z;
}

void BoneAnimation::chooseFrames(float time, int& a, int& b, float& f) const
{
    const int count = m_keys.frameCount;
    a = b = 0;
    f = 0.0f;
    if (count <= 0)
        return;
    // NaN would fail both range tests below and reach the cache; infinities also select frame 0
    // instead of an end.
    if (!std::isfinite(time))
        time = 0.0f;
    if (!looping && time > 1.0f) {
        // Past the end the last frame is held: f = 1 selects b entirely.
        a = count - 2;
        b = count - 1;
        f = 1.0f;
    } else if (!looping && time < 0.0f) {
        a = 0;
        b = 1;
    } else {
        if (time != oldTime) {
            // fmod keeps the sign, so -0.25 gives -0.25 and becomes 0.75.
            float m = std::fmod(time, 1.0f);
            if (m < 0.0f)
                m += 1.0f;
            oldModuleTime = m;
            oldTime = time;
        }
        // Looping adds an interval from the last frame back to the first. With 10 frames, time
        // 0.95 looping gives 9.5, so frames 9 and 0 with f = 0.5; time 0.5 without looping gives
        // 4.5, so frames 4 and 5.
        const float span = static_cast<float>(looping ? count : count - 1);
        const float position = oldModuleTime * span;
        // A time that is not finite leaves no position: frame 0, not an
        // undefined conversion.
        const int e = mox2::clampedInt<int>(position);
        // A tiny negative time can round up to 1.0 above, which makes e equal to count when
        // looping; the remainder brings it back to frame 0.
        a = e % count;
        b = (a + 1) % count;
        f = position - static_cast<float>(e);
    }
    // A one-frame animation has only frame 0.
    if (a < 0)
        a = 0;
    if (b >= count)
        b = count - 1;
}

void BoneAnimation::applyOnSkeleton(Skeleton& skeleton, float time, float weight, int boneLimit)
{
    if (!m_bonesResolved) {
        // Tracks follow the first skeleton they are played on.
        for (std::size_t i = 0; i < m_trackBones.size(); ++i) {
            const std::int16_t nameIndex = i < m_trackBoneNames.size() ? m_trackBoneNames[i] : std::int16_t(-1);
            const int bone = nameIndex < 0 ? -1 : skeleton.getBoneIndex(nameIndex);
            m_trackBones[i] = bone < 0 ? kMissingBone : static_cast<std::uint16_t>(bone);
        }
        // From here on tracks are bound by bone number alone, so later skeletons must number their
        // bones like the first, and `trackBoneNames` returns an empty list.
        m_trackBoneNames.clear();
        m_trackBoneNames.shrink_to_fit();
        m_bonesResolved = true;
    }
    if (m_keys.frameCount == 0)
        return;
    int a = 0, b = 0;
    float f = 0.0f;
    chooseFrames(time, a, b, f);
    bool direct = false;
    // The sign test matters because -1, meaning all bones, also has the 0x10000 bit set. 0x10003
    // becomes direct mode with a depth limit of 3.
    if (boneLimit > 0 && (boneLimit & kDirectMode)) {
        direct = true;
        boneLimit &= ~kDirectMode;
    }
    for (std::size_t track = 0; track < m_trackBones.size(); ++track) {
        const int bone = m_trackBones[track];
        // A later skeleton may have fewer bones than the first.
        if (!skeleton.isValidBone(bone))
            continue;
        if (boneLimit >= 0 && skeleton.bone(bone).depth > boneLimit)
            continue;
        const int t = static_cast<int>(track);
        mox2::Quat qa;
        mox2::Vec3 ta;
        m_keys.GetQuat(t, a, qa);
        m_keys.GetTrans(t, a, ta);
        // Direct mode writes frame a alone, at full weight, ignoring both f and the weight passed
        // in.
        if (direct) {
            skeleton.setRelativeBoneTransform(bone, qa, &ta, 1.0f);
            continue;
        }
        mox2::Quat qb;
        mox2::Vec3 tb;
        m_keys.GetQuat(t, b, qb);
        m_keys.GetTrans(t, b, tb);
        mox2::Quat q;
        q.slerp(qa, qb, f);
        const mox2::Vec3 position = ta + (tb - ta) * f;
        skeleton.setRelativeBoneTransform(bone, q, &position, weight);
    }
}

} // namespace vorn::anim
