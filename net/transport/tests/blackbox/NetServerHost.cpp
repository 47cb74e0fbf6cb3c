// A transport server on loopback for the black-box client: it prints the
// port it listens on, hands every payload back to its sender and runs until
// its standard input closes. With "join" a client owes one join step after
// its acknowledgement, which its first payload takes; with "join2" it owes
// two: its first payload takes the first, a payload that begins with
// "player" the second. A byte "m" on its standard input asks for a line
// "MOST n": see NetServer::takeMostHeldByOneAddress.
//
//   transport_host <name> <password> <banned address> <time-out ms> [join|join2]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "net/transport/NetServer.h"
#include "net/transport/UDPSocket.h"
#include "tests/support/ReservedPorts.h"

using namespace vorn::mox2::io;

int main(int argc, char** argv)
{
    unsigned steps = 0;
    if (argc == 6)
        steps = std::string(argv[5]) == "join" ? 1 : std::string(argv[5]) == "join2" ? 2 : 0;
    if (argc != 5 && steps == 0) {
        std::fprintf(stderr, "usage: %s name password banned-address time-out-ms [join|join2]\n", argv[0]);
        return 2;
    }
    vorn::network::SocketManager sockets;
    NetServer* server = new NetServer();
    server->setSocketManager(&sockets);
    server->setName(argv[1]);
    server->setVersion(1210);
    server->setPassword(argv[2]);
    server->setConnectionTimeOut(static_cast<unsigned>(std::atoi(argv[4])));
    server->setJoinSteps(steps);
    // Join steps taken, by connection the host holds open: from its new
    // connection event to the host's close. The transport tells a time-out
    // again until the close, and a closed connection's events can be read
    // until it is deleted, by when its id may be a newcomer's: acting on
    // such a late event would close the newcomer.
    std::map<int, unsigned> taken;
    const unsigned port = vorn::testports::reservedPort();
    if (port == 0 || server->init("127.0.0.1", port, true) != PROk) {
        std::fprintf(stderr, "cannot listen\n");
        server->release();
        return 1;
    }
    if (!server->addAddressToBanList(argv[3], "Perm")) {
        std::fprintf(stderr, "cannot ban %s\n", argv[3]);
        server->shutDown();
        server->release();
        return 1;
    }
    std::printf("PORT %u\n", port);
    std::fflush(stdout);

    unsigned char buffer[kMaxPacketSize];
    for (;;) {
        pollfd input{0, POLLIN, 0};
        if (::poll(&input, 1, 5) > 0) {
            char c;
            if (::read(0, &c, 1) <= 0)
                break;
            // "m": the most connections not yet joined one address held
            // since the last "m", as the server counts them.
            if (c == 'm') {
                std::printf("MOST %u\n", server->takeMostHeldByOneAddress());
                std::fflush(stdout);
            }
        }
        int id = -1;
        unsigned length = 0;
        PResult r;
        while ((r = server->receive(&id, buffer, &length)) != PRNoPacket) {
            const auto open = taken.find(id);
            if (r == PRNewConnection) {
                taken[id] = 0;
            } else if (open == taken.end()) {
                continue; // left over from a connection already closed
            } else if (r == PROk && length > 0) {
                unsigned& n = open->second;
                if (n < steps && (n == 0 || (length >= 6 && std::memcmp(buffer, "player", 6) == 0))) {
                    server->noteJoinStep(id);
                    ++n;
                }
                server->bufferPacket(id, buffer, length, 0);
            } else if (r == PRDisconnect || r == PRTimeOut) {
                taken.erase(open);
                server->closeConnection(id, PRDisconnect, "");
            }
        }
        server->send();
    }
    server->shutDown();
    server->release();
    return 0;
}
