#pragma once
// The bot factories of the action plans (a plan context per bot and the
// placeholder plan of a bot without a vehicle) and the AI environment's
// aimer: registered at static
// initialisation of the library, and taken back at exit.

namespace vorn::qz::ai {

void registerBotActionPlanFactories();
void unregisterBotActionPlanFactories();

} // namespace vorn::qz::ai
