/*
 * Stands in for the radio in tests that need one but send or read no messages of interest. It
 * keeps no state: subscriptions, strengths and sent messages are dropped, and the queries answer
 * the same before and after.
 */
#pragma once
// A radio double: every operation answers its empty value; tests override
// the ones they watch.

#include "game/ai/AIBase/interfaces/AIRadio.h"

namespace vorn::qz::ai::test {

class NullRadio : public AIRadio {
public:
    void update() override {}
    bool reset() override { return true; }
    void setLastUpdateTime(float) override {}
    // Overriding one overload in a derived double hides the other from calls made through that
    // double's type.
    void subscribeToMessage(menu::RadioMessage) override {}
    void subscribeToMessage2(menu::RadioMessage, float) override {}
    void subscribeToMessage(menu::RadioMessage, float, float) override {}
    void unsubscribeToMessage(menu::RadioMessage) override {}
    void playerRadioModifier(menu::RadioMessage, float) override {}
    void degenerationTimeInverse(menu::RadioMessage, float) override {}
    float getMessageStrength(menu::RadioMessage, int) const override { return 0.0f; }
    void setMessageStrength(menu::RadioMessage, int, float) override {}
    // Answers -1, so that sender 0 is not reported by default.
    int getMessageSender(menu::RadioMessage, int) override { return -1; }
    void clearMessagesForBot(int) override {}
    void clearFollowingBots(int) override {}
    float getReinforcementRequest(int, int) override { return 0.0f; }
    void updateDeadPeopleOrders(Bot*) override {}
    // Leaves the position unwritten; a caller may use it only after a true answer.
    bool getPickupPoint(int, mox2::Vec3&) const override { return false; }
    bool isPickupHandled(int) const override { return false; }
    void setPickupHandled(int, bool) override {}
    void sendMessage(menu::RadioMessage, int, int, const mox2::Vec3&, float, float, bool, bool, Messaging_Type,
                     int) override
    {
    }
};

} // namespace vorn::qz::ai::test
