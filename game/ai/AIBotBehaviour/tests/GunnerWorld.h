#pragma once
// Large-bore gunners of side 1 and their enemies: a tank (or a fixed gun
// with a turning camera) at the origin with a cannon (strength 10 against
// the targets' type, 30 rounds, range 300), occupied enemy cars of side 2
// as side 1 knows them, enemy soldiers, the enemies the side knows nearby,
// ground a test can close to the tank's kind, and a bot that notes its
// fire inclination (FireBot). The armour class value of the targets' type is small so
// that urgencies stay below the curve's saturation.

#include <functional>
#include <memory>
#include <vector>

#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBotBehaviour/tests/FireBot.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace infantrytest {

// Open ground, except where closed says the vehicle kind cannot go.
class Terrain : public Ground {
public:
    bool isValidPosition(int, const Vec2& p) override { return !(closed && closed(p)); }
    std::function<bool(const Vec2&)> closed;
};

// The urgency of a main target and of a fallback, for radio factor 1.
inline float mainUrgency(float score, float weight) { return DecleiningSlopeCurve::calculate(2.0f * score) * weight; }
inline float fallbackUrgency(float score) { return DecleiningSlopeCurve::calculate(2.0f * score) * score; }

struct GunnerWorld {
    // carSide: the side of the cars built (side 1's own for a driver).
    explicit GunnerWorld(int carSide = 2) : fleet(carSide, 1)
    {
        w.world.settings.armour = {1.0f, 1.0f, 0.01f};
        w.timer.gameTime = 100.0f;
        IAIEnvironment::instance = &around;
        cannon.setStrength(2, 10);
        cannon.m_maxRange = 300.0f;
        cannon.m_weaponFire = mox2::io::PIFire;
        mount(true);
    }
    ~GunnerWorld()
    {
        for (auto& b : bots) {
            delete b->getPlan();
            b->setPlan(nullptr);
        }
    }

    // The gun: a tank when mobile, else a fixed gun whose camera turns
    // within yaw of straight ahead (+z). Own strength 5 against the
    // targets' type; bot 0 sits in it.
    void mount(bool mobile, float yaw = 0.5f)
    {
        bots.clear();
        if (gun)
            w.pool.pool().freeHandle(gun->handle);
        gun = std::make_unique<Soldier>(w.pool, Vec3(), mobile);
        gun->record.m_types = 1u << ITGround;
        unit = new IPIUnit(&gun->record);
        unit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
        gun->record.addPlugIn(unit);
        gun->arm(cannon);
        gun->controls->m_cameraRelativeMinRotation.x = -yaw;
        gun->controls->m_cameraRelativeMaxRotation.x = yaw;
        gun->ai.plugIns[AIOControlInfo] = new AIObjectControlInfo(&gun->ai, gun->controls);
        bot = &gunner(*gun);
    }
    FireBot& gunner(const Thing& equipment)
    {
        bots.push_back(w.world.makeBot<FireBot>(static_cast<unsigned>(bots.size())));
        bots.back()->setCurrentEquipment(equipment.handle);
        return *bots.back();
    }

    // An occupied car (of the fleet's side): crew strength against the bot's
    // type (0: harmless) and basic temperature.
    struct Car {
        AIHandle handle;
        Information* record;
        float strength;
    };
    Car car(const Vec3& at, float strength = 1.0f, float temperature = 1.0f)
    {
        const knowledgetest::ScoutCar c = occupiedCar(fleet, at, strength, temperature);
        return {c.handle(), c.record, strength};
    }
    static void strengthen(const Car& c)
    {
        static_cast<IPIUnit*>(c.record->getPlugIn(IPTUnit))->m_battleStrengths = {0.0f, 0.0f, c.strength};
    }
    // An enemy soldier (a single target).
    Thing& soldier(const Vec3& at, float temperature = 1.0f)
    {
        things.push_back(std::make_unique<Thing>(w.pool, 2, (1u << ITSoldier) | (1u << ITTargetTemperature), at));
        things.back()->record.m_basicTemp = temperature;
        return *things.back();
    }
    // Spotted now by the bot (seeing renews the crew's strengths).
    Bot::SpottedObject& see(const Car& c)
    {
        bot->event_SpottedEnemyObject(c.handle, Vec3(), 0, c.record);
        strengthen(c);
        return listed(c.handle);
    }
    Bot::SpottedObject& see(Thing& t)
    {
        spot(*bot, t);
        return listed(t.handle);
    }
    Bot::SpottedObject& listed(AIHandle h)
    {
        Bot::SpottedObject* record = bot->getSpottedObjectFromHandle(h);
        bot->getSpottedEnemyObjects().push_back(record);
        return *record;
    }
    void forget()
    {
        bot->getSpottedEnemyObjects().clear();
        around.enemies.clear();
    }

    InfantryWorld w;
    Environment around; // with the enemies known nearby
    Terrain terrain;
    knowledgetest::ScoutCars fleet;
    WeaponTemplate cannon;
    std::unique_ptr<Soldier> gun;
    IPIUnit* unit = nullptr;
    std::vector<std::unique_ptr<FireBot>> bots;
    FireBot* bot = nullptr;
    std::vector<std::unique_ptr<Thing>> things;
    float weights[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

} // namespace infantrytest
