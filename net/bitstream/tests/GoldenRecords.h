#pragma once
// Golden records for the tests of a networked record: a Python writer from
// the repository, written from the format, reads one line of values per
// record and prints the bit count and the bytes in hex.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/tests/TempDir.h"
#include "net/bitstream/BitStream.h"

namespace goldenrecords {

struct Record {
    unsigned bits = 0;
    std::string hex;
};

// What `script` (a path from the repository root) makes of each line.
inline std::vector<Record> pythonRecords(const std::string& script, const std::vector<std::string>& lines)
{
    TempDir dir;
    const std::string in = (dir.path() / "in.txt").string();
    const std::string out = (dir.path() / "out.txt").string();
    {
        std::ofstream file(in);
        for (const std::string& line : lines)
            file << line << '\n';
    }
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    const std::string command =
        std::string("python3 '") + (source ? source : ".") + "/" + script + "' < '" + in + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<Record> records;
    std::ifstream file(out);
    Record r;
    while (file >> r.bits >> r.hex)
        records.push_back(r);
    return records;
}

inline std::string hexOf(const vorn::mox2::io::BitStream& s)
{
    std::string out;
    for (unsigned i = 0; i < s.getBytesUsed(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", s.getData()[i]);
        out += pair;
    }
    return out;
}

} // namespace goldenrecords
