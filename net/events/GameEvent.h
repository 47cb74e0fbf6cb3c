#pragma once
// The reliable, ordered messages between the server and its clients: the
// event bases, their type numbers with text forms, the per-type makers and
// the fixed-block pool every queued event lives in.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <typeinfo>

namespace vorn::mox2 {
class IMemoryPool;
namespace io {
class BitStream;
}
} // namespace vorn::mox2

namespace vorn::qz {

enum GameEventType : int32_t {
    GEAckEvent = 2,
    GEDebugEvent = 3,
    GESimulation = 4,
    GECreateMultipleObjects = 5,
    GEDestroyObject = 6,
    GECreateObject = 7,
    GECreatePlayer = 8,
    GESetDefaultVehicle = 9,
    GESetVehicle = 10,
    GEExitVehicle = 11,
    GEDestroyPlayer = 12,
    GESetPlayerName = 13,
    GEAutoReload = 14,
    GEConnectionType = 15,
    GEUpdateRate = 16,
    GECreatePlayerAck = 17,
    GEVote = 18,
    GEMap = 19,
    GEChallenge = 20,
    GEChallengeResponse = 21,
    GEGameRules = 22,
    GEWelcomeMsg = 23,
    GEResetMap = 24,
    GECheckSumEvent = 25,
    GEServerInfoEvent = 26,
    GEServerInfoEvent2 = 27,
    GEMusicList = 28,
    GECustomCombat = 29,
    GEFlagHolder = 30,
    GESetTempCamera = 31,
    GEHandlePickup = 35,
    GEGameStatus = 36,
    GEControlPointCaptured = 37,
    GEReqScoutCamera = 38,
    GESpecialGame = 39,
    GEChatFragment = 40,
    GETimerSync = 41,
    GEScoreMsg = 42,
    GESpawnRequest = 47,
    GEStatsKills = 48,
    GEStatsShots = 49,
    GEStatsHits = 50,
    GESuicide = 51,
    GEDatabaseComplete = 52,
    GEDatabaseCompleteAck = 53,
    GESetLevel = 54,
    GESessionId = 55,
    GESetSkin = 56,
    GESetTeam = 57,
    GERadioMessage = 58,
    GETriggerObjectSpawner = 59,
    GEHitFromPos = 60,
    GERemoteCommand = 61,
    GEChangeKit = 62,
    GENone = 63,
};

// Bits of the type number on the wire (enough for 64).
inline constexpr int kGameEventTypeBits = 7;

std::ostream& operator<<(std::ostream& os, GameEventType type);
std::istream& operator>>(std::istream& is, GameEventType& type);

class GameEventMaker;

class GameEvent {
public:
    GameEvent() = default;
    GameEvent(const GameEvent&) = default;
    GameEvent& operator=(const GameEvent&) = default;

    virtual GameEventType getType() const = 0;
    virtual ~GameEvent() = default;
    virtual void logInfo(bool sent, int connectionId);
    // The packet that carried the event and every earlier block are
    // delivered; context points to the connection id.
    virtual void eventReceivedByRemote(void* context);

    // Every event object made with new is one block of the "GameEvent" pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    static void initEvents();
    static void initMemory();
    static bool registerEventMaker(GameEventType type, GameEventMaker* maker);
    static GameEventMaker* getEventMaker(GameEventType type);

    uint32_t m_sequenceNumber = 0;
    GameEvent* m_next = nullptr;

    static std::map<GameEventType, GameEventMaker*> mEventMakerMap;
    static mox2::IMemoryPool* mMemoryPool;
};

class StreamableEvent : public GameEvent {
public:
    // Reads the fields after the type number, which the caller has read.
    virtual bool deSerialize(mox2::io::BitStream* stream) = 0;
    // Writes the type number and then the fields.
    virtual bool serialize(mox2::io::BitStream* stream) = 0;
};

class GameEventMaker {
public:
    virtual StreamableEvent* createEvent() = 0;
    virtual StreamableEvent* createEvent(const StreamableEvent& source) = 0;

protected:
    ~GameEventMaker() = default;
};

// Bytes of one "GameEvent" pool block: the largest event class.
std::size_t gameEventBlockSize();

template <class T>
class GameEventMakerMaker final : public GameEventMaker {
public:
    StreamableEvent* createEvent() override { return new T; }
    // Copy-constructed, next link and sequence number included; a source of
    // another class gives null.
    StreamableEvent* createEvent(const StreamableEvent& source) override
    {
        if (typeid(source) != typeid(T))
            return nullptr;
        return new T(static_cast<const T&>(source));
    }

    static GameEventMakerMaker m_registerThis;
};

template <class T>
GameEventMakerMaker<T> GameEventMakerMaker<T>::m_registerThis;

} // namespace vorn::qz
