// The level-of-detail console commands, in registration order: the
// "LodSelectorTemplate" group (create, activate and fill selector templates;
// a name bound several times is served by the row whose template kind is
// active) and "ObjectTemplate.lodSelector".

#include <string>

#include "core/console/ConsoleClass.h"
#include "engine/effects/lod/LodSelectorTemplateManager.h"
#include "engine/effects/lod/ObjTemplLodModule.h"

namespace vorn::mox2::world {

namespace {

using enum vorn::mox2::ConsoleName;

// The console row takes one argument, so this wrapper fixes the second one of the two-argument
// function.
bool saveAll(std::string file)
{
    return lodSelectorTemplate_saveAll(file, "");
}

// The console hands positions over as int; the templates answer 0 outside
// their lists.
template <class T>
float distanceAt(T& t, int index)
{
    // A negative position wraps to a huge unsigned one, -1 to 4294967295, so it falls past the end
    // of the list and needs no check of its own.
    return t.getLodDistance(static_cast<unsigned int>(index));
}
template <class T>
float comparisonAt(T& t, int index)
{
    return t.getLodComparison(static_cast<unsigned int>(index));
}
// The four interfaces each declare their own getLodLevelCount, with none in their common base, so
// a template is needed to serve them with one body.
template <class T>
int levelCount(T& t)
{
    return static_cast<int>(t.getLodLevelCount());
}

using Manager = ILodSelectorTemplateManager;
using Dist = IDistLodSelectorTemplate;
using Compare = ICompareLodSelectorTemplate;
using DistCompare = IDistCompareLodSelectorTemplate;
using DistCompare2 = IDistCompareLodSelectorTemplate2;

// The rows below name neither a group nor an access level. Objects at namespace scope in one
// source file are constructed in the order written, so this line has to stay above them.
SetConsoleClassDefaults LodSelectorTemplatefullAccessSetConsoleClassDefaults("LodSelectorTemplate", fullAccess);
ConsoleMethod<bool(std::string), saveAll> cmdSaveAll{objTemplLodList(), Static, "saveAll", "LodSelectorTemplates.con"};
// Static rows call a free function. Dynamic rows first ask the getter in their template arguments
// for the object to work on.
ConsoleMethod<ILodSelectorTemplate*(std::string, std::string), lodSelectorTemplate_create> cmdCreate{
    objTemplLodList(), Static, "create"};
ConsoleMethod<std::string(), lodSelectorTemplate_printScript> cmdPrintScript{objTemplLodList(), Static, "printScript"};
// The template argument is the pointer variable itself and not its value, so the row can be
// constructed before the manager's slot is filled.
ConsoleMethod<void(), &Manager::deleteAll, consolePointee<lodSelectorTemplateManager>> cmdDeleteAll{
    objTemplLodList(), Dynamic, "deleteAll"};
// Selects the template that the rows below work on, so a script sets it before it fills an
// existing template.
ConsoleProperty<ILodSelectorTemplate*, &Manager::getActive, &Manager::setActive,
                consolePointee<lodSelectorTemplateManager>>
    cmdActive{objTemplLodList(), Dynamic, "active"};
// Only the getter is bound, so this row cannot rename a template.
ConsoleReadOnly<std::string, &ILodSelectorTemplate::getName, getLodSelectorTemplate> cmdName{objTemplLodList(),
                                                                                            Dynamic, "name"};
// The path belongs to the common base of the four kinds, so one row serves them all, unlike the
// distances and comparisons below.
ConsoleProperty<std::string, &IPathLodSelectorTemplate::getPath, &IPathLodSelectorTemplate::setPath,
                getPathLodSelectorTemplate>
    cmdPath{objTemplLodList(), Dynamic, "path"};

// Distances are given in plain units; DistLodSelector squares them when it copies them, so scripts
// must not square them first.
ConsoleMethod<void(float), &Dist::addLodDistance, getDistLodSelectorTemplate> cmdDistAddDistance{
    objTemplLodList(), Dynamic, "addLodDistance"};
ConsoleMethod<float(int), distanceAt<Dist>, getDistLodSelectorTemplate> cmdDistGetDistance{
    objTemplLodList(), Dynamic, "getLodDistance"};
ConsoleMethod<int(), levelCount<Dist>, getDistLodSelectorTemplate> cmdDistLevelCount{objTemplLodList(), Dynamic,
                                                                                      "getLodLevelCount"};

// CompareLodSelector squares these values on init, whereas the DistCompare kind below uses its
// comparisons as written. The same number therefore switches levels at different compare values in
// the two kinds.
ConsoleMethod<void(float), &Compare::addLodComparison, getCompareLodSelectorTemplate> cmdCompareAddComparison{
    objTemplLodList(), Dynamic, "addLodComparison"};
ConsoleMethod<float(int), comparisonAt<Compare>, getCompareLodSelectorTemplate> cmdCompareGetComparison{
    objTemplLodList(), Dynamic, "getLodComparison"};
ConsoleMethod<int(), levelCount<Compare>, getCompareLodSelectorTemplate> cmdCompareLevelCount{
    objTemplLodList(), Dynamic, "getLodLevelCount"};

ConsoleMethod<void(float), &DistCompare::addLodComparison, getDistCompareLodSelectorTemplate>
    cmdDistCompareAddComparison{objTemplLodList(), Dynamic, "addLodComparison"};
// This kind holds one distance and not a list, and its interface has no indexed getter for it, so
// it gets no getLodDistance row.
ConsoleMethod<void(float), &DistCompare::addLodDistance, getDistCompareLodSelectorTemplate>
    cmdDistCompareAddDistance{objTemplLodList(), Dynamic, "addLodDistance"};
ConsoleMethod<float(int), comparisonAt<DistCompare>, getDistCompareLodSelectorTemplate>
    cmdDistCompareGetComparison{objTemplLodList(), Dynamic, "getLodComparison"};
ConsoleMethod<int(), levelCount<DistCompare>, getDistCompareLodSelectorTemplate> cmdDistCompareLevelCount{
    objTemplLodList(), Dynamic, "getLodLevelCount"};

ConsoleMethod<void(float), &DistCompare2::addLodComparison, getDistCompareLodSelectorTemplate2>
    cmdDistCompare2AddComparison{objTemplLodList(), Dynamic, "addLodComparison"};
ConsoleMethod<void(float), &DistCompare2::addLodDistance, getDistCompareLodSelectorTemplate2>
    cmdDistCompare2AddDistance{objTemplLodList(), Dynamic, "addLodDistance"};
ConsoleMethod<float(int), distanceAt<DistCompare2>, getDistCompareLodSelectorTemplate2> cmdDistCompare2GetDistance{
    objTemplLodList(), Dynamic, "getLodDistance"};
ConsoleMethod<int(), levelCount<DistCompare2>, getDistCompareLodSelectorTemplate2> cmdDistCompare2LevelCount{
    objTemplLodList(), Dynamic, "getLodLevelCount"};
// The extra level comes right after the distance levels. It is shared with hasFirstPersonLod:
// setting both flags still reserves one level, not two.
ConsoleProperty<bool, &DistCompare2::getHasDestroyedLod, &DistCompare2::setHasDestroyedLod,
                getDistCompareLodSelectorTemplate2>
    cmdHasDestroyedLod{objTemplLodList(), Dynamic, "hasDestroyedLod"};
ConsoleProperty<bool, &DistCompare2::getHasFirstPersonLod, &DistCompare2::setHasFirstPersonLod,
                getDistCompareLodSelectorTemplate2>
    cmdHasFirstPersonLod{objTemplLodList(), Dynamic, "hasFirstPersonLod"};
// Reserves a second full set of distance levels, placed after the shared destroyed or first-person
// level if there is one. Changing either of those flags thus moves the fired levels by one, and
// the order of the child entries must match.
ConsoleProperty<bool, &DistCompare2::getHasFiredLods, &DistCompare2::setHasFiredLods,
                getDistCompareLodSelectorTemplate2>
    cmdHasFiredLods{objTemplLodList(), Dynamic, "hasFiredLods"};

// Switches the group for the row that follows; rows of the selector group must stay above this
// line.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
// Only a name is stored here. It is looked up when an object is created from the template, so the
// selector template has to exist by then and not earlier.
ConsoleProperty<std::string, &ILodObjectTemplate::getLodSelector, &ILodObjectTemplate::setLodSelector,
                getLodObjectTemplate>
    cmdLodSelector{objTemplLodList(), Dynamic, "lodSelector"};

} // namespace

} // namespace vorn::mox2::world
