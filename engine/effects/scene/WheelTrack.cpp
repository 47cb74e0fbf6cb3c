/*
 * Lays skid marks as world objects and limits how many finished ones stay. Beginning a track
 * builds its object and geometry from the database's two templates and lists it; later calls
 * extend the skid mark through the returned object, and closing only marks the track as removable.
 * Trimming runs when a track is added. The list holds bare pointers, so a track and the database
 * must unlink from each other before either goes: the track's m_db says whether it is still
 * listed.
 */
#include "engine/effects/scene/WheelTrack.h"

#include <algorithm>

#include "core/math/Mat4.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/particles/SkidMark.h"

namespace vorn::mox2::world {

// Template.

WheelTrackTemplate::WheelTrackTemplate()
{
    updateFlags(TF_TEMPLATE_HAS_BEEN_USED, 0);
}

void* WheelTrackTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_WheelTrackTemplate || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* WheelTrackTemplate::createObject() const
{
    return new WheelTrack(this);
}

// Track.

detail::TemplateHold::TemplateHold(const WheelTrackTemplate* t) : m_held(t)
{
    const_cast<WheelTrackTemplate*>(m_held)->addRef();
}

detail::TemplateHold::~TemplateHold()
{
    const_cast<WheelTrackTemplate*>(m_held)->release();
}

WheelTrack::WheelTrack(const WheelTrackTemplate* from) : TemplateHold(from), SimpleObject(from)
{
    updateFlags(OF_DYNAMIC, 0);
}

WheelTrack::~WheelTrack()
{
    // A null m_db means the database has already unlisted this track, so there is nothing to
    // forget.
    if (m_db)
        m_db->forget(this);
}

float WheelTrack::getBoundingRadius() const
{
    return m_skidMark ? m_skidMark->getRadius() : 0.0f;
}

// Database.

WheelTrackDB* WheelTrackDBAccess::get() const
{
    // Built on first use, so static initialisers may reach it; destroyed at
    // exit. Its close lets listed tracks go, each first told to forget it,
    // so a track the object manager deletes later finds no database; a
    // manager already gone has deleted them and cleared its handle.
    static WheelTrackDB instance;
    return &instance;
}

// Fills the whole table, so a material never set reads the same defaults as a number past the
// table.
WheelTrackDB::WheelTrackDB()
{
    std::fill(std::begin(m_trigLevels), std::end(m_trigLevels), kDefaultTrigLevels);
}

WheelTrackDB::~WheelTrackDB()
{
    close();
}

// A repeated call replaces both templates, so patch and texture settings made on the old skid-mark
// template are dropped. Tracks already laid keep the old track template alive through their own
// reference.
void WheelTrackDB::init()
{
    if (m_trackTemplate)
        m_trackTemplate->release();
    m_trackTemplate = new WheelTrackTemplate();
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->release();
    m_skidMarkTemplate = new geom::SkidMarkTemplate();
    m_skidMarkTemplate->setBumpTexture("tracksBump");
    m_skidMarkTemplate->setTexture("tracks");
    if (m_trackTemplate && m_skidMarkTemplate)
        m_active = m_enable;
}

// Goes inactive first, so no track can begin once the templates are released. The pointers are
// nulled to make a second close harmless, as when the destructor follows an explicit one.
void WheelTrackDB::close()
{
    m_active = false;
    reset();
    if (m_trackTemplate)
        m_trackTemplate->release();
    m_trackTemplate = nullptr;
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->release();
    m_skidMarkTemplate = nullptr;
}

void WheelTrackDB::reset()
{
    // Emptied first: a track may go as soon as it is destroyed.
    std::list<WheelTrack*> tracks;
    tracks.swap(m_tracks);
    for (WheelTrack* track : tracks) {
        track->m_db = nullptr;
        track->destroy();
    }
}

IObject* WheelTrackDB::initWheelTrack(Vec3& first, Vec3& second, int material, float intensity)
{
    // Active implies that both templates exist: init and setEnable turn it on only with both
    // present, and close clears it before releasing them. They are therefore used below without a
    // check.
    if (!m_active)
        return nullptr;
    auto* track = static_cast<WheelTrack*>(m_trackTemplate->createObject());
    if (!track)
        return nullptr;
    geom::IGeometry* geometry = m_skidMarkTemplate->createGeometry();
    // The slot must take the geometry before the release below, because m_skidMark is a bare
    // pointer that relies on the slot's reference.
    track->setComponent(geom::IID_IGeometry, geometry);
    if (geometry) {
        geometry->release(); // the slot holds it
        track->m_skidMark = static_cast<geom::ISkidMark*>(geometry->queryInterface(geom::IID_ISkidMark));
    } else {
        track->m_skidMark = nullptr;
    }
    Mat4 placement;
    placement.setPosition(first);
    track->setAbsoluteTransformation(placement);
    track->m_lastPosition = first;
    track->init();
    // At the start first fills the leading argument too, where continousWheelTrack passes
    // m_lastPosition; both are equal here.
    if (track->m_skidMark)
        track->m_skidMark->updateDataBegin(first, first, second, material, intensity);
    // The new track is still open, so the trimming this triggers cannot remove it, even with a
    // limit of 0.
    addWheelTrack(track);
    return track;
}

bool WheelTrackDB::continousWheelTrack(Vec3& first, Vec3& second, int material, float intensity, IObject* track)
{
    // True is also the answer when nothing can be extended: inactive, a null or foreign object, or
    // a track without a skid mark.
    if (!m_active || !track)
        return true;
    auto* wheelTrack = dynamic_cast<WheelTrack*>(track);
    if (!wheelTrack || !wheelTrack->m_skidMark)
        return true;
    return wheelTrack->m_skidMark->updateDataContinous(wheelTrack->m_lastPosition, first, second, material,
                                                       intensity);
}

void WheelTrackDB::closeWheelTrack(Vec3&, Vec3&, int, float, IObject* track)
{
    if (!m_active || !track)
        return;
    // The track stays listed and visible to getTracks until a later trimming needs its place.
    if (auto* wheelTrack = dynamic_cast<WheelTrack*>(track))
        wheelTrack->m_closed = true;
}

void WheelTrackDB::addWheelTrack(WheelTrack* track)
{
    m_tracks.push_back(track);
    track->m_db = this;
    removeWheelTrack();
}

void WheelTrackDB::removeWheelTrack()
{
    auto it = m_tracks.begin();
    // With a limit of 20 and 22 tracks, the oldest open and the next two closed, the first is
    // skipped, the other two go and the loop stops at 20. If too few are closed, the list stays
    // above the limit.
    while (it != m_tracks.end() && m_tracks.size() > mNumSkidMarks) {
        WheelTrack* track = *it;
        if (!track->m_closed) {
            ++it;
            continue;
        }
        it = m_tracks.erase(it);
        // Cleared before destroy, so the track's destructor does not call back into the list being
        // walked.
        track->m_db = nullptr;
        track->destroy();
    }
}

void WheelTrackDB::forget(WheelTrack* track)
{
    // Compares pointer values only, which is fine for a track already in its destructor.
    m_tracks.remove(track);
}

void WheelTrackDB::setEnable(int on)
{
    m_enable = on != 0;
    // Enabling before init leaves the database inactive, as there are no templates; init then
    // picks up the stored flag.
    m_active = m_enable && m_trackTemplate && m_skidMarkTemplate;
}

void WheelTrackDB::setPatchSize(float size)
{
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->setPatchSize(size);
}

float WheelTrackDB::getPatchSize() const
{
    return m_skidMarkTemplate ? m_skidMarkTemplate->getPatchSize() : 0.0f;
}

void WheelTrackDB::setNumPatches(unsigned int count)
{
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->setNumPatches(count);
}

unsigned int WheelTrackDB::getNumPatches() const
{
    return m_skidMarkTemplate ? m_skidMarkTemplate->getNumPatches() : 0u;
}

void WheelTrackDB::setShowBump(bool show)
{
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->setShowBump(show);
}

bool WheelTrackDB::getShowBump() const
{
    return m_skidMarkTemplate ? m_skidMarkTemplate->getShowBump() : false;
}

void WheelTrackDB::setTexture(const std::string& name)
{
    // A name given before init is not kept, and init sets its own two texture names.
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->setTexture(name);
}

void WheelTrackDB::setBumpTexture(const std::string& name)
{
    if (m_skidMarkTemplate)
        m_skidMarkTemplate->setBumpTexture(name);
}

void WheelTrackDB::setMaterialSkidMarkExtraWidth(unsigned int material, float width)
{
    // The template ignores material numbers past its table.
    if (m_skidMarkTemplate && material < kMaterials)
        m_skidMarkTemplate->setMaterialSkidMarkExtraWidth(static_cast<int>(material), width);
}

void WheelTrackDB::setMaterialTrigLevels(unsigned int material, float a, float b, float c, float d)
{
    // Kept in the database and not in a template, so the levels can be set before init and outlast
    // close.
    if (material < kMaterials)
        m_trigLevels[material] = Vec4(a, b, c, d);
}

Vec4 WheelTrackDB::getMaterialTrigLevels(unsigned int material) const
{
    return material < kMaterials ? m_trigLevels[material] : kDefaultTrigLevels;
}

} // namespace vorn::mox2::world
