/*
 * Registers the helicopter controllers, their manoeuvres and the tuning values with the global
 * wrapper manager. Inheritance links are declared first, then the controller pointers, the
 * manoeuvre list and the values, each value bound by member pointer under a class. A tree path
 * thus runs from "AI" over a controller and its "Behaviours" to a manoeuvre and a value in it.
 * Start-up goes through addAIWrappers, which guards the registration against repetition.
 */
#include "game/ai/AI/AIWrappers.h"

#include "game/ai/AIPlanInterpreter/heli/HeliMoveSets.h"
#include "reflection/templates/Templates.h"

namespace vorn::qz::ai {

// Address 1 is no object. It serves as long as W_AI has no members, because a binding for one
// would have to read through this pointer.
W_AI* w_ai = reinterpret_cast<W_AI*>(1);

namespace {

// A tuning value: saved in trees, no bounds.
template <class C, class T>
void parameter(const char* name, T C::*member, const char* help = nullptr)
{
    auto* wrapper = createObjVarProp<T, C>(name, member);
    if (help)
        wrapper->setHelp(help);
    wrapMan->add(wrapper);
}

// The side manoeuvres' tuning values, bound under the class Side.
template <class Side>
void bindSideParameters()
{
    // The class is named outright: for a member declared in a shared base, &Side::MaxLimit has the
    // base's member-pointer type, and deduction would bind the value under that base. With the
    // class given, the pointer converts to a member of Side.
    parameter<Side, float>("MaxLimit", &Side::MaxLimit, "Dot limit for behaviour activation");
    parameter<Side, float>("RollLimit", &Side::RollLimit, "Currently not used. Was banking related");
    parameter<Side, float>("FullTurnLimit", &Side::FullTurnLimit,
                           "Limit of slowing down the turn speed to avoid overturning");
    parameter<Side, float>("PitchLimit", &Side::PitchLimit, "Pitch Limit of activation");
    parameter<Side, float>("RotSpeedLimit", &Side::RotSpeedLimit,
                           "Rotational speed limit that activates slower turning");
}

template <class Base, class Derived>
void link()
{
    wrapMan->addInheritance<Base, Derived>();
}

// The manoeuvre under Move, then its four class variants under it.
template <class M, class Light, class Heavy, class Assault, class HeavyAssault>
void linkManoeuvre()
{
    link<Move, M>();
    link<M, Light>();
    link<M, Heavy>();
    link<M, Assault>();
    link<M, HeavyAssault>();
}

// Token pasting builds the variant names, so LINK_MANOEUVRE(HeliMove_Up) needs HeliMove_UpLight,
// HeliMove_UpHeavy, HeliMove_UpAssault and HeliMove_UpHeavyAssault to be declared.
// HeliMove_Stabilize and HeliMove_Stop are linked to Move directly instead.
#define LINK_MANOEUVRE(M) linkManoeuvre<M, M##Light, M##Heavy, M##Assault, M##HeavyAssault>()

// Passes on the address of the global pointer without reading the pointer, so this step does not
// need the controller to exist yet.
template <class Controller>
void controller(const char* name, Controller** pointer)
{
    WrapperBase* wrapper = createVar(name, pointer);
    wrapper->setUseDowncastOnReturn(true);
    // A child of "AI" only.
    wrapper->setClassType(createType<W_AI*>());
    wrapMan->add(wrapper);
}

} // namespace

// Labels a list item with the manoeuvre's own name. The item is dereferenced unchecked, so the
// list must hold no null manoeuvre.
std::string AIWrappers::getDefClassName(GenericMoveControl*, std::vector<Move*>&,
                                        const std::vector<Move*>::iterator& item)
{
    return (*item)->name;
}

// Has no guard of its own: a second call would create and add the wrappers again.
void AIWrappers::addWrappers()
{
    wrapMan->add(createVar("AI", &w_ai));

    // The links relate the manoeuvre classes to Move, whose weight and drawing values are bound a
    // single time further down instead of once per manoeuvre.
    link<GenericMoveControl, HeliMoveControl>();
    link<HeliMoveControl, HeliMoveControlLight>();
    link<HeliMoveControl, HeliMoveControlHeavy>();
    link<HeliMoveControl, HeliMoveControlAssault>();
    link<HeliMoveControl, HeliMoveControlHeavyAssault>();
    LINK_MANOEUVRE(HeliMove_Down);
    LINK_MANOEUVRE(HeliMove_Up);
    LINK_MANOEUVRE(HeliMove_Forward);
    LINK_MANOEUVRE(HeliMove_Backward);
    LINK_MANOEUVRE(HeliMove_Left);
    LINK_MANOEUVRE(HeliMove_Right);
    LINK_MANOEUVRE(HeliMove_AvoidCollision);
    LINK_MANOEUVRE(HeliMove_Aim);
    link<Move, HeliMove_Stabilize>();
    link<Move, HeliMove_Stop>();

    // The strings are the names that console lines and tree files use, so changing one breaks
    // files that hold it.
    controller("HeliControlerLight", &pg_generic_heli_move_ControlLight);
    controller("HeliControlerHeavy", &pg_generic_heli_move_ControlHeavy);
    controller("HeliControlerAssault", &pg_generic_heli_move_ControlAssault);
    controller("HeliControlerHeavyAssault", &pg_generic_heli_move_ControlHeavyAssault);

    // The manoeuvres can be visited and tuned, never added or removed. The
    // items are not settable either: a tree file entering a settable item
    // would have to name a creator, which no manoeuvre has, and could put a
    // null manoeuvre into the list.
    auto* behaviours = createNameList("Behaviours", &getHeliBehavioursVec, &getDefClassName);
    // The list holds Move pointers, while the manoeuvres' own limits are bound under derived
    // classes; the flag asks for an item's real class, so that these can be found.
    behaviours->listItem()->m_flags.useDowncastOnReturn = true;
    wrapMan->add(behaviours);

    parameter("weight", &Move::weight);
    parameter("Draw_Eval", &Move::Draw_Eval);
    parameter("Draw_Exec", &Move::Draw_Exec);

    using Down = HeliMove_Down;
    parameter("SpeedLimit", &Down::SpeedLimit, "Speed Limit to start descend, else Stop is called");
    parameter("Dotlimit", &Down::Dotlimit, "Dot Limit of the target to be considered under");
    parameter("LandingAlt", &Down::LandingAlt, "The altitude under which the path map is checked for obstractions");
    parameter("CloseEnoughToLand", &Down::CloseEnoughToLand,
              "A distance from the target that the heli considers ON TARGET");
    parameter("Pitch_Limit", &Down::Pitch_Limit, "Pitch limit that activates emergency measures");

    parameter("Rot_Speed_Limit", &HeliMove_Up::Rot_Speed_Limit,
              "Pitch rotation limit that activates emergency measures for stabilizing");

    using Forward = HeliMove_Forward;
    parameter("MaxLimit", &Forward::MaxLimit, "Dot Limit that activates the behaviour");
    parameter("ForwardLimitMax", &Forward::ForwardLimitMax);
    parameter("ForwardLimitMin", &Forward::ForwardLimitMin);
    parameter("ForwardLimitInv", &Forward::ForwardLimitInv);
    parameter("Div_LimitMax", &Forward::Div_LimitMax);
    parameter("Div_LimitMin", &Forward::Div_LimitMin);
    parameter("Div_Factor", &Forward::Div_Factor);
    parameter("max_height", &Forward::max_height, "Max Height the heli is allowed to go");
    parameter("Accel_Limit", &Forward::Accel_Limit,
              "Accel Limit that will cause the heli to try agressively to slow down");
    parameter("HeightLim", &Forward::HeightLim, "Height Difference between the 2 forward projection that will call Up");
    parameter("ProjScale1", &Forward::ProjScale1, "Factor that multiplied with speed gives the first proj point");
    parameter("ProjScale2", &Forward::ProjScale2, "Factor that multiplied with speed gives the second proj point");
    parameter("ProjScale3", &Forward::ProjScale3, "Factor that multiplied with speed gives the third proj point");
    parameter("Min_speed", &Forward::Min_speed,
              "Put a min to the speed magnitude used for breaking distance calculation");
    parameter("Acceptable_height", &Forward::Acceptable_height,
              "A low altitude that the bot will ignore if only on a small hill");

    using Backward = HeliMove_Backward;
    parameter("close_dist", &Backward::close_dist);
    // Forward, Backward, Left and Right each bind a MaxLimit. The equal names stay apart because
    // each binding belongs to its own class.
    parameter("MaxLimit", &Backward::MaxLimit);
    parameter("MedLimit", &Backward::MedLimit);
    parameter("MinLimit", &Backward::MinLimit);
    parameter("PitchLimit", &Backward::PitchLimit);

    // Left and Right share their members' declaration, and so their list;
    // each binds it under its own class.
    bindSideParameters<HeliMove_Left>();
    bindSideParameters<HeliMove_Right>();

    parameter("Sensor_Length", &HeliMove_AvoidCollision::Sensor_Length);
    parameter("DotLimit", &HeliMove_AvoidCollision::DotLimit);

    using Stabilize = HeliMove_Stabilize;
    parameter("PitchRotLimit", &Stabilize::PitchRotLimit, "Pitch Rotation Limit that activates the Stabilizer");
    parameter("YawRotLimit", &Stabilize::YawRotLimit, "Yaw Rotation Limit that activates the Stabilizer");
    parameter("RollRotLimit", &Stabilize::RollRotLimit, "Roll Rotation Limit that activates the Stabilizer");

    using Stop = HeliMove_Stop;
    parameter("StopSpeed", &Stop::StopSpeed, "The speed limit that the stop operates over");
    parameter("DotLimit", &Stop::DotLimit);
    parameter("forLimitInv", &Stop::forLimitInv);
    parameter("forLimit", &Stop::forLimit);

    parameter("DownLimit", &HeliMove_Aim::DownLimit,
              "While aiming, this dot decides whether the bot will go forward to get a good shooting pos to the "
              "target");
    parameter("Forward_Lim_Max", &HeliMove_Aim::Forward_Lim_Max, "While aiming, maximum pitch forward");
}

// The static's initialiser runs addWrappers and yields true through the comma operator. The
// language completes it a single time, makes concurrent callers wait for it, and tries again on a
// later call if it ended in an exception.
void addAIWrappers()
{
    // A module started again finds its bindings in place.
    static const bool added = (AIWrappers::addWrappers(), true);
    (void)added;
}

} // namespace vorn::qz::ai
