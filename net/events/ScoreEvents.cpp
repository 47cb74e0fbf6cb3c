#include "net/events/ScoreEvents.h"

#include "net/events/EventWire.h"

namespace vorn::qz {

using namespace wire;

void StatsEntries::write(BitStream* s) const
{
    Writer writer(s);
    const_cast<StatsEntries*>(this)->fields(writer);
}

bool StatsEntries::read(BitStream* s)
{
    Reader reader(s);
    return fields(reader);
}

GAMEHOST_EVENT_FIELDS(ScoreMsgEvent)
GAMEHOST_EVENT_FIELDS(StatsKillsEvent)
GAMEHOST_EVENT_FIELDS(StatsShotsEvent)
GAMEHOST_EVENT_FIELDS(StatsHitsEvent)
GAMEHOST_EVENT_FIELDS(ControlPointCapturedEvent)
GAMEHOST_EVENT_FIELDS(SpecialGameEvent)
GAMEHOST_EVENT_FIELDS(VoteEvent)
GAMEHOST_EVENT_FIELDS(RadioMessageEvent)
GAMEHOST_EVENT_FIELDS(ChatFragmentEvent)
GAMEHOST_EVENT_FIELDS(RemoteCommandEvent)

} // namespace vorn::qz
