#pragma once
// What the console needs from libraries above it, as small interfaces that
// those libraries register: the file layer reads script files for run and
// include, the reflection library runs dotted paths that match no command
// and lists a path's children for completion, and the io library lets the
// line editor read game inputs. Until registered, scripts cannot be opened,
// paths are unknown and no game input is pressed.

#include <string>
#include <vector>

namespace vorn::mox2::io {

// Reads script files for run and include (the io library's file manager).
class ScriptFileSource {
public:
    enum class Result { Ok, OpenFailed, ReadFailed };

    virtual ~ScriptFileSource() = default;
    // Reads the whole file `name`. On Ok, `text` holds its bytes, `realName`
    // the name the file was actually found under and `fromArchive` whether it
    // was served from an archive.
    virtual Result readScript(const std::string& name, std::string& text, std::string& realName,
                              bool& fromArchive) = 0;
};

// Answers the source it replaces; null removes it.
ScriptFileSource* setScriptFileSource(ScriptFileSource* source);
ScriptFileSource* scriptFileSource();

// One child of a reflection node, as completion shows it.
struct ReflectionChild {
    std::string name;
    bool returnsPointer = false;   // an object that a path can walk into
    bool isMember = false;         // a member or method: has argument help
    std::string argHelp;           // argument types [optional] -> result type
    bool hasHelp = false;
    std::string help;
};

// The reflection library's dotted-path front end.
class ConsoleReflection {
public:
    virtual ~ConsoleReflection() = default;
    // Runs the member or method that `path` names with the argument texts;
    // false with the library's own message in `result` when it cannot.
    virtual bool execute(const std::vector<std::string>& path, const std::vector<std::string>& arguments,
                         std::string& result) = 0;
    // Appends the children of the node that `path` walks to; false when a
    // part of the path cannot be entered.
    virtual bool childrenOf(const std::vector<std::string>& path, std::vector<ReflectionChild>& children) = 0;
    // Loads the reflection tree stored under `name`; false when none loads.
    virtual bool loadWrapTree(const std::string& name) = 0;
};

ConsoleReflection* setConsoleReflection(ConsoleReflection* reflection);
ConsoleReflection* consoleReflection();

// The game inputs the line editor and key macros read (the io library's
// GameInput): whether input `index` is carried and its value.
class GameInputView {
public:
    virtual ~GameInputView() = default;
    virtual bool hasInput(int index) const = 0;
    virtual float getInput(int index) const = 0;
};

} // namespace vorn::mox2::io
