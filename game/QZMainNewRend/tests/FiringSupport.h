#pragma once
// For the server tests that fire weapons: a networked projectile template
// and what a fired projectile carries, kept out of the test sources whose
// game headers name the projectile kinds their own way.

#include <string>

namespace vorn::mox2::world {
class IObject;
}

namespace firingtest {

// Makes the projectile memory and, once, a projectile template of that name
// with that networkable info and a lifetime of seconds; the template manager
// keeps it.
void makeShellTemplate(const std::string& name, const std::string& info, float seconds);

struct ShotState {
    bool projectile = false;
    bool active = false;
    bool dead = true;
    int owner = -1;
    int team = 0;
    bool moving = false;
    float speedZ = 0.0f;
};
ShotState shotState(vorn::mox2::world::IObject* object);

} // namespace firingtest
