#pragma once
// The standard portal manager and the components it puts on objects: a
// portal-passing component (a point fixed to the object and the sector it
// is in) and a sector component (the objects inside). Its update moves the
// objects between sectors along their movement and sends the events to
// the global subscribers, then the sector's, then the object's.
//
// Subscriber sets and maps are ordered by address, so the order in which
// callbacks run varies between runs. A callback may subscribe, unsubscribe
// or unregister objects while an event is sent: sending goes over a copy of
// the set and skips callbacks that left it meanwhile.

#include <map>
#include <set>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IPortalManager.h"

namespace vorn::mox2::world {

inline constexpr const char* CLASSNAME_PortalManager = "vorn.mox2.world.PortalManager.Standard";

// One subscriber set per event type.
class PortalSubscribers {
public:
    void subscribe(PortalEventType type, IPortalEventCallback* callback);
    void unSubscribe(PortalEventType type, IPortalEventCallback* callback);
    void broadcast(PortalEvent* event) const;

private:
    static bool validType(PortalEventType type) { return type == PETEnteredSector || type == PETLeftSector; }
    std::set<IPortalEventCallback*> m_sets[2];
};

class PortalPassing : public RefCounted<IPortalPassing> {
public:
    explicit PortalPassing(const Vec3& coordinate) : m_coordinate(coordinate) {}
    IBase* queryInterface(unsigned int iid) const override;
    IObject* getSector() override { return m_sector; }
    void setSector(IObject* sector) override { m_sector = sector; }
    const Vec3 getPortalPassingCoordinate() override { return m_coordinate; }

    void subscribeEvents(PortalEventType type, IPortalEventCallback* c) { m_subscribers.subscribe(type, c); }
    void unSubscribeEvents(PortalEventType type, IPortalEventCallback* c) { m_subscribers.unSubscribe(type, c); }
    void broadcastEvent(PortalEvent* event) const { m_subscribers.broadcast(event); }

private:
    Vec3 m_coordinate;
    IObject* m_sector = nullptr;
    PortalSubscribers m_subscribers;
};

class Sector : public RefCounted<ISector> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    void getObjects(std::list<IObject*>& out) override { out.insert(out.end(), m_objects.begin(), m_objects.end()); }
    void addObject(IObject* object) override { m_objects.insert(object); }
    void removeObject(IObject* object) override { m_objects.erase(object); }

    void subscribeEvents(PortalEventType type, IPortalEventCallback* c) { m_subscribers.subscribe(type, c); }
    void unSubscribeEvents(PortalEventType type, IPortalEventCallback* c) { m_subscribers.unSubscribe(type, c); }
    void broadcastEvent(PortalEvent* event) const { m_subscribers.broadcast(event); }

private:
    std::set<IObject*> m_objects;
    PortalSubscribers m_subscribers;
};

class PortalManager : public RefCounted<IPortalManager> {
public:
    PortalManager() = default;
    ~PortalManager() override;
    PortalManager(const PortalManager&) = delete;
    PortalManager& operator=(const PortalManager&) = delete;

    IBase* queryInterface(unsigned int iid) const override;
    void registerPortalPassingObject(IObject* object, const Vec3& coordinate) override;
    void unRegisterPortalPassingObject(IObject* object) override;
    void registerSectorObject(IObject* object) override;
    void unRegisterSectorObject(IObject* object) override;
    void subscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) override;
    void unSubscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) override;
    bool subscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                            IPortalEventCallback* callback) override;
    bool unSubscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                              IPortalEventCallback* callback) override;
    bool subscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) override;
    bool unSubscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) override;
    void update(float seconds) override;
    void renderStats() override {}
    int getPortalCount(IObject* object) override;

    void setShowStats(bool v) { m_showStats = v; }
    bool getShowStats() const { return m_showStats; }
    void setDebugLevel(int v) { m_debugLevel = v; }
    int getDebugLevel() const { return m_debugLevel; }
    void broadcastEvent(PortalEvent* event) const { m_subscribers.broadcast(event); }

    bool isRegistered(IObject* object) const { return m_passing.count(object) != 0; }
    bool isSectorObject(IObject* object) const { return m_sectorObjects.count(object) != 0; }

private:
    struct PassingRecord {
        Vec3 lastPosition;
        PortalPassing* component = nullptr;
    };
    struct PortalCollision {
        unsigned portalId = 0;
        Vec3 normal;
        Vec3 position;
        IObject* sectorObject = nullptr;
        Sector* sector = nullptr;
        float distance = 0.0f;
    };

    static PortalPassing* passingOf(IObject* object);
    static Sector* sectorOf(IObject* object);
    // A crossing of start -> end through a portal of object, appended to out.
    static bool checkAddPortalCollision(IObject* object, const Vec3& start, const Vec3& end, bool inside,
                                        std::vector<PortalCollision>& out);
    void updateObject(IObject* object);

    std::map<IObject*, PassingRecord> m_passing;
    // The sector objects with the manager's reference to their component.
    std::map<IObject*, Sector*> m_sectorObjects;
    PortalSubscribers m_subscribers;
    bool m_showStats = false;
    int m_debugLevel = 0;
};

} // namespace vorn::mox2::world
