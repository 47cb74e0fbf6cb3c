#pragma once
// Helicopters are flown by sets of manoeuvres. A move-set controller holds
// one set, shared by every bot flying a helicopter of its class: each step
// it keeps the bot's current manoeuvre while that one neither has weight 0
// nor asks to be left, or else ranks the manoeuvres that want to run by
// score x weight (ties by moveId) and runs the best, falling back to a
// default manoeuvre. Per bot it remembers only the current manoeuvre; the
// rest lives in the bot's analysers (HeliAnalysis.h). Main thread only, and
// calls must not interleave: a manoeuvre's bot is set before every call.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Bot;
class GenericMoveControl;
class Information;

class Move {
public:
    Move(std::string name, std::int32_t moveId) : name(std::move(name)), moveId(moveId) {}
    virtual ~Move() = default;
    Move(const Move&) = delete;
    Move& operator=(const Move&) = delete;

    // True when the manoeuvre wants to run; sets score.
    virtual bool evaluateEntry(mox2::Vec3 target) = 0;
    // True when the manoeuvre, being current, asks to be left.
    virtual bool evaluateExit(mox2::Vec3 target) = 0;
    // One step of flying; with setCurrent the manoeuvre first becomes the
    // bot's current one.
    virtual void execute(mox2::Vec3 target, bool setCurrent) = 0;

    std::int32_t score = 0;
    // 0 takes the manoeuvre out of ranking and keeping; a hand-over still
    // runs it.
    std::int32_t weight = 1;
    std::string name;
    std::int32_t moveId;
    bool Draw_Eval = false;
    bool Draw_Exec = false;
};

class Generic_Move : public Move {
public:
    using Move::Move;

    // The bot of the present call: every caller sets it first.
    Bot* bot = nullptr;
    GenericMoveControl* controller = nullptr;
};

class GenericMoveControl {
public:
    GenericMoveControl() = default;
    // Deletes the manoeuvres of the map and the default manoeuvre.
    virtual ~GenericMoveControl();
    GenericMoveControl(const GenericMoveControl&) = delete;
    GenericMoveControl& operator=(const GenericMoveControl&) = delete;

    // Builds the move set; called once, right after construction.
    virtual void init() {}

    // One plan-execution step of flying the bot towards a world point.
    void update(Bot* bot, mox2::Vec3 target);

    // Largest score x weight first.
    struct MoveSorter {
        bool operator()(const Move* a, const Move* b) const { return a->score * a->weight > b->score * b->weight; }
    };

    // Adopts the manoeuvre into the map under its moveId and the list.
    void addMove(Move* move);
    void setDefaultMove(Move* move);
    Move* findMove(std::int32_t moveId) const;
    Move* getDefaultMove() const { return m_default; }
    const std::vector<Move*>& getMoves() const { return m_moves; }
    std::vector<Move*>& getMoveList() { return m_moves; }
    const std::map<std::int32_t, Move*>& getMoveMap() const { return m_map; }

    // The bot's current manoeuvre, null for none (an entry is made).
    Move*& currentMove(Bot* bot) { return m_current[bot]; }
    bool hasCurrentEntry(Bot* bot) const { return m_current.count(bot) != 0; }
    // Drops the bot's entry: a destroyed bot leaves at once.
    void forgetBot(Bot* bot) { m_current.erase(bot); }

    // Passed to the target analyser as mayFinishOverTarget.
    bool overTargetSwitch = false;

private:
    std::vector<Move*> m_moves; // in the order the move set added them
    std::map<std::int32_t, Move*> m_map;
    // The map's manoeuvres that are Generic_Moves, in ascending moveId,
    // kept with the map so that a step casts nothing.
    std::vector<Generic_Move*> m_ranked;
    std::vector<Move*> m_candidates;
    std::map<Bot*, Move*> m_current;
    Move* m_default = nullptr;
};

class HeliMoveControl : public GenericMoveControl {
public:
    void init() override = 0;
};

class HeliMoveControlLight : public HeliMoveControl {
public:
    void init() override;
};

class HeliMoveControlAssault : public HeliMoveControl {
public:
    void init() override;
};

class HeliMoveControlHeavy : public HeliMoveControl {
public:
    void init() override;
};

class HeliMoveControlHeavyAssault : public HeliMoveControl {
public:
    void init() override;
};

// The program-wide controllers, made with their move sets at start-up.
extern HeliMoveControlLight g_generic_heli_move_ControlLight;
extern HeliMoveControlAssault g_generic_heli_move_ControlAssault;
extern HeliMoveControlHeavy g_generic_heli_move_ControlHeavy;
extern HeliMoveControlHeavyAssault g_generic_heli_move_ControlHeavyAssault;
// The same controllers as the tuning tree reaches them; never changed.
extern HeliMoveControlLight* pg_generic_heli_move_ControlLight;
extern HeliMoveControlAssault* pg_generic_heli_move_ControlAssault;
extern HeliMoveControlHeavy* pg_generic_heli_move_ControlHeavy;
extern HeliMoveControlHeavyAssault* pg_generic_heli_move_ControlHeavyAssault;

// The controller of a helicopter record's class: the first of the type bits
// light, heavy, assault, heavy assault that is set; light for none.
GenericMoveControl& heliControllerFor(const Information* vehicle);

} // namespace vorn::qz::ai
