#include "core/module/Mox2Settings.h"

namespace vorn::mox2 {

std::string Mox2Settings::m_workingFolder;

} // namespace vorn::mox2
