// fuzz-links: @program
// fuzz-options: -malloc_limit_mb=256 -rss_limit_mb=2048
// Every registered console command, found by walking the console's own
// registry (so a command added later is covered too), called with hostile
// argument lists: none, too many, empty, very long, huge and negative
// numbers, the largest floats, NaN, 2^31, 2^63, names that do not exist;
// with and without a level's AI world and its bots. Run under an allocation limit
// (-malloc_limit_mb, -rss_limit_mb): a count that sizes a table must be
// refused before it exhausts memory. Leaks are not reported: the AI's
// behaviours keep the plan patterns they are made with for the rest of the
// program, a few kilobytes for each level set up.
//
// The input is text. Its first line holds mode words: "world" builds the
// demo level's AI world (its settings, behaviours, templates and strategies,
// from the level's own scripts in the checkout) and two bots before the
// other lines run; "after" builds it after them and runs them once more;
// "frames" runs the AI for a second of frames at the end, so that settings
// the lines stored are read as the bots use them.
// Every further line is one of:
//   *all K        every command with hostile argument list K
//   *at I K       the command at position I of the registry with list K
//   *templates N  the level's AI templates once more: a create line makes
//                 its template active and calls every other command of its
//                 group with hostile value N in every slot; a line with
//                 numbers runs with each replaced by value N in turn, then
//                 all of them at once; so that every template's properties
//                 reach the AI as its bots use them in "frames"
//   anything else typed as a console line with full access, each word "$N"
//                 replaced by hostile value N
//
// The commands of kSkipped are never called: they end, restart or block the
// process, open sockets or write files where a caller names them.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/ConsoleHooks.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
// The doubles override one of several overloads on purpose.
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/DriverModules.h"
#include "game/QZMainNewRend/tests/GameServerDoubles.h"

using namespace vorn;
using namespace vorn::mox2;

namespace {

// Commands never called, each with why. Keep this short: every other
// command of the registry is called.
struct Skipped {
    const char* name;
    const char* why;
};
const Skipped kSkipped[] = {
    {"game.restartExe", "replaces the process by a new one"},
    {"game.restartServer", "restarts the server process"},
    {"game.hostServer", "opens the server's socket"},
    {"game.startServer", "opens the server's socket"},
    {"game.joinServer", "opens a client connection"},
    {"game.connectToServer", "opens a client connection"},
    {"game.reconnect", "opens a client connection"},
    {"admin.enableRemoteConsole", "opens the remote console's listening socket"},
    {"admin.enableConsoleInfoServer", "opens the info server's listening socket"},
    {"fileManager.deleteFile", "deletes the file its argument names, wherever it is"},
    {"fileManager.moveFile", "moves files its arguments name, wherever they are"},
    {"fileManager.copyFile", "writes the file its argument names, wherever it is"},
    {"profiler.reportFile", "writes the file its argument names, wherever it is"},
    {"memory.startTrace", "writes the file its argument names, wherever it is"},
    {"player.saveAll", "writes the file its argument names, wherever it is"},
    {"LodSelectorTemplate.saveAll", "writes the file its argument names, wherever it is"},
    {"animationStateMachine.saveAll", "writes the file its argument names, wherever it is"},
    // The level's path-finding maps are built over the whole world, a build
    // step of minutes for a world of the engine's size.
    {"AI.createMaps", "builds path-finding maps over the whole world"},
    {"AI.createSearchMaps", "builds path-finding maps over the whole world"},
    {"AI.createSearchTypes", "builds path-finding maps over the whole world"},
    {"AI.createAllMaps", "builds path-finding maps over the whole world"},
    {"AI.createAllSearchMaps", "builds path-finding maps over the whole world"},
    {"AI.createAllSearchTypes", "builds path-finding maps over the whole world"},
};

// Small enough that a script that loops ends quickly.
constexpr long kLineBudget = 5000;
// The AI frames of the "frames" mode: one second.
constexpr int kAIFrames = 30;

const std::string& longText()
{
    static const std::string text(64 * 1024, 'x');
    return text;
}

// Hostile single values, "$N" in typed lines. The very long one is too long
// for a console line (the reader refuses it), so a list of it goes straight
// to the command.
const std::vector<std::string>& hostileValues()
{
    static const std::vector<std::string> values = {
        "",
        "-1",
        "1e308",
        "-1e308",
        "nan",
        "inf",
        "2147483647",
        "2147483648",
        "-2147483649",
        "4294967296",
        "9223372036854775808",
        "18446744073709551616",
        "NoSuchName",
        "0",
        std::string(900, '9'),
        longText(),
        // Floats the console's reader takes (it refuses inf, nan and what
        // overflows a float): the extremes every float slot must bound
        // before it becomes a count, an index or a tick.
        "1e30",
        "-1e30",
        "3.4028235e38",
        "-3.4028235e38",
        "1E+8",
        "1e30/-1e30/3.4028235e38",
        "-inf",
        "NaN",
        // A cell that fits an int whose doubled step does not; minus zero.
        "6e8",
        "-0",
    };
    return values;
}

// The argument lists: 0 none, 1 too many, then each hostile value in every
// slot.
constexpr int kTooMany = 1;
constexpr int kFirstValueList = 2;

int listCount() { return kFirstValueList + static_cast<int>(hostileValues().size()); }

class DemoLevelScripts : public io::ScriptFileSource {
public:
    DemoLevelScripts()
    {
        const std::string root = std::string(GAMEHOST_REPO_DIR) + "/mods/demo/content";
        const std::string level = "/QzTarvish/Levels/training_grounds/";
        for (const char* name : {"Init.con", "AI/Interpreter.con", "AI/Strategies.con", "AI/StrategicAreas.con",
                                 "AI/Templates.con"})
            load(root, level + name);
    }

    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        const auto found = m_files.find(key(name));
        if (found == m_files.end())
            return Result::OpenFailed;
        text = found->second;
        realName = name;
        fromArchive = true;
        return Result::Ok;
    }
    // The lines of the level's AI templates, in order.
    std::vector<std::string> templateLines() const
    {
        std::vector<std::string> out;
        const auto found = m_files.find(key("/QzTarvish/Levels/training_grounds/AI/Templates.con"));
        if (found == m_files.end())
            return out;
        std::istringstream in(found->second);
        std::string line;
        while (std::getline(in, line))
            out.push_back(line);
        return out;
    }
    // The level's start-up script with only its AI lines: the rest sets up
    // objects of a loaded level that is not there.
    std::string aiPartOfInit() const
    {
        const auto found = m_files.find(key("/QzTarvish/Levels/training_grounds/Init.con"));
        if (found == m_files.end())
            return {};
        std::istringstream in(found->second);
        std::string out, line;
        while (std::getline(in, line)) {
            const std::string word = line.substr(0, line.find(' '));
            const std::string lower = key(word);
            if ((lower.rfind("ai", 0) == 0 && word.find('.') != std::string::npos) ||
                (lower == "run" && key(line).find("/ai/") != std::string::npos))
                out += line + "\n";
        }
        return out;
    }

private:
    static std::string key(std::string name)
    {
        for (char& c : name)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }
    void load(const std::string& root, const std::string& name)
    {
        std::ifstream in(root + name, std::ios::binary);
        if (!in)
            return;
        std::ostringstream text;
        text << in.rdbuf();
        m_files[key(name)] = text.str();
    }

    std::map<std::string, std::string> m_files;
};

void silent(const std::string&) {}

DemoLevelScripts& startOnce()
{
    static DemoLevelScripts* scripts = [] {
        drivertest::startDriverModules();
        if (world::objectTemplateManager && !world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
            world::objectTemplateManager->createTemplate(world::CID_FreeCameraTemplate, "MultiPlayerFreeCamera");
        for (int kind = 0; kind < kDebugTypeCount; ++kind)
            setDebugCallback(static_cast<DebugType>(kind), nullptr);
        setConsoleWarningHook(silent);
        auto* made = new DemoLevelScripts;
        io::setScriptFileSource(made);
        if (std::getenv("CONSOLE_COMMANDS_LIST"))
            for (ConsoleObject* object : mainConsoleObjects().getConsoleObjects())
                std::printf("%s.%s %d..%d\n", object->getObjectName(), object->getFunctionName(),
                            object->getMinNoArgs(), object->getMaxNoArgs());
        std::fflush(stdout);
        return made;
    }();
    return *scripts;
}

// Further commands to leave out for one run, from CONSOLE_COMMANDS_SKIP:
// names separated by commas, "group.*" for a whole group. Only for a run
// that looks at some commands while others still have known faults.
const std::vector<std::string>& skippedForThisRun()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        const char* text = std::getenv("CONSOLE_COMMANDS_SKIP");
        std::istringstream in(text ? text : "");
        std::string name;
        while (std::getline(in, name, ','))
            if (!name.empty())
                out.push_back(name);
        return out;
    }();
    return names;
}

bool skippedName(const std::string& name)
{
    for (const Skipped& skip : kSkipped)
        if (strcasecmp(skip.name, name.c_str()) == 0)
            return true;
    const std::string group = name.substr(0, name.find('.'));
    for (const std::string& skip : skippedForThisRun())
        if (strcasecmp(skip.c_str(), name.c_str()) == 0 ||
            (skip.size() > 2 && skip.compare(skip.size() - 2, 2, ".*") == 0 &&
             strcasecmp(skip.substr(0, skip.size() - 2).c_str(), group.c_str()) == 0))
            return true;
    return false;
}

bool skipped(const ConsoleObject& object)
{
    return skippedName(std::string(object.getObjectName()) + "." + object.getFunctionName());
}

bool skippedLine(const std::string& line) { return skippedName(line.substr(0, line.find_first_of(" \t"))); }

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

// CONSOLE_COMMANDS_TRACE names each call of "*all", "*at" and "*templates"
// on standard error, so that a finding shows its command.
void traceCall(const std::string& line)
{
    static const bool trace = std::getenv("CONSOLE_COMMANDS_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "call: %s\n", line.substr(0, 200).c_str());
}

// One command with argument list `list`: through the console's interpreter
// as a typed line, or, where the line would be too long for the reader,
// straight to the command as the interpreter hands its arguments over.
void callWithList(io::OldConsole& console, ConsoleObject& object, int list)
{
    if (skipped(object))
        return;
    const std::string name = std::string(object.getObjectName()) + "." + object.getFunctionName();
    std::vector<std::string> args;
    if (list == kTooMany)
        args.assign(static_cast<std::size_t>(std::min(object.getMaxNoArgs() + 3, io::OldConsole::kMaxArguments)), "1");
    else if (list >= kFirstValueList)
        args.assign(static_cast<std::size_t>(std::max(object.getMaxNoArgs(), 1)),
                    hostileValues()[static_cast<std::size_t>(list - kFirstValueList)]);
    std::string line = name;
    for (const std::string& arg : args)
        line += " " + quoted(arg);
    traceCall(line);
    std::string result;
    if (line.size() < io::OldConsole::kMaxLineLength) {
        console.handleCommand(line, result, static_cast<AccessType>(totalAccess));
        return;
    }
    const int count = static_cast<int>(args.size());
    if (object.isActive() && count >= object.getMinNoArgs() && count <= object.getMaxNoArgs())
        (void)object.execute(args.data(), count);
}

void typeLine(io::OldConsole& console, const std::string& line)
{
    std::istringstream words(line);
    std::string word, expanded;
    while (words >> word) {
        if (word.size() > 1 && word[0] == '$' && word.find_first_not_of("0123456789", 1) == std::string::npos) {
            const std::size_t n = std::strtoul(word.c_str() + 1, nullptr, 10) % hostileValues().size();
            word = quoted(hostileValues()[n]);
        }
        expanded += (expanded.empty() ? "" : " ") + word;
    }
    if (expanded.empty() || skippedLine(expanded) || expanded.size() >= io::OldConsole::kMaxLineLength)
        return;
    std::string result;
    console.executeLine(expanded + "\n", result, false, false, false, true, false);
}

// How many numbers the word holds: one, or the parts of a vector such as
// "0/1.5/0"; 0 when it is anything else.
std::size_t numbersIn(const std::string& word)
{
    std::size_t count = 0;
    std::istringstream parts(word + "/");
    std::string part;
    while (std::getline(parts, part, '/')) {
        char* end = nullptr;
        std::strtod(part.c_str(), &end);
        if (part.empty() || end != part.c_str() + part.size())
            return 0;
        ++count;
    }
    return count;
}

// The "*templates" step with hostile value n (see the top).
void runTemplateLines(io::OldConsole& console, const DemoLevelScripts& scripts, std::size_t n)
{
    const std::string& value = hostileValues()[n];
    std::string result;
    const auto run = [&](const std::string& line) {
        if (skippedLine(line) || line.size() >= io::OldConsole::kMaxLineLength)
            return;
        traceCall(line);
        console.executeLine(line + "\n", result, false, false, false, true, false);
    };
    for (const std::string& line : scripts.templateLines()) {
        std::istringstream in(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        if (words.size() < 2)
            continue;
        const std::string command = words[0];
        const std::size_t dot = command.find('.');
        if (dot == std::string::npos)
            continue;
        const std::string group = command.substr(0, dot);
        if (strcasecmp(command.substr(dot + 1).c_str(), "create") == 0) {
            run(group + ".active " + words.back());
            for (ConsoleObject* object : mainConsoleObjects().getConsoleObjects())
                if (strcasecmp(object->getObjectName(), group.c_str()) == 0 &&
                    strcasecmp(object->getFunctionName(), "create") != 0 &&
                    strcasecmp(object->getFunctionName(), "active") != 0)
                    callWithList(console, *object, kFirstValueList + static_cast<int>(n));
            continue;
        }
        // Each number of the line (each part of a vector) becomes the value.
        std::vector<std::size_t> numbers;
        for (std::size_t i = 1; i < words.size(); ++i)
            if (numbersIn(words[i]) > 0)
                numbers.push_back(i);
        const auto hostile = [&](const std::string& word) -> std::string {
            std::string parts = value;
            for (std::size_t k = 1; k < numbersIn(word); ++k)
                parts += "/" + value;
            return quoted(std::as_const(parts));
        };
        const auto joined = [&](auto replaced) {
            std::string out = command;
            for (std::size_t i = 1; i < words.size(); ++i)
                out += " " + (replaced(i) ? hostile(words[i]) : words[i]);
            return out;
        };
        if (numbers.size() > 1)
            for (std::size_t at : numbers)
                run(joined([&](std::size_t i) { return i == at; }));
        if (!numbers.empty())
            run(joined([&](std::size_t i) { return std::find(numbers.begin(), numbers.end(), i) != numbers.end(); }));
    }
}

void runLine(io::OldConsole& console, const DemoLevelScripts& scripts, const std::string& line)
{
    const std::list<ConsoleObject*>& all = mainConsoleObjects().getConsoleObjects();
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "*all") {
        long k = 0;
        in >> k;
        const int list = static_cast<int>(static_cast<unsigned long>(k) % static_cast<unsigned long>(listCount()));
        for (ConsoleObject* object : all)
            callWithList(console, *object, list);
    } else if (word == "*templates") {
        unsigned long n = 0;
        in >> n;
        runTemplateLines(console, scripts, n % hostileValues().size());
    } else if (word == "*at") {
        unsigned long at = 0, k = 0;
        in >> at >> k;
        if (all.empty())
            return;
        auto it = all.begin();
        std::advance(it, static_cast<long>(at % all.size()));
        callWithList(console, **it, static_cast<int>(k % static_cast<unsigned long>(listCount())));
    } else {
        typeLine(console, line);
    }
}

// The demo level's AI as its start-up script builds it, and two bots: one
// spawned at the origin, one waiting.
void buildWorld(io::OldConsole& console, qz::GameServer& server, const DemoLevelScripts& scripts)
{
    std::string result;
    console.executeLine("AI.reset\n", result, false, false, false, true, true);
    std::istringstream in(scripts.aiPartOfInit());
    std::string line;
    while (std::getline(in, line))
        console.executeLine(line + "\n", result, false, false, false, true, true);
    server.createUnspawnedAIPlayer("Ann", 1, 0);
    server.createUnspawnedAIPlayer("Bob", 2, 0);
    for (const char* add : {"AI.addBot Ann 1 default DemoWeights NoEquipment",
                            "AI.addUnspawnedBot Bob 2 default DemoWeights"})
        console.executeLine(std::string(add) + "\n", result, false, false, false, true, true);
    if (std::getenv("CONSOLE_COMMANDS_LIST"))
        std::printf("world: %u bots\n", qz::ai::IBotManager::instance ? qz::ai::IBotManager::instance->getBotCount() : 0u),
            std::fflush(stdout);
}

} // namespace

// Whatever a command writes by a relative name lands in a scratch folder of
// the run's own: the paths of the command line are made absolute first, as
// the fuzzer reads its inputs and writes its findings after the change.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> kept;
    static std::vector<char*> args;
    kept.assign(*argv, *argv + *argc);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        std::string& arg = kept[i];
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            const std::size_t n = std::strlen(flag);
            if (arg.compare(0, n, flag) == 0 && arg.size() > n && arg[n] != '/')
                arg = flag + std::filesystem::absolute(arg.substr(n)).string();
        }
        if (!arg.empty() && arg[0] != '-')
            arg = std::filesystem::absolute(arg).string();
    }
    for (std::string& arg : kept)
        args.push_back(arg.data());
    args.push_back(nullptr);
    *argv = args.data();
    char folder[] = "/tmp/console-commands-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0)
        std::abort();
    return 0;
}

// The plan patterns the behaviours keep (see the top) are not reported.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DemoLevelScripts& scripts = startOnce();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string modes;
    std::getline(in, modes);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);

    gametest::TestGameServer server;
    server.init();
    qz::IGame* const previousGame = qz::game;
    qz::game = &server;
    io::OldConsole console;
    console.setLineBudget(kLineBudget);
    console.setAccess(fullAccess);
    io::Console* const previousConsole = io::mainConsole;
    io::mainConsole = &console;

    std::string result;
    console.executeLine("AI.reset\n", result, false, false, false, true, true);
    if (modes.find("world") != std::string::npos)
        buildWorld(console, server, scripts);
    for (const std::string& each : lines)
        runLine(console, scripts, each);
    if (modes.find("after") != std::string::npos) {
        buildWorld(console, server, scripts);
        for (const std::string& each : lines)
            runLine(console, scripts, each);
    }
    if (modes.find("frames") != std::string::npos) {
        int ran = 0;
        for (int frame = 0; frame < kAIFrames; ++frame)
            ran += server.updateAI(1.0f / 30.0f) ? 1 : 0;
        if (std::getenv("CONSOLE_COMMANDS_LIST"))
            std::printf("frames: %d of %d ran\n", ran, kAIFrames), std::fflush(stdout);
    }

    // The AI and every player of this run go with it, as a leaving player
    // goes: killed, out of its vehicle and its camera gone first, so that no
    // seat of a vehicle left in the world holds a player that is no more.
    console.executeLine("AI.reset\n", result, false, false, false, true, true);
    std::vector<int> ids;
    if (world::playerManager)
        for (world::IPlayer* player : world::playerManager->getPlayers())
            ids.push_back(player->getId());
    for (int id : ids) {
        if (qz::QZPlayer* player = server.getQZPlayerById(id)) {
            if (player->isAlive())
                server.killPlayer(player, false);
            server.exitVehicle(player, false);
            if (world::IObject* camera = player->getFreeCamera())
                server.destroyObject(camera);
        }
        server.destroyPlayer(id);
    }
    io::mainConsole = previousConsole;
    qz::game = previousGame;
    return 0;
}
