// The program-wide helicopter objects live here, in one translation unit so
// that they are made in this order at start-up and destroyed in the reverse
// order at exit: the analyser registry, then the light, assault, heavy and
// heavy-assault controllers, each building its move set at once.

#include "game/ai/AIPlanInterpreter/heli/HeliControl.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIPlanInterpreter/heli/GenericMoveControl.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"
#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"

namespace vorn::qz::ai {

namespace io = mox2::io;

HeliAnalysis g_heli_Analysis;

// Each controller builds its move set as soon as it is made.
HeliMoveControlLight g_generic_heli_move_ControlLight;
[[maybe_unused]] static const bool s_lightBuilt = (g_generic_heli_move_ControlLight.init(), true);
HeliMoveControlAssault g_generic_heli_move_ControlAssault;
[[maybe_unused]] static const bool s_assaultBuilt = (g_generic_heli_move_ControlAssault.init(), true);
HeliMoveControlHeavy g_generic_heli_move_ControlHeavy;
[[maybe_unused]] static const bool s_heavyBuilt = (g_generic_heli_move_ControlHeavy.init(), true);
HeliMoveControlHeavyAssault g_generic_heli_move_ControlHeavyAssault;
[[maybe_unused]] static const bool s_heavyAssaultBuilt = (g_generic_heli_move_ControlHeavyAssault.init(), true);

// Constant addresses, so set before any dynamic initialisation.
HeliMoveControlLight* pg_generic_heli_move_ControlLight = &g_generic_heli_move_ControlLight;
HeliMoveControlAssault* pg_generic_heli_move_ControlAssault = &g_generic_heli_move_ControlAssault;
HeliMoveControlHeavy* pg_generic_heli_move_ControlHeavy = &g_generic_heli_move_ControlHeavy;
HeliMoveControlHeavyAssault* pg_generic_heli_move_ControlHeavyAssault = &g_generic_heli_move_ControlHeavyAssault;

void forgetHeliBot(Bot* bot)
{
    for (GenericMoveControl* control :
         {static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlLight),
          static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlAssault),
          static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlHeavy),
          static_cast<GenericMoveControl*>(&g_generic_heli_move_ControlHeavyAssault)})
        control->forgetBot(bot);
    g_heli_Analysis.deleteTargetAnalyser(bot);
    g_heli_Analysis.deleteMotionAnalyser(bot);
}

namespace {

// Made after the controllers, so gone before them: a bot destroyed while
// they live leaves them at once, and none is told afterwards. The helicopter
// controls hold the bot's one destruction hook.
struct BotWatch {
    BotWatch() { Bot::registerDestroyedHook(&forgetHeliBot); }
    ~BotWatch() { Bot::unregisterDestroyedHook(&forgetHeliBot); }
} s_botWatch;

} // namespace

namespace HeliControl {

bool aimAtDirection(Bot* bot, Information* vehicle, const mox2::Vec3& direction, float scale)
{
    GenericMoveControl& control = heliControllerFor(vehicle);
    if (auto* aim = dynamic_cast<Generic_Move*>(control.findMove(HMAim))) {
        aim->bot = bot;
        aim->execute(direction * scale, true);
    }
    return true;
}

bool resetControls(Bot*, Information*, io::PlayerInput* input, bool drive, bool look, bool actions)
{
    checkpointPassed("AIPlanInterpreter/HeliControl");
    if (!input)
        return true;
    if (drive)
        for (io::PlayerInputMap n : {io::PIYaw, io::PIRoll, io::PIPitch, io::PIThrottle})
            input->setInput(n, 0.0f);
    if (look)
        for (io::PlayerInputMap n : {io::PIMouseLookX, io::PIMouseLookY})
            input->setInput(n, 0.0f);
    if (actions)
        for (io::PlayerInputMap n : {io::PIFire, io::PIAltFire, io::PIMenuSelect1, io::PIMenuSelect2,
                                     io::PIMenuSelect3, io::PICrouch, io::PILie, io::PIUse, io::PIReload})
            input->setInput(n, 0.0f);
    return true;
}

} // namespace HeliControl

} // namespace vorn::qz::ai
