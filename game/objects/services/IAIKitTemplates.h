#pragma once
// The AI's kit templates as a soldier picking up a kit reaches them: what
// the AI knows of a kit's weapons is measured once, from the first soldier
// that carries the kit. The AI library publishes its kit templates in
// instance while they live; while instance is null nothing is measured.

#include <string>

namespace vorn::qz::ai {

class IAIObject;

class IAIKitTemplates {
public:
    // Fills the AI kit template named name from aiObject, the AI object of
    // the carrying soldier's root, unless it is filled already; nothing for
    // a name that names no AI kit template.
    virtual void initKitTemplate(const std::string& name, IAIObject* aiObject) = 0;

    static inline IAIKitTemplates* instance = nullptr;

protected:
    ~IAIKitTemplates() = default;
};

} // namespace vorn::qz::ai
