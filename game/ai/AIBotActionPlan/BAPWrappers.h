#pragma once
// Statements that do not move the bot themselves: interrupt controls give
// the bot a command and finish at once; info wrappers run one statement
// unchanged and say what the plan is for (patterns read the one at a plan's
// root); value wrappers feed plan variables or fix the finished flag.

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class Weapon;

// ------------------------------------------------------ Interrupt controls

class BAPInterruptControl : public BAPStatement {
public:
    BAPInterruptControl() : BAPStatement(0, -1) {}
    bool hasDefault() override { return true; }
};

class BAPICChangeVehicle final : public BAPInterruptControl {
public:
    explicit BAPICChangeVehicle(AIHandle vehicle) : m_vehicle(vehicle) {}
    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTICChangeVehicle; }

    AIHandle m_vehicle;

    AI_POOLED_CLASS;
};

class BAPICScout final : public BAPInterruptControl {
public:
    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTICScout; }

    AI_POOLED_CLASS;
};

class BAPICTurnLock final : public BAPInterruptControl {
public:
    explicit BAPICTurnLock(bool lock) : m_lock(lock) {}
    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTICTurnLock; }

    bool m_lock;

    AI_POOLED_CLASS;
};

// ----------------------------------------------------------- Info wrappers

enum BAPInfoType : int {
    BAPITFire = 0,
    BAPITMoveTo = 1,
    BAPITIdle = 3,
    BAPITRoam = 4,
    BAPITScout = 5,
    BAPITTakeCover = 6,
    BAPITChange = 7,
    BAPITPlain = 8,
};

// Invisible to the run: the flags and the mask are the inner statement's.
// This class (info type 8 when used itself) neither adopts nor deletes the
// inner statement; the subclasses do both.
class BAPInfoWrapper : public BAPStatement {
public:
    BAPInfoWrapper(BAPStatement* inner, int behaviourId) : BAPStatement(0, behaviourId), m_inner(inner) {}

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override { return m_inner ? m_inner->getControls() : 0; }
    BAPStatementType getId() override { return BAPSTInfoWrapper; }
    bool hasDefault() override { return true; }
    virtual int getInfoType() { return BAPITPlain; }

    BAPStatement* getInner() const { return m_inner; }

    AI_POOLED_CLASS;

protected:
    // For the subclasses' constructors and destructors.
    void adoptInner() { adopt(m_inner, this); }
    void deleteInner();

    BAPStatement* m_inner;
};

class BAPIWFire final : public BAPInfoWrapper {
public:
    BAPIWFire(AIHandle target, bool firstFlag, bool secondFlag, int firstValue, int secondValue,
              BAPStatement* inner, int behaviourId);
    ~BAPIWFire() override { deleteInner(); }
    int getInfoType() override { return BAPITFire; }

    AIHandle m_target;
    int m_firstValue;
    int m_secondValue;
    bool m_firstFlag;
    bool m_secondFlag;
    int m_fireMode = -1; // set by the pattern that built the plan

    AI_POOLED_CLASS;
};

class BAPIWMoveTo final : public BAPInfoWrapper {
public:
    BAPIWMoveTo(const mox2::Vec3& destination, BAPStatement* inner, int behaviourId);
    ~BAPIWMoveTo() override { deleteInner(); }
    int getInfoType() override { return BAPITMoveTo; }

    mox2::Vec3 m_destination;

    AI_POOLED_CLASS;
};

class BAPIWIdle final : public BAPInfoWrapper {
public:
    BAPIWIdle(const mox2::Vec3& position, BAPStatement* inner, int behaviourId);
    ~BAPIWIdle() override { deleteInner(); }
    int getInfoType() override { return BAPITIdle; }

    mox2::Vec3 m_position;

    AI_POOLED_CLASS;
};

class BAPIWRoam final : public BAPInfoWrapper {
public:
    BAPIWRoam(AIHandle handle, BAPStatement* inner, int behaviourId);
    ~BAPIWRoam() override { deleteInner(); }
    int getInfoType() override { return BAPITRoam; }

    AIHandle m_handle;

    AI_POOLED_CLASS;
};

class BAPIWScout final : public BAPInfoWrapper {
public:
    BAPIWScout(const mox2::Vec3& position, BAPStatement* inner, int behaviourId);
    ~BAPIWScout() override { deleteInner(); }
    int getInfoType() override { return BAPITScout; }

    mox2::Vec3 m_position;

    AI_POOLED_CLASS;
};

class BAPIWTakeCover final : public BAPInfoWrapper {
public:
    BAPIWTakeCover(const mox2::Vec3& position, BAPStatement* inner, int behaviourId);
    // The cover's position as known now; (0, 0, 0) when the handle does not
    // resolve.
    BAPIWTakeCover(AIHandle coverObject, BAPStatement* inner, int behaviourId);
    ~BAPIWTakeCover() override { deleteInner(); }
    int getInfoType() override { return BAPITTakeCover; }

    mox2::Vec3 m_position;
    AIHandle m_coverObject = kNoHandle;
    bool m_hasObject;

    AI_POOLED_CLASS;
};

class BAPIWChange final : public BAPInfoWrapper {
public:
    BAPIWChange(AIHandle vehicle, BAPStatement* inner, int behaviourId);
    ~BAPIWChange() override { deleteInner(); }
    int getInfoType() override { return BAPITChange; }

    AIHandle m_vehicle;

    AI_POOLED_CLASS;
};

// ---------------------------------------------------------- Value wrappers

// Aims its own aimer from the shooter's active weapon at the target and
// writes the direction and whether it is valid; a shooter, armament, weapon
// or target that cannot be found fails and ends.
class BAPWrapperAiming final : public BAPStatement {
public:
    BAPWrapperAiming(BAPVariable<mox2::Vec3>* aimVector, BAPVariable<bool>* aimValid, AIHandle shooter,
                     AIHandle target, bool keepRunning);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTAimingWrapper; }
    bool hasDefault() override { return true; }

    Aimer m_aimer;
    BAPVariable<mox2::Vec3>* m_aimVector; // not owned
    BAPVariable<bool>* m_aimValid;        // not owned
    AIHandle m_shooter;
    AIHandle m_target;
    bool m_keepRunning;

    AI_POOLED_CLASS;
};

// Copies the first magazine's count (into the int variable) or the heat
// (into the float variable) of the weapon in the weapon variable.
class BAPWrapperWeapon final : public BAPStatement {
public:
    enum ValueId : int { MagazineCount = 0, Heat = 1 };

    BAPWrapperWeapon(ValueId valueId, BAPVariable<int>* intVariable, BAPVariable<Weapon*>* weapon, bool keepRunning);
    BAPWrapperWeapon(ValueId valueId, BAPVariable<float>* floatVariable, BAPVariable<Weapon*>* weapon,
                     bool keepRunning);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTWeaponWrapper; }
    bool hasDefault() override { return true; }

    ValueId m_valueId;
    BAPVariable<int>* m_intVariable = nullptr;     // not owned
    BAPVariable<float>* m_floatVariable = nullptr; // not owned
    BAPVariable<Weapon*>* m_weapon;                // not owned
    bool m_keepRunning;

    AI_POOLED_CLASS;
};

// Runs its statement, when it has one, and reports a fixed finished flag;
// claims no controls even when the statement does.
class BAPWrapperFinished final : public BAPStatement {
public:
    BAPWrapperFinished(BAPStatement* inner, bool finishedValue);
    ~BAPWrapperFinished() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTFinishedWrapper; }
    bool hasDefault() override { return true; }

    BAPStatement* m_inner;
    bool m_finishedValue;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
