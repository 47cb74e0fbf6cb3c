/*
 * Provides a complete ISAI that tests can pass where a strategic AI is required, overriding only
 * the calls they care about. It has no data members, so nothing told to it through a setter or
 * notice changes a later answer. Pointer queries give null, which code under test has to handle
 * when it runs against this class unchanged.
 */
#pragma once
// A side's strategic AI that answers every call neutrally (no bot records:
// the position queries answer -22, -44 and -1); doubles override what their
// test drives.

#include "game/ai/AIBase/interfaces/ISAI.h"

namespace vorn::qz::ai::test {

class NeutralSAI : public ISAI {
public:
    void addStrategy(Strategy*) override {}
    void update(float) override {}
    void renderStats() override {}
    void addBot(Bot*) override {}
    // The notice is dropped, so foundDeadBot still answers false for the same bot afterwards.
    void setBotIsDead(std::int32_t) override {}
    void setBotIsAlive(std::int32_t) override {}
    void removeBot(Bot*) override {}
    void setMapXDimension(int) override {}
    void setMapYDimension(int) override {}
    const SAIMap* getStrategicMap() const override { return nullptr; }
    SAIMap* getMutableStrategicMap() override { return nullptr; }
    bool isEnemy(int) const override { return false; }
    bool isFriend(int) const override { return false; }
    float* getEnemyStrengths(int) const override { return nullptr; }
    float* getEnemyTypes(int) const override { return nullptr; }
    void updateStates(float*, float*) override {}
    void setBotHasChangedEquipment(std::int32_t) override {}
    int releaseUnitsFromObject(std::int32_t, int) override { return 0; }
    // The position is left as the caller had it, so only the false answer may be relied on.
    bool releaseUnitFromObject(std::int32_t, BotPosition&, int) override { return false; }
    bool foundDeadBot(std::int32_t) override { return false; }
    bool hasChangedEquipment(std::int32_t) override { return false; }
    void equipmentChangedFinished(std::int32_t) override {}
    // Answers -1 without writing to the position reference.
    std::int32_t assignBot(BotPosition&, std::int32_t, std::int32_t, bool) override { return -1; }
    bool strategicObjectsHasChanged() override { return false; }
    void registerTeleporter(std::int32_t) override {}
    mox2::Vec2 getStrategyHeat(unsigned) override { return {}; }
    std::string listStrategies() override { return {}; }
    Strategy* getActiveStrategy() override { return nullptr; }
    void addSpawnToPoint(int) override {}
    int getSpawnsToPoint(int) const override { return 0; }
    // The three position queries give different negative values, so a test can tell from the
    // number which one an answer came from.
    std::int32_t getBotCurrentPos(std::int32_t) const override { return -22; }
    std::int32_t getBotOrderedPos(std::int32_t) const override { return -44; }
    std::int32_t getBotLastOrderedPos(std::int32_t) const override { return -1; }
    bool reset() override { return true; }
};

} // namespace vorn::qz::ai::test
