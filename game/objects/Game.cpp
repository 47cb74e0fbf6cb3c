#include "game/objects/IGame.h"
#include "game/objects/DriverServices.h"

namespace vorn::qz {

IGame* game = nullptr;

namespace {
IDriverServices* g_driverServices = nullptr;
}

void setDriverServices(IDriverServices* services)
{
    g_driverServices = services;
}

IDriverServices* getDriverServices()
{
    return g_driverServices;
}

} // namespace vorn::qz
