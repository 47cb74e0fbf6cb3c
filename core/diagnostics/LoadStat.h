#pragma once
// Load statistics: the file layer counts bytes read, streams opened and file
// look-ups here while the game loads, and an optional progress callback is
// told whenever the computed percentage moves by more than one point.
// The console's "debug" object reads and resets the counters.

#include <string>

namespace vorn::mox2 {

class LoadStat {
public:
    using ProgressCallback = void (*)();

    LoadStat();

    void resetLoadStats();
    float getLoadPercent();
    void setCurrentFile(const std::string& name);
    void incLoadCounter(int bytes);
    void registerLoadCallback(ProgressCallback callback) { m_callback = callback; }
    void unregisterLoadCallback();

    const std::string& getCurrentFile() const { return m_currentFile; }
    unsigned getLoadCounter() const { return m_bytesRead; }
    unsigned getExpectedTotal() const { return m_expectedTotal; }
    void setExpectedTotal(unsigned total) { m_expectedTotal = total; }
    unsigned getFilesOpened() const { return m_filesOpened; }
    unsigned getFileLookups() const { return m_fileLookups; }
    void incFilesOpened() { ++m_filesOpened; }
    void incFileLookups() { ++m_fileLookups; }

    // The console property "outputLoadStats"; nothing else reads it.
    bool getOutputLoadStats() const { return m_outputLoadStats; }
    void setOutputLoadStats(bool on) { m_outputLoadStats = on; }

private:
    ProgressCallback m_callback;
    std::string m_currentFile;
    float m_lastReportedPercent;
    unsigned m_bytesRead;
    unsigned m_expectedTotal;
    unsigned m_filesOpened;
    unsigned m_fileLookups;
    bool m_outputLoadStats;
};

// The one load statistics object; built on first use (the file layer may be
// used during static initialisation) and never deleted.
LoadStat* loadStat();

} // namespace vorn::mox2
