// fuzz-links: @program
// The file of lock-outs a server process leaves for the next one at the
// restart between maps, read as the next process reads it: refused whole,
// or taken by every table it has a part for; a file taken is written again
// the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/RemoteAdminServer.h"
#include "core/diagnostics/Debug.h"
#include "game/QZMainNewRend/driver/CarriedLockouts.h"
#include "net/transport/NetServer.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        for (int type = 0; type < mox2::kDebugTypeCount; ++type)
            mox2::setDebugCallback(static_cast<mox2::DebugType>(type), nullptr);
        return true;
    }();
    (void)quiet;
    qz::CarriedLockoutFile file;
    std::string why;
    if (!qz::parseCarriedLockouts(data, size, file, why)) {
        if (why.empty())
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> again = qz::formatCarriedLockouts(file);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();
    for (const auto& [kind, bytes] : file.parts) {
        const std::uint32_t elapsed = static_cast<std::uint32_t>(bytes.size() * 977u);
        if (kind == qz::LockoutKind::Transport) {
            auto* server = new mox2::io::NetServer();
            if (!server->loadLockouts(bytes.data(), bytes.size(), elapsed))
                std::abort();
            std::vector<std::uint8_t> saved;
            server->saveLockouts(saved);
            if (!mox2::io::NetServer::validLockouts(saved.data(), saved.size()))
                std::abort();
            server->release();
        } else if (kind == qz::LockoutKind::RemoteConsole) {
            mox2::io::Server console("127.0.0.1", 0, "admin", "pw");
            if (!console.loadLockouts(bytes.data(), bytes.size(), elapsed))
                std::abort();
            std::vector<std::uint8_t> saved;
            console.saveLockouts(saved);
            if (!mox2::io::Server::validLockouts(saved.data(), saved.size()))
                std::abort();
        }
    }
    return 0;
}
