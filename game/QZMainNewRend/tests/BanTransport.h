/*
 * Ban calls and ban queries take separate paths here: a call that changes bans appends one text
 * line to a shared log, while a listing query answers from lists that the test fills beforehand.
 * Address bans are only logged and never reach those lists. Key bans are logged and also kept in a
 * set, so a later key query reflects them. The remaining overrides are stubs with fixed answers,
 * there so that the class can be instantiated.
 */
#pragma once
// A transport for the ban tests: it keeps its ban entries as listing lines,
// its key bans and passwords, knows the addresses of some connections, and
// records what the game asked of it.

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "net/transport/INetServer.h"

namespace chattest {

class BanTransport : public vorn::mox2::RefCounted<vorn::mox2::io::INetServer> {
public:
    using PResult = vorn::mox2::io::PResult;

    // Lines of the detailed listing and of the script form.
    std::list<std::string> detailed, stored;
    // Changed by addKeyToBanList and removeKeyFromBanList; clearBanList leaves it as it is.
    std::set<std::string> keys;
    // Connection id to address text. No method here writes it, so a test must fill it before
    // getConnectionIp can succeed.
    std::map<int, std::string> addresses;
    // One entry per logged call, in call order, so tests can compare sequence as well as content.
    // Banning address "a" for time "t" gives "address a [t]".
    std::vector<std::string> calls;
    std::string password, reservedPassword;
    // The -1 tells "setReservedPassword was not called" apart from a call that reserves 0 places.
    int reservedSlots = -1;

    vorn::mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    PResult init(const std::string&, unsigned, bool) override { return {}; }
    void shutDown() override {}
    PResult bufferPacket(int, unsigned char*, unsigned, unsigned) override { return {}; }
    PResult bufferPacket(int, vorn::mox2::io::BitStream*, unsigned) override { return {}; }
    PResult send() override { return {}; }
    PResult send(int) override { return {}; }
    PResult receive(int*, unsigned char*, unsigned*) override { return {}; }
    PResult update(int*) override { return {}; }
    void setConnectionTimeOut(unsigned) override {}
    unsigned getConnectionTimeOut() override { return 0; }
    void setVersion(unsigned) override {}
    unsigned getVersion() override { return 0; }
    bool setPassword(const std::string& text) override
    {
        password = text;
        return true;
    }
    bool setReconnectPassword(const std::string&, int) override { return true; }
    bool setReservedPassword(const std::string& text, int places) override
    {
        reservedPassword = text;
        reservedSlots = places;
        return true;
    }
    std::string getPassword() override { return password; }
    void setMaxNumberOfConnections(unsigned) override {}
    unsigned getMaxNumberOfConnections() override { return 64; }
    bool addAddressToBanList(const std::string& address, const std::string& time) override
    {
        calls.push_back("address " + address + " [" + time + "]");
        return true;
    }
    bool removeAddressFromBanList(const std::string& text) override
    {
        calls.push_back("remove address " + text);
        return true;
    }
    void clearBanList() override { calls.push_back("clear"); }
    bool getBanList(std::list<std::string>& lines, bool display) override
    {
        // The assignment replaces whatever the caller's list held; nothing is appended to it.
        lines = display ? detailed : stored;
        return true;
    }
    bool addKeyToBanList(const std::string& key, const std::string& time) override
    {
        calls.push_back("key " + key + " [" + time + "]");
        // Adding the same key twice leaves one entry in the set but two lines in the log.
        keys.insert(key);
        return true;
    }
    bool removeKeyFromBanList(const std::string& key) override
    {
        calls.push_back("remove key " + key);
        // The attempt is logged even for an unknown key; erase then counts 0 and the caller gets
        // false.
        return keys.erase(key) > 0;
    }
    bool isKeyBanned(const std::string& key) override { return keys.count(key) > 0; }
    void updateBanList(float) override { calls.push_back("update"); }
    bool getPacketDeliveryStatus(int, bool&) override { return false; }
    PResult closeConnection(int, unsigned, const std::string&) override { return {}; }
    unsigned getNumberOfConnections() override { return 0; }
    uint32_t getTime() override { return 0; }
    unsigned getMaxPacketSize() override { return 1400; }
    float getPacketDropRatio() override { return 0.0f; }
    void setPacketDropRatio(float) override {}
    void setStatsGatheringEnabled(int, bool) override {}
    bool getStatsGatheringEnabled(int) override { return false; }
    bool getConnectionStatus(int, vorn::mox2::io::ConnectionStatus&) override { return false; }
    bool getPing(int, int*) override { return false; }
    bool getConnectionIp(int id, std::string& text) override
    {
        auto found = addresses.find(id);
        // For an unknown id the caller's text stays untouched, so only the return value tells that
        // there is no address.
        if (found == addresses.end())
            return false;
        text = found->second;
        return true;
    }
    std::string getServerAddress() override { return {}; }
};

} // namespace chattest
