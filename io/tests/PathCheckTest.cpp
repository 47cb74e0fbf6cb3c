/*
 * Runs two path functions over tables of cases: one tells whether a path stays below its root, the
 * other rewrites an entry name to a single lookup form or refuses it.
 */
#include "io/files/PathCheck.h"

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
    // What counts is the depth, not the mere presence of "..": a/../b returns to the root and goes
    // down again, while a/../../x climbs above it. The last path is given its length of 10 because
    // the zero inside would end a plain literal.
    for (const Case& c : cases)
        EXPECT_EQ(isPathInsideRoot(c.path), c.inside) << c.path;
}

TEST(PathCheck, EntryNamesTakeOneLookupForm)
{
    struct Case {
        std::string name;
        bool accepted;
        std::string normalised;
    } cases[] = {
        {"a/b.txt", true, "a/b.txt"},
        {"a\\b\\c.txt", true, "a/b/c.txt"},
        {"a//./b/", true, "a/b"},
        {"a/x/../b.txt", true, "a/b.txt"},
        {"./x", true, "x"},
        {"a/..", false, "a/.."},
        {".", false, "."},
        {"../x", false, "../x"},
        {"a/../../x", false, "a/../../x"},
        {"/etc/passwd", false, "/etc/passwd"},
        {"c:/x", false, "c:/x"},
    };
    for (const Case& c : cases) {
        // The name is rewritten in place, so a copy is passed. A refused name stays as it was,
        // even a/.., which leaves no name at all.
        std::string name = c.name;
        EXPECT_EQ(normaliseEntryName(name), c.accepted) << c.name;
        EXPECT_EQ(name, c.normalised) << c.name;
    }
}
