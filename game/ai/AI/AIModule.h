#pragma once
// The AI library's entry in the driver's module table: it offers the
// placeholder object class, registers the AI's template class name when the
// engine starts, and tears the AI's singletons down and builds them again
// on the console's request.

#include <string>
#include <vector>

#include "core/module/ModuleBase.h"

namespace vorn::qz::ai {

class AIConsole;
class AISettings;
class AITemplateManager;
class AITemplatePlugInManager;
class BotBehaviourManager;
class KitTemplateManager;
class WeaponTemplateManager;

// The AI's settings store; made at program start, replaced by reset and
// deleted by kill.
extern AISettings* aiSettings;
// The registries of the AI scripts' templates, made by reset and deleted by
// kill.
extern AITemplateManager* aiTemplateManager;
extern AITemplatePlugInManager* aiTemplatePlugInManager;
extern WeaponTemplateManager* weaponTemplateManager;
extern KitTemplateManager* kitTemplateManager;
// The behaviour registry, made and replaced with the settings.
extern BotBehaviourManager* botBehaviourManager;
// The AI console's object, made by reset and deleted by kill.
extern AIConsole* aiConsole;

// Ends the AI's hold on the live world: the bots go (their players leave the
// game with them), then every live object's AI object and AI weapon, while
// the templates, records and grids they use still exist. The objects live
// on without AI parts. Does nothing to what is not there.
void detachAIFromWorld();

class Module : public mox2::ModuleBase {
public:
    void getClassList(std::vector<mox2::ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
    bool init(int value) { return value == 1; }

    // "AI.reset": everything killed, then made afresh.
    std::string reset();
    // "AI.kill": the live objects let go of the AI first, then the AI's
    // singletons are deleted; the registries that live for the whole
    // program are only emptied. Safe to call again.
    std::string kill();
};

} // namespace vorn::qz::ai
