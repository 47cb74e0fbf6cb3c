/*
 * Fills the reflection registry with the names through which scripts and the tree reach this
 * module's templates, music manager, live objects and template catalogue. One guarded entry point
 * runs the five registration functions in a fixed order. A template class gets its inheritance and
 * creator entries first and its properties after them. The list accessors return references to the
 * owners' own vectors, so an edit made through a list wrapper lands directly in the owner's data.
 */
#include "engine/WorldObjTemplTarvish/WorldObjTemplTarvishWrappers.h"

#include <vector>

#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/WorldObjTemplTarvish/ObjectWrapperManager.h"
#include "engine/WorldObjTemplTarvish/Turbulence.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FileHandling.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ListWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"

namespace vorn::mox2::world {

namespace {

// Returns a reference to the manager's own vector, so the list follows m_playerOrder as it changes
// and holds no copy.
std::vector<MusicPlayer*>& musicPlayersOf(MusicManager* manager)
{
    return manager->m_playerOrder;
}

// Enters T as derived from Base, then a creator under the given script name. The live object
// classes further down call addInheritance directly, because they get no creator here.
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

using OWM = ObjectWrapperManager;

// The catalogue the tree shows: the program's one, whether or not the
// module has put it into the slot yet.
OWM* boundWrapperManager = &OWM::instance();

// The four accessors from here on must return references: a copy would be edited and then lost,
// leaving the group itself unchanged.
std::vector<OWM::MainGroup*>& mainGroupsOf(OWM* m)
{
    return m->mainGroups();
}

std::vector<OWM::SubGroup*>& subGroupsOf(OWM::MainGroup* g)
{
    return g->m_subGroups;
}

std::vector<IObjectTemplate*>& objectTemplatesOf(OWM::SubGroup* g)
{
    return g->m_objectTemplates;
}

std::vector<geom::IGeometryTemplate*>& geometryTemplatesOf(OWM::SubGroup* g)
{
    return g->m_geometryTemplates;
}

// The owner is taken as void* and ignored, so one template names both main groups and sub groups.
// The iterator must point at an element, never at end(), and the entry must not be null.
template <class G>
std::string groupName(void*, std::vector<G*>&, typename std::vector<G*>::iterator it)
{
    return (*it)->name;
}

// Same contract as groupName, but templates give their name through getName() instead of a public
// field.
template <class T>
std::string templateName(OWM::SubGroup*, std::vector<T*>&, typename std::vector<T*>::iterator it)
{
    return (*it)->getName();
}

// The file name depends on the group's name alone, so two main groups with equal names get the
// same file name.
std::string mainGroupFile(OWM::MainGroup* g)
{
    return OWM::treeFileName(g->name);
}

std::string subGroupFile(OWM::SubGroup* g)
{
    return OWM::treeFileName(g->name);
}

// A sub group's template list: the group hears of an item before it is
// added or removed through the tree.
template <class T>
class TemplateList
    : public StdSeqContWrapper<T*, OWM::SubGroup, std::vector<T*>,
                               std::string (*)(OWM::SubGroup*, std::vector<T*>&, typename std::vector<T*>::iterator)> {
    using NameFunc = std::string (*)(OWM::SubGroup*, std::vector<T*>&, typename std::vector<T*>::iterator);
    using Base = StdSeqContWrapper<T*, OWM::SubGroup, std::vector<T*>, NameFunc>;

public:
    // Passes templateName<T> as the naming function, so object and geometry templates share this
    // class without a naming function of their own.
    TemplateList(const char* name, std::vector<T*>& (*contFunc)(OWM::SubGroup*))
        : Base(name, contFunc, &templateName<T>, nullptr, true)
    {
    }
    using Base::addItem;
    using Base::removeActiveItem;
    // The using declarations above keep the base's other overloads callable, which overrides of
    // the same name would otherwise hide. The return value is the base's own result.
    bool addItem(OWM::SubGroup* owner, T* const& item) override
    {
        // Runs while the item is still absent from the vector, so willBeAdded sees the group as it
        // was before the change.
        owner->willBeAdded(item);
        return Base::addItem(owner, item);
    }
    bool removeActiveItem(OWM::SubGroup* owner) override
    {
        // activeItem gives the address of the slot, or null when nothing is active; in that case
        // no notice goes out and the base alone decides the result. The slot has to be read before
        // the base call, since erasing from a vector shifts or invalidates its elements.
        if (T** item = this->activeItem(owner))
            owner->willBeRemoved(*item);
        return Base::removeActiveItem(owner);
    }
};

void addObjectWrapperManager()
{
    // Registers the address of the pointer variable, not of the catalogue, so the variable has to
    // live as long as the registry; namespace scope ensures that.
    add(createVar("objectWrapperManager", &boundWrapperManager));
    // The cast turns the captureless lambda into a plain function pointer with the owner type
    // spelled out. The lambda is needed because groupName takes void* as owner, and a function
    // pointer with another parameter type does not convert.
    add(createNamePropList("mainGroups", &mainGroupsOf,
                           static_cast<std::string (*)(OWM*, std::vector<OWM::MainGroup*>&,
                                                       std::vector<OWM::MainGroup*>::iterator)>(
                               [](OWM*, std::vector<OWM::MainGroup*>& c, std::vector<OWM::MainGroup*>::iterator it) {
                                   return groupName<OWM::MainGroup>(nullptr, c, it);
                               }))
            ->setIsMutable());
    add(createNamePropList("subGroups", &subGroupsOf,
                           static_cast<std::string (*)(OWM::MainGroup*, std::vector<OWM::SubGroup*>&,
                                                       std::vector<OWM::SubGroup*>::iterator)>(
                               [](OWM::MainGroup*, std::vector<OWM::SubGroup*>& c,
                                  std::vector<OWM::SubGroup*>::iterator it) {
                                   return groupName<OWM::SubGroup>(nullptr, c, it);
                               }))
            ->setIsMutable());
    add(createFileHandlingWrapper<OWM::MainGroup>(&mainGroupFile));
    wrapMan->add(createObjCreator<OWM::MainGroup>("OWMMainGroup"));
    add(createObjVarProp("name", &OWM::MainGroup::name));
    add(createFileHandlingWrapper<OWM::SubGroup>(&subGroupFile));
    wrapMan->add(createObjCreator<OWM::SubGroup>("OWMSubGroup"));
    add(createObjVarProp("name", &OWM::SubGroup::name));
    // Both template lists are built as TemplateList, because its overrides are what call
    // willBeAdded and willBeRemoved on the sub group.
    add((new TemplateList<IObjectTemplate>("objectTemplates", &objectTemplatesOf))->setIsMutable());
    add((new TemplateList<geom::IGeometryTemplate>("geometryTemplates", &geometryTemplatesOf))->setIsMutable());
}

// The quoted strings are what scripts write, so renaming one breaks existing scripts, while a C++
// field can be renamed freely as long as its string stays.
void addTemplates()
{
    using W = WinchTemplate;
    addClass<BundleTemplate, W>("WinchTemplate");
    // Bound straight to the field, so an out-of-range number is stored as given. The 0 to 20 limit
    // belongs to linkCount(), which is where code should get the number of links.
    add(createObjVarProp("nbrLinks", &W::nbrLinks));
    add(createObjVarProp("dropSpeed", &W::dropSpeed));
    add(createObjVarProp("raiseSpeed", &W::raiseSpeed));
    add(createObjVarProp("attachRadius", &W::attachRadius));
    add(createObjVarProp("hookUpTime", &W::hookUpTime));
    add(createObjVarProp("maxTension", &W::maxTension));
    add(createObjVarProp("timeBeforeRehook", &W::timeBeforeRehook));
    add(createObjVarProp("wireLinkTemplateName", &W::wireLinkTemplateName));
    // Goes through the accessor pair. The default of 55 lies one above kLastPlayerInput (54), so a
    // template that never sets this property has no input that drops the wire.
    add(createMethProp("inputToDropWire", &W::getInputToDropWire, &W::setInputToDropWire));
    add(createObjVarProp("hookUpAtFullLength", &W::hookUpAtFullLength));
    add(createObjVarProp("rotate", &W::rotate));
    add(createObjVarProp("stiffness", &W::stiffness));
    add(createObjVarProp("damping", &W::damping));
    add(createObjVarProp("drawAttachRadius", &W::drawAttachRadius));

    using H = HookTemplate;
    addClass<BundleTemplate, H>("HookTemplate");
    // Uses the same default of 55 as the winch's drop input: until a script sets it, no player
    // input releases the hook.
    add(createMethProp("inputToRelease", &H::getInputToRelease, &H::setInputToRelease));
    add(createObjVarProp("attachRadius", &H::attachRadius));
    add(createObjVarProp("hookWidth", &H::hookWidth));
    add(createObjVarProp("hookLength", &H::hookLength));
    add(createObjVarProp("towingMass", &H::towingMass));
    add(createObjVarProp("drawAttachRadius", &H::drawAttachRadius));

    using L = WireLinkTemplate;
    addClass<BundleTemplate, L>("WireLinkTemplate");
    // These three fields are what the template's virtual getters return, so a value set here is
    // seen through getLength(), getStiffness() and getDampingConstant() unless a subclass
    // overrides them.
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
    // Bound through getEnable and setEnable, so a script's change runs the setter's code; debug
    // and maxNumSongs above are written as bare fields.
    add(createMethProp("enable", &M::getEnable, &M::setEnable));
}

// Also binds the turbulence template, despite the name.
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

// Binds live objects, as opposed to their templates: a property set here changes one player or one
// turbulence, not what later objects start with.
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

// May be called repeatedly; calls after the first return without touching the registry. The flag
// is a plain bool, so the first call must not race with another.
void addWrappers()
{
    // The registry keeps one set of entries for the program's life.
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a nested call during registration returns at once instead of
    // entering everything twice.
    registered = true;
    addObjectWrapperManager();
    addTemplates();
    addMusicManager();
    addMusicPlayerTemplate();
    addObjects();
}

} // namespace WorldObjTemplTarvishWrappers

// Forwards to the guarded function, so calling both this and addWrappers() still registers one
// set.
void addWorldObjTemplTarvishWrappers()
{
    WorldObjTemplTarvishWrappers::addWrappers();
}

} // namespace vorn::mox2::world
