// Saves and loads the settings trees of one emitter template and one sprite
// particle template, for the tree reader written from the file format.
//   save <dir>  writes <dir>/emitter.wst/.wbt and <dir>/sprite.wst/.wbt
//   load <dir>  reads the binary trees into fresh templates and prints
//               their values as name=value lines

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/effects/particles/Emitter.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "engine/effects/module/WorldObjTemplFxWrappers.h"
#include "engine/effects/tests/EffectValueTypes.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// These are globals because main registers the addresses of the pointers themselves, so a tree
// entry follows whatever template the pointer holds at that moment.
EmitterTemplate* fxEmitter = nullptr;
SpriteParticleNewTemplate* fxSprite = nullptr;

// A stream that failed to open ignores the write and stays failed, so the one test at the end
// covers a failed open as well as a failed write.
bool saveFile(const char* name, const char* data, unsigned size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(data, size);
    return static_cast<bool>(out);
}

// On success the caller receives an array made with new[]. On failure data and size keep their old
// values. An empty file counts as a success with size 0.
bool loadFile(const char* name, char*& data, unsigned& size)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    // The extra byte is neither written nor counted in size, so the contents must be read by
    // length and not as a terminated string.
    data = new char[s.size() + 1];
    s.copy(data, s.size());
    size = static_cast<unsigned>(s.size());
    return true;
}

// Both templates must exist before this runs, since the pointers are used unchecked.
void fill()
{
    fxEmitter->setTemplate("spark");
    fxEmitter->setLooping(true);
    fxEmitter->setIntensityAtSpeed(2.5f);
    fxEmitter->setStartProbability(0.75f);
    fxEmitter->setDelay(RandomDistribution{CRDUniform, 0.25f, 4.0f, true});
    OverTimeDistribution curve;
    // Keys are separated by a bar, each as index/value: 0.5 at index 0 and 2 at index 100.
    std::istringstream("0/0.5|100/2") >> curve;
    fxEmitter->setIntensityOverTime(curve);

    // Taken by reference, so the colour curve below lands in the sprite's own particle system,
    // where print finds it through the sprite's getter.
    geom::ParticleSystemTemplate& system = *fxSprite->getParticleSystemTemplate();
    fxSprite->setSrcBlendMode(rend::BMDestAlpha);
    fxSprite->setDestBlendMode(rend::BMOne);
    fxSprite->setNumAnimationFrames(4);
    // Each key carries four channel values after its index: 1, 2, 3, 4 at index 0 and 5, 6, 7, 8
    // at index 100. All eight differ, so a swapped channel or key shows in the output.
    std::istringstream("0/1/2/3/4|100/5/6/7/8") >> system.colorRGBAOverTime;
}

// Both modes print the same names in the same order, so the output of a save can be compared line
// by line with that of a load.
void print()
{
    const EmitterTemplate& e = *fxEmitter;
    std::cout << "template=" << e.getTemplate() << "\n"
              << "looping=" << e.getLooping() << "\n"
              << "intensityAtSpeed=" << e.getIntensityAtSpeed() << "\n"
              << "startProbability=" << e.getStartProbability() << "\n"
              << "delay=" << e.getDelay() << "\n"
              << "intensityOverTime=" << e.getIntensityOverTime() << "\n";
    const SpriteParticleNewTemplate& s = *fxSprite;
    // The casts make the output numeric: BMDestAlpha is written as 256 and BMOne as 2.
    std::cout << "srcBlendMode=" << static_cast<int>(s.getSrcBlendMode()) << "\n"
              << "destBlendMode=" << static_cast<int>(s.getDestBlendMode()) << "\n"
              << "numAnimationFrames=" << s.getNumAnimationFrames() << "\n"
              << "colorRGBAOverTime=" << s.getColorRGBAOverTime() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: effect_tree_dump save|load <dir>\n";
        return 2;
    }
    const std::string mode = argv[1];
    const std::string dir = argv[2];
    fxtest::registerEffectValueTypes();
    addWorldObjTemplFxWrappers();
    // The pointers are still null here. That works because only their addresses are registered,
    // and both are set before a tree is saved or loaded. The entry names must match the
    // "fxEmitter/" and "fxSprite/" paths used for saving.
    vorn::wrapMan->add(vorn::createVar("fxEmitter", &fxEmitter));
    vorn::wrapMan->add(vorn::createVar("fxSprite", &fxSprite));
    vorn::setWrapperFileCallbacks(&saveFile, &loadFile, nullptr);
    fxEmitter = new EmitterTemplate;
    fxSprite = new SpriteParticleNewTemplate;
    // An unknown mode falls through both branches and exits with 2, like a wrong argument count.
    int status = 2;

    if (mode == "save") {
        fill();
        vorn::setEnableBinarySave(true);
        // A failed emitter save skips the sprite tree. The values are printed either way, and the
        // exit status becomes 1.
        const bool ok = vorn::saveWrapTree((dir + "/emitter").c_str(), fxEmitter, "fxEmitter/", false, nullptr) &&
                        vorn::saveWrapTree((dir + "/sprite").c_str(), fxSprite, "fxSprite/", false, nullptr);
        print();
        status = ok ? 0 : 1;
    } else if (mode == "load") {
        vorn::setEnableBinaryLoad(true);
        // If the emitter tree fails, the sprite tree is not read, and print shows the sprite as it
        // was constructed.
        const bool ok = vorn::loadWrapTree((dir + "/emitter").c_str(), false) &&
                        vorn::loadWrapTree((dir + "/sprite").c_str(), false);
        print();
        // The exit status is 0 even when loading failed, so a caller must read the outcome from
        // this line: 1 or 0, followed directly by the load result text.
        std::cout << "loaded=" << ok << vorn::loadResult << "\n";
        status = 0;
    }
    fxEmitter->release();
    fxSprite->release();
    // The registered entries still hold the addresses of these pointers, so they are cleared to
    // keep an entry from reaching a released template.
    fxEmitter = nullptr;
    fxSprite = nullptr;
    return status;
}
