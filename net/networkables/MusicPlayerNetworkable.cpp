/*
 * Turns changes in a music player's play state and song into short records, and applies received
 * ones to the local player. updateStateMask samples the player into the history ring and flags
 * what differs from the sample before. writeRecord and readRecord must agree on the layout: the
 * mask, then the play flag, then the song as sign and magnitude. setNetUpdate relies on the mask
 * readRecord leaves in m_lastReadMask to know which decoded fields count.
 */
#include "net/networkables/MusicPlayerNetworkable.h"

#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "net/bitstream/BitStream.h"

namespace vorn::mox2::world {

MusicPlayer* MusicPlayerNetworkable::player() const
{
    return dynamic_cast<MusicPlayer*>(m_owner);
}

bool MusicPlayerNetworkable::init(void* object)
{
    if (!dynamic_cast<MusicPlayer*>(static_cast<IObject*>(object)))
        return false;
    if (!HistoryNetworkable::init(object))
        return false;
    sample(m_history[m_newestIndex]);
    return true;
}

void MusicPlayerNetworkable::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    // Advancing first keeps the last sample intact as the one to compare against.
    const int index = advanceSampleIndex();
    sample(m_history[index]);
    compare(m_history[previousIndex()], m_history[index], *mask);
}

void MusicPlayerNetworkable::sample(UPDATE& now)
{
    if (MusicPlayer* p = player()) {
        now.playing = p->playing;
        now.songId = p->getSongId();
    }
}

void MusicPlayerNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    if (previous.playing != now.playing)
        mask |= kPlaying;
    if (previous.songId != now.songId)
        mask |= kSongId;
}

bool MusicPlayerNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*,
                                         unsigned mask, int)
{
    mask &= (1u << kMaskBits) - 1;
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kPlaying)
        stream.writeBool(newest.playing);
    if (mask & kSongId) {
        // Widened to 64 bits because negating the lowest 32-bit value would overflow. A song id of
        // -1 goes out as a set sign bit and magnitude 1, and readRecord turns that back into -1.
        const std::int64_t wide = newest.songId;
        stream.writeBool(wide < 0);
        stream.writeUnsigned(unsigned((wide < 0 ? -wide : wide) & 0x7F), kSongMagnitudeBits);
    }
    return true;
}

void MusicPlayerNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    if (mask & kPlaying)
        record.playing = stream.readBool();
    if (mask & kSongId) {
        const bool negative = stream.readBool();
        const std::int32_t magnitude = std::int32_t(stream.readUnsigned(kSongMagnitudeBits));
        record.songId = negative ? -magnitude : magnitude;
    }
}

void MusicPlayerNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    if (readingClientReport()) {
        // The server plays and stops the music as players get in and out,
        // and a client picks its song by the music-list event: its report of
        // the player in its vehicle is read past and dropped.
        UPDATE ignored = m_history[m_newestIndex];
        readRecord(stream, ignored, nullptr);
        takeStreamError(stream);
        return;
    }
    UPDATE decoded;
    // The record holds no floats, so the finite flag handed over is a constant true.
    bool resets = false;
    // A record that could not be read whole changes nothing.
    if (!receiveAside(stream, time, reset, false, nullptr, m_alwaysFinite, decoded, resets))
        return;
    MusicPlayer* p = player();
    const unsigned mask = m_lastReadMask;
    if (!p)
        return;
    // Compared with the live player, not the history, so a record repeating the current state does
    // not call play or stop again.
    if ((mask & kPlaying) && decoded.playing != p->playing) {
        if (decoded.playing)
            p->play();
        else
            p->stop();
    }
    if ((mask & kSongId) && decoded.songId != p->songId)
        p->setSongId(decoded.songId);
}

} // namespace vorn::mox2::world
