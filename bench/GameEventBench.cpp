// bench-links: events bitstream core
// The events of one client's admission, each written and read back as the
// event stream does (type, maker, deSerialize). Counters per event: its bits
// on the wire, its class size in memory and the pool block it occupies;
// time per iteration is the time per event.

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/bitstream/BitStream.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::mox2::io;
using namespace vorn::qz;

namespace {

// Times the writing and the reading of each event in a list of filled-in samples. At start-up two
// benchmarks are registered per sample, and each gets its own copy of the sample and calls its
// maker only when it runs. The writing benchmark serialises one event again and again into a
// stream that it resets. The reading one serialises the event once, hands the bytes to a second
// stream and decodes them from the start on each pass, choosing the class by the type at the
// front. Both report their sizes through the same counters.
struct Sample {
    const char* name;
    std::function<StreamableEvent*()> make;
    std::size_t memory;
};

// Keeps what is lost once the event is seen only as a StreamableEvent: how to build a T and how
// large a T is. The maker holds its own copy of fill, and whoever calls it owns the new event.
template <class T>
Sample sample(const char* name, std::function<void(T&)> fill)
{
    return {name,
            [fill] {
                T* e = new T;
                fill(*e);
                return e;
            },
            sizeof(T)};
}

std::vector<Sample> admission()
{
    // The fill functions run long after this function has returned, so they capture these strings
    // by copy. With mutable, the copies reach the constructors as non-const strings.
    std::string id = "game", custom = "custom", map = "island";
    return {
        sample<ServerInfoEvent>("ServerInfo", [=](auto& e) mutable { e = ServerInfoEvent(id, custom, map); }),
        sample<ServerInfoEvent2>("ServerInfo2", [](auto& e) { e = ServerInfoEvent2("A server name"); }),
        sample<ChallengeEvent>("Challenge", [=](auto& e) mutable { e = ChallengeEvent("abcdefghi", id, 1, -77); }),
        sample<ChallengeResponseEvent>("ChallengeResponse",
                                       [](auto& e) {
                                           // The text takes 32 characters and the language sets
                                           // the other 41 to zero, so the array is defined to its
                                           // end.
                                           char response[73] = "0123456789abcdef0123456789abcdef";
                                           e = ChallengeResponseEvent(response, 1, 2, 3, -77);
                                       }),
        sample<SetLevelEvent>("SetLevel",
                              [](auto& e) {
                                  // strcpy checks no length: the text and its closing zero, 14
                                  // bytes here, must fit the member array.
                                  std::strcpy(e.m_levelPath, "levels/island");
                                  e.m_timeLimit = 1800;
                              }),
        sample<SessionIdEvent>("SessionId", [](auto& e) { std::strcpy(e.m_session, "session_ClientID_3"); }),
        sample<MapEvent>("Map", [](auto& e) { e = MapEvent(true, "island", 1, "demo"); }),
        sample<CreateObjectEvent>("CreateObject",
                                  [](auto& e) {
                                      e.m_templateId = 1234;
                                      e.m_networkId = 77;
                                      e.m_placed = true;
                                  }),
        sample<CreatePlayerEvent>("CreatePlayer", [](auto& e) { std::strcpy(e.m_name, "Player"); }),
        sample<DataBaseCompleteEvent>("DataBaseComplete", [](auto& e) { e.m_spawnPointManagerId = 3; }),
        sample<GameStatusEvent>("GameStatus", [](auto& e) { e.m_status = 1; }),
        sample<WelcomeMsgEvent>("WelcomeMsg", [](auto& e) { e = WelcomeMsgEvent(0, "Welcome to the server"); }),
        sample<GameRulesEvent>("GameRules", [](auto& e) { e.m_timeLimit = 1800; }),
        sample<AckEvent>("Ack", [](auto&) {}),
        sample<DatabaseCompleteAckEvent>("DatabaseCompleteAck", [](auto&) {}),
    };
}

void counters(benchmark::State& state, const Sample& s, unsigned bits)
{
    state.counters["wire_bits"] = bits;
    state.counters["memory_bytes"] = static_cast<double>(s.memory);
    state.counters["block_bytes"] = static_cast<double>(gameEventBlockSize());
}

void serialise(benchmark::State& state, const Sample& s)
{
    // Runs at the start of each benchmark, and the library may enter a benchmark several times to
    // settle its iteration count, so initEvents must bear repeated calls.
    GameEvent::initEvents();
    std::unique_ptr<StreamableEvent> event(s.make());
    BitStream stream(256);
    unsigned bits = 0;
    for (auto _ : state) {
        // Without the reset each event would land behind the last one, and the write position
        // would no longer be the size of a single event.
        stream.reset();
        benchmark::DoNotOptimize(event->serialize(&stream));
        bits = stream.getWritePosition();
    }
    counters(state, s, bits);
}

void readBack(benchmark::State& state, const Sample& s)
{
    GameEvent::initEvents();
    std::unique_ptr<StreamableEvent> event(s.make());
    BitStream written(256);
    event->serialize(&written);
    const unsigned bits = written.getWritePosition();
    BitStream stream(256);
    stream.setData(written.getData(), written.getBytesUsed());
    stream.setMode(BSModeRead);
    for (auto _ : state) {
        // Every pass has to begin at the type again, as the previous pass left the position behind
        // the event.
        BSPosition start;
        start.mode = BSModeRead;
        stream.setPosition(start);
        const auto type = static_cast<GameEventType>(stream.readUnsigned(kGameEventTypeBits));
        // Creating and deleting the event are part of the time, as is the look-up of its maker.
        StreamableEvent* received = GameEvent::getEventMaker(type)->createEvent();
        benchmark::DoNotOptimize(received->deSerialize(&stream));
        delete received;
    }
    counters(state, s, bits);
}

// The event tables are filled when the benchmarks run, not before main.
const bool registered = [] {
    for (const Sample& s : admission()) {
        // The library keeps a copy of the sample and of the name, since both the list and the
        // joined string are gone after the loop.
        benchmark::RegisterBenchmark((std::string("Serialise/") + s.name).c_str(), serialise, s);
        benchmark::RegisterBenchmark((std::string("Read/") + s.name).c_str(), readBack, s);
    }
    return true;
}();

} // namespace
