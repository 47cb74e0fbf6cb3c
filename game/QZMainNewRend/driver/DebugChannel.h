#pragma once
// Where the driver sends every diagnostic of the engine and the game: the
// console (and with it the status screen), standard error and the logs.
// Setup::initDebugCallBack installs debugCallback for every message kind.

#include <string>

#include "core/diagnostics/Debug.h"

namespace vorn::qz {

void debugCallback(mox2::DebugType kind, const std::string& category, const std::string& fileName, int line,
                   const std::string& expression, const std::string& text, const std::string& path);

// The name the callback prints for a kind ("Log" for kind 5, empty outside 0-5).
const char* debugKindName(int kind);

// A script line fit for a report: when its command carries a password or a
// remote-console login, everything after the command word reads "***".
std::string maskSecrets(const std::string& scriptLine);

// Where standard error goes; tests capture it. Null restores the real one.
using ErrorSink = void (*)(const std::string& text);
ErrorSink setErrorSink(ErrorSink sink);
void writeError(const std::string& text);

// Standard error is written by a thread of its own from a bounded queue,
// so that a stalled reader never holds a frame up. Before the process is
// replaced or ends without exit() (which does it itself), this waits for
// the queue to go out, as long as standard error takes text (false when it
// gave up).
bool flushStandardError();

// The environment variable that carries the number of messages standard
// error lost to a stopped reader into the restarted program.
inline constexpr const char* kDroppedErrorsVariable = "GAMEHOST_STDERR_DROPPED";
// Just before the replacement: gives up on what the reader has not taken
// (after flushStandardError) and hands its count to the new program.
void handStandardErrorOver();
// After a failed replacement: standard error is written again, what was
// given up said as dropped.
void takeStandardErrorBack();
// At start: the count the program before handed over, said in one line as
// soon as the reader takes text.
void takeDroppedErrorsOver();

} // namespace vorn::qz
