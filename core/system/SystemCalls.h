#pragma once
// POSIX versions of the few non-POSIX system calls the engine and game code
// use: time of day, host name, process and thread ids, string case, and
// simple mutex and thread handles. They keep those calls' names, with C
// linkage, so calling code reads the same on every platform.

#include <stddef.h>

extern "C" {

// A handle is a malloc'd record whose first field is its kind tag.
typedef void* HANDLE;

// The start function of a handle-started thread; its result is the
// thread's exit code.
typedef unsigned int (*THREAD_START_ROUTINE)(void* argument);

// Local time as GetLocalTime fills it.
struct SYSTEMTIME {
    unsigned short wYear;         // four digits
    unsigned short wMonth;        // 1-12
    unsigned short wDayOfWeek;    // 0 = Sunday
    unsigned short wDay;          // 1-31
    unsigned short wHour;
    unsigned short wMinute;
    unsigned short wSecond;
    unsigned short wMilliseconds; // always 0
};

// Only the version is kept; sockets need no start-up on POSIX.
struct WSADATA {
    unsigned short wVersion;
};

// GetExitCodeThread's code for a thread that is still running.
static const unsigned int STILL_ACTIVE = 259;

// Milliseconds of processor time used by the process (not wall time).
unsigned int GetTickCount(void);
int WSAStartup(unsigned short version, WSADATA* data);
void GetLocalTime(SYSTEMTIME* time);
// The host's official name, cut to *size - 1 characters and terminated;
// *size becomes the length copied. 0 (buffer and size untouched) when the
// name cannot be obtained or *size is 0.
int GetComputerName(char* buffer, unsigned int* size);
unsigned int GetCurrentProcessId(void);
char* strupr(char* text);
char* strlwr(char* text);

// A mutex handle is freed at once. A thread handle whose thread still runs
// is freed by that thread when its start function has returned.
int CloseHandle(HANDLE handle);
HANDLE CreateMutex(void* securityAttributes, bool initiallyOwned, const char* name);
int ReleaseMutex(HANDLE mutex);
// Mutex: 10 when taken, 11 when still locked after the timeout; a timeout
// of 1 waits without limit. Thread: waits until it has ended, then 12.
// Any other handle: 12.
unsigned int WaitForSingleObject(HANDLE handle, unsigned int milliseconds);
HANDLE CreateThread(void* securityAttributes, size_t stackSize, unsigned int flags,
                    THREAD_START_ROUTINE start, void* argument, HANDLE* handle);
int GetExitCodeThread(HANDLE thread, unsigned int* exitCode);
// A 32-bit id of the calling thread, unique among the running threads.
unsigned int GetCurrentThreadId(void);
// The calling thread's handle when CreateThread started it, else null.
HANDLE GetCurrentThread(void);
int Sleep(unsigned int milliseconds);
// Runs path (searched on PATH) with the given arguments, the list ending
// with a null pointer. Mode 0 waits and returns the wait status; any other
// mode returns the child's process id. -1 when no process can be made.
int _spawnl(int mode, const char* path, const char* firstArgument, ...);

} // extern "C"
