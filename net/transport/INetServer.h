#pragma once
// The game server's UDP transport as the game sees it: one listening socket,
// clients by 8-bit connection id, payloads and connection events received
// through `receive`, payloads queued with `bufferPacket` and sent with
// `send`, the ban lists, and the settings of the admission.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/classes/IBase.h"
#include "net/transport/Datagrams.h"
#include "net/transport/SWConnection.h"

namespace vorn::mox2::io {

class BitStream;

inline constexpr unsigned int IID_INetServer = 0x2B9243FF;
inline constexpr unsigned int CID_NetServer = 0x68EC88FE;
inline constexpr const char* CLASSNAME_NetServer = "vorn.mox2.io.NetServer.Standard";

class INetServer : public IBase {
public:
    virtual PResult init(const std::string& address, unsigned port, bool useThread) = 0;
    virtual void shutDown() = 0;
    virtual PResult bufferPacket(int id, unsigned char* data, unsigned length, unsigned flags) = 0;
    virtual PResult bufferPacket(int id, BitStream* stream, unsigned flags) = 0;
    virtual PResult send() = 0;
    virtual PResult send(int id) = 0;
    virtual PResult receive(int* id, unsigned char* buffer, unsigned* length) = 0;
    virtual PResult update(int* id) = 0;
    virtual void setConnectionTimeOut(unsigned ms) = 0;
    virtual unsigned getConnectionTimeOut() = 0;
    virtual void setVersion(unsigned version) = 0;
    virtual unsigned getVersion() = 0;
    virtual bool setPassword(const std::string& password) = 0;
    virtual bool setReconnectPassword(const std::string& password, int places) = 0;
    virtual bool setReservedPassword(const std::string& password, int places) = 0;
    virtual std::string getPassword() = 0;
    virtual void setMaxNumberOfConnections(unsigned count) = 0;
    virtual unsigned getMaxNumberOfConnections() = 0;
    virtual bool addAddressToBanList(const std::string& address, const std::string& time) = 0;
    virtual bool removeAddressFromBanList(const std::string& text) = 0;
    virtual void clearBanList() = 0;
    virtual bool getBanList(std::list<std::string>& lines, bool display) = 0;
    virtual bool getPacketDeliveryStatus(int id, bool& delivered) = 0;
    virtual PResult closeConnection(int id, unsigned reason, const std::string& text) = 0;
    virtual unsigned getNumberOfConnections() = 0;
    virtual uint32_t getTime() = 0;
    virtual unsigned getMaxPacketSize() = 0;
    virtual float getPacketDropRatio() = 0;
    virtual void setPacketDropRatio(float ratio) = 0;
    virtual void setStatsGatheringEnabled(int id, bool enabled) = 0;
    virtual bool getStatsGatheringEnabled(int id) = 0;
    virtual bool getConnectionStatus(int id, ConnectionStatus& status) = 0;
    virtual bool getPing(int id, int* ms) = 0;
    virtual bool getConnectionIp(int id, std::string& text) = 0;
    virtual std::string getServerAddress() = 0;
    // The key ban list of identity strings; a transport without one
    // refuses every key and bans none.
    virtual bool addKeyToBanList(const std::string& key, const std::string& time) { (void)key, (void)time; return false; }
    virtual bool removeKeyFromBanList(const std::string& key) { (void)key; return false; }
    virtual bool isKeyBanned(const std::string& key) { (void)key; return false; }
    // Drops the bans whose time is over.
    virtual void updateBanList(float frameTime) { (void)frameTime; }
    // Whether the connection was admitted on a reserved place; false for an
    // id with no open connection (a transport without that record knows none).
    virtual bool getHoldsReservedPlace(int id, bool& holds) { (void)id, (void)holds; return false; }
    // From now on connect requests go unanswered, while the connections
    // there are stay served: a transport whose program is about to end
    // admits nobody who would then hear nothing. shutDown does it too.
    virtual void closeAdmission() {}
    // The join after the acknowledgement, for a game that tells it: a client
    // owes `steps` more steps of the game's own handshake before it has
    // joined, each within a few seconds of the one before, and connections
    // not yet joined are bounded as those waiting for their acknowledgement
    // are. With 0 steps (the default) a client has joined once it
    // acknowledged.
    virtual void setJoinSteps(unsigned steps) { (void)steps; }
    // The client of the connection took its next join step.
    virtual void noteJoinStep(int id) { (void)id; }
    // Ids the game gives players that are no connection (its bots): a
    // connection's id is its player's id, so a held id is lent to no
    // connection until released. holdId is false when the id is out of
    // range or a connection has it (one still waiting included); holding a
    // held id again is true. A transport that lends ids to nobody else
    // holds every id.
    virtual bool holdId(int id) { (void)id; return true; }
    virtual void releaseId(int id) { (void)id; }
    // The lock-outs of the admission (wrong passwords, wrong reconnect
    // passwords), for the server's next process: saveLockouts appends them;
    // loadLockouts takes them `elapsedMs` after they were saved, and is
    // false, changing nothing, for bytes that are not such a state.
    virtual void saveLockouts(std::vector<std::uint8_t>& out) { (void)out; }
    virtual bool loadLockouts(const std::uint8_t* data, std::size_t size, std::uint32_t elapsedMs)
    {
        (void)data, (void)size, (void)elapsedMs;
        return false;
    }
};

} // namespace vorn::mox2::io
