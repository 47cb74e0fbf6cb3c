#pragma once
// The console services of the remote administration server, all bound to the
// remote console: "ConsoleMessage" runs command lines and answers with their
// results, "ConsoleRun" types one key per request into the line editor, and
// "ConsoleInfo" pushes the game's chat and server lines to every client.

#include <list>
#include <string>

#include "console/Console.h"
#include "console/RemoteAdminServer.h"

namespace vorn::mox2::io {

// Runs every message string as one line; a request gets one result string per line.
class ConsoleMessageServer : public ServerService {
public:
    ConsoleMessageServer(Console* console, const std::string& name) : ServerService(name), mConsole(console) {}

    bool handleMessage(std::list<std::string>& message, std::list<std::string>& reply) override;
    bool handleMessage(std::list<std::string>& message) override;
    bool getMessageToSend(std::list<std::string>&) override { return true; }
    bool handleUpdate() override { return true; }

private:
    Console* mConsole;
};

// A remote terminal: the first character of a request is one key; the reply
// is the edit line and the console's output lines since the last update.
class ConsoleRunServer : public ServerService {
public:
    ConsoleRunServer(Console* console, const std::string& name) : ServerService(name), mConsole(console) {}

    bool handleMessage(std::list<std::string>& message, std::list<std::string>& reply) override;
    bool handleMessage(std::list<std::string>&) override { return false; }
    bool getMessageToSend(std::list<std::string>&) override { return true; }
    bool handleUpdate() override { return true; }

private:
    Console* mConsole;
};

// Lines the game pushes to every logged-in client; offered during one server
// poll and dropped at its end.
class ConsoleInfoServer : public ServerService {
public:
    ConsoleInfoServer(Console* console, const std::string& name) : ServerService(name), mConsole(console) {}

    bool handleMessage(std::list<std::string>&, std::list<std::string>&) override { return true; }
    bool handleMessage(std::list<std::string>&) override { return true; }
    bool getMessageToSend(std::list<std::string>& out) override;
    bool handleUpdate() override;

    // A client is connected and the game's commands have switched it on.
    bool isActive() const { return getConnectionCount() > 0 && mEnabled; }
    void setEnabled(bool on) { mEnabled = on; }
    bool isEnabled() const { return mEnabled; }
    // The game appends its lines here while isActive() holds.
    std::list<std::string>& getPending() { return mPending; }
    Console* getConsole() const { return mConsole; }

private:
    bool mEnabled = false;
    Console* mConsole;
    std::list<std::string> mPending;
};

} // namespace vorn::mox2::io
