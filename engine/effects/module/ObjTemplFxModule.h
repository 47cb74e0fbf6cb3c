#pragma once
// The effect template module: the six effect template classes and the decal
// manager, the effect objects' pools, the effect template type names and the
// effect console commands.

#include <list>
#include <vector>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::geom {
class ParticleSystemTemplate;
}

namespace vorn::mox2::world {

// The module's commands in declaration order; filled before main.
std::list<ConsoleObject*>& objTempFxList();

class ObjTemplFxModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;

    // Gives the object template registry the six effect template type names.
    static void registerTemplateTypes();
};

// The active sprite particle template's own particle system, or null.
geom::ParticleSystemTemplate* activeSpriteParticleSystem();

} // namespace vorn::mox2::world
