#pragma once
// Wheel tracks: a sliding wheel begins a track, extends it every frame and
// ends it; each track is a world object holding one skid-mark geometry. The
// global database keeps the skid-mark settings that level scripts give (an
// enable flag, how many tracks stay, per-material trigger levels, and what
// it forwards to the skid-mark template) and the tracks laid so far, keeping
// at most a shared number of finished ones. Nothing on the server starts
// it (init), so it stays inactive and only its settings are used.

#include <cstdint>
#include <list>
#include <string>

#include "core/math/Vec.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::geom {
class ISkidMark;
class ISkidMarkTemplate;
} // namespace vorn::mox2::geom

namespace vorn::mox2::world {

class WheelTrackDB;

// Not registered by name; only the database makes one.
class WheelTrackTemplate : public SimpleObjectTemplate {
public:
    WheelTrackTemplate();
    ~WheelTrackTemplate() override = default;

    std::uint32_t getClassID() const override { return CID_WheelTrackTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
};

namespace detail {

// A counted reference on a wheel track's template. The database may let
// its template go while destroyed tracks still wait for the object manager,
// whose deletion of the simple object part reads the template; as the
// track's first base this lets go only after that part is gone.
class TemplateHold {
protected:
    explicit TemplateHold(const WheelTrackTemplate* t);
    ~TemplateHold();
    TemplateHold(const TemplateHold&) = delete;
    TemplateHold& operator=(const TemplateHold&) = delete;

private:
    const WheelTrackTemplate* m_held;
};

} // namespace detail

class WheelTrack : private detail::TemplateHold, public SimpleObject {
public:
    explicit WheelTrack(const WheelTrackTemplate* from);
    ~WheelTrack() override;

    void handleUpdate(float, unsigned int) override {}
    // The skid mark's radius; 0 without one.
    float getBoundingRadius() const override;

    const Vec3& getLastPosition() const { return m_lastPosition; }
    bool isClosed() const { return m_closed; }
    geom::ISkidMark* getSkidMark() const { return m_skidMark; }

private:
    friend class WheelTrackDB;

    Vec3 m_lastPosition;
    bool m_closed = false;
    geom::ISkidMark* m_skidMark = nullptr; // held by the geometry slot
    WheelTrackDB* m_db = nullptr;          // the database listing it
};

class WheelTrackDB {
public:
    static constexpr unsigned int kMaterials = 32;

    WheelTrackDB();
    ~WheelTrackDB();
    WheelTrackDB(const WheelTrackDB&) = delete;
    WheelTrackDB& operator=(const WheelTrackDB&) = delete;

    // Makes both templates; active from then on while enabled.
    void init();
    void close();
    // Destroys every listed track.
    void reset();

    // Each answers as an inactive database does when it is inactive.
    IObject* initWheelTrack(Vec3& first, Vec3& second, int material, float intensity);
    bool continousWheelTrack(Vec3& first, Vec3& second, int material, float intensity, IObject* track);
    void closeWheelTrack(Vec3& first, Vec3& second, int material, float intensity, IObject* track);
    void addWheelTrack(WheelTrack* track);
    // Destroys the oldest closed tracks while more than mNumSkidMarks are
    // listed; open tracks stay.
    void removeWheelTrack();

    void setEnable(int on);
    bool getEnable() const { return m_enable; }
    bool isActive() const { return m_active; }
    void setNumSkidMarks(unsigned int count) { mNumSkidMarks = count; }
    unsigned int getNumSkidMarks() const { return mNumSkidMarks; }
    // Forwarded to the skid-mark template while there is one; without it
    // the getters answer 0, 0 and false.
    void setPatchSize(float size);
    float getPatchSize() const;
    void setNumPatches(unsigned int count);
    unsigned int getNumPatches() const;
    void setShowBump(bool show);
    bool getShowBump() const;
    void setTexture(const std::string& name);
    void setBumpTexture(const std::string& name);
    void setMaterialSkidMarkExtraWidth(unsigned int material, float width);
    // Materials 0..31: a write past them is ignored, a read answers the defaults.
    void setMaterialTrigLevels(unsigned int material, float a, float b, float c, float d);
    Vec4 getMaterialTrigLevels(unsigned int material) const;

    WheelTrackTemplate* getWheelTrackTemplate() const { return m_trackTemplate; }
    geom::ISkidMarkTemplate* getSkidMarkTemplate() const { return m_skidMarkTemplate; }
    const std::list<WheelTrack*>& getTracks() const { return m_tracks; }

    // Tracks kept before finished ones are removed; shared by all databases.
    static inline std::uint32_t mNumSkidMarks = 20;

private:
    friend class WheelTrack;
    static constexpr Vec4 kDefaultTrigLevels{0.75f, 0.25f, 0.75f, 0.5f};

    // A track that goes by itself leaves the list.
    void forget(WheelTrack* track);

    WheelTrackTemplate* m_trackTemplate = nullptr;        // counted
    geom::ISkidMarkTemplate* m_skidMarkTemplate = nullptr; // counted
    std::list<WheelTrack*> m_tracks;                       // not counted, oldest first
    bool m_active = false;
    bool m_enable = true;
    Vec4 m_trigLevels[kMaterials];
};

// Handle on the one wheel-track database, usable from any static
// initialiser; the database is built on first use and destroyed at exit.
class WheelTrackDBAccess {
public:
    WheelTrackDB* get() const;
    WheelTrackDB* operator->() const { return get(); }
    WheelTrackDB& operator*() const { return *get(); }
};

inline constexpr WheelTrackDBAccess gWheelTrackDB{};

} // namespace vorn::mox2::world
