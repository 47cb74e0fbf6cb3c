/*
 * Holds the ring's storage; the first checkpoint lands in slot 1.
 */
#include "game/ai/AIBase/CodeCheckpoints.h"

namespace vorn::qz::ai {

const char* codeCheckpointsStr[kCodeCheckpoints] = {};
int codeCheckpointsInt[kCodeCheckpoints] = {};
int currentCheckpoint = 0;

} // namespace vorn::qz::ai
