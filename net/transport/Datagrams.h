#pragma once
// The transport's datagrams and result codes. Every datagram starts with the
// same 7-byte header (connection id, 6-bit sequence, 6-bit acknowledged
// sequence split over bytes 1 and 2, 4-bit type, 32-bit received mask); the
// kinds differ in the fields after it and in their exact sizes. Fields are
// read and written byte by byte, little-endian, at their fixed offsets: no
// packet is ever a struct laid over the bytes.

#include <cstdint>
#include <ostream>
#include <string>

namespace vorn::mox2::io {

enum PResult : int32_t {
    PROk = 0,
    PRNewConnection = 1,
    PRServerIsFull = 2,
    PRConnectFailed = 4,
    PRInvalidParam = 5,
    PRSocketFailed = 6,
    PRAllocFailed = 7,
    PRNoPacket = 8,
    PRFailed = 9,
    PRTimeOut = 10,
    PRIgnored = 11,
    PRSystem = 12,
    PRDisconnect = 13,
    PRRecvBufferOverflow = 14,
    PRSendBufferOverflow = 15,
    PRPacketTooBig = 16,
    PRInvalidPassword = 17,
    PRConnecting = 18,
    PRInvalidReservedPassword = 30,
    PRInvalidSpectatorPassword = 31,
    PRInvalidMainOrReservedPassword = 32,
};

// The name of a result, "Unknown" for every value without one.
const char* resultText(PResult result);
std::ostream& operator<<(std::ostream& out, PResult result);

// Reasons a connect request is denied with, besides the PResult ones.
inline constexpr int32_t kDenyBanned = 22;
inline constexpr int32_t kDenyVersionLower = 23;
inline constexpr int32_t kDenyVersionHigher = 24;

enum PacketType : uint8_t {
    PTConnectRequest = 0x1,
    PTConnectAccept = 0x2,
    PTConnectDenied = 0x3,
    PTConnectAcceptAck = 0x4,
    PTDisconnect = 0x5,
    PTPingRequest = 0x7,
    PTPingResponse = 0x8,
    PTServerInfoRequest = 0x9,
    PTServerInfo = 0xA,
    PTData = 0xF,
};

inline constexpr unsigned kMaxPacketSize = 1472;
inline constexpr unsigned kHeaderSize = 7;
inline constexpr unsigned kDataHeaderSize = 9;
inline constexpr unsigned kMaxPayloadSize = kMaxPacketSize - kDataHeaderSize; // 1463
inline constexpr unsigned kSequenceMask = 63;

// Little-endian fields at any byte offset.
inline uint16_t readU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline void writeU16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void writeU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The common header, bytes 0-6.
struct PacketHeader {
    uint8_t connectionId = 0;
    uint8_t sequence = 0;    // 6 bits
    uint8_t acknowledged = 0; // 6 bits
    uint8_t type = 0;        // 4 bits
    uint32_t receivedMask = 0;
};

PacketHeader readHeader(const unsigned char* datagram);
void writeHeader(unsigned char* datagram, const PacketHeader& header);
// Only the acknowledged sequence (byte 1 bits 6-7, byte 2 bits 0-3) and the
// received mask, the rest of the header untouched.
void stampAcknowledgement(unsigned char* datagram, unsigned acknowledged, uint32_t receivedMask);
inline unsigned packetType(const unsigned char* datagram)
{
    return datagram[2] >> 4;
}

// The exact size of a kind the server receives; 0 for a kind whose size
// varies (server-info request, data) or that the server never takes.
unsigned exactPacketSize(unsigned type);

// Whether a datagram that reached the server has the layout of its kind:
// 7 to 1472 bytes, a type the server takes, its exact size where it has one,
// and for a data packet a payload length of 1 to 1463 that the datagram
// holds. Everything else is discarded unread.
bool isWellFormedForServer(const unsigned char* datagram, unsigned size);

// A data packet's payload length when it is 1 to 1463 and within the
// datagram; 0 otherwise.
unsigned dataPayloadLength(const unsigned char* datagram, unsigned size);

// One datagram kind: its bytes, with the header and fixed fields reached
// through accessors at their offsets.
template <unsigned Size, uint8_t Type>
struct FixedPacket {
    static constexpr unsigned kSize = Size;
    unsigned char bytes[Size] = {};

    FixedPacket() { bytes[2] = static_cast<unsigned char>(Type << 4); }
    PacketHeader header() const { return readHeader(bytes); }
    void setConnectionId(uint8_t id) { bytes[0] = id; }
    // Copies a received datagram of exactly this size.
    bool assign(const unsigned char* datagram, unsigned size);

protected:
    // A text field of `width` bytes, read up to its first zero within it.
    std::string textField(unsigned offset, unsigned width) const;
    // Writes at most `width` bytes of the text, the rest of the field zero.
    void setTextField(unsigned offset, unsigned width, const std::string& text);
};

struct ConnectRequestPacket : FixedPacket<84, PTConnectRequest> {
    uint32_t protocolVersion() const { return readU32(bytes + 8); }
    void setProtocolVersion(uint32_t v) { writeU32(bytes + 8, v); }
    uint32_t gameVersion() const { return readU32(bytes + 12); }
    void setGameVersion(uint32_t v) { writeU32(bytes + 12, v); }
    std::string password() const { return textField(16, 64); }
    // At most 63 characters, so that the field keeps its terminator.
    void setPassword(const std::string& text) { setTextField(16, 64, text.substr(0, 63)); }
    std::string reconnectPassword() const { return textField(80, 4); }
    void setReconnectPassword(const std::string& text) { setTextField(80, 4, text); }
};

struct ConnectAcceptPacket : FixedPacket<13, PTConnectAccept> {
    uint8_t assignedId() const { return bytes[8]; }
    void setAssignedId(uint8_t id) { bytes[8] = id; }
    uint32_t serverTime() const { return readU32(bytes + 9); }
    void setServerTime(uint32_t t) { writeU32(bytes + 9, t); }
};

struct ConnectDeniedPacket : FixedPacket<16, PTConnectDenied> {
    int32_t reason() const { return static_cast<int32_t>(readU32(bytes + 8)); }
    void setReason(int32_t r) { writeU32(bytes + 8, static_cast<uint32_t>(r)); }
};

struct ConnectAcceptAckPacket : FixedPacket<8, PTConnectAcceptAck> {};

struct DisconnectPacket : FixedPacket<524, PTDisconnect> {
    int32_t reason() const { return static_cast<int32_t>(readU32(bytes + 8)); }
    void setReason(int32_t r) { writeU32(bytes + 8, static_cast<uint32_t>(r)); }
    // A text of exactly 512 bytes has no terminator.
    std::string text() const { return textField(12, 512); }
    void setText(const std::string& t) { setTextField(12, 512, t); }
};

struct PingRequestPacket : FixedPacket<13, PTPingRequest> {
    uint32_t time() const { return readU32(bytes + 8); }
    void setTime(uint32_t t) { writeU32(bytes + 8, t); }
    bool hasSent() const { return bytes[12] == 1; }
    void setHasSent(bool sent) { bytes[12] = sent ? 1 : 0; }
};

struct PingResponsePacket : FixedPacket<17, PTPingResponse> {
    uint32_t requestTime() const { return readU32(bytes + 8); }
    void setRequestTime(uint32_t t) { writeU32(bytes + 8, t); }
    uint32_t responderTime() const { return readU32(bytes + 12); }
    void setResponderTime(uint32_t t) { writeU32(bytes + 12, t); }
    bool hasSent() const { return bytes[16] == 1; }
    void setHasSent(bool sent) { bytes[16] = sent ? 1 : 0; }
};

struct ServerInfoRequestPacket : FixedPacket<7, PTServerInfoRequest> {};

struct ServerInfoPacket : FixedPacket<136, PTServerInfo> {
    ServerInfoPacket() { bytes[0] = 1; }
    std::string serverName() const { return textField(8, 128); }
    // A longer name is cut to the 128-byte field.
    void setServerName(const std::string& name) { setTextField(8, 128, name); }
};

// Frames one payload as a data packet into `out` (room for 9 + length bytes):
// connection id, sequence, type 0xF, the length at byte 7, the payload from
// byte 9. Acknowledgement and mask stay zero until the datagram leaves.
// Returns the datagram size, 0 when the payload is empty or too long.
unsigned frameDataPacket(unsigned char* out, uint8_t connectionId, unsigned sequence, const unsigned char* payload,
                         unsigned length);

template <unsigned Size, uint8_t Type>
bool FixedPacket<Size, Type>::assign(const unsigned char* datagram, unsigned size)
{
    if (size != Size)
        return false;
    for (unsigned i = 0; i < Size; ++i)
        bytes[i] = datagram[i];
    return true;
}

template <unsigned Size, uint8_t Type>
std::string FixedPacket<Size, Type>::textField(unsigned offset, unsigned width) const
{
    std::string text;
    for (unsigned i = 0; i < width && offset + i < Size && bytes[offset + i] != 0; ++i)
        text += static_cast<char>(bytes[offset + i]);
    return text;
}

template <unsigned Size, uint8_t Type>
void FixedPacket<Size, Type>::setTextField(unsigned offset, unsigned width, const std::string& text)
{
    for (unsigned i = 0; i < width && offset + i < Size; ++i)
        bytes[offset + i] = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

} // namespace vorn::mox2::io
