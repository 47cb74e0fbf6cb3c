/*
 * One manager lives here for the whole program and is reached through m_instance. addPlacement
 * appends at the back and spawnBot takes from the front, so a team's placements are used in the
 * order they were queued, each at most once. Whether the script made a bot is judged by comparing
 * the bot manager's last created bot before and after the call.
 */
#include "game/ai/AIBot/BotPlacement.h"

#include <sstream>

#include "console/Console.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::ai {

namespace {

bool isTeam(int team) { return team == 1 || team == 2; }

// The stream's own formatting: six significant digits, "12.5/0/-3".
std::string joined(const mox2::Vec3& v)
{
    std::ostringstream out;
    out << v.x << '/' << v.y << '/' << v.z;
    return out.str();
}

BotPlacementManager g_placements;

} // namespace

// Constant initialization sets this null before the constructor of g_placements stores its
// address, so the order of the two definitions does not matter.
BotPlacementManager* BotPlacementManager::m_instance = nullptr;

BotPlacementManager::BotPlacementManager() { m_instance = this; }

BotPlacementManager::~BotPlacementManager()
{
    if (m_instance == this)
        m_instance = nullptr;
}

bool BotPlacementManager::addPlacement(const std::string& text1, const mox2::Vec3& vector1,
                                       const mox2::Vec3& vector2, const std::string& text2, int team,
                                       const std::string& text3)
{
    if (!isTeam(team))
        return false;
    m_placements[team - 1].push_back(BotPlacement{text1, vector1, vector2, text2, text3});
    return true;
}

bool BotPlacementManager::spawnBot(int team)
{
    if (!isTeam(team) || m_placements[team - 1].empty())
        return false;
    const std::string name = game ? game->getRandomNameForTeam(team) : std::string();
    IBotManager* bots = IBotManager::instance;
    // A copy, since pop_front destroys the element. The placement leaves the queue before the
    // checks below, so a missing bot manager or console uses it up too.
    const BotPlacement placement = m_placements[team - 1].front();
    m_placements[team - 1].pop_front();
    if (!bots || !mox2::io::mainConsole)
        return false;
    const std::string count = std::to_string(bots->getBotCount());
    // Only a bot this script makes may take the name: the bot created
    // before still lives, so a new one is another object.
    const Bot* before = bots->getLastCreatedBot();
    const bool ran = mox2::io::mainConsole->run("ai/spawnBot", false, placement.m_text1, joined(placement.m_vector1),
                                                joined(placement.m_vector2), placement.m_text2,
                                                std::to_string(team), count, placement.m_text3, "");
    Bot* bot = bots->getLastCreatedBot();
    if (!bot || bot == before)
        return false;
    bot->setName(name);
    // If the script made a bot but reported failure, the bot keeps its new name and the caller
    // still gets false.
    return ran;
}

} // namespace vorn::qz::ai
