#pragma once
// The driver's remote-administration log service ("LogService"): a queue of
// log entries that a client collects with a request. The driver adds the one
// global instance, logService, to its remote administration server.

#include <list>
#include <string>

namespace vorn::qz {

// CONNECT: derives from vorn::mox2::io::ServerService (name "LogService")
// once the remote administration server is in the console library.
class LogService {
public:
    LogService() = default;
    virtual ~LogService() = default;

    const std::string& getName() const { return m_name; }
    void addLogEntry(const std::string& text) { m_entries.push_back(text); }

    // A request with an answer: hands over every queued entry, oldest first.
    virtual bool handleMessage(std::list<std::string>& request, std::list<std::string>& answer);
    // A one-way request changes nothing.
    virtual bool handleMessage(std::list<std::string>&) { return true; }
    virtual bool getMessageToSend(std::list<std::string>&) { return true; }
    virtual bool handleUpdate() { return true; }

private:
    std::string m_name = "LogService";
    std::list<std::string> m_entries;
};

extern LogService logService;

// The sound settings of the driver; the server plays no sound.
struct SoundSetup {
    int values[4] = {0, 0, 0, 0};
    float updatePeriod = 0.0f;
    int value = 0;

    SoundSetup() { setSoundUpdateFrequency(15.0f); }
    void setSoundUpdateFrequency(float frequency);
    float getSoundUpdateFrequency() const;
};

} // namespace vorn::qz
