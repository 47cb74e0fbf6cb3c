#pragma once
// The radio between players and bots: per-bot strengths and senders of each
// message kind, the follow and pickup bookkeeping, and the answers the bots
// speak after a short delay. Strengths fade by game time; the behaviours
// read them, the radio moves no bot.

#include <map>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"

namespace vorn::qz::ai {

// At most one pending answer per player; a new one replaces the old.
class AIRadioDelayManager {
public:
    void addDelayedMessage(int kind, int playerId, float delay);
    void removeDelayedMessage(int playerId);
    // Plays, in ascending player id, every answer now due.
    void update(float elapsed);

    bool hasPending(int playerId) const { return m_kinds.count(playerId) != 0; }

private:
    std::map<int, int> m_kinds;
    std::map<int, float> m_delays;
};

class BotRadio final : public AIRadio {
public:
    static constexpr int kKinds = menu::RMNumberOfRadioMessages;

    // Rows for the settings' maximum number of bots as it is now.
    BotRadio();

    void update() override;
    bool reset() override;
    void setLastUpdateTime();
    void setLastUpdateTime(float time) override;

    void subscribeToMessage(menu::RadioMessage kind) override;
    void subscribeToMessage2(menu::RadioMessage kind, float time) override;
    void subscribeToMessage(menu::RadioMessage kind, float time, float gain) override;
    void unsubscribeToMessage(menu::RadioMessage kind) override;
    void playerRadioModifier(menu::RadioMessage kind, float modifier) override;
    void degenerationTimeInverse(menu::RadioMessage kind, float rate) override;

    float getMessageStrength(menu::RadioMessage kind, int botId) const override;
    void setMessageStrength(menu::RadioMessage kind, int botId, float strength) override;
    int getMessageSender(menu::RadioMessage kind, int botId) override;
    void clearMessagesForBot(int botId) override;
    void clearFollowingBots(int playerId) override;
    bool receiveMessage(menu::RadioMessage kind, float strength, int botId, bool set, int sender);
    void receiveBroadCast(menu::RadioMessage kind, int botId);
    void updateDeadPeopleOrders(Bot* bot) override;
    void sendMessage(menu::RadioMessage kind, int side, int sender, const mox2::Vec3& position, float maxRange,
                     float minRange, bool broadcast, bool scaleByDistance, Messaging_Type type,
                     int maxFollowers) override;

    int rows() const { return m_rows; }
    bool isSubscribed(int kind) const { return validKind(kind) && m_kinds[kind].subscribed; }
    int getFollowerCount(int playerId) const;
    bool getPickupPoint(int botId, mox2::Vec3& out) const override;
    bool isPickupHandled(int botId) const override;
    void setPickupHandled(int botId, bool handled) override { m_pickupHandled[botId] = handled; }
    bool isPickupByHelicopter(int botId) const;
    // The strategic area nearest the sender's controlled object, own side
    // first on a tie, is asked for reinforcement.
    void requestReinforcement(int side, int from);
    float getReinforcementRequest(int objectId, int side) override
    {
        return (side < 2 ? m_reinforcements1 : m_reinforcements2)[objectId];
    }
    const std::map<int, float>& getReinforcementRequests(int side) const
    {
        return side < 2 ? m_reinforcements1 : m_reinforcements2;
    }
    AIRadioDelayManager& delayManager() { return m_delays; }

    static bool validKind(int kind) { return kind >= 0 && kind < kKinds; }

private:
    struct Kind {
        bool subscribed = false;
        float fadeRate = 0.0f;
        float gain = 0.0f;
        float playerModifier = 1.0f;
    };

    bool validRow(int botId) const { return botId >= 0 && botId < m_rows; }
    std::size_t cell(int kind, int botId) const
    {
        return static_cast<std::size_t>(botId) * kKinds + static_cast<std::size_t>(kind);
    }
    float& strength(int kind, int botId) { return m_strengths[cell(kind, botId)]; }
    int& sender(int kind, int botId) { return m_senders[cell(kind, botId)]; }
    void lowerFollowers(int playerId) { --m_followers[playerId]; }
    void answer(Bot* bot, menu::RadioMessage kind);
    void choosePickupPoint(Bot* bot, int sender);

    Kind m_kinds[kKinds];
    int m_rows = 0;
    std::vector<float> m_strengths;
    std::vector<int> m_senders;
    double m_lastUpdate = 0.0;
    std::map<int, int> m_followers;
    std::map<int, mox2::Vec3> m_pickupPoints;
    std::map<int, bool> m_pickupByHelicopter;
    std::map<int, bool> m_pickupHandled;
    std::map<int, float> m_reinforcements1;
    std::map<int, float> m_reinforcements2;
    AIRadioDelayManager m_delays;
};

// How well the bot's vehicle suits a pickup; 0: not at all.
float botPickupValue(Bot* bot, int sender);
// The player is on foot.
bool playerValidForPickup(int playerId);
// Plays the message as spoken by the player; false when there is no such
// player or no game server.
bool sendRadioMessage(menu::RadioMessage kind, int playerId);

} // namespace vorn::qz::ai
