#pragma once
// A control point as the server game's ticket bleed and map restart see
// it, beside its world object; the control point implements it and the
// game finds it by a run-time cast.

namespace vorn::qz {

class IControlPointRules {
public:
    // The owning team, 0 when nobody holds it.
    virtual int getTeam() = 0;
    virtual int getAreaValueTeam1() = 0;
    virtual int getAreaValueTeam2() = 0;
    virtual void reset() = 0;

protected:
    ~IControlPointRules() = default;
};

} // namespace vorn::qz
