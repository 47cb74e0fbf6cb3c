#pragma once
// The spawn system's tests run with the core, world, object and spawn
// system modules registered and initialised, as the driver has them. Each
// test gets a fresh object manager, the game's spawn point manager in the
// world's slot and a game that is a game server unless the test says not.

#include <gtest/gtest.h>

#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/Object.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/tests/NullGame.h"

namespace spawntest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using vorn::qz::QZSpawnGroup;
using vorn::qz::QZSpawnPoint;
using vorn::qz::QZSpawnPointManager;
using vorn::qz::QZSpawnPointTemplate;

class SpawnGame : public RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<SpawnGame*>(this);
        if (iid == vorn::qz::IID_IGameServer)
            return server ? static_cast<vorn::qz::IGameServer*>(self) : nullptr;
        if (iid == IID_IBase || iid == vorn::qz::IID_IGame)
            return static_cast<vorn::qz::IGame*>(self);
        return nullptr;
    }
    bool server = true;
};

// A terrain whose extent the test chooses.
class SizedTerrain : public worldtest::FakeTerrain {
public:
    using FakeTerrain::FakeTerrain;
    float getSizeX() const override { return sizeX; }
    float getSizeZ() const override { return sizeZ; }
    float sizeX = 1000.0f;
    float sizeZ = 1000.0f;
};

class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QZSpawnPointManager& manager() { return *vorn::qz::getQZSpawnPointManager(); }
    // A spawn point template the test owns.
    QZSpawnPointTemplate* makeTemplate(std::int32_t group = -1);
    // A spawn point of t at position, under parent when given, initialised;
    // TearDown destroys what is left.
    QZSpawnPoint* makePoint(QZSpawnPointTemplate* t, const Vec3& position = Vec3(), IObject* parent = nullptr);
    // A free object standing for a vehicle.
    Object* makeCarrier();
    void destroy(QZSpawnPoint* point);

    SpawnGame* m_game = nullptr;
    SizedTerrain* m_terrain = nullptr;
    std::vector<QZSpawnPointTemplate*> m_templates;
    std::vector<QZSpawnPoint*> m_points;
    std::vector<Object*> m_carriers;
};

} // namespace spawntest
