/*
 * Checks starting and stopping of listing hosts by service name, and what is left after a failed
 * start. A HostMatchmaking object holds named services, each with a host or none, and startHost
 * and stopHost act on one name or, given an empty name, on all of them. Most tests compare a
 * three-letter summary of the active hosts after each step. The "gamespy" and "lan" hosts compete
 * for one kit record, which decides many of the expected results.
 */
#include "game/Matchmaking/ASEHost.h"
#include "game/Matchmaking/GameSpyHost.h"
#include "game/Matchmaking/Matchmaking.h"

#include "FakeGame.h"
#include "QueryClient.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vorn::matchmaking;
using namespace vorn::matchmaking::test;

namespace {

struct Services : ::testing::Test {
    FakeGame game;
    // Declared after game because it is built from it; members are destroyed in reverse order, so
    // the matchmaking object goes before the game its callbacks point to.
    std::unique_ptr<HostMatchmaking> mm{game.makeMatchmaking()};
    unsigned gamespyPort = freeUdpPort(), lanPort = freeUdpPort(), asePort = freeUdpPort();

    void SetUp() override
    {
        mm->addBackendService("gamespy", "127.0.0.1", gamespyPort);
        mm->addBackendService("lan", "127.0.0.1", lanPort);
        mm->addBackendService("ase", "127.0.0.1", asePort);
    }
    // Dereferences the host, so it suits only names whose service has one.
    bool active(const char* name) { return mm->service(name)->host()->active(); }
    // "G-A" means that gamespy and ase are active and lan is not.
    std::string states() { return std::string(active("gamespy") ? "G" : "-") + (active("lan") ? "L" : "-") + (active("ase") ? "A" : "-"); }
};

} // namespace

TEST_F(Services, DriverSequencesStartOneListingKind)
{
    EXPECT_EQ(mm->services().size(), 3u);
    EXPECT_EQ(states(), "---");
    // An internet server.
    mm->m_gamePort = 14567;
    mm->startHost("gamespy");
    mm->startHost("ase");
    // Stopping a host that was not started must change nothing.
    mm->stopHost("lan");
    EXPECT_EQ(states(), "G-A");
    // Both key-value services use the same host class; the service name decides the flag, 1 for
    // "gamespy" and 0 for "lan".
    EXPECT_EQ(static_cast<gamespy::GameSpyHost*>(mm->service("gamespy")->host())->publicFlag(), 1);
    // A LAN server.
    mm->stopHost("gamespy");
    mm->stopHost("ase");
    mm->startHost("lan");
    EXPECT_EQ(states(), "-L-");
    EXPECT_EQ(static_cast<gamespy::GameSpyHost*>(mm->service("lan")->host())->publicFlag(), 0);
    mm->stopHost("");
    EXPECT_EQ(states(), "---");
}

TEST_F(Services, NamesMatchExactly)
{
    // A different case or a trailing blank makes another name, and an unknown name is ignored.
    for (const char* name : {"GameSpy", "gamespy ", "ASE", "nothing"}) {
        mm->startHost(name);
        EXPECT_EQ(states(), "---") << name;
    }
    mm->startHost("ase");
    // A repeated start leaves the host active, and the repeated stop below leaves it inactive.
    mm->startHost("ase");
    EXPECT_TRUE(active("ase"));
    mm->stopHost("gamespy");
    EXPECT_TRUE(active("ase"));
    mm->stopHost("ase");
    mm->stopHost("ase");
    EXPECT_FALSE(active("ase"));
}

TEST_F(Services, EmptyNameStartsEveryHostTheKitsAllow)
{
    // Both key-value hosts share the kit's one record: the second fails to
    // start and stays inactive while the fan-out goes on.
    mm->startHost("");
    // gamespy was added before lan, so it gets the record; ase uses another kit and is not
    // affected.
    EXPECT_EQ(states(), "G-A");
}

TEST_F(Services, UnknownServiceHasNoHostAndIsSkipped)
{
    // Adding an unknown name succeeds but creates no host, so every call that goes through all
    // services has to skip the null.
    EXPECT_TRUE(mm->addBackendService("other", "127.0.0.1", 1));
    EXPECT_EQ(mm->service("other")->host(), nullptr);
    mm->startHost("");
    mm->update();
    mm->stateChange();
    mm->stopHost("");
    EXPECT_EQ(states(), "---");
}

TEST_F(Services, SecondKeyValueHostWaitsForTheFirst)
{
    mm->startHost("gamespy");
    mm->startHost("lan");
    EXPECT_EQ(states(), "G--");
    // Stopping gamespy frees the shared record, so the same start of lan that failed before now
    // succeeds.
    mm->stopHost("gamespy");
    mm->startHost("lan");
    EXPECT_EQ(states(), "-L-");
}

TEST(HostStart, FailureLeavesHostInactiveUntilTheNextStart)
{
    FakeGame game;
    std::unique_ptr<HostMatchmaking> mm(game.makeMatchmaking());
    mm->addBackendService("ase", "not an address", freeUdpPort());
    const unsigned gamespyPort = freeUdpPort();
    mm->addBackendService("gamespy", "not an address", gamespyPort);
    ::testing::internal::CaptureStderr();
    // Tries both hosts; the next call tries ase alone, hence two status lines but one port
    // message.
    mm->startHost("");
    mm->startHost("ase");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mm->service("ase")->host()->active());
    EXPECT_FALSE(mm->service("gamespy")->host()->active());
    // Each failed start of the status host says so; the key-value host,
    // whose port cannot be opened, names it once, at its one start.
    std::size_t aseLines = 0;
    for (std::size_t at = err.find("asehost init error\n"); at != std::string::npos;
         at = err.find("asehost init error\n", at + 1))
        ++aseLines;
    EXPECT_EQ(aseLines, 2u) << err;
    const std::string port = "Cannot open the query port not an address:" +
                             std::to_string(gamespyPort) + " of the gamespy host";
    EXPECT_NE(err.find(port), std::string::npos) << err;
    // Searches again from one past the first match to prove that the message appears just once.
    EXPECT_EQ(err.find(port, err.find(port) + 1), std::string::npos) << err;
}

TEST(HostMatchmaking, NullCallbacksLeaveTheStoreAsItWas)
{
    HostMatchmaking mm(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "g", "s");
    // Seeds the store so that a request which cleared it without a callback to refill it would be
    // noticed.
    mm.data().addData(info, "hostname", "kept");
    mm.basicRequest(nullptr);
    mm.infoRequest(nullptr);
    mm.playersRequest(nullptr);
    mm.teamsRequest(nullptr);
    mm.rulesRequest(nullptr);
    EXPECT_EQ(mm.data().getStringData(info, "hostname"), "kept");
    EXPECT_TRUE(mm.isHost());
    EXPECT_EQ(mm.serviceGameName(), "s");
}

TEST(ServiceContainer, SecondFormMakesNoHost)
{
    HostMatchmaking mm(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "g", "s");
    // The form without address and port creates no host even for the known name "ase".
    ServiceContainer container("ase", &mm);
    EXPECT_EQ(container.host(), nullptr);
    EXPECT_EQ(container.owner(), &mm);
    EXPECT_EQ(mm.data().joinMatchmaking(), nullptr);
    EXPECT_EQ(mm.data().joinNumber1(), 0u);
    // With no host to forward to, this must simply return.
    container.update();
}

TEST(AseHost, PointerFollowsTheLastHostAndClearsWithIt)
{
    auto* first = new ase::ASEHost("ase", nullptr, "", 0);
    auto* second = new ase::ASEHost("ase", nullptr, "", 0);
    EXPECT_EQ(ase::aseHost, second);
    // Deleting the older host must not clear the pointer, which already refers to the newer one;
    // only the host it points to may clear it.
    delete first;
    EXPECT_EQ(ase::aseHost, second);
    delete second;
    EXPECT_EQ(ase::aseHost, nullptr);
}
