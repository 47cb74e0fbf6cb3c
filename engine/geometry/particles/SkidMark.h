#pragma once
// Tyre tracks: strips of quads laid along a wheel's path, one texture
// column per ground material. The template holds the look of every mark and
// a ring of vertex stores; each mark builds its strip in a store it borrows
// from the ring until numSkidMarks newer marks have taken it over. Only the
// wheel-track effects create them; the server makes none.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/IGeometry.h"

namespace vorn::mox2::geom {

inline constexpr std::uint32_t CID_SkidMark = 0x231A12FFu;

struct SkidVertex {
    Vec3 position;
    std::uint32_t color = 0; // alpha << 24 | red << 16 | green << 8 | blue
    float u = 0.0f;
    float v = 0.0f;
    Vec3 basis[3]; // for bump drawing
};

class ISkidMarkTemplate : public IGeometryTemplate {
public:
    virtual void setTexture(const std::string& name) = 0;
    virtual void setBumpTexture(const std::string& name) = 0;
    virtual void setPatchSize(float size) = 0;
    virtual float getPatchSize() = 0;
    virtual void setNumPatches(unsigned int count) = 0;
    virtual unsigned int getNumPatches() = 0;
    virtual void setShowBump(bool show) = 0;
    virtual bool getShowBump() = 0;
    virtual void setMaterialSkidMarkExtraWidth(int material, float width) = 0;
    virtual void setIntensityClamp(int material, float clamp) = 0;
    virtual void setBumpIntensity(float intensity) = 0;
    virtual float getBumpIntensity() = 0;
    virtual void setColor(int material, Vec3& color) = 0;
    virtual const Vec3& getColor(int material) = 0;
    virtual void setNumSkidMarks(unsigned int count) = 0;
    virtual unsigned int getNumSkidMarks() = 0;
};

class ISkidMark : public IGeometry {
public:
    virtual void updateDataBegin(const Vec3& origin, const Vec3& left, const Vec3& right, int material,
                                 float intensity) = 0;
    virtual bool updateDataContinous(const Vec3& origin, const Vec3& left, const Vec3& right, int material,
                                     float intensity) = 0;
    virtual void setFadeAlpha(float alpha) = 0;
    virtual float getFadeAlpha() = 0;
};

class SkidMark;

class SkidMarkTemplate : public RefCounted<ISkidMarkTemplate> {
public:
    static constexpr int kMaterials = 32;

    SkidMarkTemplate();
    IBase* queryInterface(unsigned int iid) const override;

    unsigned int getClassID() const override { return CID_SkidMarkTemplate; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    // A new mark in the next store of the ring; null while the ring is empty.
    IGeometry* createGeometry() override;
    bool preCache() override { return true; }

    void setTexture(const std::string&) override {}
    void setBumpTexture(const std::string&) override {}
    void setPatchSize(float size) override { m_patchSizeSquared = size * size; }
    float getPatchSize() override;
    void setNumPatches(unsigned int count) override { m_numPatches = count; }
    unsigned int getNumPatches() override { return m_numPatches; }
    void setShowBump(bool show) override { m_showBump = show; }
    bool getShowBump() override { return m_showBump; }
    // Material numbers outside 0..31 are ignored.
    void setMaterialSkidMarkExtraWidth(int material, float width) override;
    void setIntensityClamp(int material, float clamp) override;
    void setBumpIntensity(float intensity) override { m_bumpIntensity = intensity; }
    float getBumpIntensity() override { return m_bumpIntensity; }
    void setColor(int material, Vec3& color) override;
    const Vec3& getColor(int material) override;
    // Keeps count stores, all emptied; marks made before lose theirs.
    void setNumSkidMarks(unsigned int count) override;
    unsigned int getNumSkidMarks() override { return m_numSkidMarks; }

    void remove(SkidMark* mark);
    const std::list<SkidMark*>& marks() const { return m_marks; }

private:
    friend class SkidMark;

    struct VertexStore {
        std::vector<SkidVertex> vertices;
        std::uint64_t generation = 0;
    };

    static bool validMaterial(int material) { return material >= 0 && material < kMaterials; }
    // The store of that index while it still belongs to the mark that took
    // it at that generation; null once it was handed on.
    std::vector<SkidVertex>* store(std::uint32_t index, std::uint64_t generation);
    std::uint32_t packColor(int material, float intensity) const;

    std::list<SkidMark*> m_marks; // not counted
    std::string m_name;
    float m_patchSizeSquared = 0.25f;
    unsigned int m_numPatches = 50;
    float m_materialSkidMarkExtraWidth[kMaterials];
    float m_intensityClamp[kMaterials];
    Vec3 m_colors[kMaterials];
    bool m_showBump = true;
    float m_bumpIntensity = 1.0f;
    float m_materialColumnWidth = 0.03125f;
    std::vector<VertexStore> m_stores;
    std::uint32_t m_nextStore = 0;
    unsigned int m_numSkidMarks = 0;
    std::uint64_t m_generations = 0;
};

class SkidMark : public RefCounted<ISkidMark> {
public:
    SkidMark(SkidMarkTemplate* from, std::uint32_t store, std::uint64_t generation);
    ~SkidMark() override;
    IBase* queryInterface(unsigned int iid) const override;

    void draw(rend::IRenderView*, IRenderContext*) override {}
    int getSortMode() override { return 2; }
    bool isSupported(IRenderContext* context) override { return context == nullptr; }
    IGeometryTemplate* getTemplate() override { return m_template; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override;
    void setTransformation(const Mat4& m) override { m_transformation = m; }
    void setIntensity(float, float) override {}

    // Start and continue the strip; a material outside 0..31, or a store
    // that a newer mark has taken over, is refused (continuing reports full).
    void updateDataBegin(const Vec3& origin, const Vec3& left, const Vec3& right, int material,
                         float intensity) override;
    bool updateDataContinous(const Vec3& origin, const Vec3& left, const Vec3& right, int material,
                             float intensity) override;
    void setFadeAlpha(float alpha) override { m_fadeAlpha = alpha; }
    float getFadeAlpha() override { return m_fadeAlpha; }

    std::uint32_t getVertexCount() const { return m_vertexCount; }
    // The strip's vertices while the mark still owns its store, else null.
    const std::vector<SkidVertex>* vertices() const;

private:
    SkidMarkTemplate* m_template; // counted
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_store;
    std::uint64_t m_generation;
    LocalBoundingBox m_box;
    Mat4 m_transformation;
    int m_lastMaterial = -1;
    float m_fadeAlpha = 1.0f;
};

} // namespace vorn::mox2::geom
