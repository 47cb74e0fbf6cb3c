#pragma once
// Carried things and what carries them: an item (weapon, tool, kit, flag)
// lies in the world or sits in a slot of an item container (the soldier).
// The template faces give the preferred slot and type of an item, and the
// container's kind, slot count and name-tag offsets.

#include <cstdint>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IObject;
class IPlayer;

inline constexpr std::uint32_t IID_IItemTemplate = 50330;
inline constexpr std::uint32_t IID_IItemContainerTemplate = 50331;
inline constexpr std::uint32_t IID_IItemObject = 50332;
inline constexpr std::uint32_t IID_IItemContainerObject = 50333;

class IItemObject : public IBase {
public:
    // The player takes the item into container; true when it was added.
    virtual bool handlePickup(IPlayer* player, IObject* container) = 0;
    // The item leaves container; true when the container gave it up.
    virtual bool handleDrop(IPlayer* player, IObject* container) = 0;
    virtual void setOwnerId(int id) = 0;
    virtual int getOwnerId() const = 0;
    virtual void setItemType(int type) = 0;
    virtual int getItemType() const = 0;
    // False when the item was enabled already.
    virtual bool enable() = 0;
    virtual void disable() = 0;
    virtual int getItemIndex() const = 0;
    virtual bool isReadyToUse() = 0;
};

class IItemTemplate : public IBase {
public:
    virtual void setItemIndex(int index) = 0;
    virtual int getItemIndex() const = 0;
    virtual void setItemType(int type) = 0;
    virtual int getItemType() const = 0;
};

class IItemContainerObject : public IBase {
public:
    virtual bool isAddItemOk(IObject* item, int slot) = 0;
    virtual bool addItem(IObject* item, int slot) = 0;
    virtual IObject* getItem(int slot) = 0;
    virtual IObject* removeItem(int slot) = 0;
    virtual IObject* removeItem(IObject* item) = 0;
    virtual void setItemContainerType(int type) = 0;
    virtual int getItemContainerType() const = 0;
};

class IItemContainerTemplate : public IBase {
public:
    virtual void setItemContainerType(int type) = 0;
    virtual int getItemContainerType() const = 0;
    virtual void setInventorySize(int size) = 0;
    virtual int getIventorySize() const = 0;
    virtual void setNameTagOffset(const Vec3& offset) = 0;
    virtual const Vec3& getNameTagOffset() const = 0;
    virtual void setRidingWithOffset(const Vec3& offset) = 0;
    virtual const Vec3& getRidingWithOffset() const = 0;
    virtual void setRidingWithDistMod(float mod) = 0;
    virtual float getRidingWithDistMod() const = 0;
};

} // namespace vorn::mox2::world
