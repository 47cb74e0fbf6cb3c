#pragma once
// The replicated part of a world object, as io, the world objects and the
// network library all name it. A networkable samples its object into a state
// mask, writes and reads records of the flagged fields (optionally against a
// client's baseline) and reports the bits it needs at least; the object-bound
// face predicts the object between received records. The implementations
// live in the network library.

#include <cstdint>

#include "core/classes/IBase.h"

namespace vorn::mox2::io {

class BitStream;
struct BaseLineData;

inline constexpr std::uint32_t IID_INetworkable = 1477861374u;
inline constexpr std::uint32_t IID_INetworkableObject = 1475851474u;

// How a receiver moves an object between records.
enum PredictionMode : std::int32_t {
    PMNone = 0,
    PMLinear = 1,
    PMCubic = 2,
    PMUsePhysics = 3,
};

class INetworkable : public IBase {
public:
    // Binds to the owner IObject (null for networkables without one) and
    // takes the history; false when that fails.
    virtual bool init(void* object) = 0;
    // The field bits a ghost update may carry.
    virtual unsigned getGhostStateMask() const = 0;
    // Samples the owner and ORs the bits of changed fields into *mask.
    virtual void updateStateMask(unsigned* mask) = 0;
    virtual bool getNetUpdate(BitStream& stream, BaseLineData* baseline, unsigned mask, int precision) = 0;
    virtual void setNetUpdate(BitStream& stream, float time, bool reset, BaseLineData* baseline) = 0;
    // Appends the current state as a baseline block; false without room.
    virtual bool getBaseLine(BaseLineData& baseline) = 0;
    // Bits that must be free before the registry lets this one write.
    virtual int getMinimumBitSize() const { return 0; }
};

class INetworkableObject : public IBase {
public:
    // Moves the owner to where the history puts it at time (milliseconds).
    virtual void predict(float time) = 0;
};

} // namespace vorn::mox2::io
