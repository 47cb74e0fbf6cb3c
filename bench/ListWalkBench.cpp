// bench-links: reflection core
// Walking every item of a child list over a std::list of 10,000 object
// pointers through the list wrapper (first/next, and by position as the
// tree cursor asks for items), each inside one ListWalk as the tree walkers
// open it, against a plain loop over the same list.
// Items per second are the figure to compare.

#include <benchmark/benchmark.h>

#include <list>
#include <string>

#include "reflection/templates/ListWrappers.h"

using namespace vorn;

namespace {

constexpr int kItems = 10000;

struct Item {
    std::string name;
};
struct Owner {
    std::list<Item*> items;
};

std::list<Item*>& itemsOf(Owner* o) { return o->items; }
std::string nameOf(Owner*, std::list<Item*>&, const std::list<Item*>::iterator& it) { return (*it)->name; }

struct World {
    std::list<Item> store;
    Owner owner;
    World() {
        for (int i = 0; i < kItems; ++i) {
            store.push_back(Item{"item" + std::to_string(i)});
            owner.items.push_back(&store.back());
        }
    }
    WNodePtr node() { return WNodePtr(&owner, typeid(Owner*), false, nullptr, typeid(Owner)); }
};

void PlainLoop(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        std::size_t length = 0;
        for (Item* i : w.owner.items) length += i->name.size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(PlainLoop);

void WrapperFirstNext(benchmark::State& state) {
    World w;
    const WNodePtr node = w.node();
    auto* wrapper = createNameList<Owner>("items", &itemsOf, &nameOf);
    ListWrapper* list = wrapper;
    for (auto _ : state) {
        const ListWalk walk;
        std::size_t length = 0;
        for (bool on = list->activateFirstItem(node); on; on = list->activateNextItem(node))
            length += std::char_traits<char>::length(list->listItem()->name());
        benchmark::DoNotOptimize(length);
    }
    delete wrapper;
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(WrapperFirstNext)->Unit(benchmark::kMillisecond);

void WrapperByPosition(benchmark::State& state) {
    World w;
    const WNodePtr node = w.node();
    auto* list = createEnumList<Owner>("items", &itemsOf, "item");
    for (auto _ : state) {
        const ListWalk walk;
        std::size_t length = 0;
        for (int i = 0; list->activateItem(node, i); ++i)
            length += std::char_traits<char>::length(list->listItem()->name());
        benchmark::DoNotOptimize(length);
    }
    delete list;
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(WrapperByPosition)->Unit(benchmark::kMillisecond);

} // namespace
