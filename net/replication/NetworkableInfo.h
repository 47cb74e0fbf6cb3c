/*
 * Pairs a record of plain replication settings with the manager that files it. The manager creates
 * a record under a name, gives it the next id and keeps the same pointer in an id map and a name
 * hash, so both lookups lead to one object. Setters then change that object in place, which
 * everyone holding the pointer sees. The m_used flag links the two types: lookups set it, and the
 * list of used templates is built from it.
 */
#pragma once
// The replication settings records and their manager. Level scripts make a
// record with "networkableInfo.createNewInfo" and fill the active one with
// the setting commands; templates name a record, and networkables keep a
// plain pointer to it, so records are never freed. Names compare without
// regard to case; ids count up from 0 and are never reused.

#include <list>
#include <map>
#include <string>

#include "core/classes/ClassFactory.h"
#include "core/strings/Hash.h"
#include "core/classes/RefCounted.h"
#include "io/module/INetworkableInfo.h"

namespace vorn::mox2::world {

inline constexpr unsigned CID_NetworkableInfo = 1455686910u;

class NetworkableInfo : public RefCounted<io::INetworkableInfo> {
public:
    IBase* queryInterface(unsigned iid) const override;

    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    int getID() const override { return m_id; }
    void setID(int id) override { m_id = id; }
    void setPredictionMode(io::PredictionMode mode) override { m_predictionMode = mode; }
    io::PredictionMode getPredictionMode() const override { return m_predictionMode; }
    // Only the upper end is limited: 300 is stored as 255, while 0 and -1 are stored as given.
    void setBasePriority(float priority) override { m_basePriority = priority > 255.0f ? 255.0f : priority; }
    float getBasePriority() const override { return m_basePriority; }
    void setIsUnique(bool unique) override { m_isUnique = unique; }
    bool getIsUnique() const override { return m_isUnique; }
    void setForceNetworkableId(bool force) override { m_forceNetworkableId = force; }
    bool getForceNetworkableId() const override { return m_forceNetworkableId; }
    bool getHasOrientation() const override { return m_hasOrientation; }
    // Orientation, yaw, pitch and roll are separate flags: setting one leaves the other three as
    // they were.
    void setHasOrientation(bool has) override { m_hasOrientation = has; }
    bool getHasYaw() const override { return m_hasYaw; }
    bool getHasPitch() const override { return m_hasPitch; }
    bool getHasRoll() const override { return m_hasRoll; }
    void setHasYaw(bool has) override { m_hasYaw = has; }
    void setHasPitch(bool has) override { m_hasPitch = has; }
    void setHasRoll(bool has) override { m_hasRoll = has; }

    // Set whenever the manager hands the record out by name or id.
    mutable bool m_used = false;

private:
    bool m_hasOrientation = false;
    bool m_hasYaw = false;
    bool m_hasPitch = false;
    bool m_hasRoll = false;
    bool m_isUnique = false;
    float m_basePriority = 1.0f;
    bool m_forceNetworkableId = false;
    // 0 is also the first id the manager gives out, so it does not tell an unfiled record from the
    // first one.
    int m_id = 0;
    io::PredictionMode m_predictionMode = io::PMNone;
    std::string m_name;
};

class NetworkableInfoManager : public RefCounted<io::INetworkableInfoManager> {
public:
    NetworkableInfoManager();
    ~NetworkableInfoManager() override;

    static IBase* create(unsigned iid, IBase* outer) { return ClassFactory<NetworkableInfoManager>::create(iid, outer); }

    IBase* queryInterface(unsigned iid) const override;
    io::INetworkableInfo* getInfo(const std::string& name) const override;
    io::INetworkableInfo* getInfo(int id) const override;
    void deleteInfo(const std::string& name) override;
    void deleteInfo(int id) override;
    void deleteInfo(const io::INetworkableInfo* info) override;
    // Unlike getInfo, this does not mark the record used.
    io::INetworkableInfo* getActiveNetworkableInfo() const override { return m_activeInfo; }
    void setActiveNetworkableInfo(const io::INetworkableInfo* info) override;
    io::INetworkableInfo* createNewInfo(const std::string& name) override;
    std::string getWorkingFolderAndFile(const std::string& name) const override;
    const std::list<io::INetworkableInfo*>& getAllUsedTemplates() const override;

private:
    std::map<int, io::INetworkableInfo*> m_infoById;
    // The next id to give. deleteInfo does not lower it, so after ids 0 to 2 the next is 3 even if
    // 1 was deleted.
    int m_count = 0;
    Hash<std::string, const io::INetworkableInfo*, StringHashNoCaseHashFunc> m_infoByName{3011};
    io::INetworkableInfo* m_activeInfo = nullptr;
    // By record id; there is an entry only if the console had a working file when the record was
    // created.
    std::map<int, std::string> m_workingFiles;
    // Mutable because the const getAllUsedTemplates refills it.
    mutable std::list<io::INetworkableInfo*> m_usedTemplates;
};

} // namespace vorn::mox2::world
