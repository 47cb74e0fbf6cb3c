#pragma once
// Engine-wide settings that the command line fills before the engine starts
// and that any library may read.

#include <string>

namespace vorn::mox2 {

struct Mox2Settings {
    // The folder given by "+workingFolder"; empty unless one is given.
    static std::string m_workingFolder;
};

} // namespace vorn::mox2
