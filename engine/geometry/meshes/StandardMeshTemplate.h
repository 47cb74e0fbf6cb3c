#pragma once
// Mesh templates and the ".sm" mesh file. A template loads its file once,
// on demand, through the file manager and keeps the local box, the collision
// meshes of its collision slots (each made by class id, reading its own
// block from the same stream) and the list of kept levels of detail; the
// vertex and index data of every block is skipped. Mod files are hostile:
// every count is checked against the bytes left and a file that does not
// read whole leaves the template unbuilt.
//
// File layout (little-endian): version (8..10), a word, box min and max
// (6 floats), a flag byte for version 10; slot count, per slot a present
// word and, when present, a class id and the collider's block; LOD count,
// per LOD a block count, that many block headers (name, 3 floats, int,
// BlockInfo, word), then each block's vertex and 16-bit index data.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/BoundingBox.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "io/streams/Streams.h"

namespace vorn::anim {
class Skin;
}

namespace vorn::mox2::geom {

class StandardMesh;
class AnimatedMesh;

// Blocks of the LOD lists; the server keeps no block content.
struct StandardMeshBlockImpl {};
struct AnimatedMeshBlock {};

// One counted reference to a component, released when replaced or dropped.
template <class I>
class CountedRef {
public:
    CountedRef() = default;
    ~CountedRef() { adopt(nullptr); }
    CountedRef(const CountedRef&) = delete;
    CountedRef& operator=(const CountedRef&) = delete;
    CountedRef(CountedRef&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    CountedRef& operator=(CountedRef&& other) noexcept
    {
        if (this != &other) {
            adopt(other.m_ptr);
            other.m_ptr = nullptr;
        }
        return *this;
    }
    // Takes over a reference the caller already holds.
    void adopt(I* p)
    {
        I* old = m_ptr;
        m_ptr = p;
        if (old)
            old->release();
    }
    // Holds p with a reference of its own.
    void reset(I* p = nullptr)
    {
        if (p)
            p->addRef();
        adopt(p);
    }
    I* get() const { return m_ptr; }
    I* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    I* m_ptr = nullptr;
};

// Set while a load reads further LODs it does not keep.
extern bool skipLoadLod;

inline constexpr unsigned kLodDistanceCount = 10;

template <class Interface, class Mesh, class Block>
class BStandardMeshTemplate : public Interface, public IStringInit, public IScaleable {
public:
    // The four integers of a block header the loader keeps.
    struct BlockInfo {
        std::int32_t unknown = 0;
        std::int32_t vertexSize = 0;
        std::int32_t vertexCount = 0;
        std::int32_t indexCount = 0;
    };

    BStandardMeshTemplate();
    ~BStandardMeshTemplate() override;

    int addRef() override { return ++m_refCount; }
    int release() override;

    // IGeometryTemplate
    void setName(const std::string& name) override;
    const std::string& getName() const override { return m_name; }
    IGeometry* createGeometry() override;
    bool preCache() override;

    // IStandardMeshTemplate
    void setFile(const std::string& file) override { m_file = file; }
    const std::string& getFile() override { return m_file; }
    unsigned getLodCount() override { return static_cast<unsigned>(m_lods.size()); }
    void setLodDistance(unsigned index, float distance) override;
    float getLodDistance(unsigned index) override;
    void reload() override;
    void setTextureFadeMaxDist(float distance) override;
    float getTextureFadeMaxDist() override { return m_textureFadeMaxDist; }
    void setAlphaLodDistance(float distance) override { m_alphaLodDistance = distance; }
    float getAlphaLodDistance() override { return m_alphaLodDistance; }
    void setAlphaTestValue(float value) override { m_alphaTestValue = value; }
    float getAlphaTestValue() override { return m_alphaTestValue; }
    void setTriangleSortLodDistance(float distance) override { m_triangleSortLodDistance = distance; }
    float getTriangleSortLodDistance() override { return m_triangleSortLodDistance; }
    void setuseCluster(const std::string& text) override { m_useCluster = text; }
    const std::string& getuseCluster() override { return m_useCluster; }
    void setHasDynamicShadow(bool on) override { m_hasDynamicShadow = on; }
    bool getHasDynamicShadow() override { return m_hasDynamicShadow; }
    void setShadowAmbient(const Vec3& colour) override { m_shadowAmbient = colour; }
    const Vec3& getShadowAmbient() override { return m_shadowAmbient; }
    void setCullFactor(float factor) override { m_cullFactor = factor; }
    float getCullFactor() const override { return m_cullFactor; }

    // IStringInit: the mesh file name.
    bool init(const std::string& text) override;
    // IScaleable: the scale new instances start with.
    void setScale(const Vec3& scale) override { m_scale = scale; }
    const Vec3& getScale() override { return m_scale; }

    void setPath(const std::string& path);
    // The directory prefix, "StandardMesh/" unless one was set.
    const std::string& getPath() const;
    bool build();
    void unbuild();
    // Opens getPath() + file + ".sm" and loads it; a file that cannot be
    // opened is reported on the debug channel and fails the load.
    bool load();
    bool load(io::IStream* stream);
    bool loadHeader(io::IStream* stream);
    bool loadCollision(io::IStream* stream);
    bool loadLods(io::IStream* stream);
    virtual bool loadLod(io::IStream* stream, std::vector<Block>& blocks, unsigned lod, int* vertexCount,
                         int* indexCount);
    virtual bool useDynamicVb() { return false; }
    bool loadShaders() { return true; }
    Mesh* createInstance();
    // Called by each instance as it goes; nothing to do.
    void remove(Mesh*) {}

    // What instances and the commands read.
    const LocalBoundingBox& boundingBox() const { return m_boundingBox; }
    float radius() const { return m_radius; }
    int sortMode() const { return m_sortMode; }
    std::uint32_t& collisionLod() { return m_collisionLod; }
    std::size_t collisionSlotCount() const { return m_colliders.size(); }
    // The collider or collision mesh of a slot; null for an empty slot or
    // an index outside the slots.
    IVectorCollider* collider(std::size_t slot) const;
    ICollisionMesh* collisionMesh(std::size_t slot) const;
    IPortalMesh* portalMesh() const { return m_portalMesh.get(); }
    IPortalCollider* portalCollider() const { return m_portalCollider.get(); }
    bool isBuilt() const { return m_built; }
    std::uint32_t version() const { return m_version; }
    bool firstLodOnly() const { return m_firstLodOnly; }
    int lod0VertexCount() const { return m_lod0VertexCount; }
    int lod0IndexCount() const { return m_lod0IndexCount; }
    float textureFadeFactor() const { return m_textureFadeFactor; }
    bool precacheDone() const { return m_precacheDone; }

    bool onlyUseHigestLod = true;
    std::int32_t minLodStepPercent = 0;
    float cullDistance = 0.0f;

protected:
    // The faces both template classes answer.
    IBase* queryTemplateFace(unsigned int iid) const;
    // Level loads end the process on a missing file; reloads at run time
    // leave the template unbuilt.
    bool buildOrExit();
    bool skipBlockData(io::IStream* stream, const BlockInfo& info);

    std::uint32_t m_version = 0;
    bool m_built = false;
    std::string m_file;
    std::string m_name;
    std::unique_ptr<std::string> m_path;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    LocalBoundingBox m_boundingBox;
    float m_radius = 0.0f;
    std::int32_t m_sortMode = 0;
    std::int32_t m_lod0VertexCount = -1;
    std::int32_t m_lod0IndexCount = -1;
    float m_textureFadeMaxDist = 200.0f;
    float m_textureFadeFactor = 1.0f / (200.0f * 200.0f);
    std::vector<std::vector<Block>> m_lods;
    bool m_hasDynamicShadow = false;
    std::array<float, kLodDistanceCount> m_lodDistances{};
    bool m_firstLodOnly = false;
    float m_alphaLodDistance = 100.0f;
    float m_triangleSortLodDistance = 10.0f;
    float m_alphaTestValue = 0.0f;
    Vec3 m_shadowAmbient{0.0f, 0.0f, 0.0f};
    float m_cullFactor = 0.03f;
    std::uint32_t m_collisionLod = 0;
    std::string m_useCluster;
    std::vector<CountedRef<IVectorCollider>> m_colliders;
    std::vector<CountedRef<ICollisionMesh>> m_collisionMeshes;
    CountedRef<IPortalMesh> m_portalMesh;
    CountedRef<IPortalCollider> m_portalCollider;
    bool m_precacheDone = false;
    int m_refCount = 1;
};

class StandardMeshTemplate final
    : public BStandardMeshTemplate<IStandardMeshTemplate, StandardMesh, StandardMeshBlockImpl> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_StandardMeshTemplate; }
};

class AnimatedMeshTemplate final
    : public BStandardMeshTemplate<IStandardMeshTemplate, AnimatedMesh, AnimatedMeshBlock>,
      public IAnimatedMeshTemplate {
public:
    // Read only by the animated mesh's drawing.
    static Vec3 mGlobalAmbientColor;

    ~AnimatedMeshTemplate() override;
    int addRef() override { return BStandardMeshTemplate::addRef(); }
    int release() override { return BStandardMeshTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_AnimatedMeshTemplate; }

    bool useDynamicVb() override { return true; }
    // Also tries the skin, after every LOD until one attempt reads it.
    bool loadLod(io::IStream* stream, std::vector<AnimatedMeshBlock>& blocks, unsigned lod, int* vertexCount,
                 int* indexCount) override;

    void setSkin(const std::string& skin) override { m_skin = skin; }
    const std::string& getSkin() const override { return m_skin; }
    // Builds the template; true only when it built and has no skin. The
    // list is not touched.
    bool getVertexData(std::vector<Vec3>& vertices);
    const anim::Skin* skinData() const { return m_skinData; }

private:
    std::string m_skin;
    anim::Skin* m_skinData = nullptr;
    bool m_vertexDataReady = false;
};

} // namespace vorn::mox2::geom
