#include "net/transport/Datagrams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn::mox2::io;

namespace {

std::string hexOf(const unsigned char* bytes, unsigned size)
{
    std::string out;
    char pair[3];
    for (unsigned i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

std::vector<unsigned char> datagram(unsigned type, unsigned size)
{
    std::vector<unsigned char> d(size, 0);
    if (size > 2)
        d[2] = static_cast<unsigned char>(type << 4);
    return d;
}

TEST(Datagrams, ResultTextsAreExact)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "PROk"},
        {1, "PRNewConnection"},
        {2, "PRServerIsFull"},
        {3, "Unknown"},
        {8, "PRNoPacket"},
        {13, "PRDisconnect"},
        {14, "PRRecvBufferOverflow"},
        {15, "PRSendBufferOverflow"},
        {16, "PRPacketTooBig"},
        {18, "PRConnecting"},
        {19, "Unknown"},
        {23, "Unknown"},
        {29, "Unknown"},
        {30, "PRInvalidReservedPassword"},
        {31, "PRInvalidSpectatorPassword"},
        {32, "PRInvalidMainOrReservedPassword"},
        {-1, "Unknown"},
    };
    for (const auto& [value, text] : cases) {
        std::ostringstream out;
        out << static_cast<PResult>(value);
        EXPECT_EQ(out.str(), text) << value;
    }
}

TEST(Datagrams, AcknowledgementIsSplitOverBytesOneAndTwo)
{
    unsigned char d[7] = {};
    PacketHeader h;
    h.connectionId = 200;
    h.sequence = 63;
    h.acknowledged = 37; // binary 100101
    h.type = PTData;
    h.receivedMask = 0x80000001u;
    writeHeader(d, h);
    EXPECT_EQ(d[1] >> 6, 0x1);
    EXPECT_EQ(d[1] & 0x3F, 63);
    EXPECT_EQ(d[2] & 0x0F, 0x9);
    EXPECT_EQ(d[2] >> 4, 0xF);
    EXPECT_EQ(d[3], 0x01);
    EXPECT_EQ(d[6], 0x80);
    const PacketHeader back = readHeader(d);
    EXPECT_EQ(back.acknowledged, 37);
    EXPECT_EQ(back.sequence, 63);
    EXPECT_EQ(back.connectionId, 200);
    EXPECT_EQ(back.receivedMask, 0x80000001u);

    stampAcknowledgement(d, 2, 5);
    EXPECT_EQ(readHeader(d).acknowledged, 2);
    EXPECT_EQ(readHeader(d).sequence, 63) << "stamping leaves the sequence";
    EXPECT_EQ(packetType(d), PTData);
}

TEST(Datagrams, ServerTakesOnlyTheExactSizes)
{
    struct Case {
        unsigned type;
        unsigned size;
        bool taken;
    };
    const std::vector<Case> cases = {
        {PTConnectRequest, 84, true},     {PTConnectRequest, 83, false},   {PTConnectRequest, 85, false},
        {PTConnectAcceptAck, 8, true},    {PTConnectAcceptAck, 7, false},  {PTConnectAcceptAck, 9, false},
        {PTPingRequest, 13, true},        {PTPingRequest, 12, false},      {PTPingRequest, 14, false},
        {PTPingResponse, 17, true},       {PTPingResponse, 16, false},     {PTDisconnect, 524, true},
        {PTDisconnect, 523, false},       {PTDisconnect, 525, false},      {PTServerInfoRequest, 7, true},
        {PTServerInfoRequest, 6, false},  {PTServerInfoRequest, 1472, true}, {PTServerInfoRequest, 1473, false},
        {PTConnectAccept, 13, false},     {PTConnectDenied, 16, false},    {PTServerInfo, 136, false},
        {0x0, 7, false},                  {0x6, 7, false},                 {0xB, 7, false},
        {0xE, 7, false},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> d = datagram(c.type, c.size);
        EXPECT_EQ(isWellFormedForServer(d.data(), c.size), c.taken) << c.type << " of " << c.size;
    }
}

TEST(Datagrams, DataPacketLengthMustFitTheDatagram)
{
    std::vector<unsigned char> payload(1464, 0x5A);
    std::vector<unsigned char> d(1500, 0);
    EXPECT_EQ(frameDataPacket(d.data(), 4, 65, payload.data(), 1463), 1472u);
    EXPECT_EQ(readHeader(d.data()).sequence, 1) << "sequence taken modulo 64";
    EXPECT_EQ(readU16(d.data() + 7), 1463);
    EXPECT_EQ(dataPayloadLength(d.data(), 1472), 1463u);
    EXPECT_TRUE(isWellFormedForServer(d.data(), 1472));
    EXPECT_EQ(frameDataPacket(d.data(), 4, 1, payload.data(), 1464), 0u);
    EXPECT_EQ(frameDataPacket(d.data(), 4, 1, payload.data(), 0), 0u);

    struct Case {
        unsigned length; // the length field
        unsigned size;   // the datagram
        bool taken;
    };
    const std::vector<Case> cases = {
        {1, 10, true},      {10, 19, true},     {10, 18, false}, // lying: one byte short
        {0, 9, false},      {0, 100, false},    {1463, 1472, true},
        {1464, 1473, false}, {65535, 1472, false}, {1, 8, false},
        {3, 100, true}, // room to spare is allowed
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> p = datagram(PTData, c.size < 9 ? 9 : c.size);
        writeU16(p.data() + 7, static_cast<uint16_t>(c.length));
        EXPECT_EQ(isWellFormedForServer(p.data(), c.size), c.taken) << c.length << " in " << c.size;
        EXPECT_EQ(dataPayloadLength(p.data(), c.size), c.taken ? c.length : 0u);
    }
}

TEST(Datagrams, FixedFieldsSitAtTheirOffsets)
{
    ConnectAcceptPacket accept;
    accept.setAssignedId(0xAB);
    accept.setServerTime(0x01020304);
    EXPECT_EQ(accept.bytes[8], 0xAB);
    EXPECT_EQ(accept.bytes[9], 0x04) << "the time starts at byte 9, unaligned";
    EXPECT_EQ(accept.bytes[12], 0x01);
    EXPECT_EQ(accept.header().type, PTConnectAccept);

    ConnectRequestPacket request;
    std::vector<unsigned char> raw(84, 'x');
    raw[2] = PTConnectRequest << 4;
    EXPECT_FALSE(request.assign(raw.data(), 83));
    ASSERT_TRUE(request.assign(raw.data(), 84));
    EXPECT_EQ(request.password().size(), 64u) << "an unterminated field stops at its end";
    EXPECT_EQ(request.reconnectPassword(), "xxxx");
    raw[81] = 0;
    request.assign(raw.data(), 84);
    EXPECT_EQ(request.reconnectPassword(), "x");
    request.setPassword(std::string(100, 'p'));
    EXPECT_EQ(request.password(), std::string(63, 'p'));

    DisconnectPacket bye;
    bye.setText(std::string(600, 't'));
    EXPECT_EQ(bye.text().size(), 512u);
    ServerInfoPacket info;
    info.setServerName(std::string(200, 'n'));
    EXPECT_EQ(info.serverName().size(), 128u);
    EXPECT_EQ(info.bytes[0], 1);
    EXPECT_EQ(info.bytes[2], 0xA0);
}

// Every kind as an independent writer builds it from the format.
TEST(Datagrams, MatchAnIndependentBuilder)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string command = std::string("python3 '") + source + "/net/transport/tests/datagrams.py'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> expected;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        expected.push_back(text);
    }
    ASSERT_EQ(::pclose(pipe), 0);

    std::vector<std::string> ours;
    ConnectRequestPacket request;
    request.setProtocolVersion(4098);
    request.setGameVersion(1210);
    request.setPassword("secret");
    request.setReconnectPassword("12");
    ours.push_back(hexOf(request.bytes, request.kSize));
    ConnectAcceptPacket accept;
    accept.setAssignedId(7);
    accept.setServerTime(0x12345678);
    ours.push_back(hexOf(accept.bytes, accept.kSize));
    ConnectDeniedPacket denied;
    denied.setReason(kDenyVersionLower);
    ours.push_back(hexOf(denied.bytes, denied.kSize));
    ConnectAcceptAckPacket ack;
    ack.setConnectionId(7);
    ours.push_back(hexOf(ack.bytes, ack.kSize));
    DisconnectPacket bye;
    bye.setReason(PRDisconnect);
    bye.setText("Server shutting down");
    ours.push_back(hexOf(bye.bytes, bye.kSize));
    PingRequestPacket ping;
    writeHeader(ping.bytes, PacketHeader{3, 5, 37, PTPingRequest, 0xDEADBEEF});
    ping.setTime(1000);
    ping.setHasSent(true);
    ours.push_back(hexOf(ping.bytes, ping.kSize));
    PingResponsePacket pong;
    writeHeader(pong.bytes, PacketHeader{3, 63, 0, PTPingResponse, 0});
    pong.setRequestTime(1000);
    pong.setResponderTime(1234);
    ours.push_back(hexOf(pong.bytes, pong.kSize));
    ServerInfoPacket info;
    info.setServerName("demo server");
    ours.push_back(hexOf(info.bytes, info.kSize));
    unsigned char data[16];
    const unsigned size = frameDataPacket(data, 9, 1, reinterpret_cast<const unsigned char*>("abc"), 3);
    ours.push_back(hexOf(data, size));

    EXPECT_EQ(ours, expected);
}

} // namespace
