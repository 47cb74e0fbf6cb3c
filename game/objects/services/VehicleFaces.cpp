/*
 * Stores the installed entry point search in one global pointer, unowned and null until set.
 */
#include "game/objects/services/VehicleFaces.h"

namespace vorn::qz {

namespace {

IEntryPointSearch* g_entryPointSearch = nullptr;

} // namespace

void setEntryPointSearch(IEntryPointSearch* search)
{
    g_entryPointSearch = search;
}

IEntryPointSearch* getEntryPointSearch()
{
    return g_entryPointSearch;
}

} // namespace vorn::qz
