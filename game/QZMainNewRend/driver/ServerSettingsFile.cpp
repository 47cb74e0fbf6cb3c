// The driver's server settings record: read from the server settings script
// at the start, written back and read again when it changes, and the welcome
// messages the script sets.

#include "game/QZMainNewRend/driver/Setup.h"

#include <algorithm>
#include <vector>

#include "console/Console.h"
#include "core/strings/StringUtils.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "core/system/SystemCalls.h"
#include "game/QZMainNewRend/server/ServerSettings.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"

namespace vorn::qz {

namespace {

// Set while the script is read, so that a command of the script that saves
// the settings cannot write a half-read record.
bool loadingServerSettings = false;

constexpr size_t kMaxServerNameLength = 31;
constexpr size_t kMaxPasswordLength = 30;

// The script's own server name line, when it names one the read did not
// take (a name refused as read): empty when there is none.
std::string operatorsNameLine(const std::string& path)
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    std::vector<char> buffer(64 * 1024);
    unsigned int got = 0;
    if (!files || !files->readFile(path, buffer.data(), static_cast<unsigned int>(buffer.size()), got))
        return std::string();
    const std::string text(buffer.data(), std::min<size_t>(got, buffer.size()));
    const std::string key = "game.servername";
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.size() <= start + key.size() ||
            mox2::getLowerCase(line.substr(start, key.size())) != key ||
            (line[start + key.size()] != ' ' && line[start + key.size()] != '\t'))
            continue;
        const size_t value = line.find_first_not_of(" \t", start + key.size());
        if (value == std::string::npos || line.compare(value, std::string::npos, "\"\"") == 0)
            return std::string();
        return line;
    }
    return std::string();
}

} // namespace

ServerSettings Setup::initServerSettings(ServerSettings settings)
{
    ServerSettings defaults;
    defaults.m_reservedPassword.clear();
    defaults.m_serverIP = "0.0.0.0";
    // Kept: the name, the join password and the welcome texts.
    defaults.m_serverName = settings.m_serverName;
    defaults.m_password = settings.m_password;
    defaults.m_scriptPassword = settings.m_scriptPassword;
    defaults.m_passwordFromOtherScript = settings.m_passwordFromOtherScript;
    for (int i = 0; i < ServerSettings::kMaxWelcomeMessages; ++i)
        defaults.m_welcomeMessages[i] = settings.m_welcomeMessages[i];
    ServerSettings::m_clanTagTeam1.clear();
    ServerSettings::m_clanTagTeam2.clear();
    return defaults;
}

bool Setup::isLoadingServerSettings() const
{
    return loadingServerSettings;
}

bool Setup::isReadingOwnServerSettings() const
{
    return loadingServerSettings && m_readingOwnServerSettings;
}

ServerSettings Setup::loadServerSettings()
{
    loadingServerSettings = true;
    const bool wasReadingOwn = m_readingOwnServerSettings;
    if (!m_serverSettingsRead && m_restartFlag)
        m_readingOwnServerSettings = true;
    m_serverSettingsRead = true;
    m_serverSettings = initServerSettings(m_serverSettings);
    m_serverSettings.m_numWelcomeMessages = 0;
    const std::string path = getValidLoadSettingsDir("Settings/" + m_serverSettingsFile);
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->run(path, true, "", "", "", "", "", "", "", "", mox2::io::Console::result_string);

    std::string& name = m_serverSettings.m_serverName;
    for (char& c : name)
        if (c == '_')
            c = ' ';
    m_serverNameIsHostName = name.empty();
    if (name.empty()) {
        char host[4097] = {};
        unsigned int size = sizeof host;
        name = ::GetComputerName(host, &size) ? std::string(host) : std::string();
        if (name.empty())
            name = "gamehost";
    } else if (name.size() > kMaxServerNameLength) {
        name.resize(kMaxServerNameLength);
    }
    for (std::string* password : {&m_serverSettings.m_password, &m_serverSettings.m_scriptPassword})
        if (password->size() > kMaxPasswordLength)
            password->resize(kMaxPasswordLength);
    loadingServerSettings = false;
    m_readingOwnServerSettings = wasReadingOwn;
    return m_serverSettings;
}

void Setup::saveServerSettings(ServerSettings settings)
{
    if (loadingServerSettings)
        return;
    const std::string path = getValidSaveSettingsDir("Settings/" + m_serverSettingsFile);
    std::string script = serverSettingsScript(settings);
    // The host's name stands in for a name the script's line did not give:
    // that line stays as the operator wrote it, not overwritten by it.
    if (m_serverNameIsHostName && settings.m_serverName == m_serverSettings.m_serverName) {
        const std::string own = operatorsNameLine(getValidLoadSettingsDir("Settings/" + m_serverSettingsFile));
        const size_t line = script.find("game.serverName ");
        if (!own.empty() && line != std::string::npos) {
            const size_t end = script.find('\n', line);
            script.replace(line, end == std::string::npos ? std::string::npos : end - line, own);
        }
    }
    if (!replaceScriptFile(path, script))
        return;
    m_readingOwnServerSettings = true;
    loadServerSettings();
    m_readingOwnServerSettings = false;
}

void Setup::setServerWelcomeMessage(int index, std::string text)
{
    for (char& c : text)
        if (c == '_')
            c = ' ';
    if (index < 0 || index >= ServerSettings::kMaxWelcomeMessages || index != m_serverSettings.m_numWelcomeMessages)
        return;
    if (!checkQuotableSettingsText("welcome message", text))
        return;
    m_serverSettings.m_welcomeMessages[index] = text;
    ++m_serverSettings.m_numWelcomeMessages;
}

std::string Setup::getServerWelcomeMessage(int index) const
{
    if (index < 0 || index >= ServerSettings::kMaxWelcomeMessages)
        return std::string();
    return m_serverSettings.m_welcomeMessages[index];
}

} // namespace vorn::qz
