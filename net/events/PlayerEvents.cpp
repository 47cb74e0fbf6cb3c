#include "net/events/PlayerEvents.h"

#include "net/events/EventWire.h"
#include "net/events/NetworkedGame.h"

namespace vorn::qz {

using namespace wire;

namespace {

void putVec3(BitStream* s, const mox2::Vec3& v)
{
    putFloat(s, v.x);
    putFloat(s, v.y);
    putFloat(s, v.z);
}

mox2::Vec3 getVec3(BitStream* s)
{
    const float x = getFloat(s);
    const float y = getFloat(s);
    const float z = getFloat(s);
    return mox2::Vec3(x, y, z);
}

void confirm(void* context, unsigned networkId)
{
    if (IGameNetworked* game = networkedGame())
        game->confirmGhost(*static_cast<const int32_t*>(context), networkId);
}

} // namespace

bool CreateObjectEvent::serialize(BitStream* s)
{
    putType(s, getType());
    put(s, m_templateId, 32);
    put(s, m_networkId, 16);
    putFlag(s, m_placed);
    if (m_placed) {
        putVec3(s, m_position);
        putVec3(s, m_rotation);
    }
    return finish(s);
}

bool CreateObjectEvent::deSerialize(BitStream* s)
{
    m_templateId = get(s, 32);
    m_networkId = static_cast<uint16_t>(get(s, 16));
    m_placed = getFlag(s);
    if (m_placed) {
        m_position = getVec3(s);
        m_rotation = getVec3(s);
    } else {
        m_position = mox2::Vec3(0, 0, 0);
        m_rotation = mox2::Vec3(0, 0, 0);
    }
    return finish(s);
}

void CreateObjectEvent::eventReceivedByRemote(void* context)
{
    if (context)
        confirm(context, m_networkId);
}

bool CreateMultipleObjectsEvent::serialize(BitStream* s)
{
    putType(s, getType());
    put(s, m_templateId, 32);
    put(s, m_firstNetworkId, 16);
    // The count has four bits: a larger one refuses the event, the stream
    // rolls it back.
    if (m_count > kMaxCount) {
        finish(s);
        return false;
    }
    put(s, m_count, 4);
    return finish(s);
}

bool CreateMultipleObjectsEvent::deSerialize(BitStream* s)
{
    m_templateId = get(s, 32);
    m_firstNetworkId = static_cast<uint16_t>(get(s, 16));
    m_count = static_cast<uint8_t>(get(s, 4));
    return finish(s);
}

void CreateMultipleObjectsEvent::eventReceivedByRemote(void* context)
{
    if (!context)
        return;
    const unsigned count = m_count > kMaxCount ? kMaxCount : m_count;
    for (unsigned i = 0; i < count; ++i)
        confirm(context, static_cast<unsigned>(m_firstNetworkId) + i);
}

bool DestroyObjectEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_networkId, 16);
}

bool DestroyObjectEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_networkId, 16);
}

bool CreatePlayerEvent::serialize(BitStream* s)
{
    putType(s, getType());
    put(s, m_team, 3);
    put(s, m_skin, 3);
    put(s, m_spawnGroup, 7);
    putFlag(s, m_otherPlayer);
    put(s, m_playerId, 8);
    put(s, m_playerNetworkId, 16);
    put(s, m_defaultVehicleId, 16);
    put(s, m_cameraId, 16);
    put(s, m_kitId, 16);
    putFlag(s, m_aiPlayer);
    putBlock(s, m_name, kNameSize);
    putFlag(s, m_autoReload);
    return finish(s);
}

bool CreatePlayerEvent::deSerialize(BitStream* s)
{
    m_team = static_cast<uint8_t>(get(s, 3));
    m_skin = static_cast<uint8_t>(get(s, 3));
    m_spawnGroup = static_cast<uint8_t>(get(s, 7));
    m_otherPlayer = getFlag(s);
    m_playerId = static_cast<uint8_t>(get(s, 8));
    m_playerNetworkId = static_cast<uint16_t>(get(s, 16));
    m_defaultVehicleId = static_cast<uint16_t>(get(s, 16));
    m_cameraId = static_cast<uint16_t>(get(s, 16));
    m_kitId = static_cast<uint16_t>(get(s, 16));
    m_aiPlayer = getFlag(s);
    getBlock(s, m_name, kNameSize);
    m_autoReload = getFlag(s);
    return finish(s);
}

bool CreatePlayerAckEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_connectionId, 8);
}

bool CreatePlayerAckEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_connectionId, 8);
}

bool DestroyPlayerEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_playerId, 8);
}

bool DestroyPlayerEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_playerId, 8);
}

SetPlayerNameEvent::SetPlayerNameEvent(unsigned char playerId, const std::string& name) : m_playerId(playerId)
{
    m_length = static_cast<uint8_t>(copyText(m_name, name.data(), name.size(), kNameSize - 1) + 1);
}

bool SetPlayerNameEvent::serialize(BitStream* s)
{
    putType(s, getType());
    putCounted(s, m_name, m_length);
    put(s, m_playerId, 8);
    return finish(s);
}

bool SetPlayerNameEvent::deSerialize(BitStream* s)
{
    if (!getCounted(s, m_name, kNameSize, true, &m_length))
        return fail(s);
    m_playerId = static_cast<uint8_t>(get(s, 8));
    return finish(s);
}

bool SetTeamEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_team, 8, m_playerId, 8);
}

bool SetTeamEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_team, 8, m_playerId, 8);
}

bool SetSkinEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_skin, 8, m_playerId, 8);
}

bool SetSkinEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_skin, 8, m_playerId, 8);
}

bool ChangeKitEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_kit, 8);
}

bool ChangeKitEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_kit, 8);
}

bool AutoReloadEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_on ? 1 : 0, 1, m_playerId, 8);
}

bool AutoReloadEvent::deSerialize(BitStream* s)
{
    m_on = getFlag(s);
    return readOne(s, m_playerId, 8);
}

bool SpawnRequestEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_spawnGroup, 8, m_kit, 8);
}

bool SpawnRequestEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_spawnGroup, 8, m_kit, 8);
}

bool SuicideEvent::serialize(BitStream* s)
{
    putType(s, getType());
    return finish(s);
}

bool SuicideEvent::deSerialize(BitStream* s)
{
    return finish(s);
}

bool SetVehicleEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_playerId, 8, m_vehicleId, 16);
}

bool SetVehicleEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_playerId, 8, m_vehicleId, 16);
}

bool SetDefaultVehicleEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_playerId, 8, m_vehicleId, 16);
}

bool SetDefaultVehicleEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_playerId, 8, m_vehicleId, 16);
}

bool ExitVehicleEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_removed ? 1 : 0, 1, m_playerId, 8);
}

bool ExitVehicleEvent::deSerialize(BitStream* s)
{
    m_removed = getFlag(s);
    return readOne(s, m_playerId, 8);
}

bool SetTempCameraEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_cameraId, 16);
}

bool SetTempCameraEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_cameraId, 16);
}

bool ReqScoutCameraEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_playerId, 8, m_cameraId, 16);
}

bool ReqScoutCameraEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_playerId, 8, m_cameraId, 16);
}

bool HandlePickupEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_playerId, 8, m_kitId, 16);
}

bool HandlePickupEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_playerId, 8, m_kitId, 16);
}

bool FlagHolderEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_holdsFlag ? 1 : 0, 1, m_playerId, 8);
}

bool FlagHolderEvent::deSerialize(BitStream* s)
{
    m_holdsFlag = getFlag(s);
    return readOne(s, m_playerId, 8);
}

bool TriggerObjectSpawnerEvent::serialize(BitStream* s)
{
    return writeOne(s, getType(), m_spawnerId, 8);
}

bool TriggerObjectSpawnerEvent::deSerialize(BitStream* s)
{
    return readOne(s, m_spawnerId, 8);
}

bool HitFromPosEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_direction, 3, m_strength, 8);
}

bool HitFromPosEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_direction, 3, m_strength, 8);
}

bool MusicListEvent::serialize(BitStream* s)
{
    return writeTwo(s, getType(), m_objectId, 32, m_songIndex, 8);
}

bool MusicListEvent::deSerialize(BitStream* s)
{
    return readTwo(s, m_objectId, 32, m_songIndex, 8);
}

} // namespace vorn::qz
