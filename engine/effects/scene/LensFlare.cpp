/*
 * Turns the element records of a template into textured quads and draws them once per view. The
 * template needs its calls in order: first the counts, then initLensFlares to make the records,
 * then the setters for single elements, and only then createObject. A LensFlare borrows those
 * records instead of copying them, sizes its geometry by their count and registers with the
 * database. The database's draw walks the registered flares, has each rebuild its vertices and
 * draws them at once.
 */
#include "engine/effects/scene/LensFlare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/strings/StringUtils.h"

namespace vorn::mox2::world {

namespace {

constexpr float kPi = 3.14159265358979f;

// One colour channel as the packed colour takes it: truncated to an
// integer, low eight bits. Values no integer holds give 0 or the ends.
std::uint32_t channelByte(float value)
{
    // NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value))
        return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr float hi = 2147483520.0f; // the largest float below 2^31
    // The clamp only keeps the conversion defined; the channel itself wraps instead of saturating.
    // 255.9 gives 255, 256 gives 0 and 300 gives 44, so callers need values from 0 to 255.
    const auto whole = static_cast<std::int32_t>(std::clamp(value, lo, hi));
    return static_cast<std::uint32_t>(whole) & 0xffu;
}

} // namespace

// Elements.

Flare::~Flare()
{
    if (texture)
        texture->release();
}

// The factor peaks at 1 where p equals (w, h) and falls linearly to 0 at zero and at twice that
// distance; the weaker axis decides. With w 400 and h 300, the point (600, 300) gives 0.5 and 1,
// so 0.5. Neither w nor h may be zero.
void Flare::setPosFactor(const Vec2& p, float w, float h)
{
    float fx = w > p.x ? p.x / w : 1.0f - (p.x - w) / w;
    float fy = h > p.y ? p.y / h : 1.0f - (p.y - h) / h;
    if (fx < 0.0f)
        fx = 0.0f;
    if (fy < 0.0f)
        fy = 0.0f;
    posFactor = std::min(fx, fy);
}

void Flare::setRotFactor(float x)
{
    // Maps screenPos.x from -x..x to 0..1, with 0 giving 0.5. screenPos must be current and x must
    // not be zero.
    rotFactor = (x + screenPos.x) / (2.0f * x);
}

// Template.

void* LensFlareTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_LensFlareTemplate || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* LensFlareTemplate::createObject() const
{
    return new LensFlare(this);
}

// The first non-zero count sticks, because the coronas are found behind the flares and a later
// change would shift them. A count out of range is ignored, not clipped.
void LensFlareTemplate::setLensFlareCount(int count)
{
    // A script line could otherwise ask for any number of records and vertices.
    if (m_flareCount == 0 && count >= 0 && count <= kMaxCount)
        m_flareCount = count;
}

void LensFlareTemplate::setCoronaCount(int count)
{
    if (m_coronaCount <= 0 && count >= 0 && count <= kMaxCount)
        m_coronaCount = count;
}

void LensFlareTemplate::initLensFlares()
{
    if (m_flareCount == 0 && m_coronaCount == 0)
        return;
    m_totalSprites = m_flareCount + m_coronaCount; // each at most kMaxCount
    m_flareScaleDistance = 15.0f;
    m_elements.reserve(m_elements.size() + static_cast<std::size_t>(m_totalSprites));
    // Flares come first and coronas after them: with 3 flares and 2 coronas, elements 0 to 2 are
    // flares, and 3 and 4 carry kCorona. The accessors below depend on this layout.
    for (int i = 0; i < m_totalSprites; ++i) {
        auto element = std::make_unique<Flare>();
        char name[32];
        std::snprintf(name, sizeof name, "flare%d", i);
        element->name = name;
        element->flags = i >= m_flareCount ? Flare::kCorona : 0;
        // Each record is allocated on its own, so its address survives growth of the vector; lens
        // flares keep plain pointers to the records.
        m_elements.push_back(std::move(element));
    }
}

Flare* LensFlareTemplate::flare(int index) const
{
    // The size check covers a count that was set before the records were made; the setters below
    // then quietly do nothing.
    if (index < 0 || index >= m_flareCount || static_cast<std::size_t>(index) >= m_elements.size())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)].get();
}

Flare* LensFlareTemplate::corona(int index) const
{
    if (index < 0 || index >= m_coronaCount)
        return nullptr;
    // Corona indices start at 0 behind the flares: with 3 flares, corona 1 is element 4.
    const std::size_t element = static_cast<std::size_t>(m_flareCount) + static_cast<std::size_t>(index);
    return element < m_elements.size() ? m_elements[element].get() : nullptr;
}

void LensFlareTemplate::setFlareSize(const Vec2& size, int index)
{
    if (Flare* f = flare(index))
        f->size = size;
}

void LensFlareTemplate::setFlareSize2(const Vec2& size, int index)
{
    if (Flare* f = flare(index))
        f->size2 = size;
}

void LensFlareTemplate::setFlareRot(float rotation, int index)
{
    if (Flare* f = flare(index))
        f->rotation = rotation;
}

void LensFlareTemplate::setFlareColor(const Vec4& color, int index)
{
    if (Flare* f = flare(index))
        f->color = color;
}

void LensFlareTemplate::setFlareColor2(const Vec4& color, int index)
{
    if (Flare* f = flare(index))
        f->color2 = color;
}

void LensFlareTemplate::setFlareFadeAngleFactor(float factor, int index)
{
    if (Flare* f = flare(index))
        f->fadeAngleFactor = factor;
}

void LensFlareTemplate::setCoronaSize(const Vec2& size, int index)
{
    if (Flare* f = corona(index))
        f->size = size;
}

void LensFlareTemplate::setCoronaSize2(const Vec2& size, int index)
{
    if (Flare* f = corona(index))
        f->size2 = size;
}

void LensFlareTemplate::setCoronaRot(float rotation, int index)
{
    if (Flare* f = corona(index))
        f->rotation = rotation;
}

void LensFlareTemplate::setCoronaColor(const Vec4& color, int index)
{
    if (Flare* f = corona(index))
        f->color = color;
}

void LensFlareTemplate::setCoronaColor2(const Vec4& color, int index)
{
    if (Flare* f = corona(index))
        f->color2 = color;
}

void LensFlareTemplate::setCoronaFadeAngleFactor(float factor, int index)
{
    if (Flare* f = corona(index))
        f->fadeAngleFactor = factor;
}

// Lens flare.

LensFlare::LensFlare(const LensFlareTemplate* from) : SimpleObject(from)
{
    clear();
    if (from->getElements().empty())
        return; // neither updated nor registered
    m_enabled = from->getEnable();
    m_isSun = from->getIsSun();
    updateFlags(OF_HAS_UPDATE, 0);
    // The order matters: the geometry sizes its vertex array by the element count, and the
    // database asks for the geometry, and whether this is the sun, while registering.
    setUpNumFlares(from);
    m_geometry = new LensFlareGeom(this);
    gLensFlareDB->addLensFlareObject(this);
}

LensFlare::~LensFlare()
{
    // Must come before the geometry is released, since the database compares its sun pointer with
    // this flare's geometry. For a flare that was never registered the call does nothing.
    gLensFlareDB->removeLensFlareObject(this);
    if (m_geometry)
        m_geometry->release();
    m_geometry = nullptr;
    m_elements.clear(); // the records stay the template's
}

void LensFlare::setUpNumFlares(const LensFlareTemplate* from)
{
    m_flareCount = from->getNumFlares();
    m_elementCount = from->getNumFlares() + from->getNumCoronas();
    // The counts can exceed the records, for example when a corona count is set after
    // initLensFlares. m_elementCount keeps the promised number, and only existing records are
    // linked.
    const int available = static_cast<int>(from->getElements().size());
    for (int i = 0; i < m_elementCount && i < available; ++i)
        setUpFlare(from, i);
}

void LensFlare::setUpFlare(const LensFlareTemplate* from, int index)
{
    Flare* element = from->getElements()[static_cast<std::size_t>(index)].get();
    // This writes into the template's shared record, so its owner is the flare most recently made
    // from that template.
    element->index = index;
    element->owner = this;
    m_elements.push_back(element);
}

bool LensFlare::isSunFlare() const
{
    // Either the template's flag or the name, in any letter case, makes a flare the sun.
    return m_isSun || equalsIgnoreCase(getName(), "sun");
}

void LensFlare::update()
{
    // Positions come first because buildFlare copies screenPos into the sun's vertices.
    updateScreenPos();
    for (int i = 0; i < m_elementCount; ++i)
        buildFlare(i);
}

void LensFlare::buildFlare(int index)
{
    // The counts may promise more elements than the template made.
    if (!m_geometry || index < 0 || static_cast<std::size_t>(index) >= m_elements.size() ||
        static_cast<std::size_t>(index) * 4 + 4 > m_geometry->vertices().size())
        return;
    Flare& element = *m_elements[static_cast<std::size_t>(index)];
    // These are half extents: a current size of 2 gives 50, a quad 100 wide.
    float hx = 25.0f * element.currentSize.x;
    float hy = 25.0f * element.currentSize.y;
    float alpha = element.currentColor.w;
    Vec3 position;
    Vec2 offsets[4];
    if (!isSunFlare()) {
        // A hidden flare still gets its vertices written, with alpha 0.
        alpha = visibility > 0.0f ? alpha * fadeFactor : 0.0f;
        offsets[0] = Vec2(hx, hy);
        offsets[1] = Vec2(hx, -hy);
        offsets[2] = Vec2(-hx, -hy);
        offsets[3] = Vec2(-hx, hy);
    } else {
        // The sun's last two elements are special. With 6 elements, 0 to 3 fade by alpha, 4
        // shrinks with the fade factor and vanishes below 0.3, and 5 keeps its alpha and size but
        // is put at depth 1.
        if (index < m_elementCount - 2) {
            alpha *= fadeFactor;
        } else if (index == m_elementCount - 2) {
            hx *= fadeFactor;
            hy *= fadeFactor;
            if (fadeFactor < 0.3f)
                hx = hy = 0.0f;
        } else if (index == m_elementCount - 1) {
            element.screenPos.z = 1.0f;
        }
        position = element.screenPos;
        // The corners run in the opposite direction from the other branch while the texture
        // coordinates below are shared, so the two kinds map their texture with the axes swapped.
        offsets[0] = Vec2(hx, hy);
        offsets[1] = Vec2(-hx, hy);
        offsets[2] = Vec2(-hx, -hy);
        offsets[3] = Vec2(hx, -hy);
    }
    // Alpha goes in the top byte, then x, y and z: colour (255, 128, 0) with alpha 64 packs to
    // 0x40ff8000.
    const std::uint32_t color = channelByte(alpha) << 24 | channelByte(element.currentColor.x) << 16 |
                                channelByte(element.currentColor.y) << 8 | channelByte(element.currentColor.z);
    // The rotation is in full turns: 0.25 with a rotation factor of 0.5 gives 45 degrees, about
    // 0.785 radians.
    float angle = element.rotation * 360.0f * element.rotFactor * kPi / 180.0f;
    // Keeps an infinite angle away from sin and cos, which would answer NaN. The offsets stay
    // unrotated; sine and cosine travel in the vertex beside them.
    angle = std::clamp(angle, -1000.0f, 1000.0f);
    const float sine = std::sin(angle);
    const float cosine = std::cos(angle);
    constexpr float us[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    constexpr float vs[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    LensFlareVertex* v = &m_geometry->vertices()[static_cast<std::size_t>(index) * 4];
    for (int k = 0; k < 4; ++k)
        v[k] = LensFlareVertex{position, color, offsets[k], sine, cosine, Vec2(us[k], vs[k])};
}

// Geometry.

std::uint32_t LensFlareGeom::mCounterID = 0;

// The count is raised to 0 before the cast, since a negative one would become a huge unsigned
// size.
LensFlareGeom::LensFlareGeom(LensFlare* flare)
    : m_lensFlare(flare), m_vertices(static_cast<std::size_t>(std::max(flare->getElementCount(), 0)) * 4),
      m_lastElement(flare->getElementCount() - 1)
{
    m_boundingBox.min = Vec3();
    m_boundingBox.max = Vec3();
    initOcclusionQuad();
    for (int k = 0; k < kViews; ++k) {
        m_queryId1[k] = mCounterID + 2 * static_cast<std::uint32_t>(k);
        m_queryId2[k] = mCounterID + 2 * static_cast<std::uint32_t>(k) + 1;
    }
    // Each geometry takes a block of 8 ids, two per view: the first gets 0 to 7, the next starts
    // at 8. This has room for four views; a larger kViews needs a larger step, or the ids of two
    // geometries overlap.
    mCounterID += 8;
}

IBase* LensFlareGeom::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == geom::IID_IRenderable || iid == geom::IID_IGeometry)
        return const_cast<LensFlareGeom*>(this);
    return nullptr;
}

const LocalBoundingBox& LensFlareGeom::getBoundingBox()
{
    // The bounds are fixed, whatever the sizes of the elements; until this call the box is the
    // empty one from the constructor.
    m_boundingBox.min = Vec3(-100.0f, -100.0f, -100.0f);
    m_boundingBox.max = Vec3(100.0f, 100.0f, 100.0f);
    m_boundingBoxValid = true;
    return m_boundingBox;
}

float LensFlareGeom::getRadius()
{
    m_radius = 100.0f;
    return m_radius;
}

void LensFlareGeom::setOcclusionQuadPos(const Vec4& p)
{
    const float w = m_occlusionQuadWidth;
    const float h = m_occlusionQuadHeight;
    // All four corners share one position and differ only in their offset; p.w is not used.
    const Vec2 offsets[4] = {Vec2(w, h), Vec2(-w, h), Vec2(-w, -h), Vec2(w, -h)};
    for (int k = 0; k < 4; ++k)
        m_occlusionQuad[k] = QuadCorner{Vec3(p.x, p.y, p.z), offsets[k]};
}

float LensFlareGeom::getHideFactor() const
{
    // A view index beyond the array answers 1 instead of reading past its end.
    return m_viewIndex < static_cast<std::uint32_t>(kViews) ? m_hideFactor[m_viewIndex] : 1.0f;
}

// Database.

LensFlareDB* LensFlareDBAccess::get() const
{
    // Built on first use, so static initialisers may reach it; destroyed at
    // exit, its list going without touching the lens flares.
    static LensFlareDB instance;
    return &instance;
}

void LensFlareDB::addLensFlareObject(LensFlare* flare)
{
    // The sun added last takes the slot. The pointer is not counted, which is why removal has to
    // clear it.
    if (flare->isSunFlare())
        m_sunGeom = flare->getLensFlareGeom();
    m_lensFlares.push_back(flare);
    ++m_count;
}

void LensFlareDB::removeLensFlareObject(LensFlare* flare)
{
    auto it = std::find(m_lensFlares.begin(), m_lensFlares.end(), flare);
    if (it == m_lensFlares.end())
        return;
    m_lensFlares.erase(it);
    --m_count;
    // The sun's geometry goes with it.
    if (m_sunGeom && m_sunGeom == flare->getLensFlareGeom())
        m_sunGeom = nullptr;
}

void LensFlareDB::draw(rend::IRenderView* view, std::uint32_t viewIndex)
{
    if (m_count == 0)
        return;
    // Nothing called in this loop may add or remove a lens flare, as that would invalidate the
    // iteration.
    for (LensFlare* flare : m_lensFlares) {
        LensFlareGeom* geometry = flare->getLensFlareGeom();
        if (!flare->isEnabled() || !geometry)
            continue;
        geometry->setRenderView(view);
        // The single vertex array is rewritten for each view, so the draw has to follow before the
        // next view's update.
        flare->update();
        geometry->setViewIndex(viewIndex);
        geometry->draw(view, nullptr);
    }
}

void LensFlareDB::drawBackFlare(rend::IRenderView*, std::uint32_t viewIndex)
{
    if (m_count == 0)
        return;
    // Draws nothing: it only moves the enabled flares to this view, which selects the hide factor
    // they answer.
    for (LensFlare* flare : m_lensFlares)
        if (flare->isEnabled() && flare->getLensFlareGeom())
            flare->getLensFlareGeom()->setViewIndex(viewIndex);
}

} // namespace vorn::mox2::world
