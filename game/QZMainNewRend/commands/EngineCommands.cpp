/*
 * Builds the version text and passes the free-camera switch on to the common game class.
 */
#include "game/QZMainNewRend/commands/EngineCommands.h"

#include "console/Console.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/server/Game.h"

namespace vorn::qz {

std::string versionLine()
{
    return mox2::formatString(" : QZTarvish v0.%d", static_cast<int>(QZGameVersionNumber));
}

void showVersion()
{
    // The console running the command gets the answer; the main console stands in when there is
    // none.
    mox2::io::Console* console = mox2::io::activeMethodConsole ? mox2::io::activeMethodConsole : mox2::io::mainConsole;
    if (console)
        console->output(versionLine() + "\n");
}

void setDebugFreeCameraEnter(IGame& game, bool on)
{
    // The cast gives null for other games, which stay unchanged.
    if (auto* common = dynamic_cast<Game*>(&game))
        common->setDebugFreeCameraEnter(on);
}

} // namespace vorn::qz
