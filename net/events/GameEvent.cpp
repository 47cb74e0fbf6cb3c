/*
 * Keeps the lookup from event type to maker, the text form of the types and the memory that events
 * live in. One list of event classes drives the block size, the fit check and the registration.
 * initEvents fills the map and picks the memory source; a maker found by getEventMaker then
 * creates events with new, which lands in GameEvent::operator new. Allocation and release both
 * look at mMemoryPool, so it must not change once a block has been handed out.
 */
#include "net/events/GameEvent.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "core/memory/IMemoryPool.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

namespace vorn::qz {

std::map<GameEventType, GameEventMaker*> GameEvent::mEventMakerMap;
// Null before the choice is made, and also afterwards if no pool was created; blocks then come
// from the heap.
mox2::IMemoryPool* GameEvent::mMemoryPool = nullptr;

namespace {

// Text forms; types not listed here print "GENone" and do not parse.
struct TypeName {
    GameEventType type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {GEAckEvent, "GEAckEvent"},
    {GEDebugEvent, "GEDebugEvent"},
    {GESimulation, "GESimulation"},
    {GECreateMultipleObjects, "GECreateMultipleObjects"},
    {GEDestroyObject, "GEDestroyObject"},
    {GECreateObject, "GECreateObject"},
    {GECreatePlayer, "GECreatePlayer"},
    {GESetDefaultVehicle, "GESetDefaultVehicle"},
    {GESetVehicle, "GESetVehicle"},
    {GEExitVehicle, "GEExitVehicle"},
    {GEDestroyPlayer, "GEDestroyPlayer"},
    {GESetPlayerName, "GESetPlayerName"},
    {GEAutoReload, "GEAutoReload"},
    {GEConnectionType, "GEConnectionType"},
    {GEUpdateRate, "GEUpdateRate"},
    {GECreatePlayerAck, "GECreatePlayerAck"},
    {GEVote, "GEVote"},
    {GEMap, "GEMap"},
    {GEChallenge, "GEChallenge"},
    {GEChallengeResponse, "GEChallengeResponse"},
    {GECheckSumEvent, "GECheckSumEvent"},
    {GEServerInfoEvent, "GEServerInfoEvent"},
    {GEServerInfoEvent2, "GEServerInfoEvent2"},
    {GEMusicList, "GEMusicList"},
    {GECustomCombat, "GECustomCombat"},
    {GEFlagHolder, "GEFlagHolder"},
    {GESetTempCamera, "GESetTempCamera"},
    {GEHandlePickup, "GEHandlePickup"},
    {GEGameStatus, "GEGameStatus"},
    {GEControlPointCaptured, "GEControlPointCaptured"},
    {GEChatFragment, "GEChatFragment"},
    {GEScoreMsg, "GEScoreMsg"},
    {GESpawnRequest, "GESpawnRequest"},
    {GEStatsKills, "GEStatsKills"},
    {GEStatsShots, "GEStatsShots"},
    {GEStatsHits, "GEStatsHits"},
    {GESuicide, "GESuicide"},
    {GEDatabaseComplete, "GEDatabaseComplete"},
    {GEDatabaseCompleteAck, "GEDatabaseCompleteAck"},
    {GESetLevel, "GESetLevel"},
    {GESetSkin, "GESetSkin"},
    {GESetTeam, "GESetTeam"},
    {GERadioMessage, "GERadioMessage"},
    {GETriggerObjectSpawner, "GETriggerObjectSpawner"},
    {GEHitFromPos, "GEHitFromPos"},
    {GERemoteCommand, "GERemoteCommand"},
};

template <class... T>
constexpr std::size_t largestOf()
{
    return std::max({sizeof(T)...});
}

// Builds a temporary of each class just to ask for its type number, so every listed class needs a
// default constructor. The temporaries are not made with new and take no block.
template <class... T>
void registerAll()
{
    (GameEvent::registerEventMaker(T().getType(), &GameEventMakerMaker<T>::m_registerThis), ...);
}

// A class missing here gets no maker from initEvents and does not count towards the block size; if
// it is larger than the listed ones, making it with new throws.
#define GAMEHOST_ALL_EVENTS                                                                                            \
    AckEvent, DebugEvent, SimulationEvent, CreateMultipleObjectsEvent, DestroyObjectEvent, CreateObjectEvent,          \
        CreatePlayerEvent, SetDefaultVehicleEvent, SetVehicleEvent, ExitVehicleEvent, DestroyPlayerEvent,              \
        SetPlayerNameEvent, AutoReloadEvent, ConnectionTypeEvent, UpdateRateEvent, CreatePlayerAckEvent, VoteEvent,    \
        MapEvent, ChallengeEvent, ChallengeResponseEvent, GameRulesEvent, WelcomeMsgEvent, ResetMapEvent,              \
        CheckSumEvent, ServerInfoEvent, ServerInfoEvent2, MusicListEvent, CustomCombatEvent, FlagHolderEvent,          \
        SetTempCameraEvent, HandlePickupEvent, GameStatusEvent, ControlPointCapturedEvent, ReqScoutCameraEvent,        \
        SpecialGameEvent, ChatFragmentEvent, TimerSyncEvent, ScoreMsgEvent, SpawnRequestEvent, StatsKillsEvent,        \
        StatsShotsEvent, StatsHitsEvent, SuicideEvent, DataBaseCompleteEvent, DatabaseCompleteAckEvent, SetLevelEvent, \
        SessionIdEvent, SetSkinEvent, SetTeamEvent, RadioMessageEvent, TriggerObjectSpawnerEvent, HitFromPosEvent,     \
        RemoteCommandEvent, ChangeKitEvent

// One block holds any event: the largest class decides, not a fixed 256
// (pointers make every event 8 bytes larger on 64-bit).
constexpr std::size_t kBlockSize = largestOf<GAMEHOST_ALL_EVENTS>();
constexpr int kBlocksPerChunk = 64;

template <class... T>
constexpr bool allFit()
{
    return ((sizeof(T) <= kBlockSize) && ...);
}
static_assert(allFit<GAMEHOST_ALL_EVENTS>(), "every event fits one pool block");

// Whether the pool has been asked for; without a pool service every block
// comes from the heap, decided once so a block always goes back where it
// came from.
bool g_poolChosen = false;

} // namespace

std::size_t gameEventBlockSize()
{
    return kBlockSize;
}

std::ostream& operator<<(std::ostream& os, GameEventType type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return os << entry.name;
    return os << "GENone";
}

// Matches one whitespace-delimited word exactly, case included. An unknown word gives GENone
// without setting the stream's fail state, so the type itself has to be tested.
std::istream& operator>>(std::istream& is, GameEventType& type)
{
    std::string word;
    is >> word;
    type = GENone;
    for (const TypeName& entry : kTypeNames)
        if (word == entry.name)
            type = entry.type;
    return is;
}

void GameEvent::logInfo(bool, int) {}

void GameEvent::eventReceivedByRemote(void*) {}

void* GameEvent::operator new(std::size_t size)
{
    if (!g_poolChosen)
        initMemory();
    // Derived classes inherit this operator, so a class outside the list can arrive here with a
    // larger size.
    if (size > kBlockSize)
        throw std::bad_alloc();
    if (mMemoryPool) {
        // Asks for a whole block even when the object is smaller.
        if (void* block = mMemoryPool->alloc(static_cast<unsigned>(kBlockSize)))
            return block;
        throw std::bad_alloc();
    }
    return ::operator new(kBlockSize);
}

void GameEvent::operator delete(void* block)
{
    if (!block)
        return;
    if (mMemoryPool)
        mMemoryPool->free(block);
    else
        ::operator delete(block);
}

// A repeated call changes nothing: existing map entries stay and initMemory returns early.
void GameEvent::initEvents()
{
    registerAll<GAMEHOST_ALL_EVENTS>();
    initMemory();
}

void GameEvent::initMemory()
{
    if (g_poolChosen)
        return;
    // Set before the result is known, so a null pool is final. A later retry could hand heap
    // blocks to the pool's free.
    g_poolChosen = true;
    // The third argument is 64 blocks in bytes: a block of 200 bytes would give 12800.
    mMemoryPool = mox2::createMemoryPool("GameEvent", static_cast<int>(kBlockSize),
                                         static_cast<int>(kBlockSize) * kBlocksPerChunk, false, 0);
}

bool GameEvent::registerEventMaker(GameEventType type, GameEventMaker* maker)
{
    // The first maker stays when a type is registered twice, and the result is still true. The map
    // does not own the makers, so they must outlive their entries, as the static m_registerThis
    // objects do.
    mEventMakerMap.emplace(type, maker);
    return true;
}

// Gives null for a type without a maker; check it before calling createEvent.
GameEventMaker* GameEvent::getEventMaker(GameEventType type)
{
    const auto it = mEventMakerMap.find(type);
    return it == mEventMakerMap.end() ? nullptr : it->second;
}

} // namespace vorn::qz
