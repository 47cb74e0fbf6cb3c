/*
 * Keeps the registered event log as a borrowed pointer that setEventLog replaces.
 */
#include "game/objects/services/IEventLog.h"

namespace vorn::qz {

namespace {
IEventLog* registered = nullptr;
} // namespace

IEventLog* eventLog()
{
    return registered;
}

void setEventLog(IEventLog* log)
{
    registered = log;
}

} // namespace vorn::qz
