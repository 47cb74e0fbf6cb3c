/*
 * Gives a terrain template one setter and one getter per setting, all purely virtual, so storage,
 * defaults and range checks are left to the implementing class.
 */
#pragma once
// The settings face of a terrain template: what level scripts set through the
// "geometryTemplate" commands before the terrain is built, and what the
// terrain reads back when it initialises and, for a few settings, at every
// query.

#include <string>

#include "core/math/Vec.h"
#include "engine/geometry/faces/IGeometry.h"

namespace vorn::mox2::geom {

// None of the getters is const, so code that only reads settings still needs a non-const pointer
// to the template.
class ITerrainTemplate : public IGeometryTemplate {
public:
    virtual void setFile(const std::string& file) = 0;
    // The string getters return references, so the implementing object must keep a string alive
    // behind each; a caller that needs the value after the template is gone has to copy it.
    virtual const std::string& getFile() = 0;
    virtual void setMaterialMap(const std::string& name) = 0;
    virtual const std::string& getMaterialMap() = 0;
    virtual void setMaterialSize(int size) = 0;
    virtual int getMaterialSize() = 0;
    // Taken by value here and in setDetailTexName, while the other string setters take const
    // references; an override must repeat the exact parameter type or the class stays abstract.
    virtual void setTexBaseName(std::string name) = 0;
    virtual const std::string& getTexBaseName() = 0;
    virtual void setDetailTexName(std::string name) = 0;
    virtual const std::string& getDetailTexName() = 0;
    virtual void setDetailTexScale(float scale) = 0;
    virtual float getDetailTexScale() = 0;
    virtual void setTexOffsetX(int offset) = 0;
    virtual int getTexOffsetX() = 0;
    virtual void setTexOffsetY(int offset) = 0;
    virtual int getTexOffsetY() = 0;
    virtual void setTargetTriCount(int count) = 0;
    virtual int getTargetTriCount() = 0;
    virtual void setWorldSize(float size) = 0;
    virtual float getWorldSize() = 0;
    virtual void setYScale(float scale) = 0;
    virtual float getYScale() = 0;
    virtual void setWaterLevel(float level) = 0;
    virtual float getWaterLevel() = 0;
    virtual void setWaterBelowLevel(float level) = 0;
    virtual float getWaterBelowLevel() = 0;
    virtual void setWaveHeight(float height) = 0;
    virtual float getWaveHeight() = 0;
    virtual void setWaterTexName(const std::string& name) = 0;
    virtual const std::string& getWaterTexName() = 0;
    // The reference is not const, so a temporary Vec3 does not bind and the caller needs a named
    // variable.
    virtual void setWaterTexScale(Vec3& scale) = 0;
    virtual const Vec3& getWaterTexScale() = 0;
    virtual void setSeaFloorLevel(float level) = 0;
    virtual float getSeaFloorLevel() = 0;
    virtual void setShadowPrecision(float precision) = 0;
    virtual float getShadowPrecision() = 0;
    virtual void setDrawWaterBelowTerrain(bool draw) = 0;
    virtual bool getDrawWaterBelowTerrain() = 0;
    virtual void setCullBackFaces(bool cull) = 0;
    virtual bool getCullBackFaces() = 0;
};

} // namespace vorn::mox2::geom
