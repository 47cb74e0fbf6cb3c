/*
 * Chooses and runs a manoeuvre for one helicopter bot per update. The bot's current manoeuvre
 * keeps control until its exit test passes; then the entry tests of the ranked ones decide, with
 * the default as fallback. Bots of one controller share the manoeuvre objects, so update writes
 * the bot into a manoeuvre before testing or running it.
 */
#include "game/ai/AIPlanInterpreter/heli/GenericMoveControl.h"

#include <algorithm>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"

namespace vorn::qz::ai {

GenericMoveControl::~GenericMoveControl()
{
    for (auto& [id, move] : m_map)
        delete move;
    // The default manoeuvre is the controller's too, though outside the map.
    delete m_default;
}

void GenericMoveControl::addMove(Move* move)
{
    if (auto* generic = dynamic_cast<Generic_Move*>(move))
        generic->controller = this;
    // The map owns the moves and holds one per id, so each move needs a moveId of its own.
    m_map[move->moveId] = move;
    m_moves.push_back(move);
    // Rebuilt from the map, so the ranking follows its order. Moves that are no Generic_Move can
    // be found by id but never become candidates.
    m_ranked.clear();
    for (auto& [id, entry] : m_map)
        if (auto* generic = dynamic_cast<Generic_Move*>(entry))
            m_ranked.push_back(generic);
}

void GenericMoveControl::setDefaultMove(Move* move)
{
    if (auto* generic = dynamic_cast<Generic_Move*>(move))
        generic->controller = this;
    m_default = move;
}

Move* GenericMoveControl::findMove(std::int32_t moveId) const
{
    auto it = m_map.find(moveId);
    return it == m_map.end() ? nullptr : it->second;
}

void GenericMoveControl::update(Bot* bot, mox2::Vec3 target)
{
    m_candidates.clear();

    // Dead bots leave first, with their analysers.
    for (auto it = m_current.begin(); it != m_current.end();) {
        // The stored pointer is used here, so a bot must stay allocated while it has an entry.
        if (it->first->isDead()) {
            g_heli_Analysis.deleteTargetAnalyser(it->first);
            g_heli_Analysis.deleteMotionAnalyser(it->first);
            it = m_current.erase(it);
        } else {
            ++it;
        }
    }

    const mox2::Vec3 nav = g_heli_Analysis.targetAnalyser(bot)->navigationPoint(target, overTargetSwitch);
    Move* current = m_current[bot];

    // A weight of 0 takes a manoeuvre out of use, even one already running.
    if (current && current->weight != 0) {
        if (auto* generic = dynamic_cast<Generic_Move*>(current))
            generic->bot = bot;
        if (!current->evaluateExit(nav)) {
            current->execute(nav, false);
            return;
        }
    }

    for (Generic_Move* move : m_ranked) {
        move->bot = bot;
        if (move->weight != 0 && move->evaluateEntry(nav))
            m_candidates.push_back(move);
    }
    // Equal candidates keep their order from m_ranked.
    std::stable_sort(m_candidates.begin(), m_candidates.end(), MoveSorter());

    if (!m_candidates.empty()) {
        m_current[bot] = m_candidates.front();
        m_candidates.front()->execute(nav, false);
    } else if (m_default) {
        // m_current is left as it was, so the next update asks the bot's former manoeuvre first.
        if (auto* generic = dynamic_cast<Generic_Move*>(m_default)) {
            generic->bot = bot;
            m_default->execute(nav, false);
        }
    } else if (Move* again = m_current[bot]) {
        // With neither candidate nor default, the last manoeuvre runs again, with true as the
        // second argument.
        if (auto* generic = dynamic_cast<Generic_Move*>(again))
            generic->bot = bot;
        again->execute(nav, true);
    }

    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(bot);
    motion->previousVelocity = motion->velocity();
    motion->previousRotSpeed = motion->rotSpeed();
}

GenericMoveControl& heliControllerFor(const Information* vehicle)
{
    const std::uint32_t types = vehicle ? vehicle->m_types : 0u;
    if (hasType(types, ITAirHeliLight))
        return g_generic_heli_move_ControlLight;
    if (hasType(types, ITAirHeliHeavy))
        return g_generic_heli_move_ControlHeavy;
    if (hasType(types, ITAirHeliAssault))
        return g_generic_heli_move_ControlAssault;
    if (hasType(types, ITAirHeliHeavyAssault))
        return g_generic_heli_move_ControlHeavyAssault;
    // Also the answer for a null vehicle, whose types count as 0.
    return g_generic_heli_move_ControlLight;
}

} // namespace vorn::qz::ai
