// The console object's strategic-area operations: marking vehicle types on
// the active area, and saving the level's whole strategic set-up as the
// console script that rebuilds it.

#include "game/ai/AI/AIConsole.h"

#include <cmath>
#include <locale>
#include <set>
#include <sstream>

#include "core/diagnostics/Debug.h"
#include "game/ai/AI/AITextForms.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/objects/services/IGame.h"
#include "io/files/PathCheck.h"
#include "io/files/ScriptFileWriter.h"

namespace vorn::qz::ai {

namespace {

// saveAll appends this straight to the level path with no separator in between, so the level path
// has to end in one itself.
constexpr const char* kScriptName = "AI/StrategicAreas.con";

// The active area and the vehicle type of that name, or null: an unknown
// name must not mark bit -1 (that is, bit 31).
StrategicArea* areaAndType(const std::string& vehicleName, int& type)
{
    // The active area is asked of the derived manager, and a dynamic_cast of null gives null, so a
    // missing manager and one of another class are handled alike.
    auto* manager = dynamic_cast<StrategicObjectManager*>(AIStrategicObjectManager::getInstance());
    StrategicArea* area = manager ? manager->getActiveArea() : nullptr;
    // The name is looked up only when there is both an area and a settings object. In all other
    // cases the type stays -1 and the return below gives null, so callers need to test only the
    // pointer.
    type = area && IAISettings::instance ? IAISettings::instance->getVehicle(vehicleName) : -1;
    return type >= 0 ? area : nullptr;
}

// Whether a name reads back as the one argument it was: the console splits
// at blanks, takes double quotes as its own and puts its variables in for
// a leading "v_" or "c_".
bool readsBack(const std::string& name)
{
    // rfind with start 0 matches only at the beginning: "v_tank" is refused, "tank_v_2" passes. An
    // empty name would leave no argument at all, and the next one would move into its place.
    if (name.empty() || name.rfind("v_", 0) == 0 || name.rfind("c_", 0) == 0)
        return false;
    for (char c : name) {
        // Plain char may be signed. Without the cast a byte such as 228 would become -28, fall
        // under the limit of 32 and be refused like a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127 || c == '"')
            return false;
    }
    return true;
}

// The script's six blocks, in their order in the file.
struct Blocks {
    // writeArea fills three of these in one pass per area. Keeping them apart lets all create
    // lines stand ahead of the configuration lines, which refer to areas and landing zones by
    // name.
    std::ostringstream groups, vehicles, categories, areas, zones, configuration;
    // A set, so a name turned down in several blocks counts once in the warning.
    std::set<std::string> refused;

    Blocks()
    {
        // The classic locale keeps a decimal point and no digit grouping whatever the global
        // locale is: 1234.5 stays "1234.5" and never becomes "1.234,5".
        for (std::ostringstream* b : {&groups, &vehicles, &categories, &areas, &zones, &configuration})
            b->imbue(std::locale::classic());
    }
    // Tests the name and also records a refused one. Callers put it last in their conditions, so
    // that a name which would not have been written anyway is not counted as refused.
    bool usable(const std::string& name)
    {
        if (readsBack(name))
            return true;
        refused.insert(name);
        return false;
    }
};

// The slash without blanks keeps both coordinates in one console argument. The streams use their
// default precision of six significant digits, so 1234.567 is written as 1234.57.
void writePos(std::ostream& out, const mox2::Pos2& p) { out << double(p.x) << "/" << double(p.y); }

// Spreads one area over three blocks: its create line, its landing zones, and everything that is
// set after creation. The caller must already have passed the name through usable, because it is
// written here unchecked.
void writeArea(Blocks& b, const StrategicObjectManager& manager, const std::string& name, StrategicArea& area)
{
    IAISettings* settings = IAISettings::instance;
    // Both counts fall to 0 without settings, so the loops below that use the settings pointer do
    // not run and need no null test of their own.
    const int types = settings ? settings->getNVehiclesTypes() : 0;
    const int groups = settings ? settings->getNumberOfVehicleGroups() : 0;

    b.areas << "aiStrategicArea.create " << name << " ";
    writePos(b.areas, area.getTopLeftCorner());
    b.areas << " ";
    writePos(b.areas, area.getPosition(1));
    b.areas << " " << double(area.getBasicTemperature());
    // The category is the last argument of the create line, so leaving it out does not shift the
    // others.
    if (manager.getNumberOfCategories() > 0) {
        // A category index that names no category writes none.
        const std::string category = manager.getCategoryName(area.getCategory());
        if (area.getCategory() >= 0 && area.getCategory() < manager.getNumberOfCategories() && b.usable(category))
            b.areas << " " << category;
    }
    b.areas << "\n\n";

    // Zones get a block of their own, which ends up before the configuration block where
    // attachLandingZone names them.
    for (const AILandingZone* zone : area.getLandingZones()) {
        if (!b.usable(zone->getName()))
            continue;
        b.zones << "AILandingZone.createLandingZone " << zone->getName() << " ";
        writePos(b.zones, zone->getMinCorner());
        b.zones << " ";
        writePos(b.zones, zone->getMaxCorner());
        b.zones << " " << zone->getBeachDirection() << "\n\n";
    }

    std::ostringstream& c = b.configuration;
    // This must come first: the lines that follow carry no area name and apply to whichever area
    // is active.
    c << "aiStrategicArea.setActive " << name << "\n";
    // With all bits set no group is singled out, and no group lines are written.
    if (area.getAllowedVehicleGroups() != -1)
        for (int g = 0; g < groups; ++g)
            if (area.isAllowedVehicleGroup(g) && b.usable(settings->getVehicleGroupName(g)))
                c << "AIStrategicArea.addAllowedVehicleGroup " << settings->getVehicleGroupName(g) << "\n";
    if (area.getExpelledVehicleTypes() != 0)
        for (int t = 0; t < types; ++t)
            if (area.isExpelledUnit(t) && b.usable(settings->getVehicle(t)))
                c << "AIStrategicArea.addExpelledUnit " << settings->getVehicle(t) << "\n";
    for (int t = 0; t < types; ++t)
        if (area.isLandingZoneUser(t) && b.usable(settings->getVehicle(t)))
            c << "AIStrategicArea.addLandingZoneUnit " << settings->getVehicle(t) << "\n";
    for (const AILandingZone* zone : area.getLandingZones())
        if (b.usable(zone->getName()))
            c << "AIStrategicArea.attachLandingZone " << zone->getName() << "\n";
    // Without known vehicle types the loop above writes no landing zone users, so an area that has
    // zones gets this fixed one instead.
    if (!area.getLandingZones().empty() && types <= 0)
        c << "AIStrategicArea.addLandingZoneUnit LandingCraft\n";
    // Neighbours are held as general strategic objects; those that are not areas are passed over.
    for (const StrategicObject* o : area.getNeighbours()) {
        const auto* neighbour = dynamic_cast<const StrategicArea*>(o);
        if (neighbour && b.usable(neighbour->getName()))
            c << "AIStrategicArea.addNeighbour " << neighbour->getName() << "\n";
    }
    // The mapping is text with one flag per line, a number, a blank and a name. For "3 Foo" the
    // bit tested is 1 << 3, which is 8, and "Foo" is written. Each line has to start with its
    // number, as std::stoi throws otherwise.
    const std::string mapping = manager.getObjectTypeFlagMapping();
    std::istringstream lines(mapping);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t blank = line.find(' ');
        const int n = std::stoi(line.substr(0, blank));
        if (area.getObjectTypeFlags() & (1 << n))
            c << "aiStrategicArea.addObjectTypeFlag " << line.substr(blank + 1) << "\n";
    }
    if (IAIPathfinding* paths = IAIPathfinding::instance) {
        const int maps = paths->getNSearchMaps();
        for (int i = 0; i < maps; ++i) {
            // The same index serves as search map and as vehicle, so it is held against the
            // vehicle count before the finder is asked about that vehicle.
            if (i >= paths->getNVehicles() || !paths->isVehicleUsed(static_cast<unsigned>(i)) ||
                !b.usable(paths->getVehicleName(i)))
                continue;
            c << "AIStrategicArea.setOrderPosition " << paths->getVehicleName(i) << " ";
            writePos(c, area.getOrderPos(i, 1));
            c << "\n";
        }
    }
    c << "aiStrategicArea.setSide " << area.getSide() << "\n";
    const float radius = area.getRadius(1);
    // The search radius is written only when it is clearly not the area's own radius: with a
    // radius of 50, a value of 50.2 is left out and 50.5 is written.
    if (std::abs(area.m_vehicleSearchRadius - radius) > 0.25f)
        c << "aiStrategicArea.vehicleSearchRadius " << double(area.m_vehicleSearchRadius) << "\n";
    // Only a refusal is written; a side that may take the area gets no line.
    for (int side = 1; side <= 2; ++side)
        if (!area.isTakeable(side))
            c << "aiStrategicArea.setTakeable " << side << " 0\n";
    c << "\n";
}

} // namespace

void AIConsole::addAllowedUnit(const std::string& vehicleName)
{
    int type = -1;
    if (StrategicArea* area = areaAndType(vehicleName, type))
        area->addAllowedUnit(type);
}

void AIConsole::addExpelledUnit(const std::string& vehicleName)
{
    int type = -1;
    if (StrategicArea* area = areaAndType(vehicleName, type))
        area->addExpelledUnit(type);
}

void AIConsole::addLandingZoneUnit(const std::string& vehicleName)
{
    int type = -1;
    if (StrategicArea* area = areaAndType(vehicleName, type))
        area->addToLandingZoneUsers(type);
}

// Builds the whole text in memory and touches no file. Without a manager the result still holds
// the vehicle groups and the areas heading.
std::string AIConsole::strategicAreaScript()
{
    auto* manager = dynamic_cast<StrategicObjectManager*>(AIStrategicObjectManager::getInstance());
    IAISettings* settings = IAISettings::instance;
    Blocks b;
    const int groups = settings ? settings->getNumberOfVehicleGroups() : 0;
    // A positive count also proves that settings is not null, which the body relies on.
    if (groups > 0) {
        b.groups << "rem *** Create vehicle groups ***\n\n";
        for (int g = 0; g < groups; ++g)
            if (b.usable(settings->getVehicleGroupName(g)))
                b.groups << "aiSettings.createVehicleGroup " << settings->getVehicleGroupName(g) << "\n";
        b.groups << "\n";
        b.vehicles << "rem * add vehicles to the groups *\n\n";
        for (int t = 0; t < settings->getNVehiclesTypes(); ++t) {
            const int group = settings->getVehicleGroup(t);
            const std::string name = group >= 0 && group < groups ? settings->getVehicleGroupName(group) : "";
            // The type is written by number, not by name, so these lines fit only while the
            // settings number their vehicle types the same way.
            if (b.usable(name))
                b.vehicles << "aiSettings.addVehicleToVehicleGroup " << t << " " << name << "\n";
        }
        b.vehicles << "\n\n";
    }
    if (manager && manager->getNumberOfCategories() > 0) {
        b.categories << "rem *** Create categories ***\n\n";
        for (int c = 0; c < manager->getNumberOfCategories(); ++c)
            if (b.usable(manager->getCategoryName(c)))
                b.categories << "aiStrategicArea.createNewCategory " << manager->getCategoryName(c) << "\n";
        b.categories << "\n";
    }
    b.areas << "rem *** Create strategic areas ***\n";
    if (manager)
        for (const auto& [name, area] : manager->getStrategicAreas())
            if (b.usable(name))
                writeArea(b, *manager, name, *area);
    // Refused names do not stop the script; the warning gives their number, not the names.
    if (!b.refused.empty())
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << kScriptName << ": " << b.refused.size()
            << " names would not read back as one argument; their lines are left out";
    // The order matters: groups come before the vehicles put in them, categories before the areas
    // that use them, and areas and zones before the configuration that refers to both.
    return b.groups.str() + b.vehicles.str() + b.categories.str() + b.areas.str() + b.zones.str() +
           b.configuration.str();
}

bool AIConsole::saveAll()
{
    // Only below the level's own folder: the level path comes from the
    // level's settings, and the script runs back with full access.
    const std::string level = game ? game->getGameLevelPath() : std::string();
    const std::string path = level + kScriptName;
    // The empty level path needs its own test, because the script name alone is a relative path
    // that could well lie inside the root.
    if (level.empty() || !mox2::io::isPathInsideRoot(path)) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "Strategic areas not saved: the level path is no folder below the game's root";
        return false;
    }
    return mox2::io::replaceScriptFile(path, strategicAreaScript());
}

} // namespace vorn::qz::ai
