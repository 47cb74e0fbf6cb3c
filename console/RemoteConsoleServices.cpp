#include "console/RemoteConsoleServices.h"

#include <string>
#include <vector>

#include "core/console/ConsoleObjects.h"

namespace vorn::mox2::io {

namespace {

// What a command refuses while a remote line runs (a value that does not
// read, one out of range) goes to the administrator who typed it as well as
// to the server's log.
constexpr std::size_t kMostAnsweredWarnings = 16;

ConsoleWarningHook g_logHook = nullptr;
std::vector<std::string>* g_answered = nullptr;
std::size_t g_unanswered = 0;

void answer(const std::string& message)
{
    if (!g_answered)
        return;
    if (g_answered->size() < kMostAnsweredWarnings)
        g_answered->push_back(message);
    else
        ++g_unanswered;
}

void logAndAnswer(const std::string& message)
{
    if (g_logHook)
        g_logHook(message);
    answer(message);
}

class AnsweredWarnings {
public:
    AnsweredWarnings()
        : mLogHook(g_logHook), mAnswered(g_answered), mUnanswered(g_unanswered),
          mHook(setConsoleWarningHook(logAndAnswer)), mAnswerHook(setConsoleAnswerHook(answer))
    {
        if (mHook != logAndAnswer)
            g_logHook = mHook;
        g_answered = &mLines;
        g_unanswered = 0;
    }
    ~AnsweredWarnings()
    {
        setConsoleWarningHook(mHook);
        setConsoleAnswerHook(mAnswerHook);
        g_logHook = mLogHook;
        g_answered = mAnswered;
        g_unanswered = mUnanswered;
    }
    AnsweredWarnings(const AnsweredWarnings&) = delete;
    AnsweredWarnings& operator=(const AnsweredWarnings&) = delete;

    // The warnings so far, with a count of those past the bound.
    std::vector<std::string> take()
    {
        std::vector<std::string> lines = std::move(mLines);
        mLines.clear();
        if (g_unanswered > 0)
            lines.push_back("(" + std::to_string(g_unanswered) + " more warnings in the server's log)");
        g_unanswered = 0;
        return lines;
    }

private:
    ConsoleWarningHook mLogHook;
    std::vector<std::string>* mAnswered;
    std::size_t mUnanswered;
    ConsoleWarningHook mHook;
    ConsoleWarningHook mAnswerHook;
    std::vector<std::string> mLines;
};

} // namespace

bool ConsoleMessageServer::handleMessage(std::list<std::string>& message, std::list<std::string>& reply)
{
    if (!mConsole)
        return true;
    // One result string per line: the line's result, then what it refused.
    AnsweredWarnings warnings;
    for (const std::string& line : message) {
        std::list<std::string> results;
        mConsole->executeLines({line}, results, false, false, false);
        std::string answer = results.empty() ? std::string() : results.front();
        for (const std::string& warning : warnings.take())
            answer += (answer.empty() || answer.back() == '\n' ? "" : "\n") + warning;
        reply.push_back(std::move(answer));
    }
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
    AnsweredWarnings warnings;
    mConsole->update(key, line, newLines);
    reply.push_back(line);
    reply.insert(reply.end(), newLines.begin(), newLines.end());
    for (std::string& warning : warnings.take())
        reply.push_back(std::move(warning));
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
