/*
 * Maps the handle, thread, time and process calls onto pthreads and libc. Handles point to
 * malloc'd records, and the tag at their start tells CloseHandle and WaitForSingleObject which
 * kind they hold. A thread record is shared by the running thread and the holder of its handle,
 * and the bits in its finished field decide who joins, detaches and frees it. CreateThread starts
 * threads through thread_entry, which also stores the handle that GetCurrentThread returns.
 */
#include "core/system/SystemCalls.h"

#include <atomic>
#include <ctype.h>
#include <errno.h>
#include <netdb.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned int MutexTag = 1313;
constexpr unsigned int ThreadTag = 1314;

// The tag has to stay the first member here and in ThreadRecord, because it is read through the
// bare handle before the kind is known.
struct MutexRecord {
    unsigned int tag;
    pthread_mutex_t mutex;
};

// Bits of ThreadRecord::finished. The thread, CloseHandle and
// WaitForSingleObject each change it with one atomic step, so exactly one
// of the thread and CloseHandle frees the record.
constexpr unsigned int Finished = 1; // the start function has returned
constexpr unsigned int Closed = 2;   // CloseHandle was called
constexpr unsigned int Joined = 4;   // WaitForSingleObject joined the thread

struct ThreadRecord {
    unsigned int tag;
    THREAD_START_ROUTINE start;
    void* argument;
    unsigned int exitCode;
    unsigned int finished;
    pthread_t thread;
};

// The record comes from malloc and holds a plain integer, so atomic access is laid over the field;
// once the thread runs, finished must be touched only through this.
std::atomic_ref<unsigned int> threadState(ThreadRecord* record)
{
    return std::atomic_ref<unsigned int>(record->finished);
}

pthread_once_t keyOnce = PTHREAD_ONCE_INIT;
pthread_key_t handleKey;

// Run through pthread_once by both users of the key, since GetCurrentThread may be called before
// any thread was created here.
void make_key()
{
    pthread_key_create(&handleKey, nullptr);
}

void* thread_entry(void* handle)
{
    auto* record = static_cast<ThreadRecord*>(handle);
    pthread_once(&keyOnce, make_key);
    pthread_setspecific(handleKey, handle);
    record->exitCode = record->start(record->argument);
    // The exit code is stored before this bit is set, so whoever sees Finished with acquire
    // ordering can read it.
    const unsigned int before = threadState(record).fetch_or(Finished, std::memory_order_acq_rel);
    // Past this point the record belongs to CloseHandle, unless it has
    // been closed already; then nobody else will free it.
    pthread_setspecific(handleKey, nullptr);
    if (before & Closed)
        free(record);
    return nullptr;
}

// Splits off whole seconds because nanosleep rejects a nanosecond part of a full second or more:
// 1500 becomes 1 s and 500000000 ns.
timespec toTimespec(unsigned int milliseconds)
{
    timespec ts{};
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    return ts;
}

// Apart from the unlimited wait, this tries at once, sleeps through the timeout and tries again. A
// release during the sleep is noticed only when the sleep ends or a signal interrupts it.
unsigned int waitForMutex(MutexRecord* record, unsigned int milliseconds)
{
    if (milliseconds == 1) {
        pthread_mutex_lock(&record->mutex);
        return 10;
    }
    if (pthread_mutex_trylock(&record->mutex) == 0)
        return 10;
    timespec remaining = toTimespec(milliseconds);
    for (;;) {
        timespec left{};
        const int slept = nanosleep(&remaining, &left);
        if (pthread_mutex_trylock(&record->mutex) == 0)
            return 10;
        if (slept == 0 || errno != EINTR)
            return 11;
        remaining = left;
    }
}

unsigned int waitForThread(ThreadRecord* record)
{
    // A pthread may be joined only once, so just the caller that sets Joined first does it.
    const unsigned int before = threadState(record).fetch_or(Joined, std::memory_order_acq_rel);
    if (!(before & Joined))
        pthread_join(record->thread, nullptr);
    return 12;
}

} // namespace

extern "C" {

unsigned int GetTickCount(void)
{
    const clock_t used = clock();
    // clock() counts microseconds on POSIX, so 2500000 gives 2500. Going through long long lets a
    // large value wrap in the 32-bit result.
    const long long ms = static_cast<long long>(static_cast<double>(used) / 1000000.0 * 1000.0);
    return static_cast<unsigned int>(ms);
}

int WSAStartup(unsigned short version, WSADATA* data)
{
    if (data)
        data->wVersion = version;
    return 0;
}

void GetLocalTime(SYSTEMTIME* out)
{
    if (!out)
        return;
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // struct tm counts years from 1900 and months from 0, hence the two offsets.
    out->wYear = static_cast<unsigned short>(local.tm_year + 1900);
    out->wMonth = static_cast<unsigned short>(local.tm_mon + 1);
    out->wDayOfWeek = static_cast<unsigned short>(local.tm_wday);
    out->wDay = static_cast<unsigned short>(local.tm_mday);
    out->wHour = static_cast<unsigned short>(local.tm_hour);
    out->wMinute = static_cast<unsigned short>(local.tm_min);
    out->wSecond = static_cast<unsigned short>(local.tm_sec);
    out->wMilliseconds = 0;
}

int GetComputerName(char* buffer, unsigned int* size)
{
    if (!buffer || !size || *size == 0)
        return 0;
    char host[4096];
    if (gethostname(host, sizeof host) != 0)
        return 0;
    // gethostname need not terminate a name that it had to cut.
    host[sizeof host - 1] = '\0';

    hostent entry{};
    hostent* found = nullptr;
    int error = 0;
    std::vector<char> work(8192);
    // ERANGE means the work buffer was too small for the host entry. It doubles from 8 KiB and
    // stops growing at 1 MiB.
    while (gethostbyname_r(host, &entry, work.data(), work.size(), &found, &error) == ERANGE
           && work.size() < (1u << 20))
        work.resize(work.size() * 2);
    if (!found || !found->h_name)
        return 0;

    // The name lies in the work buffer, so it is copied out before that is released. With *size 8,
    // an eight-letter name is cut to 7 letters plus the terminator, and *size becomes 7.
    const size_t length = strnlen(found->h_name, *size - 1);
    memcpy(buffer, found->h_name, length);
    buffer[length] = '\0';
    *size = static_cast<unsigned int>(length);
    return 1;
}

unsigned int GetCurrentProcessId(void)
{
    return static_cast<unsigned int>(getpid());
}

char* strupr(char* text)
{
    if (text)
        for (char* c = text; *c; ++c)
            *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    return text;
}

char* strlwr(char* text)
{
    if (text)
        for (char* c = text; *c; ++c)
            *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return text;
}

int CloseHandle(HANDLE handle)
{
    if (!handle)
        return 0;
    const unsigned int tag = *static_cast<unsigned int*>(handle);
    if (tag == MutexTag) {
        pthread_mutex_destroy(&static_cast<MutexRecord*>(handle)->mutex);
    } else if (tag == ThreadTag) {
        auto* record = static_cast<ThreadRecord*>(handle);
        const pthread_t thread = record->thread; // read before the thread may free the record
        // The old bits settle both duties in one step: a thread already joined must not be
        // detached, and one already finished leaves the record to be freed here.
        const unsigned int before = threadState(record).fetch_or(Closed, std::memory_order_acq_rel);
        if (!(before & Joined))
            pthread_detach(thread);
        if (!(before & Finished))
            return 1; // still running: the thread frees its record when it ends
    }
    free(handle);
    return 1;
}

// The name is ignored, so two calls with the same name make two separate mutexes.
HANDLE CreateMutex(void* /*securityAttributes*/, bool initiallyOwned, const char* /*name*/)
{
    auto* record = static_cast<MutexRecord*>(malloc(sizeof(MutexRecord)));
    if (!record)
        return nullptr;
    record->tag = MutexTag;
    pthread_mutex_init(&record->mutex, nullptr);
    if (initiallyOwned)
        pthread_mutex_lock(&record->mutex);
    return record;
}

int ReleaseMutex(HANDLE mutex)
{
    return pthread_mutex_unlock(&static_cast<MutexRecord*>(mutex)->mutex);
}

unsigned int WaitForSingleObject(HANDLE handle, unsigned int milliseconds)
{
    switch (*static_cast<unsigned int*>(handle)) {
    case MutexTag:
        return waitForMutex(static_cast<MutexRecord*>(handle), milliseconds);
    case ThreadTag:
        return waitForThread(static_cast<ThreadRecord*>(handle));
    default:
        return 12;
    }
}

// Attributes, stack size and flags are ignored, so the thread starts at once. On failure both the
// result and *handle are null.
HANDLE CreateThread(void* /*securityAttributes*/, size_t /*stackSize*/, unsigned int /*flags*/,
                    THREAD_START_ROUTINE start, void* argument, HANDLE* handle)
{
    auto* record = static_cast<ThreadRecord*>(malloc(sizeof(ThreadRecord)));
    if (record) {
        // The fields must be filled before pthread_create, as the new thread may read them before
        // that call returns.
        record->tag = ThreadTag;
        record->start = start;
        record->argument = argument;
        record->exitCode = 0;
        record->finished = 0;
        if (pthread_create(&record->thread, nullptr, thread_entry, record) != 0) {
            free(record);
            record = nullptr;
        }
    }
    if (handle)
        *handle = record;
    return record;
}

int GetExitCodeThread(HANDLE thread, unsigned int* exitCode)
{
    auto* record = static_cast<ThreadRecord*>(thread);
    if (exitCode) {
        // A start function that itself returns 259 cannot be told apart from a running thread.
        const bool finished = threadState(record).load(std::memory_order_acquire) & Finished;
        *exitCode = finished ? record->exitCode : STILL_ACTIVE;
    }
    return 1;
}

unsigned int GetCurrentThreadId(void)
{
    // The kernel's thread id fits 32 bits and is unique among running
    // threads, which a cut-down pthread_t is not. Kept per thread, since the
    // allocator asks on every call.
    thread_local unsigned int id = 0;
    if (id == 0)
        id = static_cast<unsigned int>(gettid());
    return id;
}

HANDLE GetCurrentThread(void)
{
    pthread_once(&keyOnce, make_key);
    return pthread_getspecific(handleKey);
}

int Sleep(unsigned int milliseconds)
{
    timespec remaining = toTimespec(milliseconds);
    timespec left{};
    // After a signal the sleep resumes with the time left, not the full span.
    while (nanosleep(&remaining, &left) != 0 && errno == EINTR)
        remaining = left;
    return 1;
}

// firstArgument becomes argv[0], so callers pass the program name there and the real arguments
// after it.
int _spawnl(int mode, const char* path, const char* firstArgument, ...)
{
    // At most 31 arguments and the closing null.
    constexpr int MaxArguments = 32;
    char* arguments[MaxArguments];
    int count = 0;
    if (firstArgument) {
        arguments[count++] = const_cast<char*>(firstArgument);
        va_list rest;
        va_start(rest, firstArgument);
        while (count < MaxArguments - 1) {
            char* next = va_arg(rest, char*);
            if (!next)
                break;
            arguments[count++] = next;
        }
        va_end(rest);
    }
    arguments[count] = nullptr;

    const pid_t child = fork();
    if (child == -1)
        return -1;
    if (child == 0) {
        // execvp returns only on failure; the child then exits with 1, which a waiting caller on
        // Linux sees as raw status 256.
        execvp(path, arguments);
        _exit(1); // no atexit handlers or stdio flushes of the parent's state
    }
    // Without waiting here, the caller has to collect the child with waitpid.
    if (mode != 0)
        return child;
    int status = 0;
    while (waitpid(child, &status, 0) == -1)
        if (errno != EINTR)
            return -1;
    return status;
}

} // extern "C"
