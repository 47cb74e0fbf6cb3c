#pragma once
// The take-cover behaviour of soldiers. It weighs the fire aimed at the bot
// (the last three seconds), the enemies it hears and the armed enemies it
// sees in the eight quadrants around it, takes the strongest source of the
// strongest quadrant as the danger and looks for the best place to hide:
// just beyond a portal of a cover object, or behind the object as seen
// from the danger. A soldier without cover may dodge a few metres away from
// where a shot landed (always from a grenade). With nothing perceived, the
// strategic AI's view of the bot's area may still send it to cover, with a
// low urgency. Main thread only.

#include <cstdint>
#include <list>

#include "core/math/Vec.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"

namespace vorn::qz::ai {

class BBPTakeCoverInfantry;

// The position of a danger the strategic AI sees around the bot: its area's
// when that is hostile or neutral, or owned with a hostile or neutral
// neighbour; false otherwise or while there is no strategic AI.
bool getDangerPositionFromSAI(Bot* bot, mox2::Pos2& pos);

class BBTakeCoverInfantry : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know).
    BBTakeCoverInfantry(unsigned char id, unsigned char evaluationGroup, BBPTakeCoverInfantry* pattern,
                        std::list<unsigned char> codes, UrgeCurve* curve, float* weights);
    ~BBTakeCoverInfantry() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;
    // Stops the behaviour for the bot.
    void unInit(Bot* bot);
    // The best cover from a danger at danger (inside dangerSector, which may
    // be null) and the point to run to; towards allows covers that lie
    // within 60 degrees of the danger's direction, inArea asks for covers
    // overlapping the bot's ordered area. False when none serves.
    bool getCoverObject(Bot* bot, const mox2::Vec3& danger, Information* dangerSector, bool towards,
                        unsigned& cover, mox2::Vec3& point, bool inArea);

    DangerObject** dangers;  // per bot: its element of one of the copies below, or null
    std::int32_t dangerCount;
    FireDanger* fireDangers; // per bot
    InfoDanger* infoDangers; // per bot

private:
    float stop(Bot* bot)
    {
        unInit(bot);
        return 0.0f;
    }
    float strategicCover(Bot* bot, int i);
    // Makes the chosen danger the bot's; the sector an information danger
    // is in, else null.
    Information* keepDanger(int i, DangerObject* chosen);
    // A dodge away from the bot's fire danger, on a draw or from a grenade;
    // true when the bot dodges (its urgency set).
    bool dodge(Bot* bot, int i, Information* own, const mox2::Vec3& p);

    BBPTakeCoverInfantry* m_pattern;
};

} // namespace vorn::qz::ai
