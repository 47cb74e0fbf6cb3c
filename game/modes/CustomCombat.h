#pragma once
// Custom combat (play mode 5): which two team records of a list take part,
// which kits, skins and weapon slots each may use, and how the vehicles a
// level places are replaced or removed.

#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/GameMode.h"

namespace vorn::qz {

class CustomCombat : public GameMode {
public:
    class Kit : public GMEnableObject {};

    class Class : public GMObject {
    public:
        Class() = default;
        explicit Class(const std::string& name) { m_name = name; }
        // The name, and new kits with the same names and flags.
        Class(const Class& other);
        Class& operator=(const Class&) = delete;

        // Every kit of the class ("enable").
        void setEnabled(bool enabled);
        // At least one kit is enabled.
        bool getEnabled() const;

        OwnedList<Kit> m_kits;
    };

    class Team : public GMObject {
    public:
        static constexpr int kClassCount = 4;

        // Its four classes: "Scout", "Assault", "Heavy_Assault", "Engineer".
        Team();

        // Bit n is the flag of element n; only the first eight elements are
        // represented, setting gives the others false.
        std::uint8_t getEnabledKits() const;
        void setEnabledKits(std::uint8_t bits);
        std::uint8_t getEnabledSkins() const;
        void setEnabledSkins(std::uint8_t bits);
        std::uint8_t getEnabledWeapons() const;
        void setEnabledWeapons(std::uint8_t bits);

        OwnedList<Class> m_classes;
        OwnedList<GMEnableObject2> m_skins;
        // One per weapon slot, named "slot_" and the slot number.
        OwnedList<GMEnableObject> m_weapons;
    };

    class Vehicle : public GMObject {
    public:
        // A template name, "MENU_RANDOM" or "MENU_NONE".
        std::string m_alternative;
        std::string m_nameId;
        int m_changeType = 0;
    };

    class VehicleType : public GMObject {
    public:
        // Every vehicle of the type whose change type is at most that of the
        // vehicle of that name, in list order; false when there is none.
        bool getVehicleAlternatives(const std::string& name, std::vector<Vehicle*>& out) const;

        OwnedList<Vehicle> m_vehicles;
    };

    CustomCombat(const std::string& fileName, const std::string& defaultFileName);

    // The team record of game team 1 or 2; none for another team or an index
    // outside the team list.
    Team* getTeam(int team) const;
    // The first record of that name becomes game team `team`'s.
    void setTeam(const std::string& name, int team);
    bool isKitEnabled(const std::string& kitName, int team) const;
    bool isSkinEnabled(const std::string& skinName, int team) const;
    // Team 0 means either team.
    bool isWeaponEnabled(const std::string& kitName, int slot, int team) const;
    static bool hasKit(const std::string& kitName, const Team* team);
    // False when the vehicle is to be removed; otherwise the name may change.
    bool changeVehicle(std::string& templateName) const;
    bool getVehicleAlternatives(const std::string& name, std::vector<Vehicle*>& out, GMVehicleType type) const;

    using GameMode::isKitEnabled;

    OwnedList<VehicleType> m_vehicleTypes;
    // List indices of the records of game teams 1 and 2.
    int m_activeTeams[2] = {0, 1};
    OwnedList<Team> m_teams;
};

} // namespace vorn::qz
