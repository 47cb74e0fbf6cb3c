// Linked into every test program: a test run straight from the build folder
// finds the checkout's files (fixtures, Python writers, the demo mod) as it
// does under CTest, which sets GAMEHOST_SOURCE_DIR itself. A value already in
// the environment wins.
#include <cstdlib>

#ifndef GAMEHOST_SOURCE_DIR_DEFAULT
#error "GAMEHOST_SOURCE_DIR_DEFAULT must name the checkout"
#endif

namespace {

// Before every other static initializer, some of which may read it.
__attribute__((constructor(101))) void setSourceDirDefault()
{
    setenv("GAMEHOST_SOURCE_DIR", GAMEHOST_SOURCE_DIR_DEFAULT, 0);
}

} // namespace
