/*
 * Prepares the state mask pool at start-up, and pairs message type numbers on a bit stream with
 * the factories that build them. Reader and writer share one static bit width, so a type can be
 * read back only under the width it was written with.
 */
#include "net/replication/NetworkModule.h"

#include "net/replication/Networkable.h"

namespace vorn::mox2::io {

bool NetworkModule::init()
{
    NetworkableStateMask::initMemory();
    return true;
}

std::map<std::uint8_t, NetMessageMaker*> NetMessageMaker::mRegistry;
std::int32_t NetMessageMaker::mMessageTypeBits = 0;
std::int32_t NetMessageMaker::mHighestRegistredMessageType = 0;

void* NetMessageMaker::constructMessage(IBitStream* stream)
{
    // The type lands in one byte, so a width above 8 would overrun it.
    if (!stream || mMessageTypeBits < 0 || mMessageTypeBits > 8)
        return nullptr;
    std::uint8_t type = 0;
    if (stream->readBits(&type, mMessageTypeBits) < mMessageTypeBits)
        return nullptr;
    auto it = mRegistry.find(type);
    if (it == mRegistry.end() || !it->second)
        return nullptr;
    return it->second->createMessage(stream);
}

bool NetMessageMaker::writeMessageType(IBitStream* stream, unsigned char type)
{
    if (!stream || mMessageTypeBits < 0 || mMessageTypeBits > 8)
        return false;
    // At width 0 no bits travel, and the reader looks up type 0.
    if (mMessageTypeBits == 0)
        return true;
    return stream->writeBits(&type, mMessageTypeBits) == mMessageTypeBits;
}

} // namespace vorn::mox2::io
