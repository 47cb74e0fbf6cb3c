/*
 * Builds a small world in which a test decides every value that the vehicle change behaviours
 * read. Records made by add or soldier tie an AI object, its template and its information together
 * under a pool handle, and the bot names its equipment by that handle. The fakes answer from plain
 * public fields, so a test sets a field and calls the behaviour, with no further setup. Nearly all
 * state lives in ChangeWorld, whose member order keeps the pool alive longer than the records that
 * hold handles in it.
 */
#pragma once
// The vehicle change tests' world: records of side 1 with health, battle
// strengths and (when asked) a mobile view and template, armament views that
// may be a free stationary position, cameras of limited turn, a bot whose
// inclinations, request, orders, memory and level of detail the test sets,
// and a radio whose strengths it sets.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/WorldModules.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/objects/services/QZPlayer.h"

namespace changetest {

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;
namespace mox2 = vorn::mox2;
namespace menu = vorn::qz::menu;

// Turns a type's number into its bit in a record's type mask, so the number has to be below 32.
// Several types are combined with a bitwise or.
inline std::uint32_t typeBit(InformationType t) { return std::uint32_t{1} << t; }

class Health : public test::PhysicalViewStub {
public:
    using PhysicalViewStub::PhysicalViewStub;
    float getHealth() const override { return health; }
    int getStrengthType() override { return strengthType; }
    float health = 1.0f;
    int strengthType = 0;
};

// An armament view without weapons: the list is empty, every index gives null and the setters do
// nothing. The one thing to vary is freePos.
class Armament : public IPIArmament {
public:
    using IPIArmament::IPIArmament;
    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    int getActiveWeapon() const override { return 0; }
    void setActiveWeapon(int, int) override {}
    Weapon* getWeapon(int) override { return nullptr; }
    const std::vector<Weapon*>& getWeapons() override { return weapons; }
    bool isAntiAircraft() const override { return false; }
    bool isAIStationaryFreePos() const override { return freePos; }
    mox2::Vec3 AIStationaryFreePosEntryPoint() const override { return {}; }
    void updateWeapons() override {}
    void rearm(float, int) override {}
    std::vector<Weapon*> weapons;
    bool freePos = false;
};

// An AI object whose plug-ins the test hands it (not owned).
class PlugInObject : public knowledgetest::FakeAIObject {
public:
    // A slot that was not filled gives null, like an object without that plug-in. The map holds
    // bare pointers, so their owner must outlive the lookups.
    AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override
    {
        auto it = plugIns.find(slot);
        return it == plugIns.end() ? nullptr : it->second;
    }
    std::map<AIObjectFlags, AIObjectPlugIn*> plugIns;
};

// One object as side 1 knows it.
struct Record {
    // A negative maxSpeed, the default, makes an immobile record with neither mobile template nor
    // mobile view. The two come together or not at all; 0 still counts as mobile, with a top speed
    // of nothing.
    Record(knowledgetest::PoolScope& pool, std::uint32_t types, const Vec3& at, float maxSpeed = -1.0f)
        : aiTemplate("record"), info(&ai, types, 0.0f, 0.0f, 0.0f)
    {
        ai.m_aiTemplate = &aiTemplate;
        ai.position = at;
        info.m_types = types;
        // The pointer is kept beside the view's place in info so that a test can change health
        // later.
        physical = new Health(&info);
        info.addPlugIn(physical);
        unit = new IPIUnit(&info);
        info.addPlugIn(unit);
        if (maxSpeed >= 0.0f) {
            auto* mobile = new AITemplateMobile();
            mobile->m_maxSpeed = maxSpeed;
            mobile->m_vehicleNumber = 1;
            aiTemplate.addPlugIn(mobile);
            info.addPlugIn(new test::MobileViewStub(&info));
        }
        // The handle is entered for side 1 on the object as well, so that object and handle lead
        // to the same record.
        handle = pool.pool().allocateHandle(&info);
        ai.handles[1] = static_cast<int>(handle);
    }
    // Only records on which this was called have an armament view. The reference is returned so
    // that the test can set freePos on it.
    Armament& arm()
    {
        auto* view = new Armament(&info);
        info.addPlugIn(view);
        return *view;
    }
    void strengths(std::vector<float> s) { unit->m_battleStrengths = std::move(s); }
    // A camera that turns halfArc radians either way around the object's
    // facing, freely up and down.
    void camera(float halfArc)
    {
        // Just x is limited: camera(0.5f) allows -0.5 to 0.5, an arc of 1 radian in all.
        auto* limits = new AITemplateControlInfo();
        limits->m_cameraRelativeMinRotation.x = -halfArc;
        limits->m_cameraRelativeMaxRotation.x = halfArc;
        // The unique_ptr owns the plug-in and the object's map only points to it. A second call
        // frees the first plug-in, so the map entry has to be set again each time.
        control = std::make_unique<AIObjectControlInfo>(&ai, limits);
        ai.plugIns[AIOControlInfo] = control.get();
    }

    // Declared before info, which is constructed with its address, and before control, which also
    // refers to it; both are therefore gone before the object is.
    PlugInObject ai;
    AITemplate aiTemplate;
    InformationReal info;
    Health* physical;
    IPIUnit* unit;
    AIHandle handle = kNoHandle;
    std::unique_ptr<AIObjectControlInfo> control;
};

class Radio : public test::NullRadio {
public:
    // Strengths are kept per kind of message; the second argument is ignored. A kind that was
    // never set answers 0, and what a behaviour sets can be read back from the same map.
    float getMessageStrength(menu::RadioMessage kind, int) const override
    {
        auto it = strengths.find(kind);
        return it == strengths.end() ? 0.0f : it->second;
    }
    void setMessageStrength(menu::RadioMessage kind, int, float s) override { strengths[kind] = s; }
    int getMessageSender(menu::RadioMessage, int) override { return sender; }
    std::map<menu::RadioMessage, float> strengths;
    int sender = -1;
};

// A bot stub with the values the change behaviours read.
class ChangeBot : public test::BotStub {
public:
    explicit ChangeBot(int id = 0) : BotStub(id) { m_scriptContext = &context; }
    // Runs while the bot's members still exist, so whatever the context holds is let go before
    // memory and the rest are destroyed.
    ~ChangeBot() override { context.clear(); }
    float getMoveInclination() override { return moveInclination; }
    float getFireInclination() override { return fireInclination; }
    AIHandle getPlayerRequestedPlayerControlObject() const override { return requested; }
    float getPlayerRequestedPlayerControlObjectTime() const override { return requestTime; }
    void resetPlayerControlObject() override
    {
        // Back to the starting values. With the clock at 100 a time of -1000 is 1100 in the past,
        // so the request looks long expired.
        requested = kNoHandle;
        requestTime = -1000.0f;
    }
    // One flag answers both questions, so an ordered bot counts as ordered to every behaviour,
    // whatever its number.
    bool isTakingOrders() override { return ordered; }
    bool isOrderedBehaviour(unsigned char) override { return ordered; }
    BotMemory* getMemory() override { return &memory; }
    int getBotType() const override { return botType; }
    BotLodLevel getLodLevel() const override { return lod; }

    BAPContext context;
    BotMemory memory;
    float moveInclination = 0.0f;
    float fireInclination = 0.0f;
    AIHandle requested = kNoHandle;
    float requestTime = -1000.0f;
    bool ordered = false;
    int botType = 1;
    BotLodLevel lod = BLLFull;
};

// Flat ground, the hardware list and frustum contents the test sets (the
// frustum list filtered by the query's predicate).
class Environment : public knowledgetest::FakeEnvironment {
public:
    void getHardware(Handles& out, const Vec3&, Bot*) const override { out = hardware; }
    void getNormal(float, float, Vec3& normal) const override { normal = Vec3(0.0f, 1.0f, 0.0f); }
    float getHeight(float, float) const override { return 0.0f; }
    // Far below the ground height of 0, so no position is under water.
    float getWaterLevel(float, float) const override { return -100.0f; }
    void getObjectsWithinFrustum(Handles& out, const mox2::Frustum&, int, bool,
                                 IAIInformationGridPredicate* predicate) const override
    {
        // The frustum itself is not looked at: the test lists what is in view. Handles that no
        // longer resolve are skipped before the predicate sees them, and the predicate must not be
        // null once one does resolve.
        out.clear();
        for (std::uint32_t h : inFrustum)
            if (Information* info = resolveInformation(h); info && predicate->includeInformation(info))
                out.push_back(h);
    }
    Handles hardware;
    Handles inFrustum;
};

// Every point is valid for every path-finding vehicle but those of the
// numbers the test closes.
class OpenGround : public test::PathfindingStub {
public:
    // The position plays no part. The set starts empty, so all ground is open until a test closes
    // a vehicle's number.
    bool isValidPosition(int vehicle, const Vec2&) override { return !closed.contains(vehicle); }
    std::set<int> closed;
};

// A player whose soldier is the test's record.
class SoldierPlayer : public vorn::qz::QZPlayer {
public:
    mox2::world::IObject* getSoldierVehicle() override { return soldier; }
    mox2::world::IObject* soldier = nullptr;
};

class Settings : public knowledgetest::FakeAISettings {
public:
    int getMaxNBots() override { return maxBots; }
    int maxBots = 4;
};

struct ChangeWorld {
    ChangeWorld()
    {
        // Done before any world object is made; the first one comes with soldier.
        worldtest::registerWorldModules();
        settings.battleStrengths = 2;
        timer.gameTime = 100.0f;
    }
    ~ChangeWorld()
    {
        // The object points at an AI object inside records, so the link is cut and the object
        // released here, before the members are destroyed. Without a call to soldier there is
        // nothing to release.
        if (soldierObject) {
            soldierObject->m_aiObject = nullptr;
            soldierObject->release();
        }
    }
    // The bot's soldier: on foot, slow, without strengths.
    Record& soldier(const Vec3& at)
    {
        // Links the soldier both ways, world object to AI object and player to world object, and
        // puts the bot in it as its equipment. There is one soldierObject to release, so call this
        // once per world.
        Record& s = add(typeBit(ITSoldier), at, 2.0f);
        soldierObject = new mox2::world::SimpleObject(objectTemplate());
        soldierObject->m_aiObject = &s.ai;
        player.soldier = soldierObject;
        bot.player = &aiPlayer;
        bot.equipment = s.handle;
        return s;
    }
    static mox2::world::SimpleObjectTemplate* objectTemplate()
    {
        // Made on first use and shared by all worlds of the process, so no object outlives its
        // template.
        static auto* t = new mox2::world::SimpleObjectTemplate();
        return t;
    }
    Record& add(std::uint32_t types, const Vec3& at, float maxSpeed = -1.0f)
    {
        // Held by pointer so that the references given out, and the addresses that a record's
        // parts keep of each other, stay valid as the vector grows.
        records.push_back(std::make_unique<Record>(pool, types, at, maxSpeed));
        return *records.back();
    }

    // Declared first and so destroyed last, after the records whose handles it gave out.
    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    Settings settings;
    Radio radio;
    Environment environment;
    OpenGround paths;
    SoldierPlayer player;
    AIPlayer aiPlayer{&player};
    mox2::world::SimpleObject* soldierObject = nullptr;
    ChangeBot bot;
    std::vector<std::unique_ptr<Record>> records;
};

} // namespace changetest
