// The end of a server process: orderly shutdown and replacement of the
// process by a fresh start of the same program for the next map.

#include "game/QZMainNewRend/driver/Restart.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "io/files/UnixFileSystem.h"

namespace vorn::qz {

namespace {

int systemExec(const char* path, char* const arguments[])
{
    return ::execv(path, arguments);
}

ExecFunction execFunction = systemExec;

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kStopSignals)
        sigaddset(&set, signalNumber);
    return set;
}

bool isExecutableFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

ExecFunction setExecFunction(ExecFunction function)
{
    const ExecFunction previous = execFunction;
    execFunction = function ? function : systemExec;
    return previous;
}

void holdStopSignals()
{
    const sigset_t set = stopSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = handler_sigint;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kStopSignals)
        ::sigaction(signalNumber, &action, nullptr);
    // A restarted program starts with them held by the one before: a stop
    // asked while it started arrives now.
    const sigset_t set = stopSignalSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool stopSignalled()
{
    if (signalled_p != 0)
        return true;
    sigset_t pending;
    sigemptyset(&pending);
    if (::sigpending(&pending) != 0)
        return false;
    for (const int signalNumber : kStopSignals)
        if (sigismember(&pending, signalNumber) == 1)
            return true;
    return false;
}

void ignoreBrokenPipes()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void UnixCloseFileHandlesHack()
{
    const std::lock_guard<std::mutex> lock(mox2::io::UnixFileStream::fileDescriptorsMutex);
    for (const int descriptor : mox2::io::UnixFileStream::fileDescriptors)
        ::close(descriptor);
    mox2::io::UnixFileStream::fileDescriptors.clear();
}

void closeDescriptorsOnExec()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder) {
        for (int descriptor = 3; descriptor < 1024; ++descriptor)
            ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        return;
    }
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || descriptor <= 2 || descriptor == own)
            continue;
        const int flags = ::fcntl(static_cast<int>(descriptor), F_GETFD);
        if (flags >= 0)
            ::fcntl(static_cast<int>(descriptor), F_SETFD, flags | FD_CLOEXEC);
    }
    ::closedir(folder);
}

void handPidLockOver(int descriptor)
{
    const int flags = descriptor >= 0 ? ::fcntl(descriptor, F_GETFD) : -1;
    if (flags >= 0 && ::fcntl(descriptor, F_SETFD, flags & ~FD_CLOEXEC) == 0)
        ::setenv(kPidLockVariable, std::to_string(descriptor).c_str(), 1);
    else
        ::unsetenv(kPidLockVariable);
}

int takeHandedPidLock()
{
    const char* value = std::getenv(kPidLockVariable);
    const std::string text = value ? value : "";
    ::unsetenv(kPidLockVariable);
    // Digits only, a number a descriptor can have, and above standard error.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int descriptor = std::atoi(text.c_str());
    return descriptor > STDERR_FILENO && ::fcntl(descriptor, F_GETFD) >= 0 ? descriptor : -1;
}

std::string takeReconnectPassword(std::string& extraArguments)
{
    // Words are separated by blanks, as the command line reader splits them.
    std::vector<std::pair<size_t, size_t>> words;
    for (size_t i = 0; i < extraArguments.size();) {
        while (i < extraArguments.size() && extraArguments[i] == ' ')
            ++i;
        const size_t begin = i;
        while (i < extraArguments.size() && extraArguments[i] != ' ')
            ++i;
        if (i > begin)
            words.emplace_back(begin, i - begin);
    }
    for (size_t w = 0; w < words.size(); ++w) {
        if (extraArguments.compare(words[w].first, words[w].second, "+reconnectPassword") != 0)
            continue;
        std::string password;
        size_t end = words[w].first + words[w].second;
        if (w + 1 < words.size() && extraArguments[words[w + 1].first] != '+') {
            password = extraArguments.substr(words[w + 1].first, words[w + 1].second);
            end = words[w + 1].first + words[w + 1].second;
        }
        while (end < extraArguments.size() && extraArguments[end] == ' ')
            ++end;
        extraArguments.erase(words[w].first, end - words[w].first);
        while (!extraArguments.empty() && extraArguments.back() == ' ')
            extraArguments.pop_back();
        return password;
    }
    return std::string();
}

std::string takeReconnectPasswordFromEnvironment()
{
    const char* value = std::getenv(kReconnectPasswordVariable);
    const std::string password = value ? value : "";
    ::unsetenv(kReconnectPasswordVariable);
    return password;
}

std::string absoluteExecutablePath(const std::string& argument0)
{
    if (!argument0.empty() && argument0[0] == '/')
        return argument0;
    if (argument0.find('/') != std::string::npos) {
        char folder[4096];
        if (::getcwd(folder, sizeof folder))
            return std::string(folder) + "/" + argument0;
        return argument0;
    }
    // A bare name was found through PATH.
    if (const char* path = std::getenv("PATH")) {
        const std::string list = path;
        for (size_t begin = 0; begin <= list.size();) {
            size_t end = list.find(':', begin);
            if (end == std::string::npos)
                end = list.size();
            const std::string folder = end > begin ? list.substr(begin, end - begin) : std::string(".");
            const std::string candidate = folder + "/" + argument0;
            if (isExecutableFile(candidate))
                return candidate[0] == '/' ? candidate : absoluteExecutablePath(candidate);
            begin = end + 1;
        }
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<size_t>(length)) : argument0;
}

std::string Setup::consoleLineSource()
{
    mox2::io::Console* console = mox2::io::activeMethodConsole ? mox2::io::activeMethodConsole : mox2::io::mainConsole;
    const std::string fileAndLine = console ? console->getWorkingFileAndLine() : std::string();
    if (!fileAndLine.empty())
        return mox2::printableText(fileAndLine);
    return console && console != mox2::io::mainConsole ? "the remote console" : "the console";
}

bool Setup::admitRestart(const std::string& command)
{
    const std::string cause = command + " from " + consoleLineSource();
    if (m_awaitingFirstFrame) {
        const std::string refusal = "restart: " + cause + " refused: the server has not served a frame yet";
        mox2::Debug(mox2::DT_Warning, "gamehost", __LINE__, "") << refusal;
        // A remote administrator's line that asked is answered with it.
        mox2::consoleWarningLogged(refusal);
        return false;
    }
    m_restartAsk = cause;
    return true;
}

void Setup::restartExe(std::string extraArguments, std::string modName, bool)
{
    const std::string& cause = !m_restartCause.empty() ? m_restartCause : m_restartAsk;
    mox2::Debug(mox2::DT_Info, "gamehost", __LINE__, "") << "restart: " << (cause.empty() ? "end of the map" : cause);
    if (modName.empty())
        modName = m_customGame.id;
    // A stop asked from here on is never lost to the replacement: asked
    // before the new program runs, it ends this process in order instead;
    // asked later, it waits for the new program, which stops once started.
    holdStopSignals();
    storePidToFile(true);
    saveAdminSettings();
    // While the tables still live: the world and the services go next.
    writeCarriedLockouts();
    // The query ports close before the next process opens them again.
    if (m_multiplayerLobby && m_multiplayerLobby->getMatchmaking()) {
        for (const char* host : {"gamespy", "lan", "ase"})
            m_multiplayerLobby->getMatchmaking()->stopHost(host);
    }
    unloadWorld();
    closeWorld();
    endServices();
    closeEngine(false);
    // A stop asked meanwhile ends the server; a plain exit at restart leaves
    // "-1" for whoever starts the next process.
    if (m_quitRequested || stopSignalled()) {
        removePidFile();
        std::exit(0);
    }
    if (m_exitAtRestart)
        std::exit(0);

    UnixCloseFileHandlesHack();
    closeDescriptorsOnExec();
    // The process id file stays locked through the replacement: the new
    // program adopts this descriptor, and whoever asks meanwhile (make clean,
    // make run) sees the server.
    handPidLockOver(m_pidFile.descriptor());

    // The reconnect password goes into the new process's environment, which
    // only its owner can read, never onto its command line.
    const std::string password = takeReconnectPassword(extraArguments);
    if (password.empty())
        ::unsetenv(kReconnectPasswordVariable);
    else
        ::setenv(kReconnectPasswordVariable, password.c_str(), 1);

    const std::string executable = qzExecutableName ? qzExecutableName : "";
    std::vector<std::string> arguments = {executable,
                                          "+game",
                                          modName,
                                          "+restart 1",
                                          "+dedicated 1",
                                          "+config",
                                          m_serverSettingsFile,
                                          "+statusMonitor",
                                          m_serverStatusMonitor ? "1" : "0",
                                          "+overlayPath",
                                          m_overlayPath.empty() ? "---" : m_overlayPath};
    if (!extraArguments.empty())
        arguments.push_back(extraArguments);
    std::vector<char*> list;
    for (std::string& argument : arguments)
        list.push_back(argument.data());
    list.push_back(nullptr);
    // The new program starts with a queue of its own: what a stopped reader
    // has not taken by now is lost, and the new program says how much.
    flushStandardError();
    handStandardErrorOver();
    // The running program itself, even when its file was since removed or
    // replaced (a rebuild, make clean); argv[0] keeps the path it was started
    // by. Without /proc, the path.
    execFunction("/proc/self/exe", list.data());
    execFunction(executable.c_str(), list.data());
    const int error = errno;
    takeStandardErrorBack();
    ::unsetenv(kPidLockVariable);

    writeError("\n\ncouldn't restart server: " + std::string(std::strerror(error)) + "\n\n\n");
    flushStandardError();
    // The file streams' descriptors are closed under them: leave without
    // running any destructor.
    std::_Exit(1);
}

} // namespace vorn::qz
