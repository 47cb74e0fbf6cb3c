// Start and stop of the remote administration server: the console services
// and the log service behind one login, polled by the main loop.

#include "game/QZMainNewRend/driver/Setup.h"

namespace vorn::qz {

bool Setup::initServices(const std::string& user, const std::string& password, const std::string& address, int port)
{
    if (m_remoteConsoleRunning && m_remoteAdminServer)
        return true;
    endServices();
    auto* server = new mox2::io::Server(address, port, user, password);
    server->addService(&m_consoleRunServer);
    server->addService(&m_consoleMessageServer);
    server->addService(&m_consoleInfoServer);
    server->addService(&logService);
    // The first poll opens the port. When it cannot (no user name or
    // password, bad address, port taken) the server has already put the
    // reason on the debug channel; a server that does not listen is dropped
    // rather than reported as running.
    if (!server->run()) {
        delete server;
        return false;
    }
    // The lock-outs of the map before, once.
    std::vector<std::uint8_t> carried;
    std::uint32_t elapsedMs = 0;
    if (takeCarriedLockouts(LockoutKind::RemoteConsole, carried, elapsedMs))
        server->loadLockouts(carried.data(), carried.size(), elapsedMs);
    m_remoteAdminServer = server;
    m_remoteConsoleRunning = true;
    return true;
}

bool Setup::endServices()
{
    m_remoteConsoleRunning = false;
    // A remote line that switches the console off runs inside the server's
    // poll, on one of its connections: that server must outlive the poll.
    if (m_remoteAdminServer && m_remoteAdminServer == m_servingRemoteAdmin)
        m_stoppedRemoteAdminServer = m_remoteAdminServer;
    else
        delete m_remoteAdminServer;
    m_remoteAdminServer = nullptr;
    if (!m_servingRemoteAdmin) {
        delete m_stoppedRemoteAdminServer;
        m_stoppedRemoteAdminServer = nullptr;
    }
    return true;
}

void Setup::serveRemoteAdmin()
{
    if (m_remoteConsoleRunning && m_remoteAdminServer) {
        m_servingRemoteAdmin = m_remoteAdminServer;
        m_remoteAdminServer->run();
        m_servingRemoteAdmin = nullptr;
    }
    delete m_stoppedRemoteAdminServer;
    m_stoppedRemoteAdminServer = nullptr;
}

} // namespace vorn::qz
