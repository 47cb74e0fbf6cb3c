#pragma once
// Bots on a real path-finding map: the manager over a painted level of
// 256 x 256 unless told otherwise (levels 0 to 2, one search map
// "Infantry", vehicle 0 "Soldier"), saved so that its strategic map is
// built; bodies with physical and mobile views, a mobile template of
// vehicle 0, a world object and a record of side 1; and a grid double that
// answers fixed handles.

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/tests/NullGame.h"

namespace bottest {

using vorn::mox2::Pos2;

constexpr std::uint32_t kSoldier = 1u << ITUnit | 1u << ITSoldier;
constexpr std::uint32_t kVehicle = 1u << ITUnit | 1u << ITGround;
constexpr int kMapBits = 8;

// A wall along x = 160..161 with a gap at z 100..119; it splits the blocks
// of x 128..191 into two areas.
inline bool wallWithGap(int x, int z) { return (x == 160 || x == 161) && !(z >= 100 && z < 120); }

class LevelGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    const std::string& getGameLevelPath() override { return path; }
    std::string path = "levels/flat/";
};

struct MapWorld {
    explicit MapWorld(const std::function<bool(int, int)>& blocked, unsigned engines = 4, int bits = kMapBits)
        : grid(bits, bits)
    {
        const int size = 1 << bits;
        vorn::qz::game = &game;
        pf.addSearchMap("Infantry", false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0, 0, 0, 0, 2);
        pf.addSearchType("Soldier", 0, 0);
        LocalMap& map = *pf.getVehicle(0)->getLocalMap();
        CellMap& level0 = *map.getLevelMap(0);
        level0.unPack(MapPos{}, MapPos{});
        for (int z = 0; z < size; ++z)
            for (int x = 0; x < size; ++x)
                level0.setPixel(MapPos{x, 0, z}, blocked(x, z) ? 1u : 0u);
        for (int level = 1; level <= static_cast<int>(map.getMaxLevel()); ++level)
            map.createLODAIMap(level);
        pf.saveAllSearchMaps();
        pf.setNAStarResources(engines);
        pf.setPotentialObstacleMaxSpeed(10.0f);
        pf.setPotentialObstacleMaxAge(30.0f);
    }
    // The maps of a level from a folder of map files, as its level script
    // declares them: one search map "Infantry" with the vehicle "Soldier".
    MapWorld(const std::string& level, const std::string& folder, int bits, unsigned engines)
        : grid(bits, bits)
    {
        vorn::qz::game = &game;
        game.path = level;
        std::string lower = level + "pathfinding/";
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::filesystem::create_directories(lower);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            for (char& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            std::filesystem::copy_file(entry.path(), lower + name);
        }
        pf.addSearchMap("Infantry", false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0, 0, 0, 0, 2);
        pf.addSearchType("Soldier", 0, 0);
        loaded = pf.loadMaps();
        pf.setNAStarResources(engines);
    }
    ~MapWorld() { vorn::qz::game = previous; }

    worldtest::FakeTerrain terrain;
    pathtest::GridScope grid;
    pathtest::FileScope files;
    LevelGame game;
    vorn::qz::IGame* previous = vorn::qz::game;
    AIPathfinding pf;
    bool loaded = true;
};

class PhysicalView : public test::PhysicalViewStub {
public:
    using test::PhysicalViewStub::PhysicalViewStub;
    float getRadius() override { return radius; }
    vorn::mox2::Vec3 getSphereLocalOffset() const override { return offset; }
    float getSmallestRadius() const override { return radius; }
    float getSubSpheres2d(std::vector<Pos2>& centres) const override
    {
        centres = subSpheres;
        return subSphereRadius;
    }
    float radius = 0.5f;
    Vec3 offset;
    std::vector<Pos2> subSpheres; // local x and z
    float subSphereRadius = 0.0f;
};

class MobileView : public test::MobileViewStub {
public:
    using test::MobileViewStub::MobileViewStub;
    Vec3 getSpeed() override { return speed; }
    Vec3 getRotationalSpeed() override { return rotation; }
    bool getValidPosition(Vec3& out) override
    {
        out = valid;
        return hasValid;
    }
    void getPositionEstimate(Vec3& out) override { out = estimate; }
    Vec3 speed;
    Vec3 rotation;
    Vec3 valid;
    bool hasValid = false;
    Vec3 estimate;
};

// An AI object that a spawner may still hold.
class BodyObject : public FakeAIObject {
public:
    bool getObjectSpawnerHolding() const override { return spawner != nullptr; }
    AIObject* getObjectSpawner() const override { return spawner; }
    AIObject* spawner = nullptr;
};

// One body of side 1: soldier, vehicle or a fixed object.
struct Body {
    Body(knowledgetest::PoolScope& pool, std::uint32_t types, const Vec3& at, bool mobile = true,
         bool withPhysical = true)
        : aiTemplate("body"), record(&ai, types, 1.0f, 0.0f, 0.0f)
    {
        auto* move = new AITemplateMobile();
        move->m_vehicleNumber = 0;
        move->m_maxSpeed = 4.0f;
        aiTemplate.addPlugIn(move);
        aiTemplate.m_types = static_cast<std::int32_t>(types);
        ai.m_aiTemplate = &aiTemplate;
        ai.side = 1;
        record.m_types = types;
        if (withPhysical) {
            physical = new PhysicalView(&record);
            record.addPlugIn(physical);
        }
        if (mobile) {
            this->mobile = new MobileView(&record);
            record.addPlugIn(this->mobile);
        }
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = static_cast<int>(handle);
        world = new vorn::mox2::world::SimpleObject(Vehicle::objectTemplate());
        world->m_aiObject = &ai;
        ai.world = world;
        moveTo(at);
    }
    ~Body()
    {
        world->m_aiObject = nullptr;
        world->release();
    }
    void moveTo(const Vec3& at)
    {
        ai.position = at;
        ai.transformation.setPosition(at);
        world->setAbsolutePosition(at);
    }

    BodyObject ai;
    AITemplate aiTemplate;
    InformationReal record;
    PhysicalView* physical = nullptr;
    MobileView* mobile = nullptr;
    AIHandle handle = kNoHandle;
    vorn::mox2::world::SimpleObject* world;
};

// A grid that answers its handles to every circle query, filtered by the
// predicate, and notes each query's circle.
class GridDouble : public IAIInformationGrid {
public:
    void addInfo(std::uint32_t) override {}
    void removeInfo(std::uint32_t) override {}
    bool safeRemoveInfo(std::uint32_t, IAIInformationGridPredicate*) override { return true; }
    void updatePosition(std::uint32_t) override {}
    void addAndUpdatePosition(std::uint32_t) override {}
    void getInformationWithinCircle(const vorn::mox2::Vec2& centre, float radius, std::vector<std::uint32_t>& out,
                                    IAIInformationGridPredicate* predicate) const override
    {
        circles.emplace_back(centre, radius);
        for (std::uint32_t h : handles)
            if (!predicate || predicate->includeInformation(resolveInformation(h)))
                out.push_back(h);
    }
    void getInformationWithinFrustum(const vorn::mox2::Frustum&, std::vector<std::uint32_t>&,
                                     IAIInformationGridPredicate*) const override
    {
    }
    void getInformationWithinRectangle(const vorn::mox2::Vec2&, const vorn::mox2::Vec2&, std::vector<std::uint32_t>&,
                                       IAIInformationGridPredicate*) const override
    {
    }
    void getAllInformation(std::vector<std::uint32_t>&, IAIInformationGridPredicate*,
                           IAIInformationGridPredicate*) override
    {
    }
    std::vector<std::uint32_t> handles;
    mutable std::vector<std::pair<vorn::mox2::Vec2, float>> circles;
};

// A soldier bot of side 1 standing at the given place, its body its own
// record.
struct PathBot {
    PathBot(BotWorld& world, const Vec3& at, std::uint32_t types = kSoldier, bool withPhysical = true)
        : body(world.pool, types, at, true, withPhysical), bot(world.makeBot())
    {
        bot->setCurrentEquipment(body.handle);
    }
    // Runs the searches of a path of one leg until it is complete: the
    // frames it took, minus the frame of a failure, 0 past the limit.
    int search(double budget = 1e-4, int frames = 2000)
    {
        for (int frame = 1; frame <= frames; ++frame) {
            bool searching = false;
            bool waiting = false;
            if (!bot->updatePathfinding(budget, searching, &waiting))
                return -frame;
            paused = paused || searching;
            if (bot->getActivePath()->m_state == BotMain::Path::Complete)
                return frame;
        }
        return 0;
    }
    // One frame of a plan walking the bot: searches, stepping, the next
    // position, and the bot put on it. False when the path is lost.
    bool step(bool& reachedEnd, MapPos& pos, double budget = 1e-4)
    {
        bool searching = false;
        bool waiting = false;
        bot->updatePathfinding(budget, searching, &waiting);
        paused = paused || searching;
        bot->updatePath();
        if (!bot->getNewIntermediatePathPos(reachedEnd, pos))
            return false;
        body.moveTo(Vec3(static_cast<float>(pos.x), 0.0f, static_cast<float>(pos.z)));
        return true;
    }
    Body body;
    std::unique_ptr<BotMain> bot;
    bool paused = false;
};

// The plug-ins of an AI template whose objects walk: physical, and mobile
// over vehicle 0; soldier types.
inline void addWalkerPlugIns(AITemplate& aiTemplate)
{
    aiTemplate.addPlugIn(new AITemplatePhysical());
    auto* move = new AITemplateMobile();
    move->m_vehicleNumber = 0;
    move->m_maxSpeed = 4.0f;
    aiTemplate.addPlugIn(move);
    aiTemplate.m_types = static_cast<std::int32_t>(kSoldier);
}

// A soldier of the game with its real AI object of side 1 (physical and
// mobile plug-ins over vehicle 0) and that object's own views, standing at
// the given place.
struct Soldier {
    explicit Soldier(const Vec3& at) : aiTemplate("soldier")
    {
        addWalkerPlugIns(aiTemplate);
        soldier = new vorn::mox2::world::QZSoldier(soldierTemplate);
        soldier->setAbsolutePosition(at);
        ai = aiTemplate.createObject(1, soldier);
        soldier->setComponent(IID_IAIObject, ai);
        ai->release();
        ai->init();
    }
    ~Soldier()
    {
        soldier->setComponent(IID_IAIObject, nullptr);
        soldier->release();
        soldierTemplate->release();
    }
    Soldier(const Soldier&) = delete;
    Soldier& operator=(const Soldier&) = delete;

    vorn::mox2::world::QZSoldierTemplate* soldierTemplate = new vorn::mox2::world::QZSoldierTemplate();
    AITemplate aiTemplate;
    vorn::mox2::world::QZSoldier* soldier = nullptr;
    AIObject* ai = nullptr;
};

// Such a soldier with a bot of its own that walks it by moving the soldier.
struct SoldierBot : Soldier {
    SoldierBot(BotWorld& world, const Vec3& at) : Soldier(at), bot(world.makeBot())
    {
        bot->setCurrentEquipment(static_cast<AIHandle>(ai->getInformation(1)));
    }
    ~SoldierBot() { bot.reset(); }
    // Walks the bot to the end of its path, the soldier put on each
    // intermediate position: false when the path is lost or the frames run
    // out. Notes whether it passed through the given box of cells.
    bool walk(int frames, MapPos& pos, const std::function<bool(const MapPos&)>& through = {})
    {
        bool reachedEnd = false;
        for (int frame = 0; frame < frames && !reachedEnd; ++frame) {
            bool searching = false;
            bool waiting = false;
            bot->updatePathfinding(1e-4, searching, &waiting);
            paused = paused || searching;
            bot->updatePath();
            if (!bot->getNewIntermediatePathPos(reachedEnd, pos))
                return false;
            soldier->setAbsolutePosition(Vec3(static_cast<float>(pos.x), 0.0f, static_cast<float>(pos.z)));
            passed = passed || (through && through(pos));
        }
        return reachedEnd;
    }

    std::unique_ptr<BotMain> bot;
    bool paused = false;
    bool passed = false;
};

} // namespace bottest
