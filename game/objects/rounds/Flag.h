#pragma once
// The item capture-the-flag revolves around. Enemies near a flag lying in
// the field pick it up, team mates return it to its base, a carrier who
// dies drops it where he stood, a delivered flag scores a capture, and a
// flag left lying too long goes home by itself.

#include "game/objects/items/Item.h"

namespace vorn::mox2::world {

// The item slot in which a soldier carries a flag.
inline constexpr int kFlagSlot = 7;

// What a flag reads and sets on the base that created it; the flag base
// implements it and hands itself to its flag.
class IFlagHome {
public:
    virtual bool isFlagAtHome() const = 0;
    virtual void setFlagAtHome(bool atHome) = 0;
    // Puts the flag back at the base and marks it at home.
    virtual void reSpawnFlag() = 0;

protected:
    ~IFlagHome() = default;
};

class FlagTemplate : public ItemTemplate {
public:
    FlagTemplate();

    std::uint32_t getClassID() const override { return CID_FlagTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    // In custom combat the visible child is the animated flag of the team.
    void addTemplate(const std::string& name) override;

    void setRadius(float radius) { m_radius = radius; }
    float getRadius() const { return m_radius; }
    void setTimeToReSpawn(float seconds) { m_timeToReSpawn = seconds; }
    float getTimeToReSpawn() const { return m_timeToReSpawn; }

private:
    float m_radius = 0.0f;
    float m_timeToReSpawn = -1.0f;
};

class Flag : public Item {
public:
    explicit Flag(const FlagTemplate* t);
    ~Flag() override;

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    bool handlePickup(IPlayer* player, IObject* container) override;
    bool handleDrop(IPlayer* player, IObject* container) override;

    // Back to the base, with a fresh field time.
    void reSpawn();

    void setFlagBase(IFlagHome* base) { m_flagBase = base; }
    IFlagHome* getFlagBase() const { return m_flagBase; }
    float getReSpawnTimer() const { return m_reSpawnTimer; }
    const FlagTemplate* flagTemplate() const { return static_cast<const FlagTemplate*>(m_template); }

private:
    // The nearest alive player on foot strictly within the radius, of the
    // flag's team or of the other; null when none.
    IPlayer* nearestPlayer(bool ownTeam) const;

    float m_reSpawnTimer;
    IFlagHome* m_flagBase = nullptr;
};

} // namespace vorn::mox2::world
