// Entry of the dedicated server: joins the arguments into one command line,
// answers "-version", and runs the driver until the server shuts down.
// Status 0 after an ordinary end, 1 when the start-up failed.

#include <cstdio>
#include <string>

#include "game/QZMainNewRend/driver/DriverFiles.h"
#include "game/QZMainNewRend/driver/Restart.h"
#include "game/QZMainNewRend/driver/Setup.h"

int main(int argc, char** argv)
{
    // Started with a standard descriptor closed, the log file or the
    // process id file would take its number and get the output written in.
    vorn::qz::openClosedStandardDescriptors();
    // Absolute, so that the restart finds the program whatever the working
    // folder has become.
    static const std::string executable = vorn::qz::absoluteExecutablePath(argc > 0 ? argv[0] : "gamehost");
    qzExecutableName = executable.c_str();
    // The previous process of a restart hands the reconnect password over
    // in the environment; a "+reconnectPassword" of the command line wins.
    const std::string reconnectPassword = vorn::qz::takeReconnectPasswordFromEnvironment();
    std::string commandLine;
    if (argc > 1) {
        commandLine = argv[1];
        if (commandLine == "-version") {
            std::printf("%s\n", vorn::qz::getVersionNumber());
            return 0;
        }
        for (int i = 2; i < argc; ++i)
            commandLine += std::string(" ") + argv[i];
    }
    auto* driver = new vorn::qz::Setup();
    driver->m_reconnectPassword = reconnectPassword;
    const bool ok = driver->start(commandLine);
    delete driver;
    return ok ? 0 : 1;
}
