#pragma once
// A seat in a vehicle position: holds the occupant's soldier and tells it
// how to show itself (body parts, standing or sitting, weapons, animations).

#include <string>

#include "engine/world/objects/Bundle.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "net/networkables/SoldierFaces.h"

namespace vorn::mox2::world {

class ISeatObjectTemplate : public IBase {
public:
    enum SeatFlags : int {
        SeatShowHalfBodySoldier = 1,
        SeatShowFullBodySoldier = 2,
        SeatShowHeadOfSoldier = 4,
        SeatIsOutside = 8,
        SeatShowStandingSoldier = 16,
        SeatForceSittingSoldier = 32,
        SeatShowWeapons = 64,
        OnlyAI = 128,
    };

    virtual int setSeatFlags(int bits) = 0;
    virtual int getSeatFlags() const = 0;
};

class SeatObjectTemplate : public BundleTemplate, public ISeatObjectTemplate {
public:
    // The bits that make a seat show its soldier; without one of them the
    // soldier is given no seat flags at all.
    static constexpr int kShowMask = 0x17;

    int addRef() override { return BundleTemplate::addRef(); }
    int release() override { return BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_SeatObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    // Bits are only ever added.
    int setSeatFlags(int bits) override { return m_seatFlags |= bits; }
    int getSeatFlags() const override { return m_seatFlags; }
    // What a seated soldier is given.
    int getSoldierSeatFlags() const { return (m_seatFlags & kShowMask) ? m_seatFlags : 0; }

    void setSeatAnimationUpperBody(const std::string& s) { m_upperBodyAnimation = s; }
    const std::string& getSeatAnimationUpperBody() const { return m_upperBodyAnimation; }
    void setSeatAnimationLowerBody(const std::string& s) { m_lowerBodyAnimation = s; }
    const std::string& getSeatAnimationLowerBody() const { return m_lowerBodyAnimation; }
    void setPassengerTurnLeftAngle(float d) { m_turnLeftAngle = d; }
    float getPassengerTurnLeftAngle() const { return m_turnLeftAngle; }
    void setPassengerTurnRightAngle(float d) { m_turnRightAngle = d; }
    float getPassengerTurnRightAngle() const { return m_turnRightAngle; }
    void setPassengerUpAngle(float d) { m_upAngle = d; }
    float getPassengerUpAngle() const { return m_upAngle; }
    void setPassengerDownAngle(float d) { m_downAngle = d; }
    float getPassengerDownAngle() const { return m_downAngle; }

private:
    int m_seatFlags = 0;
    std::string m_upperBodyAnimation;
    std::string m_lowerBodyAnimation;
    float m_turnLeftAngle = 45.0f;
    float m_turnRightAngle = 45.0f;
    float m_upAngle = 45.0f;
    float m_downAngle = 45.0f;
};

class SeatObject : public Bundle, public ISeatObject {
public:
    explicit SeatObject(const SeatObjectTemplate* t) : Bundle(t) {}

    int addRef() override { return Bundle::addRef(); }
    int release() override { return Bundle::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    void enter(IPlayer* player) override;
    // The occupant field keeps its value.
    void exit() override;
    int getSeatFlags() const override;

    IObject* getOccupant() const { return m_occupant; }
    const SeatObjectTemplate* seatTemplate() const { return static_cast<const SeatObjectTemplate*>(m_template); }

private:
    IObject* m_occupant = nullptr;
};

} // namespace vorn::mox2::world
