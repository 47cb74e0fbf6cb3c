// fuzz-links: QZSpawnSystem objects replication world geometry bitstream io console core
// The spawn group record reader over arbitrary bytes. Byte 0 chooses: bit 0
// a reset, bit 1 a terrain of 1000 x 500 units (none otherwise), bit 2 a
// team lock on groups 1 and 130, which exist before the read. The rest is
// the record, read twice. The client may then hold only groups the 8-bit
// field names, teams within the 3-bit magnitude and positions on the
// terrain; its own record of them must read back to the same groups.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "net/bitstream/BitStream.h"

using namespace vorn::mox2;
using vorn::qz::QZSpawnGroup;
using vorn::qz::QZSpawnPointManager;

namespace {

// Only the extent is asked for.
class Extent : public RefCounted<geom::ITerrain> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    float getSizeX() const override { return 1000.0f; }
    float getSizeZ() const override { return 500.0f; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override { return m_zero; }
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0; }
    geom::WaterPatch* getWaterPatches() override { return nullptr; }
    geom::WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override { return m_zero; }
    float getIntensity(const Vec3&) override { return 1; }
    float getHeight(float, float) const override { return 0; }
    float getAltitude(const Vec3& p) const override { return p.y; }
    int getMaterial(float, float) const override { return 0; }
    void getNormal(float, float, Vec3& n) const override { n = Vec3(0, 1, 0); }
    float getHeightAndNormal(float, float, Vec3& n) const override
    {
        n = Vec3(0, 1, 0);
        return 0;
    }
    float getSlope(float, float) const override { return 0; }
    float getWaterLevel(float, float, float) const override { return -1000; }
    bool getWaterVisible() override { return false; }
    float getXZScale() const override { return 1; }

private:
    Vec3 m_zero;
};

QZSpawnPointManager* makeManager()
{
    auto* made = dynamic_cast<QZSpawnPointManager*>(
        static_cast<world::ISpawnPointManager*>(QZSpawnPointManager::create(world::IID_ISpawnPointManager, nullptr)));
    if (!made || !made->init(nullptr))
        std::abort();
    return made;
}

void release(QZSpawnPointManager* m)
{
    static_cast<world::ISpawnPointManager*>(m)->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    std::vector<unsigned char> record(data + 1, data + size);
    Extent* terrain = nullptr;
    if (options & 2) {
        terrain = new Extent();
        geom::terrainBase = terrain;
    }
    QZSpawnPointManager* client = makeManager();
    for (std::uint32_t n : {1u, 130u}) {
        client->setGroup(n);
        client->getSpawnGroup(static_cast<std::int32_t>(n))->m_team = 1;
        client->getSpawnGroup(static_cast<std::int32_t>(n))->m_enableToChangeTeam = !(options & 4);
    }
    for (int pass = 0; pass < 2; ++pass) {
        io::BitStream in(static_cast<unsigned>(record.size()) + 1);
        if (!record.empty())
            in.setData(record.data(), static_cast<unsigned>(record.size()));
        in.setMode(io::BSModeRead);
        client->setNetUpdate(in, 0.0f, (options & 1) != 0, nullptr);
        if (in.hasError())
            std::abort();
    }
    const float sizeX = terrain ? 1000.0f : 0.0f;
    const float sizeZ = terrain ? 500.0f : 0.0f;
    for (const auto& [n, group] : client->groups()) {
        if (n > 255)
            std::abort();
        if (group->m_team < -7 || group->m_team > 7)
            std::abort();
        if ((options & 4) && (n == 1 || n == 130) && group->m_team != 1)
            std::abort();
        const Vec3& p = group->m_pos;
        if (!std::isfinite(p.x) || !std::isfinite(p.z) || p.x < 0.0f || p.x > sizeX || p.z < 0.0f || p.z > sizeZ)
            std::abort();
    }

    // What the client holds goes out again and comes back unchanged.
    unsigned mask = 0;
    client->updateStateMask(&mask);
    io::BitStream out(1024);
    if (!client->getNetUpdate(out, nullptr, 0xffffffffu, 3))
        std::abort();
    QZSpawnPointManager* again = makeManager();
    out.setMode(io::BSModeRead);
    again->setNetUpdate(out, 0.0f, true, nullptr);
    std::size_t sent = 0;
    for (const auto& [n, group] : client->groups()) {
        if (sent == 63)
            break;
        ++sent;
        const QZSpawnGroup* copy = again->getSpawnGroup(static_cast<std::int32_t>(n));
        if (!copy || copy->m_team != group->m_team)
            std::abort();
    }
    release(again);
    release(client);
    if (terrain) {
        geom::terrainBase = nullptr;
        terrain->release();
    }
    return 0;
}
