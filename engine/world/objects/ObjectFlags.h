#pragma once
// The 32-bit flag word of a world object. Bits change only through
// IObject::updateFlags, whose masks and side effects keep the object tree,
// the object manager's sets and the cached transformations in step.

#include <cstdint>

namespace vorn::mox2::world {

enum ObjectFlag : std::uint32_t {
    OF_DISABLED = 0x1,
    OF_VISIBLE = 0x2,
    OF_DYNAMIC = 0x4,
    OF_PARENT_DYNAMIC = 0x8,
    OF_TRANSFORMATION_CHANGED = 0x10,
    OF_VISIBLE_IN_EDITOR = 0x20,
    OF_DYNAMIC_SHADOW = 0x40,
    OF_HAS_COLLISION = 0x100,
    // Grid searches for entry points and nearby items take only objects
    // holding it; an object put away loses it.
    OF_SEARCHABLE = 0x200,
    OF_IN_GRID = 0x400,
    OF_HAS_UPDATE = 0x800,
    // Wants visual updates: set by animated bundles, no effect in the core.
    OF_VISUAL_UPDATE = 0x1000,
    OF_FRAME_UPDATE = 0x2000,
    OF_IN_NAME_HASH = 0x4000,
    OF_ABSOLUTE_AUTHORITATIVE = 0x8000,
    OF_SAVEABLE = 0x10000,
    OF_BOUNDING_RADIUS_STALE = 0x20000,
    OF_DERIVED_TRANSFORMATION_STALE = 0x40000,
    OF_CHILD_MOVED = 0x80000,
    OF_GRID_POSITION_STALE = 0x100000,
    OF_HAS_CHILDREN = 0x200000,
    OF_ROOT = 0x400000,
    OF_IN_QUAD_TREE = 0x800000,
    OF_BELOW_GROUND = 0x1000000,
    OF_CULL_PARAMS_STALE = 0x4000000,
    OF_CULL_SPHERE_CHANGED = 0x8000000,
    OF_BOUNDING_RADIUS_CHANGED = 0x10000000,
    OF_COLLISION_CACHE_DIRTY = 0x20000000,
    OF_NOT_MOVING_ON_GROUND = 0x40000000,
};

// Word of a newly constructed object.
inline constexpr std::uint32_t OBJECT_INITIAL_FLAGS = 0x3C428210;
// Bits updateFlags sets and clears directly; the others change in its
// second stage, where a change has side effects.
inline constexpr std::uint32_t OBJECT_DIRECT_SET_MASK = 0xDBE97BE3;
inline constexpr std::uint32_t OBJECT_DIRECT_CLEAR_MASK = 0xFFFF7BF3;

// Frame flags of handleUpdate.
enum FrameFlag : std::uint32_t {
    FF_FIRST_TICK = 0x1,
    FF_LAST_TICK = 0x2,
    // A tick run again for lag compensation: it moves no timer and leaves
    // the per-tick history alone. The server's own update never sets it.
    FF_REPLAYED_TICK = 0x4,
};

// Template flags.
enum TemplateFlag : std::uint32_t {
    TF_SAVE_IN_SEPARATE_FILE = 0x1,
    TF_CREATE_NOT_IN_GRID = 0x2,
    TF_CREATE_INVISIBLE = 0x4,
    TF_CREATE_VISIBLE_IN_EDITOR = 0x8,
    TF_IS_NOT_SAVEABLE = 0x10,
    TF_TEMPLATE_HAS_BEEN_USED = 0x20,
    TF_PRE_CACHED = 0x80,
    TF_REMOVE_AT_RESTART = 0x200,
    TF_ALWAYS_USE_COMPLEX_COLLISION_LOD = 0x400,
    TF_HAS_MAP = 0x800,
    TF_IS_BELOW_GROUND = 0x1000,
    TF_IS_ENTRY_POINT = 0x2000,
};

} // namespace vorn::mox2::world
