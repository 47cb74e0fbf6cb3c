/*
 * Holds one player's state: the object it controls and the input passed on to it, a history of
 * network snapshots, and the round and total statistics. For sending, updateStateMask takes a
 * snapshot of the live members and raises a bit per changed field, then getNetUpdate writes the
 * fields the mask names from the newest snapshot. For receiving, setNetUpdate reads those fields
 * in the same order into a history entry and copies them to the live members. The constructor
 * fills the first entry through init, so that the first comparison has something to compare with.
 */
#include "game/objects/services/QZPlayer.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <typeinfo>

#include "core/classes/KeptCast.h"
#include "core/system/PreciseClock.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/module/WorldModule.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IGame.h"
#include "game/objects/soldier/ISoldierSettings.h"
#include "io/files/File.h"
#include "io/files/PathCheck.h"
#include "net/bitstream/BitStream.h"

namespace vorn::qz {

using mox2::io::BitStream;
using mox2::io::PlayerInput;
using mox2::world::ICameraObject;
using mox2::world::IObject;
using mox2::world::IPlayerControlObject;

// Static, so all players add to the same two totals. A record that getNetUpdate fails is not
// counted as written.
std::uint32_t QZPlayer::m_bitsWrittenThisFrame = 0;
std::uint32_t QZPlayer::m_bitsReadThisFrame = 0;

namespace {

constexpr mox2::world::TemplateMessage kMessageLeaving = static_cast<mox2::world::TemplateMessage>(5);
constexpr mox2::world::TemplateMessage kMessageEntered = static_cast<mox2::world::TemplateMessage>(4);

IPlayerControlObject* controlObjectOf(IObject* object)
{
    // Starts at the object itself and climbs through its parents, so the nearest player-control
    // object wins and a part deep inside a vehicle finds the one above it.
    for (IObject* o = object; o; o = o->m_parent)
        if (auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(mox2::world::IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

std::uint32_t templateClassOf(const IObject* object)
{
    // 0 stands for no object as well as for an object without a template, so callers can compare
    // class ids without a null check.
    return object && object->m_template ? object->m_template->getClassID() : 0;
}

mox2::world::NetworkableObjectBase* networkableObjectOf(IObject* object)
{
    // Null comes back when any step fails: no object, no networkable part, no such interface on
    // it, or a part of another class.
    if (!object || !object->m_networkable)
        return nullptr;
    mox2::IBase* part = object->m_networkable->queryInterface(mox2::io::IID_INetworkableObject);
    return part ? mox2::keptCast<mox2::world::NetworkableObjectBase>(part) : nullptr;
}

mox2::world::IArmor* armorOf(IObject* object)
{
    if (!object)
        return nullptr;
    return static_cast<mox2::world::IArmor*>(
        object->queryComponent(mox2::world::IID_IArmor, mox2::world::IID_IArmor));
}

mox2::world::ISoldierSettings* soldierOf(IObject* object)
{
    // The template's class id decides whether the object is cast at all; a null object has class
    // id 0 and ends here too.
    if (templateClassOf(object) != mox2::world::CID_QZSoldierTemplate)
        return nullptr;
    return mox2::keptCast<mox2::world::ISoldierSettings>(object);
}

// Whole seconds of a time that may be anything; outside the int range 0.
int wholeSeconds(float seconds)
{
    const float whole = std::floor(seconds);
    // The test is written as a negated range so that NaN, which fails every comparison, also gives
    // 0. The upper bound is exclusive because 2147483648 is one more than an int can hold. Since
    // floor rounds down, 7.9 gives 7 and -0.5 gives -1.
    if (!(whole > -2147483648.0f && whole < 2147483648.0f))
        return 0;
    return static_cast<int>(whole);
}

int clampTo(int value, int high)
{
    return value < 0 ? 0 : (value > high ? high : value);
}

// One count more; counts wrap at 65536.
void bump(TemplateCountMap& map, std::int32_t key)
{
    // A key not yet in the map is created with count 0 first, so its first bump gives 1.
    ++map[key];
}

} // namespace

QZPlayer::QZPlayer() : m_actionBuffer(std::make_unique<ActionBuffer>())
{
    // If the history cannot be allocated the player still exists, and updateStateMask,
    // getNetUpdate and setNetUpdate return early on the null m_history.
    init(nullptr);
    m_priority = -1.0f;
    setFlags(mox2::world::PFHasUpdate);
}

QZPlayer::~QZPlayer()
{
    m_actionBuffer.reset();
    m_history.reset();
}

int QZPlayer::addRef()
{
    return ++m_refCount;
}

// The last release deletes the object, so a player under reference counting must come from new.
// The count is a member and gone after the delete, hence the literal 0.
int QZPlayer::release()
{
    if (--m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

mox2::IBase* QZPlayer::queryInterface(unsigned int iid) const
{
    // Each answer is cast to the base asked for before it becomes an IBase pointer, because with
    // several bases the address depends on the base. The reference count is not raised here.
    auto* self = const_cast<QZPlayer*>(this);
    if (iid == mox2::IID_IBase || iid == mox2::world::IID_IPlayer)
        return static_cast<mox2::world::IPlayer*>(self);
    if (iid == mox2::io::IID_INetworkable)
        return static_cast<mox2::world::NetworkableBase*>(self);
    return nullptr;
}

unsigned int QZPlayer::getClassID() const
{
    return mox2::world::CID_QZPlayer;
}

void QZPlayer::setName(const std::string& name)
{
    if (mox2::world::IPlayerManager* players = mox2::world::playerManager) {
        // A name the manager already finds, be it another player's or this one's own, leaves
        // everything unchanged. The manager is told before m_name is written, so the old name can
        // still be read from the player during renamePlayer. Without a manager the name is set
        // with no check for duplicates.
        if (players->getPlayerFromName(name))
            return;
        players->renamePlayer(this, name);
    }
    m_name = name;
}

void QZPlayer::setFlags(const mox2::Flag32Bits<IPlayer>& flags)
{
    // Clearing comes last: a bit present in both raise and clear ends up cleared.
    m_flags = (m_flags | flags.raise) & ~flags.clear;
}

bool QZPlayer::testFlags(const mox2::Flag32Bits<IPlayer>& flags)
{
    // True when all raise bits are set and none of the clear bits is; two empty sets therefore
    // give true.
    return (m_flags & flags.raise) == flags.raise && (m_flags & flags.clear) == 0;
}

void QZPlayer::setId(int id)
{
    // -1 means no id yet. The first real id sticks and later calls are ignored.
    if (m_id == -1)
        m_id = id;
}

bool QZPlayer::handleInput(const PlayerInput& input, float dt)
{
    // The result tells whether there was an object to take the input.
    if (!m_vehicle)
        return false;
    // The filter applies only away from the default vehicle and when the camera asks for it. It
    // splits the input between steering and looking around, and works on a copy because the
    // caller's input is const.
    if (m_vehicle != m_defaultVehicle && m_camera && m_camera->getToggleMouseLook()) {
        PlayerInput filtered = input;
        // While the mouse-look input is above 0.5 the pitch, roll and yaw axes are zeroed, so the
        // vehicle is not steered while the player looks around. Otherwise the two look axes are
        // zeroed and steering passes through.
        if (filtered.isEnabled(mox2::io::PIMouseLook) && filtered.value(mox2::io::PIMouseLook) > 0.5f) {
            filtered.setInput(mox2::io::PIPitch, 0.0f);
            filtered.setInput(mox2::io::PIRoll, 0.0f);
            filtered.setInput(mox2::io::PIYaw, 0.0f);
        } else {
            filtered.setInput(mox2::io::PIMouseLookX, 0.0f);
            filtered.setInput(mox2::io::PIMouseLookY, 0.0f);
        }
        m_vehicle->handlePlayerInput(this, filtered, dt);
        return true;
    }
    m_vehicle->handlePlayerInput(this, input, dt);
    return true;
}

bool QZPlayer::setVehicle(IObject* vehicle, int inputId)
{
    // Nothing is done when both object and input id stay the same. A new input id on the same
    // object is a real change: the object gets the leaving and entering messages again.
    if ((vehicle == m_vehicle && inputId == m_inputId) || (!vehicle && !m_vehicle))
        return true;
    if (!_setVehicle(vehicle, inputId))
        return false;
    m_inputId = inputId;
    // The old list must be cleared before the new one is built. An object in both lists would
    // otherwise get this player's id first and then lose it to the -1 that clearObjectList writes.
    clearObjectList();
    if (m_vehicle)
        buildObjectList(m_vehicle, inputId);
    return true;
}

bool QZPlayer::_setVehicle(IObject* object, int inputId)
{
    IPlayerControlObject* pco = object ? controlObjectOf(object) : nullptr;
    // An object with no player-control object at or above it is treated like null. The call still
    // succeeds, so setVehicle goes on to empty the object list.
    if (!pco) {
        m_vehicle = nullptr;
        m_camera = nullptr;
        return true;
    }
    if (m_vehicle) {
        // The leaving messages go out while m_vehicle still names the old object, and the entering
        // messages once it names the new one. A handler that asks the player for its vehicle thus
        // finds the object the message is about.
        m_vehicle->handleMessage(kMessageLeaving, this);
        m_vehicle->handleMessage(mox2::world::TM_PLAYER_LEFT, this);
    }
    m_inputId = inputId;
    m_vehicle = object;
    m_vehicle->handleMessage(mox2::world::TM_PLAYER_ENTERED, this);
    m_vehicle->handleMessage(kMessageEntered, this);
    const mox2::world::CameraList& cameras = pco->getCameras();
    if (!cameras.empty())
        m_camera = cameras.front();
    return true;
}

void QZPlayer::clearObjectList()
{
    // -1 marks a part as owned by no player. This has to run before the list is emptied, since the
    // list is the only record here of which parts were claimed.
    for (IObject* object : m_objectList)
        if (mox2::world::NetworkableObjectBase* part = networkableObjectOf(object))
            part->m_owningPlayerId = -1;
    m_objectList.clear();
}

// Claims the object's networkable part for this player and remembers the object, so that
// clearObjectList can undo it. It writes m_id, so the player needs its id before it takes a
// vehicle.
void QZPlayer::buildObjectList(IObject* object, int inputId)
{
    if (!object)
        return;
    if (object->m_networkable) {
        if (mox2::world::NetworkableObjectBase* part = networkableObjectOf(object))
            part->m_owningPlayerId = m_id;
        m_objectList.push_back(object);
    }
    // Only soldiers, and flags that are no player-control objects, are followed. Any other child
    // is left out with its whole subtree, even if something below it is networkable. An object
    // that is not networkable itself still has its children visited.
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
        const std::uint32_t kind = templateClassOf(child);
        const bool soldier = kind == mox2::world::CID_QZSoldierTemplate;
        const bool flag = kind == CID_FlagTemplate && !child->queryInterface(mox2::world::IID_IPlayerControlObject);
        if (soldier || flag)
            buildObjectList(child, inputId);
    }
}

void QZPlayer::setTeam(int team)
{
    // A spawn group chosen for one team does not carry over to another; setting the same team
    // again keeps it.
    if (team != m_team)
        m_spawnGroup = 0;
    m_team = team;
}

void QZPlayer::setAutoReload(bool on)
{
    m_autoReload = on;
    // The setting is kept in m_autoReload as well, and setDefaultVehicle hands it to a new
    // soldier, so the two calls may come in either order. A default vehicle that is no soldier is
    // passed over.
    if (mox2::world::ISoldierSettings* soldier = soldierOf(m_defaultVehicle))
        soldier->setAutoReload(on);
}

void QZPlayer::setDefaultVehicle(IObject* object)
{
    m_defaultVehicle = object;
    if (mox2::world::ISoldierSettings* soldier = soldierOf(object))
        soldier->setAutoReload(m_autoReload);
}

void QZPlayer::setDefaultCamera(IObject* object)
{
    // The control object entered may be a parent of the given object, but m_freeCamera keeps the
    // object as given. Null enters nothing and clears the free camera.
    if (IPlayerControlObject* pco = object ? controlObjectOf(object) : nullptr)
        pco->enter(this, false);
    m_freeCamera = object;
}

void QZPlayer::setIsConnected(bool connected)
{
    m_connected = connected;
    // Stamped on each call with true; a disconnect leaves the last connect time in place.
    if (connected)
        m_connectTime = mox2::getPreciseTime();
}

IObject* QZPlayer::getReturnVehicleObject()
{
    if (m_returnVehicle == -1)
        return nullptr;
    // The id is resolved on first use. A lookup that finds nothing leaves the cache null, so the
    // next call tries again. A filled cache is returned without comparing it to the id, so a
    // change of m_returnVehicle needs the cache cleared with it.
    if (!m_returnVehicleCache && mox2::world::objectManager)
        m_returnVehicleCache = mox2::world::objectManager->getObjectFromGrid(static_cast<unsigned>(m_returnVehicle));
    return m_returnVehicleCache;
}

float QZPlayer::getVehicleHp()
{
    mox2::world::IArmor* armor = armorOf(m_vehicle);
    // -1 means no vehicle or no armour, which keeps it apart from a vehicle at 0 hit points.
    return armor ? armor->getHitPoints() : -1.0f;
}

void QZPlayer::setVehicleHp(float hp)
{
    if (mox2::world::IArmor* armor = armorOf(m_vehicle))
        armor->setHitPoints(hp);
}

void QZPlayer::update(float seconds)
{
    m_hitIndicationTime -= seconds;
    // Stops the countdown at 0: with 0.3 left, a frame of 0.5 gives 0 and not -0.2.
    if (m_hitIndicationTime < 0.0f)
        m_hitIndicationTime = 0.0f;
}

// --- Replicated state ---------------------------------------------------

bool QZPlayer::init(void*)
{
    // An existing history is kept, so a repeated call only refills the newest entry. The
    // allocation does not throw; failure is reported as false.
    if (!m_history) {
        m_history.reset(new (std::nothrow) PlayerNetState[mox2::world::kNetworkableHistorySize]);
        if (!m_history)
            return false;
    }
    PlayerNetState& state = m_history[m_newestIndex];
    fillSnapshot(state);
    // fillSnapshot leaves the team alone, so it is set here; updateStateMask then carries it from
    // entry to entry.
    state.team = m_team;
    return true;
}

// Turns the live members into the form that is compared and sent. Times are cut to whole seconds,
// so a running timer counts as changed when its second changes and not on every frame.
void QZPlayer::fillSnapshot(PlayerNetState& state) const
{
    state.counters = m_round;
    for (int i = 0; i < 3; ++i)
        state.medals[i] = m_medals[i];
    state.viewMode = m_camera ? m_camera->getViewMode() : 0;
    state.outsideHudOffset = m_camera ? m_camera->getUseOutsideHudOffset() : false;
    state.spawnGroup = m_spawnGroup < 0 ? 0 : m_spawnGroup;
    state.tagged = m_tagged;
    state.callForMedic = m_callForMedic;
    state.fireHeld = m_fireHeld;
    state.altFireHeld = m_altFireHeld;
    // Derived from team number 3, not read from m_spectatorFlag, which is where setNetUpdate
    // stores the received value.
    state.spectator = m_team == 3;
    // 7.9 seconds are stored as 7; a zero or negative delay is stored as 0.
    state.spawnDelay = m_spawnDelay > 0.0f ? wholeSeconds(m_spawnDelay) : 0;
    state.ping = m_ping;
    // The low eight bits are kept, so the value fits its byte: 44 seconds give 44, and 300 give 44
    // as well.
    state.timeOutsideWorld = static_cast<std::uint8_t>(wholeSeconds(m_timeOutsideWorld) & 0xFF);
    state.kit = static_cast<std::uint8_t>(m_kit & 0xFF);
}

void QZPlayer::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    // The last entry is bound before advanceSampleIndex supplies the slot for this frame; the
    // comparison below needs both.
    const PlayerNetState& before = m_history[m_newestIndex];
    const int index = advanceSampleIndex();
    PlayerNetState& now = m_history[index];
    fillSnapshot(now);
    now.team = before.team;
    // The bits are gathered here and then ORed into the caller's mask, so changes already waiting
    // in it stay marked.
    unsigned bits = 0;
    // The raw group against the stored one: a negative group (stored as 0)
    // raises its bit on every frame.
    if (m_spawnGroup != before.spawnGroup)
        bits |= SBSpawnGroup;
    // The counters are compared one by one because each has its own bit, so a single kill costs
    // one field and not the whole set.
    const mox2::world::ScoreCounters& a = before.counters;
    const mox2::world::ScoreCounters& b = now.counters;
    if (before.tagged != now.tagged) bits |= SBTagged;
    if (a.m_deaths != b.m_deaths) bits |= SBDeaths;
    if (a.m_kills != b.m_kills) bits |= SBKills;
    if (a.m_captures != b.m_captures) bits |= SBCaptures;
    if (a.m_defences != b.m_defences) bits |= SBDefences;
    if (a.m_attacks != b.m_attacks) bits |= SBAttacks;
    if (a.m_teamKills != b.m_teamKills) bits |= SBTeamKills;
    if (a.m_score != b.m_score) bits |= SBScore;
    if (before.callForMedic != now.callForMedic) bits |= SBCallForMedic;
    if (before.spawnDelay != now.spawnDelay) bits |= SBSpawnDelay;
    if (before.fireHeld != now.fireHeld) bits |= SBFireHeld;
    if (before.altFireHeld != now.altFireHeld) bits |= SBAltFireHeld;
    if (before.ping != now.ping) bits |= SBPing;
    if (before.viewMode != now.viewMode) bits |= SBCamera;
    if (before.timeOutsideWorld != now.timeOutsideWorld) bits |= SBTimeOutsideWorld;
    if (before.medals[0] != now.medals[0]) bits |= SBMedal1;
    if (before.medals[1] != now.medals[1]) bits |= SBMedal2;
    if (before.medals[2] != now.medals[2]) bits |= SBMedal3;
    if (before.kit != now.kit) bits |= SBKit;
    if (before.spectator != now.spectator) bits |= SBSpectator;
    *mask |= bits;
}

namespace {

// A magnitude is clamped to its field: a counter past its width would fail
// the whole record, and a failed record is retried on every packet.
void writeMagnitude(BitStream& stream, int value, int high, int bits)
{
    // The fields passed here are one bit wider than their limit needs: 255 goes into 9 bits, 1023
    // into 11. A death count of 300 is sent as 255, a negative one as 0.
    stream.writeUnsigned(static_cast<unsigned>(clampTo(value, high)), bits);
}

} // namespace

// Writes the fields the mask names from the newest snapshot, so updateStateMask has to run first
// for a current record. On false, bits already written stay in the stream; taking them back is the
// caller's part.
bool QZPlayer::getNetUpdate(BitStream& stream, mox2::io::BaseLineData*, unsigned mask, int)
{
    if (!m_history)
        return false;
    const unsigned start = stream.getWritePosition();
    const PlayerNetState& s = m_history[m_newestIndex];
    // An out-of-range index fails the record, but the fields after it are
    // still written.
    bool outOfRange = false;
    // The mask goes first because it tells the reader which fields follow. Order and widths from
    // here on must match setNetUpdate exactly: changing a field on one side alone shifts all that
    // comes after it.
    stream.writeUnsigned(mask & 0xFFFFFFu, 24);
    if (mask & SBSpawnGroup) stream.writeUnsigned(static_cast<unsigned>(s.spawnGroup) & 0x1FFu, 9);
    if (mask & SBTagged) stream.writeBool(s.tagged);
    if (mask & SBDeaths) writeMagnitude(stream, s.counters.m_deaths, 255, 9);
    if (mask & SBKills) writeMagnitude(stream, s.counters.m_kills, 1023, 11);
    if (mask & SBCaptures) writeMagnitude(stream, s.counters.m_captures, 255, 9);
    if (mask & SBDefences) writeMagnitude(stream, s.counters.m_defences, 255, 9);
    if (mask & SBAttacks) writeMagnitude(stream, s.counters.m_attacks, 255, 9);
    if (mask & SBTeamKills) writeMagnitude(stream, s.counters.m_teamKills, 255, 9);
    if (mask & SBScore) {
        const int score = s.counters.m_score;
        // Sent as sign and magnitude: -40 goes out as true and 40. The clamp to 32767 is the
        // largest value 15 bits hold.
        stream.writeBool(score < 0);
        // The magnitude of INT_MIN does not fit an int: clamp in unsigned.
        const unsigned magnitude = score < 0 ? 0u - static_cast<unsigned>(score) : static_cast<unsigned>(score);
        stream.writeUnsigned(magnitude > 32767u ? 32767u : magnitude, 15);
    }
    if (mask & SBCallForMedic) stream.writeBool(s.callForMedic);
    if (mask & SBFireHeld) stream.writeBool(s.fireHeld);
    if (mask & SBAltFireHeld) stream.writeBool(s.altFireHeld);
    if (mask & SBSpectator) stream.writeBool(s.spectator);
    if (mask & SBPing) writeMagnitude(stream, s.ping, 1023, 11);
    if (mask & SBSpawnDelay) writeMagnitude(stream, s.spawnDelay, 127, 8);
    // Modes 0 to 19 fit the five bits. The HUD offset flag has no mask bit of its own and travels
    // with the view mode.
    if (mask & SBCamera) {
        // A view mode is an index, not a magnitude: out of range fails.
        if (s.viewMode < 0 || s.viewMode > 19)
            outOfRange = true;
        else
            stream.writeUnsigned(static_cast<unsigned>(s.viewMode), 5);
        stream.writeBool(s.outsideHudOffset);
    }
    if (mask & SBTimeOutsideWorld) stream.writeUnsigned(s.timeOutsideWorld, 9);
    if (mask & SBMedal1) writeMagnitude(stream, s.medals[0], 255, 9);
    if (mask & SBMedal2) writeMagnitude(stream, s.medals[1], 255, 9);
    if (mask & SBMedal3) writeMagnitude(stream, s.medals[2], 255, 9);
    if (mask & SBKit) stream.writeUnsigned(s.kit, 9);
    // Outside the mask and taken from the live member, so even a record with an empty mask carries
    // the connection state.
    stream.writeBool(m_connected);
    if (stream.hasError() || outOfRange) {
        // The error is cleared so that the failure of this record does not stay on the stream for
        // whatever is written next.
        stream.clearError();
        return false;
    }
    m_bitsWrittenThisFrame += stream.getWritePosition() - start;
    return true;
}

void QZPlayer::setNetUpdate(BitStream& stream, float time, bool reset, mox2::io::BaseLineData*)
{
    if (!m_history)
        return;
    const unsigned start = stream.getReadPosition();
    int copyFrom = -1;
    // openRecord picks the history entry to fill and may name an earlier one to start from; -1
    // means there is none.
    const int index = openRecord(reset, false, copyFrom);
    PlayerNetState& s = m_history[index];
    // Fields missing from the mask keep the values of the earlier entry, so the new entry is a
    // full state and not just the changes.
    if (copyFrom >= 0)
        s = m_history[copyFrom];
    s.time = time;
    const unsigned mask = stream.readUnsigned(24);
    if (mask & SBSpawnGroup) s.spawnGroup = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBTagged) s.tagged = stream.readBool();
    if (mask & SBDeaths) s.counters.m_deaths = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBKills) s.counters.m_kills = static_cast<int>(stream.readUnsigned(11));
    if (mask & SBCaptures) s.counters.m_captures = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBDefences) s.counters.m_defences = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBAttacks) s.counters.m_attacks = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBTeamKills) s.counters.m_teamKills = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBScore) {
        const bool negative = stream.readBool();
        const int magnitude = static_cast<int>(stream.readUnsigned(15));
        // Undoes the sign and magnitude form: true and 40 become -40.
        s.counters.m_score = negative ? -magnitude : magnitude;
    }
    if (mask & SBCallForMedic) s.callForMedic = stream.readBool();
    if (mask & SBFireHeld) s.fireHeld = stream.readBool();
    if (mask & SBAltFireHeld) s.altFireHeld = stream.readBool();
    if (mask & SBSpectator) s.spectator = stream.readBool();
    if (mask & SBPing) s.ping = static_cast<int>(stream.readUnsigned(11));
    if (mask & SBSpawnDelay) s.spawnDelay = static_cast<int>(stream.readUnsigned(8));
    if (mask & SBCamera) {
        s.viewMode = static_cast<int>(stream.readUnsigned(5));
        s.outsideHudOffset = stream.readBool();
    }
    if (mask & SBTimeOutsideWorld) s.timeOutsideWorld = static_cast<std::uint8_t>(stream.readUnsigned(9));
    if (mask & SBMedal1) s.medals[0] = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBMedal2) s.medals[1] = static_cast<int>(stream.readUnsigned(9));
    if (mask & SBMedal3) s.medals[2] = static_cast<int>(stream.readUnsigned(9));
    // Nine bits are read to match the writer, whose value comes from a byte; narrowing it back to
    // a byte loses nothing of what it wrote.
    if (mask & SBKit) s.kit = static_cast<std::uint8_t>(stream.readUnsigned(9));
    m_connected = stream.readBool();
    stream.clearError();
    m_bitsReadThisFrame += stream.getReadPosition() - start;
    // An empty mask still delivered the connection state and was counted; there is nothing further
    // to apply.
    if (mask == 0)
        return;
    // The second pass copies only the fields that arrived. Without the mask tests, values carried
    // over from an earlier entry would overwrite live members that may have changed since.
    if (mask & SBSpawnGroup) m_spawnGroup = s.spawnGroup;
    if (mask & SBTagged) m_tagged = s.tagged;
    if (mask & SBCallForMedic) setCallForMedic(s.callForMedic);
    if (mask & SBFireHeld) m_fireHeld = s.fireHeld;
    if (mask & SBAltFireHeld) m_altFireHeld = s.altFireHeld;
    if (mask & SBSpectator) m_spectatorFlag = s.spectator;
    if (mask & SBDeaths) m_round.m_deaths = s.counters.m_deaths;
    if (mask & SBKills) m_round.m_kills = s.counters.m_kills;
    if (mask & SBCaptures) m_round.m_captures = s.counters.m_captures;
    if (mask & SBDefences) m_round.m_defences = s.counters.m_defences;
    if (mask & SBAttacks) m_round.m_attacks = s.counters.m_attacks;
    if (mask & SBTeamKills) m_round.m_teamKills = s.counters.m_teamKills;
    if (mask & SBScore) m_round.m_score = s.counters.m_score;
    if (mask & SBPing) m_ping = static_cast<std::uint16_t>(s.ping);
    // The sender's fraction is gone: 7.9 there becomes 7.0 here.
    if (mask & SBSpawnDelay) m_spawnDelay = static_cast<float>(s.spawnDelay);
    // Without a camera the view mode stays in the history entry only and is not applied later by
    // this method.
    if ((mask & SBCamera) && m_camera)
        m_camera->setViewMode(s.viewMode, nullptr, s.outsideHudOffset);
    if (mask & SBTimeOutsideWorld) m_timeOutsideWorld = s.timeOutsideWorld;
    if (mask & SBMedal1) m_medals[0] = s.medals[0];
    if (mask & SBMedal2) m_medals[1] = s.medals[1];
    if (mask & SBMedal3) m_medals[2] = s.medals[2];
    if (mask & SBKit) m_kit = s.kit;
}

// --- Statistics ---------------------------------------------------------

namespace {

matchmaking::PlayerStats* recorderStatsFor(int playerId)
{
    // Null when any link is absent: driver services, recorder or the player's entry. Callers then
    // skip the recorder but keep their own counts.
    IDriverServices* driver = getDriverServices();
    matchmaking::StatsRecorder* recorder = driver ? driver->getStatsRecorder() : nullptr;
    return recorder ? recorder->getPlayerStats(playerId) : nullptr;
}

const mox2::world::IObjectTemplate* templateById(std::int32_t id)
{
    mox2::world::IObjectTemplateManager* templates = mox2::world::objectTemplateManager;
    return templates ? templates->getTemplate(static_cast<unsigned>(id)) : nullptr;
}

} // namespace

void QZPlayer::countIn(TemplateCountMap& round, TemplateCountMap& total, std::int32_t templateId)
{
    // The round maps are emptied by resetStats, the total maps are not, so every event has to go
    // into both.
    bump(round, templateId);
    bump(total, templateId);
}

void QZPlayer::addVehicleDestroyed(std::int32_t templateId)
{
    countIn(m_vehiclesDestroyed, m_totVehiclesDestroyed, templateId);
}

void QZPlayer::addBulletsFired(std::int32_t templateId)
{
    // The player's own counts grow in any case; what follows feeds the recorder and needs both the
    // player's entry and a known template.
    countIn(m_shotsFired, m_totShotsFired, templateId);
    matchmaking::PlayerStats* stats = recorderStatsFor(m_id);
    const mox2::world::IObjectTemplate* weapon = stats ? templateById(templateId) : nullptr;
    if (!weapon)
        return;
    const std::string& name = weapon->getName();
    // The template's name decides the kind of event: these two are recorded as placed explosives,
    // anything else as one round fired.
    if (name == "ExpPack" || name == "Landmine")
        stats->placedExplosive(weapon);
    else
        stats->roundsFired(weapon, 1);
}

void QZPlayer::addBulletsGivingDamage(std::int32_t templateId)
{
    countIn(m_hits, m_totHits, templateId);
    matchmaking::PlayerStats* stats = recorderStatsFor(m_id);
    // The template is looked up only when there is an entry to record into.
    if (const mox2::world::IObjectTemplate* weapon = stats ? templateById(templateId) : nullptr)
        stats->roundsHit(weapon, 1);
}

void QZPlayer::addKillsWithWeapon(std::int32_t templateId)
{
    bump(m_killsWithWeapon, templateId);
}

void QZPlayer::addDestroyedVehicleWithWeapon(std::int32_t vehicleId, std::int32_t weaponId)
{
    // A map of maps, by vehicle and then by weapon. The first kill of a vehicle type creates its
    // inner map, the first with a weapon its count.
    bump(m_destroyedVehicleWithWeapon[vehicleId], weaponId);
}

// Clears what belongs to one round. The total maps, the medals, the team and the kit stay as they
// are.
void QZPlayer::resetStats()
{
    m_round = mox2::world::ScoreCounters();
    m_vehiclesDestroyed.clear();
    m_shotsFired.clear();
    m_hits.clear();
    m_killsWithWeapon.clear();
    m_destroyedVehicleWithWeapon.clear();
    // A time far in the past and not 0, so that a test of the time elapsed since does not take the
    // reset for a recent action.
    m_lastItemActionTime = -99999.0;
    m_lastEntryToggleTime = -99999.0f;
    m_timeOutsideWorld = 0.0f;
}

bool QZPlayer::saveStats(const std::string& folder, int number, const std::string& name)
{
    // Both texts become path components: each must be one plain name.
    if (!mox2::io::isValidPathName(folder) || !mox2::io::isValidPathName(name))
        return false;
    IDriverServices* driver = getDriverServices();
    if (!driver)
        return false;
    // Folder "a", number 3 and name "b" ask for "save/a/3/b.con"; the driver turns that into the
    // path that is opened.
    const std::string path = driver->getValidSaveSettingsDir("save/" + folder + "/" + std::to_string(number) + "/" +
                                                             name + ".con");
    mox2::io::File file;
    if (!file.open(path, mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
        return false;
    std::string text;
    // One command per line, key and value parted by a space, for example "playerStats.setKills
    // 12".
    auto line = [&text](const char* key, const std::string& value) { text += std::string(key) + " " + value + "\n"; };
    // Victory type and winner are written only when the game object answers to the server
    // interface and a score manager exists; the player's own lines are written either way.
    if (game && game->queryInterface(IID_IGameServer) && mox2::world::scoreManager) {
        line("playerStats.setVictoryType", std::to_string(mox2::world::scoreManager->getVictoryType()));
        line("playerStats.setWinner", std::to_string(mox2::world::scoreManager->getWinner()));
    }
    line("playerStats.setDeaths", std::to_string(m_round.m_deaths));
    line("playerStats.setKills", std::to_string(m_round.m_kills));
    line("playerStats.setCaptures", std::to_string(m_round.m_captures));
    line("playerStats.setDefences", std::to_string(m_round.m_defences));
    line("playerStats.setAttacks", std::to_string(m_round.m_attacks));
    line("playerStats.setTKs", std::to_string(m_round.m_teamKills));
    line("playerStats.setScore", std::to_string(m_round.m_score));
    auto perTemplate = [&](const char* key, const TemplateCountMap& map) {
        // The file names templates and not ids, so an id that no longer resolves is left out. A
        // count of 12 for Landmine gives "playerStats.setBulletsFired Landmine 12".
        for (const auto& [id, count] : map)
            if (const mox2::world::IObjectTemplate* t = templateById(id))
                line(key, t->getName() + " " + std::to_string(count));
    };
    perTemplate("playerStats.setVehicleDestroyed", m_vehiclesDestroyed);
    perTemplate("playerStats.setBulletsFired", m_shotsFired);
    perTemplate("playerStats.setBulletsGivingDamage", m_hits);
    // The result is kept until after the close, so the file is closed on failure too. The whole
    // text goes out in one write, so one result covers it.
    const bool written = file.write(text);
    file.close();
    return written;
}

void QZPlayer::debugStats()
{
    for (const auto& entry : m_vehiclesDestroyed)
        (void)templateById(entry.first);
    for (const auto& entry : m_shotsFired)
        (void)templateById(entry.first);
}

QZPlayer* getQZPlayer(mox2::world::IPlayer* player)
{
    // The null check must stay ahead of the typeid test, because typeid of a dereferenced null
    // pointer throws.
    if (!player)
        return nullptr;
    // A record of exactly this class, the server's every player, needs no
    // search: IPlayer is its first plain base.
    if (&typeid(*player) == &typeid(QZPlayer))
        return static_cast<QZPlayer*>(player);
    // Reached by players whose exact class is another one, such as a class derived from QZPlayer.
    return mox2::keptCast<QZPlayer>(player);
}

} // namespace vorn::qz
