// The registry: id assignment and regression, registration with its static
// and scopable classes and the game's notices, refused registrations,
// removal by id and by object, and the writing, reading, baselining and
// sampling of descriptor records.

#include <gtest/gtest.h>

#include <memory>

#include "ReplicationFakes.h"

using namespace repltest;

namespace {

// A descriptor of one property per group of networkables.
NetworkableDescriptor* descriptorOf(std::initializer_list<std::initializer_list<INetworkable*>> properties)
{
    // Only the member lists are filled in; the bit total and control object id are looked at after
    // registration. An empty inner list gives a property without members, which the refusal test
    // relies on.
    auto* descriptor = new NetworkableDescriptor();
    for (auto members : properties)
        descriptor->m_properties.push_back(UniqueNetProperty{std::vector<INetworkable*>(members)});
    return descriptor;
}

using Notices = std::vector<std::pair<std::string, unsigned>>;

} // namespace

// A request of 0 asks for the automatic counter, and any other value asks for that very id. A
// request at or above the counter moves it to one past the request, while a lower one leaves it
// where it is.
TEST(NetworkManagerIds, AssignIdFollowsRequestsAndTheAutomaticCounter)
{
    NetworkManager registry;
    LoneNetworkable held;
    held.init(nullptr);
    struct Step {
        std::uint16_t requested;
        std::uint16_t expected;
        std::uint16_t nextAfter;
    };
    // The steps share one registry, so order matters: 700 pulls the counter from 515 to 701, 5
    // lies below it and changes nothing, and 702 equals the counter and pushes it to 703.
    const Step steps[] = {
        {0, 513, 514}, {0, 514, 515}, {700, 700, 701}, {0, 701, 702}, {5, 5, 702}, {702, 702, 703},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(registry.assignId(s.requested), s.expected) << s.requested;
        EXPECT_EQ(registry.getNextFreeId(), s.nextAfter) << s.requested;
    }
    // assignId does not reserve what it returns: 5 was handed out above and can still be
    // registered here. Only the registration makes the next request for 5 fail.
    ASSERT_EQ(registry.addNetworkable(&held, 5), 5);
    EXPECT_EQ(registry.assignId(5), 0) << "a registered id is not given again";
    // The refused request must not move the counter either.
    EXPECT_EQ(registry.getNextFreeId(), 703);
}

TEST(NetworkManagerIds, AutomaticIdsNeverWrapIntoZeroOrTheRequestedRange)
{
    NetworkManager registry;
    std::vector<std::unique_ptr<LoneNetworkable>> held;
    // The registry is given raw pointers, so each networkable sits in its own heap block, whose
    // address stays put when the vector grows.
    auto hold = [&](std::uint16_t id) {
        held.push_back(std::make_unique<LoneNetworkable>());
        held.back()->init(nullptr);
        return registry.addNetworkable(held.back().get(), id);
    };
    ASSERT_EQ(hold(513), 513);
    ASSERT_EQ(hold(514), 514);
    // Holding 65534 leaves 65535 as the last automatic id. One past that does not fit 16 bits and
    // becomes 0, which is the spent state checked below.
    ASSERT_EQ(hold(65534), 65534);
    EXPECT_EQ(registry.assignId(0), 65535);
    // The counter is spent: the lowest free id from 513 is searched.
    EXPECT_EQ(registry.getNextFreeId(), 0);
    // 513 and 514 are held, so the search stops at 515. Asking again gives 515 until hold
    // registers it, and only then 516.
    EXPECT_EQ(registry.assignId(0), 515);
    EXPECT_EQ(hold(0), 515);
    EXPECT_EQ(registry.assignId(0), 516);
    // A requested id leaves the spent counter alone.
    EXPECT_EQ(registry.assignId(20), 20);
    // 20 is above the counter's 0, so a bare "request at or above the counter" rule would have
    // moved it to 21 and restarted automatic ids inside the requested range.
    EXPECT_EQ(registry.getNextFreeId(), 0);

    // Every id from 513 held: refused.
    NetworkManager full;
    std::vector<std::unique_ptr<LoneNetworkable>> all;
    // The loop variable is wider than 16 bits on purpose: a std::uint16_t is never above 65535, so
    // the loop would not end. It registers 65023 descriptors.
    for (unsigned id = 513; id <= 65535; ++id) {
        auto* d = new NetworkableDescriptor();
        all.push_back(std::make_unique<LoneNetworkable>());
        d->m_properties.push_back(UniqueNetProperty{{all.back().get()}});
        ASSERT_TRUE(full.addDescriptor(d, std::uint16_t(id)));
    }
    EXPECT_EQ(full.regressNetworkableIds(), 65535);
    // With no id left, 0 is the refusal value for an automatic request and for a requested id that
    // is held.
    EXPECT_EQ(full.assignId(0), 0);
    EXPECT_EQ(full.assignId(600), 0);
}

// regressNetworkableIds returns the highest registered id, or -1 if there is none, and sets the
// counter one above it but not below 512. Ids 3 and 7 therefore give 512, and 900 gives 901.
TEST(NetworkManagerIds, RegressMovesTheCounterJustAboveTheHighestIdAndNeverBelow512)
{
    struct Case {
        std::vector<std::uint16_t> registered;
        int highest;
        std::uint16_t next;
    };
    const Case cases[] = {
        {{}, -1, 512},
        {{3, 515, 900}, 900, 901},
        {{3, 7}, 7, 512},
        {{512}, 512, 513},
    };
    for (const Case& c : cases) {
        NetworkManager registry;
        std::vector<std::unique_ptr<LoneNetworkable>> held;
        for (std::uint16_t id : c.registered) {
            held.push_back(std::make_unique<LoneNetworkable>());
            held.back()->init(nullptr);
            ASSERT_EQ(registry.addNetworkable(held.back().get(), id), id);
        }
        EXPECT_EQ(registry.regressNetworkableIds(), c.highest);
        EXPECT_EQ(registry.getNextFreeId(), c.next);
        // clear forgets the descriptors without freeing them.
        std::vector<std::unique_ptr<NetworkableDescriptor>> forgotten;
        // Collected before clear, which empties the map read here; the unique_ptrs then free the
        // descriptors at the end of each case.
        for (auto& [id, descriptor] : registry.getDescriptorMap())
            forgotten.emplace_back(descriptor);
        registry.clear();
        // clear puts the counter back to its starting value of 513, not to the 512 that regressing
        // an empty registry gives.
        EXPECT_EQ(registry.getNextFreeId(), 513);
        EXPECT_TRUE(registry.getDescriptorMap().empty());
    }
}

// Covers the four outcomes: priority 2 is scopable with a notice, 0 is scopable without one, -1 is
// static with a notice, and a networkable without an owner object is static with a notice.
TEST(NetworkManagerRegistration, PriorityAndOwnerChooseStaticOrScopableAndTheNotice)
{
    FakeGame game;
    NetworkManager registry;
    world::Object announced, quiet, negative;
    attach(&announced, 2.0f);
    attach(&quiet, 0.0f);
    attach(&negative, -1.0f);
    LoneNetworkable lone;
    lone.init(nullptr);

    const std::uint16_t a = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{announced.m_networkable}}), a));
    const std::uint16_t q = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{quiet.m_networkable}}), q));
    const std::uint16_t n = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{negative.m_networkable}}), n));
    const std::uint16_t l = registry.addNetworkable(&lone);

    // The whole list is compared, so this also proves that q caused no notice and that the others
    // came in registration order.
    EXPECT_EQ(game.notices, (Notices{{"scopable", a}, {"static", n}, {"static", l}}));
    EXPECT_EQ(registry.getScopableDescriptors().size(), 2u);
    EXPECT_TRUE(registry.getScopableDescriptors().count(q));
    EXPECT_TRUE(registry.getStaticDescriptors().count(n));
    EXPECT_TRUE(registry.getStaticDescriptors().count(l));
    EXPECT_TRUE(registry.getDescriptor(l)->m_root);
    EXPECT_FALSE(registry.getDescriptor(a)->m_root);
    EXPECT_EQ(registry.getObject(a), &announced);
    // A registered id can still have no object: the lone networkable has a descriptor but no
    // owner.
    EXPECT_EQ(registry.getObject(l), nullptr);
    EXPECT_EQ(asNetworkableBase(announced.m_networkable)->m_networkId, a);
    EXPECT_EQ(lone.m_networkId, l);
}

// The flat lists the game walks every tick hold what the two maps hold, in
// id order, through registrations out of order and removals in the middle;
// an entry's faces follow its networkable's object face when it changes.
TEST(NetworkManagerRegistration, FlatListsFollowTheMapsAndTheFacesTheirNetworkable)
{
    FakeGame game;
    NetworkManager registry;
    world::Object objects[6];
    // Object 4 alone gets a negative priority, so it goes to the static list and the others to the
    // scopable one.
    for (int i = 0; i < 6; ++i)
        attach(&objects[i], i == 4 ? -1.0f : 1.0f);
    LoneNetworkable lone;
    lone.init(nullptr);
    // Reduces the entries to id and descriptor pairs in list order, so they compare directly with
    // the map's content; the faces are left out and checked at the end.
    auto listed = [](const std::vector<DescriptorEntry>& entries) {
        std::vector<std::pair<std::uint16_t, NetworkableDescriptor*>> out;
        for (const DescriptorEntry& entry : entries)
            out.emplace_back(entry.id, entry.descriptor);
        return out;
    };
    auto mapped = [](const NetworkManager::DescriptorMap& map) {
        return std::vector<std::pair<std::uint16_t, NetworkableDescriptor*>>(map.begin(), map.end());
    };
    // Reads both lists and both maps anew on each call, so it can be repeated after every change.
    auto same = [&] {
        EXPECT_EQ(listed(registry.scopableEntries()), mapped(registry.getScopableDescriptors()));
        EXPECT_EQ(listed(registry.staticEntries()), mapped(registry.getStaticDescriptors()));
    };
    // Registered out of order, these must be listed as 600, 700, 800, 900; appending at the end
    // would fail the first comparison.
    const std::uint16_t ids[] = {900, 700, 800, 600};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(registry.addDescriptor(descriptorOf({{objects[i].m_networkable}}), registry.assignId(ids[i])));
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{objects[4].m_networkable}}), registry.assignId(650)));
    const std::uint16_t loneId = registry.addNetworkable(&lone);
    same();
    EXPECT_EQ(registry.scopableEntries().size(), 4u);
    EXPECT_EQ(registry.staticEntries().size(), 2u);

    // The cast picks the overload that takes an id. 700 stands between 600 and 800, so the entries
    // after it have to close up.
    registry.removeObject(std::uint16_t(700));
    registry.removeObject(loneId);
    same();
    EXPECT_EQ(registry.scopableEntries().size(), 3u);
    // 750 falls between 600 and 800, which is why it is found at index 1 below.
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{objects[5].m_networkable}}), registry.assignId(750)));
    same();

    // A reference into the list itself: nothing may be registered or removed while it is in use,
    // since that can move the entries.
    DescriptorEntry& entry = registry.scopableEntries()[1];
    ASSERT_EQ(entry.id, 750);
    entry.refreshFaces();
    ASSERT_NE(entry.face, nullptr);
    EXPECT_EQ(entry.base, asNetworkableBase(objects[5].m_networkable));
    EXPECT_EQ(entry.face->m_owner, &objects[5]);
    auto* base = asNetworkableBase(objects[5].m_networkable);
    io::INetworkableObject* face = base->m_networkableObject;
    // The entry keeps its own copy of the face, so after the networkable loses it refreshFaces
    // must bring the copy to null. Putting the saved pointer back must restore it in the same way.
    base->m_networkableObject = nullptr;
    entry.refreshFaces();
    EXPECT_EQ(entry.face, nullptr);
    base->m_networkableObject = face;
    entry.refreshFaces();
    ASSERT_NE(entry.face, nullptr);
    EXPECT_EQ(entry.face->m_owner, &objects[5]);
}

// No FakeGame is created here, so registering and removing must both work with nobody to notify.
TEST(NetworkManagerRegistration, NoNoticeWhileNoGameIsRegistered)
{
    NetworkManager registry;
    LoneNetworkable lone;
    lone.init(nullptr);
    const std::uint16_t id = registry.addNetworkable(&lone);
    EXPECT_TRUE(registry.getStaticDescriptors().count(id));
    registry.removeObject(id);
    EXPECT_EQ(registry.getDescriptor(id), nullptr);
}

// Checks what registration works out for a descriptor: the control object id of its owner, the
// least number of bits a record takes, and which networkable is given the network id.
TEST(NetworkManagerRegistration, ControlObjectIdTotalBitsAndOnlyTheFirstMemberCarriesTheId)
{
    NetworkManager registry;
    worldtest::FakePco pco;
    pco.pcoId = 7;
    world::Object wheel1, wheel2;
    attach(&pco, 1.0f, 10);
    attach(&wheel1, 1.0f, 3);
    attach(&wheel2, 1.0f, 3);
    const std::uint16_t id = registry.assignId(0);
    // Two properties: the first has one member, and the second has two wheels that share one
    // written value.
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{pco.m_networkable}, {wheel1.m_networkable, wheel2.m_networkable}}), id));
    NetworkableDescriptor* d = registry.getDescriptor(id);
    EXPECT_EQ(d->m_controlObjectId, 7);
    // Each property costs 4 bits plus its value size, and the wheel pair counts once: 14 + 7 = 21
    // bits, where counting both wheels would give 28.
    EXPECT_EQ(d->m_totalMinimumBitSize, (4 + 10) + (4 + 3));
    // wheel1 leads the second property, yet its id stays 0: being first in a later property is not
    // enough.
    EXPECT_EQ(asNetworkableBase(wheel1.m_networkable)->m_networkId, 0);

    world::Object plain;
    attach(&plain);
    const std::uint16_t other = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{plain.m_networkable}}), other));
    // -1 marks an owner that is no control object.
    EXPECT_EQ(registry.getDescriptor(other)->m_controlObjectId, -1);
}

TEST(NetworkManagerRegistration, RequestedIdInUseIsRefusedWithoutNotice)
{
    FakeGame game;
    NetworkManager registry;
    LoneNetworkable first, second;
    first.init(nullptr);
    second.init(nullptr);
    ASSERT_EQ(registry.addNetworkable(&first, 40), 40);
    // Drops the notice of the first registration, so any notice seen below would come from the
    // refused one.
    game.notices.clear();
    EXPECT_EQ(registry.addNetworkable(&second, 40), 0);
    EXPECT_TRUE(game.notices.empty());
    // The refusal must leave no trace: the holder keeps id 40, the second networkable keeps 0, and
    // the map does not grow.
    EXPECT_EQ(registry.getDescriptor(40)->first(), &first);
    EXPECT_EQ(second.m_networkId, 0);
    EXPECT_EQ(registry.getDescriptorMap().size(), 1u);
}

// Four reasons for refusal: id 0, no properties at all, a property without members even beside a
// good one, and thirteen properties. Each attempt uses its own id, so an id in use cannot be the
// cause.
TEST(NetworkManagerRegistration, DescriptorsThatCannotBeRecordsAreRefused)
{
    NetworkManager registry;
    LoneNetworkable n;
    n.init(nullptr);
    EXPECT_FALSE(registry.addDescriptor(descriptorOf({{&n}}), 0));
    EXPECT_FALSE(registry.addDescriptor(descriptorOf({}), 600));
    EXPECT_FALSE(registry.addDescriptor(descriptorOf({{&n}, {}}), 601));
    auto* thirteen = new NetworkableDescriptor();
    thirteen->m_properties.assign(13, UniqueNetProperty{{&n}});
    EXPECT_FALSE(registry.addDescriptor(thirteen, 602));
    EXPECT_TRUE(registry.getDescriptorMap().empty());
}

// Player 4 gets 2 * 4 + 1 = 9. This lies below the automatic counter, which stays at 513. A player
// without a networkable gives 0 and registers nothing under 11.
TEST(NetworkManagerRegistration, PlayerRecordGoesUnderTwicePlayerIdPlusOne)
{
    NetworkManager registry;
    LoneNetworkable record;
    record.init(nullptr);
    FakePlayer player(4, &record);
    EXPECT_EQ(registry.addPlayerNetworkable(&player), 9);
    EXPECT_EQ(registry.getNextFreeId(), 513);
    FakePlayer without(5, nullptr);
    EXPECT_EQ(registry.addPlayerNetworkable(&without), 0);
}

TEST(NetworkManagerRegistration, AddObjectRecordsTheTemplateForThePrecache)
{
    NetworkManager registry;
    NamedTemplate tank("Tank", 77);
    world::Object object(&tank);
    attach(&object);
    registry.addObject(&object);
    // The key is the template's id, 77, and not a network id; the object itself was given none
    // here.
    EXPECT_EQ(registry.getPreCacheMap(), (NetworkManager::PreCacheMap{{77, true}}));
}

// Three different gaps give the same "unknown": an owner without a template, a networkable without
// an owner, and an id that is not registered.
TEST(NetworkManagerLookup, TemplateNameOfTheOwnerOrUnknown)
{
    NetworkManager registry;
    NamedTemplate tank("Tank", 1);
    world::Object object(&tank), bare;
    attach(&object);
    attach(&bare);
    LoneNetworkable lone;
    lone.init(nullptr);
    const std::uint16_t withTemplate = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{object.m_networkable}}), withTemplate));
    const std::uint16_t withoutTemplate = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{bare.m_networkable}}), withoutTemplate));
    const std::uint16_t noOwner = registry.addNetworkable(&lone);
    EXPECT_EQ(registry.getObjectTemplateName(withTemplate), "Tank");
    EXPECT_EQ(registry.getObjectTemplateName(withoutTemplate), "unknown");
    EXPECT_EQ(registry.getObjectTemplateName(noOwner), "unknown");
    EXPECT_EQ(registry.getObjectTemplateName(9999), "unknown");
    // The free function looks through this global. It is reset to null before the local registry
    // is destroyed, or it would be left pointing at a dead object; the null case is checked in the
    // same step.
    networkManager = &registry;
    EXPECT_EQ(getDescriptorFromNetworkableId(noOwner), registry.getDescriptor(noOwner));
    networkManager = nullptr;
    EXPECT_EQ(getDescriptorFromNetworkableId(noOwner), nullptr);
}

// Removing by object walks down the tree, so a root with no descriptor of its own still takes away
// those of the control objects below it.
TEST(NetworkManagerRemoval, ObjectTreeLosesTheDescriptorsOfItsControlObjects)
{
    FakeGame game;
    NetworkManager registry;
    // A root that is no control object, holding two that are.
    world::Object root;
    worldtest::FakePco turret1, turret2;
    world::Object barrel;
    link(&root, {&turret1, &turret2});
    link(&turret1, {&barrel});
    attach(&root);
    attach(&turret1);
    attach(&turret2);
    attach(&barrel);
    const std::uint16_t t1 = registry.assignId(0);
    // The barrel is a second property of turret1's descriptor, so it goes away with that one and
    // causes no notice of its own.
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{turret1.m_networkable}, {barrel.m_networkable}}), t1));
    const std::uint16_t t2 = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{turret2.m_networkable}}), t2));
    game.notices.clear();

    // The root has no id of its own: removing by its id removes nothing.
    registry.removeObject(asNetworkableBase(root.m_networkable)->m_networkId);
    EXPECT_EQ(registry.getDescriptorMap().size(), 2u);

    registry.removeObject(&root);
    EXPECT_TRUE(registry.getDescriptorMap().empty());
    EXPECT_TRUE(registry.getScopableDescriptors().empty());
    EXPECT_TRUE(registry.getObjectMap().empty());
    // One notice for each descriptor, in the order the turrets were linked to the root.
    EXPECT_EQ(game.notices, (Notices{{"remove", t1}, {"remove", t2}}));
    // The objects are locals, so the tree is taken apart while all four still exist.
    unlink({&root, &turret1, &turret2, &barrel});
}

TEST(NetworkManagerRemoval, ByIdRemovesTheOwnersTreeOrTheLoneDescriptor)
{
    FakeGame game;
    NetworkManager registry;
    world::Object plain;
    attach(&plain);
    const std::uint16_t id = registry.assignId(0);
    ASSERT_TRUE(registry.addDescriptor(descriptorOf({{plain.m_networkable}}), id));
    LoneNetworkable lone;
    lone.init(nullptr);
    const std::uint16_t loneId = registry.addNetworkable(&lone);
    game.notices.clear();
    // An id that is not registered is passed over without a notice; the list at the end has room
    // only for the two real removals.
    registry.removeObject(std::uint16_t(4000));
    registry.removeObject(id);
    registry.removeObject(loneId);
    EXPECT_TRUE(registry.getDescriptorMap().empty());
    EXPECT_TRUE(registry.getStaticDescriptors().empty());
    EXPECT_EQ(game.notices, (Notices{{"remove", id}, {"remove", loneId}}));
}

namespace {

// A registry holding one descriptor of three properties: 8, 5 and 3 value
// bits; the second property has three members.
struct ThreeProperties {
    ThreeProperties()
    {
        for (auto* n : {&a, &b1, &b2, &b3, &c})
            n->init(nullptr);
        id = registry.addNetworkable(&a);
        NetworkableDescriptor* d = registry.getDescriptor(id);
        d->m_properties.push_back(UniqueNetProperty{{&b1, &b2, &b3}});
        d->m_properties.push_back(UniqueNetProperty{{&c}});
        // Registration saw only the first property, so the total is set by hand: 4 bits plus the
        // value for each, (4 + 8) + (4 + 5) + (4 + 3) = 28.
        d->m_totalMinimumBitSize = 12 + 9 + 7;
    }
    NetworkManager registry;
    LoneNetworkable a{8}, b1{5}, b2{5}, b3{5}, c{3};
    std::uint16_t id = 0;
};

} // namespace

// The mask a member writes with is the caller's mask, or all ones without one, cut down by the
// networkable's ghost mask when the ghost flag is set.
TEST(NetworkManagerRecords, MaskAndPrecisionFollowTheGhostFlag)
{
    ThreeProperties t;
    t.b1.ghostMask = 0x3;
    NetworkableStateMask mask;
    mask.clear(3, 0);
    // Word 1 belongs to the second property. With ghost mask 0x3, the two combine to 0x6 & 0x3 =
    // 0x2.
    mask.m_mask[1] = 0x6;
    struct Case {
        bool withMask;
        bool ghost;
        unsigned expected;
        int precision;
    };
    // Low precision is asked for in all four cases but reaches the member only with the ghost
    // flag; otherwise it writes at full precision.
    for (const Case& c : {Case{true, true, 0x2, StatePrecisionLow}, Case{true, false, 0x6, StatePrecisionFull},
                          Case{false, true, 0x3, StatePrecisionLow}, Case{false, false, 0xFFFFFFFFu, StatePrecisionFull}}) {
        BitStream stream(64);
        ASSERT_TRUE(t.registry.getNetUpdate(stream, t.id, c.withMask ? &mask : nullptr, StatePrecisionLow, c.ghost));
        EXPECT_EQ(t.b1.writtenMask, c.expected) << c.withMask << c.ghost;
        EXPECT_EQ(t.b1.writtenPrecision, c.precision) << c.withMask << c.ghost;
        EXPECT_EQ(t.b2.writtenPrecision, -1) << "only the first member writes";
        // The size does not change with mask or precision here: the record is 28 bits each time.
        EXPECT_EQ(stream.getWritePosition(), 28u);
    }
}

// The room is checked before the first bit is written, so a record is written whole or not at all.
TEST(NetworkManagerRecords, TooLittleRoomWritesNothing)
{
    ThreeProperties t;
    struct Case {
        unsigned writtenBefore;
        unsigned byteLimit;
        bool fits;
    };
    // 28 bits needed.
    for (const Case& c : {Case{0, 3, false}, Case{0, 4, true}, Case{5, 4, false}, Case{4, 4, true},
                          Case{0, 0, true}}) {
        BitStream stream(4);
        if (c.byteLimit)
            stream.setByteLimit(c.byteLimit);
        if (c.writtenBefore)
            stream.writeUnsigned(0, int(c.writtenBefore));
        const unsigned before = stream.getWritePosition();
        EXPECT_EQ(t.registry.getNetUpdate(stream, t.id, nullptr, StatePrecisionFull, false), c.fits)
            << c.writtenBefore << "/" << c.byteLimit;
        if (!c.fits) {
            EXPECT_EQ(stream.getWritePosition(), before);
        }
    }
    BitStream stream(64);
    // The casts choose the overload: first by id, then by descriptor. An unregistered id and a
    // null descriptor are both refused, even with plenty of room.
    EXPECT_FALSE(t.registry.getNetUpdate(stream, std::uint16_t(4321), nullptr, StatePrecisionFull, false));
    EXPECT_FALSE(t.registry.getNetUpdate(stream, static_cast<NetworkableDescriptor*>(nullptr), nullptr, 3, false));
}

TEST(NetworkManagerRecords, EveryMemberOfAPropertyDecodesTheSameBits)
{
    ThreeProperties t;
    t.a.current = 200;
    t.b1.current = 17;
    t.c.current = 5;
    unsigned ignored = 0;
    // Setting current is not enough: updateStateMask takes it over as the newest state, which is
    // what gets written. Only the first members need it, as b2 and b3 write nothing.
    for (auto* n : {&t.a, &t.b1, &t.c})
        n->updateStateMask(&ignored);
    BitStream stream(64);
    ASSERT_TRUE(t.registry.getNetUpdate(stream, t.id, nullptr, StatePrecisionFull, false));
    stream.writeUnsigned(0x2A, 6); // what follows the record
    stream.setMode(BSModeRead);

    ThreeProperties receiver;
    ASSERT_TRUE(receiver.registry.setNetUpdate(stream, receiver.id, 50.0f, false));
    EXPECT_EQ(receiver.a.newest().value, 200u);
    // One 5-bit value stands in the stream for three members, so each must start reading at the
    // same position. Reading on instead would give b2 the bits of the next property.
    for (auto* member : {&receiver.b1, &receiver.b2, &receiver.b3}) {
        EXPECT_EQ(member->newest().value, 17u);
        EXPECT_FLOAT_EQ(member->newest().time, 50.0f);
    }
    EXPECT_EQ(receiver.c.newest().value, 5u);
    // The other half of that rule: the three reads may move the stream on only once, or this
    // marker would not be found.
    EXPECT_EQ(stream.readUnsigned(6), 0x2Au) << "the stream stands after the record";
    EXPECT_FALSE(receiver.registry.setNetUpdate(stream, std::uint16_t(4321), 0, false));
}

// The baseline cursor starts at 0 for each descriptor and moves on once per property, however many
// members share it. Three blocks of 100 therefore end at 300, where counting all five networkables
// would give 500.
TEST(NetworkManagerRecords, BaselineCursorRestartsPerDescriptorAndPerMember)
{
    ThreeProperties t;
    for (auto* n : {&t.a, &t.b1, &t.b2, &t.b3, &t.c})
        n->blockUnits = 100;
    BaseLineData baseline;
    // A leftover value: if the cursor were not restarted, the call would end at 600.
    baseline.m_cursor = 300;
    ASSERT_TRUE(t.registry.getBaseLine(baseline, t.id));
    EXPECT_EQ(baseline.m_cursor, 300);
    // Now the blocks add up to 100 + 100 + 400 = 600, which is refused; the size is put back for
    // the steps below.
    t.c.blockUnits = 400;
    EXPECT_FALSE(t.registry.getBaseLine(baseline, t.id));
    t.c.blockUnits = 100;

    BitStream stream(64);
    baseline.m_cursor = 77;
    ASSERT_TRUE(t.registry.getNetUpdateDelta(stream, t.id, baseline, nullptr, StatePrecisionFull, false));
    EXPECT_EQ(baseline.m_cursor, 300);
    stream.setMode(BSModeRead);
    // Stale again before reading, as reading must restart the cursor just as writing does.
    baseline.m_cursor = 77;
    ASSERT_TRUE(t.registry.setNetUpdateDelta(stream, t.id, baseline, 1.0f, false));
    EXPECT_EQ(t.a.readCursor, 0);
    // The cursor goes back to 100 for each member of the property. Left running, it would stand at
    // 200 and 300 for b2 and b3, and at 400 for c.
    for (auto* member : {&t.b1, &t.b2, &t.b3})
        EXPECT_EQ(member->readCursor, 100);
    EXPECT_EQ(t.c.readCursor, 200);
    EXPECT_FALSE(t.registry.getBaseLine(baseline, std::uint16_t(4321)));
}

// Each property has its own mask word, filled from its first member: a changed b1 sets word 1 and
// a changed c sets word 2, while the unchanged a leaves word 0 at 0.
TEST(NetworkManagerRecords, StateMaskPassSamplesTheFirstMemberIntoItsWord)
{
    ThreeProperties t;
    NetworkableStateMask mask;
    mask.clear(3, 0);
    // A first pass before any value changes, so the second one has an earlier sample to compare
    // with.
    ASSERT_TRUE(t.registry.updateStateMask(t.registry.getDescriptor(t.id), &mask));
    t.b1.current = 1;
    // b2 changes as well, which makes the check below meaningful: its newest index stays 0
    // although there was something to sample.
    t.b2.current = 1;
    t.c.current = 1;
    ASSERT_TRUE(t.registry.updateStateMask(t.registry.getDescriptor(t.id), &mask));
    EXPECT_EQ(mask.m_mask[0], 0u);
    EXPECT_EQ(mask.m_mask[1], 1u);
    EXPECT_EQ(mask.m_mask[2], 1u);
    EXPECT_EQ(t.b2.m_newestIndex, 0) << "other members are not sampled";
    // A missing descriptor and a missing mask are each refused with false.
    EXPECT_FALSE(t.registry.updateStateMask(nullptr, &mask));
    EXPECT_FALSE(t.registry.updateStateMask(t.registry.getDescriptor(t.id), nullptr));
}
