// The log service, the inert sound settings and the driver's frame
// statistics and connection-type guard.

#include "game/QZMainNewRend/driver/LogService.h"
#include "core/strings/StringUtils.h"
#include "console/Console.h"

#include <limits>

#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz {

LogService logService;

bool LogService::handleMessage(std::list<std::string>&, std::list<std::string>& answer)
{
    // Splicing moves the list nodes, so m_entries is empty afterwards and an entry is handed over
    // once only. Whatever the answer already held stays in front.
    answer.splice(answer.end(), m_entries);
    return true;
}

void SoundSetup::setSoundUpdateFrequency(float frequency)
{
    // Zero would divide by zero, so it becomes the longest finite period, which in practice means
    // no update. The constructor's 15 gives about 0.067.
    updatePeriod = frequency == 0.0f ? std::numeric_limits<float>::max() : 1.0f / frequency;
}

float SoundSetup::getSoundUpdateFrequency() const
{
    return updatePeriod == 0.0f ? 0.0f : 1.0f / updatePeriod;
}

float Setup::getDedicatedAverageFPS(float* shortest, float* longest) const
{
    float sum = 0.0f;
    float low = 999.0f;
    float high = 0.0f;
    for (float frame : m_frameTimeHistory) {
        sum += frame;
        low = frame < low ? frame : low;
        high = frame > high ? frame : high;
    }
    if (shortest)
        *shortest = low;
    if (longest)
        *longest = high;
    const float mean = sum / static_cast<float>(m_frameTimeHistory.size());
    // A mean of practically zero, as with a history of zeros, returns 0 instead of an infinite
    // rate.
    return mean < std::numeric_limits<float>::epsilon() ? 0.0f : 1.0f / mean;
}

// Each ratio is the time from the last frame's end to just before pace() sleeps, divided by the
// tick length: 0.01 of work in a tick of 0.05 counts as 0.2.
float Setup::getAverageCPUToSleepRatio() const
{
    float sum = 0.0f;
    for (float ratio : m_busyRatioHistory)
        sum += ratio;
    return sum / static_cast<float>(m_busyRatioHistory.size());
}

void Setup::showPorts()
{
    // The console whose method is running gets the reply; the main console is the fallback.
    mox2::io::Console* console = mox2::io::activeMethodConsole ? mox2::io::activeMethodConsole : mox2::io::mainConsole;
    if (!console)
        return;
    console->output(mox2::formatString("QZ Tarvish port: %d\nServer-browser query port: %d\n"
                                       "Second server-browser query port: %d\n",
                                       m_serverSettings.m_serverPort, m_serverSettings.m_gameSpyPort,
                                       m_serverSettings.m_asePort));
}

void Setup::sayAll(const std::string& text)
{
    if (auto* server = game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr)
        server->say(-1, text, false, false);
    // The event is recorded even when no game server was there to say the text.
    if (m_eventLogger) {
        m_eventLogger->beginEvent("sayAll", nullptr);
        m_eventLogger->addEventParam("text", text);
        m_eventLogger->endEvent();
    }
}

// A value out of range leaves the earlier setting in place.
void Setup::setServerMaxAllowedConnectionType(int type)
{
    // Only the real types 0 ("CTConnecting") to 5 ("CTLanT1") are stored.
    if (type >= 0 && type <= 5)
        m_serverSettings.m_maxAllowedConnectionType = static_cast<ConnectionType>(type);
}

} // namespace vorn::qz
