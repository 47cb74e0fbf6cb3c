/*
 * Keeps spawn groups and spawner lists in two public maps that a test can fill and inspect
 * directly. A group is handed out as an opaque QZSpawnGroup pointer that really points to a Group
 * in the map, and the team and may-change calls cast it back, so they accept only pointers
 * obtained from getSpawnGroup. Lookups of unknown ids return null and create nothing.
 */
#pragma once
// A spawn point manager for the round objects' tests: numbered spawn
// groups with a team and a may-change flag, and object-spawner lists.

#include <map>

#include "game/objects/services/SpawnPointManagerFace.h"

namespace roundtest {

class SpawnFaceDouble : public vorn::qz::ISpawnPointManagerFace {
public:
    struct Group {
        int team = 0;
        bool changeable = true;
    };

    vorn::qz::QZSpawnGroup* getSpawnGroup(std::int32_t id) override
    {
        auto it = groups.find(id);
        // The address stays valid while the entry exists, since a std::map does not move its
        // elements when others are added or erased.
        return it == groups.end() ? nullptr : reinterpret_cast<vorn::qz::QZSpawnGroup*>(&it->second);
    }
    std::int32_t getSpawnGroupTeam(const vorn::qz::QZSpawnGroup* group) const override
    {
        return reinterpret_cast<const Group*>(group)->team;
    }
    void setSpawnGroupTeam(vorn::qz::QZSpawnGroup* group, std::int32_t team) override
    {
        // Unconditional, so a caller that skips the may-change test shows.
        reinterpret_cast<Group*>(group)->team = team;
    }
    bool getSpawnGroupEnableToChangeTeam(const vorn::qz::QZSpawnGroup* group) const override
    {
        return reinterpret_cast<const Group*>(group)->changeable;
    }
    ObjectSpawnerList* getObjectSpawner(std::uint32_t id) override
    {
        auto it = spawners.find(id);
        return it == spawners.end() ? nullptr : &it->second;
    }
    void addObjectSpawner(std::uint32_t id, vorn::mox2::world::ObjectSpawner* spawner) override
    {
        spawners[id].push_back(spawner);
    }
    void removeObjectSpawner(vorn::mox2::world::ObjectSpawner* spawner) override
    {
        // The spawner is taken out of the list of every id. A list that becomes empty stays in the
        // map, so getObjectSpawner then returns an empty list, not null.
        for (auto& [id, list] : spawners)
            list.remove(spawner);
    }
    bool getSpawnPointEnabled(const vorn::mox2::world::ISpawnPoint*) const override { return false; }
    void setSpawnPointEnabled(vorn::mox2::world::ISpawnPoint*, bool) override {}

    std::map<int, Group> groups;
    std::map<std::uint32_t, ObjectSpawnerList> spawners;
};

} // namespace roundtest
