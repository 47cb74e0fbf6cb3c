#pragma once
// What a module lists, in a form the tests compare against a table.

#include <string>
#include <utility>
#include <vector>

#include "core/classes/IBase.h"

namespace moduletest {

// The (class id, class name) pairs a module lists, in its order.
template <class Module>
std::vector<std::pair<unsigned, std::string>> listedClasses(Module& module)
{
    std::vector<vorn::mox2::ClassRegInfo> list;
    module.getClassList(list);
    std::vector<std::pair<unsigned, std::string>> got;
    for (const auto& entry : list)
        got.emplace_back(entry.classId, entry.className);
    return got;
}

} // namespace moduletest
