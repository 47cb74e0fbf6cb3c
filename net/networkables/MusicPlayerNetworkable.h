#pragma once
// The networkable of a music player: whether it plays and the song it has
// selected. The player does not move, so nothing is predicted; a receiver
// starts, stops or changes the song at once. A client's report of its
// vehicle does neither.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class MusicPlayer;

struct MusicPlayerUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    bool playing = false;
    std::int32_t songId = -1;
};

class MusicPlayerNetworkable : public HistoryNetworkable<MusicPlayerUpdate> {
public:
    using UPDATE = MusicPlayerUpdate;

    static constexpr unsigned kMaskBits = 2;
    static constexpr unsigned kPlaying = 0x1;
    static constexpr unsigned kSongId = 0x2;
    // A sign bit, then the magnitude's low bits.
    static constexpr int kSongMagnitudeBits = 7;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<MusicPlayerNetworkable, NetworkableBase>::create(iid, outer);
    }

    // Fails for an object that is not a music player.
    bool init(void* object) override;
    // A destroyed player is sampled too.
    void updateStateMask(unsigned* mask) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 3; }
    void predict(float) override {}

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    MusicPlayer* player() const;

    unsigned m_lastReadMask = 0;
    const bool m_alwaysFinite = true;
};

} // namespace vorn::mox2::world
