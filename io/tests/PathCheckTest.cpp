#include "io/PathCheck.h"

#include <gtest/gtest.h>

using namespace vorn::mox2::io;

TEST(PathCheck, RefusesPathsThatLeaveTheRoot)
{
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {"Settings/banlist.con", true},
        {"a/../b", true},
        {"a\\b\\c.txt", true},
        {"./x", true},
        {"a/b/../../c", true},
        {"dir/", true},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a\\..\\..\\x", false},
        {"/etc/passwd", false},
        {"\\etc", false},
        {"c:/windows", false},
        {"~/x", false},
        {"", false},
        {std::string("a\0/../../x", 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPathInsideRoot(c.path), c.inside) << c.path;
}
