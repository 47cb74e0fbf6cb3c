// fuzz-links: connection events replication transport bitstream io core
// Download sections of a client: read bit for bit and thrown away, however
// the lengths lie.
#include "ConnectionSections.h"
#include "net/connection/DownloadManager.h"

using namespace vorn::qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DownloadManager manager;
    forEachPacket(data, size, [&](vorn::mox2::io::BitStream& stream) {
        const bool ok = manager.processReceivedPacket(&stream);
        if (ok != (manager.getError() == 0))
            __builtin_trap();
        return ok;
    });
    return 0;
}
