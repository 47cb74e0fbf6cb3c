#include "engine/BoneAnimation/AnimModule.h"

#include <string>

#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "engine/BoneAnimation/AnimationServices.h"
#include "engine/BoneAnimation/Skeleton.h"

namespace vorn::mox2::animationTools {

namespace {

anim::AnimationServices& services()
{
    static anim::AnimationServices instance;
    return instance;
}

} // namespace

bool AnimModule::init()
{
    mainConsoleObjects().registerConsoleObjects(moduleConsolList());
    anim::Skeleton::initMemory();
    geom::setAnimationServices(&services());
    // The game template module defines some of these as well, with the same
    // values; whichever module comes first keeps its definition.
    struct Constant {
        const char* name;
        unsigned int value;
    };
    for (const Constant& c : {Constant{"c_True", 1}, Constant{"c_False", 0}, Constant{"c_AsmLooping", 1},
                              Constant{"c_AsmPlayLooping", 1}, Constant{"c_AsmPlayOnce", 0}})
        io::addConstantToAllConsoles(c.name, std::to_string(c.value));
    return true;
}

bool AnimModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(moduleConsolList());
    // No skeleton or skin is handed out once the pools are gone.
    if (geom::animationServices() == &services())
        geom::setAnimationServices(nullptr);
    anim::Skeleton::closeMemory();
    return true;
}

} // namespace vorn::mox2::animationTools
