#pragma once
// Ground cover. The server never grows its plants (that belongs to drawing);
// the bots read its material map at a player's position to tell whether
// the player hides in grass.

#include "engine/GeomPatchTerrain/GrowthManager.h"

namespace vorn::mox2::geom {

class UnderGrowthManager : public GrowthManager {
public:
    UnderGrowthManager();

    void setViewDistance(float v) override;
    void setDensityScale(float v) override;
    void regeneratedPatches() override { patchesDirty = true; }

    float tileSide = 256.0f;
};

} // namespace vorn::mox2::geom
