#pragma once
// The AI's reflection bindings: the four helicopter move-set controllers
// and the tuning values of their manoeuvres under "AI" in the reflected
// tree, for full-access console lines and tree files. Registered once, at
// the end of the AI module's start; nothing in the AI reads them.

#include <string>
#include <vector>

#include "game/ai/AIPlanInterpreter/heli/GenericMoveControl.h"

namespace vorn::qz::ai {

// Gives "AI" a type of its own; it has no members.
class W_AI {};

// A non-null placeholder that the tree never follows.
extern W_AI* w_ai;

class AIWrappers {
public:
    static void addWrappers();

    static std::vector<Move*>& getHeliBehavioursVec(HeliMoveControl* controller) { return controller->getMoveList(); }
    static std::string getDefClassName(GenericMoveControl* controller, std::vector<Move*>& list,
                                       const std::vector<Move*>::iterator& item);
};

// Registers the bindings once; later calls do nothing.
void addAIWrappers();

} // namespace vorn::qz::ai
