#pragma once
// The AI component of the object that the object commands act on.

namespace vorn::qz::ai {

class IAIObject;

// Null without an active object or when it has no AI component.
IAIObject* getActiveObjectAIObjectComponent();

} // namespace vorn::qz::ai
