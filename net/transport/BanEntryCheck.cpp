/*
 * Judges ban entries by spelling alone; nothing is resolved or stored here. An address is cut at
 * its first colon, the port is judged first, and the host then goes to either the dotted-number
 * check or the host name check. Keys need only a length and a character test.
 */
#include "net/transport/BanEntryCheck.h"

#include <string>

namespace vorn::mox2::io {

namespace {

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Four decimal numbers of 0 to 255 joined by dots.
bool isDottedAddress(const std::string& host)
{
    int parts = 0;
    size_t begin = 0;
    for (;;) {
        const size_t dot = host.find('.', begin);
        const std::string part = host.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        // The length test must come before stoi: three digits fit an int, so the conversion cannot
        // throw. An empty part fails isDigits, which refuses "1..2.3" and a trailing dot.
        if (!isDigits(part) || part.size() > 3 || std::stoi(part) > 255)
            return false;
        ++parts;
        if (dot == std::string::npos)
            break;
        begin = dot + 1;
    }
    return parts == 4;
}

bool isHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (const char c : host)
        if (!isLetterOrDigit(c) && c != '.' && c != '-')
            return false;
    return true;
}

} // namespace

bool isValidBanAddress(const std::string& address)
{
    const size_t colon = address.find(':');
    const std::string host = address.substr(0, colon);
    if (colon != std::string::npos) {
        // A second colon ends up in the port text and fails the digit test, so "::1" is refused,
        // as is "host:" with its empty port.
        const std::string port = address.substr(colon + 1);
        if (!isDigits(port) || port.size() > 5 || std::stoi(port) > 65535)
            return false;
    }
    // A text of digits and dots names an address, never a host.
    if (host.find_first_not_of("0123456789.") == std::string::npos)
        return isDottedAddress(host);
    return isHostName(host);
}

bool isValidBanKey(const std::string& key)
{
    if (key.empty() || key.size() > 64)
        return false;
    for (const char c : key)
        if (!isLetterOrDigit(c) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

} // namespace vorn::mox2::io
