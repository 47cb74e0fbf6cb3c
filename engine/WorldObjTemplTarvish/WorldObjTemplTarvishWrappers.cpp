#include "engine/WorldObjTemplTarvish/WorldObjTemplTarvishWrappers.h"

#include <vector>

#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/WorldObjTemplTarvish/Turbulence.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "reflection/WrapperMan.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ListWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"

namespace vorn::mox2::world {

namespace {

std::vector<MusicPlayer*>& musicPlayersOf(MusicManager* manager)
{
    return manager->m_playerOrder;
}

template <class Base, class T>
void addClass(const char* creator)
{
    wrapMan->addInheritance<Base, T>();
    wrapMan->add(createObjCreator<T>(creator));
}

void add(WrapperBase* w)
{
    wrapMan->add(w);
}

void addTemplates()
{
    using W = WinchTemplate;
    addClass<BundleTemplate, W>("WinchTemplate");
    add(createObjVarProp("nbrLinks", &W::nbrLinks));
    add(createObjVarProp("dropSpeed", &W::dropSpeed));
    add(createObjVarProp("raiseSpeed", &W::raiseSpeed));
    add(createObjVarProp("attachRadius", &W::attachRadius));
    add(createObjVarProp("hookUpTime", &W::hookUpTime));
    add(createObjVarProp("maxTension", &W::maxTension));
    add(createObjVarProp("timeBeforeRehook", &W::timeBeforeRehook));
    add(createObjVarProp("wireLinkTemplateName", &W::wireLinkTemplateName));
    add(createMethProp("inputToDropWire", &W::getInputToDropWire, &W::setInputToDropWire));
    add(createObjVarProp("hookUpAtFullLength", &W::hookUpAtFullLength));
    add(createObjVarProp("rotate", &W::rotate));
    add(createObjVarProp("stiffness", &W::stiffness));
    add(createObjVarProp("damping", &W::damping));
    add(createObjVarProp("drawAttachRadius", &W::drawAttachRadius));

    using H = HookTemplate;
    addClass<BundleTemplate, H>("HookTemplate");
    add(createMethProp("inputToRelease", &H::getInputToRelease, &H::setInputToRelease));
    add(createObjVarProp("attachRadius", &H::attachRadius));
    add(createObjVarProp("hookWidth", &H::hookWidth));
    add(createObjVarProp("hookLength", &H::hookLength));
    add(createObjVarProp("towingMass", &H::towingMass));
    add(createObjVarProp("drawAttachRadius", &H::drawAttachRadius));

    using L = WireLinkTemplate;
    addClass<BundleTemplate, L>("WireLinkTemplate");
    add(createObjVarProp("length", &L::length));
    add(createObjVarProp("stiffness", &L::stiffness));
    add(createObjVarProp("dampingConstant", &L::dampingConstant));
}

void addMusicManager()
{
    using M = MusicManager;
    add(createVar("musicManager", &musicManager));
    add(createMeth("createGroup", &M::createGroup));
    add(createMeth("loadSoundScript", &M::loadSoundScript));
    add(createMeth("registerSong", &M::registerSong));
    add(createMeth("registerDirectory", &M::registerDirectory));
    add(createObjVarProp("debug", &M::debug));
    add(createObjVarProp("maxNumSongs", &M::maxNumSongs));
    add(createMeth("songTitle", &M::getSongTitle));
    add(createEnumList("musicPlayers", &musicPlayersOf, "musicPlayer"));
    add(createMethProp("enable", &M::getEnable, &M::setEnable));
}

void addMusicPlayerTemplate()
{
    using P = MusicPlayerTemplate;
    addClass<SimpleObjectTemplate, P>("MusicPlayerTemplate");
    add(createObjVarProp("playlist", &P::playlist));
    add(createObjVarProp("songId", &P::songId));
    add(createObjVarProp("autoStart", &P::autoStart));
    add(createObjVarProp("autoShutOff", &P::autoShutOff));

    using T = TurbulenceTemplate;
    addClass<BundleTemplate, T>("TurbulenceTemplate");
    add(createObjVarProp("MaxHeight", &T::MaxHeight));
    add(createObjVarProp("EffectGrades", &T::EffectGrades));
    add(createObjVarProp("EffectFrequency", &T::EffectFrequency));
    add(createObjVarProp("EffectID", &T::EffectID));
    add(createObjVarProp("XOffset", &T::XOffset));
    add(createObjVarProp("ZOffset", &T::ZOffset));
}

void addObjects()
{
    using P = MusicPlayer;
    wrapMan->addInheritance<SimpleObject, P>();
    add(createObjVarProp("groupId", &P::groupId));
    add(createObjVarProp("songId", &P::songId));
    add(createObjVar("playing", &P::playing)->setIsReadProperty(true));
    add(createMeth("play", &P::play));
    add(createMeth("stop", &P::stop));
    add(createMeth("next", &P::next));

    wrapMan->addInheritance<SimpleObject, Turbulence>();
    add(createObjVarProp("IsOn", &Turbulence::IsOn));
}

} // namespace

namespace WorldObjTemplTarvishWrappers {

void addWrappers()
{
    // The registry keeps one set of entries for the program's life.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addTemplates();
    addMusicManager();
    addMusicPlayerTemplate();
    addObjects();
}

} // namespace WorldObjTemplTarvishWrappers

void addWorldObjTemplTarvishWrappers()
{
    WorldObjTemplTarvishWrappers::addWrappers();
}

} // namespace vorn::mox2::world
