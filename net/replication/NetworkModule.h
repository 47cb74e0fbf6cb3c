#pragma once
// The network library's module: on init it creates the pool of the
// networkable state masks. Also here: the registry of message factories by
// message type, with the reading and writing of a type; no factory is
// registered in the server, so the registry stays empty.

#include <cstdint>
#include <map>

#include "core/module/ModuleBase.h"

namespace vorn::mox2::io {

inline constexpr unsigned IID_IBitStream = 0x4E425354;

// An abstract bit stream: the two operations the message maker uses. The
// game's packets use BitStream, which does not implement it.
class IBitStream : public IBase {
public:
    // Read or write n bits; answer the number of bits moved.
    virtual int readBits(void* buffer, int n) = 0;
    virtual int writeBits(const void* buffer, int n) = 0;
};

class NetworkModule : public ModuleBase {
public:
    bool init() override;
};

class NetMessageMaker {
public:
    virtual ~NetMessageMaker() = default;
    virtual void* createMessage() = 0;
    virtual void* createMessage(IBitStream* stream) = 0;

    // The message of the type read from the stream, or null.
    static void* constructMessage(IBitStream* stream);
    // Writes the low type bits; true when all were written.
    static bool writeMessageType(IBitStream* stream, unsigned char type);

    static std::map<std::uint8_t, NetMessageMaker*> mRegistry;
    static std::int32_t mMessageTypeBits;
    static std::int32_t mHighestRegistredMessageType;
};

} // namespace vorn::mox2::io
