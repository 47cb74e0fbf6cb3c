// The driver's server settings record: read from the server settings script
// at the start, written back and read again when it changes, and the welcome
// messages the script sets.

#include "game/QZMainNewRend/driver/Setup.h"

#include "console/Console.h"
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

ServerSettings Setup::loadServerSettings()
{
    loadingServerSettings = true;
    m_serverSettings = initServerSettings(m_serverSettings);
    m_serverSettings.m_numWelcomeMessages = 0;
    const std::string path = getValidLoadSettingsDir("Settings/" + m_serverSettingsFile);
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->run(path, true, "", "", "", "", "", "", "", "", mox2::io::Console::result_string);

    std::string& name = m_serverSettings.m_serverName;
    for (char& c : name)
        if (c == '_')
            c = ' ';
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
    return m_serverSettings;
}

void Setup::saveServerSettings(ServerSettings settings)
{
    if (loadingServerSettings)
        return;
    const std::string path = getValidSaveSettingsDir("Settings/" + m_serverSettingsFile);
    if (!replaceScriptFile(path, serverSettingsScript(settings)))
        return;
    loadServerSettings();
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
