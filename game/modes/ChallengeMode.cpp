/*
 * Runs one chosen challenge and judges it. setChallenge() finds it by map, team and class and
 * keeps a weak pointer, since the map owns it. initActiveChallenge() then starts its rules, and
 * checkWinner() polls them, with roundOver telling whether time is left to meet the objectives.
 * Kit and insignia queries read the same active challenge and have a fallback answer without one.
 */
#include "game/modes/ChallengeMode.h"

namespace vorn::qz {

namespace {

// Destroyed last first, as they were built.
template <class List>
void destroyBackwards(List& list)
{
    while (!list.empty())
        list.pop_back();
}

int otherTeam(int team)
{
    return team == 1 ? 2 : 1;
}

} // namespace

ChallengeMode::Challenge::~Challenge()
{
    destroyBackwards(m_subChallenges);
}

void ChallengeMode::Challenge::init()
{
    for (const auto& rule : m_subChallenges) {
        rule->m_team = m_playerTeam;
        rule->init();
    }
}

SubChallenge* ChallengeMode::Challenge::checkFulfillmentFailure()
{
    SubChallenge* failing = nullptr;
    for (const auto& rule : m_subChallenges) {
        // The flag is read before checkFulfillment() can change it, so the text is stored on the
        // pass where the rule becomes fulfilled. If two rules do so in one pass, the later one's
        // text stays.
        const bool before = rule->m_fulfilled;
        const bool now = rule->checkFulfillment();
        if (!now && !failing)
            failing = rule.get();
        if (!before && rule->m_fulfilled)
            m_lastObjectiveText = rule->m_challengeText;
    }
    return failing;
}

ChallengeMode::Map::~Map()
{
    destroyBackwards(m_challenges);
}

ChallengeMode::ChallengeMode(const std::string& fileName, const std::string& defaultFileName)
    : GameMode(fileName, defaultFileName)
{
}

ChallengeMode::~ChallengeMode()
{
    clearMaps();
}

void ChallengeMode::clearMaps()
{
    // Cleared first so that activeChallenge() yields none while the maps are being destroyed.
    m_activeChallenge.reset();
    destroyBackwards(m_maps);
}

bool ChallengeMode::setChallenge(const std::string& mapName, int team, int playerClass)
{
    // A miss, here or in the loop below, leaves the previous challenge active.
    const Map* map = findObject(mapName, m_maps);
    if (!map)
        return false;
    for (const auto& challenge : map->m_challenges) {
        if (challenge->m_playerClass == playerClass && challenge->m_playerTeam == team) {
            m_activeChallenge = challenge;
            return true;
        }
    }
    return false;
}

bool ChallengeMode::initChallenge(const std::string& mapName, int team, int playerClass)
{
    if (!setChallenge(mapName, team, playerClass))
        return false;
    initActiveChallenge();
    return true;
}

void ChallengeMode::initActiveChallenge()
{
    if (Challenge* challenge = activeChallenge())
        challenge->init();
}

int ChallengeMode::checkWinner(std::wstring& text, bool roundOver)
{
    Challenge* challenge = activeChallenge();
    if (!challenge)
        return -1;
    const int playerTeam = challenge->m_playerTeam;
    bool hasObjective = false;
    // Requirements come before objectives: a single broken one loses at once, even in a pass where
    // the objectives would be met.
    for (const auto& rule : challenge->m_subChallenges) {
        if (!rule->checkRequirement()) {
            text = rule->m_failureText;
            m_lastFailureText = text;
            return otherTeam(playerTeam);
        }
        hasObjective = hasObjective || rule->m_hasObjective;
    }
    // Without objectives the player wins by lasting until the round is over. With them, meeting
    // all wins at once, and one still open at the end loses.
    if (!hasObjective)
        return roundOver ? playerTeam : -1;
    const SubChallenge* failing = challenge->checkFulfillmentFailure();
    if (!roundOver)
        return failing ? -1 : playerTeam;
    if (!failing)
        return playerTeam;
    text = failing->m_failureText;
    m_lastFailureText = text;
    return otherTeam(playerTeam);
}

bool ChallengeMode::getInsignia(std::string& name, const std::string&, int)
{
    const Challenge* challenge = activeChallenge();
    if (!challenge)
        return false;
    name = challenge->m_insignia;
    return !name.empty();
}

bool ChallengeMode::isKitEnabled(int kitNumber, int, const std::string&)
{
    const Challenge* challenge = activeChallenge();
    if (!challenge)
        return true;
    const int playerClass = challenge->m_playerClass;
    if (static_cast<unsigned>(playerClass) > 3)
        return true;
    // The remainder of a negative number is negative in C++: -3 % 4 is -3, which the next step
    // turns into 1.
    int r = kitNumber % 4;
    if (r < 0)
        r += 4;
    const int kit = challenge->m_playerKit;
    // Kits come in groups of four, one per class. For class 2, kit 6 gives r = 2 and passes with
    // m_playerKit 2, as 2 + 4 * 1 = 6, while m_playerKit 1 admits kit 2 alone.
    return r == playerClass && (kit == 0 || kitNumber == r + 4 * (kit - 1));
}

} // namespace vorn::qz
