/*
 * Keeps one player's live state in private fields and shows it to the world, the network and the
 * scoring code through several base interfaces of the same object. fillSnapshot takes a
 * PlayerNetState to fill, and m_history holds a ring of such snapshots that netState reads back by
 * index. Score counters and some of the per-template counts exist twice, once for the round and
 * once as totals. Vehicles, cameras, soldier and render view are plain pointers on which the
 * inline setters take no reference, while the action buffer and the snapshot ring are owned.
 * Simple setters store the value at once, with no notification to other objects.
 */
#pragma once
// The game's record of one player, human or bot: who the player is, what it
// controls, its score counters and statistics, and its replicated state.
// It is the only IPlayer of the system; the world reads it through
// IPlayerRecord, the network library through INetPlayer, the score manager
// through mox2::world::IScorePlayer.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "net/connection/PlayerAction.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {
class ICameraObject;
}
namespace vorn::mox2::rend {
class IRenderView;
}

namespace vorn::qz {

inline constexpr std::uint32_t CID_FlagTemplate = 38042;

// One replicated state snapshot of a player.
struct PlayerNetState {
    float time = 0.0f;
    mox2::world::ScoreCounters counters;
    std::int32_t team = 0;
    std::int32_t medals[3] = {0, 0, 0};
    std::int32_t viewMode = 0;
    std::int32_t spawnGroup = 0;
    bool tagged = false;
    bool callForMedic = false;
    bool fireHeld = false;
    bool altFireHeld = false;
    bool spectator = false;
    // A whole number, while the live m_spawnDelay is a float: fractions of a delay do not survive
    // in a snapshot, and two delays that convert to the same integer look equal.
    std::int32_t spawnDelay = 0;
    // setPing caps the live value at 1023, the largest number that fits ten bits (2^10 - 1).
    std::int32_t ping = 0;
    // One byte against a float in m_timeOutsideWorld, so a snapshot holds whole numbers from 0 to
    // 255 at most.
    std::uint8_t timeOutsideWorld = 0;
    // One byte, while m_kit is a 32-bit integer: a kit number above 255 has no representation
    // here.
    std::uint8_t kit = 0;
    bool outsideHudOffset = false;
};

// Per-template counts; they wrap at 65536.
using TemplateCountMap = std::map<std::int32_t, std::uint16_t>;

// With five bases, a pointer to one face generally has another address than a pointer to the next.
// Go from face to face by a typed cast or queryInterface; passing one through void* and reading it
// as another face breaks.
class QZPlayer : public mox2::world::IPlayer,
                 public mox2::world::NetworkableBase,
                 public mox2::world::IPlayerRecord,
                 public INetPlayer,
                 public mox2::world::IScorePlayer {
public:
    // State mask bits of the replicated record.
    enum StateBit : unsigned {
        // Each value is one distinct bit, so the marks of several fields can be joined with | in a
        // single unsigned mask. 0x1 and 0x8000 have no name in this list.
        SBSpawnGroup = 0x2,
        SBTagged = 0x4,
        SBDeaths = 0x8,
        SBKills = 0x10,
        SBCaptures = 0x20,
        SBDefences = 0x40,
        SBAttacks = 0x80,
        SBTeamKills = 0x100,
        SBScore = 0x200,
        SBCallForMedic = 0x400,
        SBSpawnDelay = 0x800,
        SBFireHeld = 0x1000,
        SBAltFireHeld = 0x2000,
        SBPing = 0x4000,
        SBCamera = 0x10000,
        SBTimeOutsideWorld = 0x20000,
        // The three medal bits are adjacent, so the bit for place p (0 to 2) is SBMedal1 << p: for
        // p = 2 that is 0x40000 << 2 = 0x100000, which is SBMedal3. Moving one of them breaks that
        // relation.
        SBMedal1 = 0x40000,
        SBMedal2 = 0x80000,
        SBMedal3 = 0x100000,
        SBKit = 0x200000,
        SBSpectator = 0x400000,
    };
    static constexpr int kMinimumBitSize = 48;

    QZPlayer();
    ~QZPlayer() override;
    // Copying is deleted because each object carries its own reference count and owns its action
    // buffer and snapshots; a copied count would not match the references really held.
    QZPlayer(const QZPlayer&) = delete;
    QZPlayer& operator=(const QZPlayer&) = delete;

    // IBase, one count for every face.
    int addRef() override;
    int release() override;
    mox2::IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override;

    // IPlayer
    void setName(const std::string& name) override;
    const std::string& getName() override { return m_name; }
    void setFlags(const mox2::Flag32Bits<IPlayer>& flags) override;
    bool testFlags(const mox2::Flag32Bits<IPlayer>& flags) override;
    // Empty, so a world update pass that reaches a player changes nothing; the player's own time
    // step is the separate update(float).
    void handleUpdate(float, unsigned int) override {}
    mox2::world::UpdateFreqencyType getUpdateFrequencyType() override { return m_updateFrequencyType; }
    void setUpdateFrequencyType(mox2::world::UpdateFreqencyType type) override { m_updateFrequencyType = type; }
    bool handleInput(const mox2::io::PlayerInput& input, float dt) override;
    mox2::world::ICameraObject* getCamera() override { return m_camera; }
    mox2::world::IObject* getVehicle() override { return m_vehicle; }
    bool setVehicle(mox2::world::IObject* vehicle, int inputId) override;
    int getInputId() override { return m_inputId; }
    int getId() override { return m_id; }
    void setId(int id) override;
    void setIsRemote(bool remote) override { m_remote = remote; }
    bool getIsRemote() override { return m_remote; }
    void setIsAIPlayer(bool ai) override { m_ai = ai; }
    bool getIsAIPlayer() override { return m_ai; }
    // Derived from team number 3 and not from m_spectatorFlag, which getSpectatorFlag returns. The
    // two are stored apart, so code that changes one must not expect the other to follow.
    bool isSpectator() override { return m_team == 3; }
    mox2::world::IObject* getReturnVehicleObject() override;
    // Stores the plain pointer without a reference, so the camera has to outlive its use here or
    // be replaced by null first.
    void setCamera(mox2::world::ICameraObject* camera) override { m_camera = camera; }
    mox2::world::IObject* getSoldierVehicle() override { return m_soldierVehicle; }
    // QZSoldier::enter calls this right after setVehicle. QZSoldier::exitPlayer does not call it
    // with null, so do not take a non-null value as proof that the player is controlling the
    // soldier now.
    void setSoldierVehicle(mox2::world::IObject* soldier) override { m_soldierVehicle = soldier; }

    // Networkable
    bool init(void* object) override;
    void updateStateMask(unsigned* mask) override;
    bool getNetUpdate(mox2::io::BitStream& stream, mox2::io::BaseLineData* baseline, unsigned mask,
                      int precision) override;
    void setNetUpdate(mox2::io::BitStream& stream, float time, bool reset,
                      mox2::io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return kMinimumBitSize; }

    // IPlayerRecord and mox2::world::IScorePlayer
    int getTeam() const override { return m_team; }
    bool isAlive() const override { return m_alive; }
    bool isConnected() const override { return m_connected; }
    // The score, kill and death getters read the round counters; the running totals are reached
    // through getTotalScores.
    int getScore() const override { return m_round.m_score; }
    int getKills() const override { return m_round.m_kills; }
    int getDeaths() const override { return m_round.m_deaths; }
    double getConnectionTime() const override { return m_connectTime; }
    mox2::world::IObject* getFreeCamera() const override { return m_freeCamera; }
    // Hands out the live counters by reference, so a caller's write changes the player at once
    // with no setter in between.
    mox2::world::ScoreCounters& getRoundScores() override { return m_round; }
    mox2::world::ScoreCounters& getTotalScores() override { return m_total; }

    // INetPlayer
    ActionBuffer* getActionBuffer() override { return m_actionBuffer.get(); }

    void update(float seconds);
    bool _setVehicle(mox2::world::IObject* object, int inputId);
    void clearObjectList();
    void buildObjectList(mox2::world::IObject* object, int inputId);
    // This is the live list and not a copy: do not hold iterators across a call that changes it.
    const std::list<mox2::world::IObject*>& getObjectList() const { return m_objectList; }
    void setTeam(int team);
    void setAutoReload(bool on);
    bool getAutoReload() const { return m_autoReload; }
    void setDefaultVehicle(mox2::world::IObject* object);
    mox2::world::IObject* getDefaultVehicle() const { return m_defaultVehicle; }
    void setDefaultCamera(mox2::world::IObject* object);
    void setIsConnected(bool connected);
    void setVehicleHp(float hp);
    float getVehicleHp();
    void setCallForMedic(bool) {}
    void setCallForEngineer(bool) {}

    // Statistics
    void addVehicleDestroyed(std::int32_t templateId);
    void addBulletsFired(std::int32_t templateId);
    void addBulletsGivingDamage(std::int32_t templateId);
    void addKillsWithWeapon(std::int32_t templateId);
    void addDestroyedVehicleWithWeapon(std::int32_t vehicleId, std::int32_t weaponId);
    // These setters replace a count and do not add to it: 5 followed by 3 leaves 3. operator[]
    // creates the entry for a template id that is not yet in the map.
    void setVehicleDestroyed(std::int32_t templateId, std::uint16_t count) { m_vehiclesDestroyed[templateId] = count; }
    void setBulletsFired(std::int32_t templateId, std::uint16_t count) { m_shotsFired[templateId] = count; }
    void setBulletsGivingDamage(std::int32_t templateId, std::uint16_t count) { m_hits[templateId] = count; }
    void setKillsWithWeapon(std::int32_t templateId, std::uint16_t count) { m_killsWithWeapon[templateId] = count; }
    void setDestroyedVehicleWithWeapon(std::int32_t vehicleId, std::int32_t weaponId, std::uint16_t count)
    {
        // The vehicle id selects the inner map and the weapon id the count inside it; both levels
        // are created on first use. Swapping the two ids compiles, since both are 32-bit integers,
        // but files the count under the wrong key.
        m_destroyedVehicleWithWeapon[vehicleId][weaponId] = count;
    }
    // The three total setters leave the round maps alone, so restoring saved totals does not
    // disturb the round.
    void setTotVehicleDestroyed(std::int32_t templateId, std::uint16_t count) { m_totVehiclesDestroyed[templateId] = count; }
    void setTotBulletsFired(std::int32_t templateId, std::uint16_t count) { m_totShotsFired[templateId] = count; }
    void setTotBulletsGivingDamage(std::int32_t templateId, std::uint16_t count) { m_totHits[templateId] = count; }
    const TemplateCountMap& getVehiclesDestroyed() const { return m_vehiclesDestroyed; }
    const TemplateCountMap& getBulletsFired() const { return m_shotsFired; }
    const TemplateCountMap& getBulletsGivingDamage() const { return m_hits; }
    const TemplateCountMap& getKillsWithWeapon() const { return m_killsWithWeapon; }
    const std::map<std::int32_t, TemplateCountMap>& getDestroyedVehicleWithWeapon() const
    {
        return m_destroyedVehicleWithWeapon;
    }
    const TemplateCountMap& getTotVehiclesDestroyed() const { return m_totVehiclesDestroyed; }
    const TemplateCountMap& getTotBulletsFired() const { return m_totShotsFired; }
    const TemplateCountMap& getTotBulletsGivingDamage() const { return m_totHits; }
    void resetStats();
    // Writes "save/<folder>/<number>/<name>.con"; false when nothing was
    // written (a folder or name that is not one plain path component, no
    // driver, or a file that does not open).
    bool saveStats(const std::string& folder, int number, const std::string& name);
    void debugStats();

    // Plain fields the game server reads and changes.
    const std::string& getSoldierTemplateName() const { return m_soldierTemplateName; }
    void setSoldierTemplateName(const std::string& name) { m_soldierTemplateName = name; }
    int getSkin() const { return m_skin; }
    void setSkin(int skin) { m_skin = skin; }
    int getKit() const { return m_kit; }
    void setKit(int kit) { m_kit = kit; }
    int getSpawnGroup() const { return m_spawnGroup; }
    void setSpawnGroup(int group) { m_spawnGroup = group; }
    float getSpawnDelay() const { return m_spawnDelay; }
    void setSpawnDelay(float seconds) { m_spawnDelay = seconds; }
    void setIsAlive(bool alive) { m_alive = alive; }
    bool getHasFlag() const { return m_hasFlag; }
    void setHasFlag(bool carries) { m_hasFlag = carries; }
    // Set while the player's soldier sits in a seat where he uses his own
    // weapons: the replication then keeps the soldier as what he controls.
    bool getInArmedSeat() const { return m_inArmedSeat != 0; }
    void setInArmedSeat(bool on) { m_inArmedSeat = on ? 1 : 0; }
    float getTimeOutsideWorld() const { return m_timeOutsideWorld; }
    void setTimeOutsideWorld(float seconds) { m_timeOutsideWorld = seconds; }
    float getHitIndicationTime() const { return m_hitIndicationTime; }
    void setHitIndicationTime(float seconds) { m_hitIndicationTime = seconds; }
    bool getTagged() const { return m_tagged; }
    void setTagged(bool on) { m_tagged = on; }
    bool getFireHeld() const { return m_fireHeld; }
    void setFireHeld(bool on) { m_fireHeld = on; }
    bool getAltFireHeld() const { return m_altFireHeld; }
    void setAltFireHeld(bool on) { m_altFireHeld = on; }
    bool getScoreBoardHeld() const { return m_scoreBoardHeld; }
    void setScoreBoardHeld(bool on) { m_scoreBoardHeld = on; }
    bool getCallForMedic() const { return m_callForMedic; }
    std::uint16_t getPing() const { return m_ping; }
    // At most 1023 ms.
    void setPing(std::uint16_t ms) { m_ping = ms > 1023 ? 1023 : ms; }
    bool getAppliedThisFrame() const { return m_appliedThisFrame; }
    void setAppliedThisFrame(bool on) { m_appliedThisFrame = on; }
    int getBufferedActionCount() const { return m_bufferedActionCount; }
    void setBufferedActionCount(int count) { m_bufferedActionCount = count; }
    int getPendingTeamKill() const { return m_pendingTeamKill; }
    void setPendingTeamKill(int value) { m_pendingTeamKill = value; }
    int getTeamKillCount() const { return m_teamKillCount; }
    void setTeamKillCount(int count) { m_teamKillCount = count; }
    int getUnpaidTeamKillPenalties() const { return m_unpaidTeamKillPenalties; }
    void setUnpaidTeamKillPenalties(int count) { m_unpaidTeamKillPenalties = count; }
    const std::string& getKickReason() const { return m_kickReason; }
    void setKickReason(const std::string& reason) { m_kickReason = reason; }
    // A kind outside 0 to 2 reads as 0.0, which is also the start value, so the result does not
    // tell a bad kind from one without a stored time.
    float getLastVoteTime(int kind) const { return kind >= 0 && kind < 3 ? m_lastVoteTime[kind] : 0.0f; }
    void setLastVoteTime(int kind, float time)
    {
        // Guards the three-element array: a kind of -1 or 3 is dropped without a sign to the
        // caller.
        if (kind >= 0 && kind < 3)
            m_lastVoteTime[kind] = time;
    }
    double getLastItemActionTime() const { return m_lastItemActionTime; }
    void setLastItemActionTime(double time) { m_lastItemActionTime = time; }
    float getLastEntryToggleTime() const { return m_lastEntryToggleTime; }
    void setLastEntryToggleTime(float time) { m_lastEntryToggleTime = time; }
    int getReturnVehicle() const { return m_returnVehicle; }
    void setReturnVehicle(int id)
    {
        m_returnVehicle = id;
        // The cached object belongs to the former id. Without this reset a later lookup could hand
        // back the old vehicle for the new id.
        m_returnVehicleCache = nullptr;
    }
    int getReturnSeat() const { return m_returnSeat; }
    void setReturnSeat(int seat) { m_returnSeat = seat; }
    mox2::rend::IRenderView* getRenderView() const { return m_renderView; }
    void setRenderView(mox2::rend::IRenderView* view) { m_renderView = view; }
    std::uint32_t getFlagWord() const { return m_flags; }
    bool getSpectatorFlag() const { return m_spectatorFlag; }
    // place counts from zero, so 0, 1 and 2 are valid and other values give 0 medals.
    int getMedals(int place) const { return place >= 0 && place < 3 ? m_medals[place] : 0; }
    void setMedals(int place, int count)
    {
        if (place >= 0 && place < 3)
            m_medals[place] = count;
    }
    // The mask folds any index into 0 to 15, so a running counter can be passed as it is: 17 reads
    // slot 1 and -1 reads slot 15. The reference points into the ring, so its contents change when
    // that slot is written again.
    const PlayerNetState& netState(int index) const { return m_history[index & 15]; }
    // Seconds played, carried across maps by the Evolution.
    double getPlayingTime() const { return m_playingTime; }
    void setPlayingTime(double seconds) { m_playingTime = seconds; }
    // The identity string of the player's connection; empty without one.
    const std::string& getIdentity() const { return m_identity; }
    void setIdentity(const std::string& identity) { m_identity = identity; }

    // Bits of all player records written and read.
    static std::uint32_t m_bitsWrittenThisFrame;
    static std::uint32_t m_bitsReadThisFrame;

private:
    // Const, so taking a snapshot cannot alter the live fields; the result goes into the caller's
    // state.
    void fillSnapshot(PlayerNetState& state) const;
    // Takes a round map with its total counterpart, as m_shotsFired with m_totShotsFired. Passing
    // maps of two different kinds would mix their statistics without any type error.
    void countIn(TemplateCountMap& round, TemplateCountMap& total, std::int32_t templateId);

    // Starts at 1, so whoever constructs the player already holds a reference and owes one release
    // for it.
    int m_refCount = 1;
    std::int32_t m_id = -1;
    std::string m_name;
    std::uint32_t m_flags = 0;
    mox2::world::UpdateFreqencyType m_updateFrequencyType = mox2::world::UFT_DEFAULT;
    mox2::world::IObject* m_vehicle = nullptr;
    // -1 stands for no control position: QZSoldier::exitPlayer passes it when it hands the player
    // to his free camera.
    std::int32_t m_inputId = -1;
    mox2::world::ICameraObject* m_camera = nullptr;
    mox2::world::IObject* m_soldierVehicle = nullptr;
    mox2::world::IObject* m_defaultVehicle = nullptr;
    mox2::world::IObject* m_freeCamera = nullptr;
    mox2::rend::IRenderView* m_renderView = nullptr;
    std::int32_t m_returnVehicle = -1;
    std::int32_t m_returnSeat = -1;
    // Valid for the current m_returnVehicle and no other. Code that writes the id directly,
    // without setReturnVehicle, has to clear this too.
    mox2::world::IObject* m_returnVehicleCache = nullptr;
    bool m_ai = false;
    bool m_alive = false;
    bool m_hasFlag = false;
    std::uint8_t m_inArmedSeat = 0;
    bool m_remote = false;
    bool m_connected = false;
    double m_connectTime = -1.0;
    // Starts at -1, so isSpectator is false for a player who has no team yet.
    std::int32_t m_team = -1;
    std::int32_t m_skin = 1;
    std::int32_t m_kit = 0;
    std::string m_soldierTemplateName;
    std::int32_t m_spawnGroup = 0;
    // Starts below zero, so a delay that was never set can be told from a delay of 0.
    float m_spawnDelay = -1.0f;
    // Far in the past, so a test on the time since the last action passes before the first one: at
    // time 10 the difference is 100009.
    double m_lastItemActionTime = -99999.0;
    float m_lastEntryToggleTime = -99999.0f;
    float m_timeOutsideWorld = 0.0f;
    float m_hitIndicationTime = 0.0f;
    bool m_fireHeld = false;
    bool m_altFireHeld = false;
    bool m_scoreBoardHeld = false;
    bool m_tagged = false;
    bool m_callForMedic = false;
    bool m_spectatorFlag = false;
    std::uint16_t m_ping = 0;
    bool m_appliedThisFrame = false;
    std::int32_t m_bufferedActionCount = 0;
    bool m_autoReload = false;
    std::int32_t m_pendingTeamKill = -1;
    std::int32_t m_teamKillCount = 0;
    std::int32_t m_unpaidTeamKillPenalties = 0;
    std::string m_kickReason;
    double m_playingTime = 0.0;
    std::string m_identity;
    float m_lastVoteTime[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<ActionBuffer> m_actionBuffer;
    std::list<mox2::world::IObject*> m_objectList;

    mox2::world::ScoreCounters m_round;
    mox2::world::ScoreCounters m_total;
    std::int32_t m_medals[3] = {0, 0, 0};
    TemplateCountMap m_vehiclesDestroyed;
    TemplateCountMap m_shotsFired;
    TemplateCountMap m_hits;
    TemplateCountMap m_killsWithWeapon;
    // Keyed by vehicle template first and weapon template second, in the argument order of
    // setDestroyedVehicleWithWeapon.
    std::map<std::int32_t, TemplateCountMap> m_destroyedVehicleWithWeapon;
    TemplateCountMap m_totVehiclesDestroyed;
    TemplateCountMap m_totShotsFired;
    TemplateCountMap m_totHits;

    // netState indexes this with & 15, so the array must hold at least 16 snapshots. If the ring
    // length changes, the mask there has to change with it, and a mask works only for a power of
    // two.
    std::unique_ptr<PlayerNetState[]> m_history;
};

// The record behind a player (every IPlayer is one); null stays null.
QZPlayer* getQZPlayer(mox2::world::IPlayer* player);

} // namespace vorn::qz
