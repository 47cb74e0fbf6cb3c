/*
 * Keeps a winch, its hook and the links of its rope in step over the network as masked bit-stream
 * records. The sending side samples the live object, compares the sample with the previous record
 * and writes only the fields whose bits are in the mask. The reading side walks the same fields in
 * the same order, so a change to one of the paired write and read methods needs the same change in
 * the other. What arrives is decoded into a record of its own and reaches the live object only
 * once it has been read whole. When the server reads a client's report, it keeps its own links,
 * tow and hook state.
 */
#include "net/networkables/WinchNetworkables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/physics/Physics.h"
#include "io/module/INetworkableInfo.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

// Fraction of a range in [-1, 1]; 0 for an empty range. A value beyond the
// range is clamped so the record still goes out (a NaN stays and fails).
float clampedFraction(float value, float range)
{
    // A winch without a template has ranges of 0, so the division must not be reached. Otherwise a
    // value of 30 in a range of 20 gives 1.5 and goes out as 1.
    if (!(range != 0.0f))
        return 0.0f;
    const float f = value / range;
    if (std::isnan(f))
        return f;
    return std::clamp(f, -1.0f, 1.0f);
}

// Maps raw 0..127 linearly onto -range..range: with a range of 10, raw 0 gives -10 and raw 127
// gives 10. Zero has no step of its own; raw 63 and 64 land just below and just above it.
float fromFraction(unsigned raw, float range)
{
    return (static_cast<float>(raw) / 127.0f * 2.0f - 1.0f) * range;
}

// Clears speed, acceleration and friction, linear and angular, so that no leftover motion carries
// the object on from the place it is about to be given. An object without a physics node needs
// nothing.
void stillNode(IObject& object)
{
    IPhysicsNode* node = object.m_physicsNode;
    if (!node)
        return;
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    node->setPositionalSpeed(zero);
    node->setRotationalSpeed(zero);
    node->setPositionalAcceleration(zero);
    node->setRotationalAcceleration(zero);
    node->setPositionalFriction(zero);
    node->setRotationalFriction(zero);
}

// A NaN differs from everything, itself included, so a field holding one is flagged at each
// comparison; 0 and -0 count as equal.
bool floatChanged(float a, float b)
{
    return !(a == b);
}

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool usesPhysics(const io::INetworkableInfo* info)
{
    return info && info->getPredictionMode() == io::PMUsePhysics;
}

} // namespace

// Gives 0 for a null object and for one without a networkable. The receiver relies on this:
// WinchNetworkable::apply skips link ids of 0.
std::uint16_t networkIdOf(const IObject* object)
{
    if (!object)
        return 0;
    const auto* n = dynamic_cast<const NetworkableBase*>(object->m_networkable);
    return n ? n->m_networkId : 0;
}

// ------------------------------------------------------------------- winch

int WinchNetworkable::countBits(int links)
{
    // Finds the smallest n whose largest value, 2^n - 1, is at least links + 1. Six links need 7,
    // which fits in 3 bits; seven links need 8 and take 4. The writer and the reader must both
    // pass the template's link count, or the rest of the record shifts.
    int n = 1;
    while ((1ll << n) - 1 < static_cast<long long>(links) + 1)
        ++n;
    return n;
}

bool WinchNetworkable::init(void* object)
{
    // The pointer must come from an IObject*, as a void* carries no type to check; only the step
    // from there to Winch is verified.
    auto* winch = dynamic_cast<Winch*>(static_cast<IObject*>(object));
    if (!winch)
        return false;
    m_owner = winch;
    m_networkableObject = this;
    m_winch = winch;
    m_reportedChanges = 0;
    m_history.fill(WinchUpdate());
    // Record 0 starts from the live winch because setNetUpdate decodes full updates on top of it:
    // a field absent from the mask then takes its value from here.
    WinchUpdate& first = m_history[0];
    first.dropping = winch->m_dropping;
    first.ropeLength = winch->m_ropeLength;
    first.hookUpTimer = winch->m_hookUpTimer;
    first.activeLinkCount = winch->m_activeLinkCount;
    first.towedId = kNoTowed;
    return true;
}

// Fills the record from the live winch. Offsets form a chain: the first link is measured from the
// root object, each later one from the link before it. With the root at height 10 and links at 9
// and 8.5, the heights stored are -1 and -0.5, and apply adds them up again.
void WinchNetworkable::sample(WinchUpdate& now) const
{
    const Winch& w = *m_winch;
    now.dropping = w.m_dropping;
    now.ropeLength = w.m_ropeLength;
    now.hookUpTimer = w.m_hookUpTimer;
    now.ropeDelayCounter = w.m_ropeDelayCounter;
    // Bounds both the loop below and the stored count, so the record never claims more active
    // links than were sampled.
    const int held = std::min<int>(static_cast<int>(w.m_links.size()), kMaxWinchLinks);
    now.activeLinkCount = std::clamp(w.m_activeLinkCount, 0, held);
    now.towedId = kNoTowed;
    if (w.m_attachedHook)
        if (IObject* root = rootObjectOf(w.m_attachedHook))
            now.towedId = networkIdOf(root);
    // Entries past the held links are cleared, so a shorter rope leaves no old ids or offsets
    // behind in a reused record.
    now.linkIds.fill(0);
    now.offsets.fill(Vec3());
    IObject* root = rootObjectOf(const_cast<Winch*>(&w));
    // Without a root the chain starts at the world origin, and apply starts from the same point.
    Vec3 below = root ? root->getAbsolutePosition() : Vec3();
    for (int i = 0; i < held; ++i) {
        const WireLink* link = w.m_links[std::size_t(i)];
        now.linkIds[std::size_t(i)] = networkIdOf(link);
        now.offsets[std::size_t(i)] = link->getAbsolutePosition() - below;
        below = link->getAbsolutePosition();
    }
}

unsigned WinchNetworkable::changedFields(const WinchUpdate& previous, const WinchUpdate& now)
{
    unsigned m = 0;
    if (previous.dropping != now.dropping)
        m |= kDropping;
    if (floatChanged(previous.ropeLength, now.ropeLength))
        m |= kRopeLength;
    if (floatChanged(previous.hookUpTimer, now.hookUpTimer))
        m |= kHookUpTimer;
    if (previous.activeLinkCount != now.activeLinkCount)
        m |= kLinkCount;
    if (previous.ropeDelayCounter != now.ropeDelayCounter)
        m |= kDelay;
    if (previous.towedId != now.towedId)
        m |= kTowed;
    if (previous.linkIds != now.linkIds)
        m |= kLinkIds;
    // Only links active in the new record are compared, as these are the only offsets getNetUpdate
    // writes. One moved link flags the whole set.
    for (int i = 0; i < std::min(now.activeLinkCount, kMaxWinchLinks); ++i)
        if (!(previous.offsets[std::size_t(i)] == now.offsets[std::size_t(i)]))
            m |= kOffsets;
    return m;
}

// The index is advanced first, so the sample goes into its own record and previousIndex names the
// one to compare it with. Bits are added to the caller's mask, which keeps those already waiting
// there. On an early return the reported changes stay pending for the next call.
void WinchNetworkable::updateStateMask(unsigned* mask)
{
    if (!m_winch || !mask || objectDestroyed(m_owner))
        return;
    const int index = advanceSampleIndex();
    WinchUpdate& now = m_history[std::size_t(index)];
    sample(now);
    *mask |= changedFields(m_history[std::size_t(previousIndex())], now) | m_reportedChanges;
    m_reportedChanges = 0;
}

bool WinchNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned mask, int)
{
    if (!m_winch)
        return false;
    const WinchUpdate& r = m_history[std::size_t(m_newestIndex)];
    const WinchTemplate* t = m_winch->winchTemplate();
    const int links = t ? t->linkCount() : 0;
    const float hookUpTime = t ? t->hookUpTime : 0.0f;
    const float linkLength = m_winch->linkLength();
    mask &= (1u << kMaskBits) - 1;
    // A count above the template's makes the call return false, though the fields are still
    // written; readRecord refuses such a count too.
    bool ok = r.activeLinkCount <= links;
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kDropping)
        stream.writeBool(r.dropping);
    if (mask & kLinkCount)
        stream.writeUnsigned(unsigned(std::max(r.activeLinkCount, 0)), countBits(links));
    if (mask & kLinkIds)
        for (int i = 0; i < links; ++i)
            stream.writeUnsigned(r.linkIds[std::size_t(i)], 16);
    // Delay, timer, rope length and tow are present only for a rope with active links. The reader
    // tests the count in its own record, so when kLinkCount is not in the mask both ends must
    // already hold the same count.
    if (r.activeLinkCount != 0) {
        if (mask & kDelay) {
            // The delay goes as a sign and a magnitude: -3 is sent as true and 3, and -40 arrives
            // as -15. Widening before the absolute value keeps the most negative int from
            // overflowing.
            const int v = r.ropeDelayCounter;
            stream.writeBool(v < 0);
            // Four bits hold the magnitude; a larger delay is sent as 15.
            stream.writeUnsigned(unsigned(std::min(std::abs(static_cast<long long>(v)), 15ll)), 4);
        }
        if (mask & kHookUpTimer)
            stream.writeSignedFloat(clampedFraction(r.hookUpTimer, hookUpTime), kFractionBits);
        // The range is the full length of the rope and a quarter more. Ten links of length 2 give
        // 25, so a length of 20 goes as 0.8 and one of 30 arrives as 25. The reader must work out
        // the same range.
        if (mask & kRopeLength)
            stream.writeSignedFloat(clampedFraction(r.ropeLength, linkLength * float(links) * 1.25f),
                                    kFractionBits);
        if (mask & kTowed)
            stream.writeUnsigned(r.towedId, 16);
    }
    if (mask & kOffsets) {
        // Offsets are coded against a link hanging straight down from the one above it. Reference,
        // precision and the order from last active link to first must match readRecord.
        const Vec3 reference(0.0f, -linkLength, 0.0f);
        for (int i = std::min(r.activeLinkCount, kMaxWinchLinks) - 1; i >= 0; --i)
            stream.writeHighCompressedVector(r.offsets[std::size_t(i)], reference, kOffsetPrecision);
    }
    // The finishing call stands first so that it also runs when the count was out of range.
    return finishNetworkableWrite(stream) && ok;
}

// Overwrites only the fields named in the mask; the others keep what the caller put into r
// beforehand. After a false return r may be half filled and the stream may stand in the middle of
// the record, so the caller must discard r.
bool WinchNetworkable::readRecord(io::BitStream& stream, WinchUpdate& r, unsigned& mask) const
{
    const WinchTemplate* t = m_winch->winchTemplate();
    const int links = t ? t->linkCount() : 0;
    const float hookUpTime = t ? t->hookUpTime : 0.0f;
    const float linkLength = m_winch->linkLength();
    mask = stream.readUnsigned(int(kMaskBits));
    if (mask & kDropping)
        r.dropping = stream.readBool();
    if (mask & kLinkCount) {
        const unsigned count = stream.readUnsigned(countBits(links));
        // The field can carry more than the limit: with six links its 3 bits reach 7, which is
        // refused here before the count is used to read the offsets.
        if (count > unsigned(links))
            return false;
        r.activeLinkCount = int(count);
    }
    if (mask & kLinkIds)
        for (int i = 0; i < links; ++i)
            r.linkIds[std::size_t(i)] = std::uint16_t(stream.readUnsigned(16));
    if (r.activeLinkCount != 0) {
        if (mask & kDelay) {
            const bool negative = stream.readBool();
            const int magnitude = int(stream.readUnsigned(4));
            r.ropeDelayCounter = negative ? -magnitude : magnitude;
        }
        if (mask & kHookUpTimer)
            r.hookUpTimer = fromFraction(stream.readUnsigned(kFractionBits), hookUpTime);
        if (mask & kRopeLength)
            r.ropeLength = fromFraction(stream.readUnsigned(kFractionBits), linkLength * float(links) * 1.25f);
        if (mask & kTowed)
            r.towedId = std::uint16_t(stream.readUnsigned(16));
    }
    if (mask & kOffsets) {
        const Vec3 reference(0.0f, -linkLength, 0.0f);
        for (int i = std::min(r.activeLinkCount, kMaxWinchLinks) - 1; i >= 0; --i) {
            stream.readHighCompressedVector(r.offsets[std::size_t(i)], reference, kOffsetPrecision);
            // Raw floats may carry any bits: no link goes to a non-finite place.
            if (!finite(r.offsets[std::size_t(i)]))
                return false;
        }
    }
    return true;
}

void WinchNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_winch)
        return;
    const bool physics = usesPhysics(m_networkableInfo);
    // Worked out before openRecord, from the state as it was ahead of this update. A full update
    // is decoded onto record 0, a partial one onto the newest record, and only a full one may
    // place links or change the tow.
    const bool full = reset || m_firstUpdate || physics || m_historyCount == 0;
    const bool report = readingClientReport();
    WinchUpdate decoded = full ? m_history[0] : m_history[std::size_t(m_newestIndex)];
    unsigned mask = 0;
    const bool read = readRecord(stream, decoded, mask);
    // Taken in a statement of its own, so the stream's error is collected even when the read has
    // already failed.
    const bool streamFailed = takeStreamError(stream);
    // A record that cannot be read whole changes nothing.
    if (!read || streamFailed)
        return;
    if (report) {
        // The server's own fields go back in before the comparison, so a report cannot flag them
        // as changed. Both steps come before openRecord, while the newest record is still the one
        // from before the report.
        keepServersOwn(decoded, mask);
        // The next sample would match what the report stored: the fields it
        // changed are flagged then, so the other clients hear of them.
        m_reportedChanges |= changedFields(m_history[std::size_t(m_newestIndex)], decoded);
    }
    int copyFrom = -1;
    const int index = openRecord(reset, physics, copyFrom);
    decoded.time = time;
    decoded.exactTime = 0.0;
    m_history[std::size_t(index)] = decoded;
    // A report places no link and takes no tow, full or not.
    apply(decoded, mask, full && !report);
}

void WinchNetworkable::keepServersOwn(WinchUpdate& r, unsigned& mask) const
{
    // The server spawned the rope and decides the tow: a client's report of
    // its winch names no links, no offsets and no towed object of its own.
    const WinchUpdate& own = m_history[std::size_t(m_newestIndex)];
    // The copies keep the stored record true to the server's rope, and clearing the bits keeps
    // apply from adding reported link ids.
    r.activeLinkCount = own.activeLinkCount;
    r.towedId = own.towedId;
    r.linkIds = own.linkIds;
    r.offsets = own.offsets;
    mask &= ~(kLinkCount | kLinkIds | kTowed | kOffsets);
}

// Timers, lengths and link ids are taken from any update, links and tow only from a full one. An
// empty mask changes nothing, not even the tow.
void WinchNetworkable::apply(const WinchUpdate& r, unsigned mask, bool full)
{
    Winch& w = *m_winch;
    if (mask == 0)
        return;
    if (mask & kDropping)
        w.m_dropping = r.dropping;
    if (mask & kRopeLength)
        w.m_ropeLength = r.ropeLength;
    if (mask & kDelay)
        w.m_ropeDelayCounter = r.ropeDelayCounter;
    if (mask & kHookUpTimer)
        w.m_hookUpTimer = r.hookUpTimer;
    // The winch resolves the ids into its links itself; an id is held once.
    if (mask & kLinkIds)
        for (std::uint16_t id : r.linkIds)
            if (id != 0 && std::find(w.m_linkNetworkIds.begin(), w.m_linkNetworkIds.end(), id) ==
                               w.m_linkNetworkIds.end())
                w.m_linkNetworkIds.push_back(id);
    if (!full)
        return;
    if (mask & kOffsets) {
        IObject* root = rootObjectOf(&w);
        Vec3 at = root ? root->getAbsolutePosition() : Vec3();
        // Takes the smallest of the winch's active count, the record's, the links held and the
        // record's capacity. The winch may still be resolving ids: with 3 links held and 5 in the
        // record, 3 are placed.
        const int placed = std::min({w.m_activeLinkCount, r.activeLinkCount, static_cast<int>(w.m_links.size()),
                                     kMaxWinchLinks});
        for (int i = 0; i < placed; ++i) {
            // Each position builds on the sum so far, so once the sum is not finite no later link
            // can be placed either.
            at += r.offsets[std::size_t(i)];
            // Huge offsets may add up past the float range: no link goes there.
            if (!finite(at))
                break;
            w.m_links[std::size_t(i)]->setAbsolutePosition(at);
        }
    }
    // The id in the record decides the tow here, whether or not kTowed is in the mask. It has to
    // lead to an object, that object's control interface and its hook; if any step finds nothing,
    // a hook still attached is let go.
    IObject* towed = io::networkManager && r.towedId != kNoTowed ? io::networkManager->getObject(r.towedId) : nullptr;
    auto* pco = towed ? static_cast<IPlayerControlObject*>(towed->queryInterface(IID_IPlayerControlObject)) : nullptr;
    Hook* hook = pco ? dynamic_cast<Hook*>(pco->getHook()) : nullptr;
    if (hook) {
        if (!w.m_attachedHook) {
            // attachToHook is not told which hook to take, so the located hook must be set before
            // the call. The test above keeps a repeated full update from attaching again.
            w.m_locatedHook = hook;
            w.attachToHook();
        }
    } else if (w.m_attachedHook) {
        w.detachFromHook();
    }
}

// -------------------------------------------------------------------- hook

bool HookNetworkable::init(void* object)
{
    if (!dynamic_cast<Hook*>(static_cast<IObject*>(object)))
        return false;
    if (!HistoryNetworkable::init(object))
        return false;
    // The first record holds the hook's real state, so it does not begin from default values.
    sample(m_history[m_newestIndex]);
    return true;
}

void HookNetworkable::sample(HookUpdate& now)
{
    if (Hook* h = hook()) {
        now.hooked = h->m_hooked;
        now.releaseRequested = h->m_releaseRequested;
    }
}

void HookNetworkable::compare(const HookUpdate& previous, const HookUpdate& now, unsigned& mask)
{
    if (previous.hooked != now.hooked)
        mask |= kHooked;
    if (previous.releaseRequested != now.releaseRequested)
        mask |= kRelease;
}

bool HookNetworkable::writeRecord(io::BitStream& stream, const HookUpdate& r, io::BaseLineData*, unsigned mask,
                                  int)
{
    mask &= (1u << kMaskBits) - 1;
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kHooked)
        stream.writeBool(r.hooked);
    if (mask & kRelease)
        stream.writeBool(r.releaseRequested);
    return true;
}

void HookNetworkable::readRecord(io::BitStream& stream, HookUpdate& r, io::BaseLineData*)
{
    m_lastReadMask = stream.readUnsigned(int(kMaskBits));
    if (m_lastReadMask & kHooked)
        r.hooked = stream.readBool();
    if (m_lastReadMask & kRelease)
        r.releaseRequested = stream.readBool();
}

void HookNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    HookUpdate decoded;
    bool full = false;
    // readRecord runs inside this call and sets m_lastReadMask, so the mask is valid only
    // afterwards. The record holds nothing but flags, hence a finite flag that readRecord never
    // touches.
    if (!receiveAside(stream, time, reset, usesPhysicsPrediction(), nullptr, m_alwaysFinite, decoded, full))
        return;
    Hook* h = hook();
    if (!h)
        return;
    if (readingClientReport()) {
        // Whether the hook is held or let go is for the server and its
        // winch: a client's report of its vehicle changes neither, and the
        // history holds the hook as it is.
        HookUpdate& stored = m_history[m_newestIndex];
        stored.hooked = h->m_hooked;
        stored.releaseRequested = h->m_releaseRequested;
        return;
    }
    // A release request is taken from any update that carries it, while hooking up or letting go
    // waits for a full one.
    if (m_lastReadMask & kRelease)
        h->m_releaseRequested = decoded.releaseRequested;
    if ((m_lastReadMask & kHooked) && full)
        h->hookUp(decoded.hooked);
}

// --------------------------------------------------------------- wire link

bool WireLinkNetworkable::init(void* object)
{
    if (!dynamic_cast<WireLink*>(static_cast<IObject*>(object)))
        return false;
    if (!HistoryNetworkable::init(object))
        return false;
    sample(m_history[m_newestIndex]);
    return true;
}

void WireLinkNetworkable::sample(WireLinkUpdate& now)
{
    WireLink* l = link();
    if (!l)
        return;
    // The server names the root of the winch that holds the link.
    if (l->m_owner)
        l->m_rootNetworkId = networkIdOf(rootObjectOf(l->m_owner));
    now.rootNetworkId = l->m_rootNetworkId;
    now.active = l->active;
    now.rotation = l->m_rotation;
    now.relativePosition = l->m_relativePosition;
}

void WireLinkNetworkable::compare(const WireLinkUpdate& previous, const WireLinkUpdate& now, unsigned& mask)
{
    if (previous.rootNetworkId != now.rootNetworkId)
        mask |= kRootId;
    if (previous.active != now.active)
        mask |= kActive;
    if (!(previous.relativePosition == now.relativePosition))
        mask |= kPosition;
    if (!(previous.rotation == now.rotation))
        mask |= kRotation;
}

bool WireLinkNetworkable::writeRecord(io::BitStream& stream, const WireLinkUpdate& r, io::BaseLineData*,
                                      unsigned mask, int)
{
    mask &= (1u << kMaskBits) - 1;
    stream.writeUnsigned(mask, int(kMaskBits));
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    if (mask & kPosition)
        stream.writeHighCompressedVector(r.relativePosition, zero, kPrecision);
    if (mask & kRotation)
        stream.writeHighCompressedVector(r.rotation, zero, kPrecision);
    if (mask & kRootId)
        stream.writeUnsigned(r.rootNetworkId, 16);
    if (mask & kActive)
        stream.writeBool(r.active);
    return true;
}

void WireLinkNetworkable::readRecord(io::BitStream& stream, WireLinkUpdate& r, io::BaseLineData*)
{
    m_lastReadMask = stream.readUnsigned(int(kMaskBits));
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    if (m_lastReadMask & kPosition)
        stream.readHighCompressedVector(r.relativePosition, zero, kPrecision);
    if (m_lastReadMask & kRotation)
        stream.readHighCompressedVector(r.rotation, zero, kPrecision);
    if (m_lastReadMask & kRootId)
        r.rootNetworkId = std::uint16_t(stream.readUnsigned(16));
    if (m_lastReadMask & kActive)
        r.active = stream.readBool();
    // Raw floats may carry any bits: such a record is dropped whole.
    m_readFinite = finite(r.relativePosition) && finite(r.rotation);
}

// The motion is cleared before the pose is written. Rotation is optional because an update may
// carry a position alone, in which case the link keeps its current rotation.
void WireLinkNetworkable::takePlace(WireLink& l, const WireLinkUpdate& r, bool rotation)
{
    stillNode(l);
    l.m_relativePosition = r.relativePosition;
    if (rotation)
        l.m_rotation = r.rotation;
}

void WireLinkNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    WireLinkUpdate decoded;
    bool full = false;
    if (!receiveAside(stream, time, reset, usesPhysicsPrediction(), nullptr, m_readFinite, decoded, full))
        return;
    WireLink* l = link();
    const unsigned mask = m_lastReadMask;
    if (!l || mask == 0)
        return;
    // The root id is taken before the local check, so links of the local player's own vehicle
    // receive it too; those links are then neither switched nor moved by the network. predict
    // keeps the same order.
    if (mask & kRootId)
        l->m_rootNetworkId = decoded.rootNetworkId;
    if (l->isInLocalPCO())
        return;
    if (mask & kActive) {
        if (decoded.active)
            l->activate();
        else
            l->deactivate();
    }
    // A rotation that arrives without a position is not applied here; predict sets both from the
    // newest record while the link is active.
    if (mask & kPosition)
        takePlace(*l, decoded, (mask & kRotation) != 0);
}

// Nothing is interpolated and the time is ignored: an active link is put back at the newest record
// on each call, with its motion cleared again.
void WireLinkNetworkable::predict(float)
{
    WireLink* l = link();
    if (!m_history || !l || !l->getActive())
        return;
    const WireLinkUpdate& newest = m_history[m_newestIndex];
    l->m_rootNetworkId = newest.rootNetworkId;
    if (!l->isInLocalPCO())
        takePlace(*l, newest, true);
}

} // namespace vorn::mox2::world
