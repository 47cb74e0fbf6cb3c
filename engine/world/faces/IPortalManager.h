#pragma once
// Portals and sectors: which sector (a space bounded by portal polygons)
// each moving object is in, and the events sent when it passes a portal.
// The manager is the "PortalManager" singleton of the portal module.

#include <cstdint>
#include <list>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IObject;

inline constexpr std::uint32_t IID_IPortalManager = 3779117819u;
inline constexpr std::uint32_t IID_IPortalPassing = 3936769275u;
inline constexpr std::uint32_t IID_ISector = 2064630781u;
inline constexpr std::uint32_t CID_PortalManager = 283933184u;

enum PortalEventType : int {
    PETEnteredSector = 0,
    PETLeftSector = 1,
};

class PortalEvent {
public:
    PortalEvent(PortalEventType type, IObject* passing, IObject* portalObject, std::uint32_t portalId)
        : m_type(type), m_passingObject(passing), m_portalObject(portalObject), m_portalId(portalId)
    {
    }
    virtual ~PortalEvent() = default;

    PortalEventType getType() const { return m_type; }
    IObject* getPassingObject() const { return m_passingObject; }
    IObject* getPortalObject() const { return m_portalObject; }
    std::uint32_t getPortalId() const { return m_portalId; }

private:
    PortalEventType m_type;
    IObject* m_passingObject;
    IObject* m_portalObject;
    std::uint32_t m_portalId;
};

class IPortalEventCallback {
public:
    virtual void handleEvent(PortalEvent* event) = 0;

protected:
    ~IPortalEventCallback() = default;
};

class IPortalManager : public IBase {
public:
    virtual void registerPortalPassingObject(IObject* object, const Vec3& coordinate) = 0;
    virtual void unRegisterPortalPassingObject(IObject* object) = 0;
    virtual void registerSectorObject(IObject* object) = 0;
    virtual void unRegisterSectorObject(IObject* object) = 0;
    virtual void subscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) = 0;
    virtual void unSubscribeGlobalEvents(PortalEventType type, IPortalEventCallback* callback) = 0;
    virtual bool subscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                    IPortalEventCallback* callback) = 0;
    virtual bool unSubscribePortalPassingObjectEvents(PortalEventType type, IObject* object,
                                                      IPortalEventCallback* callback) = 0;
    virtual bool subscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) = 0;
    virtual bool unSubscribeSectorEvents(PortalEventType type, IObject* object, IPortalEventCallback* callback) = 0;
    virtual void update(float seconds) = 0;
    virtual void renderStats() = 0;
    // Portals of the object's portal mesh (0 without one): simple objects
    // ask it before they register as sectors.
    virtual int getPortalCount(IObject* object) = 0;
};
extern IPortalManager* portalManager;

class IPortalPassing : public IBase {
public:
    virtual IObject* getSector() = 0;
    virtual void setSector(IObject* sector) = 0;
    virtual const Vec3 getPortalPassingCoordinate() = 0;
};

class ISector : public IBase {
public:
    // Appends the objects inside to out.
    virtual void getObjects(std::list<IObject*>& out) = 0;
    virtual void addObject(IObject* object) = 0;
    virtual void removeObject(IObject* object) = 0;
};

} // namespace vorn::mox2::world
