/*
 * Supplies the constants by which geometry interfaces and classes are identified. Interface ids
 * name a face an object may offer, while class ids name a concrete class. Where a class has both
 * an id and a name here, the module's class list can pair them with a factory function, as
 * BaseModule::getClassList does for five classes. The ids are all distinct across both groups, and
 * a new one must keep that so.
 */
#pragma once
// Interface ids, class ids and registered class names of the geometry layer.
// Every id is a 32-bit unsigned constant; many lie above 2^31. A geometry
// template's class name is the template prefix followed by its type name,
// which is how the template manager creates templates from a type name.

#include <cstdint>

namespace vorn::mox2::geom {

// Interfaces of the geometry layer.
inline constexpr std::uint32_t IID_IHeightMap = 0x6FB4F5FDu;
inline constexpr std::uint32_t IID_IGeometry = 0x492FE0FEu;
// An example of an id above 2^31: as unsigned it is 2915824892, but stored in a 32-bit int it
// becomes -1379142404. Widened to 64 bits from there it no longer equals the constant, so ids
// should stay in std::uint32_t.
inline constexpr std::uint32_t IID_IRenderable = 0xADCBF4FCu;
inline constexpr std::uint32_t IID_IGeometryTemplate = 0x17701FFFu;
inline constexpr std::uint32_t IID_IGeometryTemplateManager = 0x95AD62FCu;
inline constexpr std::uint32_t IID_ITerrain = 0x5FC276FEu;
inline constexpr std::uint32_t IID_IVectorCollider = 0xB54616FCu;
inline constexpr std::uint32_t IID_IScaleable = 0xEBC881FAu;
inline constexpr std::uint32_t IID_IPortalMesh = 0xD10DC2FBu;
inline constexpr std::uint32_t IID_IPortalCollider = 0x8048A8FDu;
inline constexpr std::uint32_t IID_ICollisionMesh = 0xD0867DFBu;
inline constexpr std::uint32_t IID_IHeightMapDeformable = 0x6C5FC3FDu;
inline constexpr std::uint32_t IID_ISimpleGeom = 0x6C543CFDu;
inline constexpr std::uint32_t IID_ISimpleGeomTemplate = 0x6A48B0FEu;
inline constexpr std::uint32_t IID_ISkeletonCollisionMesh = 0x281F41FFu;
inline constexpr std::uint32_t IID_ISkidMark = 0x047F7400u;
inline constexpr std::uint32_t IID_ISkidMarkTemplate = 0xAD3366FCu;
inline constexpr std::uint32_t IID_IStandardMesh = 0x282B76FFu;
inline constexpr std::uint32_t IID_IStandardMeshTemplate = 0x43B6C2FEu;
inline constexpr std::uint32_t IID_IAnimatedMesh = 0x1F246123u;
inline constexpr std::uint32_t IID_IAnimatedMeshTemplate = 0x0D73939Fu;
inline constexpr std::uint32_t IID_IViewModifier = 0xF0E2BBFAu;
inline constexpr std::uint32_t IID_ILightSampleable2 = 0xB99F8EFCu;
inline constexpr std::uint32_t IID_ISilhouetteRenderContext = 0xDF868DFBu;
inline constexpr std::uint32_t IID_IReplaceShaderContext = 0xEBBB18FAu;
// IGridCollisionMesh derives from IVectorCollider, yet the two ids are unrelated numbers, so a
// comparison with one never matches the other.
inline constexpr std::uint32_t IID_IGridCollisionMesh = 0x852DC2FDu;
inline constexpr std::uint32_t IID_ITerrainTemplate = 0x5A64AB1Eu;

// Classes of the geometry layer.
inline constexpr std::uint32_t CID_NullHeightMap = 0x5E5BEEFEu;
inline constexpr std::uint32_t CID_NullTerrain = 0x173BE5FFu;
inline constexpr std::uint32_t CID_GeometryTemplateManager = 0x72F091FDu;
inline constexpr std::uint32_t CID_ParticleSystemTemplate = 0x08855400u;
// The geometry and its template are separate classes with separate ids; exchanging this one with
// the next would name the wrong kind of object.
inline constexpr std::uint32_t CID_SimpleGeom = 0x53EA10FEu;
inline constexpr std::uint32_t CID_SimpleGeomTemplate = 0x6B6B8FFDu;
inline constexpr std::uint32_t CID_StandardMeshTemplate = 0x838F54FDu;
inline constexpr std::uint32_t CID_GenericHeightMap = 0x8B039BFDu;
inline constexpr std::uint32_t CID_SkeletonCollisionMeshTemplate = 0x9EA71D5Eu;
inline constexpr std::uint32_t CID_AnimatedMeshTemplate = 0x870CA650u;
inline constexpr std::uint32_t CID_PatchTerrainTemplate = 0x3AB14E7Eu;
inline constexpr std::uint32_t CID_SimpleCollisionMesh = 0xEB97C2FAu;
inline constexpr std::uint32_t CID_GridCollisionMesh = 0x62FCC2FEu;
inline constexpr std::uint32_t CID_PortalMesh = 0x99C3C2FCu;
// Not registered: only the skid-mark template's getClassID answers it.
inline constexpr std::uint32_t CID_SkidMarkTemplate = 0xB7F789FCu;

// Registered class names.
inline constexpr const char* GEOMETRY_TEMPLATE_CLASS_PREFIX = "vorn.mox2.geom.GeometryTemplate.";
// This begins with the whole text of CLASSNAME_GenericHeightMap, so names must be compared in full
// and not by their opening part.
inline constexpr const char* CLASSNAME_NullHeightMap = "vorn.mox2.geom.HeightMap.Null";
inline constexpr const char* CLASSNAME_NullTerrain = "vorn.mox2.geom.Terrain.Null";
// Shares its opening with the template prefix but has "Manager" where the prefix has its final
// dot. That dot keeps the manager from being taken for a template.
inline constexpr const char* CLASSNAME_GeometryTemplateManager =
    "vorn.mox2.geom.GeometryTemplateManager.Standard";
// Here the type name itself ends in "Template": the prefix plus "ParticleSystemTemplate" gives
// this name, while the prefix plus "ParticleSystem" matches nothing in this list.
inline constexpr const char* CLASSNAME_ParticleSystemTemplate =
    "vorn.mox2.geom.GeometryTemplate.ParticleSystemTemplate";
inline constexpr const char* CLASSNAME_SimpleGeom = "vorn.mox2.geom.Geometry.SimpleGeom";
// The prefix plus "SimpleGeom" gives this name. The geometry's own name above has "Geometry." in
// that place, so a lookup by type name reaches the template and not the geometry.
inline constexpr const char* CLASSNAME_SimpleGeomTemplate = "vorn.mox2.geom.GeometryTemplate.SimpleGeom";
inline constexpr const char* CLASSNAME_StandardMeshTemplate =
    "vorn.mox2.geom.GeometryTemplate.StandardMesh";
inline constexpr const char* CLASSNAME_GenericHeightMap = "vorn.mox2.geom.HeightMap";
inline constexpr const char* CLASSNAME_SkeletonCollisionMeshTemplate =
    "vorn.mox2.geom.GeometryTemplate.SkeletonCollisionMesh";
inline constexpr const char* CLASSNAME_AnimatedMeshTemplate =
    "vorn.mox2.geom.GeometryTemplate.AnimatedMesh";
inline constexpr const char* CLASSNAME_PatchTerrainTemplate =
    "vorn.mox2.geom.GeometryTemplate.PatchTerrain";
// The collision mesh names lie outside the template prefix, so joining the prefix and a type name
// cannot produce them. The skeleton collision mesh template above does carry the prefix.
inline constexpr const char* CLASSNAME_SimpleCollisionMesh = "vorn.mox2.geom.CollisionMesh.Simple";
inline constexpr const char* CLASSNAME_GridCollisionMesh = "vorn.mox2.geom.CollisionMesh.Grid";
// The lower-case "s" is part of the registered name.
inline constexpr const char* CLASSNAME_PortalMesh = "vorn.mox2.geom.PortalMesh.standard";

} // namespace vorn::mox2::geom
