#pragma once
// The one registry of everything the server replicates. It numbers every
// replicated unit with a 16-bit network id, keeps it as a descriptor that
// groups the unit's networkables into properties (members of a property
// share one record), classes it as static (sent to every client) or
// scopable (sent by relevance), tells the game about new and removed
// descriptors, and is the single way records, baselines and state masks are
// written and read. The driver creates it before the world is loaded; the
// game server, the ghost managers and the networkables use it from the main
// thread.

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "io/module/INetworkable.h"
#include "net/replication/NetworkIdPages.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {
class IObject;
class IPlayer;
} // namespace vorn::mox2::world

namespace vorn::mox2::io {

class BitStream;

// Networkables that share one replicated record; the first one is written.
struct UniqueNetProperty {
    std::vector<INetworkable*> m_networkables;
};

struct NetworkableDescriptor {
    static constexpr int kMaxProperties = NetworkableStateMask::kWords;

    // The owner's pco id when it is a player control object, else -1.
    std::int32_t m_controlObjectId = -1;
    std::uint16_t m_networkId = 0;
    std::vector<UniqueNetProperty> m_properties;
    // Covers the analysed object itself, or a lone networkable.
    bool m_root = false;
    std::int32_t m_totalMinimumBitSize = 0;
    // The one property's first networkable, set when the registry takes a
    // descriptor of one property (null otherwise): a ghost record finds its
    // writer here, in the descriptor's own line, not through the two lists.
    INetworkable* m_onlyWriter = nullptr;

    INetworkable* first() const
    {
        return m_properties.empty() || m_properties.front().m_networkables.empty()
                   ? nullptr
                   : m_properties.front().m_networkables.front();
    }
};

// A descriptor of the registry's static or scopable list, with its first
// networkable's two faces, cast when first asked for and again only when the
// networkable or its object face is another one: the game reads them every tick.
struct DescriptorEntry {
    std::uint16_t id = 0;
    NetworkableDescriptor* descriptor = nullptr;
    const INetworkable* castFrom = nullptr;
    const std::type_info* castType = nullptr;
    const INetworkableObject* faceFrom = nullptr;
    const std::type_info* faceType = nullptr;
    const world::NetworkableBase* base = nullptr;
    const world::NetworkableObjectBase* face = nullptr;

    // The first networkable's registry view and its object face (either may be null).
    void refreshFaces();
};

class NetworkManager {
public:
    using ObjectMap = std::map<std::uint16_t, world::IObject*>;
    using DescriptorMap = std::map<std::uint16_t, NetworkableDescriptor*>;
    using PreCacheMap = std::map<std::int32_t, bool>;

    static constexpr std::uint16_t kFirstAutomaticId = 513;
    static constexpr std::uint16_t kRegressFloor = 512;

    NetworkManager() = default;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;
    virtual ~NetworkManager();

    // Forgets every registration (descriptors are neither freed nor
    // announced) and restarts automatic ids at 513.
    virtual void clear();
    // Next automatic id just above the highest registered, at least 512;
    // answers the highest id, -1 when none.
    virtual int regressNetworkableIds();
    // The player's networkable under 2 x player id + 1; 0 when it has none.
    virtual std::uint16_t addPlayerNetworkable(world::IPlayer* player);
    virtual std::uint16_t addObject(world::IObject* object);
    virtual std::uint16_t addObject(world::IObject* object, std::uint16_t requestedId);
    virtual std::uint16_t addNetworkable(INetworkable* networkable);
    virtual std::uint16_t addNetworkable(INetworkable* networkable, std::uint16_t requestedId);
    virtual void removeObject(std::uint16_t id);
    // Removes the descriptors of the object's tree.
    virtual void removeObject(world::IObject* object);
    virtual world::IObject* getObject(std::uint16_t id);
    virtual std::string getObjectTemplateName(std::uint16_t id);
    virtual NetworkableDescriptor* getDescriptor(std::uint16_t id);
    virtual bool getNetUpdate(BitStream& stream, std::uint16_t id, NetworkableStateMask* mask, int precision,
                              bool ghostMask);
    virtual bool getNetUpdate(BitStream& stream, NetworkableDescriptor* descriptor, NetworkableStateMask* mask,
                              int precision, bool ghostMask);
    // The fields of a ghost record, as getNetUpdate with the ghost mask and
    // no baseline writes them once its room check has passed: the caller
    // has found the descriptor's least record to fit. Inline, as the ghost
    // section writes one per ghost it tries.
    bool writeGhostFields(BitStream& stream, const NetworkableDescriptor& descriptor,
                          const NetworkableStateMask& mask, int precision) const
    {
        if (INetworkable* only = descriptor.m_onlyWriter; only && descriptor.m_properties.size() == 1)
            return only->getNetUpdate(stream, nullptr, only->getGhostStateMask() & mask.m_mask[0], precision);
        const std::uint32_t* words = mask.m_mask;
        for (const auto& property : descriptor.m_properties) {
            INetworkable* networkable = property.m_networkables.front();
            if (!networkable->getNetUpdate(stream, nullptr, networkable->getGhostStateMask() & *words++, precision))
                return false;
        }
        return true;
    }
    virtual bool setNetUpdate(BitStream& stream, NetworkableDescriptor* descriptor, float time, bool reset);
    virtual bool setNetUpdate(BitStream& stream, std::uint16_t id, float time, bool reset);
    virtual bool getBaseLine(BaseLineData& baseline, std::uint16_t id);
    virtual bool getBaseLine(BaseLineData& baseline, NetworkableDescriptor* descriptor);
    virtual bool getNetUpdateDelta(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData& baseline,
                                   NetworkableStateMask* mask, int precision, bool ghostMask);
    virtual bool getNetUpdateDelta(BitStream& stream, std::uint16_t id, BaseLineData& baseline,
                                   NetworkableStateMask* mask, int precision, bool ghostMask);
    virtual bool setNetUpdateDelta(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData& baseline,
                                   float time, bool reset);
    virtual bool setNetUpdateDelta(BitStream& stream, std::uint16_t id, BaseLineData& baseline, float time,
                                   bool reset);
    virtual bool updateStateMask(const NetworkableDescriptor* descriptor, NetworkableStateMask* mask);
    virtual ObjectMap& getObjectMap() { return m_objectMap; }
    virtual DescriptorMap& getDescriptorMap() { return m_descriptorMap; }
    virtual DescriptorMap& getScopableDescriptors() { return m_scopableDescriptors; }
    virtual DescriptorMap& getStaticDescriptors() { return m_staticDescriptors; }
    virtual PreCacheMap& getPreCacheMap() { return m_preCacheMap; }
    // The static and scopable descriptors as the two maps hold them, in id
    // order, kept beside the maps for the per-tick walks.
    std::vector<DescriptorEntry>& staticEntries() { return m_staticEntries; }
    std::vector<DescriptorEntry>& scopableEntries() { return m_scopableEntries; }
    // Registers a descriptor the registry now owns under id. A descriptor
    // that cannot be registered (id 0, no property, more than 12) is freed
    // and false answered.
    virtual bool addDescriptor(NetworkableDescriptor* descriptor, std::uint16_t id);

    // A requested id, or the next automatic one; 0 when none can be given.
    std::uint16_t assignId(std::uint16_t requested);
    void releaseId() {}
    void setGlobalPredictionMode(PredictionMode mode) { m_globalPredictionMode = mode; }
    PredictionMode getGlobalPredictionMode() const { return m_globalPredictionMode; }
    std::uint16_t getNextFreeId() const { return m_nextFreeId; }

    // The control objects of a tree, depth first, parent before children.
    static void getAllPlayerControlObjects(world::IObject* object, std::vector<world::IObject*>& list);

    // One object of an analysed control object: its template's class id.
    struct OBJECTINFO {
        std::uint32_t m_classId = 0;
        world::IObject* m_object = nullptr;
    };
    // The grouping of one control object: per property, indexes into the
    // control object's info list. The class ids of that list are kept to
    // check a later object of the template against.
    struct DescDescriptor {
        std::vector<std::vector<int>> m_properties;
        std::vector<std::uint32_t> m_classIds;
    };
    struct ObjectDescriptor {
        std::vector<DescDescriptor> m_descriptors;
    };
    using AnalysisCache = std::map<std::int32_t, ObjectDescriptor>;

    // Registers one descriptor per control object of the tree; answers the
    // network id of the object's own networkable (0 when none starts one).
    virtual std::uint16_t analyseObject(world::IObject* object, std::uint16_t requestedId);
    // The control object and, depth first, every descendant with a
    // networkable, not descending into another control object.
    static void _analyseObject(world::IObject* object, std::vector<OBJECTINFO>& infos);
    // Whether two objects may share one replicated record.
    static bool compareProperties(const OBJECTINFO& a, const OBJECTINFO& b);
    const AnalysisCache& getAnalysisCache() const { return m_analysisCache; }

    // Read by the networkables' prediction; the game's console properties
    // change them.
    std::uint32_t m_interpolationTime = 100;
    std::uint32_t m_extrapolationTime = 1200;
    PredictionMode m_globalPredictionMode = PMLinear;
    bool m_dumpNetworkDebugStats = false;
    // Set while the server reads a client's report of the object it
    // controls: a networkable takes such a report only within bounds.
    bool m_readingClientReport = false;

    // While the server writes a frame's packets nothing a record is written
    // from changes, so a writer may trust within that pass what it found the
    // same there before, instead of comparing it again for every client.
    // The pass's serial, 0 outside one.
    void beginSendPass()
    {
        m_sendPassSerial = ++m_sendPasses;
    }
    void endSendPass() { m_sendPassSerial = 0; }
    std::uint64_t sendPassSerial() const { return m_sendPassSerial; }

private:
    std::uint64_t m_sendPasses = 0;
    std::uint64_t m_sendPassSerial = 0;
    void removeDescriptors(world::IObject* object);
    void removeDescriptorUnder(std::uint16_t id);
    bool writeRecord(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData* baseline,
                     NetworkableStateMask* mask, int precision, bool ghostMask);
    bool readRecord(BitStream& stream, NetworkableDescriptor* descriptor, BaseLineData* baseline, float time,
                    bool reset);
    std::uint16_t lowestFreeAutomaticId() const;
    // The control objects of the tree, or the object itself when it has none.
    void collectControlObjects(world::IObject* object);
    // Groups the infos of every control object; false when a control object
    // needs more than 12 properties.
    bool buildGrouping(world::IObject* object, ObjectDescriptor& grouping);
    // Whether the cached grouping fits the infos just collected.
    bool groupingFits(const ObjectDescriptor& grouping) const;

    AnalysisCache m_analysisCache;
    // Working lists of the analysis, reused on every call.
    std::vector<world::IObject*> m_controlObjects;
    std::vector<std::vector<OBJECTINFO>> m_infos;

    ObjectMap m_objectMap;
    // 0 once automatic ids ran past 65535: they are then searched from 513.
    std::uint16_t m_nextFreeId = kFirstAutomaticId;
    DescriptorMap m_descriptorMap;
    // The same descriptors by id: the send path looks descriptors up per
    // packet.
    NetworkIdPages<NetworkableDescriptor> m_descriptorPages;
    DescriptorMap m_staticDescriptors;
    DescriptorMap m_scopableDescriptors;
    std::vector<DescriptorEntry> m_staticEntries;
    std::vector<DescriptorEntry> m_scopableEntries;
    PreCacheMap m_preCacheMap;
};

// The registry; the driver creates it at start-up.
extern NetworkManager* networkManager;

NetworkableDescriptor* getDescriptorFromNetworkableId(std::uint16_t id);

} // namespace vorn::mox2::io
