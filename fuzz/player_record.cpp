// fuzz-links: objects
// Player state records read from arbitrary bytes, as a client's ghost
// section hands them to a player record: one record after another into the
// same player, every read followed by a write of what was read. Nothing may
// read or write outside the buffers, and the history stays within 16.
#include <cstddef>
#include <cstdint>

#include "game/objects/services/QZPlayer.h"
#include "net/bitstream/BitStream.h"

using vorn::mox2::io::BitStream;
using vorn::qz::QZPlayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    BitStream in(static_cast<unsigned>(size) + 1);
    in.setData(data, static_cast<unsigned>(size));
    QZPlayer* player = new QZPlayer();
    bool reset = size > 0 && (data[0] & 1);
    for (int round = 0; round < 20 && in.getReadPosition() < in.getSizeBits(); ++round) {
        player->setNetUpdate(in, static_cast<float>(round), reset, nullptr);
        reset = false;
        if (player->m_historyCount < 1 || player->m_historyCount > 16 || player->m_newestIndex < 0 ||
            player->m_newestIndex > 15 || player->m_oldestIndex < 0 || player->m_oldestIndex > 15)
            __builtin_trap();
        unsigned mask = 0;
        player->updateStateMask(&mask);
        BitStream out(64);
        player->getNetUpdate(out, nullptr, 0x7F7FFEu, 0);
        if (out.hasError())
            __builtin_trap();
    }
    player->release();
    return 0;
}
