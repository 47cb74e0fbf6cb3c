/*
 * Sets up a complete recorded round around a real StatsRecorderImpl, so a test can drive the
 * recorder and compare the log with expected text. SetUp fills the process-wide engine pointers
 * with fixture members or new objects before it builds the recorder. The recorder then reads the
 * mod, level, kits and time from plain fields that a test may change at any moment. A test usually
 * adds players, moves the clock, triggers events and compares newLines() with texts from line() or
 * add(). TearDown takes the recorder down first, then the objects behind the global pointers.
 */
#pragma once
// A recorded round in a temporary folder: a driver that names the mod, play
// mode, server and level, a server game with kit tables and a time limit,
// templates, a score manager with rule scalars, player records and a clock
// the test sets. The log's new lines are read back as text.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/TempDir.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/module/WorldPref.h"
#include "game/Matchmaking/GameSpyId.h"
#include "game/Matchmaking/PlayerStats.h"
#include "game/Matchmaking/StatsRecorder.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/NullGame.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace statstest {

using namespace vorn;
using namespace vorn::matchmaking;

class Driver : public qz::IDriverServices {
public:
    std::string getValidSaveSettingsDir(const std::string& path) override { return path; }
    std::string getValidLoadSettingsDir(const std::string& path) override { return path; }
    std::string getCurrentLevel() override { return level; }
    StatsRecorder* getStatsRecorder() override { return recorder; }
    std::string getRunningModName() override { return mod; }
    int getCurrentGamePlayMode() override { return mode; }
    std::string getServerName() override { return server; }
    // Shares one field with getCurrentLevel, so a test cannot make the two levels differ.
    std::string getCatalogueLevel() override { return level; }

    // Borrowed from the fixture's unique_ptr; null until SetUp has built the recorder.
    StatsRecorder* recorder = nullptr;
    std::string mod = "QzTarvish";
    int mode = 2; // conquest
    std::string server = "S";
    std::string level;
};

class Game : public mox2::RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        // The method is const but hands out mutable interfaces. Each cast must name the interface
        // that was asked for, since the bases lie at different addresses inside the object.
        auto* self = const_cast<Game*>(this);
        // With isServer set to false the object still answers as a game but not as a server, which
        // is how a test plays a client.
        if (iid == qz::IID_IGameServer)
            return isServer ? static_cast<qz::IGameServer*>(self) : nullptr;
        if (iid == mox2::IID_IBase || iid == qz::IID_IGame)
            return static_cast<qz::IGame*>(self);
        return nullptr;
    }
    // Team 1 gets the first table and any other number the second, so team 0 shares the kits of
    // team 2 and no index leaves the array.
    qz::KitMap& getKits(int team) override { return team == 1 ? kits[0] : kits[1]; }
    unsigned int getTimeLimit() override { return timeLimit; }
    std::string getChallengeResponce(int playerId) override
    {
        return playerId == 1 ? "key-1" : std::string();
    }

    bool isServer = true;
    qz::KitMap kits[2];
    unsigned int timeLimit = 0;
};

class Template : public mox2::world::ObjectTemplate {
public:
    Template(std::uint32_t classId, const std::string& name) : m_classId(classId) { setName(name); }
    std::uint32_t getClassID() const override { return m_classId; }
    // No object can be spawned from these templates; only their address, class id and name matter.
    mox2::world::IObject* createObject() const override { return nullptr; }

private:
    std::uint32_t m_classId;
};

// Rows for the tests; the shipped tables hold only their end rows.
inline const StatsIdRow kWeaponRows[] = {
    {"M1Garand", 7}, {"Bazooka", 30}, {"Sherman", 40}, {"qztarvish:Panzerschreck", 44}, {nullptr, 94}};
// The row with a null name ends the table, so new rows go before it.
inline const StatsIdRow kLevelRows[] = {{"Island", 7}, {"Desert_Alt", 12}, {nullptr, 0}};

class RecordedRound : public ::testing::Test {
protected:
    void SetUp() override
    {
        mox2::io::fileManager =
            static_cast<mox2::io::IFileManager*>(mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
        auto* unix =
            static_cast<mox2::io::IFileSystem*>(mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
        mox2::io::fileManager->setBaseSystem(unix);
        unix->release();
        mox2::world::objectTemplateManager = &templates;
        // The manager is a fixture member, not a heap object. This extra reference keeps balanced
        // addRef and release calls elsewhere from bringing its count to zero.
        templates.addRef();
        mox2::world::playerManager = &players;
        players.addRef();
        score = new mox2::world::ScoreManager();
        mox2::world::scoreManager = score;
        game = new Game();
        qz::game = game;
        qz::setDriverServices(&driver);
        setStatsIdentifierRows(kWeaponRows, kLevelRows);
        recorder = std::make_unique<StatsRecorderImpl>();
        // The recorder reads the field at each call, so assigning clock is enough to move time.
        recorder->setClock([this] { return clock; });
        // Kits are told apart by address: scout gives 0, engineer 3, and any other template, such
        // as untyped, 9.
        recorder->setKitTypeReader([this](const mox2::world::IObjectTemplate* t) {
            return t == &scout ? 0 : t == &engineer ? 3 : 9;
        });
        driver.recorder = recorder.get();
        for (Template* t : {&garand, &bazooka, &sherman, &panzerschreck, &jeep, &scout, &engineer, &untyped})
            templates.registerTemplate(t);
    }
    void TearDown() override
    {
        // The recorder goes first, while the players, score and game still exist; its two
        // callbacks also point into this fixture.
        recorder.reset();
        mDebugFile.close();
        for (qz::QZPlayer* p : made) {
            // Leaves the manager before the reference from player() is dropped, so the manager
            // does not list a released player.
            players.removePlayer(p);
            p->release();
        }
        setStatsIdentifierRows(nullptr, nullptr);
        qz::setDriverServices(nullptr);
        qz::game = nullptr;
        game->release();
        mox2::world::scoreManager = nullptr;
        score->release();
        mox2::world::playerManager = nullptr;
        // The templates are destroyed before the manager, being declared after it, so they must
        // leave it here. A template added to SetUp's list belongs in this one too.
        for (Template* t : {&garand, &bazooka, &sherman, &panzerschreck, &jeep, &scout, &engineer, &untyped})
            templates.unregisterTemplate(t);
        mox2::world::objectTemplateManager = nullptr;
        mox2::io::fileManager->release();
        mox2::io::fileManager = nullptr;
        // The world time is static and would otherwise carry over into the next test.
        mox2::WorldPref::mWorldTime = 0.0;
    }

    // The fixture keeps the creation reference in made and releases it in TearDown, so a test must
    // not release the player itself.
    qz::QZPlayer* player(int id, const std::string& name, int team = 1)
    {
        auto* p = new qz::QZPlayer();
        p->setId(id);
        p->setName(name);
        players.addPlayer(p);
        p->setTeam(team);
        made.push_back(p);
        return p;
    }

    // The log as it is now, one entry per line (without line breaks).
    static std::vector<std::string> logLines()
    {
        std::ifstream in("globaldata/statsdebug.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Lines written since the last call.
    std::vector<std::string> newLines()
    {
        std::vector<std::string> all = logLines();
        // The minimum covers a log that has become shorter: with seen at 5 and 3 lines left, the
        // range is empty and seen drops to 3.
        std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }
    static std::string line(const std::string& name, const std::string& value, int index, int op = 1)
    {
        // Must match the recorder's output character by character: add("x", 2, 7) gives "Game: 0,
        // Name: x, Op: 1, Value: 2, index: 7".
        return "Game: 0, Name: " + name + ", Op: " + std::to_string(op) + ", Value: " + value +
               ", index: " + std::to_string(index);
    }
    static std::string add(const std::string& name, int value, int index)
    {
        return line(name, std::to_string(value), index);
    }

    TempDir dir;
    mox2::world::ObjectTemplateManager templates;
    mox2::world::PlayerManager players;
    mox2::world::ScoreManager* score = nullptr;
    Game* game = nullptr;
    Driver driver;
    std::unique_ptr<StatsRecorderImpl> recorder;
    double clock = 100.0;
    std::size_t seen = 0;
    std::vector<qz::QZPlayer*> made;
    // Some names differ from the weapon rows in case or prefix, as "m1garand" and "M1Garand" do,
    // and "Jeep" has no row at all.
    Template garand{38200, "m1garand"}, bazooka{38200, "Bazooka"}, sherman{38300, "Sherman"},
        panzerschreck{38200, "PanzerSchreck"}, jeep{38300, "Jeep"}, scout{38038, "ScoutKit"},
        engineer{38038, "EngineerKit"}, untyped{38038, "NoTypeKit"};
};

} // namespace statstest
