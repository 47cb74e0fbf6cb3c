/*
 * Connects the car's movement and reset statements to its driver. The two moves find the vehicle
 * and its views, then pass carDrive to followPoint as the function that does the driving. The
 * reset goes through resetEntryStep, which takes the release function as a parameter and holds no
 * car code of its own. Each execute defined here returns true and reports through success and
 * finished.
 */
#include "game/ai/AIPlanInterpreter/CarEntries.h"

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

namespace vorn::qz::ai {

namespace {

// Adapts the driver to the function type followPoint takes: it unpacks the views and ignores the
// last number, for which the car's driver has no parameter.
bool carDrive(const GroundVehicle& v, mox2::io::PlayerInput* input, const mox2::Vec2& direction, float maxSpeed,
              float drive, float steering, float travel, float)
{
    return CarControl::controlTowardsDirection(v.vehicle, v.controlInfo, v.mobile, v.physical, input, direction,
                                               maxSpeed, drive, steering, travel);
}

} // namespace

bool resetEntryStep(BotScript* script, Bot* bot, bool (*reset)(mox2::io::PlayerInput*, bool, bool, bool),
                    bool& success, bool& finished)
{
    auto* statement = static_cast<BAPAResetControls*>(script);
    mox2::io::PlayerInput& input = bot->input()->getInput();
    // Set before the branch because both kinds of reset end in a single step, unlike the boat's,
    // which waits for a halt.
    finished = true;
    if (statement->hasSingleInput()) {
        input.setInput(statement->getInput(), 0.0f); // a number above 54 or a clear bit writes nothing
        success = true;
    } else {
        // The flags decide which groups the passed function releases, and its result becomes the
        // success of the statement.
        success = reset(&input, statement->getResetMovement(), statement->getResetAiming(),
                        statement->getResetActions());
    }
    return true;
}

bool EntryCarMoveTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* move = static_cast<BAPAMoveTo*>(script);
    GroundVehicle v;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, v.vehicle))
        return true;
    // The wake comes before the views are taken, so the physics is woken even if a missing view
    // then ends the statement.
    wakePhysics(v.vehicle);
    if (!v.takeViews()) {
        endUnsuccessful(success, finished);
        return true;
    }
    // The flag is true here and false in the move to an object; apart from the statement it is the
    // one argument in which the two calls differ.
    followPoint(bot, move, v, true, carDrive, 0.0f, success, finished);
    return true;
}

bool EntryCarMoveToObject::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* move = static_cast<BAPAMoveToObject*>(script);
    GroundVehicle v;
    if (!breakOrVehicle(move->getBreakCondition(), bot, success, finished, v.vehicle))
        return true;
    // The target and the views before the physics wake, the target after.
    if (!objectMoveReady(move, v, true, success, finished))
        return true;
    followPoint(bot, move, v, false, carDrive, 0.0f, success, finished);
    return true;
}

bool EntryCarResetControls::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryCarResetControls", __LINE__);
    // No vehicle is looked up on this path, so the inputs are released for a bot that has none as
    // well.
    return resetEntryStep(script, bot, CarControl::resetControls, success, finished);
}

} // namespace vorn::qz::ai
