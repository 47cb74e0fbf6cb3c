// Delivered creations and resets reach the game through its hook.

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/classes/RefCounted.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/NetworkedGame.h"
#include "net/events/PlayerEvents.h"

using namespace vorn::qz;

namespace {

// Records what events confirm. It is both the hook and the game object the hook hands out; with
// answers false, queryInterface gives null for every iid, so there is a hook but no game behind
// it.
class FakeGame : public vorn::mox2::RefCounted<IGameNetworked>, public INetGameHook {
public:
    bool answers = true;
    std::vector<std::pair<int, unsigned>> ghosts;
    std::vector<int> resets;

    vorn::mox2::IBase* queryInterface(unsigned iid) const override
    {
        if (answers && (iid == IID_IGameNetworked || iid == vorn::mox2::IID_IBase))
            return const_cast<FakeGame*>(this);
        return nullptr;
    }
    vorn::mox2::IBase* getGameObject() override { return this; }
    void confirmGhost(int connectionId, unsigned networkId) override { ghosts.emplace_back(connectionId, networkId); }
    void confirmReset(int connectionId) override { resets.push_back(connectionId); }
    void addStaticGhost(vorn::mox2::io::NetworkableDescriptor*) override {}
    void addScopableGhost(vorn::mox2::io::NetworkableDescriptor*) override {}
    void removeGhost(vorn::mox2::io::NetworkableDescriptor*) override {}
};

// The hook is global, so it is cleared on scope exit, also when a test leaves early. Declare the
// guard after the game: it is then destroyed first, and the hook does not outlast the object it
// points to.
struct HookGuard {
    explicit HookGuard(INetGameHook* hook) { setNetGameHook(hook); }
    ~HookGuard() { setNetGameHook(nullptr); }
};

} // namespace

TEST(GameConfirmation, DeliveredCreationsAndResetsAreConfirmedForTheirConnection)
{
    FakeGame game;
    HookGuard guard(&game);
    int connection = 4;

    CreateObjectEvent one;
    one.m_networkId = 321;
    one.eventReceivedByRemote(&connection);

    // A batch is confirmed id by id: first id 600 with a count of 3 gives 600, 601 and 602.
    CreateMultipleObjectsEvent many;
    many.m_firstNetworkId = 600;
    many.m_count = 3;
    many.eventReceivedByRemote(&connection);

    ResetMapEvent reset;
    // Changing the connection between calls shows that it is read through the pointer at each
    // call: the ghosts stay with 4 and the reset goes to 9.
    connection = 9;
    reset.eventReceivedByRemote(&connection);

    const std::vector<std::pair<int, unsigned>> expected{{4, 321}, {4, 600}, {4, 601}, {4, 602}};
    EXPECT_EQ(game.ghosts, expected);
    EXPECT_EQ(game.resets, std::vector<int>{9});

    // Other events confirm nothing.
    SetTeamEvent team;
    team.eventReceivedByRemote(&connection);
    EXPECT_EQ(game.ghosts.size(), 4u);
}

TEST(GameConfirmation, NothingIsConfirmedWithoutAGame)
{
    // Two ways to have no game: first no hook is set by the test, then a hook whose object does
    // not answer for IID_IGameNetworked. The events must accept both.
    int connection = 1;
    CreateObjectEvent one;
    ResetMapEvent reset;
    one.eventReceivedByRemote(&connection);
    reset.eventReceivedByRemote(&connection);

    FakeGame game;
    game.answers = false;
    HookGuard guard(&game);
    one.eventReceivedByRemote(&connection);
    reset.eventReceivedByRemote(&connection);
    EXPECT_TRUE(game.ghosts.empty());
    EXPECT_TRUE(game.resets.empty());
}
