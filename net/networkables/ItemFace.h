#pragma once
// What the item and kit networkables read and set of an item; a kit is an
// item and answers the same face. The item classes implement it beside
// IObject; an object without it gets an inert networkable.

namespace vorn::mox2::world {

class IItemFace {
public:
    virtual int getOwnerId() const = 0;
    virtual void setOwnerId(int id) = 0;
    virtual int getItemType() const = 0;
    virtual void setItemType(int type) = 0;
    virtual bool isEnabled() const = 0;
    virtual bool enable() = 0;
    virtual void disable() = 0;
    virtual int getTeam() const = 0;
    virtual void setTeam(int team) = 0;

protected:
    ~IItemFace() = default;
};

} // namespace vorn::mox2::world
