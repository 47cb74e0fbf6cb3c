#pragma once
// The base of every object template: name, id, flag word and the
// components held for its objects. Naming a template registers it with the
// template registry; concrete template classes add createObject.

#include <cstdint>
#include <map>
#include <string>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectFlags.h"

namespace vorn::mox2::world {

class ObjectTemplate : public RefCounted<IObjectTemplate> {
public:
    ObjectTemplate() = default;
    ~ObjectTemplate() override;

    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_ObjectTemplate; }
    bool setName(const std::string& name) override;
    const std::string& getName() const override { return m_name; }
    void setId(unsigned int id) override { m_id = id; }
    std::uint32_t getId() const override { return m_id; }
    std::uint32_t getFlags() const override { return m_flags; }
    std::uint32_t updateFlags(unsigned int set, unsigned int clear) override;
    void* queryImplementation(unsigned int classId) override;
    bool preCache() const override;
    void setComponent(unsigned int iid, IBase* component) override;
    IBase* queryComponent(unsigned int iid, unsigned int wantedIid) override;
    void setCullRadiusScale(float scale) override { m_cullRadiusScale = scale; }
    float getCullRadiusScale() const override { return m_cullRadiusScale; }
    bool getCanConvertToAmmo() const override { return m_canConvertToAmmo; }
    void setNetworkableInfo(const std::string& name) override { m_networkableInfo = name; }
    const std::string& getNetworkableInfo() const override { return m_networkableInfo; }
    void setCanConvertToAmmo(bool can) override { m_canConvertToAmmo = can; }

    // Whether templates may load their resources ahead of use (a setting of
    // the reflection tree, "allowPrecache").
    static bool allowPrecaching;

private:
    friend class WorldObjTemplBaseWrappers;
    std::string m_name;
    std::string m_networkableInfo;
    std::uint32_t m_id = 0;
    mutable std::uint32_t m_flags = 0;
    std::map<std::uint32_t, IBase*> m_components;
    float m_cullRadiusScale = 1.0f;
    bool m_canConvertToAmmo = false;
};

} // namespace vorn::mox2::world
