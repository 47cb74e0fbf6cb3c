/*
 * Turns the count of bytes read into a percentage and calls the progress callback when it has
 * moved more than one point since the last report. The callback takes no argument, so a display
 * has to ask getLoadPercent itself.
 */
#include "core/diagnostics/LoadStat.h"

#include <unistd.h>

namespace vorn::mox2 {

namespace {
bool showMax = false;            // report 100 percent from now on
float internalDummyCount = 0.0f; // cycling percentage while the total is unknown
} // namespace

LoadStat::LoadStat()
    : m_callback(nullptr),
      m_lastReportedPercent(-1.0f),
      m_bytesRead(0),
      m_expectedTotal(0),
      m_filesOpened(0),
      m_fileLookups(0),
      m_outputLoadStats(false)
{
    resetLoadStats();
}

void LoadStat::resetLoadStats()
{
    showMax = false;
    m_bytesRead = 0;
    m_expectedTotal = 0;
    m_filesOpened = 0;
    m_fileLookups = 0;
    internalDummyCount = 0.0f;
}

float LoadStat::getLoadPercent()
{
    if (showMax)
        return 100.0f;
    if (m_expectedTotal == 0) {
        // With no total known, each query itself moves the bar: 4, 8, up to 100, then 0 again.
        internalDummyCount += 4.0f;
        if (internalDummyCount > 100.0f) {
            internalDummyCount = 0.0f;
            return 0.0f;
        }
        return internalDummyCount;
    }
    if (m_bytesRead < m_expectedTotal)
        return static_cast<float>(static_cast<double>(m_bytesRead) / static_cast<double>(m_expectedTotal) * 100.0);
    // The total follows the count once it is reached, so further reads stay at 100.
    m_expectedTotal = m_bytesRead;
    return 100.0f;
}

void LoadStat::setCurrentFile(const std::string& name)
{
    if (m_callback)
        m_currentFile = name;
}

void LoadStat::incLoadCounter(int bytes)
{
    m_bytesRead += static_cast<unsigned>(bytes);
    if (!m_callback)
        return;
    const float percent = getLoadPercent();
    const float change = percent - m_lastReportedPercent;
    // Both directions count, because the cycling percentage falls from 100 back to 0.
    if (change > 1.0f || change < -1.0f) {
        m_lastReportedPercent = percent;
        m_callback();
    }
}

void LoadStat::unregisterLoadCallback()
{
    if (m_callback) {
        // Matching the totals is not enough when nothing was read: a zero total would start the
        // cycling percentage. The flag holds until resetLoadStats.
        showMax = true;
        m_expectedTotal = m_bytesRead;
        // Let a progress display show the full bar for a moment.
        for (int i = 0; i < 5; ++i) {
            m_callback();
            usleep(100000);
        }
    }
    m_callback = nullptr;
}

LoadStat* loadStat()
{
    static LoadStat* instance = new LoadStat;
    return instance;
}

} // namespace vorn::mox2
