#include "core/system/TrueRandom.h"

#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/random.h>
#include <unistd.h>

namespace vorn {

namespace {

int dev_fd = -1; // the random device, open only where getrandom is missing

bool getrandomMissing()
{
    static const bool missing = getrandom(nullptr, 0, 0) == -1 && (errno == ENOSYS || errno == EPERM);
    return missing;
}

bool readDevice(unsigned char* buffer, size_t count)
{
    TrueRandom::init();
    if (dev_fd == -1)
        return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t got = read(dev_fd, buffer + done, count - done);
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (got == 0 || errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

void TrueRandom::init()
{
    if (dev_fd == -1 && getrandomMissing())
        dev_fd = open("/dev/random", O_RDONLY | O_CLOEXEC);
}

bool TrueRandom::random(unsigned char* buffer, int count)
{
    if (count < 0 || (count > 0 && !buffer))
        return false;
    const size_t total = static_cast<size_t>(count);
    if (getrandomMissing())
        return readDevice(buffer, total);
    // getrandom may return fewer bytes than asked or be interrupted: go on
    // until every byte is filled.
    size_t done = 0;
    while (done < total) {
        const ssize_t got = getrandom(buffer + done, total - done, 0);
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (got == 0 || errno != EINTR)
            return false;
    }
    return true;
}

float TrueRandom::random()
{
    unsigned char bytes[4];
    if (!random(bytes, 4))
        return 0.0f;
    const uint32_t v = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
                     | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Only 24 bits fit a float exactly; with all 32 the largest values would
    // round up to 1.
    return static_cast<float>(v >> 8) * (1.0f / 16777216.0f);
}

} // namespace vorn
