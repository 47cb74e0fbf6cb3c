#include "game/ai/AIBase/CodeCheckpoints.h"

namespace vorn::qz::ai {

const char* codeCheckpointsStr[kCodeCheckpoints] = {};
int codeCheckpointsInt[kCodeCheckpoints] = {};
int currentCheckpoint = 0;

void checkpointPassed(const char* label, int value)
{
    currentCheckpoint = (currentCheckpoint + 1) % kCodeCheckpoints;
    codeCheckpointsStr[currentCheckpoint] = label;
    codeCheckpointsInt[currentCheckpoint] = value;
}

} // namespace vorn::qz::ai
