#pragma once
// The game server's UDP transport. It owns the listening socket, the table
// of client connections by 8-bit id, a receive thread and the transport's
// clock. The receive thread waits on the socket, then, holding the server
// mutex, pings connections, ends silent ones and dispatches a bounded batch
// of datagrams into the connections' receive queues; it lets go of the mutex
// between batches, so a flood cannot keep the main thread's calls waiting.
// The admission of connect requests and the ban lists live here too.
//
// Every public operation takes the server mutex (init excepted, which runs
// before the thread exists); the private steps never do.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/LineBudget.h"
#include "core/system/Mutex.h"
#include "core/classes/RefCounted.h"
#include "core/system/Thread.h"
#include "net/transport/BanList.h"
#include "net/transport/INetServer.h"
#include "net/transport/SourceLimits.h"

namespace vorn::mox2::io {

class NetServer;

// The IPv4 address of a socket address as one number, the key of the limits
// per source address.
inline uint32_t ipv4Key(const vorn::network::ISocket::Address& a)
{
    return readU32(a.ipv4());
}

// The port and IPv4 address of a socket address, as equalAddressAndPort
// compares them.
inline uint64_t peerKey(const vorn::network::ISocket::Address& a)
{
    uint64_t key = 0;
    for (int i = 2; i < 8; ++i)
        key = key << 8 | a.bytes[i];
    return key;
}

class NetServerThread : public Thread {
public:
    explicit NetServerThread(NetServer& server) : m_server(server) {}
    void run() override;

private:
    NetServer& m_server;
};

class NetServer : public RefCounted<INetServer> {
public:
    static constexpr unsigned kMaxConnections = 256;
    static constexpr unsigned kDefaultMaxConnections = 64;
    static constexpr uint32_t kPingInterval = 3000;
    static constexpr uint32_t kDefaultConnectionTimeOut = 30000;
    static constexpr uint32_t kReconnectWindow = 180000;
    static constexpr float kReceiveWait = 3.0f;
    // The least time, in seconds, from the start of one pass of the receive
    // thread to the next: the most a datagram waits more for it, which only
    // traffic of more than a datagram a millisecond comes to feel.
    static constexpr double kPassSpacing = 0.001;
    // Datagrams one receive pass handles before it lets go of the mutex.
    static constexpr unsigned kDatagramsPerPass = 256;
    // Datagrams read in one system call, and their answers sent in one.
    static constexpr unsigned kReceiveBatch = 32;
    static constexpr uint32_t kProtocolVersion = 4098;
    static constexpr unsigned kMaxPasswordLength = 32;
    static constexpr unsigned kMaxReconnectPasswordLength = 4;
    // Server-info replies and accepts sent again per source address: a
    // burst, then one per interval.
    static constexpr uint32_t kReplyBurst = 8;
    static constexpr uint32_t kReplyInterval = 250;
    // Server-info replies in all, whatever the addresses: 136 B for a 7 B
    // request, so forged requests spread over many addresses are held to
    // this many replies a window.
    static constexpr uint32_t kInfoRepliesPerWindow = 100;
    static constexpr uint32_t kInfoReplyWindow = 1000;
    // Wrong passwords from one address that lock it out, each within the
    // window of the one before, and how long the lock-out lasts.
    static constexpr uint32_t kPasswordFailures = 5;
    static constexpr uint32_t kPasswordWindow = 60000;
    static constexpr uint32_t kPasswordLockOut = 60000;
    // The section of the lock-out file that once held the addresses whose
    // reconnect passwords were not taken after a wrong one. It is still
    // written (empty) and read, so that files of either kind load; what an
    // older file locks there is not held against anyone: a wrong or stale
    // code from a returning player's address, or from a device behind the
    // same address, must not keep the player out.
    static constexpr uint32_t kReconnectFailures = 1;
    static constexpr uint32_t kReconnectLockOut = 3600000;
    // Wrong reconnect passwords that addresses the restart did not tell one
    // to may give, all of them together, while the places are kept; then
    // theirs are taken as none (a sweep from any number of addresses tries
    // this many codes).
    static constexpr unsigned kStrangeReconnectGuesses = 4;
    // Wrong reconnect passwords from a told address after which the line
    // names it; its right ones stay right (a sweep from it finds the code,
    // but takes no more kept places than players were told there).
    static constexpr unsigned kToldReconnectGuesses = 4;
    // The form of every reconnect password the game hands out: exactly
    // kMaxReconnectPasswordLength ASCII digits (the game's generator makes
    // no other). While the server's own password has this form, a text
    // without it cannot be any code and is no guess at one: it is taken as
    // none and spends none of the wrong ones above, so junk from strangers
    // leaves a returning player's digits their chance.
    static bool isReconnectCodeForm(const std::string& text);
    // Connections that have not finished joining: waiting ones (their
    // accept not acknowledged) hold an id and no place, are sent no more
    // bytes than their client sent, and give way for ids, the oldest heard
    // of the address holding the most first. Acknowledged ones owing a join
    // step (setJoinSteps) hold at most three quarters of the places (a
    // quarter once players are in and the burst is over), one address half;
    // past the bound one of an address holding more (its join debt counted)
    // gives way to a newcomer, by stage (no step within its grace, then
    // stalled after one), else one of the newcomer's own address that
    // stalls. An acknowledgement that finds the limit reached closes its
    // connection; one that finds the cap or its address's half taken waits
    // on and is connected by a later pass. Clients with a right reconnect
    // password wait as any other and take a kept place at their
    // acknowledgement, as many from an address as players were told there.
    // A waiting connection ends kWaitingTimeOut after its client's last
    // datagram (the connection time-out when that is shorter), and the
    // connection time-out after its accept: longer than a client's
    // one-second retries and than the gap between two pings of an idle
    // server, whose answer brings the accept again. A connection owing a
    // join step ends kJoinStepTimeOut after the step before (the
    // acknowledgement for the first): the game is told with a time-out.
    static constexpr uint32_t kWaitingTimeOut = 8000;
    static constexpr uint32_t kJoinStepTimeOut = 8000;
    static constexpr uint32_t kFirstStepGrace = 250;
    static constexpr uint32_t kMaxFirstStepGrace = 2000;
    static constexpr uint32_t kLoneStepGrace = kJoinStepTimeOut / 2;
    static constexpr uint32_t kJoinDebtTime = 60000;
    // A client turned away asks again from its port: for a span or two
    // after, a request from that port counts its address's debt for
    // nothing. A flood behind a player's address opens a socket a request;
    // the player asking again is then no worse than a fresh address.
    static constexpr uint32_t kAskedAgainSpan = 4000;
    // A stepless connection past its grace gives way at once to a newcomer
    // that asked again from its port, or whose address holds and owes
    // nothing and was not turned away lately; to others this much later.
    // An acknowledging flood over a set of addresses takes the places of
    // its own past their grace only after it; a player behind one of its
    // addresses asking again, or from an address of his own, before.
    static constexpr uint32_t kFirstAskWait = 1000;
    // The first line of what the bound turned away or ended goes out at
    // once, then at most one a minute with the counts; so does the line of
    // disconnect reasons that are not passed on.
    static constexpr uint32_t kNoteInterval = 60000;

    NetServer();
    ~NetServer() override;

    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) const override;

    // INetServer.
    PResult init(const std::string& address, unsigned port, bool useThread) override;
    void shutDown() override;
    PResult bufferPacket(int id, unsigned char* data, unsigned length, unsigned flags) override;
    PResult bufferPacket(int id, BitStream* stream, unsigned flags) override;
    PResult send() override;
    PResult send(int id) override;
    PResult receive(int* id, unsigned char* buffer, unsigned* length) override;
    PResult update(int* id) override;
    void setConnectionTimeOut(unsigned ms) override;
    unsigned getConnectionTimeOut() override;
    void setVersion(unsigned version) override;
    unsigned getVersion() override;
    bool setPassword(const std::string& password) override;
    bool setReconnectPassword(const std::string& password, int places) override;
    bool setReservedPassword(const std::string& password, int places) override;
    std::string getPassword() override;
    void setMaxNumberOfConnections(unsigned count) override;
    unsigned getMaxNumberOfConnections() override;
    bool addAddressToBanList(const std::string& address, const std::string& time) override;
    bool removeAddressFromBanList(const std::string& text) override;
    void clearBanList() override;
    bool getBanList(std::list<std::string>& lines, bool display) override;
    bool getPacketDeliveryStatus(int id, bool& delivered) override;
    PResult closeConnection(int id, unsigned reason, const std::string& text) override;
    unsigned getNumberOfConnections() override;
    uint32_t getTime() override;
    unsigned getMaxPacketSize() override { return kMaxPacketSize; }
    float getPacketDropRatio() override;
    void setPacketDropRatio(float ratio) override;
    void setStatsGatheringEnabled(int id, bool enabled) override;
    bool getStatsGatheringEnabled(int id) override;
    bool getConnectionStatus(int id, ConnectionStatus& status) override;
    bool getPing(int id, int* ms) override;
    bool getConnectionIp(int id, std::string& text) override;
    std::string getServerAddress() override;

    // Further operations of the game server.
    void setName(const std::string& name);
    std::string getName();
    bool addKeyToBanList(const std::string& key, const std::string& time) override;
    bool removeKeyFromBanList(const std::string& key) override;
    void updateBanList(float) override;
    bool isKeyBanned(const std::string& key) override;
    bool getHoldsReservedPlace(int id, bool& holds) override;
    void saveLockouts(std::vector<uint8_t>& out) override;
    bool loadLockouts(const uint8_t* data, std::size_t size, uint32_t elapsedMs) override;
    // Whether the bytes are lock-outs as saveLockouts writes them.
    static bool validLockouts(const uint8_t* data, std::size_t size);
    void closeAdmission() override;
    bool holdId(int id) override;
    void releaseId(int id) override;
    void setJoinSteps(unsigned steps) override;
    void noteJoinStep(int id) override;

    // For tests, benchmarks and fuzz targets, before init: the socket
    // factory (null: the process's one) and the clocks.
    void setSocketManager(vorn::network::ISocketManager* manager) { m_socketManager = manager; }
    void setClocks(MillisecondClock milliseconds, SecondsClock seconds);
    // Reconnect and reserved places as they stand (free reserved places,
    // reconnect places), for the tests.
    int getFreeReservedPlaces();
    int getReconnectPlaces();
    ConnectionState getConnectionState(int id);
    // The id of the open connection of that address and port, or -1: a
    // waiting one is closed without a word to its client.
    int getConnectionIdOf(const vorn::network::ISocket::Address& peer);
    // The connections waiting for their acknowledgement, those not yet
    // joined (the waiting ones with them) and their bound.
    unsigned getWaitingConnections();
    unsigned getUnjoinedConnections();
    unsigned getJoinBound();
    // The most connections not yet joined (the waiting ones with them)
    // that one address held at once since the last call, as each accept
    // left it: what the half that one address may hold is held to.
    unsigned takeMostHeldByOneAddress();
    // The seed of the join debts' sketch, which no one outside may know.
    uint64_t getJoinDebtSeed() const { return m_joinDebts.seed(); }
    // For the tests: each time the kept list of those not joined is used
    // unchanged, it is compared with a fresh one; the differences found.
    void setUnjoinedCheck(bool on) { m_checkUnjoined = on; }
    unsigned getUnjoinedMismatches() const { return m_unjoinedMismatches; }
    // The longest time, in microseconds of the precise clock, that one
    // receive pass of the thread held the server mutex.
    double getLongestPassHold() const { return m_longestPassHold.load(); }

private:
    friend class NetServerThread;
    class Lock;
    // A set of connection ids.
    struct IdSet {
        std::array<uint64_t, kMaxConnections / 64> bits{};
        void clear() { bits.fill(0); }
        void push_back(int id) { bits[static_cast<unsigned>(id) / 64] |= uint64_t{1} << (id % 64); }
        void erase(int id) { bits[static_cast<unsigned>(id) / 64] &= ~(uint64_t{1} << (id % 64)); }
        bool contains(int id) const { return bits[static_cast<unsigned>(id) / 64] >> (id % 64) & 1; }
        bool any() const
        {
            for (const uint64_t word : bits)
                if (word)
                    return true;
            return false;
        }
    };

    // Lines for the debug channel. The receive thread never writes to it (its
    // callbacks belong to the main thread): lines wait here, at most
    // kPendingLogLines of them, until a main-thread call writes them out.
    struct LogLine {
        DebugType kind;
        std::string text;
    };
    static constexpr size_t kPendingLogLines = 64;
    void log(DebugType kind, std::string text);
    // Takes the waiting lines; the caller writes them once the mutex is free.
    std::vector<LogLine> takeLog();
    static void writeLog(const std::vector<LogLine>& lines);
    PResult receiveNext(int* id, unsigned char* buffer, unsigned* length, std::vector<LogLine>& lines);

    // Private steps: the caller holds the server mutex.
    // endWhenShort: the pass ends once a read finds fewer datagrams than
    // it asked for, leaving the rest to the next wait.
    PResult _update(int* id, bool endWhenShort = false);
    void _updateConnections(int* id);
    PResult _closeConnection(int id, unsigned reason, const std::string& text);
    // Closes without a word to the peer (it has said goodbye itself).
    void releaseConnection(int id);
    void storeConnectionEvent(int id, PResult code);
    SWConnection* findConnection(int id);
    SWConnection* findOpenConnection(int id);
    bool isClosing(int id) const
    {
        return id >= 0 && static_cast<unsigned>(id) < kMaxConnections && m_closing.contains(id);
    }
    uint32_t now() const;
    uint32_t senderKey() const;

    void handleDatagram(const unsigned char* data, unsigned size, int* id);
    void handleConnectAcceptAck(int id, SWConnection& c);
    // Connects one whose acknowledgement has found its place.
    void connectAcknowledged(int id, SWConnection& c);
    // Those whose acknowledgement found the cap full wait on; each pass
    // connects them, oldest first, once a place or one that gives way is
    // there, as their clients acknowledge only once.
    std::vector<int> m_heldAcknowledgements;
    void connectHeldAcknowledgements();
    void handleDisconnect(int id, const unsigned char* data);
    PResult handleConnectRequest(const unsigned char* data, unsigned size);
    // One connect request on its way through the admission's steps. Each
    // step that answers the request returns its answer; the places are only
    // counted until acceptNewConnection takes them.
    struct ConnectAdmission {
        vorn::network::ISocket::Address sender;
        uint32_t time = 0;
        uint32_t address = 0;
        int knownId = -1; // the sender's own connection
        int64_t held = 0; // connections that hold a place
        int64_t n = 0;    // the same, less the waiting ones without a place of their own
        bool serverPassword = false;
        bool holder = false;           // a reserved password or the reconnect holder's
        bool reservedPassword = false; // the reserved password itself
        bool reconnectMatches = false; // a right reconnect password while places are kept
        bool takesReserved = false;
        bool askedAgain = false; // from a port turned away lately
        int surplus = kNoJoinPlace; // an acknowledged one past the bound that gives way
        int waitingGivesWay = kJoinPlaceFree;
        int givesWay = kJoinPlaceFree;
    };
    int findOwnConnection(const vorn::network::ISocket::Address& sender);
    void readConnectPasswords(const std::string& password, const std::string& reconnectText, ConnectAdmission& a);
    bool refuseByPassword(const ConnectAdmission& a, PResult& answer);
    PResult answerRepeatedRequest(const ConnectAdmission& a);
    bool countPlaces(ConnectAdmission& a, PResult& answer);
    bool findGiverForId(ConnectAdmission& a, PResult& answer);
    bool keepJoinBound(ConnectAdmission& a, PResult& answer);
    PResult acceptNewConnection(ConnectAdmission& a);
    bool checkPassword(const std::string& text) const;
    bool checkReservedPassword(const std::string& text) const;
    bool checkReconnectPassword(const std::string& text) const;
    int checkVersion(uint32_t protocol, uint32_t game) const;
    void recordPasswordFailure(int reason);
    // A connection that holds one of the places of those not yet joined.
    bool isUnjoined(int id, const SWConnection& c) const;
    // Those connections, with their stage and how many their address holds
    // (the waiting ones without a reserved or reconnect place apart: they
    // are followed one by one, below).
    static constexpr int kWaitingStage = 0;  // waiting for its acknowledgement
    static constexpr int kSteplessStage = 1; // connected, no join step taken
    static constexpr int kSteppedStage = 2;  // took a step, owes another
    static constexpr int kGoneStage = 3;     // chosen to give way in this request
    struct Unjoined {
        uint32_t address = 0;
        int id = 0;
        int stage = kWaitingStage;
        uint32_t since = 0; // the accept, else the acknowledgement or last step
        uint32_t grace = 0; // about a round trip of its own (firstStepGrace)
        unsigned held = 0;  // unjoined connections of its address
        unsigned slot = 0;  // its address's in m_held
        bool acceptedInPass = false;
    };
    // Kept from one request to the next and built again only once
    // something it follows from changed (markUnjoinedStale: a connection
    // added, acknowledged, closed, ended, a join step, the pass's accepts
    // forgotten); read by the steps after ensureUnjoined
    // (m_unjoinedAcknowledged: those past the waiting stage). Floods are
    // mostly requests that change nothing.
    void collectUnjoined();
    void ensureUnjoined();
    void markUnjoinedStale() { m_unjoinedStale = true; }
    // After what may move what connection `c` owes (its owedSince before).
    void noteOwed(const SWConnection& c, uint32_t before);
    bool m_unjoinedStale = true;
    uint64_t m_unjoinedGeneration = 0;
    std::vector<Unjoined> m_unjoined; // reused, as requests come in floods
    // From the same walk: those leaving.
    int64_t m_leavingCount = 0;
    // Each open connection's id by its address and port (bytes 2-7 of its
    // address), for a request's own connection: open addressing, kept as
    // connections come and close.
    struct PeerIndex {
        static constexpr unsigned kBits = 9;
        static constexpr unsigned kSlots = 1u << kBits;
        struct Slot {
            uint64_t key = 0;
            int16_t id = -1;
        };
        std::array<Slot, kSlots> slots{};
        uint64_t multiplier = SourceTable::randomKey() | 1;
        unsigned home(uint64_t key) const { return static_cast<unsigned>((key * multiplier) >> (64 - kBits)); }
        void insert(uint64_t key, int id);
        void erase(uint64_t key, int id);
        // Calls visit(id) for each id under the key until it returns true.
        template <typename Visit>
        int find(uint64_t key, Visit visit) const
        {
            for (unsigned at = home(key); slots[at].id >= 0; at = (at + 1) & (kSlots - 1))
                if (slots[at].key == key && visit(slots[at].id))
                    return slots[at].id;
            return -1;
        }
        void clear() { slots.fill(Slot{}); }
    };
    static_assert(PeerIndex::kSlots >= 2 * kMaxConnections);
    PeerIndex m_peerIndex;
    // The waiting connections without a reserved or reconnect place: out of
    // the list above, so that a flood of them never has it built again,
    // and out of the walk of every pass. Two lists through their ids, by
    // the last datagram heard from each (its time-out, and who gives way)
    // and by its last ping, each oldest first; and how many each address
    // holds, with how many addresses hold each count.
    struct IdList {
        std::array<int16_t, kMaxConnections> prev{};
        std::array<int16_t, kMaxConnections> next{};
        int head = -1;
        int tail = -1;
        unsigned size = 0;
        void pushBack(int id);
        void pushFront(int id);
        void remove(int id);
    };
    IdList m_waitingHeard;
    IdList m_waitingPinged;
    // And by their accept: however often its client asks again, a waiting
    // one ends the connection time-out after its accept.
    IdList m_waitingAccepted;
    struct AddressCounts {
        static constexpr unsigned kBits = 9;
        static constexpr unsigned kSlots = 1u << kBits;
        struct Slot {
            uint32_t address = 0;
            uint16_t count = 0;
        };
        std::array<Slot, kSlots> slots{};
        uint64_t multiplier = SourceTable::randomKey() | 1;
        unsigned home(uint32_t address) const
        {
            return static_cast<unsigned>((address * multiplier) >> (64 - kBits));
        }
        unsigned count(uint32_t address) const;
        // The count after the change.
        unsigned add(uint32_t address);
        unsigned remove(uint32_t address);
    };
    static_assert(AddressCounts::kSlots >= 2 * kMaxConnections);
    AddressCounts m_waitingHeld;
    std::array<uint16_t, kMaxConnections + 1> m_waitingByHeld{};
    unsigned m_waitingMost = 0;
    unsigned m_waitingNewInPass = 0; // of them, accepted in this pass
    IdSet m_waiting;
    bool isWaitingPlain(int id) const { return id >= 0 && m_waiting.contains(id); }
    void listWaiting(int id, const SWConnection& c);
    void unlistWaiting(int id);
    // A datagram from the connection's client.
    void heardFrom(int id, SWConnection& c, uint32_t time);
    // Pings the waiting ones due and closes the silent ones.
    void updateWaiting(int* id, uint32_t time);
    // The first of those whose address holds the most, for the bound's line.
    uint32_t m_mostHeldAddress = 0;
    unsigned m_mostHeld = 0;
    // Those that would give way to anyone change only at the next of their
    // graces' ends.
    void countLagging(uint32_t time);
    bool m_laggingChanges = false;
    uint32_t m_laggingChangesAt = 0;
    // acknowledgedGiver's choice for each stage over all newcomers (one
    // holding fewer than the chosen's address gets it), kept while the
    // list, the debts and every grace the choice follows from stand.
    struct Givers {
        bool valid = false;
        uint64_t generation = 0;
        uint64_t clearings = 0;
        uint64_t changes = 0;
        unsigned bound = 0;
        bool timed = false;
        uint32_t until = 0;
        // [0] stepless past their grace, [1] stepped and stalling, [2]
        // stepless past their grace and kFirstAskWait.
        int id[3] = {-1, -1, -1};
        unsigned held[3] = {0, 0, 0};
    };
    Givers m_givers;
    void chooseGivers(uint32_t time);
    uint32_t steppedGrace(const Unjoined& u, uint32_t time);
    int acknowledgedGiverByWalk(uint32_t address, unsigned own, bool askedAgain);
    bool m_checkUnjoined = false;
    unsigned m_unjoinedMismatches = 0;
    void checkWaiting();
    void checkUnjoined();
    // How many each address holds, by address, as collectUnjoined found
    // them: open addressing; a slot is empty unless it bears the stamp of
    // the last collect. The multiplier is drawn at random, so that no one
    // outside can pick addresses that share slots.
    struct HeldSlot {
        uint32_t address = 0;
        uint16_t count = 0;
        uint16_t stamp = 0;
    };
    static constexpr unsigned kHeldBits = 9;
    static constexpr unsigned kHeldSlots = 1u << kHeldBits;
    static_assert(kHeldSlots >= 2 * kMaxConnections);
    std::array<HeldSlot, kHeldSlots> m_held{};
    uint16_t m_heldStamp = 0;
    uint64_t m_heldMultiplier = SourceTable::randomKey() | 1;
    unsigned heldSlotOf(uint32_t address) const;
    unsigned m_mostHeldByOne = 0;
    unsigned m_unjoinedAcknowledged = 0;
    unsigned m_unjoinedLagging = 0; // acknowledged ones late for their next step
    unsigned m_waitingInPass = 0;   // listed waiting ones accepted in this pass
    // The acknowledged ones not joined of the address (the places it holds
    // while joining); with its waiting ones, for the bound's line.
    unsigned heldBy(uint32_t address) const;
    unsigned heldWithWaiting(uint32_t address) const;
    // `wait`: what a stepless one's grace gains for this newcomer (kFirstAskWait or 0).
    int ownStalledGiver(uint32_t address, uint32_t time, uint32_t wait) const;
    uint32_t firstStepGrace(const SWConnection& c) const;
    // For a new connection from the address: kJoinPlaceFree, the id of the
    // connection that gives way to it, or kNoJoinPlace. joinPlaceFor: a
    // place among the acknowledged ones (free below the bound);
    // acknowledgedGiver: one that gives way whatever the bound;
    // waitingGiver: a waiting one, for an id. `own`: connections of the
    // address not to count (one acknowledging counts itself out).
    static constexpr int kJoinPlaceFree = -1;
    static constexpr int kNoJoinPlace = -2;
    int joinPlaceFor(uint32_t address, unsigned bound, bool askedAgain = false);
    int acknowledgedGiver(uint32_t address, unsigned own = 0, bool askedAgain = false);
    int waitingGiver(uint32_t address);
    // An acknowledgement of a connection without a reserved or reconnect
    // place: false when the limit is reached without it.
    bool acknowledgementFindsPlace();
    // The same within the cap of those not joined: false when it must wait
    // on; one that gives way to it is ended.
    bool acknowledgementFindsJoinPlace(int id, const SWConnection& c, bool noteRefusal = true);
    unsigned joinBound() const { return m_maxConnections / 4 > 0 ? m_maxConnections / 4 : 1; }
    unsigned halfPlaces() const { return m_maxConnections / 2 > joinBound() ? m_maxConnections / 2 : joinBound(); }
    // Those not joined, the waiting ones with them, hold at most three
    // quarters of the places: beyond it a newcomer takes a waiting one's place.
    unsigned unjoinedCap() const
    {
        return m_maxConnections * 3 / 4 > joinBound() ? m_maxConnections * 3 / 4 : joinBound();
    }
    uint32_t waitingTimeOut() const;
    // Ends a connection that has not joined: one still waiting is closed,
    // the game never heard of it; a connected one is left to the game with a
    // time-out, and holds no place from now on.
    // forAddress: the newcomer's address, to which its own give way without a debt.
    void endUnjoined(int id, uint32_t forAddress = 0);
    // The connections of each address ended before they joined, counted for
    // at least kJoinDebtTime after each: a sketch that may read too high for
    // an address that shares all its cells with others, never too low, so
    // that no number of addresses makes it forget one.
    FailureSketch m_joinDebts{SourceTable::randomKey(), kJoinDebtTime};
    unsigned joinDebt(uint32_t address, uint32_t time);
    // The ports (with their addresses) whose requests were turned away
    // lately, as a sketch that may read high, never low.
    FailureSketch m_askedAgain{SourceTable::randomKey(), kAskedAgainSpan};
    static uint32_t askedAgainKey(const vorn::network::ISocket::Address& sender);
    bool askedAgain(const ConnectAdmission& a);
    // The addresses turned away lately, as the same kind of sketch.
    FailureSketch m_refusedAddresses{SourceTable::randomKey(), kAskedAgainSpan};
    void noteRefused(const ConnectAdmission& a);
    // Whether a newcomer (its count, with the debt that counts for it)
    // takes a stepless one's place at the end of its grace, or only
    // kFirstAskWait later.
    bool takesAtGrace(uint32_t address, unsigned newcomer, bool askedAgain, uint32_t time);
    // Whether the address of connection `id` owes a debt: read once and
    // kept for the connection while the sketch's counts keep it so.
    struct DebtSeen {
        uint32_t address = 0;
        bool valid = false;
        bool owes = false;
        uint64_t clearings = 0;
        uint64_t changes = 0;
    };
    std::array<DebtSeen, kMaxConnections> m_debtSeen{};
    bool owesJoinDebt(int id, uint32_t address, uint32_t time);
    void addJoinDebt(uint32_t address, uint32_t time);
    // The bound's line: requests left unanswered, connections closed for
    // newer ones, connections whose join step did not come in time. Reads
    // the connections as collectUnjoined last found them.
    enum JoinNote : std::size_t { kJoinRefused, kJoinGaveWay, kJoinTimedOut };
    void noteJoinBound(uint32_t time, JoinNote what);
    void writeJoinNote(uint32_t time);
    void writeReasonNote(uint32_t time);
    // id: the connection whose queue overflowed now, or -1 for the sum.
    void writeOverflowNote(uint32_t time, int id);

    PResult sendServerInfo();
    bool allowServerInfo(uint32_t address, uint32_t time);
    bool m_infoWindowStarted = false;
    uint32_t m_infoWindowStart = 0;
    uint32_t m_infoWindowReplies = 0;
    PResult sendConnectAccept(int id);
    PResult sendConnectDenied(int32_t reason);
    PResult sendPingRequest(int id, SWConnection& c);
    // A connection that has not acknowledged its accept is sent no more
    // bytes than its client sent it: whoever forges a request with another
    // address as its sender gets nothing reflected onto it. Its credit is
    // what it sent less what it was sent; a datagram that does not fit
    // stays unsent (a close then goes without its disconnects).
    std::array<uint32_t, kMaxConnections> m_credit{};
    bool spendCredit(int id, const SWConnection& c, uint32_t bytes);

    // The thread waits on the socket and on an event descriptor, which the
    // end of the thread signals so that the wait ends at once.
    bool startReceiveThread();
    void endReceiveThread();
    // One pass of the receive thread; false once the stop flag is seen.
    bool receivePass();

    Mutex m_mutex;
    Mutex m_stopMutex;
    std::atomic<int> m_mainWaiting{0};
    std::atomic<double> m_longestPassHold{0.0};

    std::map<int, std::unique_ptr<SWConnection>> m_connections;
    // The same connections by id, for the lookups of every send and notice.
    std::vector<SWConnection*> m_connectionById;
    IdSet m_occupied; // the ids in it
    void indexConnection(int id, SWConnection* connection);
    // The connections that were given a packet and may not have sent it
    // yet: a send goes through these only, in id order.
    std::vector<uint64_t> m_sendPending;
    // A send's batch: every datagram, and each connection's share of it.
    struct StagedSend {
        SWConnection* connection;
        int id;
        unsigned first;
        unsigned count;
    };
    std::vector<vorn::network::ISocket::Outgoing> m_outgoing;
    std::vector<StagedSend> m_staged;
    int m_receiveCursor = 0; // id from which the next receive continues
    // The connections that may have something in their receive queue: set
    // whenever one may have been given something, cleared when a receive
    // finds its queue empty; a receive visits these only, in id order.
    std::vector<uint64_t> m_receivePending;
    void noteReceivePending(int id);
    // Closed connections leave at the next pass; until then they hold no
    // place, and their ids are taken back at once when a request needs one.
    std::vector<int> m_closeList;
    IdSet m_closing; // the same ids, for a look-up at every datagram
    std::deque<int> m_freeIds;
    // Ids the game holds for its bots: never among the free ones.
    IdSet m_heldIds;
    void removeClosedConnections();
    // The connections accepted in this pass: their clients cannot have
    // answered the requests read behind theirs, so they give way to none.
    IdSet m_acceptedInPass;
    unsigned m_maxConnections = kDefaultMaxConnections;
    unsigned m_joinSteps = 0;
    // When a connection last took its last join step: players that joined
    // within a step's time of it are part of the burst still joining.
    bool m_joinedOnce = false;
    uint32_t m_lastJoinAt = 0;
    Packet m_receivePacket;
    std::unique_ptr<unsigned char[]> m_receiveBuffer; // kReceiveBatch datagrams
    std::vector<vorn::network::ISocket::Incoming> m_incoming;
    std::vector<vorn::network::ISocket*> m_waitSockets;
    double m_lastPassAt = -1.0; // precise clock at the start of the last pass
    std::unique_ptr<vorn::network::ISocket> m_socket;
    vorn::network::ISocketManager* m_socketManager = nullptr;
    bool m_initialised = false;
    bool m_stop = false;
    // Set by closeAdmission and once shutDown begins: connect requests go
    // unanswered from then on.
    bool m_admissionClosed = false;
    int m_wakeDescriptor = -1;
    std::string m_name;
    unsigned m_version = 0;
    uint32_t m_connectionTimeOut = kDefaultConnectionTimeOut;
    std::string m_password;
    std::string m_reconnectPassword;
    std::string m_reservedPassword;
    MillisecondClock m_clock;
    uint32_t m_startTime;
    bool m_useThread = true;
    BanList m_banList;
    int m_reconnectPlaces = 0;
    int m_reservedPlaces = 0;
    int m_freeReservedPlaces = 0;
    int32_t m_reconnectWindow = 0;
    std::unique_ptr<NetServerThread> m_thread;
    bool m_housekeepingStarted = false;
    uint32_t m_lastHousekeeping = 0;
    std::string m_localAddress;
    std::vector<LogLine> m_pendingLog;
    unsigned m_droppedLogLines = 0;

    SendRateLimiter m_infoReplies{kReplyBurst, kReplyInterval};
    SendRateLimiter m_accepts{kReplyBurst, kReplyInterval};
    PasswordLockout m_lockout{kPasswordFailures, kPasswordWindow, kPasswordLockOut};
    // The addresses the process before told its reconnect password (sorted)
    // with the wrong ones each gave in this window, those this one tells it
    // (set by closeAdmission, carried on), and what is left of the strange
    // addresses' wrong ones.
    std::vector<uint32_t> m_toldAddresses;
    std::vector<uint8_t> m_toldWrong;
    std::vector<uint32_t> m_tellingAddresses;
    unsigned m_strangeGuessesLeft = kStrangeReconnectGuesses;
    LineBudget<1> m_strangeNote{PasswordLockout::kLineInterval};
    LineBudget<1> m_toldNote{PasswordLockout::kLineInterval};
    // Whether the reconnect text opens a reconnect place, counting a wrong one.
    bool readReconnectPassword(const std::string& text, uint32_t address, uint32_t time);
    // Which told players are back on a kept place (one entry each, as
    // m_toldAddresses), how many are not, and the addresses not told that
    // took one (a player who moved: one each).
    std::vector<uint8_t> m_toldBack;
    unsigned m_toldNotBack = 0;
    std::vector<uint32_t> m_strangersBack;
    void resetReturns();
    // The waiting connections whose request carried a right reconnect
    // password while places were kept: at their acknowledgement they may
    // take a kept place (takeKeptPlace), else they join as newcomers.
    IdSet m_returning;
    // The waiting connections whose request asked again from its port: at
    // their acknowledgement, held or not, their address's debt counts for
    // nothing either.
    IdSet m_askedAgainIds;
    bool takeKeptPlace(uint32_t address);
    int toldIndex(uint32_t address) const;
    bool reconnectTakenFrom(uint32_t address, uint32_t time);
    void spendStrangeGuess(uint32_t address, uint32_t time);
    void spendToldGuess(std::size_t told, uint32_t address, uint32_t time);
    LineBudget<3> m_joinNote{kNoteInterval};
    // The address that held the most unjoined places since the last line.
    struct JoinNoteHolder {
        uint32_t address = 0;
        unsigned held = 0;
    };
    JoinNoteHolder m_joinNoteHolder;
    // Disconnects whose reason is not passed on, and the last one's connection and reason.
    LineBudget<1> m_reasonNote{kNoteInterval};
    int m_reasonNoteId = 0;
    int32_t m_reasonNoteReason = 0;
    LineBudget<1> m_overflowNote{kNoteInterval};
};

} // namespace vorn::mox2::io
