#pragma once
// The driver's handle on server-browser listing: the one host matchmaking
// object of the process with its three back ends, and the five callbacks
// that answer a browser's query from the running game and the settings.

#include <memory>
#include <string>

namespace vorn::matchmaking {
class HostMatchmaking;
}

namespace vorn::qz {

class QzMenu;
struct ServerSettings;

// The ports the three back ends listen on: a setting of 0 takes the
// back end's default (23000, 22000, the game port + 123). Summed in a
// type wider than the settings', so that a game port near the top gives a
// number above 65535 that is no port, never an overflow.
struct QueryPorts {
    long long gameSpy;
    long long lan;
    long long ase;
};
QueryPorts queryPortsOf(const ServerSettings& settings);
bool isPortNumber(long long port);

extern const char* const GAMESPY_GAME_NAME;
extern const char* const GAMESPY_ENGINE_NAME;

class QzMultiplayerLobby {
public:
    explicit QzMultiplayerLobby(QzMenu* menu);
    ~QzMultiplayerLobby();
    QzMultiplayerLobby(const QzMultiplayerLobby&) = delete;
    QzMultiplayerLobby& operator=(const QzMultiplayerLobby&) = delete;

    // Answers the browsers' queries, only while the game port is open.
    void update();
    static bool gamePortOpen();
    // True when the back end of that name listens on its query port.
    bool isServing(const std::string& service) const;
    // Creates the matchmaking object and registers the back ends; only the
    // first call does anything.
    void host(const std::string& address);
    bool isInternetJoin() const { return false; }

    matchmaking::HostMatchmaking* getMatchmaking() const { return m_matchmaking.get(); }

private:
    [[maybe_unused]] QzMenu* m_menu; // no menu on the server
    std::unique_ptr<matchmaking::HostMatchmaking> m_matchmaking;
};

extern QzMultiplayerLobby* multiplayerLobby;

// A round time limit in seconds as the browsers' whole minutes.
unsigned minutesOfLimit(unsigned seconds);
// The browser's load class of an average frame rate, "1" to "4"; a rate of
// exactly 15, 30 or 50 counts in the lower class.
std::string frameRateClass(float fps);

// The query callbacks; `user` is the lobby, `request` is not read.
void qzBasicCallback(void* user, void* request);
void qzInfoCallback(void* user, void* request);
void qzPlayersCallback(void* user, void* request);
void qzTeamsCallback(void* user, void* request);
void qzRulesCallback(void* user, void* request);

} // namespace vorn::qz
