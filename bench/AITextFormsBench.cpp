// Console arguments read through the AI's enumeration texts: 10,000 words
// per iteration through ConsoleValue<T>::read, the way a command reads its
// arguments (a stream per word), for a short table, a long one and the
// landed kit texts; about one word in five matches nothing.
//
// bench-links: AI AIPathFinding AIBase objects world core

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/ai/AI/commands/AICommandTypes.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr int kReads = 10000;

std::vector<std::string> wordsOf(std::initializer_list<const char*> texts)
{
    std::vector<std::string> words;
    for (int k = 0; static_cast<int>(words.size()) < kReads; ++k)
        words.emplace_back(texts.begin()[k % texts.size()]);
    return words;
}

template <class T>
void readAll(benchmark::State& state, const std::vector<std::string>& words)
{
    T value{};
    for (auto _ : state) {
        for (const std::string& word : words) {
            mox2::ConsoleValue<T>::read(word, value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
    state.counters["ns_per_read"] =
        benchmark::Counter(static_cast<double>(kReads), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void CombatStrengthTypeReads(benchmark::State& state)
{
    readAll<CombatStrengthType>(state, wordsOf({"CSTInfantry", "4", "Air", "CSTStructure", "All"}));
}
BENCHMARK(CombatStrengthTypeReads);

void ConditionalReads(benchmark::State& state)
{
    readAll<strategycondition::Conditional>(
        state, wordsOf({"Carrier", "UnitConstant", "FrontNeutral", "HeavyNaval", "BattleShip"}));
}
BENCHMARK(ConditionalReads);

void KitTypeReads(benchmark::State& state)
{
    readAll<qz::KitType>(state, wordsOf({"KTScout", "Assault", "6", "KTEngineerAlt", "scout"}));
}
BENCHMARK(KitTypeReads);

} // namespace
