#pragma once
// The world of the quadrant behaviours (scout, soldier take-cover) over the
// infantry world: a soldier of side 1 at the origin whose AI object has a
// control plug-in (its camera is the object's frame, facing +z), a bot in
// it whose heard list, orders and sensing the test sets, an environment
// that answers the bot's own incoming fire and the test's enemy and cover
// lists, and a radio that keeps the strengths and senders it is given.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "InfantryWorld.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIKnowledge/FireObject.h"

namespace infantrytest {

class QuadrantBot : public BotMain {
public:
    using BotMain::BotMain;
    const std::list<SoundEmittingObject*>& getSoundEmittingEnemyObjects() const override { return sounds; }
    bool isTakingOrders() override { return ordered >= 0; }
    bool isOrderedBehaviour(unsigned char id) override { return ordered == id; }
    std::list<SoundEmittingObject*> sounds;
    int ordered = -1; // the behaviour id the bot is ordered to, -1 for none
};

// An armament whose last fired weapon the test names.
class Fired : public Armament {
public:
    using Armament::Armament;
    Weapon* getLastFiredWeapon() override { return last; }
    Weapon* last = nullptr;
};

class Scene : public Environment {
public:
    IncomingFire& getIncommingFire(Bot* bot) override { return bot->getIncommingFire(); }
    void getEnemyObjects(Handles& out, Bot*, float radius) const override
    {
        out = enemies;
        askedRadius = radius;
    }
    void getCover(const Bot&, Handles& out) const override { out = covers; }
    Handles enemies;
    Handles covers;
    mutable float askedRadius = 0.0f;
};

namespace menu = vorn::qz::menu;

class Radio : public vorn::qz::ai::test::NullRadio {
public:
    float getMessageStrength(vorn::qz::menu::RadioMessage kind, int bot) const override
    {
        const auto found = strengths.find({kind, bot});
        return found == strengths.end() ? 0.0f : found->second;
    }
    void setMessageStrength(vorn::qz::menu::RadioMessage kind, int bot, float strength) override
    {
        strengths[{kind, bot}] = strength;
    }
    int getMessageSender(vorn::qz::menu::RadioMessage kind, int) override
    {
        const auto found = senders.find(kind);
        return found == senders.end() ? -1 : found->second;
    }
    std::map<std::pair<int, int>, float> strengths;
    std::map<int, int> senders;
};

struct QuadrantWorld {
    QuadrantWorld()
    {
        IAIEnvironment::instance = &scene;
        w.timer.gameTime = 100.0f;
        soldier.ai.plugIns[AIOControlInfo] = new AIObjectControlInfo(&soldier.ai, soldier.controls);
        bot = w.world.makeBot<QuadrantBot>(0);
        bot->setCurrentEquipment(soldier.handle);
        bot->setInvAttention(1.0f);
    }
    ~QuadrantWorld()
    {
        delete bot->getPlan();
        bot->setPlan(nullptr);
        for (auto& [shot, shooter] : bot->getIncommingFire())
            delete shot;
        bot->getIncommingFire().clear();
    }
    // A shot at the bot from `from` to `to`, of strength s against the
    // soldier's type (2), fired at the given time, without decay.
    FireObject* shoot(const Vec3& from, float s, float time, bool hit = false, const Vec3& to = Vec3(),
                      AIHandle shooter = kNoHandle, bool grenade = false)
    {
        float strengths[3] = {0.0f, 0.0f, s};
        auto* shot = new FireObject(from, to, strengths, hit, time, 0.0f, grenade);
        bot->getIncommingFire().emplace_back(shot, shooter);
        return shot;
    }
    // An enemy soldier of side 2 with a unit view of the given strength
    // against the soldier's type.
    Thing& enemy(const Vec3& at, float strength, std::uint32_t types = 1u << ITSoldier)
    {
        things.push_back(std::make_unique<Thing>(w.pool, 2, types, at));
        auto* unit = new IPIUnit(&things.back()->record);
        unit->m_battleStrengths = {0.0f, 0.0f, strength};
        things.back()->record.addPlugIn(unit);
        return *things.back();
    }
    // Spotting refreshes the record's views; the unit view keeps the
    // strengths the test gave it.
    Bot::SpottedObject& spotLost(Thing& t, float lostAt)
    {
        auto* unit = dynamic_cast<IPIUnit*>(t.record.getPlugIn(IPTUnit));
        const std::vector<float> strengths = unit ? unit->m_battleStrengths : std::vector<float>();
        Bot::SpottedObject& record = spot(*bot, t);
        if (unit)
            unit->m_battleStrengths = strengths;
        record.lostSight = true;
        record.lostSightTime = lostAt;
        bot->getSpottedEnemyObjects().push_back(&record);
        return record;
    }
    Bot::SoundEmittingObject& hear(Thing& t, bool heard, float time)
    {
        sounds.push_back(std::make_unique<Bot::SoundEmittingObject>());
        Bot::SoundEmittingObject& s = *sounds.back();
        s.handle = t.handle;
        s.position = t.record.getPosition();
        s.heard = heard;
        s.time = time;
        bot->sounds.push_back(&s);
        return s;
    }

    InfantryWorld w;
    Scene scene;
    Radio radio;
    Soldier soldier{w.pool, Vec3(0, 0, 0)};
    std::unique_ptr<QuadrantBot> bot;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<std::unique_ptr<Bot::SoundEmittingObject>> sounds;
    float weights[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

} // namespace infantrytest
