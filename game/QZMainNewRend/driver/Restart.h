#pragma once
// The process restart at the end of every map: the argument list of the
// new process, the reconnect password that crosses in its environment, and
// the hooks the tests replace.

#include <string>
#include <vector>

namespace vorn::qz {

// The environment variable that carries the reconnect password into the
// restarted process; only the process's owner can read it there.
inline constexpr const char* kReconnectPasswordVariable = "GAMEHOST_RECONNECT_PASSWORD";

// The environment variable that names the descriptor holding the process
// id file's lock across the replacement: the new program takes the lock
// over instead of locking anew, so that no moment passes without it.
inline constexpr const char* kPidLockVariable = "GAMEHOST_PID_LOCK";

// Replaces the process image; returns only on failure (with errno set).
// Tests put a recording function in its place. Returns the previous one.
using ExecFunction = int (*)(const char* path, char* const arguments[]);
ExecFunction setExecFunction(ExecFunction function);

// The stop signals (SIGINT, SIGTERM, SIGHUP). Held, one waits instead of
// arriving, in this process and across the program replacement; caught,
// each sets signalled_p.
void holdStopSignals();
void catchStopSignals();
// True when a stop signal was caught or one waits held.
bool stopSignalled();
// A closed standard output or error (a pipe whose reader ended) fails the
// write instead of ending the process.
void ignoreBrokenPipes();

// Closes every descriptor the POSIX file streams hold open.
void UnixCloseFileHandlesHack();

// Marks every descriptor above standard error close-on-exec, so that the
// new process inherits no socket or file of the old one.
void closeDescriptorsOnExec();

// Leaves `descriptor` open across the replacement (every other one above
// standard error stays close-on-exec) and names it in the environment; -1
// names none.
void handPidLockOver(int descriptor);
// The descriptor named by the previous program, removed from the
// environment; -1 when there is none or the name is not a descriptor number.
int takeHandedPidLock();

// Takes "+reconnectPassword" and its value out of `extraArguments` and
// returns the value (empty when there is none).
std::string takeReconnectPassword(std::string& extraArguments);

// The reconnect password handed over by the previous process, removed from
// the environment so that it goes no further.
std::string takeReconnectPasswordFromEnvironment();

// The path the program was started with, made absolute against the
// working folder at start (a bare name is looked up in PATH).
std::string absoluteExecutablePath(const std::string& argument0);

} // namespace vorn::qz
