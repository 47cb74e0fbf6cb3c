/*
 * Converts between packet fields and the raw bytes of a datagram, and rejects arriving datagrams
 * whose size does not fit their type. readHeader checks no size itself, so a check such as
 * isWellFormedForServer has to come before it. In the other direction frameDataPacket builds a
 * data packet, and stampAcknowledgement can fill in the acknowledgement fields of a finished
 * datagram without touching its id, sequence or type.
 */
#include "net/transport/Datagrams.h"

#include <cstring>

namespace vorn::mox2::io {

const char* resultText(PResult result)
{
    switch (result) {
    case PROk: return "PROk";
    case PRNewConnection: return "PRNewConnection";
    case PRServerIsFull: return "PRServerIsFull";
    case PRConnectFailed: return "PRConnectFailed";
    case PRInvalidParam: return "PRInvalidParam";
    case PRSocketFailed: return "PRSocketFailed";
    case PRAllocFailed: return "PRAllocFailed";
    case PRNoPacket: return "PRNoPacket";
    case PRFailed: return "PRFailed";
    case PRTimeOut: return "PRTimeOut";
    case PRIgnored: return "PRIgnored";
    case PRSystem: return "PRSystem";
    case PRDisconnect: return "PRDisconnect";
    case PRRecvBufferOverflow: return "PRRecvBufferOverflow";
    case PRSendBufferOverflow: return "PRSendBufferOverflow";
    case PRPacketTooBig: return "PRPacketTooBig";
    case PRInvalidPassword: return "PRInvalidPassword";
    case PRConnecting: return "PRConnecting";
    case PRInvalidReservedPassword: return "PRInvalidReservedPassword";
    case PRInvalidSpectatorPassword: return "PRInvalidSpectatorPassword";
    case PRInvalidMainOrReservedPassword: return "PRInvalidMainOrReservedPassword";
    }
    return "Unknown";
}

std::ostream& operator<<(std::ostream& out, PResult result)
{
    return out << resultText(result);
}

PacketHeader readHeader(const unsigned char* d)
{
    PacketHeader h;
    h.connectionId = d[0];
    h.sequence = d[1] & 0x3F;
    // The acknowledged number is split: its low two bits are the top of byte 1, its high four the
    // low half of byte 2. With sequence 5, acknowledged 45 and type 3 these bytes are 0x45 and
    // 0x3B.
    h.acknowledged = static_cast<uint8_t>((d[1] >> 6) | (d[2] & 0x0F) << 2);
    h.type = d[2] >> 4;
    h.receivedMask = readU32(d + 3);
    return h;
}

void writeHeader(unsigned char* d, const PacketHeader& h)
{
    d[0] = h.connectionId;
    // The masks keep an oversized value from spilling into its neighbour's bits.
    d[1] = static_cast<unsigned char>((h.sequence & 0x3F) | (h.acknowledged & 0x03) << 6);
    d[2] = static_cast<unsigned char>((h.acknowledged >> 2 & 0x0F) | (h.type & 0x0F) << 4);
    writeU32(d + 3, h.receivedMask);
}

void stampAcknowledgement(unsigned char* d, unsigned acknowledged, uint32_t receivedMask)
{
    d[1] = static_cast<unsigned char>((d[1] & 0x3F) | (acknowledged & 0x03) << 6);
    d[2] = static_cast<unsigned char>((d[2] & 0xF0) | (acknowledged >> 2 & 0x0F));
    writeU32(d + 3, receivedMask);
}

unsigned exactPacketSize(unsigned type)
{
    switch (type) {
    case PTConnectRequest: return ConnectRequestPacket::kSize;
    case PTConnectAcceptAck: return ConnectAcceptAckPacket::kSize;
    case PTDisconnect: return DisconnectPacket::kSize;
    case PTPingRequest: return PingRequestPacket::kSize;
    case PTPingResponse: return PingResponsePacket::kSize;
    // Zero means no fixed size or an unknown type, not an empty packet.
    default: return 0;
    }
}

unsigned dataPayloadLength(const unsigned char* datagram, unsigned size)
{
    // Has to come first: it keeps the read of the length field inside the datagram and the
    // subtraction below from wrapping.
    if (size < kDataHeaderSize || size > kMaxPacketSize)
        return 0;
    const unsigned length = readU16(datagram + kHeaderSize);
    // The stated length may be less than what arrived, but never more. Zero is refused, which
    // leaves 0 free to mean a malformed packet.
    if (length == 0 || length > kMaxPayloadSize || length > size - kDataHeaderSize)
        return 0;
    return length;
}

bool isWellFormedForServer(const unsigned char* datagram, unsigned size)
{
    // The size is tested before packetType reads from the header.
    if (size < kHeaderSize || size > kMaxPacketSize)
        return false;
    const unsigned type = packetType(datagram);
    switch (type) {
    case PTConnectRequest:
    case PTConnectAcceptAck:
    case PTDisconnect:
    case PTPingRequest:
    case PTPingResponse:
        return size == exactPacketSize(type);
    case PTServerInfoRequest:
        return true;
    case PTData:
        return dataPayloadLength(datagram, size) != 0;
    default:
        return false; // unused kinds and those only a server sends
    }
}

unsigned frameDataPacket(unsigned char* out, uint8_t connectionId, unsigned sequence, const unsigned char* payload,
                         unsigned length)
{
    // On refusal out is untouched; otherwise it needs room for length + kDataHeaderSize bytes.
    if (length == 0 || length > kMaxPayloadSize)
        return 0;
    // The fields not set here keep the defaults of PacketHeader until stampAcknowledgement
    // overwrites them.
    PacketHeader h;
    h.connectionId = connectionId;
    // A caller may pass a running counter, as only the masked bits are sent.
    h.sequence = static_cast<uint8_t>(sequence & kSequenceMask);
    h.type = PTData;
    writeHeader(out, h);
    writeU16(out + kHeaderSize, static_cast<uint16_t>(length));
    std::memcpy(out + kDataHeaderSize, payload, length);
    return length + kDataHeaderSize;
}

} // namespace vorn::mox2::io
