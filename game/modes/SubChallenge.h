#pragma once
// The rules of a challenge: each sets the round up when its challenge
// starts, and may be an objective (something the player must achieve) or a
// requirement (something that must not happen).

#include <initializer_list>
#include <string>

namespace vorn::qz {

class IGameServer;
class QZPlayer;
class QZSpawnGroup;

// What the rules set of the AI; its library registers it while it runs.
class IChallengeAISettings {
public:
    virtual void resetMaxNBots(int count) = 0;
    virtual void setRespawnAllowed(int team, bool allowed) = 0;

protected:
    ~IChallengeAISettings() = default;
};
void setChallengeAISettings(IChallengeAISettings* settings);
IChallengeAISettings* getChallengeAISettings();

// The game-server interface of the current game; none when it is no server.
IGameServer* getGameServer();
// The number as decimal text.
std::string getString(int value);
// The lexicon's translation of the key, else the key widened.
std::wstring challengeText(const std::string& key);
// The spawn group of the first id the named control point lists; null when
// no control point has the name or it lists none.
QZSpawnGroup* getSpawnGroup(const std::string& controlPointName);
// Makes the group the only one that team's humans (or bots) may use among
// the groups active for them now; a group of another team is offered to both.
void setSpawns(QZSpawnGroup* group, bool forHumans, int team);

class SubChallenge {
public:
    explicit SubChallenge(bool fulfilled);
    virtual ~SubChallenge() = default;

    virtual void init() {}
    // True when the objective is achieved; rules without one answer true.
    virtual bool checkFulfillment() { return true; }
    // False when the rule is broken; rules without a requirement answer true.
    virtual bool checkRequirement() { return true; }

    bool m_hasObjective = false;
    int m_team = 0;
    bool m_fulfilled;
    std::wstring m_failureText;
    std::wstring m_challengeText;

protected:
    // The objective text: the pieces, each translated, joined by blanks and
    // closed by a translated "."; the failure text follows from it.
    void setTexts(std::initializer_list<std::string> pieces);
};

template <class T>
class TSubChallenge : public SubChallenge {
public:
    using SubChallenge::SubChallenge;
    T m_value{};
};

template <class T1, class T2>
class TSubChallenge2 : public TSubChallenge<T1> {
public:
    using TSubChallenge<T1>::TSubChallenge;
    T2 m_secondValue{};
};

template <class T1, class T2, class T3>
class TSubChallenge3 : public TSubChallenge2<T1, T2> {
public:
    using TSubChallenge2<T1, T2>::TSubChallenge2;
    T3 m_thirdValue{};
};

using IntRule = TSubChallenge<int>;
using BoolRule = TSubChallenge<bool>;
using StringRule = TSubChallenge<std::string>;
using IntBoolRule = TSubChallenge2<int, bool>;
using IntIntRule = TSubChallenge2<int, int>;
using IntStringRule = TSubChallenge2<int, std::string>;
using StringIntRule = TSubChallenge2<std::string, int>;
using StringIntStringRule = TSubChallenge3<std::string, int, std::string>;

// The 22 rules. value, secondValue and thirdValue are m_value,
// m_secondValue and m_thirdValue.
class AIDifficulty : public IntRule {
public:
    using IntRule::IntRule;
};

class NbrOfPlayersPerTeam : public IntIntRule {
public:
    using IntIntRule::IntIntRule;
    void init() override;
};

class NoBotRespawningForTeam : public IntRule {
public:
    using IntRule::IntRule;
    void init() override;
};

class TimeLimit : public IntRule {
public:
    using IntRule::IntRule;
    void init() override;
};

class PlayerControlPoint : public StringRule {
public:
    using StringRule::StringRule;
    void init() override;
};

class BotTeamControlPoint : public IntStringRule {
public:
    using IntStringRule::IntStringRule;
    void init() override;
};

class PlayerSpawnGroup : public IntRule {
public:
    using IntRule::IntRule;
    void init() override;
};

class BotTeamSpawnGroup : public IntIntRule {
public:
    using IntIntRule::IntIntRule;
    void init() override;
};

class BotControlPoint : public StringRule {
public:
    using StringRule::StringRule;
};

class BotSpawnGroup : public IntRule {
public:
    using IntRule::IntRule;
};

class NoVehicleRespawning : public StringRule {
public:
    using StringRule::StringRule;
    void init() override;
};

class ControlPointCapture : public StringRule {
public:
    using StringRule::StringRule;
    void init() override;
    bool checkFulfillment() override;
};

class ControlPointPossession : public StringIntRule {
public:
    using StringIntRule::StringIntRule;
    void init() override;
    bool checkFulfillment() override;
};

class MinWeaponKill : public StringIntRule {
public:
    using StringIntRule::StringIntRule;
    void init() override;
    bool checkFulfillment() override;
};

class MinVehicleDestroyed : public StringIntRule {
public:
    using StringIntRule::StringIntRule;
    void init() override;
    bool checkFulfillment() override;
};

class MinVehicleDestroyedWithWeapon : public StringIntStringRule {
public:
    using StringIntStringRule::StringIntStringRule;
    void init() override;
    bool checkFulfillment() override;
};

class PlayerDeathLimit : public IntRule {
public:
    using IntRule::IntRule;
    void init() override;
    bool checkRequirement() override;
};

class TeamMateDeathLimit : public IntRule {
public:
    using IntRule::IntRule;
    void init() override;
    bool checkRequirement() override;
};

class ControlPointDefense : public StringRule {
public:
    using StringRule::StringRule;
    void init() override;
    bool checkRequirement() override;
};

class MaxVehicleDestroyed : public StringIntRule {
public:
    using StringIntRule::StringIntRule;
    void init() override;
    bool checkRequirement() override;
};

class MaxWeaponKill : public StringIntRule {
public:
    using StringIntRule::StringIntRule;
    void init() override;
    bool checkRequirement() override;
};

class MaxVehicleDestroyedWithWeapon : public StringIntStringRule {
public:
    using StringIntStringRule::StringIntStringRule;
    void init() override;
    bool checkRequirement() override;
};

} // namespace vorn::qz
