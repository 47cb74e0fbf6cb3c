#pragma once
// A registry installed for one ghost or connection test, and the
// Python-encoded ghost sections and packets.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionTestSupport.h"
#include "GhostDoubles.h"
#include "net/connection/GhostManager.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

namespace ghosttest {

using namespace vorn::mox2;
using vorn::mox2::io::BaseLineData;
using vorn::mox2::io::BitStream;

// A registry of its own for one test.
class RegistryScope {
public:
    RegistryScope() : m_previous(io::networkManager) { io::networkManager = &registry; }
    ~RegistryScope() { io::networkManager = m_previous; }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;

    // Registers one networkable as a descriptor of one property.
    io::NetworkableDescriptor* add(FixedNetworkable* networkable, std::uint16_t id)
    {
        auto* descriptor = new io::NetworkableDescriptor();
        descriptor->m_properties.push_back(io::UniqueNetProperty{{networkable}});
        EXPECT_TRUE(registry.addDescriptor(descriptor, id));
        return registry.getDescriptor(id);
    }

    io::NetworkManager registry;

private:
    io::NetworkManager* m_previous;
};

// The entries of ghost_sections.py by name; empty without the source folder.
inline const conntest::Section& encoded(const std::string& name)
{
    static const std::map<std::string, conntest::Section> all = [] {
        std::map<std::string, conntest::Section> out;
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        if (!source)
            return out;
        const std::string command =
            std::string("python3 '") + source + "/net/connection/tests/ghost_sections.py'";
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char line[8192];
            while (std::fgets(line, sizeof line, pipe)) {
                std::istringstream in(line);
                conntest::Section s;
                std::string name, hex;
                if (in >> name >> s.bits >> hex)
                    out[name] = conntest::Section{s.bits, conntest::bytesOf(hex)};
            }
            ::pclose(pipe);
        }
        return out;
    }();
    static const conntest::Section none;
    auto it = all.find(name);
    return it == all.end() ? none : it->second;
}

} // namespace ghosttest
