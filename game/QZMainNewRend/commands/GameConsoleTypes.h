#pragma once
// What the game's console commands are declared with beside the core's
// bindings: the value types of the game's enumerations, read and written in
// their text forms (GameEnums.h, MapList.h), and the targets whose presence
// makes a command active. The enumeration readers always store a value, the
// default for a word they do not know, so such an argument never keeps an
// earlier value and no warning is given; so does the number list reader.

#include <cstdint>
#include <list>
#include <sstream>
#include <string>

#include "core/console/ConsoleArgs.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QZMainNewRend/driver/LevelChecksums.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/templates/TemplateConsoleTypes.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2 {

template <>
struct ConsoleValue<qz::GamePlayMode> : ConsoleWordValue<qz::GamePlayMode> {
    static constexpr const char* typeName = "GamePlayMode";
};
template <>
struct ConsoleValue<qz::ConnectionType> : ConsoleWordValue<qz::ConnectionType> {
    static constexpr const char* typeName = "ConnectionType";
};
template <>
struct ConsoleValue<qz::QZGameMode> : ConsoleWordValue<qz::QZGameMode> {
    static constexpr const char* typeName = "QZGameMode";
};

// Numbers separated by one character each: "4,5,6".
template <>
struct ConsoleValue<std::list<int>> {
    static constexpr const char* typeName = "std::list<int>";
    static bool read(const std::string& text, std::list<int>& out)
    {
        std::istringstream in(text);
        qz::operator>>(in, out);
        return true;
    }
    static void write(std::ostream& out, const std::list<int>& values) { qz::operator<<(out, values); }
};

// "U8": a decimal number from 0 to 255, read as "int" reads ("2x" is 2);
// a text outside that range does not read.
template <>
struct ConsoleValue<std::uint8_t> {
    static constexpr const char* typeName = "U8";
    static bool read(const std::string& text, std::uint8_t& out)
    {
        std::istringstream in(text);
        long value = 0;
        if (!(in >> value) || value < 0 || value > 255)
            return false;
        out = static_cast<std::uint8_t>(value);
        return true;
    }
    static void write(std::ostream& out, std::uint8_t value) { out << static_cast<unsigned int>(value); }
};

} // namespace vorn::mox2

namespace vorn::qz {

// The current game as interface `Iid` (IID_IGame, IID_IGameNetworked, ...),
// or null while there is none or it does not answer that interface.
template <unsigned int Iid, class I = mox2::IBase>
I* currentGameAs()
{
    return game ? static_cast<I*>(game->queryInterface(Iid)) : nullptr;
}

// The level checksum table, made on first use: always there.
inline MD5Database* checksumTable()
{
    return &MD5Database::getInstance();
}

// The game's further value names: 32-bit unsigned numbers and vectors
// (and "U32", with the template commands).
using UInt = mox2::ConsoleAs<unsigned int, "uint">;
using U8 = std::uint8_t;
using ConsoleVec3 = mox2::ConsoleAs<mox2::Vec3, "vorn::mox2::Vec3">;
// Numbers read exactly (the settings, the administrators' rules): a text
// that does not read as written runs nothing.
using ExactInt = mox2::ConsoleExact<int>;
using ExactFloat = mox2::ConsoleExact<float>;
using ExactBool = mox2::ConsoleExact<bool>;
using ExactU32 = mox2::ConsoleExact<U32>;
// A result declared "bool" that the command never gives.
using NoBool = mox2::ConsoleAs<void, "bool">;

// The command targets beside the driver (consolePointee<setup>) and
// "always" (no target). The server game answers the networked interface
// with its IGameServer, which derives from IGameNetworked.
inline IGame* gameTarget()
{
    return currentGameAs<IID_IGame, IGame>();
}
inline IGameServer* gameServerTarget()
{
    return currentGameAs<IID_IGameServer, IGameServer>();
}
inline IGameServer* networkedGameTarget()
{
    return currentGameAs<IID_IGameNetworked, IGameServer>();
}
inline mox2::io::NetworkManager* networkManagerTarget()
{
    return mox2::io::networkManager;
}
// The player manager's active player as the game's player record.
inline QZPlayer* activePlayerTarget()
{
    return mox2::world::playerManager ? getQZPlayer(mox2::world::playerManager->getActivePlayer()) : nullptr;
}

} // namespace vorn::qz
