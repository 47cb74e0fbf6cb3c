/*
 * Binds the game-mode classes to the settings tree, so that a tree file can create, fill, list and
 * save their objects by name. OwningListWrapper lets the tree walk and edit a vector of owning
 * pointers through plain pointers, and Ownership hands items over in both directions. Small
 * helpers build the lists, creators and fields and pass them to wrapMan; the GameModeWrappers
 * methods call them group by group. Two variables are the ways in: gameModeSettings for the
 * manager and gameMode for the active mode. addCustomCombatWrappers runs the registration once,
 * and wrapMan must exist by then.
 */
#include "game/modes/GameModeWrappers.h"

#include "core/console/ConsoleObjects.h"
#include "core/math/Vec.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/values/WType.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace vorn::qz {

namespace {

// How a list of owning pointers hands its elements to the tree and takes
// them back. The tree owns what it removes: it destroys each removed item
// through its creator, so removal gives up ownership instead of deleting.
template <class P>
struct Ownership;

// A unique_ptr can give up its object at any time, so canRelease is true even for an empty one.
// The pointer that release returns is dropped because the tree already holds it.
template <class X>
struct Ownership<std::unique_ptr<X>> {
    static std::unique_ptr<X> adopt(X* x) { return std::unique_ptr<X>(x); }
    static bool canRelease(const std::unique_ptr<X>&) { return true; }
    static void release(std::unique_ptr<X>& p) { (void)p.release(); }
};

// Shared records are also designated weakly (the active scenario or
// challenge); a record the tree adopted can give up its ownership, one
// made elsewhere cannot.
struct ReleasableDelete {
    // The flag sits behind a shared_ptr so that copies of one deleter share it; clearing it
    // through one copy stops the delete in the others.
    std::shared_ptr<bool> owns = std::make_shared<bool>(true);
    template <class X>
    void operator()(X* p) const
    {
        if (*owns)
            delete p;
    }
};

template <class X>
struct Ownership<std::shared_ptr<X>> {
    static std::shared_ptr<X> adopt(X* x) { return std::shared_ptr<X>(x, ReleasableDelete{}); }
    // get_deleter answers null unless the record was wrapped by adopt, so a record from
    // make_shared is refused. An empty pointer has nothing to give up and counts as releasable.
    static bool canRelease(const std::shared_ptr<X>& p) { return !p || std::get_deleter<ReleasableDelete>(p); }
    static void release(std::shared_ptr<X>& p)
    {
        // The flag must be cleared before the reset: dropping the last reference runs the deleter,
        // which would otherwise delete a record that the tree destroys itself. Weak references
        // expire with that last reference.
        if (auto* d = std::get_deleter<ReleasableDelete>(p))
            *d->owns = false;
        p.reset();
    }
};

// A child list over a vector of owning pointers: the tree sees the plain
// pointers, the vector keeps owning them. Its items are not assignable: an
// element is replaced only by removing it and adding another, so no file can
// have the tree destroy an element the vector still holds.
template <class C, class Cont, class NameFunc>
class OwningListWrapper : public ListWrapperBase<C, typename Cont::value_type::element_type*> {
public:
    using X = typename Cont::value_type::element_type;
    using Base = ListWrapperBase<C, X*>;
    using Own = Ownership<typename Cont::value_type>;
    using ContFunc = Cont& (*)(C*);

    // A null prefix means that items are named by m_nameFunc, otherwise by position. The prefix is
    // kept as a pointer and not copied, so it has to live as long as the wrapper, as a string
    // literal does.
    OwningListWrapper(const char* name, ContFunc contFunc, NameFunc nameFunc, const char* prefix)
        : Base(name, false), m_contFunc(contFunc), m_nameFunc(nameFunc), m_prefix(prefix)
    {
    }

    bool isEnumerated() const override { return m_prefix != nullptr; }
    const char* enumPrefix() const override { return m_prefix; }

    const std::string& itemName(C* owner) const override
    {
        // Off any item, the index is the count, which is the place a new item would take: with the
        // prefix slot_ and three items that gives slot_3. A list named by its items answers NULL
        // in the same state. The result refers to m_name, which the next call overwrites.
        const int index = onItem(owner) ? m_index : numItems(owner);
        if (m_prefix) {
            m_name = mox2::formatString("%s%d", m_prefix, index);
        } else if (index < numItems(owner) && cont(owner)[static_cast<size_t>(index)]) {
            m_name = m_nameFunc(cont(owner)[static_cast<size_t>(index)].get());
        } else {
            m_name = "NULL";
        }
        return m_name;
    }
    int numItems(C* owner) const override { return static_cast<int>(cont(owner).size()); }
    X** activeItem(C* owner) override
    {
        if (!onItem(owner))
            return nullptr;
        // The tree gets the address of a copy of the pointer, so writing through it does not
        // change the vector. The next call overwrites the copy.
        m_view = cont(owner)[static_cast<size_t>(m_index)].get();
        return &m_view;
    }
    void activateFirstItem(C* owner) override
    {
        // Index 0 is set even for an empty list; the range test in onItem then reports no item.
        m_owner = owner;
        m_index = 0;
    }
    void activateNextItem(C* owner) override
    {
        // The index may go one past the end and stops there: two items are walked as 0, 1 and then
        // 2, which is no item. After a removal it is -1, and this call leaves it so until an item
        // is activated again.
        if (m_owner == owner && m_index >= 0 && m_index < numItems(owner))
            ++m_index;
    }
    bool addItem(C* owner, X* const& item) override
    {
        if (!item) {
            // The file names a class this list cannot hold (or none known).
            mox2::consoleWarning(std::string("Game-mode settings: an item of \"") + this->name() +
                                 "\" was skipped: its class is unknown or does not belong in this list");
            return false;
        }
        Cont& c = cont(owner);
        // From here the vector owns the item. The new item also becomes the active one: added to a
        // list of two, it gets index 2.
        c.push_back(Own::adopt(item));
        m_owner = owner;
        m_index = static_cast<int>(c.size()) - 1;
        return true;
    }
    bool removeActiveItem(C* owner) override
    {
        if (!onItem(owner))
            return false;
        Cont& c = cont(owner);
        auto it = c.begin() + m_index;
        if (!Own::canRelease(*it))
            return false;
        // The release has to come before the erase, which destroys the smart pointer: one that
        // still owned the item would delete what the tree destroys itself.
        Own::release(*it);
        c.erase(it);
        m_index = -1;
        return true;
    }
    void removeAll(C* owner) override
    {
        Cont& c = cont(owner);
        // All or nothing: a list that keeps one item keeps them all, and the
        // tree then destroys none.
        for (const auto& p : c) {
            if (!Own::canRelease(p))
                return;
        }
        for (auto& p : c)
            Own::release(p);
        c.clear();
        m_index = -1;
    }

    using Base::activateItem;
    // The using-declaration above keeps the base's other overloads visible, which this one would
    // hide. A position below 0 or beyond the last item is turned into the count, so no item is
    // active: with three items, -1 and 7 both give 3.
    bool activateItem(const WNodePtr& node, int position) override
    {
        C* o = this->objPtr(node);
        if (!o)
            return false;
        m_owner = o;
        const int n = numItems(o);
        m_index = (position < 0 || position >= n) ? n : position;
        return this->refresh(o);
    }

private:
    Cont& cont(C* owner) const { return m_contFunc(owner); }
    bool onItem(C* owner) const
    {
        // One wrapper with one cursor serves each owner of class C. Comparing the owner keeps an
        // index set on one kit's weapons from being used on another kit's.
        return owner && owner == m_owner && m_index >= 0 && m_index < numItems(owner);
    }

    ContFunc m_contFunc;
    NameFunc m_nameFunc;
    const char* m_prefix;
    C* m_owner = nullptr;
    // Together with m_owner this is the cursor: -1 after a removal or before the first walk, and
    // the item count once a walk has run off the end.
    int m_index = -1;
    X* m_view = nullptr;
    mutable std::string m_name;
};

template <class X>
std::string byName(X* x)
{
    return x->getName();
}
template <class X>
std::string byPosition(X*)
{
    // Fills the name function of numbered lists; itemName tests the prefix first and does not get
    // as far as calling it.
    return {};
}

template <class C, class Cont>
auto* nameList(const char* name, Cont& (*contFunc)(C*), bool isMutable = true)
{
    using X = typename Cont::value_type::element_type;
    auto* list = new OwningListWrapper<C, Cont, std::string (*)(X*)>(name, contFunc, &byName<X>, nullptr);
    if (isMutable)
        list->setIsMutable();
    wrapMan->add(list);
    return list;
}

template <class C, class Cont>
auto* enumList(const char* name, Cont& (*contFunc)(C*), const char* prefix, bool isMutable = true)
{
    using X = typename Cont::value_type::element_type;
    // The number follows the position in the vector, not the item: once slot_0 is removed, the
    // former slot_1 answers to slot_0. The order of such a list is therefore part of its data.
    auto* list = new OwningListWrapper<C, Cont, std::string (*)(X*)>(name, contFunc, &byPosition<X>, prefix);
    if (isMutable)
        list->setIsMutable();
    wrapMan->add(list);
    return list;
}

// A creator for a class without a default constructor.
template <class T, class Make>
class MadeCreator : public ObjectCreatorWrapperBase<T> {
public:
    MadeCreator(const char* name, Make make) : ObjectCreatorWrapperBase<T>(name), m_make(make) {}
    void execute(int, const WNodePtr&, std::string* text) override
    {
        this->m_result = m_make();
        if (text)
            *text = this->m_name ? this->m_name : "";
    }

private:
    Make m_make;
};

template <class T>
void creator(const char* name)
{
    wrapMan->add(createObjCreator<T>(name));
}

template <class T, class Make>
void creator(const char* name, Make make)
{
    auto* c = new MadeCreator<T, Make>(name, make);
    // This creator does not come from createObjCreator, so its flags are set by hand before it is
    // added.
    c->m_flags.isObjectCreator = true;
    c->m_flags.saveInTree = true;
    c->m_flags.useDowncastOnReturn = true;
    wrapMan->add(c);
}

template <class T, class C>
void member(const char* name, T C::*field)
{
    wrapMan->add(createObjVarProp(name, field));
}

template <class Rule>
void rule(const char* name)
{
    // A rule is constructed with a bool argument, so it needs a maker function.
    creator<Rule>(name, [] { return new Rule(false); });
}

// One binding of a table: its name in the tree and how it is registered.
struct Binding {
    const char* name;
    void (*add)(const char* name);
};

// The member pointer is a template argument, which makes each instance a plain function of one
// name that fits Binding::add. A row with team and &Insignia::m_team ends as
// createObjVarProp("team", &Insignia::m_team). The helper member takes the pointer at run time and
// could not stand in a table.
template <auto Field>
void field(const char* name)
{
    wrapMan->add(createObjVarProp(name, Field));
}

// A rule class with its base.
template <class Rule, class Base>
void ruleOn(const char* name)
{
    // addInheritance takes the base first and ruleOn takes the rule first, so the two change
    // places here.
    wrapMan->addInheritance<Base, Rule>();
    rule<Rule>(name);
}

// Registers the rows in their order.
template <std::size_t N>
void addBindings(const Binding (&rows)[N])
{
    // N is deduced from the array, so a table grows by adding a row, with no count to keep in
    // step.
    for (const Binding& row : rows)
        row.add(row.name);
}

template <class L>
void setListItemDowncast(L* list)
{
    // Lets a list declared for a base class hand out each item as the class it really has,
    // together with the members bound to that class.
    list->listItem()->m_flags.useDowncastOnReturn = true;
}

// Listed in the order of the GMClassType values, so that index 2 is Heavy_Assault as in the enum.
// addWrappers passes the length 4 separately, so a new class has to change the enum, this array
// and that number.
const char* gmClassTypeNames[] = {"Scout", "Assault", "Heavy_Assault", "Engineer"};

mox2::BaseVector2<int> getActiveTeams(CustomCombat* c)
{
    // The tree sees the pair as one vector, x for index 0 and y for index 1. It is a copy, so a
    // changed vector takes effect through setActiveTeams.
    return {c->m_activeTeams[0], c->m_activeTeams[1]};
}

void setActiveTeams(CustomCombat* c, mox2::BaseVector2<int> teams)
{
    c->m_activeTeams[0] = teams.x;
    c->m_activeTeams[1] = teams.y;
}

} // namespace

void GameModeWrappers::addWrappers()
{
    // The enum type is registered ahead of the groups because addTourOfDutyBindings binds a field
    // of that type.
    wrapMan->addType(new WTypeEnum<GameMode::GMClassType>("GMClassType", 4, gmClassTypeNames));
    addCommonRecordBindings();
    addManagerBindings();
    addGameModeBaseBindings();
    addCustomCombatBindings();
    addEvolutionBindings();
    addTourOfDutyBindings();
    addChallengeBindings();
    addSubChallengeValueBindings();
    addRuleBindings();
}

// Common records.
void GameModeWrappers::addCommonRecordBindings()
{
    // Bound through the virtual getter and setter, so an override in a derived record takes
    // effect. Derived records reach this property through the inheritance links that the later
    // groups add.
    wrapMan->add(createMethProp("name", &GMObject::getName, &GMObject::setName));
    wrapMan->addInheritance<GMObject, GMEnableObject>();
    wrapMan->add(createMethProp("enabled", &GMEnableObject::getEnabled, &GMEnableObject::setEnabled));
    wrapMan->addInheritance<GMObject, GMEnableObject2>();
    // GMEnableObject2 does not derive from GMEnableObject, so it needs its own binding of enabled.
    wrapMan->add(createMethProp("enabled", &GMEnableObject2::getEnabled, &GMEnableObject2::setEnabled));
    creator<GMEnableObject>("GMEnableObject");
    creator<GMEnableObject2>("GMEnableObject2");
    // The two TGMObject2 classes share value through TGMObject<int>, but each binds its own
    // secondValue. The link that gives TGMObject<int> its name and enabled is added in
    // addManagerBindings.
    wrapMan->addInheritance<TGMObject<int>, TGMObject2<int, bool>>();
    member("value", &TGMObject<int>::m_value);
    member("secondValue", &TGMObject2<int, bool>::m_secondValue);
    wrapMan->addInheritance<TGMObject<int>, TGMObject2<int, int>>();
    member("secondValue", &TGMObject2<int, int>::m_secondValue);
}

// The manager.
void GameModeWrappers::addManagerBindings()
{
    // The address of the variable is bound, not its present value, so the name follows
    // gameModeManager when the manager is created or cleared later.
    wrapMan->add(createVar("gameModeSettings", &gameModeManager));
    wrapMan->add(createFileHandlingWrapper<GameModeManager>("QzTarvish/game/GameModeSettings/GameModeSettings"));
    wrapMan->add(createMeth("setActiveGameMode", &GameModeManager::setActiveGameMode));
    // The four modes are fixed: a tree can only reach them by name.
    enumList("gameModes", &getGameModes, "gameMode", false);
    wrapMan->addInheritance<GMEnableObject, TGMObject<int>>();
    // The tree counts from 0 while getInsignia(int) counts from 1, so insignia_0 in a file is
    // insignia number 1 in the code.
    enumList("prizeInsignias", &getInsigniaVec, "insignia_");
    creator<Insignia>("Insignia");
    // Insignia is a plain struct outside the GMObject family, so its name and enabled are bound
    // here as fields instead of being inherited.
    static constexpr Binding insigniaBindings[] = {
        {"name", field<&Insignia::m_name>},
        {"team", field<&Insignia::m_team>},
        {"enabled", field<&Insignia::m_enabled>},
    };
    addBindings(insigniaBindings);
}

// The game-mode base.
void GameModeWrappers::addGameModeBaseBindings()
{
    // The same name reaches another mode once setActiveGameMode has run, which is why a mode is
    // selected before its file is read. The pointer's type is GameMode; the downcast opens the
    // members of the actual mode, such as teams or maps.
    wrapMan->add(createVar("gameMode", &GameMode::m_activeGameMode)->setUseDowncastOnReturn(true));
    creator<GameMode>("GameMode", [] { return new GameMode("gameMode.wst", ""); });
    wrapMan->add(createMeth("saveData", &GameMode::saveData));
    wrapMan->add(createMeth("loadDefaultData", &GameMode::loadDefaultData));
    wrapMan->add(createMeth("loadData", &GameMode::loadData));
    wrapMan->add(createFileHandlingWrapper<GameMode>("QzTarvish/game/GameModeSettings/gameMode"));
}

// Custom combat.
void GameModeWrappers::addCustomCombatBindings()
{
    using CC = CustomCombat;
    wrapMan->addInheritance<GameMode, CC>();
    // The file names repeat those in GameModeManager's constructor, as do those for the tour of
    // duty and the challenge below. Change both places together, or a mode made by a tree would
    // use other files than the manager's.
    creator<CC>("CustomCombat", [] { return new CC("CustomCombat.wst", "DefaultCustomCombat.wst"); });
    nameList("teams", &getTeamVec);
    wrapMan->addInheritance<GMObject, CC::Team>();
    creator<CC::Team>("Team");
    wrapMan->add(createObjFuncProp("activeTeams", &getActiveTeams, &setActiveTeams));
    nameList("skins", &getSkinVec);
    // The four classes are fixed: only their contents are read.
    nameList("classes", &getClassVec, false);
    wrapMan->addInheritance<GMObject, CC::Class>();
    creator<CC::Class>("Class");
    wrapMan->add(createMeth("enable", &CC::Class::setEnabled));
    nameList("kits", &getKitVec);
    wrapMan->addInheritance<GMEnableObject, CC::Kit>();
    creator<CC::Kit>("Kit");
    // A kit's weapons are told apart by position alone, so its first weapon is slot_0.
    enumList("weapons", &getWeaponVec, "slot_");
    nameList("vehicleTypes", &getVehicleTypeVec);
    creator<CC::VehicleType>("VehicleType");
    wrapMan->addInheritance<GMObject, CC::VehicleType>();
    nameList("vehicles", &getVehicleVec);
    creator<CC::Vehicle>("Vehicle");
    wrapMan->addInheritance<GMObject, CC::Vehicle>();
    static constexpr Binding vehicleBindings[] = {
        {"alternative", field<&CC::Vehicle::m_alternative>},
        {"changeType", field<&CC::Vehicle::m_changeType>},
        {"nameID", field<&CC::Vehicle::m_nameId>},
    };
    addBindings(vehicleBindings);
}

// Evolution.
void GameModeWrappers::addEvolutionBindings()
{
    using E = Evolution;
    using P = Evolution::PlayerInfo;
    static constexpr Binding evolutionBindings[] = {
        {"nextMap", field<&E::m_nextMap>},
        {"nbrRoundsPlayed", field<&E::m_nbrRoundsPlayed>},
        {"ticketsLeftTeam1", field<&E::m_ticketsLeftTeam1>},
        {"ticketsLeftTeam2", field<&E::m_ticketsLeftTeam2>},
        {"victoriesTeam1", field<&E::m_victoriesTeam1>},
        {"victoriesTeam2", field<&E::m_victoriesTeam2>},
    };
    static constexpr Binding playerBindings[] = {
        {"id", field<&P::m_id>},
        {"score", field<&P::m_score>},
        {"kills", field<&P::m_kills>},
        {"deaths", field<&P::m_deaths>},
        {"time", field<&P::m_time>},
        {"team", field<&P::m_team>},
    };
    wrapMan->addInheritance<GameMode, E>();
    // Evolution can be built without arguments, so it needs no maker, unlike the other three
    // modes.
    creator<E>("Evolution");
    addBindings(evolutionBindings);
    enumList("playerStats", &getPlayerStats, "playerStat_");
    creator<P>("PlayerInfo");
    addBindings(playerBindings);
    // The tour of duty and the challenge bind a maps list too; the owner's class keeps the three
    // apart. Here and in the tour of duty the items are numbered, in the challenge they go by map
    // name.
    enumList("maps", &getEvolMaps, "map_");
    creator<Evolution::Scenario>("Scenario");
    enumList("evolutions", &getEvolutions, "evolution_");
}

// Tour of duty.
void GameModeWrappers::addTourOfDutyBindings()
{
    using GMClassType = GameMode::GMClassType;
    using TOD = TourOfDuty;
    wrapMan->addInheritance<GameMode, TOD>();
    creator<TOD>("TourOfDuty", [] { return new TOD("TourOfDuty.wst", "DefaultTourOfDuty.wst"); });
    // Custom combat's teams are found by name, but these by position, so team_0 is the first team
    // whatever it is called.
    enumList("teams", &getTODTeamVec, "team_");
    creator<TOD::Team>("Team");
    // A campaign gets name, enabled and value along its chain of bases, which leaves the insignia
    // to bind here.
    wrapMan->addInheritance<TGMObject<int>, TOD::Campaign>();
    member("insignia", &TOD::Campaign::m_insignia);
    enumList("campaigns", &getCampaignVec, "campaign_");
    creator<TOD::Campaign>("Campaign");
    enumList("maps", &getMapVec, "map_");
    // TGMObject<GMClassType> is a different class from TGMObject<int>, so it needs its own link to
    // GMEnableObject. Its m_value goes by the name class in the tree, not value.
    wrapMan->addInheritance<GMEnableObject, TGMObject<GMClassType>>();
    wrapMan->addInheritance<TGMObject<GMClassType>, TOD::Map>();
    member("class", &TGMObject<GMClassType>::m_value);
    creator<TOD::Map>("Map");
}

// Challenge.
void GameModeWrappers::addChallengeBindings()
{
    using CM = ChallengeMode;
    wrapMan->addInheritance<GameMode, CM>();
    creator<CM>("ChallengeMode", [] { return new CM("ChallengeMode.wst", "DefaultChallengeMode.wst"); });
    wrapMan->addInheritance<GMObject, CM::Map>();
    nameList("maps", &getCMaps);
    creator<CM::Map>("Map");
    enumList("challenges", &getChallenges, "challenge_");
    wrapMan->addInheritance<GMEnableObject, CM::Challenge>();
    creator<CM::Challenge>("Challenge");
    static constexpr Binding challengeBindings[] = {
        {"insignia", field<&CM::Challenge::m_insignia>},
        {"briefing", field<&CM::Challenge::m_briefing>},
        {"playerTeam", field<&CM::Challenge::m_playerTeam>},
        {"playerClass", field<&CM::Challenge::m_playerClass>},
        {"playerKit", field<&CM::Challenge::m_playerKit>},
    };
    addBindings(challengeBindings);
    // The items are of differing classes with differing values. Without the downcast they would be
    // seen as the list's element class, and members such as secondValue would be out of reach.
    setListItemDowncast(enumList("subChallenges", &getSubChallenges, "subChallenge_"));
}

// The values of the sub-challenges, by their types.
void GameModeWrappers::addSubChallengeValueBindings()
{
    // The values build up along the chain of bases. TSubChallenge3<std::string, int, std::string>
    // takes value from TSubChallenge<std::string>, secondValue from TSubChallenge2<std::string,
    // int> and adds thirdValue itself. A new combination of types needs its own link and its own
    // binding for the value it adds.
    wrapMan->addInheritance<SubChallenge, TSubChallenge<int>>();
    member("value", &TSubChallenge<int>::m_value);
    wrapMan->addInheritance<SubChallenge, TSubChallenge<bool>>();
    member("value", &TSubChallenge<bool>::m_value);
    wrapMan->addInheritance<SubChallenge, TSubChallenge<std::string>>();
    member("value", &TSubChallenge<std::string>::m_value);
    wrapMan->addInheritance<TSubChallenge<int>, TSubChallenge2<int, bool>>();
    member("secondValue", &TSubChallenge2<int, bool>::m_secondValue);
    wrapMan->addInheritance<TSubChallenge<int>, TSubChallenge2<int, int>>();
    member("secondValue", &TSubChallenge2<int, int>::m_secondValue);
    wrapMan->addInheritance<TSubChallenge<int>, TSubChallenge2<int, std::string>>();
    member("secondValue", &TSubChallenge2<int, std::string>::m_secondValue);
    wrapMan->addInheritance<TSubChallenge<std::string>, TSubChallenge2<std::string, int>>();
    member("secondValue", &TSubChallenge2<std::string, int>::m_secondValue);
    wrapMan->addInheritance<TSubChallenge2<std::string, int>, TSubChallenge3<std::string, int, std::string>>();
    member("thirdValue", &TSubChallenge3<std::string, int, std::string>::m_thirdValue);
}

// The rules, each with its base.
void GameModeWrappers::addRuleBindings()
{
    // Each row gives a rule's name in the tree, its class and the base it is linked to.
    // MinWeaponKill and MaxWeaponKill share StringIntRule, so the name alone tells them apart in a
    // file. A new rule class needs a row here before a file can create it.
    static constexpr Binding rules[] = {
        {"AIDifficulty", ruleOn<AIDifficulty, IntRule>},
        {"NbrOfPlayersPerTeam", ruleOn<NbrOfPlayersPerTeam, IntIntRule>},
        {"NoBotRespawningForTeam", ruleOn<NoBotRespawningForTeam, IntRule>},
        {"TimeLimit", ruleOn<TimeLimit, IntRule>},
        {"PlayerControlPoint", ruleOn<PlayerControlPoint, StringRule>},
        {"NoVehicleRespawning", ruleOn<NoVehicleRespawning, StringRule>},
        {"BotTeamControlPoint", ruleOn<BotTeamControlPoint, IntStringRule>},
        {"PlayerSpawnGroup", ruleOn<PlayerSpawnGroup, IntRule>},
        {"BotTeamSpawnGroup", ruleOn<BotTeamSpawnGroup, IntIntRule>},
        {"BotControlPoint", ruleOn<BotControlPoint, StringRule>},
        {"BotSpawnGroup", ruleOn<BotSpawnGroup, IntRule>},
        {"ControlPointCapture", ruleOn<ControlPointCapture, StringRule>},
        {"ControlPointPossession", ruleOn<ControlPointPossession, StringIntRule>},
        {"MinWeaponKill", ruleOn<MinWeaponKill, StringIntRule>},
        {"MinVehicleDestroyed", ruleOn<MinVehicleDestroyed, StringIntRule>},
        {"MinVehicleDestroyedWithWeapon", ruleOn<MinVehicleDestroyedWithWeapon, StringIntStringRule>},
        {"MaxVehicleDestroyedWithWeapon", ruleOn<MaxVehicleDestroyedWithWeapon, StringIntStringRule>},
        {"PlayerDeathLimit", ruleOn<PlayerDeathLimit, IntRule>},
        {"TeamMateDeathLimit", ruleOn<TeamMateDeathLimit, IntRule>},
        {"ControlPointDefense", ruleOn<ControlPointDefense, StringRule>},
        {"MaxVehicleDestroyed", ruleOn<MaxVehicleDestroyed, StringIntRule>},
        {"MaxWeaponKill", ruleOn<MaxWeaponKill, StringIntRule>},
    };
    addBindings(rules);
}

void addCustomCombatWrappers()
{
    // addWrappers has no check of its own and would register the bindings again on a second call.
    // The flag is set before the work starts, so a nested call during registration returns at
    // once.
    static bool done = false;
    if (done)
        return;
    done = true;
    GameModeWrappers::addWrappers();
}

} // namespace vorn::qz
