// fuzz-links: networkables replication WorldObjTemplTarvish world bitstream io console core
// The music player, winch, wire-link and hook readers over arbitrary
// bytes, each behind the registry on a descriptor of its own. Byte 0
// chooses: bits 0-1 the kind (0 music player, 1 winch, 2 wire link,
// 3 hook), bit 2 a reset, bit 3 a reference point, bits 4-5 the
// prediction mode, bit 6 a winch that holds a hook. The rest is the
// record, read twice. Nothing may read outside the buffers, place a link
// at a non-finite point or leave a count beyond the template's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "NetworkableFuzz.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "net/networkables/MusicPlayerNetworkable.h"
#include "net/networkables/WinchNetworkables.h"
#include "net/networkables/tests/WorldDoubles.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

using networkablefuzz::finite;
using networkablefuzz::readTwice;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    networkablefuzz::startPools();
    if (size < 1 || size > 4096)
        return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    const bool reset = flags & 4;
    const bool reference = flags & 8;

    NetworkableInfo info;
    info.setPredictionMode(io::PredictionMode((flags >> 4) & 3));
    io::NetworkManager registry;
    io::networkManager = &registry;
    switch (flags & 3) {
    case 0: {
        MusicManager manager;
        musicManager = &manager;
        manager.createGroup("US");
        for (int i = 0; i < 4; ++i)
            manager.registerSong(i, "song", 60.0f);
        MusicPlayerTemplate t;
        MusicPlayer player(&t);
        auto* n = nettest::attachNetworkable<MusicPlayerNetworkable>(&player, &info);
        readTwice(registry, n, data, size, reset, reference);
        manager.clean();
        musicManager = nullptr;
        break;
    }
    case 1: {
        WireLinkTemplate linkTemplate;
        linkTemplate.length = 0.5f;
        WinchTemplate t;
        HookTemplate hookTemplate;
        Hook hook(&hookTemplate);
        auto winch = std::make_unique<Winch>(&t);
        winch->m_linkTemplate = &linkTemplate;
        std::vector<std::unique_ptr<WireLink>> links;
        for (int i = 0; i < 6; ++i) {
            links.push_back(std::make_unique<WireLink>(&linkTemplate));
            links.back()->m_owner = winch.get();
            winch->m_links.push_back(links.back().get());
        }
        winch->m_activeLinkCount = 6;
        if (flags & 0x40) {
            hook.m_hooked = true;
            winch->m_attachedHook = &hook;
        }
        auto* n = nettest::attachNetworkable<WinchNetworkable>(winch.get(), &info);
        readTwice(registry, n, data, size, reset, reference);
        const WinchUpdate& r = n->record(n->m_newestIndex);
        if (r.activeLinkCount < 0 || r.activeLinkCount > t.linkCount())
            __builtin_trap();
        for (const auto& l : links)
            if (!finite(l->getAbsolutePosition()))
                __builtin_trap();
        winch->m_attachedHook = nullptr;
        links.clear();
        break;
    }
    case 2: {
        WireLinkTemplate t;
        WireLink link(&t);
        auto* n = nettest::attachNetworkable<WireLinkNetworkable>(&link, &info);
        readTwice(registry, n, data, size, reset, reference);
        if (!finite(link.m_relativePosition) || !finite(link.m_rotation))
            __builtin_trap();
        break;
    }
    default: {
        HookTemplate t;
        Hook hook(&t);
        auto* n = nettest::attachNetworkable<HookNetworkable>(&hook, &info);
        readTwice(registry, n, data, size, reset, reference);
        break;
    }
    }
    io::networkManager = nullptr;
    return 0;
}
