/*
 * Tells the running game which network ids a client now knows, once the event that created those
 * objects has been delivered. Both delivery callbacks go through confirm, which does nothing while
 * no game is available.
 */
#include "net/events/PlayerEvents.h"

#include "net/events/EventWire.h"
#include "net/events/NetworkedGame.h"

namespace vorn::qz {

using namespace wire;

namespace {

// Reads the connection id through context, so callers must rule out null first.
void confirm(void* context, unsigned networkId)
{
    if (IGameNetworked* game = networkedGame())
        game->confirmGhost(*static_cast<const int32_t*>(context), networkId);
}

} // namespace

void CreateObjectEvent::eventReceivedByRemote(void* context)
{
    if (context)
        confirm(context, m_networkId);
}

void CreateMultipleObjectsEvent::eventReceivedByRemote(void* context)
{
    if (!context)
        return;
    // Bounds the loop even if m_count was set above 15 locally. A first id of 100 and a count of 3
    // confirm 100, 101 and 102; a count of 0 confirms nothing.
    const unsigned count = m_count > kMaxCount ? kMaxCount : m_count;
    for (unsigned i = 0; i < count; ++i)
        confirm(context, static_cast<unsigned>(m_firstNetworkId) + i);
}

SetPlayerNameEvent::SetPlayerNameEvent(unsigned char playerId, const std::string& name) : m_playerId(playerId)
{
    // The limit of 32 leaves the last byte for the zero, and the + 1 counts it: 5 copied
    // characters give a length of 6.
    m_length = static_cast<uint8_t>(copyText(m_name, name.data(), name.size(), kNameSize - 1) + 1);
}

GAMEHOST_EVENT_FIELDS(CreateObjectEvent)
GAMEHOST_EVENT_FIELDS(CreateMultipleObjectsEvent)
GAMEHOST_EVENT_FIELDS(DestroyObjectEvent)
GAMEHOST_EVENT_FIELDS(CreatePlayerEvent)
GAMEHOST_EVENT_FIELDS(CreatePlayerAckEvent)
GAMEHOST_EVENT_FIELDS(DestroyPlayerEvent)
GAMEHOST_EVENT_FIELDS(SetPlayerNameEvent)
GAMEHOST_EVENT_FIELDS(SetTeamEvent)
GAMEHOST_EVENT_FIELDS(SetSkinEvent)
GAMEHOST_EVENT_FIELDS(ChangeKitEvent)
GAMEHOST_EVENT_FIELDS(AutoReloadEvent)
GAMEHOST_EVENT_FIELDS(SpawnRequestEvent)
GAMEHOST_EVENT_FIELDS(SuicideEvent)
GAMEHOST_EVENT_FIELDS(SetVehicleEvent)
GAMEHOST_EVENT_FIELDS(SetDefaultVehicleEvent)
GAMEHOST_EVENT_FIELDS(ExitVehicleEvent)
GAMEHOST_EVENT_FIELDS(SetTempCameraEvent)
GAMEHOST_EVENT_FIELDS(ReqScoutCameraEvent)
GAMEHOST_EVENT_FIELDS(HandlePickupEvent)
GAMEHOST_EVENT_FIELDS(FlagHolderEvent)
GAMEHOST_EVENT_FIELDS(TriggerObjectSpawnerEvent)
GAMEHOST_EVENT_FIELDS(HitFromPosEvent)
GAMEHOST_EVENT_FIELDS(MusicListEvent)

} // namespace vorn::qz
