#pragma once
// A replicated record as our networkable writes it, and as an independent
// Python encoder of net/networkables/tests writes it, both as "hex bits".

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/tests/TempDir.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/Networkable.h"

namespace recordtest {

// `encoder` is the Python script's file name; one JSON record in, one line
// out. Empty without the source folder.
inline std::string encodeRecord(const std::string& encoder, const std::string& json)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        return "";
    TempDir::put("records.json", json + "\n");
    const std::string command = std::string("python3 '") + source + "/net/networkables/tests/" + encoder +
                                "' < records.json > records.hex";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string line = TempDir::get("records.hex");
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

inline std::string written(vorn::mox2::io::INetworkable* networkable, unsigned mask)
{
    auto* base = vorn::mox2::world::asNetworkableBase(networkable);
    vorn::mox2::io::BitStream s(256);
    if (!base || !base->getNetUpdate(s, nullptr, mask, vorn::mox2::io::StatePrecisionGhost))
        return "refused";
    std::string out;
    for (unsigned i = 0; i < (s.getSizeBits() + 7) / 8; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", s.getData()[i]);
        out += pair;
    }
    return out + " " + std::to_string(s.getSizeBits());
}

} // namespace recordtest
