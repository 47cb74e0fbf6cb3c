#pragma once
// An environment on level ground whose fire, cover and friendly units
// around each bot are the lists the test keeps by bot id.

#include <map>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBot/tests/BotWorld.h"

namespace behaviourtest {

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

class ListedEnvironment : public bottest::EnvironmentDouble {
public:
    IncomingFire& getIncommingFire(Bot* bot) override { return fire[bot->getBotId()]; }
    void getCover(const Bot& bot, Handles& out) const override { out = listed(covers, bot.getBotId()); }
    void getFriendlyUnits(Handles& out, const Vec3&, Bot* bot) const override
    {
        out = listed(friends, bot->getBotId());
    }
    void getNormal(float, float, Vec3& normal) const override { normal = Vec3(0, 1, 0); }

    std::map<unsigned, IncomingFire> fire;
    std::map<unsigned, Handles> covers;
    std::map<unsigned, Handles> friends;

private:
    static Handles listed(const std::map<unsigned, Handles>& lists, unsigned id)
    {
        const auto it = lists.find(id);
        return it == lists.end() ? Handles() : it->second;
    }
};

} // namespace behaviourtest
