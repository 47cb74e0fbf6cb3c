#include "console/RemoteConsoleServices.h"

#include <vector>

namespace vorn::mox2::io {

bool ConsoleMessageServer::handleMessage(std::list<std::string>& message, std::list<std::string>& reply)
{
    if (mConsole)
        mConsole->executeLines(message, reply, false, false, false);
    return true;
}

bool ConsoleMessageServer::handleMessage(std::list<std::string>& message)
{
    std::list<std::string> discarded;
    return handleMessage(message, discarded);
}

bool ConsoleRunServer::handleMessage(std::list<std::string>& message, std::list<std::string>& reply)
{
    if (!mConsole)
        return true;
    // No string, or an empty one, is key 0: fetch output without typing.
    const char key = message.empty() || message.front().empty() ? '\0' : message.front()[0];
    std::string line;
    std::vector<std::string> newLines;
    mConsole->update(key, line, newLines);
    reply.push_back(line);
    reply.insert(reply.end(), newLines.begin(), newLines.end());
    return true;
}

bool ConsoleInfoServer::getMessageToSend(std::list<std::string>& out)
{
    out.insert(out.end(), mPending.begin(), mPending.end());
    return true;
}

bool ConsoleInfoServer::handleUpdate()
{
    mPending.clear();
    return true;
}

} // namespace vorn::mox2::io
