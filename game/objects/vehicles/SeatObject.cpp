/*
 * Seats a player's object in a vehicle position and lets it out again. enter attaches what the
 * player controls as a child of the seat and hands a soldier the template's flags and animations,
 * and exit detaches it.
 */
#include "game/objects/vehicles/SeatObject.h"

#include "core/math/Mat4.h"
#include "engine/world/faces/IPlayer.h"
#include "game/objects/soldier/QZSoldier.h"

namespace vorn::mox2::world {

IBase* SeatObjectTemplate::queryInterface(unsigned int iid) const
{
    if (iid == IID_ISeatObjectTemplate)
        return static_cast<ISeatObjectTemplate*>(const_cast<SeatObjectTemplate*>(this));
    return BundleTemplate::queryInterface(iid);
}

void* SeatObjectTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_SeatObjectTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* SeatObjectTemplate::createObject() const
{
    return new SeatObject(this);
}

IBase* SeatObject::queryInterface(unsigned int iid) const
{
    if (iid == IID_ISeatObject)
        return static_cast<ISeatObject*>(const_cast<SeatObject*>(this));
    // IBase can be reached through both bases, so the cast goes by way of IObject to settle on
    // one.
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(const_cast<SeatObject*>(this));
    return nullptr;
}

void SeatObject::enter(IPlayer* player)
{
    m_occupant = player ? player->getVehicle() : nullptr;
    if (!m_occupant)
        return;
    addChild(m_occupant);
    Mat4 identity;
    identity.setIdentity();
    m_occupant->setRelativeTransformation(identity);
    if (auto* soldier = dynamic_cast<QZSoldier*>(m_occupant)) {
        // Flags without a show bit arrive as 0: 8 & 0x17 is 0, so 8 becomes 0, while 66 stays 66.
        const SeatObjectTemplate* t = seatTemplate();
        soldier->setUseSeat(t->getSoldierSeatFlags(), t->getSeatAnimationLowerBody(),
                            t->getSeatAnimationUpperBody());
    }
}

void SeatObject::exit()
{
    if (!m_occupant)
        return;
    // An occupant that already hangs under another parent keeps that link.
    if (m_occupant->m_parent == this)
        removeChild(m_occupant);
    m_occupant->updateFlags(0, 1);
}

int SeatObject::getSeatFlags() const
{
    return seatTemplate()->getSeatFlags();
}

} // namespace vorn::mox2::world
