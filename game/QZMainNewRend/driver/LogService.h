#pragma once
// The driver's remote-administration log service ("LogService"): a queue of
// log entries that a client collects with a request. The driver adds the one
// global instance, logService, to its remote administration server.

#include <list>
#include <string>

#include "console/RemoteAdminServer.h"

namespace vorn::qz {

class LogService : public mox2::io::ServerService {
public:
    LogService() : ServerService("LogService") {}

    void addLogEntry(const std::string& text) { m_entries.push_back(text); }

    // A request with an answer: hands over every queued entry, oldest first.
    bool handleMessage(std::list<std::string>& request, std::list<std::string>& answer) override;
    // A one-way request changes nothing.
    bool handleMessage(std::list<std::string>&) override { return true; }
    bool getMessageToSend(std::list<std::string>&) override { return true; }
    bool handleUpdate() override { return true; }

private:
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
