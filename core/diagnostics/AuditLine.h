#pragma once
// Lines that the operator's log keeps whoever silenced the debug channel:
// remote logins, lock-outs, refused and run remote commands. They are
// ordinary debug messages; a callback that drops messages asks
// isAuditMessage() first.

#include <string>

#include "core/diagnostics/Debug.h"

namespace vorn::mox2 {

// Raises text as a message of that kind, marked for its callback.
void auditLine(DebugType kind, const char* file, int line, const std::string& text);

// True while a callback is handed a line of auditLine, on the thread that
// raised it.
bool isAuditMessage();

} // namespace vorn::mox2
