// The effect templates in the reflection registry: the classes, creators and
// property names the settings trees and the reflection console use, values
// passing through their descriptors (the blend mode's text, binary form and
// editing above all), and the setters' own rules seen through the bindings.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/world/tests/WorldTestEnvironment.h"
#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/effects/particles/Particle.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "engine/effects/module/WorldObjTemplFxWrappers.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "reflection/navigation/TypeNavMan.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/tests/WrapperAccess.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using wrappertest::node;
using wrappertest::read;
using wrappertest::write;

namespace {

// Reaches the effect templates through the reflection registry: an object is wrapped as a node,
// its properties are found by name and read or written as text, and the outcome is compared with
// the object's own getters and fields. The tests register nothing themselves; they look everything
// up in the global wrapMan and typeNavMan, so the bindings must be in place before they run.
// Creators are tested by the type they return and by what they make. The blend mode's descriptor
// is also tested apart from any template, through its text, its four-byte form and its
// character-by-character editing.
class EffectWrappers : public worldtest::WorldTest {};

// The names go into a set, so the order of registration does not matter, and a name bound twice
// would show up once.
std::set<std::string> boundNames(const vorn::WNodePtr& n)
{
    std::vector<vorn::Wrapper*> ws;
    vorn::wrapMan->wrappers(n, ws);
    std::set<std::string> names;
    for (vorn::Wrapper* w : ws)
        names.insert(w->name());
    return names;
}

// Compares whole sets, so a missing property and an extra one both fail: a binding added to a
// template must be added to its list below too. Each wrapper must also carry the same flag bits.
template <class T>
void expectProperties(T* object, const std::set<std::string>& expected)
{
    const vorn::WNodePtr n = node(object);
    EXPECT_EQ(boundNames(n), expected) << typeid(T).name();
    std::vector<vorn::Wrapper*> ws;
    vorn::wrapMan->wrappers(n, ws);
    for (vorn::Wrapper* w : ws)
        EXPECT_EQ(w->m_flags.bits(), 0x15) << w->name();
}

// What the named creator makes, as a tree reader asks for it.
template <class T>
T* create(const char* name)
{
    // The cast gives null both for an unknown name and for a wrapper that is not a creator. The
    // check is an EXPECT because gtest's ASSERT macros return without a value, which a function
    // returning T* cannot do; callers assert on the result instead.
    auto* creator = dynamic_cast<vorn::ObjectCreator*>(vorn::wrapMan->objectCreator(name));
    EXPECT_NE(creator, nullptr) << name;
    // create() hands back the address of a slot that holds the T*, not the object itself, so one
    // dereference is needed. The caller then has to dispose of the object, which the tests do with
    // destroyObject.
    return creator ? *static_cast<T* const*>(creator->create()) : nullptr;
}

} // namespace

TEST_F(EffectWrappers, FiveClassesWithTheirCreatorsAndProperties)
{
    struct Creator {
        const char* name;
        // A reference is enough, since type_info objects live until the program ends.
        const std::type_info& type;
    };
    // The registered name need not be the class name: "SpriteParticleTemplate" makes a
    // SpriteParticleNewTemplate, and "EBTEffectInfo" the EffectInfo nested in the bundle template.
    // The types compared are pointer types, as the registry stores them.
    for (const Creator& c : {Creator{"EmitterTemplate", typeid(EmitterTemplate*)},
                             Creator{"ParticleTemplate", typeid(ParticleTemplate*)},
                             Creator{"SpriteParticleTemplate", typeid(SpriteParticleNewTemplate*)},
                             Creator{"EffectBundleTemplate", typeid(EffectBundleTemplate*)},
                             Creator{"EBTEffectInfo", typeid(EffectBundleTemplate::EffectInfo*)}}) {
        vorn::Wrapper* w = vorn::wrapMan->objectCreator(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->m_flags.bits(), 0x26) << c.name;
        EXPECT_EQ(w->returnTypeId(), c.type) << c.name;
    }
    // The base comes first and the derived type second. Both particle templates are checked
    // against ObjectTemplate, so neither depends on the other here.
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(SimpleObjectTemplate*), typeid(EmitterTemplate*)));
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(ObjectTemplate*), typeid(ParticleTemplate*)));
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(ObjectTemplate*), typeid(SpriteParticleNewTemplate*)));
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(BundleTemplate*), typeid(EffectBundleTemplate*)));
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(BundleTemplate::TemplateInfo*),
                                           typeid(EffectBundleTemplate::EffectInfo*)));

    // The console-only settings (spawn effect, restart, culling, host play,
    // mobile physics, looping sprites, the bundle's member methods) have no
    // binding.
    EmitterTemplate emitter;
    expectProperties(&emitter,
                     {"template", "useCameraOrientation", "looping", "startAtCreation", "intensityAtSpeed",
                      "addEmitterSpeed", "emitterSpeedScale", "startProbability", "lodDistance",
                      "intensityOverTime", "delay", "timeToLive", "intensity", "relativePositionInDof",
                      "relativePositionInUp", "relativePositionInRight", "positionalSpeedInDof",
                      "positionalSpeedInUp", "positionalSpeedInRight", "rotationalSpeedInDof",
                      "rotationalSpeedInUp", "rotationalSpeedInRight", "startRotation", "hasOverDamage",
                      "noPhysics", "showInFirstPerson", "showInThirdPerson", "addChild", "moveToWaterSurface",
                      "forceEmission"});
    ParticleTemplate particle;
    expectProperties(&particle, {"geometry", "timeToLive", "size", "gravityModifier", "drag", "sizeModifierX",
                                 "sizeModifierY", "sizeModifierZ", "sizeModifier", "sizeOverTime",
                                 "gravityModifierOverTime", "dragOverTime", "alphaOverTime", "forceEmission"});
    SpriteParticleNewTemplate sprite;
    expectProperties(&sprite,
                     {"hasCollisionPhysics", "timeToLive", "size", "gravityModifier", "drag", "sizeOverTime",
                      "gravityModifierOverTime", "dragOverTime", "texture", "useMipMaps", "turnsInMovingDirection",
                      "useUVRotation", "initRotation", "srcBlendMode", "destBlendMode", "initAnimationFrame",
                      "numAnimationFrames", "animationSpeed", "animationSpeedOverTime", "XYSizeRatioOverTime",
                      "rotationSpeedOverTime", "XYSizeRatio", "rotationSpeed", "colorRGBAOverTime", "alphaTestRef",
                      "alphaTestRefOverTime", "hasStaticColor"});
    EffectBundleTemplate bundle;
    expectProperties(&bundle, {"timeToLive", "minDistanceUnderWaterSurface", "maxDistanceUnderWaterSurface"});
    EffectBundleTemplate::EffectInfo info;
    expectProperties(&info, {"startOnEffects", "stopOnEffects"});
}

TEST_F(EffectWrappers, CreatorMakesADefaultTemplateThatStaysUnregistered)
{
    // Counted before the creator runs, so that the comparison below shows that making a template
    // through reflection adds nothing to the template registry.
    const std::size_t before = templates().getTemplateList().size();
    auto* made = create<EmitterTemplate>("EmitterTemplate");
    ASSERT_NE(made, nullptr);
    // The expected values come from a template built directly, so the test still holds if a
    // default changes.
    const EmitterTemplate fresh;
    EXPECT_EQ(made->getStartProbability(), fresh.getStartProbability());
    EXPECT_EQ(made->getLodDistance(), fresh.getLodDistance());
    EXPECT_EQ(made->getLooping(), fresh.getLooping());
    EXPECT_EQ(made->getTemplate(), "");
    EXPECT_EQ(templates().getTemplateList().size(), before);
    // Nothing else owns the new object, so it is destroyed through the registry. The pointer must
    // not be used after this.
    EXPECT_TRUE(vorn::wrapMan->destroyObject(node(made)));

    auto* info = create<EffectBundleTemplate::EffectInfo>("EBTEffectInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getName(), "");
    EXPECT_EQ(info->startOnEffects, 0u);
    EXPECT_TRUE(vorn::wrapMan->destroyObject(node(info)));
}

TEST_F(EffectWrappers, PropertiesKeepTheTemplatesOwnRules)
{
    EmitterTemplate emitter;
    write(&emitter, "LOOPING", "1"); // names match in any case
    EXPECT_TRUE(emitter.getLooping());
    write(&emitter, "startProbability", "0.25");
    write(&emitter, "startProbability", "1.5"); // outside [0, 1]: ignored
    EXPECT_FLOAT_EQ(emitter.getStartProbability(), 0.25f);
    // A whole distribution is copied as written, without clipping.
    emitter.setDelay(RandomDistribution{CRDUniform, -5.0f, 2.0f, true});
    const std::string delay = read(&emitter, "delay");
    // Reset to the default between reading and writing, so the values checked below can only have
    // come from the text. The start of -5 must survive the trip.
    emitter.setDelay(RandomDistribution{});
    write(&emitter, "delay", delay);
    EXPECT_EQ(emitter.getDelay().m_kind, CRDUniform);
    EXPECT_FLOAT_EQ(emitter.getDelay().m_a, -5.0f);
    EXPECT_TRUE(emitter.getDelay().m_flag);
    // The text is a list of position/value pairs: 2 at 0 and 4 at 100. Samples between them are
    // interpolated, so sample 50 is 2 + (4 - 2) * 50 / 100 = 3.
    write(&emitter, "intensityOverTime", "0/2|100/4");
    EXPECT_FLOAT_EQ(emitter.getIntensityOverTime().m_samples[50], 3.0f);

    ParticleTemplate particle;
    // One write sets all three axes, and each can then be read through its own property: the
    // second number, 2, is Y.
    write(&particle, "sizeModifier", "1/2/3");
    EXPECT_EQ(read(&particle, "sizeModifierY"), "2");

    SpriteParticleNewTemplate sprite;
    geom::ParticleSystemTemplate& system = *sprite.getParticleSystemTemplate();
    system.setTexture("smoke.dds");
    // A texture that is already set is not replaced by a write to the property, so the first name
    // stays.
    write(&sprite, "texture", "fire.dds");
    EXPECT_EQ(read(&sprite, "texture"), "smoke.dds");
    // Setting the frame count also marks the system as animated, which is checked on the system
    // itself because the flag has no property of its own.
    write(&sprite, "numAnimationFrames", "4");
    EXPECT_EQ(system.getNumAnimationFrames(), 4);
    EXPECT_TRUE(system.isAnimated);
    write(&sprite, "numAnimationFrames", "-1"); // unsigned here: the text does not read
    EXPECT_EQ(read(&sprite, "numAnimationFrames"), "4");

    EffectBundleTemplate::EffectInfo info;
    // The largest 32-bit value, 2^32 - 1, has every bit set. It would not fit a signed 32-bit
    // reading of the text, so this shows that the mask is read as unsigned.
    write(&info, "startOnEffects", "4294967295");
    EXPECT_EQ(info.startOnEffects, 0xFFFFFFFFu);
    write(&info, "stopOnEffects", "8");
    EXPECT_EQ(read(&info, "stopOnEffects"), "8");
}

TEST_F(EffectWrappers, BlendModeTextThroughTheSpriteProperties)
{
    SpriteParticleNewTemplate sprite;
    geom::ParticleSystemTemplate& system = *sprite.getParticleSystemTemplate();
    struct Case {
        const char* text;
        int stored;
    };
    // Mode names match in any case, the first word counts, and a text that
    // names no mode keeps the last one.
    for (const Case& c : {Case{"bMiNvSoUrCeAlPhA", 32}, Case{"nonsense", 32}, Case{"", 32},
                          Case{"BMOne extra", 2}, Case{"BMSourceAlphaSaturate", 1024}}) {
        write(&sprite, "srcBlendMode", c.text);
        EXPECT_EQ(static_cast<int>(system.srcBlendMode), c.stored) << '"' << c.text << '"';
    }
    write(&sprite, "destBlendMode", "BMDestAlpha");
    EXPECT_EQ(system.destBlendMode, rend::BMDestAlpha);
    EXPECT_EQ(read(&sprite, "destBlendMode"), "BMDestAlpha");
    // The modes seen here each have a single bit, such as BMOne with 2 and BMDestAlpha with 256.
    // The value 3 has two bits set, so it has no name and reads as empty text.
    system.srcBlendMode = static_cast<rend::BlendMode>(3); // no single mode
    EXPECT_EQ(read(&sprite, "srcBlendMode"), "");
}

TEST(BlendModeType, DescriptorValueAndBinaryForm)
{
    WTypeBlendMode d;
    EXPECT_STREQ(d.name(), "BlendMode");
    EXPECT_EQ(d.value(), 0); // a new descriptor holds no mode
    EXPECT_TRUE(d.isType(typeid(rend::BlendMode)));
    EXPECT_FALSE(d.isPtr());
    d.set("BMOne");
    d.resetVal(); // the empty text names nothing: the value stays
    EXPECT_EQ(d.value(), rend::BMOne);
    // The clone is a new object owned by the caller. It keeps the type but starts with no mode,
    // although the source holds BMOne at this point.
    std::unique_ptr<vorn::WType> copy(d.clone());
    EXPECT_STREQ(copy->name(), "BlendMode");
    EXPECT_EQ(*static_cast<const int*>(copy->val()), 0); // not copied

    d.set("BMDestAlpha");
    unsigned char bytes[8] = {};
    ASSERT_EQ(d.binarySize(), 4u);
    ASSERT_EQ(d.writeToBinary(bytes), 4);
    // BMDestAlpha is 256, or 0x100, and the lowest byte is written first: 00 01 00 00. By the same
    // order the image below, 02 00 00 00, is 2, which is BMOne.
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{0x00, 0x01, 0x00, 0x00}));
    const unsigned char one[4] = {0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(d.readFromBinary(one, 3), -1); // short image: refused, value kept
    EXPECT_EQ(d.value(), rend::BMDestAlpha);
    EXPECT_EQ(d.readFromBinary(one, 4), 4);
    EXPECT_EQ(d.string(), "BMOne");

    // The sprite properties carry copies of the registered prototype.
    std::unique_ptr<vorn::WType> made(vorn::createType<rend::BlendMode>());
    EXPECT_NE(dynamic_cast<WTypeBlendMode*>(made.get()), nullptr);
}

TEST(BlendModeType, EditingThroughItsNavigation)
{
    SimpleTypeNavigation* nav = typeNavMan->get(typeid(rend::BlendMode));
    ASSERT_NE(nav, nullptr);
    WTypeBlendMode d;
    d.set("BMOne");
    // Carries the cursor and the text being edited from one call to the next, so every editing
    // session has to open with beginNavigate.
    SimpleTypeNavigation::NavInfo info;

    // At cursor 0 the first key starts a new text.
    nav->beginNavigate(info, &d);
    // The last index of the five letters of "BMOne". The cursor starts at 0, so stepping back is
    // refused.
    EXPECT_EQ(nav->maxInx(info), 4);
    EXPECT_FALSE(nav->decInx(info));
    nav->changeValWithKey(info, static_cast<char>(-1)); // nothing before position 0
    for (char k : std::string("bmzero"))
        nav->changeValWithKey(info, k);
    nav->changeValWithKey(info, 1); // nothing under the cursor at the end
    // The cursor stands after the last letter and is shown as a trailing space. That does not
    // spoil the name, because only the first word counts and case is ignored.
    EXPECT_EQ(nav->string(info), "bmzero ");
    nav->endNavigate(info);
    EXPECT_EQ(d.value(), rend::BMZero);

    // A force at cursor 2 of "BMOne" steps O to P: "BMPne" names nothing.
    d.set("BMOne");
    // A new session puts the cursor back at 0, so two steps bring it to the O.
    nav->beginNavigate(info, &d);
    EXPECT_TRUE(nav->incInx(info));
    EXPECT_TRUE(nav->incInx(info));
    // A force of 1.7 moves the letter by one step, not two. As the result names no mode, both the
    // text and the value go back to BMOne.
    nav->changeValWithForce(info, 1.7f);
    EXPECT_EQ(d.value(), rend::BMOne);
    EXPECT_EQ(nav->string(info), "BMOne");
    int from = 0, to = 0;
    // The marked range is the one character under the cursor, with the end one past it: 2 to 3.
    nav->markRange(info, from, to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    // Typing inside the text edits it in place.
    nav->changeValWithKey(info, 1); // deletes the O
    nav->changeValWithKey(info, 'O');
    nav->endNavigate(info);
    EXPECT_EQ(d.value(), rend::BMOne);
}
