// The AI's console commands in their registration order: fifteen group
// markers, each followed by the commands of its group, one declaration per
// command over the shape of AICommandShape.h. The order decides which of
// two equally named commands answers (the first active one), so every group
// keeps its place and its commands their order; a group still to come joins
// at its marker, as marked below. Every command is filed under its group's
// name with the first letter lower-cased ("AI" as aI), which the console
// matches without regard to case.

#include <list>
#include <string>

#include "game/ai/AI/commands/AICommandShape.h"

namespace vorn::qz::ai {

std::list<mox2::ConsoleObject*>& aiList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

namespace {

using enum mox2::ConsoleName;
using mox2::SetConsoleClassDefaults;

SetConsoleClassDefaults aiSettingsfullAccessSetConsoleClassDefaults("aiSettings", mox2::fullAccess);
// CONNECT: [A42] the 47 "aiSettings" commands.

SetConsoleClassDefaults aiStrategyfullAccessSetConsoleClassDefaults("aiStrategy", mox2::fullAccess);
// CONNECT: [A51] the 43 "aiStrategy" commands.

SetConsoleClassDefaults AIfullAccessSetConsoleClassDefaults("AI", mox2::fullAccess);
// CONNECT: [A48] the "AI" commands "init" to "addSAIStrategy"; [A56]
// "renderSide" to "attachCameraCycle"; [A49] "numAStarResources" to
// "setMapSpawnPoints"; [A48] "getAllBots" to "spawnBot" (106 in all).

SetConsoleClassDefaults AIBotManagerfullAccessSetConsoleClassDefaults("AIBotManager", mox2::fullAccess);
// CONNECT: [A56] the 27 "AIBotManager" commands.

SetConsoleClassDefaults AIStrategicAreafullAccessSetConsoleClassDefaults("AIStrategicArea", mox2::fullAccess);
// CONNECT: [A52] the 50 "AIStrategicArea" commands.

SetConsoleClassDefaults AILandingZonefullAccessSetConsoleClassDefaults("AILandingZone", mox2::fullAccess);
// CONNECT: [A51] the 6 "AILandingZone" commands.

SetConsoleClassDefaults AITemplatefullAccessSetConsoleClassDefaults("AITemplate", mox2::fullAccess);
// CONNECT: [A43] the 11 "AITemplate" commands.

SetConsoleClassDefaults AITemplatePlugInfullAccessSetConsoleClassDefaults("AITemplatePlugIn", mox2::fullAccess);
// CONNECT: [A43] the 64 "AITemplatePlugIn" commands.

SetConsoleClassDefaults AIRadiofullAccessSetConsoleClassDefaults("AIRadio", mox2::fullAccess);
// CONNECT: [A42] the 5 "AIRadio" commands.

SetConsoleClassDefaults weaponTemplatefullAccessSetConsoleClassDefaults("weaponTemplate", mox2::fullAccess);
// CONNECT: [A44] the 22 "weaponTemplate" commands.

SetConsoleClassDefaults kitTemplatefullAccessSetConsoleClassDefaults("kitTemplate", mox2::fullAccess);
// CONNECT: [A44] the 7 "kitTemplate" commands.

// The one command a player may give.
SetConsoleClassDefaults aiCheatsendUserAccessSetConsoleClassDefaults("aiCheats", mox2::endUserAccess);
// CONNECT: [A56] "aiCheats.code".

SetConsoleClassDefaults aiScriptfullAccessSetConsoleClassDefaults("aiScript", mox2::fullAccess);
// CONNECT: [A55] the 50 "aiScript" commands.

// No command: the next marker follows at once.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", mox2::fullAccess);

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", mox2::fullAccess);
// CONNECT: [A43] "Object.aiSide".

} // namespace

} // namespace vorn::qz::ai
