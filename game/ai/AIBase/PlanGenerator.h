#pragma once
// Makes the plans of one behaviour; the AI settings own the ones in their
// tables.

namespace vorn::qz::ai {

class PlanGenerator {
public:
    virtual ~PlanGenerator() = default;
};

} // namespace vorn::qz::ai
