#pragma once
// What the server settings commands of the "game" object share: the record
// they act on and the checks of the texts they store. Every set only writes
// the driver's record; the host game takes the values when it starts, and
// the next save writes them into the server settings script.

#include <string>

#include "game/QZMainNewRend/server/ServerSettings.h"

namespace vorn::qz {

// The driver's server settings record, or null while there is no driver.
ServerSettings* serverSettingsRecord();

// Stores `text` in `field` when it may stand between the script's double
// quotes; otherwise keeps the field and warns, naming `setting` only.
void setQuotedSetting(std::string& field, const char* setting, const std::string& text);

// Stores the join password as setQuotedSetting does; once the hosted map
// took its password, a change counts from the next map, and one warning
// says so (the save writes it into the settings script for that map). A
// password set between the settings script's load and the map taking it
// (by serverautoexec.con, which runs at every start) is in force but not
// written into the settings script: the save keeps the script's own.
void setJoinPassword(ServerSettings& settings, const std::string& password);

// The most players a server admits.
constexpr int kMostPlayers = 64;

// Stores the player limit: a negative one is refused, one above
// kMostPlayers stored as kMostPlayers, each with a warning, and 0 stored
// with a warning that nobody can join (not again while the server reads
// back the script it wrote); once the hosted
// map took its limit, a change counts from the next map, and one warning
// says so.
void setPlayerLimit(ServerSettings& settings, int players);

// The longest round time limit in minutes: the game counts the limit in
// seconds, in 32 bits unsigned.
constexpr int kMostRoundMinutes = 71582788;

// Stores `value` in `field` when it lies in lowest..highest; otherwise
// keeps the field and warns "<setting> <value> refused: it lies in <lowest>
// to <highest>". For settings that a value outside would turn into a wrong
// one (a negative time read as four billion seconds).
void setBoundedSetting(int& field, const char* setting, int value, int lowest, int highest);

// Stores `value` held in lowest..highest, which is what the game takes of
// it; a value held warns "<setting> <value> is stored as <held>: it lies in
// <lowest> to <highest>".
void setHeldSetting(int& field, const char* setting, int value, int lowest, int highest);

// Says, after a setting was stored as given, that the game takes it as
// `inForce` when that differs: "<setting> <typed> is stored as typed, but
// the game takes it as <inForce>: <why>"; once, when typed, not again while
// the server reads back the script it wrote (Setup::isReadingOwnServerSettings).
void sayTakenAs(const char* setting, double typed, double inForce, const char* why);

// What the game takes of a stored setting: a time or delay below 0 is none,
// a friendly-fire percentage lies in 0 to 100, a kick-back below 0 deals
// nothing, and the players are told a name tag distance in one byte (its
// scope's in two), as the join's rules carry it.
int noneBelowZero(int value);
float noneBelowZero(float value);
int percentInForce(int percent);
int nameTagDistanceTold(int distance);
int nameTagScopeTold(int distance);

// Stores the rounds per map: 0 is stored as 1 (the map plays one round
// either way), a negative count is refused, each with a warning.
void setNumberOfRounds(ServerSettings& settings, int rounds);

// Stores the game's address when the script can write it back unquoted
// (see isSettingsAddressText); otherwise keeps it and warns.
void setServerAddress(ServerSettings& settings, const std::string& address);

} // namespace vorn::qz
