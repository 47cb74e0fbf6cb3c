#pragma once
// What the control point networkable reads and sets of a control point. The
// control point implements it beside IObject; an object without it gets an
// inert networkable.

namespace vorn::mox2::world {

class IControlPointFace {
public:
    // The owning team; setTeam keeps the point's own rule on team changes.
    virtual int getTeam() const = 0;
    virtual void setTeam(int team) = 0;
    // The held flag, set directly (not through enabling or disabling).
    virtual bool isHeld() const = 0;
    virtual void setHeld(bool held) = 0;
    virtual float getCaptureMeter() const = 0;
    virtual void setCaptureMeter(float meter) = 0;
    // Players of the stronger team minus the other team's inside the radius.
    virtual int getPlayerMargin() const = 0;
    virtual void setPlayerMargin(int margin) = 0;
    // The attacking team, 0 for none.
    virtual int getUnderAttack() const = 0;
    virtual void setUnderAttack(int team) = 0;

protected:
    ~IControlPointFace() = default;
};

} // namespace vorn::mox2::world
