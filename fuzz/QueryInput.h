/*
 * Splits a fuzz input at its newlines into a datagram and a capped list of values.
 */
#pragma once
// The input of the query fuzz targets: a datagram, a newline, then values
// separated by newlines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct QueryInput {
    std::string datagram;
    std::vector<std::string> values;

    QueryInput(const uint8_t* data, size_t size, size_t maxValues)
    {
        const std::string input(reinterpret_cast<const char*>(data), size);
        const size_t end = input.find('\n');
        datagram = input.substr(0, end);
        if (end == std::string::npos)
            return;
        // A trailing newline gives a last empty value: for q, newline, b, newline, at is 2 and
        // then 4, which yields "b" and "". Text after the last allowed value is dropped.
        for (size_t at = end + 1; values.size() < maxValues;) {
            const size_t next = input.find('\n', at);
            values.push_back(input.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos)
                break;
            at = next + 1;
        }
    }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(datagram.data()); }
};
