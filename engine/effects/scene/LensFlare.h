#pragma once
// Lens flares: a row of flare and corona sprites that a renderer draws
// across the screen towards a bright light. The template holds the element
// records that initLensFlares makes; each lens flare made from it takes
// those records (shared by every flare of the template), registers with the
// global lens-flare database and owns a geometry with an occlusion quad.
// The server draws nothing: the draw path below is complete, but nothing
// calls it, so screen positions, fade and visibility keep their start values.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "core/math/Vec.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

class LensFlare;

// One element of a lens flare, a flare or a corona.
class Flare {
public:
    static constexpr std::uint32_t kCorona = 0x1;

    Flare() = default;
    ~Flare();
    Flare(const Flare&) = delete;
    Flare& operator=(const Flare&) = delete;

    // Draw path: the share of the screen size p lies inside of, per axis,
    // the smaller of the two (never below 0).
    void setPosFactor(const Vec2& p, float w, float h);
    void setRotFactor(float x);

    IBase* texture = nullptr; // owned; never set on the server
    LensFlare* owner = nullptr; // the lens flare that took the record last
    std::int32_t index = 0;
    std::string name;
    float rotFactor = 0.0f;
    float posFactor = 0.0f;
    Vec3 screenPos;
    Vec4 color{255.0f, 255.0f, 255.0f, 255.0f}; // red, green, blue, alpha
    Vec4 color2{255.0f, 255.0f, 255.0f, 255.0f};
    Vec4 currentColor;
    Vec2 size{1.0f, 1.0f};
    Vec2 size2{1.0f, 1.0f};
    Vec2 currentSize;
    float rotation = 1.0f;
    std::uint32_t flags = 0;
    float fadeAngleFactor = 1.0f;
};

class LensFlareTemplate : public SimpleObjectTemplate {
public:
    // Largest flare or corona count a script may set.
    static constexpr int kMaxCount = 256;

    LensFlareTemplate() = default;
    ~LensFlareTemplate() override = default;

    std::uint32_t getClassID() const override { return CID_LensFlareTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    // Only while the flare count is 0, and only 0..kMaxCount.
    void setLensFlareCount(int count);
    // Only while the corona count is not positive, and only 0..kMaxCount.
    void setCoronaCount(int count);
    void setBackFlareCount(int) {}
    // Appends one element per flare and corona ("flare%d" by index, coronas
    // last); a second call appends a second set.
    void initLensFlares();
    void setFlareScaleDistance(float d) { m_flareScaleDistance = d; }
    float getFlareScaleDistance() const { return m_flareScaleDistance; }

    // Element setters, index last: out of range or not yet created is ignored.
    void setFlareSize(const Vec2& size, int index);
    void setFlareSize2(const Vec2& size, int index);
    void setFlareRot(float rotation, int index);
    void setFlareColor(const Vec4& color, int index);
    void setFlareColor2(const Vec4& color, int index);
    void setFlareFadeAngleFactor(float factor, int index);
    void setFlareTexture(const std::string&, int) {}
    void setFlareDistance(float, int) {}
    void setCoronaSize(const Vec2& size, int index);
    void setCoronaSize2(const Vec2& size, int index);
    void setCoronaRot(float rotation, int index);
    void setCoronaColor(const Vec4& color, int index);
    void setCoronaColor2(const Vec4& color, int index);
    void setCoronaFadeAngleFactor(float factor, int index);
    void setCoronaTexture(const std::string&, int) {}
    void setCoronaDistance(float, int) {}

    int getNumFlares() const { return m_flareCount; }
    int getNumBackFlares() const { return m_backFlareCount; }
    int getNumCoronas() const { return m_coronaCount; }
    int getTotSprites() const { return m_totalSprites; }
    void setIsSun(bool sun) { m_isSun = sun; }
    bool getIsSun() const { return m_isSun; }
    void setEnable(bool on) { m_enable = on; }
    bool getEnable() const { return m_enable; }

    const std::vector<std::unique_ptr<Flare>>& getElements() const { return m_elements; }

private:
    Flare* flare(int index) const;
    Flare* corona(int index) const;

    std::vector<std::unique_ptr<Flare>> m_elements; // flares, then coronas
    std::int32_t m_flareCount = 0;
    std::int32_t m_backFlareCount = 0;
    std::int32_t m_coronaCount = 0;
    std::int32_t m_totalSprites = 0;
    bool m_isSun = false;
    float m_flareScaleDistance = 15.0f;
    bool m_enable = true;
};

class LensFlareGeom;

class LensFlare : public SimpleObject, public EffectObject {
public:
    explicit LensFlare(const LensFlareTemplate* from);
    ~LensFlare() override;

    void handleUpdate(float, unsigned int) override {}
    // The server hands out no geometry, although the lens flare owns one.
    geom::IGeometry* getGeometry() const { return nullptr; }
    // The owned geometry; null for a template without elements.
    LensFlareGeom* getLensFlareGeom() const { return m_geometry; }

    void clear() { m_elements.clear(); }
    void setUpNumFlares(const LensFlareTemplate* from);
    void setUpFlare(const LensFlareTemplate* from, int index);

    // Draw path.
    void convWorldPosToScreenPos(Vec4&, Vec4&) {}
    void updateScreenPos() {}
    void update();
    void buildFlare(int index);

    // By the flag or by the name "sun" in any case.
    bool isSunFlare() const;
    bool getIsSun() const { return m_isSun; }
    bool isEnabled() const { return m_enabled; }
    int getNumFlares() const { return m_flareCount; }
    int getElementCount() const { return m_elementCount; }
    const std::vector<Flare*>& getElements() const { return m_elements; }

    float fadeFactor = 1.0f;
    float visibility = 0.0f;

private:
    bool m_isSun = false;
    LensFlareGeom* m_geometry = nullptr; // owned
    std::int32_t m_flareCount = 0;
    std::int32_t m_elementCount = 0;
    bool m_enabled = false;
    std::vector<Flare*> m_elements; // the template's records
};

struct LensFlareVertex {
    Vec3 position;
    std::uint32_t color = 0; // alpha << 24 | red << 16 | green << 8 | blue
    Vec2 offset;             // corner offset
    float sine = 0.0f;
    float cosine = 0.0f;
    Vec2 uv;
};

class LensFlareGeom : public RefCounted<geom::IGeometry> {
public:
    static constexpr int kViews = 4;

    explicit LensFlareGeom(LensFlare* flare);

    IBase* queryInterface(unsigned int iid) const override;
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 1; }
    bool isSupported(geom::IRenderContext* context) override { return context == nullptr; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    // The fixed box of +-100 on every axis, now valid.
    const LocalBoundingBox& getBoundingBox() override;
    float getRadius() override;
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    void setOcclusionQuadVisible(bool on) { m_occlusionQuadVisible = on; }
    bool getOcclusionQuadVisible() const { return m_occlusionQuadVisible; }
    void setOcclusionQuadWidthHeight(float w, float h)
    {
        m_occlusionQuadWidth = w;
        m_occlusionQuadHeight = h;
    }
    float getOcclusionQuadWidth() const { return m_occlusionQuadWidth; }
    float getOcclusionQuadHeight() const { return m_occlusionQuadHeight; }
    void setOcclusionQuadPos(const Vec4& p);
    bool initOcclusionQuad() { return true; }
    // Of the current view; 1.0 for a view index past the four views.
    float getHideFactor() const;

    void setRenderView(rend::IRenderView* view) { m_renderView = view; }
    rend::IRenderView* getRenderView() const { return m_renderView; }
    void setViewIndex(std::uint32_t index) { m_viewIndex = index; }
    std::uint32_t getViewIndex() const { return m_viewIndex; }
    std::uint32_t getQueryId(int view, int which) const { return which == 0 ? m_queryId1[view] : m_queryId2[view]; }
    std::uint32_t getCounter(int view, int which) const { return which == 0 ? m_counter1[view] : m_counter2[view]; }
    LensFlare* getLensFlare() const { return m_lensFlare; }
    int getLastElement() const { return m_lastElement; }
    bool isBoundingBoxValid() const { return m_boundingBoxValid; }
    std::vector<LensFlareVertex>& vertices() { return m_vertices; }
    const std::vector<LensFlareVertex>& vertices() const { return m_vertices; }

    struct QuadCorner {
        Vec3 position;
        Vec2 offset;
    };
    const QuadCorner* getOcclusionQuad() const { return m_occlusionQuad; }

    // Each geometry takes the next eight query ids.
    static std::uint32_t mCounterID;

private:
    rend::IRenderView* m_renderView = nullptr; // not counted
    QuadCorner m_occlusionQuad[4];
    bool m_occlusionQuadVisible = false;
    float m_occlusionQuadWidth = 30.0f;
    float m_occlusionQuadHeight = 30.0f;
    std::uint32_t m_counter1[kViews] = {};
    std::uint32_t m_counter2[kViews] = {};
    std::uint32_t m_queryId1[kViews] = {};
    std::uint32_t m_queryId2[kViews] = {};
    LocalBoundingBox m_boundingBox;
    bool m_boundingBoxValid = true;
    float m_radius = 0.0f;
    LensFlare* m_lensFlare;
    float m_hideFactor[kViews] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<LensFlareVertex> m_vertices;
    std::int32_t m_lastElement;
    std::uint32_t m_viewIndex = 0;
};

// The registered lens flares and the sun's geometry.
class LensFlareDB {
public:
    LensFlareDB() = default;
    ~LensFlareDB() = default; // the lens flares are not its own
    LensFlareDB(const LensFlareDB&) = delete;
    LensFlareDB& operator=(const LensFlareDB&) = delete;

    void addLensFlareObject(LensFlare* flare);
    void removeLensFlareObject(LensFlare* flare);
    LensFlareGeom* getSunGeom() const { return m_sunGeom; }

    // Draw path.
    void draw(rend::IRenderView* view, std::uint32_t viewIndex);
    void drawBackFlare(rend::IRenderView* view, std::uint32_t viewIndex);

    // The console's "enable" property; nothing reads it.
    void setEnable(bool on) { m_enable = on; }
    bool getEnable() const { return m_enable; }
    void enable(bool) {}

    int getCount() const { return m_count; }
    const std::list<LensFlare*>& getLensFlares() const { return m_lensFlares; }

private:
    std::list<LensFlare*> m_lensFlares; // not owned, in registration order
    std::int32_t m_count = 0;
    bool m_enable = true;
    LensFlareGeom* m_sunGeom = nullptr; // not owned
};

// Handle on the one lens-flare database, usable from any static
// initialiser; the database is built on first use and destroyed at exit.
class LensFlareDBAccess {
public:
    LensFlareDB* get() const;
    LensFlareDB* operator->() const { return get(); }
    LensFlareDB& operator*() const { return *get(); }
};

inline constexpr LensFlareDBAccess gLensFlareDB{};

} // namespace vorn::mox2::world
