#pragma once
// Spawn groups and the spawn point manager. Players and bots choose a group:
// numbered spawn points with an owner team, a map position and an icon.
// Groups below 128 come from the level; from 128 on they are rolling groups
// made for points that ride on vehicles, one per vehicle and rolling team.
// The manager sorts registering points into groups, answers which groups a
// team may use, picks a random usable point and replicates the groups.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/classes/ClassFactory.h"
#include "core/math/Vec.h"
#include "engine/world/objects/SpawnPoint.h"
#include "game/objects/services/SpawnPointManagerFace.h"
#include "net/replication/Networkable.h"

namespace vorn::qz {

inline constexpr std::uint32_t CID_QZSpawnPointManager = 50312;
inline constexpr std::uint32_t CID_ObjectSpawnerTemplate = 38049;
inline constexpr std::uint32_t CID_ControlPointTemplate = 38053;

// Record layout: lowest rolling group, count, then per group number, team
// sign and magnitude, active, x and z.
inline constexpr int kSpawnRecordRollingBits = 12;
inline constexpr int kSpawnRecordCountBits = 6;
inline constexpr int kSpawnRecordHeaderBits = kSpawnRecordRollingBits + kSpawnRecordCountBits;
inline constexpr int kSpawnRecordGroupBits = 8 + 1 + 3 + 1 + 8 + 8;
inline constexpr int kSpawnRecordMaxGroups = 63;
// The group number travels in 8 bits: rolling numbers stay within 128..255.
inline constexpr std::int32_t kMaxRollingGroup = 255;

class QZSpawnGroup {
public:
    // Whether a bot (ai) or human of team may use the group now; the team is
    // not compared with the owner's here.
    bool getActive(bool ai, std::int32_t team);
    void addSpawnPoint(mox2::world::ISpawnPoint* point);
    void removeSpawnPoint(mox2::world::ISpawnPoint* point);
    void calcNewPos();
    const mox2::Vec3& getPos();
    // A random usable member, or null.
    mox2::world::ISpawnPoint* getSpawnPoint(bool ai);
    // Team t may use the group: its owner, or either team when any team may.
    bool serves(std::int32_t team) const { return m_team == team || (m_anyTeam && (team == 1 || team == 2)); }

    std::int32_t m_team = -1;
    mox2::Vec3 m_pos;
    std::string m_icon;
    bool m_active = true;
    bool m_enableToChangeTeam = true;
    std::vector<mox2::world::ISpawnPoint*> m_spawnPoints;
    bool m_posDirty = true;
    bool m_posFixed = false;
    bool m_onlyForAI = false;
    bool m_onlyForHuman = false;
    bool m_humansAllowed = true;
    bool m_team1BotsAllowed = true;
    bool m_team2BotsAllowed = true;
    bool m_anyTeam = false;
};

class QZSpawnPointManager final : public mox2::world::ISpawnPointManager,
                                  public mox2::world::NetworkableBase,
                                  public ISpawnPointManagerFace {
public:
    struct SPLine {
        const mox2::Vec3* from;
        const mox2::Vec3* to;
        std::uint32_t colour;
    };
    struct SGSTATE {
        std::int32_t spawnPoints = 0;
        std::int32_t group = 0;
        std::int32_t team = 0;
        std::uint8_t active = 0;
        std::uint8_t x = 0;
        std::uint8_t z = 0;
    };
    struct SGStateFrame {
        std::int32_t lowestRollingGroup = 0;
        std::vector<SGSTATE> states;
    };
    // Draws a raw value; the C library's rand() unless a test gives its own.
    using RandomSource = std::function<int()>;

    QZSpawnPointManager();
    ~QZSpawnPointManager() override;
    QZSpawnPointManager(const QZSpawnPointManager&) = delete;
    QZSpawnPointManager& operator=(const QZSpawnPointManager&) = delete;

    static mox2::IBase* create(unsigned int iid, mox2::IBase* outer)
    {
        return mox2::ClassFactory<QZSpawnPointManager, mox2::world::ISpawnPointManager>::create(iid, outer);
    }

    // One count for all faces.
    int addRef() override { return ++m_refCount; }
    int release() override;
    mox2::IBase* queryInterface(unsigned int iid) const override;

    bool add(mox2::world::ISpawnPoint* point) override;
    bool remove(const mox2::world::ISpawnPoint* point) override;
    void removeAll() override;

    // The networkable part.
    bool init(void* object) override;
    void updateStateMask(unsigned* mask) override;
    bool getNetUpdate(mox2::io::BitStream& stream, mox2::io::BaseLineData* baseline, unsigned mask,
                      int precision) override;
    void setNetUpdate(mox2::io::BitStream& stream, float time, bool reset, mox2::io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 37; }

    void setGroup(std::uint32_t n);
    std::int32_t getGroup() const { return m_group; }
    QZSpawnGroup* getGroupPtr() { return getSpawnGroup(m_group); }
    QZSpawnGroup* getSpawnGroup(std::int32_t n) override;
    void removeGroup(std::int32_t n);
    std::list<std::int32_t>& getGroupsForTeam(std::int32_t team, bool ai);
    bool canTeamGetAnySpawnGroup(std::int32_t team);
    std::int32_t getRollingGroup() const { return m_rollingGroup; }
    // The number the next rolling group gets, past 255 the lowest free one
    // from 128; -1 when every number up to 255 is held.
    std::int32_t takeRollingGroup();
    std::int32_t getRollingGroupForSpawnPointWithSameParent(mox2::world::ISpawnPoint* point);
    void makeAverageGroupPositionDirty(std::int32_t n);
    // A new round: every point is free again, whatever it took last round.
    void forgetLastSpawns();
    const std::map<std::uint32_t, std::unique_ptr<QZSpawnGroup>>& groups() const { return m_groups; }
    const std::vector<mox2::world::ISpawnPoint*>& spawnPoints() const { return m_spawnPoints; }

    ObjectSpawnerList* getObjectSpawner(std::uint32_t id) override;
    void addObjectSpawner(std::uint32_t id, mox2::world::ObjectSpawner* spawner) override;
    void removeObjectSpawner(mox2::world::ObjectSpawner* spawner) override;
    std::int32_t getSpawnGroupTeam(const QZSpawnGroup* group) const override { return group ? group->m_team : -1; }
    void setSpawnGroupTeam(QZSpawnGroup* group, std::int32_t team) override;
    bool getSpawnGroupEnableToChangeTeam(const QZSpawnGroup* group) const override
    {
        return group && group->m_enableToChangeTeam;
    }
    bool getSpawnPointEnabled(const mox2::world::ISpawnPoint* point) const override;
    void setSpawnPointEnabled(mox2::world::ISpawnPoint* point, bool enabled) override;

    void showDummy(bool on);
    bool getShowDummy() const { return m_showDummy; }
    const std::string& getSoldierDummyGeometry() const { return m_soldierDummyGeometry; }
    void showObjectSpawner(bool on);
    void createLines();
    void renderLines() {}
    const std::vector<SPLine>& lines() const { return m_lines; }
    std::string listSpawnPoints() const;
    std::string listControlPoints() const;
    std::string listObjectSpawners() const;

    // The history ring (null before init) and its newest frame.
    const SGStateFrame* history() const { return m_history.get(); }
    const SGStateFrame& newestFrame() const { return m_history[m_newestIndex]; }

    void setRandomSource(RandomSource source) { m_random = std::move(source); }
    int drawRandom() const { return m_random(); }

    static constexpr std::int32_t m_minRollingNbr = 128;
    static std::uint32_t m_bitsWrittenThisFrame;
    static std::uint32_t m_bitsReadThisFrame;

private:
    void sampleFrame(SGStateFrame& frame, bool forceInactiveWhenEmpty);
    // The lowest number from 128 on that no group holds, or -1 past 255.
    std::int32_t lowestFreeRollingNumber() const;

    std::int32_t m_refCount = 1;
    std::vector<mox2::world::ISpawnPoint*> m_spawnPoints;
    std::map<std::uint32_t, ObjectSpawnerList> m_objectSpawners;
    std::map<std::uint32_t, std::unique_ptr<QZSpawnGroup>> m_groups;
    std::int32_t m_group = 0;
    std::list<std::int32_t> m_groupList;
    bool m_showDummy = false;
    std::string m_soldierDummyGeometry = "soldier_spawn";
    std::string m_vehicleDummyGeometry = "vehicle_spawn";
    std::vector<SPLine> m_lines;
    bool m_linesCreated = false;
    std::int32_t m_rollingGroup = m_minRollingNbr;
    std::unique_ptr<SGStateFrame[]> m_history;
    RandomSource m_random;
};

// The installed spawn point manager when it is the game's, else null.
QZSpawnPointManager* getQZSpawnPointManager();
// Whether the running game is a game server.
bool isGameServer();

} // namespace vorn::qz
