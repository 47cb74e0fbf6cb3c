/*
 * Answers the AI main object's calls with constants, so code under test runs without a real AI
 * behind it. Queries give null, 0 or false, while the status calls such as isInitialised and
 * action give true. Arguments are dropped, and the only state is the public generator and the
 * counter that getAIRandomValue advances together.
 */
#pragma once
// An AI main object for the tests of the libraries below the AI core (the
// test makes it the instance); its random values come from a generator the
// test can reset, every other operation answers its empty value.

#include "core/math/Random.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"

namespace vorn::qz::ai::test {

// A pure virtual added to IAIMain needs an override here before a test can create the stub.
class AIMainStub : public IAIMain {
public:
    void addNewPlayer(mox2::world::IPlayer*) override {}
    mox2::world::IPlayer* popPlayer() override { return nullptr; }
    bool activateBot(mox2::world::IPlayer*, int, const std::string&) override { return false; }
    bool deactivateBot(int& playerId, int) override
    {
        // Set although the call fails, so a caller that reads the id without checking the result
        // finds -1 and no stale value.
        playerId = -1;
        return false;
    }
    bool deactivateBot(int) override { return false; }
    bool isInitialised() override { return true; }
    void resetGameTime() override {}
    void tick(float) override {}
    void setSkipFramesDif(int) override {}
    int skipFramesDif() override { return 0; }
    bool action(float) override { return true; }
    bool getSAIEnable() override { return false; }
    ISAI* getSAI(int) override { return nullptr; }
    void draw(mox2::rend::IRenderView*) override {}
    bool isDrawEnabled() override { return false; }
    void renderStats(mox2::IFont*, mox2::IFont*) override {}
    void renderLODStats(mox2::IFont*, mox2::IFont*) override {}
    bool isRenderStatsEnabled() override { return false; }
    void updateAIObject(IAIObject*) override {}
    bool reset() override { return true; }
    bool resetLevel() override { return true; }
    void queueSoundEffect(const mox2::Vec3&, int, int) override {}
    void playSoundEffects(const double&) override {}
    void setQZTAISystemQuotient(double) override {}
    double qztAISystemQuotient() override { return 0.0; }
    void setAISystemQuotient(const double&) override {}
    double getAISystemQuotient() override { return 0.0; }
    void setPlayerExitedVehicle(IAIObject*) override {}
    float getAIRandomValue() override
    {
        // One draw takes one raw number, so the counter tells a test how many values the code
        // consumed.
        ++draws;
        return mox2::uniformFromRaw(random.getRaw());
    }
    bool showAIStats() override { return false; }
    bool isHumanPlayer(int) override { return false; }
    bool isHumanPlayer(IAIObject*) override { return false; }
    bool botIsParachuting(Information*) override { return false; }

    mox2::Random random;
    // Independent of the generator: resetting random leaves this count as it is.
    int draws = 0;
};

} // namespace vorn::qz::ai::test
