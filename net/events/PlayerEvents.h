#pragma once
// Creation and destruction of objects and players, and the player changes
// that are not part of the per-frame object states.

#include <cstdint>
#include <string>

#include "core/math/Vec.h"
#include "net/events/StreamableEvents.h"

namespace vorn::qz {

class CreateObjectEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreateObject);
    void eventReceivedByRemote(void* context) override;

    uint32_t m_templateId = 0;
    uint16_t m_networkId = 0;
    bool m_placed = false;
    mox2::Vec3 m_position;
    // Yaw, pitch and roll in degrees.
    mox2::Vec3 m_rotation;
};

class CreateMultipleObjectsEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreateMultipleObjects);
    void eventReceivedByRemote(void* context) override;

    static constexpr uint8_t kMaxCount = 15;

    uint32_t m_templateId = 0;
    uint16_t m_firstNetworkId = 0;
    uint8_t m_count = 0;
};

class DestroyObjectEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEDestroyObject);

    uint16_t m_networkId = 0;
};

class CreatePlayerEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreatePlayer);

    static constexpr std::size_t kNameSize = 32;

    uint8_t m_team = 0;
    uint8_t m_skin = 0;
    uint8_t m_spawnGroup = 0;
    bool m_otherPlayer = false;
    uint8_t m_playerId = 0;
    uint16_t m_playerNetworkId = 0;
    uint16_t m_defaultVehicleId = 0;
    uint16_t m_cameraId = 0;
    uint16_t m_kitId = 0;
    bool m_aiPlayer = false;
    char m_name[kNameSize] = {};
    bool m_autoReload = true;
};

class CreatePlayerAckEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreatePlayerAck);

    uint8_t m_connectionId = 0;
};

class DestroyPlayerEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEDestroyPlayer);

    uint8_t m_playerId = 0;
};

class SetPlayerNameEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetPlayerName);
    SetPlayerNameEvent() = default;
    SetPlayerNameEvent(unsigned char playerId, const std::string& name);

    // 32 characters and the zero, which the length counts.
    static constexpr std::size_t kNameSize = 33;

    uint8_t m_length = 0;
    char m_name[kNameSize] = {};
    uint8_t m_playerId = 0;
};

class SetTeamEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetTeam);

    uint8_t m_team = 0;
    uint8_t m_playerId = 0;
};

class SetSkinEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetSkin);

    uint8_t m_skin = 0;
    uint8_t m_playerId = 0;
};

class ChangeKitEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEChangeKit);

    uint8_t m_kit = 0;
};

class AutoReloadEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEAutoReload);
    AutoReloadEvent() = default;
    AutoReloadEvent(unsigned char playerId, bool on) : m_on(on), m_playerId(playerId) {}

    bool m_on = false;
    uint8_t m_playerId = 0;
};

class SpawnRequestEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESpawnRequest);

    // 0 withdraws the request.
    uint8_t m_spawnGroup = 0;
    uint8_t m_kit = 0;
};

class SuicideEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESuicide);
};

class SetVehicleEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetVehicle);

    uint8_t m_playerId = 0;
    uint16_t m_vehicleId = 0;
};

class SetDefaultVehicleEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetDefaultVehicle);

    uint8_t m_playerId = 0;
    uint16_t m_vehicleId = 0;
};

class ExitVehicleEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEExitVehicle);

    // The server took the player out of the seat directly.
    bool m_removed = false;
    uint8_t m_playerId = 0;
};

class SetTempCameraEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetTempCamera);

    uint16_t m_cameraId = 0;
};

class ReqScoutCameraEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEReqScoutCamera);

    uint8_t m_playerId = 0;
    uint16_t m_cameraId = 0;
};

class HandlePickupEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEHandlePickup);

    uint8_t m_playerId = 0;
    uint16_t m_kitId = 0;
};

class FlagHolderEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEFlagHolder);

    bool m_holdsFlag = false;
    uint8_t m_playerId = 0;
};

class TriggerObjectSpawnerEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GETriggerObjectSpawner);

    uint8_t m_spawnerId = 0;
};

class HitFromPosEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEHitFromPos);
    HitFromPosEvent() = default;
    HitFromPosEvent(char direction, char strength)
        : m_direction(static_cast<uint8_t>(direction)), m_strength(static_cast<uint8_t>(strength))
    {
    }

    // Sector 0 to 7, 0 straight ahead.
    uint8_t m_direction = 0;
    uint8_t m_strength = 0;
};

class MusicListEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEMusicList);

    uint32_t m_objectId = 0;
    uint8_t m_songIndex = 0;
};

} // namespace vorn::qz
