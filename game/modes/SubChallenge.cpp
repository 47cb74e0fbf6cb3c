/*
 * Applies the rules of a challenge to the running round and judges them for the local human
 * player. Where a rule has an init, it either changes the round, through the AI settings, server,
 * game, spawn groups or an object template, or builds the rule's texts, so it must run before the
 * checks are of use. Objectives go through one helper that latches success, while requirements are
 * worked out afresh on each call. Template and control point names are resolved at the time of
 * use.
 */
#include "game/modes/SubChallenge.h"

#include <cstdio>
#include <list>
#include <optional>

#include "core/strings/Locale.h"
#include "core/strings/StringUtils.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz {

namespace {

// Not owned. The rules call through it after a null test alone, so whoever registers an object
// must set null again before that object is destroyed.
IChallengeAISettings* g_aiSettings = nullptr;

// The challenge player: the local human, whom only single-player play has.
QZPlayer* challengePlayer()
{
    if (!mox2::world::playerManager)
        return nullptr;
    return getQZPlayer(mox2::world::playerManager->getLocalHumanPlayer());
}

std::optional<std::int32_t> templateId(const std::string& name)
{
    if (!mox2::world::objectTemplateManager)
        return std::nullopt;
    const mox2::world::IObjectTemplate* found = mox2::world::objectTemplateManager->getTemplate(name);
    if (!found)
        return std::nullopt;
    return static_cast<std::int32_t>(found->getId());
}

// Empty when the name has no template or the table no entry, which is kept apart from a count of
// 0: the minimum rules then leave their state alone, the maximum rules read it as 0.
std::optional<int> countIn(const TemplateCountMap& table, const std::string& name)
{
    const std::optional<std::int32_t> id = templateId(name);
    if (!id)
        return std::nullopt;
    const auto found = table.find(*id);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> countWithWeapon(const QZPlayer& player, const std::string& vehicle, const std::string& weapon)
{
    const std::optional<std::int32_t> vehicleId = templateId(vehicle);
    const std::optional<std::int32_t> weaponId = templateId(weapon);
    if (!vehicleId || !weaponId)
        return std::nullopt;
    const auto& tables = player.getDestroyedVehicleWithWeapon();
    const auto byVehicle = tables.find(*vehicleId);
    if (byVehicle == tables.end())
        return std::nullopt;
    const auto found = byVehicle->second.find(*weaponId);
    if (found == byVehicle->second.end())
        return std::nullopt;
    return found->second;
}

// The first control point of the level whose template's controlPointName is
// `name`, case ignored; null when none has it.
const mox2::world::ControlPoint* findControlPoint(const std::string& name)
{
    if (!mox2::world::objectManager)
        return nullptr;
    for (mox2::world::IObject* object : mox2::world::objectManager->getControlPointVector()) {
        const auto* point = dynamic_cast<const mox2::world::ControlPoint*>(object);
        if (point && mox2::compareIgnoreCase(point->pointTemplate()->getControlPointName(), name) == 0)
            return point;
    }
    return nullptr;
}

QZSpawnGroup* spawnGroupById(int id)
{
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    return manager ? manager->getSpawnGroup(id) : nullptr;
}

// An objective: achieved once stays achieved; an unknown template, an
// absent entry or no challenge player leaves it as it was.
template <class Test>
bool objective(SubChallenge& rule, Test test)
{
    if (rule.m_fulfilled)
        return true;
    const QZPlayer* player = challengePlayer();
    if (!player)
        return false;
    const std::optional<bool> result = test(*player);
    if (!result)
        return rule.m_fulfilled;
    rule.m_fulfilled = *result;
    return rule.m_fulfilled;
}

} // namespace

void setChallengeAISettings(IChallengeAISettings* settings)
{
    g_aiSettings = settings;
}

IChallengeAISettings* getChallengeAISettings()
{
    return g_aiSettings;
}

IGameServer* getGameServer()
{
    return game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
}

std::string getString(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

std::wstring challengeText(const std::string& key)
{
    return mox2::locale.getWideLocale(key);
}

// Both texts are placeholders, which remain in rules whose init does not call setTexts, such as
// TimeLimit.
SubChallenge::SubChallenge(bool fulfilled)
    : m_fulfilled(fulfilled), m_failureText(challengeText("no_failure")), m_challengeText(challengeText("no_challenge"))
{
}

void SubChallenge::setTexts(std::initializer_list<std::string> pieces)
{
    std::wstring text;
    // Numbers and names go through the translation too; a piece the lexicon does not know comes
    // back as it is, only widened.
    for (const std::string& piece : pieces) {
        if (!text.empty())
            text += L" ";
        text += challengeText(piece);
    }
    // The closing piece follows without a blank. The failure text is built second because it
    // contains the finished challenge text.
    m_challengeText = text + challengeText(".");
    m_failureText = challengeText("CHTEXT_FAILED") + challengeText(": ") + m_challengeText;
}

void NbrOfPlayersPerTeam::init()
{
    // With fewer than two players in all there is no ratio to form.
    const int n = m_value + m_secondValue - 1;
    // This also keeps zero out of the divisions below. Values 1 and 0 give n = 0 and change
    // nothing; 4 and 8 give n = 11, a bot limit of 11 and shares of 4/11 and 8/11.
    if (n <= 0)
        return;
    if (IChallengeAISettings* ai = getChallengeAISettings())
        ai->resetMaxNBots(n);
    if (IGameServer* server = getGameServer())
        server->setTeamRatio(static_cast<float>(m_value) / static_cast<float>(n),
                             static_cast<float>(m_secondValue) / static_cast<float>(n));
}

void NoBotRespawningForTeam::init()
{
    if (IChallengeAISettings* ai = getChallengeAISettings())
        ai->setRespawnAllowed(m_value, false);
}

void TimeLimit::init()
{
    if (game)
        game->setTimeLimit(static_cast<unsigned int>(m_value));
}

QZSpawnGroup* getSpawnGroup(const std::string& controlPointName)
{
    const mox2::world::ControlPoint* point = findControlPoint(controlPointName);
    if (!point || point->pointTemplate()->getSpawnGroupIds().empty())
        return nullptr;
    return spawnGroupById(point->pointTemplate()->getSpawnGroupIds().front());
}

// With groups 1 and 2 of team 1, group 3 of team 2 and every group open to all, a call for group
// 3, humans and team 1 marks group 3 for any team, clears m_humansAllowed on 1 and 2 and leaves it
// set on 3. The bot flags do not change.
void setSpawns(QZSpawnGroup* group, bool forHumans, int team)
{
    if (!group)
        return;
    // A group of the other side is offered to both; its own team stays.
    if (group->m_team != team)
        group->m_anyTeam = true;
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    if (!manager)
        return;
    // A local copy of the ids, so changing flags in the loop cannot disturb the iteration.
    const std::list<std::int32_t> active = manager->getGroupsForTeam(team, !forHumans);
    // Humans share one flag per group whatever their team, while bots have one per team; for bots
    // of a team other than 1 or 2 no flag changes.
    auto allow = [&](QZSpawnGroup& g, bool allowed) {
        if (forHumans)
            g.m_humansAllowed = allowed;
        else if (team == 1)
            g.m_team1BotsAllowed = allowed;
        else if (team == 2)
            g.m_team2BotsAllowed = allowed;
    };
    for (std::int32_t id : active)
        if (QZSpawnGroup* other = manager->getSpawnGroup(id))
            allow(*other, false);
    // Comes last because the group may itself be in the active list and would then have just been
    // switched off.
    allow(*group, true);
}

// The player rules take their team from m_team, which starts at 0 and must be set before init; the
// bot rules carry theirs in m_value.
void PlayerControlPoint::init()
{
    setSpawns(getSpawnGroup(m_value), true, m_team);
}

void BotTeamControlPoint::init()
{
    setSpawns(getSpawnGroup(m_secondValue), false, m_value);
}

void PlayerSpawnGroup::init()
{
    setSpawns(spawnGroupById(m_value), true, m_team);
}

void BotTeamSpawnGroup::init()
{
    setSpawns(spawnGroupById(m_secondValue), false, m_value);
}

// The change is made on the template, not on one spawner, and this rule has no step that takes it
// back.
void NoVehicleRespawning::init()
{
    if (!mox2::world::objectTemplateManager)
        return;
    // Object spawners then spawn the template only once.
    if (mox2::world::IObjectTemplate* found = mox2::world::objectTemplateManager->getTemplate(m_value))
        found->updateFlags(0x100, 0);
}

// m_hasObjective is set only by the rules that override checkFulfillment. The base answers true
// for the others, so that answer alone does not mean something was achieved.
void ControlPointCapture::init()
{
    setTexts({"CHTEXT_CAPTURE_CONTROL_POINT", m_value});
    m_hasObjective = true;
}

bool ControlPointCapture::checkFulfillment()
{
    return objective(*this, [&](const QZPlayer& player) -> std::optional<bool> {
        const mox2::world::ControlPoint* point = findControlPoint(m_value);
        if (!point)
            return std::nullopt;
        return point->getTeam() == player.getTeam();
    });
}

void ControlPointPossession::init()
{
    setTexts({"CHTEXT_POSSESS_CONTROL_POINT", m_value, "CHTEXT_FOR", getString(m_secondValue), "CHTEXT_SECONDS"});
    m_hasObjective = true;
}

bool ControlPointPossession::checkFulfillment()
{
    return objective(*this, [&](const QZPlayer& player) -> std::optional<bool> {
        const mox2::world::ControlPoint* point = findControlPoint(m_value);
        if (!point)
            return std::nullopt;
        // Strictly more than the limit: with 30, a point held exactly 30 seconds does not count
        // yet, but 30.5 does.
        return point->getTeam() == player.getTeam() &&
               point->getTimeSinceChange() > static_cast<float>(m_secondValue);
    });
}

void MinWeaponKill::init()
{
    setTexts({"CHTEXT_AT_LEAST", getString(m_secondValue), "CHTEXT_KILLS_WITH", m_value});
    m_hasObjective = true;
}

bool MinWeaponKill::checkFulfillment()
{
    return objective(*this, [&](const QZPlayer& player) -> std::optional<bool> {
        const std::optional<int> count = countIn(player.getKillsWithWeapon(), m_value);
        if (!count)
            return std::nullopt;
        // Reaching the number suffices: with 5, four kills fail and five pass. Even with 0 the
        // rule waits for an entry in the table, as a missing one gives no result.
        return *count >= m_secondValue;
    });
}

void MinVehicleDestroyed::init()
{
    setTexts({"CHTEXT_DEESTROY_AT_LEAST", getString(m_secondValue), m_value});
    m_hasObjective = true;
}

bool MinVehicleDestroyed::checkFulfillment()
{
    return objective(*this, [&](const QZPlayer& player) -> std::optional<bool> {
        const std::optional<int> count = countIn(player.getVehiclesDestroyed(), m_value);
        if (!count)
            return std::nullopt;
        return *count >= m_secondValue;
    });
}

void MinVehicleDestroyedWithWeapon::init()
{
    setTexts({"CHTEXT_DEESTROY_AT_LEAST", getString(m_secondValue), m_value, "CHTEXT_WITH", m_thirdValue});
    m_hasObjective = true;
}

bool MinVehicleDestroyedWithWeapon::checkFulfillment()
{
    return objective(*this, [&](const QZPlayer& player) -> std::optional<bool> {
        const std::optional<int> count = countWithWeapon(player, m_value, m_thirdValue);
        if (!count)
            return std::nullopt;
        return *count >= m_secondValue;
    });
}

void PlayerDeathLimit::init()
{
    setTexts({"CHTEXT_DO_NOT_EXCEED", getString(m_value), "CHTEXT_PLAYER_DEATHS"});
}

bool PlayerDeathLimit::checkRequirement()
{
    // The limit itself is allowed: with 3, the third death passes and the fourth breaks the rule.
    // Nothing is stored, so each call judges the current count.
    const QZPlayer* player = challengePlayer();
    return !player || player->getDeaths() <= m_value;
}

void TeamMateDeathLimit::init()
{
    setTexts({"CHTEXT_DO_NOT_EXCEED", getString(m_value), "CHTEXT_TEAM_MATE_DEATHS"});
}

bool TeamMateDeathLimit::checkRequirement()
{
    const QZPlayer* player = challengePlayer();
    // Only teams 1 and 2 have a score record.
    if (!player || !mox2::world::scoreManager || (player->getTeam() != 1 && player->getTeam() != 2))
        return true;
    const mox2::world::TeamScore* score =
        mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(player->getTeam()));
    return !score || score->m_deaths <= m_value;
}

void ControlPointDefense::init()
{
    setTexts({"CHTEXT_DEFEND_CONTROL_POINT", m_value});
}

// Unlike in the capture objective, a name that no control point has counts as broken, and so does
// a neutral point. Nothing is latched: the answer turns true again once the point is retaken.
bool ControlPointDefense::checkRequirement()
{
    const QZPlayer* player = challengePlayer();
    if (!player)
        return true;
    const mox2::world::ControlPoint* point = findControlPoint(m_value);
    return point && point->getTeam() == player->getTeam();
}

void MaxVehicleDestroyed::init()
{
    setTexts({"CHTEXT_DESTROY_AT_MOST", getString(m_secondValue), m_value});
}

bool MaxVehicleDestroyed::checkRequirement()
{
    const QZPlayer* player = challengePlayer();
    // No entry reads as 0 destroyed, so the rule holds until the count passes the limit: with 2,
    // the third vehicle breaks it.
    return !player || countIn(player->getVehiclesDestroyed(), m_value).value_or(0) <= m_secondValue;
}

void MaxWeaponKill::init()
{
    setTexts({"CHTEXT_DO_NOT_EXCEED", getString(m_secondValue), "CHTEXT_KILLS_WITH", m_value});
}

bool MaxWeaponKill::checkRequirement()
{
    const QZPlayer* player = challengePlayer();
    return !player || countIn(player->getKillsWithWeapon(), m_value).value_or(0) <= m_secondValue;
}

void MaxVehicleDestroyedWithWeapon::init()
{
    setTexts({"CHTEXT_DESTROY_AT_MOST", getString(m_secondValue), m_value, "CHTEXT_WITH", m_thirdValue});
}

bool MaxVehicleDestroyedWithWeapon::checkRequirement()
{
    const QZPlayer* player = challengePlayer();
    // A missing entry for either the vehicle or the weapon reads as 0.
    return !player || countWithWeapon(*player, m_value, m_thirdValue).value_or(0) <= m_secondValue;
}

} // namespace vorn::qz
