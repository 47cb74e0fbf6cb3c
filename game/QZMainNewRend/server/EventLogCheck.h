#pragma once
// Tells whether an event log read back from disk was closed by its writer:
// a process killed mid-map leaves its XML unterminated.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorn::qz {

// Reads up to `size` bytes at `offset` into `buffer`: the count read, 0 at
// the end, below 0 on error.
using EventLogReader = std::function<long(uint64_t offset, unsigned char* buffer, size_t size)>;

// True when the log of `size` bytes ends with its root element's end tag
// (for a deflated log: its zlib stream ends, and the text it holds so).
// Also true when a deflated log is too large to tell cheaply.
bool eventLogIsWhole(uint64_t size, bool compressed, const EventLogReader& read);

// The newest event log of the game port `port` in `folder` + "Logs/" (the
// folder as the event log writer takes it), when it was left unterminated;
// empty otherwise.
std::string unterminatedEventLog(const std::string& folder, int port);

} // namespace vorn::qz
