#pragma once
// One client of the game server: its send and receive streams, the stream
// managers that write and read the sections of each game packet, the record
// of what every sent packet carried (paired with the transport's delivery
// notices in sending order), the client's round trip and bandwidth class.
//
// A game packet is a 6-bit mask of the sections it holds followed by those
// sections in manager id order: player actions, game events, ghosts,
// downloads. No lengths separate them.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "net/bitstream/BitStream.h"
#include "net/connection/DownloadManager.h"
#include "net/connection/GameEventManager.h"
#include "net/connection/GhostManager.h"
#include "net/connection/PlayerAction.h"
#include "net/connection/StreamManager.h"
#include "net/connection/StringManager.h"

namespace vorn::qz {

// The game's bandwidth classes 0 to 5; the game names their values.
enum ConnectionType : int;
inline constexpr int kConnectionTypes = 6;
using ConnectionTypeLimits = std::array<int32_t, 6>;

// The six bandwidth classes' rows; made on first use, from the simulation
// rate as it is then.
const std::array<ConnectionTypeLimits, kConnectionTypes>& g_connectionTypes();

class ClientConnection {
public:
    static constexpr int kMaxStreamManagers = 6;
    static constexpr unsigned kStreamBytes = 1024;
    static constexpr unsigned kEventBudget = 250;
    static constexpr int kPingSamples = 32;
    static constexpr float kPingSampleCeiling = 1.5f;
    static constexpr int kMaxPingMs = 1023;
    static constexpr int kRoundsPerAdjust = 8;

    struct StreamManagerStats {
        uint32_t lastPacketBytes = 0;
        uint32_t totalBytes = 0;
    };

    ClientConnection();
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void addStreamManager(IStreamManager* manager);
    IStreamManager* getStreamManager(int id) const;
    int streamManagerCount() const { return static_cast<int>(m_streamManagers.size()); }
    void setConnectionId(int id);
    int getConnectionId() const { return m_connectionId; }
    INetClientPlayer* getPlayer() const { return m_player; }
    void setPlayer(INetClientPlayer* player);
    // Types outside 0 to 5 are ignored.
    void setConnectionType(int type);
    ConnectionType getConnectionType() const { return m_connectionType; }
    void setServerUpdateRate(int rate) { m_typeLimits[1] = rate; }
    int getServerUpdateRate() const { return m_typeLimits[1]; }
    void setServerPacketSize(int size) { m_typeLimits[3] = size; }
    int getServerPacketSize() const { return m_typeLimits[3]; }
    const ConnectionTypeLimits& getTypeLimits() const { return m_typeLimits; }
    // With a text its first 10 bytes; with null 9 fresh random letters and
    // a zero. Null when the system gives no random bytes.
    const char* initChallengeString(const char* text);
    const char* getChallenge() const { return m_challenge; }
    // The client acknowledged the world database; its ghost manager applies
    // the client's own controlled object from now on.
    void setClientReady(bool ready);
    bool isClientReady() const { return m_clientReady; }

    void newPacket(int packetSize);
    bool transmitMsgs();
    // A connection the game is closing writes only its game events (the
    // rest of the world is no longer its business), and sends a packet each
    // time while any of them is not yet delivered.
    void setEventsOnly(bool on) { m_eventsOnly = on; }
    bool processReceivedPacket();
    // Reads the sections the last header announced, in id order; false at
    // the first that is malformed.
    bool processReceivedSections();
    bool handlePacketStatusNotification(bool& delivered);
    void resetStreamManagerStats();
    void outputStreamManagerStats() const {}

    mox2::io::BitStream& sendStream() { return *m_sendStream; }
    mox2::io::BitStream& receiveStream() { return *m_receiveStream; }
    // Puts a received packet into the receive stream for reading; false when
    // it does not fit.
    bool setReceivedPacket(const void* bytes, unsigned count);
    PlayerActionManager& playerActions() { return *m_playerActionManager; }
    GameEventManager& gameEvents() { return *m_gameEventManager; }
    GhostManager& ghosts() { return *m_ghostManager; }
    DownloadManager& downloads() { return *m_downloadManager; }
    StringManager& strings() { return *m_stringManager; }
    const std::deque<PacketStatus>& packetStatusQueue() const { return m_packetStatusQueue; }
    const std::vector<StreamManagerStats>& streamManagerStats() const { return m_streamManagerStats; }
    uint32_t packetCounter() const { return m_packetCounter; }
    const PacketStatus& lastHeader() const { return m_lastHeader; }
    double smoothedPing() const { return m_smoothedPing; }

    static bool m_useAutoPingAdjust;

    float m_connectTime = 0.0f;
    bool m_databaseSent = false;
    bool m_inSync = true;
    int32_t m_updateRate = 20;
    int32_t m_packetSize = 1400;
    float m_sendTimer = 0.0f;
    int32_t m_updateSlot = -1;
    bool m_sendBufferFull = false;
    bool m_debugPacketCounter = false;
    int32_t m_transportPing = 0;
    int32_t m_debugValue = -1;
    bool m_levelCheckOk = false;
    // The game server's state-mask pass whose changes this client's ghosts
    // have taken (the server counts its passes).
    uint32_t m_maskPassTaken = 0;

private:
    void adjustInterpolationTime();

    INetClientPlayer* m_player = nullptr;
    bool m_clientReady = false;
    bool m_eventsOnly = false;
    PlayerActionManager* m_playerActionManager = nullptr;
    GameEventManager* m_gameEventManager = nullptr;
    GhostManager* m_ghostManager = nullptr;
    DownloadManager* m_downloadManager = nullptr;
    std::unique_ptr<StringManager> m_stringManager;
    std::deque<PacketStatus> m_packetStatusQueue;
    std::vector<IStreamManager*> m_streamManagers;
    std::vector<StreamManagerStats> m_streamManagerStats;
    uint32_t m_packetCounter = 0;
    PacketStatus m_lastHeader;
    std::unique_ptr<mox2::io::BitStream> m_sendStream;
    std::unique_ptr<mox2::io::BitStream> m_receiveStream;
    int32_t m_connectionId = 0;
    float m_pingSamples[kPingSamples] = {};
    int32_t m_pingSampleIndex = 0;
    int32_t m_pingRounds = 0;
    double m_smoothedPing = 0.0;
    ConnectionType m_connectionType{};
    ConnectionTypeLimits m_typeLimits{};
    char m_challenge[10] = {};
    double m_lastPingAdjustTime = 0.0;
    int32_t m_packetsSinceAdjust = 0;
    float m_queuedActionSum = 0.0f;
    int32_t m_queuedActionSamples = 0;
};

} // namespace vorn::qz
