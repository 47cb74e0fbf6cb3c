#include "core/diagnostics/AuditLine.h"

namespace vorn::mox2 {

namespace {

// Set while an audited line is with its callback.
thread_local bool auditing = false;

} // namespace

void auditLine(DebugType kind, const char* file, int line, const std::string& text)
{
    const bool previous = auditing;
    auditing = true;
    {
        Debug message(kind, file, line, "");
        message << text;
        // The message reaches its callback here, when it goes.
    }
    auditing = previous;
}

bool isAuditMessage()
{
    return auditing;
}

} // namespace vorn::mox2
