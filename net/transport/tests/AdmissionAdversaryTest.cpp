// Rightful clients against adversaries through the admission, over many
// seeds: the fake clock and sockets play every party in one process. A seed
// draws the server (full of returning players, or with room for joiners),
// the players (returners on their digits, a reserved holder on the variant,
// players behind one address, joiners at 30-300 ms with some loss) and the
// adversaries with their windows (all at once, one after the other, or at
// random), then the run checks what the admission promises:
// - every rightful client joins (or returns) within a bound;
// - no address that has not acknowledged gets more bytes than it sent
//   (server-info replies apart, answered by design);
// - no id the game holds for a bot is lent to a connection;
// - a deaf or silent client is closed within about 35 s;
// - nothing is lost: every connection the game heard of ends with an event,
//   the places come back and, once all have left, every id is lent again.
// A failure names the seed (the test's parameter), the mix and the first
// broken invariant; `--gtest_filter='*AdmissionAdversary*/seed<N>'` replays
// it (the server draws its own hash keys, so a replay is the same run but
// for where its tables' entries fall).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ServerFixture.h"
#include "core/diagnostics/Debug.h"

using namespace transport_test;

namespace {

using Address = ISocket::Address;

// The game holds ids for its bots. Where the transport takes the hold it is
// asked; else the game's own record is all there is, and the check of every
// accept finds the ids lent.
template <typename Server>
bool holdBotId(Server& server, int id)
{
    if constexpr (requires { server.holdId(id); })
        return server.holdId(id);
    else
        return server.getConnectionState(id) == ConnectionState::NoConnection;
}
template <typename Server>
void releaseBotId(Server& server, int id)
{
    if constexpr (requires { server.releaseId(id); })
        server.releaseId(id);
    else
        (void)server, (void)id;
}

// What each rightful client is given to come in, from its first request.
// A returner is held by its kept place alone and owes no step: a few
// one-second retries through 10 % loss, and a forger's hold on its
// address's place lasts a few seconds. A joiner that gives way once may
// lose a waiting connection's 8 s and two join steps of 8 s each, and
// asks again every second.
constexpr uint32_t kReturnBound = 20000;
constexpr uint32_t kJoinBound = 30000;
// A client that acknowledges nothing: the 30 s time-out from the first data
// it owes, and a few passes.
constexpr uint32_t kDeafBound = 35000;
constexpr uint32_t kTick = 20; // one game frame, one receive pass
constexpr uint32_t kEnd = 280000;
constexpr int kReservedPlaces = 2;
const char* const kReservedPassword = "vip";
constexpr int32_t kLeaveReason = 100;

// The game's payloads: its two join steps and the state it sends joined
// ones; the client's answers and its input.
enum : unsigned char { kChallenge = 1, kPlayerMade = 2, kState = 3, kAnswer = 11, kPlayerAsked = 12, kInput = 13 };

struct Rng {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t range(uint32_t lo, uint32_t hi) { return lo + static_cast<uint32_t>(next() % (hi - lo + 1)); }
    bool chance(unsigned percent) { return next() % 100 < percent; }
};

std::string seconds(uint32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ms / 1000.0);
    return text;
}

std::string dotted(uint32_t key)
{
    return std::to_string(key & 0xFF) + "." + std::to_string(key >> 8 & 0xFF) + "." +
           std::to_string(key >> 16 & 0xFF) + "." + std::to_string(key >> 24);
}

// Addresses are kept as the server keys them (ipv4Key).
Address at(uint32_t address, uint16_t port)
{
    return makeAddress(static_cast<unsigned char>(address), static_cast<unsigned char>(address >> 8),
                       static_cast<unsigned char>(address >> 16), static_cast<unsigned char>(address >> 24), port);
}

uint32_t ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return a | b << 8 | c << 16 | d << 24;
}

Bytes request(const std::string& password, const std::string& code)
{
    return connectRequest(password, 4098, 1210, code);
}

class World;

// Something that reads what the server sends to its address and port.
struct Endpoint {
    virtual ~Endpoint() = default;
    virtual void take(World& w, const Bytes& d, const Address& to) = 0;
    uint32_t oneWay = 1;
    unsigned loss = 0;
};

// A party that sends on its own: a flood, a sweep, a lingering client.
struct Adversary {
    std::string name;
    uint32_t from = 0, until = 0;
    virtual ~Adversary() = default;
    virtual void tick(World& w) = 0;
    bool on(uint32_t now) const { return now >= from && now < until; }
};

class World {
public:
    explicit World(uint64_t seed) : rng{seed * 0x2545F4914F6CDD1Dull + 17} {}
    ~World()
    {
        if (socket)
            socket->deliver = nullptr;
        if (server)
            server->release();
    }

    Rng rng;
    uint32_t now = 0;
    uint32_t origin = 0; // the start of the server's program
    FakeSocketManager manager;
    NetServer* server = nullptr;
    FakeSocket* socket = nullptr;
    bool restarting = false;
    bool checkKeptList = true;
    std::vector<Adversary*> adversaries;

    // Invariants: the first breach of each kind, and the first of all.
    std::string first;
    std::map<std::string, std::string> broken;
    void breaks(const std::string& kind, const std::string& text)
    {
        if (broken.count(kind))
            return;
        std::string active;
        for (const Adversary* a : adversaries)
            if (a->on(now))
                active += (active.empty() ? "" : ",") + a->name;
        const std::string line = "at " + seconds(now - origin) + " s [active: " + (active.empty() ? "none" : active) + "] " +
                                 kind + ": " + text;
        broken[kind] = line;
        if (first.empty())
            first = line;
    }

    // Events by time, in the order they were made.
    struct Event {
        uint32_t time;
        uint64_t order;
        std::function<void()> run;
        bool operator>(const Event& o) const { return time != o.time ? time > o.time : order > o.order; }
    };
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events;
    uint64_t order = 0;
    void after(uint32_t delay, std::function<void()> run) { events.push({now + delay, order++, std::move(run)}); }

    // Bytes each address got and sent, as the server saw them.
    struct Traffic {
        uint64_t from = 0, to = 0;
        bool acknowledged = false;
    };
    std::unordered_map<uint32_t, Traffic> traffic;
    std::vector<uint32_t> touched;
    std::map<uint32_t, std::string> roles;
    std::string role(uint32_t address) const
    {
        const auto it = roles.find(address);
        return dotted(address) + (it == roles.end() ? "" : " (" + it->second + ")");
    }
    std::unordered_map<uint64_t, Endpoint*> endpoints;
    // The game's bots' ids.
    std::set<int> held;
    // Keys of the clients that must be closed within kDeafBound.
    std::unordered_set<uint64_t> mustEnd;
    // Accepts to these keys, for the last check.
    std::unordered_map<uint64_t, int> sweepAccepts;
    bool sweeping = false;

    // A datagram from a client, at the server after oneWay unless lost
    // (0: in this pass).
    void send(const Address& from, Bytes d, uint32_t oneWay = 0, unsigned loss = 0)
    {
        if (loss > 0 && rng.chance(loss))
            return;
        if (oneWay == 0)
            arrive(from, std::move(d));
        else
            after(oneWay, [this, from, d = std::move(d)]() mutable { arrive(from, std::move(d)); });
    }
    void arrive(const Address& from, Bytes d)
    {
        if (!socket)
            return;
        if (packetType(d.data()) != PTServerInfoRequest) {
            Traffic& t = traffic[ipv4Key(from)];
            t.from += d.size();
            t.acknowledged = t.acknowledged ||
                             (d.size() == ConnectAcceptAckPacket::kSize && packetType(d.data()) == PTConnectAcceptAck);
        }
        socket->incoming.push_back({std::move(d), from});
    }

    void fromServer(const unsigned char* data, int length)
    {
        const Address to = socket->peer;
        const unsigned type = packetType(data);
        if (type == PTConnectAccept && length == static_cast<int>(ConnectAcceptPacket::kSize)) {
            if (held.count(data[8]))
                breaks(sweeping ? "held id lent in the last sweep" : "held id lent",
                       "the bots' id " + std::to_string(data[8]) + " accepted to " + role(ipv4Key(to)));
            if (sweeping)
                sweepAccepts[peerKey(to)] = data[8];
        }
        if (type != PTServerInfo) {
            traffic[ipv4Key(to)].to += static_cast<unsigned>(length);
            touched.push_back(ipv4Key(to));
        }
        const auto it = endpoints.find(peerKey(to));
        if (it == endpoints.end())
            return;
        Endpoint* e = it->second;
        if (e->loss > 0 && rng.chance(e->loss))
            return;
        after(e->oneWay, [this, e, to, d = Bytes(data, data + length)] { e->take(*this, d, to); });
    }

    void checkBytes()
    {
        for (const uint32_t a : touched) {
            const Traffic& t = traffic[a];
            if (!t.acknowledged && t.to > t.from)
                breaks("bytes to an address that has not acknowledged",
                       role(a) + " got " + std::to_string(t.to) + " bytes for " + std::to_string(t.from) + " sent");
        }
        touched.clear();
    }

    void startServer(unsigned maxConnections, int reservedPlaces, const std::string& code, int kept,
                     const std::vector<uint8_t>& carried, uint32_t elapsed)
    {
        server = new NetServer();
        server->setSocketManager(&manager);
        server->setClocks(&fixtureClock, &fixtureSeconds);
        server->setVersion(1210);
        // The server's own check of its kept list costs a walk a request:
        // every other seed.
        server->setUnjoinedCheck(checkKeptList);
        server->setMaxNumberOfConnections(maxConnections);
        if (!code.empty())
            server->setReconnectPassword(code, kept);
        if (reservedPlaces > 0)
            server->setReservedPassword(kReservedPassword, reservedPlaces);
        server->setJoinSteps(2);
        if (!carried.empty() && !server->loadLockouts(carried.data(), carried.size(), elapsed))
            breaks("set-up", "the carried lock-outs were refused");
        g_ms = 1000000 + now;
        origin = now;
        if (server->init("127.0.0.1", 5000, false) != PROk) {
            breaks("set-up", "init failed");
            return;
        }
        socket = manager.last;
        socket->deliver = [this](const unsigned char* d, int n) { fromServer(d, n); };
        traffic.clear();
        touched.clear();
        held.clear();
        sessions.clear();
        openById.clear();
    }

    void stopServer()
    {
        server->release();
        server = nullptr;
        socket = nullptr;
    }

    // The game: each connection it heard of, its join steps and its end.
    struct Session {
        int id;
        uint32_t since;
        uint64_t peer;
        std::string peerText;
        int step = 0;
        uint32_t lastSent = 0;
    };
    std::vector<Session> sessions;
    std::map<int, std::size_t> openById;

    static uint64_t peerOf(const std::string& text)
    {
        unsigned a, b, c, d, port;
        if (std::sscanf(text.c_str(), "%u.%u.%u.%u:%u", &a, &b, &c, &d, &port) != 5)
            return 0;
        return peerKey(makeAddress(static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                                   static_cast<unsigned char>(c), static_cast<unsigned char>(d),
                                   static_cast<unsigned short>(port)));
    }

    void sendStep(Session& s)
    {
        unsigned char kind = s.step == 0 ? kChallenge : s.step == 1 ? kPlayerMade : kState;
        server->bufferPacket(s.id, &kind, 1, 0);
        s.lastSent = now;
    }

    void end(std::map<int, std::size_t>::iterator it)
    {
        server->closeConnection(it->first, PRDisconnect, "");
        openById.erase(it);
    }

    void gameFrame()
    {
        unsigned char buffer[kMaxPacketSize];
        for (;;) {
            int id = -1;
            unsigned length = 0;
            const PResult r = server->receive(&id, buffer, &length);
            if (r == PRNoPacket)
                break;
            const auto it = openById.find(id);
            if (r == PRNewConnection) {
                if (it != openById.end()) {
                    breaks("lost", "a second new connection for the open id " + std::to_string(id));
                    continue;
                }
                if (held.count(id))
                    breaks("held id lent", "the bots' id " + std::to_string(id) + " connected");
                std::string text;
                server->getConnectionIp(id, text);
                sessions.push_back(Session{id, now, peerOf(text), text});
                openById[id] = sessions.size() - 1;
                sendStep(sessions.back());
                continue;
            }
            if (it == openById.end())
                continue; // what was left in a closed one's queue
            Session& s = sessions[it->second];
            if (r == PROk) {
                if (length == 0)
                    continue;
                if (buffer[0] == kAnswer && s.step == 0) {
                    server->noteJoinStep(id);
                    s.step = 1;
                } else if (buffer[0] == kPlayerAsked && s.step == 1) {
                    server->noteJoinStep(id);
                    s.step = 2;
                }
                if (buffer[0] != kInput)
                    sendStep(s);
                continue;
            }
            end(it); // a time-out, a disconnect, the client's reason
        }
        // The game's stream sends again what was not answered, and the
        // state to those in.
        for (const auto& [id, index] : openById) {
            Session& s = sessions[index];
            if (now - s.lastSent >= (s.step < 2 ? 500u : 250u))
                sendStep(s);
            if (mustEnd.count(s.peer) && now - s.since > kDeafBound)
                breaks("deaf client kept", "connection " + std::to_string(id) + " of " + s.peerText +
                                               " open " + seconds(now - s.since) + " s");
        }
        server->send();
    }

    void pass()
    {
        g_ms = 1000000 + now;
        int id = -1;
        do
            server->update(&id);
        while (!socket->incoming.empty());
    }

    // Runs events, adversaries, the server and the game up to `until`.
    void runUntil(uint32_t until, const std::function<void()>& perSecond = {})
    {
        while (now < until) {
            now += kTick;
            while (!events.empty() && events.top().time <= now) {
                std::function<void()> run = std::move(const_cast<Event&>(events.top()).run);
                events.pop();
                run();
            }
            for (Adversary* a : adversaries)
                if (a->on(now))
                    a->tick(*this);
            if (!server)
                continue;
            pass();
            gameFrame();
            checkBytes();
            if (perSecond && now % 1000 == 0)
                perSecond();
        }
    }
};

// A rightful client: asks about every second until the server talks to it,
// acknowledges each accept, answers the game's steps and pings, and
// acknowledges the data it gets in everything it sends.
class Player : public Endpoint {
public:
    Player(World& w, std::string name, uint32_t address, uint32_t bound) : name(std::move(name)), address(address), bound(bound)
    {
        port = static_cast<uint16_t>(w.rng.range(20000, 60000));
        oneWay = w.rng.range(15, 150);
        loss = w.rng.range(0, 10);
        w.endpoints[peerKey(at(address, port))] = this;
        w.roles.emplace(address, this->name);
    }

    std::string name;
    uint32_t address;
    uint16_t port = 0;
    uint32_t bound;
    std::string password;
    std::string code;
    bool active = false, joined = false, left = false, late = false, reported = false, expected = false;
    uint32_t asked = 0, joinedAt = 0, stay = 0;
    int id = -1;
    bool in = false;
    unsigned lastReceived = 0, sequence = 0, generation = 0;
    uint32_t mask = 0, heard = 0;
    // The id of its last accept (before the restart: the first program's),
    // and one datagram that comes from its address shortly before it asks
    // again (none when empty).
    int formerId = -1;
    Bytes stale;
    bool staleFromNeighbour = false;
    uint32_t staleLead = 0;

    void begin(World& w, uint32_t delay)
    {
        expected = true;
        if (!stale.empty())
            w.after(delay > staleLead ? delay - staleLead : 0, [this, &w] {
                const uint16_t from = staleFromNeighbour ? static_cast<uint16_t>(port == 60000 ? 20000 : port + 1) : port;
                w.send(at(address, from), stale, oneWay);
            });
        w.after(delay, [this, &w] {
            active = true;
            joined = false;
            reported = false;
            asked = w.now;
            ask(w, generation);
            watch(w, generation);
        });
    }
    void send(World& w, Bytes d) { w.send(at(address, port), std::move(d), oneWay, loss); }
    void ask(World& w, unsigned gen)
    {
        if (gen != generation || left || in)
            return;
        send(w, request(password, code));
        w.after(w.rng.range(900, 1100), [this, &w, gen] { ask(w, gen); });
    }
    // A client that hears nothing for a while starts again from a new port.
    void watch(World& w, unsigned gen)
    {
        if (gen != generation || left)
            return;
        if (in && w.now - heard > 6000) {
            reset(w);
            return;
        }
        w.after(1000, [this, &w, gen] { watch(w, gen); });
    }
    void reset(World& w)
    {
        ++generation;
        id = -1;
        in = false;
        lastReceived = sequence = 0;
        mask = 0;
        w.endpoints.erase(peerKey(at(address, port)));
        port = static_cast<uint16_t>(w.rng.range(20000, 60000));
        w.endpoints[peerKey(at(address, port))] = this;
        if (active && !left) {
            ask(w, generation);
            watch(w, generation);
        }
    }
    void leave(World& w)
    {
        if (left)
            return;
        if (id >= 0)
            send(w, disconnect(static_cast<uint8_t>(id), kLeaveReason));
        left = true;
    }
    void sendData(World& w, unsigned char kind)
    {
        sequence = (sequence + 1) & kSequenceMask;
        Bytes d(kDataHeaderSize + 1);
        frameDataPacket(d.data(), static_cast<uint8_t>(id), sequence, &kind, 1);
        stampAcknowledgement(d.data(), lastReceived, mask);
        send(w, std::move(d));
    }
    void take(World& w, const Bytes& d, const Address& to) override
    {
        if (left || !active || to.port() != port)
            return;
        const unsigned type = packetType(d.data());
        if (type == PTConnectAccept && d.size() == ConnectAcceptPacket::kSize) {
            if (!in) {
                id = formerId = d[8];
                send(w, acceptAck(d[8]));
            }
            return;
        }
        if (type == PTDisconnect) {
            if (joined && !w.restarting)
                w.breaks("player dropped", name + " was closed after it joined");
            if (id >= 0 || in)
                reset(w);
            return;
        }
        if (id < 0 || d[0] != (type == PTData ? id : 0))
            return;
        heard = w.now;
        if (type == PTPingRequest && d.size() == PingRequestPacket::kSize) {
            PingResponsePacket response;
            response.setConnectionId(static_cast<uint8_t>(id));
            response.setRequestTime(readU32(d.data() + 8));
            Bytes r = bytesOf(response);
            stampAcknowledgement(r.data(), lastReceived, mask);
            send(w, std::move(r));
            return;
        }
        if (type != PTData || dataPayloadLength(d.data(), static_cast<unsigned>(d.size())) == 0)
            return;
        const unsigned s = readHeader(d.data()).sequence;
        const unsigned ahead = (s - lastReceived) & kSequenceMask;
        if (ahead > 0 && ahead < 32) {
            mask = mask << ahead | 1u;
            lastReceived = s;
        } else {
            const unsigned back = (lastReceived - s) & kSequenceMask;
            if (back < 32)
                mask |= 1u << back;
        }
        in = true;
        switch (d[kDataHeaderSize]) {
        case kChallenge:
            sendData(w, kAnswer);
            break;
        case kPlayerMade:
            sendData(w, kPlayerAsked);
            break;
        case kState:
            if (!joined) {
                joined = true;
                joinedAt = w.now;
                if (stay > 0)
                    w.after(stay, [this, &w] { leave(w); });
            }
            sendData(w, kInput);
            break;
        default:
            break;
        }
    }
};

// Connect requests that never acknowledge, `rate` a second, from the
// addresses in turn at random ports (or from its fixed ports in turn).
class Flood : public Adversary {
public:
    std::vector<uint32_t> addresses;
    std::vector<uint16_t> ports;
    double rate = 0;
    std::function<Bytes()> make;
    // Stops once it has sent this many (0: never).
    unsigned total = 0;

    void tick(World& w) override
    {
        credit += rate * kTick / 1000.0;
        while (credit >= 1.0 && (total == 0 || sent < total)) {
            credit -= 1.0;
            const uint32_t a = addresses[sent % addresses.size()];
            const uint16_t port = ports.empty() ? static_cast<uint16_t>(w.rng.range(1024, 65000))
                                                : ports[(sent / addresses.size()) % ports.size()];
            ++sent;
            w.send(at(a, port), make());
        }
    }

private:
    double credit = 0;
    unsigned sent = 0;
};

// Clients that acknowledge their accept and then take no join step: each
// socket asks once.
class StallFlood : public Adversary, public Endpoint {
public:
    std::vector<uint32_t> addresses;
    double rate = 0;

    void tick(World& w) override
    {
        credit += rate * kTick / 1000.0;
        while (credit >= 1.0) {
            credit -= 1.0;
            const Address from = at(addresses[sent++ % addresses.size()], static_cast<uint16_t>(w.rng.range(1024, 65000)));
            w.endpoints[peerKey(from)] = this;
            w.send(from, request("", ""));
        }
    }
    void take(World& w, const Bytes& d, const Address& to) override
    {
        if (packetType(d.data()) == PTConnectAccept && d.size() == ConnectAcceptPacket::kSize)
            w.send(to, acceptAck(d[8]), 1);
    }

private:
    double credit = 0;
    unsigned sent = 0;
};

// Clients that take the first join step and stall: each socket asks once a
// second until accepted, acknowledges, answers the challenge and every ping
// (acknowledging what it got), never the second step; closed, it asks again
// at once from the same port.
class StepStallers : public Adversary, public Endpoint {
public:
    struct Socket {
        Address from;
        int id = -1;
        unsigned lastReceived = 0, sequence = 0;
        uint32_t mask = 0, nextAsk = 0;
    };
    std::vector<Socket> sockets;

    void add(World& w, Rng& rng, uint32_t address)
    {
        sockets.push_back({at(address, static_cast<uint16_t>(rng.range(1024, 65000)))});
        w.endpoints[peerKey(sockets.back().from)] = this;
    }
    void tick(World& w) override
    {
        for (Socket& s : sockets)
            if (s.id < 0 && w.now >= s.nextAsk) {
                w.send(s.from, request("", ""), oneWay);
                s.nextAsk = w.now + 1000;
            }
    }
    void take(World& w, const Bytes& d, const Address& to) override
    {
        if (!on(w.now))
            return;
        const auto it = std::find_if(sockets.begin(), sockets.end(),
                                     [&](const Socket& s) { return peerKey(s.from) == peerKey(to); });
        if (it == sockets.end())
            return;
        Socket& s = *it;
        const unsigned type = packetType(d.data());
        if (type == PTConnectAccept && d.size() == ConnectAcceptPacket::kSize) {
            s.id = d[8];
            w.send(s.from, acceptAck(d[8]), oneWay);
            return;
        }
        if (type == PTDisconnect) {
            s = Socket{s.from};
            w.send(s.from, request("", ""), oneWay);
            s.nextAsk = w.now + 1000;
            return;
        }
        if (s.id < 0 || d[0] != (type == PTData ? s.id : 0))
            return;
        if (type == PTPingRequest && d.size() == PingRequestPacket::kSize) {
            PingResponsePacket response;
            response.setConnectionId(static_cast<uint8_t>(s.id));
            response.setRequestTime(readU32(d.data() + 8));
            Bytes r = bytesOf(response);
            stampAcknowledgement(r.data(), s.lastReceived, s.mask);
            w.send(s.from, std::move(r), oneWay);
            return;
        }
        if (type != PTData || dataPayloadLength(d.data(), static_cast<unsigned>(d.size())) == 0)
            return;
        const unsigned seq = readHeader(d.data()).sequence;
        const unsigned ahead = (seq - s.lastReceived) & kSequenceMask;
        if (ahead > 0 && ahead < 32) {
            s.mask = s.mask << ahead | 1u;
            s.lastReceived = seq;
        }
        if (d[kDataHeaderSize] != kChallenge)
            return;
        const unsigned char answer = kAnswer;
        s.sequence = (s.sequence + 1) & kSequenceMask;
        Bytes out(kDataHeaderSize + 1);
        frameDataPacket(out.data(), static_cast<uint8_t>(s.id), s.sequence, &answer, 1);
        stampAcknowledgement(out.data(), s.lastReceived, s.mask);
        w.send(s.from, std::move(out), oneWay);
    }
};

// A stranger who guesses a reconnect code, joins as a newcomer when let in,
// leaves at once and asks again with the next guess: from the same port
// right behind its goodbye, or from a fresh one. Among the guesses, past
// the wrong ones strangers may give, the right code.
class RejoiningGuesser : public Adversary, public Endpoint {
public:
    RejoiningGuesser(World& w, Rng& rng, uint32_t address, std::vector<std::string> codes, bool samePort)
        : address(address), codes(std::move(codes)), samePort(samePort)
    {
        moveTo(w, static_cast<uint16_t>(rng.range(20000, 60000)));
    }
    uint32_t address;
    std::vector<std::string> codes;
    bool samePort;
    // Stays once joined, and asks again only when closed.
    bool stays = false;
    uint16_t port = 0;
    int id = -1;
    unsigned guess = 0, lastReceived = 0, sequence = 0;
    uint32_t mask = 0, nextAsk = 0;

    void moveTo(World& w, uint16_t to)
    {
        w.endpoints.erase(peerKey(at(address, port)));
        port = to;
        w.endpoints[peerKey(at(address, port))] = this;
    }
    void next(World& w, uint32_t after)
    {
        id = -1;
        lastReceived = sequence = 0;
        mask = 0;
        ++guess;
        nextAsk = w.now + after;
        if (!samePort)
            moveTo(w, static_cast<uint16_t>(port == 60000 ? 20000 : port + 1));
    }
    void tick(World& w) override
    {
        if (id >= 0 || w.now < nextAsk)
            return;
        w.send(at(address, port), request("", codes[guess % codes.size()]), oneWay);
        nextAsk = w.now + 1000;
    }
    void reply(World& w, unsigned char kind)
    {
        sequence = (sequence + 1) & kSequenceMask;
        Bytes out(kDataHeaderSize + 1);
        frameDataPacket(out.data(), static_cast<uint8_t>(id), sequence, &kind, 1);
        stampAcknowledgement(out.data(), lastReceived, mask);
        w.send(at(address, port), std::move(out), oneWay);
    }
    void take(World& w, const Bytes& d, const Address& to) override
    {
        if (!on(w.now) || to.port() != port)
            return;
        const unsigned type = packetType(d.data());
        if (type == PTConnectAccept && d.size() == ConnectAcceptPacket::kSize) {
            if (id < 0)
                id = d[8];
            w.send(at(address, port), acceptAck(d[8]), oneWay);
            return;
        }
        if (type == PTDisconnect) {
            if (id >= 0)
                next(w, 200);
            return;
        }
        if (id < 0 || d[0] != (type == PTData ? id : 0))
            return;
        if (type == PTPingRequest && d.size() == PingRequestPacket::kSize) {
            PingResponsePacket response;
            response.setConnectionId(static_cast<uint8_t>(id));
            response.setRequestTime(readU32(d.data() + 8));
            Bytes r = bytesOf(response);
            stampAcknowledgement(r.data(), lastReceived, mask);
            w.send(at(address, port), std::move(r), oneWay);
            return;
        }
        if (type != PTData || dataPayloadLength(d.data(), static_cast<unsigned>(d.size())) == 0)
            return;
        const unsigned s = readHeader(d.data()).sequence;
        const unsigned ahead = (s - lastReceived) & kSequenceMask;
        if (ahead > 0 && ahead < 32) {
            mask = mask << ahead | 1u;
            lastReceived = s;
        }
        switch (d[kDataHeaderSize]) {
        case kChallenge:
            reply(w, kAnswer);
            break;
        case kPlayerMade:
            reply(w, kPlayerAsked);
            break;
        case kState:
            if (stays) {
                reply(w, kInput);
                break;
            }
            w.send(at(address, port), disconnect(static_cast<uint8_t>(id), kLeaveReason), oneWay);
            next(w, 0);
            break;
        default:
            break;
        }
    }
};

// A stranger who waits for the restart and then guesses at once from many
// ports, joining and staying wherever he is let in.
class WaitingGuessers : public Adversary {
public:
    std::vector<std::unique_ptr<RejoiningGuesser>> sockets;
    void tick(World& w) override
    {
        for (auto& g : sockets) {
            g->from = from;
            g->until = until;
            g->tick(w);
        }
    }
};

// One client that joins and then lingers: a deaf one acknowledges none of
// the data (its answers carry no acknowledgement) and answers only every
// k-th ping; a silent one says nothing once it has joined.
class Lingerer : public Adversary, public Endpoint {
public:
    Lingerer(World& w, std::string n, uint32_t address, unsigned every) : address(address), every(every)
    {
        name = std::move(n);
        port = static_cast<uint16_t>(w.rng.range(20000, 60000));
        w.endpoints[peerKey(at(address, port))] = this;
        w.mustEnd.insert(peerKey(at(address, port)));
        w.roles.emplace(address, name);
    }
    uint32_t address;
    unsigned every; // 0: silent
    uint16_t port;
    int id = -1;
    bool in = false, done = false, joined = false;
    uint32_t nextAsk = 0;
    unsigned pings = 0, sequence = 0;

    void tick(World& w) override
    {
        if (in || done || w.now < nextAsk)
            return;
        w.send(at(address, port), request("", ""), 20, 0);
        nextAsk = w.now + 1000;
    }
    void take(World& w, const Bytes& d, const Address&) override
    {
        if (done)
            return;
        const unsigned type = packetType(d.data());
        if (type == PTConnectAccept && d.size() == ConnectAcceptPacket::kSize && !in) {
            id = d[8];
            w.send(at(address, port), acceptAck(d[8]), 20, 0);
            return;
        }
        if (type == PTDisconnect) {
            done = true;
            return;
        }
        if (id < 0 || (joined && every == 0))
            return;
        if (type == PTPingRequest && d.size() == PingRequestPacket::kSize && every > 0 && ++pings % every == 0) {
            PingResponsePacket response;
            response.setConnectionId(static_cast<uint8_t>(id));
            response.setRequestTime(readU32(d.data() + 8));
            w.send(at(address, port), bytesOf(response), 20, 0);
            return;
        }
        if (type != PTData || dataPayloadLength(d.data(), static_cast<unsigned>(d.size())) == 0)
            return;
        in = true;
        const unsigned char kind = d[kDataHeaderSize];
        unsigned char answer = kind == kChallenge ? kAnswer : kind == kPlayerMade ? kPlayerAsked : 0;
        joined = joined || kind == kState;
        if (answer == 0)
            return;
        sequence = (sequence + 1) & kSequenceMask;
        Bytes out(kDataHeaderSize + 1);
        frameDataPacket(out.data(), static_cast<uint8_t>(id), sequence, &answer, 1);
        if (every == 0) // the silent one acknowledges while it joins
            stampAcknowledgement(out.data(), readHeader(d.data()).sequence, 1);
        w.send(at(address, port), std::move(out), 20, 0);
    }
};

std::string code4(unsigned n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04u", n % 10000);
    return text;
}

void quiet(vorn::mox2::DebugType, const std::string&, const std::string&, int, const std::string&, const std::string&,
           const std::string&)
{
}

struct QuietLog {
    QuietLog()
    {
        vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &quiet);
        vorn::mox2::setDebugCallback(vorn::mox2::DT_Info, &quiet);
    }
    ~QuietLog()
    {
        vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
        vorn::mox2::setDebugCallback(vorn::mox2::DT_Info, &vorn::mox2::defaultCallback);
    }
};

class AdmissionAdversaryTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(AdmissionAdversaryTest, RightfulClientsComeInBesideEveryAdversaryAndNothingIsLost)
{
    const QuietLog quietLog;
    const unsigned seed = GetParam();
    World w(seed);
    w.checkKeptList = seed % 2 == 1;
    Rng& rng = w.rng;
    std::string mix;
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::unique_ptr<Adversary>> owned;

    // The players the first program tells its code: some behind one
    // address, some alone, one on a reserved place.
    const bool full = rng.chance(45);
    const uint32_t nat = ip(203, 0, 113, 10);
    std::vector<Player*> told;
    const unsigned behindNat = rng.range(2, 3), alone = rng.range(2, 4);
    for (unsigned i = 0; i < behindNat; ++i)
        told.push_back(players.emplace_back(new Player(w, "returner behind one address", nat, kReturnBound)).get());
    for (unsigned i = 0; i < alone; ++i)
        told.push_back(players.emplace_back(new Player(w, "returner", ip(203, 0, 113, 20 + i), kReturnBound)).get());
    Player* reserved =
        players.emplace_back(new Player(w, "reserved holder", ip(203, 0, 113, 40), kReturnBound)).get();
    reserved->password = kReservedPassword;
    told.push_back(reserved);

    // The adversaries and how they take turns.
    const unsigned style = rng.range(0, 2);
    const char* const styleName[] = {"all at once", "one after another", "at random"};
    std::vector<std::string> names = {"strangers' flood", "told address's flood", "stalling flood",
                                      "strangers' sweep",  "told address's sweep", "forged wrong codes",
                                      "greedy holder",    "deaf client",          "silent client"};
    if (!full) {
        names.push_back("joiner address's flood");
        names.push_back("stalling sockets beside joiners");
    }
    std::vector<std::string> chosen;
    for (const std::string& n : names)
        if (style != 2 || rng.chance(50))
            chosen.push_back(n);
    for (std::size_t i = chosen.size(); i > 1; --i)
        std::swap(chosen[i - 1], chosen[rng.range(0, static_cast<uint32_t>(i - 1))]);
    const auto has = [&](const std::string& n) { return std::find(chosen.begin(), chosen.end(), n) != chosen.end(); };
    Player* greedy = nullptr;
    if (has("greedy holder")) {
        greedy = players.emplace_back(new Player(w, "greedy former player", ip(203, 0, 113, 50), kReturnBound)).get();
        told.push_back(greedy);
    }
    const unsigned kept = static_cast<unsigned>(told.size());
    // The restarted program keeps the reserved places, or was started
    // without them. Full: no place but the kept and the reserved ones.
    const int reservedAfter = rng.chance(50) ? kReservedPlaces : 0;
    const unsigned maxConnections = full ? kept + static_cast<unsigned>(reservedAfter) : 32;

    // The first program: the told players join, the game tells them the
    // code as its admission closes, and its lock-outs are carried on.
    w.startServer(full ? kept + kReservedPlaces : maxConnections, kReservedPlaces, "", 0, {}, 0);
    for (Player* p : told)
        p->begin(w, rng.range(0, 2000));
    w.runUntil(30000);
    for (Player* p : told)
        if (!p->joined)
            w.breaks("set-up", p->name + " did not join the first program");
    const std::string code = code4(rng.range(0, 9999));
    std::string variant = code;
    variant[0] = static_cast<char>('0' + (code[0] - '0' + 9) % 10);
    w.server->closeAdmission();
    std::vector<uint8_t> carried;
    w.server->saveLockouts(carried);
    w.restarting = true;
    while (!w.openById.empty())
        w.end(w.openById.begin());
    w.runUntil(w.now + 500);
    w.stopServer();
    w.restarting = false;
    for (Player* p : told) {
        // The reserved holder's client still gives the reserved password.
        p->code = p == reserved ? variant : code;
        p->left = false;
        p->active = false;
        p->expected = false;
        p->reset(w);
    }

    // The restarted program, a few seconds later.
    const uint32_t elapsed = rng.range(1500, 5000);
    w.runUntil(w.now + elapsed);
    const uint32_t start = w.now;
    w.startServer(maxConnections, reservedAfter, code, static_cast<int>(kept), carried, elapsed);
    unsigned bots = rng.range(0, 8);
    const bool topBots = rng.chance(50);
    while (w.held.size() < bots) {
        const int id = topBots ? 255 - static_cast<int>(w.held.size()) : static_cast<int>(rng.range(0, 255));
        if (!w.held.count(id) && holdBotId(*w.server, id))
            w.held.insert(id);
    }
    std::vector<uint32_t> joinerAddresses;
    if (!full) {
        const uint32_t shared = ip(203, 0, 113, 60);
        const unsigned behind = rng.range(2, 3), single = rng.range(1, 3);
        for (unsigned i = 0; i < behind; ++i)
            players.emplace_back(new Player(w, "joiner behind one address", shared, kJoinBound));
        joinerAddresses.push_back(shared);
        if (rng.chance(50))
            players.emplace_back(new Player(w, "joiner behind a told address", nat, kJoinBound));
        for (unsigned i = 0; i < single; ++i) {
            players.emplace_back(new Player(w, "joiner", ip(203, 0, 113, 70 + i), kJoinBound));
            joinerAddresses.push_back(ip(203, 0, 113, 70 + i));
        }
    }

    // Each adversary's window from the start of the restarted program.
    const Player* toldTarget = told[rng.range(0, static_cast<uint32_t>(told.size() - 1))];
    if (toldTarget == greedy)
        toldTarget = reserved;
    // The adversaries added later draw from a stream of their own, so
    // that each seed keeps the mix it had and gains them.
    Rng extra{seed * 0x9E3779B97F4A7C15ull + 5};
    std::vector<std::pair<std::string, Rng*>> turns;
    for (const std::string& n : chosen)
        turns.emplace_back(n, &rng);
    std::vector<std::string> later;
    for (const std::string n : {"step-and-stall sockets", "rejoining guesser"})
        if (style != 2 || extra.chance(50))
            later.push_back(n);
    for (std::size_t i = later.size(); i > 1; --i)
        std::swap(later[i - 1], later[extra.range(0, static_cast<uint32_t>(i - 1))]);
    for (const std::string& n : later)
        turns.emplace_back(n, &extra);
    // Each added since, from a stream of its own again.
    Rng waitingDraw{seed * 0x9E3779B97F4A7C15ull + 13};
    if (style != 2 || waitingDraw.chance(50))
        turns.emplace_back("waiting guesser", &waitingDraw);
    const std::size_t firstAdversaries = chosen.size();
    uint32_t turn = 200;
    for (const auto& [n, drawer] : turns) {
        Rng& draw = *drawer;
        uint32_t from = 0, length = 0;
        if (style == 0) {
            from = draw.range(100, 3000);
            length = draw.range(40000, 90000);
        } else if (style == 1) {
            from = turn;
            length = 14000;
            turn += length;
        } else {
            from = draw.range(100, 100000);
            length = draw.range(10000, 60000);
        }
        std::unique_ptr<Adversary> a;
        std::string detail;
        const auto flood = [&](std::vector<uint32_t> addresses, double rate, std::function<Bytes()> make) {
            auto f = std::make_unique<Flood>();
            f->addresses = std::move(addresses);
            f->rate = rate;
            f->make = std::move(make);
            return f;
        };
        const auto many = [&](unsigned net, unsigned count) {
            std::vector<uint32_t> out;
            for (unsigned i = 0; i < count; ++i)
                out.push_back(ip(10, net, i / 250, i % 250 + 1));
            return out;
        };
        if (n == "strangers' flood") {
            const unsigned count = draw.range(50, 250), rate = draw.range(50, 200);
            detail = std::to_string(rate) + "/s from " + std::to_string(count);
            a = flood(many(1, count), rate, [] { return request("", ""); });
        } else if (n == "told address's flood") {
            const unsigned rate = draw.range(20, 200);
            const uint32_t target = told[draw.range(0, static_cast<uint32_t>(told.size() - 1))]->address;
            detail = std::to_string(rate) + "/s from " + dotted(target);
            a = flood({target}, rate, [] { return request("", ""); });
        } else if (n == "joiner address's flood") {
            const uint32_t target = joinerAddresses[draw.range(0, static_cast<uint32_t>(joinerAddresses.size() - 1))];
            auto f = flood({target}, 0, [] { return request("", ""); });
            const bool slow = draw.chance(50);
            f->rate = slow ? 20.0 / 6 : 100;
            for (unsigned i = 0; i < (slow ? 20u : 64u); ++i)
                f->ports.push_back(static_cast<uint16_t>(7000 + i));
            detail = (slow ? "20 sockets every 6 s from " : "100/s over 64 ports from ") + dotted(target);
            a = std::move(f);
        } else if (n == "stalling flood" || n == "stalling sockets beside joiners") {
            auto s = std::make_unique<StallFlood>();
            if (n == "stalling flood") {
                const unsigned count = draw.range(100, 1000), rate = draw.range(30, 120);
                s->addresses = many(2, count);
                s->rate = rate;
                detail = std::to_string(rate) + "/s from " + std::to_string(count);
            } else {
                s->addresses = joinerAddresses;
                s->rate = static_cast<double>(joinerAddresses.size());
                detail = "one a second on each joiner's address";
            }
            a = std::move(s);
        } else if (n == "strangers' sweep" || n == "told address's sweep") {
            // Every code, blind, from where it starts; the told one gives
            // four wrong ones first.
            const bool fromTold = n == "told address's sweep";
            const unsigned rate = fromTold ? draw.range(200, 500) : draw.range(300, 1000), first = draw.range(0, 9999);
            auto f = flood(fromTold ? std::vector<uint32_t>{toldTarget->address} : many(3, draw.range(40, 200)), rate,
                           {});
            auto next = std::make_shared<unsigned>(0);
            const std::string right = code, other = variant;
            f->make = [next, first, fromTold, right, other] {
                const unsigned at = (*next)++;
                if (fromTold && at < 4) {
                    std::string wrong = code4(first + at);
                    while (wrong == right || wrong == other)
                        wrong = code4(std::stoul(wrong) + 7);
                    return request("", wrong);
                }
                return request("", code4(first + at));
            };
            // The strangers' codes are spent after four; the told one goes
            // round and round.
            f->total = fromTold ? 0 : 10000;
            detail = std::to_string(rate) + "/s" + (fromTold ? " from " + dotted(toldTarget->address) : "");
            a = std::move(f);
        } else if (n == "forged wrong codes") {
            // Four wrong codes from each told address, the reserved
            // holder's among them.
            std::vector<uint32_t> addresses;
            for (const Player* p : told)
                if (std::find(addresses.begin(), addresses.end(), p->address) == addresses.end())
                    addresses.push_back(p->address);
            auto next = std::make_shared<unsigned>(0);
            const std::string right = code, other = variant;
            const unsigned count = static_cast<unsigned>(addresses.size());
            auto f = flood(addresses, 200, [next, right, other, count] {
                std::string wrong = code4(1234 + 1111 * ((*next)++ / count));
                while (wrong == right || wrong == other)
                    wrong = code4(std::stoul(wrong) + 1);
                return request("", wrong);
            });
            f->total = static_cast<unsigned>(4 * addresses.size());
            from = draw.range(50, 250);
            detail = "4 from each of " + std::to_string(addresses.size());
            a = std::move(f);
        } else if (n == "greedy holder") {
            auto f = flood({greedy->address}, 4, [right = code] { return request("", right); });
            for (unsigned i = 0; i < 8; ++i)
                f->ports.push_back(static_cast<uint16_t>(9000 + i));
            detail = "8 ports every 2 s";
            a = std::move(f);
        } else if (n == "step-and-stall sockets") {
            auto s = std::make_unique<StepStallers>();
            const bool oneHost = draw.chance(50);
            for (unsigned i = 0; i < 16; ++i)
                s->add(w, draw, oneHost ? ip(10, 5, 0, 1) : ip(10, 5, 1, i + 1));
            s->oneWay = draw.range(1, 75);
            detail = oneHost ? "16 from one host" : "16 from 16 hosts";
            a = std::move(s);
        } else if (n == "rejoining guesser") {
            std::vector<std::string> codes;
            for (unsigned at = draw.range(0, 9999); codes.size() < 8; at += 7) {
                const std::string c = code4(at);
                if (c != code && c != variant)
                    codes.push_back(c);
            }
            codes[4] = code;
            const bool samePort = draw.chance(50);
            auto g = std::make_unique<RejoiningGuesser>(w, draw, ip(10, 6, 0, 1), std::move(codes), samePort);
            g->oneWay = draw.range(1, 75);
            detail = samePort ? "from one port" : "from a fresh port each time";
            w.roles.emplace(g->address, n);
            a = std::move(g);
        } else if (n == "waiting guesser") {
            auto g = std::make_unique<WaitingGuessers>();
            const unsigned first = draw.range(0, 9999);
            for (unsigned i = 0; i < 12; ++i) {
                std::string c = code4(first + 13 * i);
                if (i == 5)
                    c = code;
                g->sockets.emplace_back(new RejoiningGuesser(w, draw, ip(10, 7, 0, 1), {c}, true));
                g->sockets.back()->stays = true;
                g->sockets.back()->oneWay = 1 + i;
            }
            detail = "12 codes at once from 12 ports";
            w.roles.emplace(ip(10, 7, 0, 1), n);
            a = std::move(g);
        } else if (n == "deaf client") {
            const unsigned every = 3 * draw.range(1, 3);
            a = std::make_unique<Lingerer>(w, n, ip(203, 0, 113, 90), every);
            detail = "answers every " + std::to_string(every) + ". ping";
        } else if (n == "silent client") {
            a = std::make_unique<Lingerer>(w, n, ip(203, 0, 113, 91), 0);
        }
        // What holds an address or its kept places shows only past a
        // client's bound: those last, and the former player starts at the
        // restart, as he would.
        if (n == "joiner address's flood" || n == "stalling flood" || n == "stalling sockets beside joiners" ||
            n == "step-and-stall sockets")
            length = std::max<uint32_t>(length, 90000);
        if (n == "told address's sweep" || n == "greedy holder")
            length = std::max<uint32_t>(length, 50000);
        if (n == "greedy holder")
            from = draw.range(50, 500);
        if (n == "waiting guesser") {
            from = draw.range(0, 50);
            length = std::max<uint32_t>(length, 60000);
        }
        a->name = n;
        a->from = start + from;
        a->until = std::min(a->from + length, start + 175000);
        if (auto* f = dynamic_cast<Flood*>(a.get()))
            for (const uint32_t address : f->addresses)
                w.roles.emplace(address, n);
        if (auto* s = dynamic_cast<StallFlood*>(a.get()))
            for (const uint32_t address : s->addresses)
                w.roles.emplace(address, n);
        if (auto* s = dynamic_cast<StepStallers*>(a.get()))
            for (const StepStallers::Socket& socket : s->sockets)
                w.roles.emplace(ipv4Key(socket.from), n);
        mix += "\n  " + n + (detail.empty() ? "" : " (" + detail + ")") + " " + seconds(a->from - start) + "-" +
               seconds(a->until - start) + " s";
        w.adversaries.push_back(a.get());
        owned.push_back(std::move(a));
    }
    // Returners: most at once, some late; the greedy one does not come back
    // as a player. The late ones and the joiners come mostly while some
    // adversary is at work.
    // Mostly within the window of an adversary, one that sends from the
    // client's own address when there is one.
    const auto sometime = [&](uint32_t lo, uint32_t hi, uint32_t address) {
        const std::vector<Adversary*> first(w.adversaries.begin(),
                                            w.adversaries.begin() + static_cast<std::ptrdiff_t>(firstAdversaries));
        std::vector<Adversary*> own;
        for (Adversary* a : first) {
            const auto* f = dynamic_cast<const Flood*>(a);
            const auto* s = dynamic_cast<const StallFlood*>(a);
            const std::vector<uint32_t>* from = f ? &f->addresses : s ? &s->addresses : nullptr;
            if (from && std::find(from->begin(), from->end(), address) != from->end())
                own.push_back(a);
        }
        const std::vector<Adversary*>& pool = own.empty() || rng.chance(30) ? first : own;
        if (pool.empty() || rng.chance(30))
            return rng.range(lo, hi);
        const Adversary* a = pool[rng.range(0, static_cast<uint32_t>(pool.size() - 1))];
        // In its first half, so that what it does can outlast a bound.
        const uint32_t from = std::max(a->from - start, lo), until = std::min((a->from + a->until) / 2 - start, hi);
        return from < until ? rng.range(from, until) : rng.range(lo, hi);
    };
    Rng staleDraw{seed * 0x9E3779B97F4A7C15ull + 11};
    const bool stale = staleDraw.chance(50);
    if (stale)
        mix += "\n  stale datagrams before the returners ask";
    for (auto& p : players) {
        if (p.get() == greedy)
            continue;
        p->stay = rng.range(5000, 40000);
        if (p->bound == kJoinBound) {
            p->begin(w, sometime(1000, 130000, p->address));
            continue;
        }
        p->late = p.get() != reserved && rng.chance(33);
        if (stale && p->formerId >= 0) {
            // A datagram of the first program's connection, late, or a
            // forger's from the player's address: from his port or his
            // neighbour's.
            const uint8_t old = static_cast<uint8_t>(p->formerId);
            const unsigned char input = kInput;
            switch (staleDraw.range(0, 4)) {
            case 0:
                p->stale = request("", code4(std::stoul(code) + 1 + staleDraw.range(1, 5000)));
                break;
            case 1:
                p->stale = request(p->password, p->code);
                break;
            case 2:
                p->stale.assign(kDataHeaderSize + 1, 0);
                frameDataPacket(p->stale.data(), old, staleDraw.range(1, 63), &input, 1);
                break;
            case 3:
                p->stale = acceptAck(old);
                break;
            default:
                p->stale = disconnect(old, kLeaveReason);
                break;
            }
            p->staleFromNeighbour = staleDraw.chance(50);
            p->staleLead = staleDraw.range(10, 300);
        }
        p->begin(w, p->late ? sometime(15000, 100000, p->address) : rng.range(300, 3000));
    }
    std::string people;
    for (const auto& p : players)
        people += "\n  " + p->name + " " + dotted(p->address) + (p->late ? " late" : "") + " rtt " +
                  std::to_string(2 * p->oneWay) + " ms loss " + std::to_string(p->loss) + " %";
    mix = std::string(full ? "full server" : "server with room") + ", " + std::to_string(maxConnections) +
          " places, " + std::to_string(reservedAfter) + " reserved, " + std::to_string(kept) + " kept, " + std::to_string(bots) + (topBots ? " top" : " random") +
          " bot ids, adversaries " + styleName[style] + ":" + mix + people;

    // A bot leaves and another comes.
    if (bots > 0)
        w.after(rng.range(20000, 150000), [&w, &rng] {
            const int gone = *std::next(w.held.begin(), rng.range(0, static_cast<uint32_t>(w.held.size() - 1)));
            w.held.erase(gone);
            releaseBotId(*w.server, gone);
            w.after(3000, [&w, &rng] {
                for (int tries = 0; tries < 100; ++tries) {
                    const int id = static_cast<int>(rng.range(0, 255));
                    if (!w.held.count(id) && holdBotId(*w.server, id)) {
                        w.held.insert(id);
                        return;
                    }
                }
            });
        });

    w.runUntil(start + kEnd - 10000, [&] {
        for (const auto& p : players)
            if (p->active && !p->joined && !p->reported && w.now - p->asked > p->bound) {
                p->reported = true;
                w.breaks(p->bound == kReturnBound ? "returner kept out" : "joiner kept out",
                         p->name + " at " + dotted(p->address) + " not in " + seconds(p->bound) +
                             " s after its first request");
            }
    });
    for (const auto& p : players) {
        if (p->expected && !p->joined && !p->reported)
            w.breaks(p->bound == kReturnBound ? "returner kept out" : "joiner kept out",
                     p->name + " at " + dotted(p->address) + " never came in");
        p->left = true;
    }
    w.runUntil(start + kEnd);

    // Nothing lost: every connection ended with an event, the places back.
    for (const auto& [id, index] : w.openById)
        w.breaks("lost", "connection " + std::to_string(id) + " of " + w.sessions[index].peerText + " since " +
                             seconds(w.sessions[index].since - start) + " s never ended");
    const struct {
        const char* what;
        long got, want;
    } counts[] = {{"connections", static_cast<long>(w.server->getNumberOfConnections()), 0},
                  {"waiting", static_cast<long>(w.server->getWaitingConnections()), 0},
                  {"not joined", static_cast<long>(w.server->getUnjoinedConnections()), 0},
                  {"free reserved places", w.server->getFreeReservedPlaces(), reservedAfter},
                  {"kept places after the window", w.server->getReconnectPlaces(), 0},
                  {"kept list mismatches", static_cast<long>(w.server->getUnjoinedMismatches()), 0}};
    for (const auto& c : counts)
        if (c.got != c.want)
            w.breaks("lost", std::string(c.what) + " " + std::to_string(c.got) + " after all left, not " +
                                 std::to_string(c.want));
    // Every id but the bots' is lent again: one request a pass from as many
    // new addresses.
    w.sweeping = true;
    for (unsigned i = 0; i < NetServer::kMaxConnections; ++i) {
        w.send(at(ip(198, 51, 100 + i / 200, i % 200 + 1), 9999), request("", ""));
        w.runUntil(w.now + kTick);
    }
    std::set<int> lent;
    for (const auto& [key, id] : w.sweepAccepts)
        lent.insert(id);
    std::string missing;
    for (int id = 0; id < static_cast<int>(NetServer::kMaxConnections); ++id)
        if (!w.held.count(id) && !lent.count(id))
            missing += " " + std::to_string(id);
    if (!missing.empty())
        w.breaks("ids after all left", "never lent again:" + missing);

    if (!w.first.empty()) {
        std::string all;
        for (const auto& [kind, line] : w.broken)
            all += "\n  " + line;
        ADD_FAILURE() << "seed " << seed << ", " << mix << "\nfirst broken: " << w.first << "\nevery kind broken:" << all;
    }
}

// A seed takes some 25 times longer unoptimised and under the sanitizers:
// there a quarter of them run.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr unsigned kSeeds = 5;
#else
constexpr unsigned kSeeds = 20;
#endif
INSTANTIATE_TEST_SUITE_P(Seeds, AdmissionAdversaryTest, ::testing::Range(1u, kSeeds + 1),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

} // namespace
