#pragma once
// The radio between players and bots as the AI libraries and the game
// server reach it: per-bot message strengths and senders, order bookkeeping
// and the entry for a sent message. The radio class derives from it; at most
// one exists, published in m_instance.

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class Bot;

// Which bots a message addresses.
enum Messaging_Type : int {
    MTInRange = 0,
    MTInView = 1,
    MTPickupInView = 2,
    MTPickupInRange = 3,
};

class AIRadio {
public:
    AIRadio() { m_instance = this; }
    // A radio replaced by a newer one leaves the newer one published.
    virtual ~AIRadio()
    {
        if (m_instance == this)
            m_instance = nullptr;
    }
    AIRadio(const AIRadio&) = delete;
    AIRadio& operator=(const AIRadio&) = delete;

    // Fading and delayed answers, once per AI frame.
    virtual void update() = 0;
    virtual bool reset() = 0;
    virtual void setLastUpdateTime(float time) = 0;

    // Tuning of a kind, as the level's scripts set it.
    virtual void subscribeToMessage(menu::RadioMessage kind) = 0;
    virtual void subscribeToMessage2(menu::RadioMessage kind, float time) = 0;
    virtual void subscribeToMessage(menu::RadioMessage kind, float time, float gain) = 0;
    virtual void unsubscribeToMessage(menu::RadioMessage kind) = 0;
    virtual void playerRadioModifier(menu::RadioMessage kind, float modifier) = 0;
    virtual void degenerationTimeInverse(menu::RadioMessage kind, float rate) = 0;

    virtual float getMessageStrength(menu::RadioMessage kind, int botId) const = 0;
    virtual void setMessageStrength(menu::RadioMessage kind, int botId, float strength) = 0;
    // The sender's player id, -1 for none.
    virtual int getMessageSender(menu::RadioMessage kind, int botId) = 0;
    virtual void clearMessagesForBot(int botId) = 0;
    virtual void clearFollowingBots(int playerId) = 0;
    // Before a behaviour reads the strengths of its orders.
    virtual void updateDeadPeopleOrders(Bot* bot) = 0;
    // The bot's pickup point, stored when the radio accepts a pickup request
    // for it; false when it has none.
    virtual bool getPickupPoint(int botId, mox2::Vec3& out) const = 0;
    // Whether the bot's latest accepted pickup has been turned into
    // waypoints; accepting a request clears it, a bot without entry reads
    // false.
    virtual bool isPickupHandled(int botId) const = 0;
    virtual void setPickupHandled(int botId, bool handled) = 0;
    virtual void sendMessage(menu::RadioMessage kind, int side, int sender, const mox2::Vec3& position,
                             float maxRange, float minRange, bool broadcast, bool scaleByDistance,
                             Messaging_Type type, int maxFollowers) = 0;
    // A side's reinforcement request for a strategic object (side 1's table
    // for sides up to 1); an object not asked for enters the table with 0.
    virtual float getReinforcementRequest(int objectId, int side) = 0;

    static inline AIRadio* m_instance = nullptr;
};

} // namespace vorn::qz::ai
