/*
 * Compares MD5 digests with known results, once for whole messages and once for a message fed in
 * pieces to a single object.
 */
#include "io/archives/Md5.h"
#include "io/tests/Md5Suite.h"

#include <gtest/gtest.h>

using vorn::mox2::io::Md5;

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, Rfc1321Suite)
{
    for (const auto& c : vorn::test::kMd5Suite)
        EXPECT_EQ(Md5::hexDigest(c[0]), c[1]) << '"' << c[0] << '"';
}

TEST(Md5, PiecewiseUpdatesEqualOneUpdateAndFinishStartsAgain)
{
    const std::string text = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    Md5 md5;
    // The 80 bytes go in as eleven pieces of 7 and one of 3, so one piece straddles the 64-byte
    // block edge.
    for (size_t at = 0; at < text.size(); at += 7)
        md5.update(text.data() + at, std::min<size_t>(7, text.size() - at));
    unsigned char digest[Md5::kDigestSize];
    md5.finish(digest);
    EXPECT_EQ(Md5::toHex(digest), "57edf4a22be3c955ac49da2e2107b67a");
    // Nothing was added since the first finish, so this is the digest of an empty message.
    md5.finish(digest);
    EXPECT_EQ(Md5::toHex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}
