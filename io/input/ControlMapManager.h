#pragma once
// Keeps the program's named control maps, numbers them in creation order and
// remembers the active one, which the "controlMap" commands fill. Names are
// compared with case. The manager holds every map it made as long as it
// lives, also after the map was deleted from its indexes.

#include <map>
#include <string>
#include <vector>

#include "core/strings/Hash.h"
#include "core/classes/RefCounted.h"
#include "io/input/ControlMap.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IControlMapManager = 0x355FC2FF;
inline constexpr unsigned int CID_ControlMapManager = 0xC90479FB;

class IControlMapManager : public IBase {
public:
    virtual void update(float dt) = 0;
    // The map of exactly that name, made active; made first when missing.
    virtual IControlMap* create(const std::string& name) = 0;
    virtual IControlMap* getControlMap(const std::string& name) = 0;
    virtual IControlMap* getControlMap(int id) = 0;
    virtual void deleteControlMap(const std::string& name) = 0;
    virtual void deleteControlMap(int id) = 0;
    virtual void deleteControlMap(const IControlMap* map) = 0;
    virtual void setActive(const IControlMap* map) = 0;
    virtual IControlMap* getActive() = 0;
};

class ControlMapManager : public RefCounted<IControlMapManager> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    ControlMapManager() = default;
    ~ControlMapManager() override;

    IBase* queryInterface(unsigned int iid) const override;
    void update(float dt) override;
    IControlMap* create(const std::string& name) override;
    IControlMap* getControlMap(const std::string& name) override;
    IControlMap* getControlMap(int id) override;
    void deleteControlMap(const std::string& name) override;
    void deleteControlMap(int id) override;
    void deleteControlMap(const IControlMap* map) override;
    void setActive(const IControlMap* map) override { m_active = const_cast<IControlMap*>(map); }
    IControlMap* getActive() override { return m_active; }

private:
    std::map<int, IControlMap*> m_idMap;
    int m_nextId = 0;
    Hash<std::string, IControlMap*, StringHashFunc> m_nameHash{3011};
    IControlMap* m_active = nullptr;
    // Every map made, deleted or not: released only with the manager.
    std::vector<IControlMap*> m_owned;
};

// The io singleton "ControlMapManager"; filled by the class manager.
extern IControlMapManager* controlMapManager;

} // namespace vorn::mox2::io
