#pragma once
// The AI marks where its frame has got to in a ring of the last eight
// checkpoints, a label and an integer each, for a debugger to read after a
// crash; nothing in the server reads it.

namespace vorn::qz::ai {

inline constexpr int kCodeCheckpoints = 8;

extern const char* codeCheckpointsStr[kCodeCheckpoints];
extern int codeCheckpointsInt[kCodeCheckpoints];
extern int currentCheckpoint;

static_assert((kCodeCheckpoints & (kCodeCheckpoints - 1)) == 0, "the ring advances with a mask");

// Advances the ring and stores the label (a literal) with the value. Inline:
// the aimer's search passes two a step, thousands of times a tick. The index
// only ever holds 0 to 7 (it starts at 0 and only the checkpoints advance it), where
// the mask equals the modulo; it is cheaper on the plan walk's every step.
inline void checkpointPassed(const char* label, int value)
{
    currentCheckpoint = (currentCheckpoint + 1) & (kCodeCheckpoints - 1);
    codeCheckpointsStr[currentCheckpoint] = label;
    codeCheckpointsInt[currentCheckpoint] = value;
}
inline void checkpointPassed(const char* label) { checkpointPassed(label, 0); }

} // namespace vorn::qz::ai
