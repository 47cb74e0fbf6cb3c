#pragma once
// The remote administration server: administration tools connect over TCP,
// answer a login challenge, then exchange counted string lists with named
// services (the console services among them). The server driver creates one
// Server, adds the services and calls run() once per frame; sockets never
// block and no thread is started.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/diagnostics/Debug.h"

namespace vorn::mox2::io {

class Server;

// Limits of the server. The port faces the network and grants full control,
// so every size a peer announces and every resource it can hold is bounded.
struct RemoteAdminSettings {
    // Connections at once, logged in or not. When all are taken, a newcomer
    // takes the place of a connection still at its login
    // (chooseConnectionToDrop); when every one has logged in, or the
    // newcomer's address holds its share already, the newcomer is closed at
    // once. A logged-in connection is never dropped for a newcomer.
    int maxConnections = 8;
    // Connections from one address that have not logged in yet; more are
    // closed at once, so one host cannot fill the server with silent peers.
    int maxPendingPerAddress = 2;
    // Seconds over which the connections of an address that the server had
    // to close because they held a place without logging in (dropped for a
    // newcomer, or at the login time-out) count against it, fading by a
    // factor e over this time: places are taken first from such addresses.
    double silentCloseTime = 120.0;
    // Least seconds between two log lines of one kind of event a peer can
    // cause once per connection (connections refused or dropped for these
    // limits, failed logins, lock-outs); what happens between is summed up.
    double limitReportInterval = 60.0;
    // Seconds a connection has to complete its login.
    double loginTimeout = 10.0;
    // Failed logins from one address before it is locked out...
    int maxFailedLogins = 3;
    // ...for this many seconds; a failure older than this is forgotten.
    double lockOutTime = 60.0;
    // Addresses whose failures, and whose silent connections closed, are
    // remembered; beyond, the oldest failure of an address not locked out,
    // or the most faded count, goes. When every address remembered is
    // locked out, the others share one count of failures and are locked
    // out together when it reaches maxFailedLogins.
    std::size_t maxTrackedAddresses = 1024;
    // Longest user name or password a peer may announce (terminator included).
    std::uint32_t maxLoginLength = 4096;
    // Longest message string, strings per message, and bytes of one message.
    std::uint32_t maxStringLength = 64 * 1024;
    std::uint32_t maxStringCount = 1024;
    std::uint32_t maxMessageBytes = 1024 * 1024;
    // Work one connection may do in one poll, so that no client can stall
    // the frame: messages dispatched, and bytes received and sent. What is
    // left waits in the socket for the next poll.
    std::uint32_t maxMessagesPerPoll = 8;
    std::size_t maxReadPerPoll = 64 * 1024;
    std::size_t maxWritePerPoll = 64 * 1024;
    // The clock for time-outs and lock-outs, in seconds; the precise clock
    // unless set.
    std::function<double()> clock;
};

// Switches the non-blocking flag of the descriptor on or off; true when the
// flags could be set.
bool setBlockingMode(int descriptor, bool nonBlocking);

// A connection still at its login, as the choice of whom to drop sees it.
struct WaitingConnection {
    std::string address;
    double acceptTime = 0.0;
};

// Every place is taken and a newcomer from `newcomer` arrives: the index in
// `waiting` of the connection whose place it takes, or nothing when the
// newcomer is the one refused. The place comes from the address holding
// the most waiting connections; of those holding equally many, from the one
// whose silent connections the server had to close most often lately
// (`silentCloses`), then from the one waiting longest; the address's oldest
// connection goes. A newcomer whose address holds as many already is
// refused. The handshake proves an address, so peers that rotate over many
// addresses and hold places until they are closed leave a count on each,
// and a newcomer from an address without one keeps his place until he logs
// in, however many come after him; among addresses without a count, the
// oldest place goes first.
std::optional<std::size_t> chooseConnectionToDrop(const std::vector<WaitingConnection>& waiting,
                                                  const std::string& newcomer,
                                                  const std::function<double(const std::string&)>& silentCloses);

// A named service. The server writes the connection count; the services'
// answers are not used by the server.
class ServerService {
public:
    explicit ServerService(const std::string& name) : mName(name) {}
    virtual ~ServerService() = default;

    // A request that expects a reply.
    virtual bool handleMessage(std::list<std::string>& message, std::list<std::string>& reply) = 0;
    // A one-way message.
    virtual bool handleMessage(std::list<std::string>& message) = 0;
    // Appends the strings to push to the client now.
    virtual bool getMessageToSend(std::list<std::string>& out) = 0;
    // End of one server poll.
    virtual bool handleUpdate() = 0;

    const std::string& getName() const { return mName; }
    int getConnectionCount() const { return mConnectionCount; }
    void setConnectionCount(int count) { mConnectionCount = count; }

private:
    int mConnectionCount = 0;
    std::string mName;
};

// One accepted client: the login exchange and the framing of messages.
class ServerConnection {
public:
    static constexpr int kChallengeSize = 10;
    static constexpr std::size_t kReceiveBufferSize = 4096;

    enum class State {
        SendChallenge,
        ReceiveUserLength,
        ReceiveUser,
        ReceivePasswordLength,
        ReceivePassword,
        SendVerdict,
        ReceiveCount,
        ReceiveLength,
        ReceiveData,
        Dispatch,
        Send,
        SendData,
    };

    ServerConnection(Server* server, int socket, const std::string& user, const std::string& password);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Closes the socket and marks the connection for removal; answers false.
    bool close();
    // Received user and password equal the expected ones (constant time).
    bool authenticateUser() const;
    // Advances the state machine until the socket would block.
    bool run();

    bool isClosed() const { return mClosed; }
    bool isLoggedIn() const { return mLoggedIn; }
    State getState() const { return mState; }
    // Peer address text, for logs and lock-outs.
    const std::string& getPeerAddress() const { return mPeerAddress; }
    void setPeerAddress(const std::string& address) { mPeerAddress = address; }
    double getAcceptTime() const { return mAcceptTime; }
    void setAcceptTime(double time) { mAcceptTime = time; }

private:
    enum class Io { Done, Again, Closed };

    // Receives into `target` until it holds `size` bytes, across polls;
    // Again also when this poll's read budget is spent.
    Io receiveExactly(std::string& target, std::size_t size);
    Io receiveWord(std::uint32_t& value);
    // Sends mPacked from mSent on; Done when all of it went out, Again also
    // when this poll's write budget is spent.
    Io sendPacked();
    bool makeChallenge();
    std::string unscramble(const std::string& raw) const;
    void dispatch();
    void packOutgoing();
    // Counts a failed login for the address, logs it and closes.
    bool refuseLogin(const char* why, bool sendVerdict);

    // One state's work in run(): nothing when the next state follows in the
    // same poll, or what run answers (true: wait for the next poll).
    std::optional<bool> runState(const RemoteAdminSettings& limits);
    // Nothing once the transfer is done; true to wait, false once closed.
    std::optional<bool> afterIo(Io io);
    std::optional<bool> sendChallenge();
    std::optional<bool> receiveLoginLength(const RemoteAdminSettings& limits);
    std::optional<bool> receiveUser();
    std::optional<bool> receivePasswordAndLogIn();
    // The verdict or a message: once it is out, the next message is awaited.
    std::optional<bool> sendThenListen();
    std::optional<bool> receiveStringCount(const RemoteAdminSettings& limits);
    std::optional<bool> receiveStringLength(const RemoteAdminSettings& limits);
    std::optional<bool> receiveString();
    std::optional<bool> collectOutgoing();

    Server* mServer;
    bool mClosed = false;
    bool mLoggedIn = false;
    State mState = State::SendChallenge;
    int mSocket;
    std::string mPeerAddress;
    double mAcceptTime = 0.0;

    std::string mPartial;            // bytes of the 4-byte word or login text being received
    std::uint32_t mStringLength = 0;
    std::uint32_t mStringCount = 0;
    std::uint32_t mMessageBytes = 0;
    std::uint32_t mUserLength = 0;
    std::uint32_t mPasswordLength = 0;
    std::string mStringBuffer;
    std::list<std::string> mReceivedStrings;
    std::list<std::string> mOutgoingStrings;
    bool mFromDispatch = false;
    // How many of each service's pushed strings this connection has sent in
    // the current poll: a service offers them for the whole poll, and a
    // connection that answers several requests in it sends each one once.
    std::map<const ServerService*, std::size_t> mPushedThisPoll;
    std::size_t mSent = 0;
    std::vector<unsigned char> mPacked;

    // What is left of this poll's work (reset by every run).
    std::uint32_t mMessagesLeft = 0;
    std::size_t mReadLeft = 0;
    std::size_t mWriteLeft = 0;

    std::string mExpectedUser;
    std::string mExpectedPassword;
    std::string mReceivedUser;
    std::string mReceivedPassword;
    unsigned char mChallenge[kChallengeSize] = {};
};

class Server {
public:
    // Connections the system keeps waiting between two polls; one is
    // accepted per poll, so a newcomer waits at most this many frames behind
    // connections that are refused at once. A queue that is full drops the
    // newcomer's handshake, which his system tries again only seconds later:
    // the queue holds more than a flood of silent peers from many addresses
    // keeps open, so that an administrator waits his turn instead.
    static constexpr int kListenBacklog = 256;

    Server(const std::string& address, int port, const std::string& user, const std::string& password,
           RemoteAdminSettings settings = RemoteAdminSettings());
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Enters the service under its name, replacing an entry of that name;
    // true when the name was new. The server never deletes services.
    bool addService(ServerService* service);
    ServerService* getService(const std::string& name) const;
    // One poll; false only when the listening socket could not be set up in
    // this poll (the next poll tries again).
    bool run();

    bool isListening() const { return mListening; }
    // The port actually bound (the configured one, or the system's choice
    // for port 0); 0 while not listening.
    int getListeningPort() const { return mBoundPort; }
    std::size_t getConnectionCount() const { return mConnections.size(); }
    const RemoteAdminSettings& getSettings() const { return mSettings; }
    const std::map<std::string, ServerService*>& getServices() const { return mServices; }

    double now() const;
    // Connections refused, dropped or timed out for the limits. These and
    // the failed logins and lock-outs below are lines a peer can cause once
    // per connection: the first of each group after a quiet interval is
    // logged as it happens, the rest summed up once the interval has passed.
    enum class LimitEvent { Dropped, RefusedFull, RefusedShare, TimedOut };
    void noteLimit(LimitEvent event, const std::string& address);
    // Login failures by address: the connections report (and say why, for
    // the log), the server locks out.
    bool isLockedOut(const std::string& address);
    void recordLoginFailure(const std::string& address, const char* why);
    void recordLoginSuccess(const std::string& address);
    // The addresses that count failed logins or are locked out, and the
    // count of those without a place, with the seconds since their last
    // failure and left of their lock-out (in milliseconds): a state the
    // server's next process takes over. loadLockouts takes one `elapsedMs`
    // after it was saved, drops what has run out meanwhile and holds a
    // lock-out to this server's length; false, and nothing changed, for
    // bytes that are not such a state.
    void saveLockouts(std::vector<unsigned char>& out) const;
    bool loadLockouts(const unsigned char* data, std::size_t size, std::uint32_t elapsedMs);
    // Whether the bytes are lock-outs as saveLockouts writes them.
    static bool validLockouts(const unsigned char* data, std::size_t size,
                              const RemoteAdminSettings& settings = RemoteAdminSettings());
    // A connection closed because no secure random bytes came for its challenge.
    void noteNoChallenge();
    // Counts a connection of the address closed because it held a place
    // without logging in: dropped for a newcomer or timed out.
    void recordSilentClose(const std::string& address);
    // Such closes of the address lately, faded over silentCloseTime.
    double silentCloses(const std::string& address) const;

private:
    struct FailureRecord {
        int failures = 0;
        double lastFailure = 0.0;
        double lockedUntil = 0.0;
    };
    struct SilentRecord {
        double count = 0.0;
        double last = 0.0;
    };
    // One group of log lines: the first event after a quiet interval is
    // written as it happens, the others counted by kind for one sum.
    struct LineGroup {
        const char* what = "";          // the events in the sum ("failed logins")
        std::vector<const char*> kinds; // each kind in the sum, when there are several
        bool audit = false;             // kept whoever silenced the debug channel
        DebugType severity = DT_Warning;
        std::vector<int> counts;
        double lastLine = 0.0;
        bool anyLine = false;
    };

    bool startListening();
    void acceptOne();
    // Frees a record for a new failing address; false when every one left
    // is locked out.
    bool makeRoomForFailure(double time);
    // Makes room for a newcomer from `address`; false when it must be refused.
    bool admit(const std::string& address);
    void updateConnectionCounts();
    double faded(const SilentRecord& record) const;
    // True when the event's line is to be written now; else it is counted.
    bool lineDue(LineGroup& group, std::size_t kind);
    // Writes the group's sum once an interval has passed.
    void flushLines(LineGroup& group);
    static void writeLine(const LineGroup& group, const std::string& text);

    std::string mAddress;
    int mPort;
    bool mListening = false;
    int mSocket = -1;
    int mBoundPort = 0;
    std::map<std::string, ServerService*> mServices;
    std::list<std::unique_ptr<ServerConnection>> mConnections;
    std::string mUser;
    std::string mPassword;
    RemoteAdminSettings mSettings;
    std::map<std::string, FailureRecord> mFailures;
    // The failures of addresses that found every record locked out.
    FailureRecord mUntracked;
    std::map<std::string, SilentRecord> mSilent;
    LineGroup mLimitLines;
    LineGroup mFailureLines;
    LineGroup mLockOutLines;
    LineGroup mChallengeLines;
    bool mStartFailureReported = false;
};

} // namespace vorn::mox2::io
