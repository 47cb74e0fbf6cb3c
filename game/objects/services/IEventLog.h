#pragma once
// The face of the server's event log that objects write game events to. The
// server game registers the driver's log while it holds it; with none
// registered, objects log nothing.

#include <string>

#include "core/math/Vec.h"

namespace vorn::mox2::world {
class IPlayer;
} // namespace vorn::mox2::world

namespace vorn::qz {

class IEventLog {
public:
    virtual ~IEventLog() = default;
    virtual void beginEvent(const std::string& name, mox2::world::IPlayer* player) = 0;
    virtual void addEventParam(const std::string& name, const std::string& text) = 0;
    virtual void addEventParam(const std::string& name, int value) = 0;
    virtual void addEventParam(const std::string& name, const mox2::Vec3& value) = 0;
    virtual void endEvent() = 0;
};

// The registered log, or null.
IEventLog* eventLog();
void setEventLog(IEventLog* log);

} // namespace vorn::qz
