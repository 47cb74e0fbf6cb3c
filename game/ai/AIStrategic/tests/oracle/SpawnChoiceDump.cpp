// Answers the spawn oracle's requests, one per input line, from the spawn
// choice of side 1 in a fresh small world each time; floats are given in
// decimal with nine digits.
//   groups <state> <n> (<temperature> <empties> <booked>){n}   -> group state
//     n areas 100 apart, each with spawn group i + 1 at its position, the
//     empty vehicles known there and the spawns already booked there.
//   kits <state> <templates> <enemies x6> <armour x6> (<values x6>){templates}
//                                                                -> kit state
//     the first templates kit types have a template; the bot's side has no
//     spawn group, so the kit is drawn and the group is -1.

#include <iostream>
#include <sstream>
#include <string>

#include "core/math/Random.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIStrategic/BotSpawner.h"
#include "SideWorld.h"

using namespace vorn;
using namespace vorn::qz::ai;

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string kind;
        long state = 0;
        in >> kind >> state;
        test::SideWorld world;
        world.objects()->reset();
        if (kind == "groups") {
            int n = 0;
            in >> n;
            for (int i = 0; i < n; ++i) {
                float t = 0;
                int empties = 0, booked = 0;
                in >> t >> empties >> booked;
                const float x = 100.0f * static_cast<float>(i);
                world.area("G" + std::to_string(i), x)->scaleTemperatures(t, 1);
                world.environment.addGroup(1, i + 1, x, 0.0f);
                world.environment.emptiesAtX[x] = empties;
                for (int b = 0; b < booked; ++b)
                    world.sai.addSpawnToPoint(i + 1);
            }
            mox2::Rand.mState = static_cast<std::int32_t>(state);
            const int group = BotSpawner::findSuitableSpawnGroup(1);
            std::cout << group << " " << mox2::Rand.mState << std::endl;
        } else {
            int templates = 0;
            float enemies[6], none[6] = {};
            in >> templates;
            for (float& e : enemies)
                in >> e;
            for (float& a : world.settings.armour)
                in >> a;
            KitTemplateManager kits;
            for (int k = 0; k < templates; ++k) {
                kits.create("kit" + std::to_string(k), static_cast<qz::KitType>(k));
                for (int& v : kits.getTemplate(static_cast<qz::KitType>(k))->m_battleStrengths)
                    in >> v;
            }
            const int bot = world.bots.add(1, mox2::Vec3(), 0, 1.0f, 1.0f);
            mox2::Rand.mState = static_cast<std::int32_t>(state);
            BotSpawner::findSuitableSpawnGroup(none, enemies, none, none, -1, &world.bots[bot]);
            std::cout << world.bots[bot].targetKit << " " << mox2::Rand.mState << std::endl;
        }
    }
    return 0;
}
