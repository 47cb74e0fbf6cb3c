#pragma once
// The questions bots, the radio and the senses ask about players and
// vehicles: is a player on foot, which record its side holds of what it
// controls, how far it is, and which seats of a vehicle are free or taken.
// A vehicle's AI object is primary; each further seat has a secondary AI
// object, walked in seat order. "The side's record of the vehicle" of a
// record is the record itself for a primary object, else the record the
// side holds of its primary. Records are resolved anew at every call.
// Players are found by id; an id that names no player, and a player that
// controls nothing, answer as the id -1 does. Main thread only.

namespace vorn::qz::ai {

class Information;

// The record's object is primary and has at least one seat object.
bool doIHavePassengerPositions(Information* record);
// The player's controlled object is a soldier (on foot).
bool amISoldier(int playerId);
// The handle of the record the player's team holds of what the player
// controls; -1 without one.
unsigned getPlayerAIHandle(int playerId);
// True when the player's controlled object is farther than distance from the
// record's position (equal is not farther), or there is no such object.
bool botPlayerDistance(int playerId, Information* record, float distance);
// The first seat of the record's vehicle that is not occupied, by its
// record's handle; handle is left alone when none is free.
bool doIHaveFreePassengerPositions(Information* record, int side, unsigned& handle);
// Both records belong to one vehicle for the side (two without a vehicle
// record count as one).
bool samePrimaryObject(Information* a, Information* b, int side);
// A seat of the record's vehicle other than the record's own is occupied.
// ok is only ever cleared: a seat without a record or a unit view, or a
// vehicle without seats, makes the answer untrustworthy.
bool amICarryingAnyPassengers(Information* record, int side, bool& ok);
// The vehicle's own position or one of its seats is occupied, seats walked
// up to the first the side has no record of.
bool vehicleOccupied(unsigned handle, int side);

} // namespace vorn::qz::ai
