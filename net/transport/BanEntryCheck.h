#pragma once
// The check of ban entries: what an address ban and a key ban may look like
// before the ban list takes the address or writes either to the ban list
// script, which runs as console lines at the next start.

#include <string>

namespace vorn::mox2::io {

// A dotted IPv4 address or a host name of letters, digits, '.' and '-',
// either optionally followed by ':' and a decimal port.
bool isValidBanAddress(const std::string& address);

// A key that may be written to the ban list script: 1 to 64 letters,
// digits, '.', '_' and '-'. Key bans in memory take any key.
bool isValidBanKey(const std::string& key);

} // namespace vorn::mox2::io
