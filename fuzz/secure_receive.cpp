// fuzz-links: transport
// The secured socket's receive side on arbitrary datagrams, in either role.
// The first byte picks the role (bit 0: listening or connecting) and whether
// both sides first finish a real handshake (bit 1), so that the encrypted
// path is reached too. Then datagrams follow, each a flag byte (bit 0: from
// the peer or a stranger; bit 1: pulse first), a 16-bit little-endian length
// and its bytes. Nothing may be read or written past a datagram or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/transport/Rsa.h"
#include "net/transport/SecureBlowfish.h"
#include "net/transport/tests/FakeSocket.h"

using namespace vorn::network;
using namespace vorn::network::crypto;

namespace {

const ISocket::Address kServer = makeAddress(127, 0, 0, 1, 6000);
const ISocket::Address kClient = makeAddress(127, 0, 0, 2, 5000);
const ISocket::Address kStranger = makeAddress(127, 0, 0, 3, 5001);

const Rsa::PrivateKey& sharedKey()
{
    static const Rsa::PrivateKey key = [] {
        RsaRandom random;
        unsigned char seed[256];
        for (int i = 0; i < 256; ++i)
            seed[i] = static_cast<unsigned char>(i * 29 + 1);
        random.setRandom(seed, sizeof seed);
        Rsa::PublicKey pub;
        Rsa::PrivateKey priv;
        if (!Rsa().generateKeys(&pub, &priv, {512, true}, random))
            std::abort();
        return priv;
    }();
    return key;
}

void drain(SecureBlowfish& layer)
{
    ISecure::Event e;
    while (layer.getNextEvent(&e))
        ;
}

void receiveAll(SecureBlowfish& layer, FakeSocket& wire, std::vector<ISecure::Event>* events)
{
    unsigned char buffer[2048];
    while (!wire.incoming.empty())
        layer.receiveFrom(buffer, sizeof buffer);
    ISecure::Event e;
    while (layer.getNextEvent(&e))
        if (events)
            events->push_back(e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool listening = data[0] & 1;
    const bool establish = data[0] & 2;
    FakeSocket serverWire, clientWire;
    SecureBlowfish server, client;
    for (SecureBlowfish* layer : {&server, &client}) {
        layer->setPrivateKey(sharedKey());
        layer->setTitleVersionId(7);
    }
    server.init(&serverWire);
    client.init(&clientWire);
    server.listen();
    if (establish) {
        clientWire.deliver = [&](const unsigned char* d, int n) {
            serverWire.queue(std::vector<unsigned char>(d, d + n), kClient);
        };
        serverWire.deliver = [&](const unsigned char* d, int n) {
            clientWire.queue(std::vector<unsigned char>(d, d + n), kServer);
        };
        client.connect(kServer);
        for (int round = 0; round < 6; ++round) {
            std::vector<ISecure::Event> events;
            receiveAll(server, serverWire, &events);
            for (const auto& e : events)
                if (e.state == ISecure::ConnectRequest)
                    server.accept(e.address);
            receiveAll(client, clientWire, nullptr);
        }
        clientWire.deliver = nullptr;
        serverWire.deliver = nullptr;
    } else {
        client.connect(kServer);
    }
    SecureBlowfish& target = listening ? server : client;
    FakeSocket& wire = listening ? serverWire : clientWire;
    const ISocket::Address peer = listening ? kClient : kServer;

    size_t at = 1;
    unsigned char buffer[1600];
    while (at + 3 <= size) {
        const uint8_t flags = data[at];
        const size_t n = static_cast<size_t>(data[at + 1] | data[at + 2] << 8);
        at += 3;
        const size_t take = n < size - at ? n : size - at;
        if (flags & 2) {
            target.pulse(0.35f);
            drain(target);
        }
        wire.queue(std::vector<unsigned char>(data + at, data + at + take), flags & 1 ? kStranger : peer);
        at += take;
        const int got = target.receiveFrom(buffer, sizeof buffer);
        if (got < 0 || got > static_cast<int>(take))
            std::abort();
        drain(target);
        // Answer now and then, so that sends meet whatever state was reached.
        if (flags & 4) {
            target.setPeerAddress(peer);
            target.send(buffer, got > 0 ? got : 0);
        }
        wire.sent.clear();
    }
    return 0;
}
