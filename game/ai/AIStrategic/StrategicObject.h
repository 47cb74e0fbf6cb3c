#pragma once
// A place the strategic AI of a side reasons about: per side the
// bookkeeping of the bot distribution (available attackers and defenders,
// assigned and present bots), the owner and current status, the position and
// the values that the derived kind measures on each update; for both sides
// the vehicle groups that may be sent and the vehicle types kept away. The
// only kind is the strategic area; the manager makes, numbers and owns them.
//
// Per-side data lives in arrays of two addressed by side - 1; a side other
// than 1 or 2 changes nothing and answers the neutral value. The vehicle
// masks are 32 bits wide and take bit numbers modulo 32.

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::qz::ai {

class EnemyStatistics;
class SAIMap;
class Strategy;

class StrategicObject : public virtual AIStrategicObject {
public:
    using StrategicObjectType = vorn::qz::ai::StrategicObjectType;
    using BotSet = std::set<std::int32_t>;
    using BotIterator = BotSet::iterator;

    // The flag word of an object that is no area: the bit one past the last
    // type.
    static constexpr int kNoTypeFlag = kStrategicObjectTypeEnd;

    explicit StrategicObject(float basicTemperature);
    ~StrategicObject() override;
    StrategicObject(const StrategicObject&) = delete;
    StrategicObject& operator=(const StrategicObject&) = delete;

    static bool validSide(int side) { return side == 1 || side == 2; }

    int getType() const override { return 3; }
    const mox2::Pos2& getPosition(int side) const override;
    virtual void setPosition(int side, const mox2::Pos2& p);
    virtual const mox2::Pos2& getOrderPos(int searchMap, int side) const = 0;
    virtual float updateTemperature(const Strategy* strategy, int side) = 0;
    virtual void update(int side, SAIMap* map, ISAI* sai, bool& statusChanged) = 0;
    virtual float calculateDefenseNeed(int side) = 0;
    virtual float calculateAttackValue(int side) = 0;
    virtual float calculateAttackCost(int side) = 0;
    virtual bool isNeighbour(StrategicObject* o) const = 0;
    bool hasNeighbourWithStatus(Status status, int side) const override = 0;
    virtual bool isNeighbouringObject(StrategicObject* o) const = 0;
    virtual bool hasNeighbouringObjectWithStatus(Status status, int side) const = 0;
    virtual int getObjectTypeFlags() const { return 1 << kNoTypeFlag; }
    virtual bool hasObjectTypeFlag(StrategicObjectType) const { return false; }
    virtual bool hasObjectTypeFlags(int) const { return false; }
    virtual int getTacticalStatus(int side) const = 0;
    virtual bool collectResources(int side) = 0;
    virtual int collectAdditionalResources(int count, int side) = 0;
    virtual bool releaseSurplus(int side) = 0;
    virtual float gravity(const mox2::Vec3&, int) { return 0.0f; }
    virtual float gravity(const mox2::Vec2&, int) { return 0.0f; }
    virtual bool retainBot(int side, int bot) = 0;
    virtual float getXExtent(int side) const;
    virtual float getYExtent(int side) const;
    virtual void setAsDirty(int side) = 0;
    virtual void orderBot(int side, const std::list<StrategicObject*>& route, int bot) = 0;

    // The faces the bots and the AI environment read.
    void randomizePos(int side, float scale, mox2::Vec2& out) override;
    float getTemperature(int side) override { return perSide(m_temperature, side, 0.0f); }
    // Trust in the side's hold: the friendly share of the measured
    // strength, 1 while nothing is measured.
    float getSecurity(int side) override;
    // The friendly share of the measured strength.
    float getControl(int side) override { return perSide(m_friendRatio, side, 0.0f); }
    float getFriendlyBattleStr(int side) override { return perSide(m_friendStrength, side, 0.0f); }
    float getHostileBattleStr(int side) override { return perSide(m_enemyStrength, side, 0.0f); }
    Status getStatus(int side) override { return perSide(m_status, side, Status::Neutral); }
    float getRadius(int side) override { return perSide(m_radius, side, 0.0f); }

    // Owner: 1, 2 or anything else for none.
    void setSide(int side);
    int getSide() const;
    void resetStatus();
    Status getOwnerStatus(int side) const { return perSide(m_ownerStatus, side, Status::Neutral); }
    void setStatus(Status status, int side) { setPerSide(m_status, side, status); }
    // The status the round's reset returns to, which getSide reads.
    void setOwnerStatus(Status status, int side) { setPerSide(m_ownerStatus, side, status); }

    void setPriority(int priority, int side) { setPerSide(m_priority, side, priority); }
    int getPriority(int side) const { return perSide(m_priority, side, 0); }
    void setAttack(bool attack, int side) { setPerSide(m_attack, side, attack); }
    bool isAttack(int side) const { return perSide(m_attack, side, false); }

    bool registerAvailableAttacker(int bot, int side);
    bool registerAvailableDefender(int bot, int side);
    bool unregisterAvailableAttacker(int bot, int side);
    bool unregisterAvailableDefender(int bot, int side);
    // Erases the bot at it and moves it on; false at the end.
    bool unregisterAvailableAttacker(BotIterator& it, int side);
    bool unregisterAvailableDefender(BotIterator& it, int side);
    int unregisterAllAvailableAttackers(int side);
    int unregisterAllAvailableDefenders(int side);
    BotSet& getAvailableAttackers(int side) { return set(m_availableAttackers, side); }
    BotSet& getAvailableDefenders(int side) { return set(m_availableDefenders, side); }
    BotSet& getAvailableBots(bool attackers, int side)
    {
        return attackers ? getAvailableAttackers(side) : getAvailableDefenders(side);
    }
    int getNumberOfAvailableAttackers(int side) const { return count(m_availableAttackers, side); }
    int getNumberOfAvailableDefenders(int side) const { return count(m_availableDefenders, side); }
    int getNumberOfAvailableBots(bool attackers, int side) const
    {
        return attackers ? getNumberOfAvailableAttackers(side) : getNumberOfAvailableDefenders(side);
    }

    BotSet& getAssignedUnits(int side) { return set(m_assignedUnits, side); }
    int getNumberOfAssignedUnits(int side) const { return count(m_assignedUnits, side); }
    void releaseAssignedResources(int side);
    bool releaseAssignedUnit(int bot, int side);
    // 1 while nothing is wanted, else the whole quotient assigned / wanted.
    float getAssignedPartOfWantedStrength(int side) const;

    BotSet& getPresentUnits(int side) { return set(m_presentUnits, side); }
    int getNumberOfPresentUnits(int side) const { return count(m_presentUnits, side); }
    bool isPresentUnit(int bot, int side) const;
    std::pair<BotIterator, bool> setAsPresentUnit(int bot, int side);
    BotIterator removeAsPresentUnit(int bot, int side);
    void removeAsPresentUnit(BotIterator& it, int side);

    EnemyStatistics* getBattleStatistics(int side) const;
    EnemyStatistics* getStrategicStatistics(int side) const;

    // Whether the bot at it can be booked here: it needs a live record of its
    // equipment with a unit view, and no helicopter defends.
    bool bookBot(bool attacker, int side, BotIterator& it);

    void addAllowedVehicleGroup(int group);
    void addAllowedVehicleGroup(const std::string& name);
    void addAllowedUnit(int vehicleType);
    int getAllowedVehicleGroups() const { return m_allowedVehicleGroups; }
    bool isAllowedVehicleGroup(int group) const { return (static_cast<std::uint32_t>(m_allowedVehicleGroups) >> (group & 31)) & 1u; }
    bool isAllowedUnit(int vehicleType) const;
    bool allowsSomeVehicleGroups(int groupMask) const { return (m_allowedVehicleGroups & groupMask) != 0; }
    void addExpelledUnit(int vehicleType) { m_expelledVehicleTypes |= static_cast<int>(bit(vehicleType)); }
    int getExpelledVehicleTypes() const { return m_expelledVehicleTypes; }
    bool isExpelledUnit(int vehicleType) const { return (static_cast<std::uint32_t>(m_expelledVehicleTypes) & bit(vehicleType)) != 0; }

    bool removeGrouping(int id) { return m_groupings.erase(id) != 0; }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getCategory() const { return m_category; }
    void setCategory(int category) { m_category = category; }
    float getBasicTemperature() const { return m_basicTemperature; }
    void setBasicTemperature(float t) { m_basicTemperature = t; }
    float getNonUnitTemperature(int side) const { return perSide(m_nonUnitTemperature, side, 0.0f); }
    float getDefenceRatio(int side) const { return perSide(m_defenceRatio, side, 0.0f); }
    float getFriendRatio(int side) const { return perSide(m_friendRatio, side, 0.0f); }
    float getFriendStrength(int side) const { return perSide(m_friendStrength, side, 0.0f); }
    float getEnemyStrength(int side) const { return perSide(m_enemyStrength, side, 0.0f); }
    int getWantedStrength(int side) const { return perSide(m_wantedStrength, side, 0); }
    int getAssignedStrength(int side) const { return perSide(m_assignedStrength, side, 0); }
    void setAssignedStrength(int strength, int side) { setPerSide(m_assignedStrength, side, strength); }
    // Normally what the update measures.
    void setWantedStrength(int strength, int side) { setPerSide(m_wantedStrength, side, strength); }
    // Both temperatures of the side, as a strategy weighs them.
    void scaleTemperatures(float factor, int side)
    {
        if (validSide(side)) {
            m_temperature[side - 1] *= factor;
            m_nonUnitTemperature[side - 1] *= factor;
        }
    }

    static std::uint32_t bit(int n) { return 1u << (n & 31); }

protected:
    template <class T>
    static T perSide(const T (&values)[2], int side, T none)
    {
        return validSide(side) ? values[side - 1] : none;
    }
    // The side's set; for another side an empty one that is not kept.
    BotSet& set(BotSet (&sets)[2], int side);
    template <class T>
    static void setPerSide(T (&values)[2], int side, T value)
    {
        if (validSide(side))
            values[side - 1] = value;
    }
    // Erases the bot at it and moves it on; false at the end.
    static bool eraseAt(BotSet (&sets)[2], BotIterator& it, int side);
    static int count(const BotSet (&sets)[2], int side)
    {
        return validSide(side) ? static_cast<int>(sets[side - 1].size()) : 0;
    }

    std::unique_ptr<EnemyStatistics> m_battleStatistics[2];
    std::unique_ptr<EnemyStatistics> m_strategicStatistics[2];
    BotSet m_availableAttackers[2];
    BotSet m_availableDefenders[2];
    BotSet m_assignedUnits[2];
    BotSet m_presentUnits[2];
    Status m_status[2] = {Status::Neutral, Status::Neutral};
    Status m_ownerStatus[2] = {Status::Neutral, Status::Neutral};
    mox2::Pos2 m_position[2];
    float m_basicTemperature;
    float m_radius[2] = {};
    float m_temperature[2];
    float m_nonUnitTemperature[2];
    float m_defenceRatio[2] = {};
    float m_friendRatio[2] = {};
    float m_friendStrength[2] = {};
    float m_enemyStrength[2] = {};
    std::int32_t m_priority[2] = {};
    std::int32_t m_wantedStrength[2] = {};
    std::int32_t m_assignedStrength[2] = {};
    bool m_attack[2] = {true, true};
    std::int32_t m_id = -1;
    std::int32_t m_allowedVehicleGroups = -1;
    std::int32_t m_expelledVehicleTypes = 0;
    std::int32_t m_category = -1;
    std::set<std::int32_t> m_groupings;

private:
    // Handed out for a side that has no set, emptied each time.
    BotSet m_noBots;
};

} // namespace vorn::qz::ai
