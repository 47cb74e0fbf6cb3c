#pragma once
// Named replication settings that object templates refer to, and the one
// manager that keeps them for the whole run ("NetworkableInfoManager"). Level
// scripts create and fill the records; templates and networkables keep plain
// pointers to them, so the manager never frees one.

#include <cstdint>
#include <list>
#include <string>

#include "core/classes/IBase.h"
#include "io/module/INetworkable.h"

namespace vorn::mox2::io {

inline constexpr std::uint32_t IID_INetworkableInfo = 3139426812u;
inline constexpr std::uint32_t IID_INetworkableInfoManager = 2385093373u;
inline constexpr std::uint32_t CID_NetworkableInfoManager = 3435981307u;

class INetworkableInfo : public IBase {
public:
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual int getID() const = 0;
    virtual void setID(int id) = 0;
    virtual void setPredictionMode(PredictionMode mode) = 0;
    virtual PredictionMode getPredictionMode() const = 0;
    // Values above 255 store 255; there is no lower bound.
    virtual void setBasePriority(float priority) = 0;
    virtual float getBasePriority() const = 0;
    virtual void setIsUnique(bool unique) = 0;
    virtual bool getIsUnique() const = 0;
    virtual void setForceNetworkableId(bool force) = 0;
    virtual bool getForceNetworkableId() const = 0;
    virtual bool getHasOrientation() const = 0;
    virtual void setHasOrientation(bool has) = 0;
    virtual bool getHasYaw() const = 0;
    virtual bool getHasPitch() const = 0;
    virtual bool getHasRoll() const = 0;
    virtual void setHasYaw(bool has) = 0;
    virtual void setHasPitch(bool has) = 0;
    virtual void setHasRoll(bool has) = 0;
};

class INetworkableInfoManager : public IBase {
public:
    // Lookups mark the record they answer as used.
    virtual INetworkableInfo* getInfo(const std::string& name) const = 0;
    virtual INetworkableInfo* getInfo(int id) const = 0;
    virtual void deleteInfo(const std::string& name) = 0;
    virtual void deleteInfo(int id) = 0;
    virtual void deleteInfo(const INetworkableInfo* info) = 0;
    virtual INetworkableInfo* getActiveNetworkableInfo() const = 0;
    virtual void setActiveNetworkableInfo(const INetworkableInfo* info) = 0;
    virtual INetworkableInfo* createNewInfo(const std::string& name) = 0;
    virtual std::string getWorkingFolderAndFile(const std::string& name) const = 0;
    virtual const std::list<INetworkableInfo*>& getAllUsedTemplates() const = 0;
};

} // namespace vorn::mox2::io
