/*
 * Gives the numbers and names by which modules find each other's classes without including their
 * headers. An interface id says which face is asked for, a class id which class is to be created,
 * and a class name goes beside its class id when a module lists its classes. ObjectModule offers
 * classes under these ids and the world module's singleton slots ask for them, so both sides must
 * use the same constant.
 */
#pragma once
// Interface and class ids of the world object core and of the interfaces it
// declares for the subsystems that build on it (physics, AI, networkables).

#include <cstdint>

namespace vorn::mox2::world {

// Interface and class ids are drawn from the same run of numbers, and some neighbours are declared
// in the face headers, such as 50280, 50281 and 50310. Check those too before taking a new number.
inline constexpr std::uint32_t IID_IObjectGrid = 50000;
inline constexpr std::uint32_t CID_ObjectGrid = 50001;
inline constexpr std::uint32_t IID_ICuller = 50005;
// Both cullers are in ObjectModule's class list, but no singleton slot names either, so code that
// wants one asks for it by class id.
inline constexpr std::uint32_t CID_QuadTreeCuller = 50006;
inline constexpr std::uint32_t CID_BinTreeCuller = 50007;
inline constexpr std::uint32_t IID_IObjectManager = 50010;
inline constexpr std::uint32_t IID_IObjectManagerForImpl = 50011;
inline constexpr std::uint32_t CID_ObjectManager = 50012;
inline constexpr std::uint32_t IID_IObjectTemplate = 50020;
inline constexpr std::uint32_t IID_IObjectTemplateManager = 50030;
// The ObjectTemplateManager slot asks for this class, which ObjectModule does not list; another
// module has to offer it.
inline constexpr std::uint32_t CID_ObjectTemplateManager = 50031;
inline constexpr std::uint32_t IID_IObject = 50040;
inline constexpr std::uint32_t CID_Object = 50041;
inline constexpr std::uint32_t IID_IObjectComponent = 50043;
inline constexpr std::uint32_t CID_ObjectPriorityCalculator = 50047;
// The interface that goes with this class has its id, 50310, in ISpawnPointManager.h. The slot can
// be refilled with a different class through setSpawnPointManager.
inline constexpr std::uint32_t CID_SpawnPointManager = 50311;
inline constexpr std::uint32_t IID_IObjectPriorityCalculator = 50046;
inline constexpr std::uint32_t IID_IEntryPointObject = 50022;
inline constexpr std::uint32_t IID_IPlayerManager = 50035;
// Asked for by the PlayerManager slot and, like the template manager, not among the classes
// ObjectModule lists.
inline constexpr std::uint32_t CID_PlayerManager = 50036;
inline constexpr std::uint32_t IID_IPlayer = 50150;
// The game's player record (offered by the game module).
inline constexpr std::uint32_t CID_QZPlayer = 50154;
inline constexpr std::uint32_t IID_ILodObject = 50400;
inline constexpr std::uint32_t CID_DistCompareLodSelector = 38065;
inline constexpr std::uint32_t CID_PlayerControlObjectTemplate = 50370;

// Template classes.
inline constexpr std::uint32_t CID_ObjectTemplate = 37999;
inline constexpr std::uint32_t CID_BundleTemplate = 38001;
inline constexpr std::uint32_t CID_CameraTemplate = 38002;
inline constexpr std::uint32_t CID_EntryPointTemplate = 38007;
inline constexpr std::uint32_t CID_RotationalBundleTemplate = 38013;
inline constexpr std::uint32_t CID_SimpleObjectTemplate = 38014;
inline constexpr std::uint32_t CID_SpawnPointTemplate = 38026;
inline constexpr std::uint32_t CID_FreeCameraTemplate = 38027;
inline constexpr std::uint32_t CID_LodObjectTemplate = 38055;

// Physics components and managers.
inline constexpr std::uint32_t IID_IPhysicsNode = 50210;
inline constexpr std::uint32_t IID_IResponsePhysics = 50220;
// Used in two places that must agree: the singleton slot and setResponsePhysicsManager, which
// refills it.
inline constexpr std::uint32_t IID_IResponsePhysicsManager = 50270;

// The networkable part of an object, held in the object's networkable slot.
inline constexpr std::uint32_t IID_INetworkable = 1477861374u;

// Registered class names.
inline constexpr const char* CLASSNAME_ObjectManager = "vorn.mox2.world.ObjectManager.Standard";
inline constexpr const char* CLASSNAME_Object = "vorn.mox2.world.Object.Standard";
inline constexpr const char* CLASSNAME_PlayerManager = "vorn.mox2.world.PlayerManager.Standard";
inline constexpr const char* CLASSNAME_SpawnPointManager = "vorn.mox2.world.SpawnPointManager.Standard";
inline constexpr const char* CLASSNAME_ObjectPriorityCalculator =
    "vorn.mox2.world.ObjectPriorityCalculator.Standard";
inline constexpr const char* CLASSNAME_QuadTreeCuller = "vorn.mox2.world.Culler.QuadTreeCuller";
inline constexpr const char* CLASSNAME_BinTreeCuller = "vorn.mox2.world.Culler.BinTreeCuller";

} // namespace vorn::mox2::world

namespace vorn::qz::ai {

// These two live in a namespace of their own, so code in the world namespace has to qualify them.
inline constexpr std::uint32_t IID_IAIObject = 9990001;
inline constexpr std::uint32_t CID_AIObject = 9990006;

} // namespace vorn::qz::ai
