#pragma once
// Interface and class ids of the physics library, and the template class
// ids the physics asks objects about. The node classes share one class id;
// only the collision responses have their own.

#include <cstdint>

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_IPhysicsSystem = 50130;
inline constexpr std::uint32_t CID_BasicPhysicsSystem = 50131;
inline constexpr std::uint32_t CID_PhysicsNode = 50211;
inline constexpr std::uint32_t CID_PointPhysicsNode = 50211;
inline constexpr std::uint32_t CID_StaticPhysicsNode = 50211;
inline constexpr std::uint32_t CID_ResponsePhysics = 50221;
inline constexpr std::uint32_t CID_PointResponsePhysics = 50222;
inline constexpr std::uint32_t CID_StaticResponsePhysics = 50223;
inline constexpr std::uint32_t IID_IPhysicsNodeManager = 50240;
inline constexpr std::uint32_t CID_PhysicsNodeManager = 50241;
inline constexpr std::uint32_t CID_ResponsePhysicsManager = 50271;

// Template classes the physics tells apart.
inline constexpr std::uint32_t CID_QZSoldierTemplate = 38035;
inline constexpr std::uint32_t CID_ProjectileTemplate = 38037;

inline constexpr const char* CLASSNAME_BasicPhysicsSystem = "vorn.mox2.world.PhysicsSystem.Basic";
inline constexpr const char* CLASSNAME_PhysicsNode = "vorn.mox2.world.PhysicsNode.Basic";
inline constexpr const char* CLASSNAME_PhysicsNodeManager = "vorn.mox2.world.PhysicsNodeManager.Basic";
inline constexpr const char* CLASSNAME_ResponsePhysics = "vorn.mox2.world.ResponsePhysics.Basic";
inline constexpr const char* CLASSNAME_ResponsePhysicsManager = "vorn.mox2.world.ResponsePhysicsManager.Basic";

// Grip flags of a collision response (script constants "c_PGF...").
enum PhysicsGripFlags : unsigned {
    PGFNoGrip = 0,
    PGFContactGrip = 1,
    PGFRollGrip = 2,
    PGFEngineGrip = 4,
    PGFRollGripWhenOccupied = 8,
    PGFDummyGrip = 32,
    PGFEngineDummyGrip = 36,
};

} // namespace vorn::mox2::world
