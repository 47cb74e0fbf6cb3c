/*
 * Builds tyre strips as pairs of left and right vertices in stores that a shared template lends
 * out. createGeometry empties the next store, stamps it with a new generation and gives index and
 * stamp to the mark. The mark looks its store up again on each use, so once the store is reissued
 * it gets null instead of another strip's vertices. updateDataBegin must lay the first pair;
 * updateDataContinous then treats the pair just before m_vertexCount as fixed and rewrites the one
 * after it until the wheel has moved far enough.
 */
#include "engine/geometry/particles/SkidMark.h"

#include <cmath>

namespace vorn::mox2::geom {

namespace {

constexpr float kRaise = 0.03f;

Vec3 normalized(Vec3 v)
{
    v.normalize();
    return v;
}

Vec3 flatDirection(const Vec3& v)
{
    // Dropping y keeps the widening level, so extra width never lifts or sinks an edge.
    return normalized(Vec3(v.x, 0.0f, v.z));
}

std::uint32_t channel(float value)
{
    const float scaled = value * 255.0f;
    // Truncation kept to 8 bits; values no int can hold give 0.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    // Going through int keeps negative values defined. 0.5 gives 127; 1.5 gives 382, which the
    // mask turns into 126. NaN fails the range test above and gives 0.
    return static_cast<std::uint32_t>(static_cast<int>(scaled)) & 0xFFu;
}

void setBasis(SkidVertex& vertex, const Vec3& t, const Vec3& n)
{
    vertex.basis[0] = normalized(t.cross(n));
    vertex.basis[1] = normalized(t);
    vertex.basis[2] = normalized(n);
}

// Writes at index, appending when the store ends there.
void place(std::vector<SkidVertex>& store, std::size_t index, const SkidVertex& vertex)
{
    // The index must not lie past the end, since push_back would then store the vertex at a lower
    // index than asked.
    if (index < store.size())
        store[index] = vertex;
    else
        store.push_back(vertex);
}

} // namespace

SkidMarkTemplate::SkidMarkTemplate()
{
    for (int i = 0; i < kMaterials; ++i) {
        m_materialSkidMarkExtraWidth[i] = 0.0f;
        m_intensityClamp[i] = 1.0f;
        m_colors[i] = Vec3(1.0f, 1.0f, 1.0f);
    }
}

IBase* SkidMarkTemplate::queryInterface(unsigned int iid) const
{
    // The reference count is left unchanged here.
    if (iid == IID_IBase || iid == IID_IPersist || iid == IID_IGeometryTemplate || iid == IID_ISkidMarkTemplate)
        return const_cast<SkidMarkTemplate*>(this);
    return nullptr;
}

float SkidMarkTemplate::getPatchSize()
{
    // Only the square is stored, so the distance test in updateDataContinous needs no root.
    return std::sqrt(m_patchSizeSquared);
}

void SkidMarkTemplate::setMaterialSkidMarkExtraWidth(int material, float width)
{
    if (validMaterial(material))
        m_materialSkidMarkExtraWidth[material] = width;
}

void SkidMarkTemplate::setIntensityClamp(int material, float clamp)
{
    if (validMaterial(material))
        m_intensityClamp[material] = clamp;
}

void SkidMarkTemplate::setColor(int material, Vec3& color)
{
    if (validMaterial(material))
        m_colors[material] = color;
}

const Vec3& SkidMarkTemplate::getColor(int material)
{
    // The return is a reference, so the fallback has to outlive the call.
    static const Vec3 none;
    return validMaterial(material) ? m_colors[material] : none;
}

void SkidMarkTemplate::setNumSkidMarks(unsigned int count)
{
    m_numSkidMarks = count;
    m_stores.assign(count, VertexStore());
    for (VertexStore& s : m_stores) {
        // A strip of n quads needs n + 1 pairs: 50 patches reserve 102 vertices.
        s.vertices.reserve(2 * static_cast<std::size_t>(m_numPatches) + 2);
        // The counter is not reset when the ring is rebuilt, so a stamp held by an older mark
        // matches no new store.
        s.generation = ++m_generations;
    }
    m_nextStore = 0;
}

IGeometry* SkidMarkTemplate::createGeometry()
{
    // This also keeps the modulo below from dividing by zero.
    if (m_stores.empty())
        return nullptr;
    VertexStore& s = m_stores[m_nextStore];
    s.vertices.clear();
    s.generation = ++m_generations;
    auto* mark = new SkidMark(this, m_nextStore, s.generation);
    // With 3 stores the marks get 0, 1, 2, 0: the fourth mark takes the first one's store.
    m_nextStore = (m_nextStore + 1) % static_cast<std::uint32_t>(m_stores.size());
    m_marks.push_back(mark);
    return mark;
}

void SkidMarkTemplate::remove(SkidMark* mark)
{
    m_marks.remove(mark);
}

std::vector<SkidVertex>* SkidMarkTemplate::store(std::uint32_t index, std::uint64_t generation)
{
    // The index can be out of range after the ring was rebuilt with fewer stores.
    if (index >= m_stores.size() || m_stores[index].generation != generation)
        return nullptr;
    return &m_stores[index].vertices;
}

std::uint32_t SkidMarkTemplate::packColor(int material, float intensity) const
{
    // Only the upper end is limited. The material indexes the arrays unchecked, so callers
    // validate it first.
    if (intensity > m_intensityClamp[material])
        intensity = m_intensityClamp[material];
    const Vec3& c = m_colors[material];
    return channel(intensity) << 24 | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

SkidMark::SkidMark(SkidMarkTemplate* from, std::uint32_t store, std::uint64_t generation)
    : m_template(from), m_store(store), m_generation(generation)
{
    from->addRef();
    m_box.min = Vec3(-25.0f, -5.0f, -25.0f);
    m_box.max = Vec3(25.0f, 5.0f, 25.0f);
}

SkidMark::~SkidMark()
{
    // Unlisting comes before release, because dropping the last reference may destroy the template
    // and its list.
    m_template->remove(this);
    m_template->release();
}

IBase* SkidMark::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IGeometry || iid == IID_IRenderable || iid == IID_ISkidMark)
        return const_cast<SkidMark*>(this);
    return nullptr;
}

float SkidMark::getRadius()
{
    // The box changes as pairs are added, so the radius is worked out on request.
    m_box.calcRadius();
    return m_box.radius;
}

const std::vector<SkidVertex>* SkidMark::vertices() const
{
    return m_template->store(m_store, m_generation);
}

void SkidMark::updateDataBegin(const Vec3& origin, const Vec3& left, const Vec3& right, int material,
                               float intensity)
{
    std::vector<SkidVertex>* store = m_template->store(m_store, m_generation);
    if (!store || !SkidMarkTemplate::validMaterial(material))
        return;
    const SkidMarkTemplate& t = *m_template;
    SkidVertex l, r;
    l.position = left - origin;
    r.position = right - origin;
    l.position.y += kRaise;
    r.position.y += kRaise;
    // Each edge moves out by the full extra width, so 0.1 makes the strip 0.2 wider.
    const Vec3 widen = flatDirection(r.position - l.position) * t.m_materialSkidMarkExtraWidth[material];
    l.position -= widen;
    r.position += widen;
    l.color = r.color = t.packColor(material, intensity);
    m_template->m_materialColumnWidth = 0.03125f;
    // 32 columns of 1/32 fill the texture: material 3 spans u 0.09375 to 0.125.
    l.u = static_cast<float>(material) * 0.03125f;
    r.u = l.u + t.m_materialColumnWidth;
    m_lastMaterial = material;
    store->push_back(l);
    store->push_back(r);
    m_vertexCount += 2;
    m_box.expand(l.position);
    m_box.expand(r.position);
}

bool SkidMark::updateDataContinous(const Vec3& origin, const Vec3& left, const Vec3& right, int material,
                                   float intensity)
{
    std::vector<SkidVertex>* store = m_template->store(m_store, m_generation);
    if (!store || !SkidMarkTemplate::validMaterial(material))
        return false;
    const SkidMarkTemplate& t = *m_template;
    const unsigned int pairs = static_cast<unsigned int>(store->size() / 2);
    // With 50 patches, 51 stored pairs refuse more. In an empty store pairs - 1u wraps to the
    // largest unsigned value, so that is refused too.
    if (t.m_numPatches <= pairs - 1u || m_vertexCount < 2 || m_vertexCount > store->size())
        return false;

    // These references end their use before place is called, as an append may reallocate the
    // store.
    SkidVertex& previousLeft = (*store)[m_vertexCount - 2];
    SkidVertex& previousRight = (*store)[m_vertexCount - 1];
    const Vec3 leftPoint = left - origin;
    const Vec3 dL = leftPoint - previousLeft.position;
    const float d2 = dL.dot(dL);
    // Distance is measured from the last fixed pair, not the last call. Zero intensity fixes a
    // pair at any distance, so the strip's fade-out point is kept; otherwise moves under 0.1
    // succeed without writing.
    bool newPatch = d2 >= t.m_patchSizeSquared || intensity == 0.0f;
    if (!newPatch && d2 < 0.01f)
        return true;

    SkidVertex l, r;
    l.position = leftPoint;
    r.position = right - origin;
    l.position.y += kRaise;
    r.position.y += kRaise;

    // A pair's direction is known only once the next position arrives, so the basis is set one
    // step late.
    setBasis(previousLeft, l.position - previousLeft.position,
             (previousRight.position - previousLeft.position).cross(l.position - previousLeft.position));
    {
        const Vec3 tr = r.position - previousRight.position;
        setBasis(previousRight, tr, tr.cross(l.position - previousRight.position));
    }
    // The new pair borrows this basis until a later call computes its own.
    for (int i = 0; i < 3; ++i) {
        l.basis[i] = previousLeft.basis[i];
        r.basis[i] = previousRight.basis[i];
    }
    l.color = r.color = t.packColor(material, intensity);

    // Taken before the previous pair is widened below, so v is scaled by the width it had until
    // now.
    const Vec3 across = previousRight.position - previousLeft.position;
    const Vec3 q = dL - across * dL.dot(across);
    const float acrossLength = across.length();
    const float v = acrossLength > 0.0f ? previousLeft.v + 0.5f * q.length() / acrossLength : previousLeft.v;
    l.v = r.v = v;
    l.u = static_cast<float>(material) * t.m_materialColumnWidth;
    r.u = l.u + t.m_materialColumnWidth;

    // The previous pair moves outward by the new material's extra width.
    const Vec3 widen = flatDirection(across) * t.m_materialSkidMarkExtraWidth[material];
    previousLeft.position.x -= widen.x;
    previousLeft.position.z -= widen.z;
    previousRight.position.x += widen.x;
    previousRight.position.z += widen.z;

    if (material != m_lastMaterial && m_lastMaterial >= 0) {
        // A pair in the last material's column closes its stretch of strip.
        SkidVertex el = l, er = r;
        // Both pairs share one position but differ in u. Going from material 3 to 5, the closing
        // pair starts at 0.09375 and the opening one at 0.15625, so no quad stretches across the
        // columns between.
        el.u = static_cast<float>(m_lastMaterial) * t.m_materialColumnWidth;
        er.u = el.u + t.m_materialColumnWidth;
        place(*store, m_vertexCount, el);
        place(*store, m_vertexCount + 1, er);
        m_box.expand(el.position);
        m_box.expand(er.position);
        m_vertexCount += 2;
        // The opening pair must be fixed too, or the next call would overwrite it.
        newPatch = true;
    }
    m_lastMaterial = material;
    place(*store, m_vertexCount, l);
    place(*store, m_vertexCount + 1, r);
    // Without the advance the pair stays provisional, and the next call that writes replaces it in
    // place.
    if (newPatch)
        m_vertexCount += 2;
    m_box.expand(l.position);
    m_box.expand(r.position);
    return true;
}

} // namespace vorn::mox2::geom
