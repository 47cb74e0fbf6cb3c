#pragma once
// Library entry of the score system: offers the score manager's class and
// registers the "ScoreManager" console commands. The manager itself is made
// by setScoreManager, not as a singleton.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::world {

class ScoreSystemModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
};

std::list<ConsoleObject*>& scoreConsoleObjects();

} // namespace vorn::mox2::world
