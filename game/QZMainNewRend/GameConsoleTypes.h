#pragma once
// What the game's console commands are declared with beside the core's
// bindings: the value types of the game's enumerations, read and written in
// their text forms (GameEnums.h, MapList.h), and the targets whose presence
// makes a command active. The enumeration readers always store a value, the
// default for a word they do not know, so such an argument never keeps an
// earlier value and no warning is given.

#include <sstream>
#include <string>

#include "core/ConsoleArgs.h"
#include "game/QZMainNewRend/GameEnums.h"
#include "game/QZMainNewRend/GameModule.h"
#include "game/QZMainNewRend/LevelChecksums.h"
#include "game/QZMainNewRend/MapList.h"

namespace vorn::mox2 {

template <class E>
struct ConsoleWordValue {
    static bool read(const std::string& text, E& out)
    {
        std::istringstream in(text);
        in >> out;
        return true;
    }
    static void write(std::ostream& out, const E& value) { out << value; }
};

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

// CONNECT: the network manager target (consolePointee<io::networkManager>)
// with the network transport's manager.

} // namespace vorn::qz
