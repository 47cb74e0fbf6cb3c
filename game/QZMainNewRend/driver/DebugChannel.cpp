#include "game/QZMainNewRend/driver/DebugChannel.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "console/Console.h"
#include "core/diagnostics/AuditLine.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/driver/QueuedOutput.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/driver/StatusMonitor.h"

namespace vorn::qz {


namespace {

// Standard error may be a pipe or terminal whose reader stalls (a
// suspended pager, a terminal stopped with Ctrl-S); a frame must never wait
// on it. So a thread of its own writes it from a queue, and what does not
// fit is dropped and counted. The descriptor's own flags stay as they are:
// making it non-blocking would change it for the shell and every other
// program that shares it, and waiting for room first (poll) still blocks
// when another writer fills it in between.
constexpr std::size_t kStandardErrorQueueBytes = 64 * 1024;

std::string droppedNote(std::uint64_t count)
{
    std::ostringstream note;
    note << __FILE__ << "(" << __LINE__ << "): Warning: gamehost: " << count
         << (count == 1 ? " message was" : " messages were")
         << " dropped from standard error: its reader took nothing for a while\n\n";
    return note.str();
}

bool flushQueue(QueuedOutput& queue)
{
    // Long enough for a reader that is only slow; a stopped one does not
    // hold a stop or a restart up for longer.
    constexpr double kPatienceSeconds = 1.0;
    return queue.flush(kPatienceSeconds);
}

QueuedOutput& standardErrorQueue()
{
    // Never destroyed: a write under way at the exit may outlast every
    // static object. Every program that ends through exit() has its last
    // lines written first.
    static QueuedOutput* const queue = [] {
        auto* made = new QueuedOutput(STDERR_FILENO, kStandardErrorQueueBytes, droppedNote);
        std::atexit([] { (void)flushQueue(standardErrorQueue()); });
        return made;
    }();
    return *queue;
}

void writeToStandardError(const std::string& text)
{
    standardErrorQueue().write(text);
}

ErrorSink errorSink = writeToStandardError;

std::string scriptSuffix(mox2::io::Console* console)
{
    if (!console)
        return std::string();
    const std::string fileAndLine = console->getWorkingFileAndLine();
    if (fileAndLine.empty())
        return std::string();
    return "Current con-file: " + fileAndLine + "  " + maskSecrets(console->getWorkingConsoleLine()) + "\n";
}

} // namespace

ErrorSink setErrorSink(ErrorSink sink)
{
    ErrorSink previous = errorSink;
    errorSink = sink ? sink : writeToStandardError;
    return previous;
}

void writeError(const std::string& text)
{
    errorSink(text);
}

bool flushStandardError()
{
    return flushQueue(standardErrorQueue());
}

namespace {

std::uint64_t handedDroppedErrors = 0;

} // namespace

void handStandardErrorOver()
{
    handedDroppedErrors = standardErrorQueue().abandon();
    if (handedDroppedErrors > 0)
        ::setenv(kDroppedErrorsVariable, std::to_string(handedDroppedErrors).c_str(), 1);
    else
        ::unsetenv(kDroppedErrorsVariable);
}

void takeStandardErrorBack()
{
    ::unsetenv(kDroppedErrorsVariable);
    standardErrorQueue().resume(handedDroppedErrors);
    handedDroppedErrors = 0;
}

void takeDroppedErrorsOver()
{
    const char* value = std::getenv(kDroppedErrorsVariable);
    const std::string text = value ? value : "";
    ::unsetenv(kDroppedErrorsVariable);
    // Digits only and a count that fits; anything else is no count.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return;
    const std::uint64_t count = std::strtoull(text.c_str(), nullptr, 10);
    if (count > 0)
        standardErrorQueue().resume(count);
}

const char* debugKindName(int kind)
{
    static const char* const names[] = {"Debug", "Info", "Warning", "Assert", "Error", "Log"};
    return kind >= 0 && kind < 6 ? names[kind] : "";
}

std::string maskSecrets(const std::string& scriptLine)
{
    // Commands whose arguments are a password or a remote-console login.
    static const char* const secretCommands[] = {"enableremoteconsole", "enableremoteadmin", "password"};
    size_t start = 0;
    while (start < scriptLine.size() && std::isspace(static_cast<unsigned char>(scriptLine[start])))
        ++start;
    size_t end = start;
    while (end < scriptLine.size() && !std::isspace(static_cast<unsigned char>(scriptLine[end])))
        ++end;
    const std::string command = mox2::getLowerCase(scriptLine.substr(start, end - start));
    bool secret = false;
    for (const char* word : secretCommands)
        secret = secret || command.find(word) != std::string::npos;
    // A statement further on the line ("a ; b") may carry one too.
    const std::string lower = mox2::getLowerCase(scriptLine);
    for (const char* word : secretCommands)
        secret = secret || lower.find(word, end) != std::string::npos;
    if (!secret)
        return scriptLine;
    return scriptLine.substr(0, end) + " ***";
}

void debugCallback(mox2::DebugType kind, const std::string& category, const std::string&, int line,
                   const std::string& expression, const std::string& text, const std::string& path)
{
    const int k = static_cast<int>(kind);
    // The switch is an end user's; what remote administrators did stays in
    // the operator's log.
    if (setup && setup->m_debugCallbackDisabled && !mox2::isAuditMessage() && (k == 0 || k == 1 || k == 2 || k == 5))
        return;

    mox2::io::Console* console = mox2::io::mainConsole;
    std::ostringstream message;
    message << path << "(" << line << "): " << debugKindName(k) << ": " << category << ": ";
    if (k == 3)
        message << "(" << expression << ") ";
    message << text << "\n";
    const std::string suffix = scriptSuffix(console);
    const std::string full = message.str() + suffix;

    const bool onlyToFile = setup && setup->m_debugOutputOnlyToFile;
    if (!onlyToFile) {
        // Without a terminal the status screen shows nothing: the log stays
        // on standard error, where a service manager or a pipe takes it.
        if (setup && setup->m_serverStatusMonitor && setup->m_statusMonitor && setup->m_statusMonitor->hasScreen() &&
            console) {
            console->output(full);
            console->output("\n");
        } else if (k != 5) {
            writeError(full + "\n");
        }
    }

    if (setup) {
        if (k != 5)
            setup->addLogEntry(full);
        else
            setup->addPureLogEntry(text + "\n");
    }

    if (k == 1 && console) {
        console->output(text + "\n");
    } else if (k == 2 && console) {
        console->output(std::string(debugKindName(k)) + "[" + category + "] : " + text + "\n");
    } else if ((k == 3 || k == 4) && setup) {
        std::ostringstream report;
        report << "Debug asertion failed!\n\n"
               << "Module: " << category << "\n"
               << "File: " << path << "\n"
               << "Line: " << line << "\n\n";
        if (!expression.empty())
            report << "Expression: " << expression << "\n";
        if (!text.empty())
            report << "Text: " << text << "\n";
        report << "\n" << suffix;
        setup->addPureLogEntry(report.str());
    }
}

bool Setup::initDebugCallBack()
{
    for (mox2::DebugType kind : {mox2::DT_Debug, mox2::DT_Warning, mox2::DT_Assert, mox2::DT_Info, mox2::DT_Error,
                                 mox2::DT_Log})
        mox2::setDebugCallback(kind, debugCallback);
    return true;
}

void Setup::addLogEntry(const std::string& text)
{
    // The second log file is never opened on the server, so this is dropped.
    if (m_logFile.isOpen())
        m_logFile.write(text);
}

void Setup::addPureLogEntry(const std::string& text)
{
    if (!m_engineLog.isOpen() || m_engineLog.write(text) || m_engineLogWarned)
        return;
    const int error = errno;
    m_engineLogWarned = true; // set first: the warning itself passes through here
    mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
        << "The engine log " << m_engineLogPath << " cannot be written: " << std::strerror(error);
}

} // namespace vorn::qz
