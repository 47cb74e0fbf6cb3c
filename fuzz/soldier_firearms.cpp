// fuzz-links: objects BoneAnimation networkables QZScoreSystem connection replication WorldObjTemplVehicle world geometry bitstream io console core
// The soldier and fire arms readers over arbitrary bytes, each behind the
// registry on a descriptor of its own, with and without a client baseline.
// Byte 0 chooses: bit 0 the kind (0 soldier, 1 fire arm), bit 1 a reset,
// bit 2 a baseline, bit 3 a reference point, bits 4-5 the prediction mode,
// bit 6 a seat with flag 0x40 (soldier) or an alternative weapon (fire arm),
// bit 7 a soldier without node and armour or magazines without a size and
// count; bits 6 and 7 together on a soldier: a real soldier holding a real
// fire arm with recoil in slot 3. The rest is the record, read three times;
// a soldier is then predicted, a real one also fires, reads its recoil down
// and poses. Nothing may read outside the buffers, leave a non-finite pose,
// look angle or recoil, reach an animation state the machine lacks, or leave
// a magazine list larger than its template allows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AnimationFuzz.h"
#include "MemoryFileSystem.h"
#include "NetworkableFuzz.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/weapons/HandFireArms.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "engine/world/objects/Object.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/FireArmsNetworkable.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/networkables/tests/GameObjectDoubles.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

bool finitePose(const Mat4& m)
{
    for (const auto& row : m.m)
        for (float f : row)
            if (!std::isfinite(f))
                return false;
    return true;
}

// A soldier whose animation states are checked as they are set.
class CheckedSoldier : public nettest::SoldierDouble {
public:
    CheckedSoldier(bool full) : SoldierDouble(full, full, 5) {}
    void setCurrentState(int instance, int state) override
    {
        if (state < 0 || state >= stateCount)
            __builtin_trap();
        SoldierDouble::setCurrentState(instance, state);
    }
};

// The templates of the real soldier and its rifle, made once: a skeleton of
// 22 bones from memory, twelve slots, a rifle with a random-sign recoil.
struct RealTemplates {
    QZSoldierTemplate* soldier = nullptr;
    HandFireArmsTemplate* rifle = nullptr;
    IObjectManager* manager = nullptr;
};

RealTemplates& realTemplates()
{
    static RealTemplates made = [] {
        RealTemplates t;
        vorn::anim::Skeleton::initMemory();
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        objectTemplateManager = new ObjectTemplateManager();
        t.manager = static_cast<IObjectManager*>(
            classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        static fuzzing::MemoryFileSystem fs;
        fs.bytes = animation_fuzz::skeletonBytes(22);
        auto* files = new io::FileManager();
        files->setBaseSystem(&fs);
        io::fileManager = files;
        t.soldier = new QZSoldierTemplate();
        t.soldier->setName("FuzzSoldier");
        t.soldier->release();
        t.soldier->createSkeleton("soldier.skl");
        t.soldier->setInventorySize(12);
        t.rifle = new HandFireArmsTemplate();
        t.rifle->setName("FuzzRifle");
        t.rifle->release();
        t.rifle->setItemIndex(3);
        t.rifle->hasRecoilForce = true;
        t.rifle->recoilForceUp = {CRDUniform, 1.0f, 3.0f, true};
        t.rifle->recoilForceLeftRight = {CRDExponential, 0.5f, 0.0f, true};
        return t;
    }();
    return made;
}

void readThrice(io::NetworkManager& registry, io::INetworkable* networkable, const std::uint8_t* data,
                size_t size, bool reset, bool withBaseline, bool reference)
{
    io::NetworkableDescriptor descriptor;
    descriptor.m_properties = {io::UniqueNetProperty{{networkable}}};
    std::vector<unsigned char> buffer(size + 1);
    io::BitStream stream(buffer.data(), unsigned(size));
    stream.setData(data, unsigned(size));
    stream.setMode(io::BSModeRead);
    if (reference)
        stream.setReferencePoint(Vec3(10, -20, 30));
    io::BaseLineData baseline;
    for (int i = 0; i < 200; ++i)
        networkables::storeFloat(baseline.m_data, i, float(i) * 0.5f - 20.0f);
    for (float time : {100.0f, 180.0f, 260.0f}) {
        if (withBaseline) {
            baseline.m_cursor = 0;
            registry.setNetUpdateDelta(stream, &descriptor, baseline, time, reset);
        } else {
            registry.setNetUpdate(stream, &descriptor, time, reset);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    networkablefuzz::startPools();
    if (size < 1 || size > 4096)
        return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    const bool reset = flags & 2;
    const bool withBaseline = flags & 4;
    const bool reference = flags & 8;
    const bool variant = flags & 0x40;
    const bool plain = flags & 0x80;

    NetworkableInfo info;
    info.setPredictionMode(io::PredictionMode((flags >> 4) & 3));
    io::NetworkManager registry;
    io::networkManager = &registry;
    if (!(flags & 1) && variant && plain) {
        RealTemplates& t = realTemplates();
        // The objects live in the manager for this input only.
        objectManager = t.manager;
        Object::mObjectManagerImpl =
            static_cast<IObjectManagerForImpl*>(objectManager->queryInterface(IID_IObjectManagerForImpl));
        auto* soldier = static_cast<QZSoldier*>(t.soldier->createObject());
        soldier->init();
        IObject* rifle = t.rifle->createObject();
        rifle->init();
        soldier->addItem(rifle, 3);
        soldier->enableItem(3);
        auto* n = nettest::attachNetworkable<QZSoldierNetworkable>(soldier, &info);
        readThrice(registry, n, data, size, reset, withBaseline, reference);
        soldier->calcRecoil();
        for (int frame = 0; frame < 40; ++frame) {
            const float pitch = soldier->pitchRecoil(), yaw = soldier->yawRecoil();
            if (!std::isfinite(pitch) || !std::isfinite(yaw) || ((soldier->getStateBits() & SB_RECOIL_STEP) >> SB_RECOIL_STEP_SHIFT) > 31)
                __builtin_trap();
            if (soldier->getRecoilStep() > 0)
                soldier->setRecoilStep(soldier->getRecoilStep() - 1);
        }
        soldier->updateAnimations(1.0f / 30.0f);
        if (!finitePose(soldier->getAbsoluteTransformation()))
            __builtin_trap();
        Object::mObjectManagerImpl->deleteAllRegisteredObjects();
        objectManager = nullptr;
        Object::mObjectManagerImpl = nullptr;
    } else if (!(flags & 1)) {
        nettest::SeatDouble seat(0x40);
        CheckedSoldier soldier(!plain);
        if (variant)
            seat.addChild(&soldier);
        auto* n = nettest::attachNetworkable<QZSoldierNetworkable>(&soldier, &info);
        readThrice(registry, n, data, size, reset, withBaseline, reference);
        for (float time : {250.0f, 230.0f, 150.0f, -5.0f, 5000.0f})
            n->predict(time);
        if (!finitePose(soldier.getAbsoluteTransformation()) || !finitePose(soldier.getRelativeTransformation()) ||
            !std::isfinite(soldier.aimPitch) || !std::isfinite(soldier.aimYaw) || !std::isfinite(soldier.strafeTwist))
            __builtin_trap();
        if (variant)
            seat.removeChild(&soldier);
    } else {
        nettest::FireArmsDouble rifle(plain ? -1 : 30, plain ? -1 : 4);
        nettest::FireArmsDouble launcher(5, 3, true);
        if (variant)
            rifle.alternative = &launcher;
        auto* n = nettest::attachNetworkable<FireArmsNetworkable>(&rifle, &info);
        readThrice(registry, n, data, size, reset, withBaseline, reference);
        if (rifle.magazines.size() > 4 || launcher.magazines.size() > 3)
            __builtin_trap();
    }
    io::networkManager = nullptr;
    return 0;
}
