/*
 * Every class pairs a type number with a fields template that hands its members to a visitor in
 * wire order. What happens to a member is up to the visitor, so one template can serve more than
 * one direction and the layout is written down once. The calls are chained with &&, so the first
 * one that fails ends the visit and makes fields return false. The order and the bit widths are
 * the message format: change them only together on both sides of the connection.
 */
#pragma once
// Creation and destruction of objects and players, and the player changes
// that are not part of the per-frame object states.

#include <cstdint>
#include <string>

#include "core/math/Vec.h"
#include "net/events/StreamableEvents.h"

namespace vorn::qz {

// Announces one object. On delivery its network id is confirmed to the game for that connection.
class CreateObjectEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreateObject);
    void eventReceivedByRemote(void* context) override;

    uint32_t m_templateId = 0;
    uint16_t m_networkId = 0;
    // Tells whether position and rotation follow; when it is false, values set in them are not
    // sent.
    bool m_placed = false;
    mox2::Vec3 m_position;
    // Yaw, pitch and roll in degrees.
    mox2::Vec3 m_rotation;

    template <class V>
    bool fields(V& v)
    {
        // The flag has to be visited before the vectors, because the branch below depends on its
        // value.
        if (!(v(m_templateId, 32) && v(m_networkId, 16) && v.flag(m_placed)))
            return false;
        // An object read without a place stands at the origin.
        if (!m_placed)
            return v.reset(m_position, mox2::Vec3(0, 0, 0)) && v.reset(m_rotation, mox2::Vec3(0, 0, 0));
        return v.real(m_position) && v.real(m_rotation);
    }
};

// Announces a run of objects of one template with consecutive network ids: a first id of 200 and a
// count of 3 stand for 200, 201 and 202.
class CreateMultipleObjectsEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreateMultipleObjects);
    void eventReceivedByRemote(void* context) override;

    // The largest value four bits can hold (2^4 - 1). Raising it also needs a wider count in
    // fields, and it limits the confirmation loop as well.
    static constexpr uint8_t kMaxCount = 15;

    uint32_t m_templateId = 0;
    uint16_t m_firstNetworkId = 0;
    uint8_t m_count = 0;

    // The count has four bits: a larger one refuses the event, the stream
    // rolls it back.
    template <class V>
    bool fields(V& v)
    {
        return v(m_templateId, 32) && v(m_firstNetworkId, 16) && v.capped(m_count, kMaxCount, 4);
    }
};

class DestroyObjectEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEDestroyObject);

    uint16_t m_networkId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_networkId, 16);
    }
};

class CreatePlayerEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreatePlayer);

    // One byte less than SetPlayerNameEvent::kNameSize: a name of 32 characters fits there with
    // its zero, but here only 31 do.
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
    // Starts as true, whereas m_on of AutoReloadEvent starts as false.
    bool m_autoReload = true;

    template <class V>
    bool fields(V& v)
    {
        // Some widths are narrower than the members: team and skin have three bits (0 to 7) and
        // the spawn group seven (0 to 127). SetTeamEvent, SetSkinEvent and SpawnRequestEvent use
        // eight bits for the same values, so a number that fits there may not fit here.
        return v(m_team, 3) && v(m_skin, 3) && v(m_spawnGroup, 7) && v.flag(m_otherPlayer) && v(m_playerId, 8) &&
               v(m_playerNetworkId, 16) && v(m_defaultVehicleId, 16) && v(m_cameraId, 16) && v(m_kitId, 16) &&
               v.flag(m_aiPlayer) && v.block(m_name) && v.flag(m_autoReload);
    }
};

// Carries a connection id, not a player id as most of its neighbours do.
class CreatePlayerAckEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GECreatePlayerAck);

    uint8_t m_connectionId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_connectionId, 8);
    }
};

class DestroyPlayerEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEDestroyPlayer);

    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_playerId, 8);
    }
};

class SetPlayerNameEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetPlayerName);
    SetPlayerNameEvent() = default;
    // Cuts the name to 32 characters and sets m_length to match the stored text. Code that fills
    // m_name directly must keep the two in step.
    SetPlayerNameEvent(unsigned char playerId, const std::string& name);

    // 32 characters and the zero, which the length counts.
    static constexpr std::size_t kNameSize = 33;

    // Includes the closing zero, so even an empty name made by the constructor has length 1; only
    // a default-constructed event holds 0.
    uint8_t m_length = 0;
    char m_name[kNameSize] = {};
    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.textWithZero(m_name, m_length) && v(m_playerId, 8);
    }
};

class SetTeamEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetTeam);

    uint8_t m_team = 0;
    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        // The team comes before the player id, while the vehicle events put the player id first.
        return v(m_team, 8) && v(m_playerId, 8);
    }
};

class SetSkinEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetSkin);

    uint8_t m_skin = 0;
    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_skin, 8) && v(m_playerId, 8);
    }
};

class ChangeKitEvent : public StreamableEvent {
public:
    // This type has no entry in the name table, so it prints as "GENone" in text output.
    GAMEHOST_STREAMABLE_EVENT(GEChangeKit);

    uint8_t m_kit = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_kit, 8);
    }
};

class AutoReloadEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEAutoReload);
    AutoReloadEvent() = default;
    AutoReloadEvent(unsigned char playerId, bool on) : m_on(on), m_playerId(playerId) {}

    bool m_on = false;
    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.flag(m_on) && v(m_playerId, 8);
    }
};

class SpawnRequestEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESpawnRequest);

    // 0 withdraws the request.
    uint8_t m_spawnGroup = 0;
    uint8_t m_kit = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_spawnGroup, 8) && v(m_kit, 8);
    }
};

class SuicideEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESuicide);

    // There is nothing to carry: the type number is the whole message, and with no field to visit
    // the result is always true.
    template <class V>
    bool fields(V&)
    {
        return true;
    }
};

class SetVehicleEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetVehicle);

    uint8_t m_playerId = 0;
    uint16_t m_vehicleId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_playerId, 8) && v(m_vehicleId, 16);
    }
};

// Has the same layout as SetVehicleEvent, so only the type number tells the two apart on the wire.
class SetDefaultVehicleEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetDefaultVehicle);

    uint8_t m_playerId = 0;
    uint16_t m_vehicleId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_playerId, 8) && v(m_vehicleId, 16);
    }
};

class ExitVehicleEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEExitVehicle);

    // The server took the player out of the seat directly.
    bool m_removed = false;
    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.flag(m_removed) && v(m_playerId, 8);
    }
};

class SetTempCameraEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GESetTempCamera);

    uint16_t m_cameraId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_cameraId, 16);
    }
};

// Unlike SetTempCameraEvent, it names a player along with the camera. Its type prints as "GENone"
// too.
class ReqScoutCameraEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEReqScoutCamera);

    uint8_t m_playerId = 0;
    uint16_t m_cameraId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_playerId, 8) && v(m_cameraId, 16);
    }
};

class HandlePickupEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEHandlePickup);

    uint8_t m_playerId = 0;
    uint16_t m_kitId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_playerId, 8) && v(m_kitId, 16);
    }
};

class FlagHolderEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEFlagHolder);

    bool m_holdsFlag = false;
    uint8_t m_playerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v.flag(m_holdsFlag) && v(m_playerId, 8);
    }
};

class TriggerObjectSpawnerEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GETriggerObjectSpawner);

    uint8_t m_spawnerId = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_spawnerId, 8);
    }
};

class HitFromPosEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEHitFromPos);
    HitFromPosEvent() = default;
    // The casts keep the bit pattern of a signed char, so a strength of -56 is stored as 200.
    // Nothing limits the direction here; the caller must pass 0 to 7.
    HitFromPosEvent(char direction, char strength)
        : m_direction(static_cast<uint8_t>(direction)), m_strength(static_cast<uint8_t>(strength))
    {
    }

    // Sector 0 to 7, 0 straight ahead.
    uint8_t m_direction = 0;
    uint8_t m_strength = 0;

    template <class V>
    bool fields(V& v)
    {
        // Three bits hold exactly the eight sectors; more sectors would need a wider field.
        return v(m_direction, 3) && v(m_strength, 8);
    }
};

class MusicListEvent : public StreamableEvent {
public:
    GAMEHOST_STREAMABLE_EVENT(GEMusicList);

    // Takes 32 bits, unlike the 16-bit network ids of the object events.
    uint32_t m_objectId = 0;
    uint8_t m_songIndex = 0;

    template <class V>
    bool fields(V& v)
    {
        return v(m_objectId, 32) && v(m_songIndex, 8);
    }
};

} // namespace vorn::qz
