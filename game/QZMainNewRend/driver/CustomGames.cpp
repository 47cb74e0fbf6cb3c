// The installed mods: the scan of the "mods" folder at start-up, lookups by
// name, the server-info icons and the compatibility test of two mods.

#include "console/Console.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace vorn::qz {

// Uses m_customGame as the work area for the scan: each accepted folder gets a cleared record, its
// init.con runs, and the record is copied into m_customGames. The active mod's record is saved
// first and put back at the end. The answer is true as soon as "Mods" lists any entry, even if
// none of them becomes a mod.
bool Setup::initCustomGames()
{
    const CustomGame saved = m_customGame;
    m_scanningCustomGames = true;
    m_customGames.clear();

    bool result = false;
    mox2::io::IFileManager* files = mox2::io::fileManager;
    mox2::io::FileInfoList entries;
    if (files && files->findFiles("Mods", false, entries) > 0) {
        result = true;
        for (const mox2::io::FileInfo& entry : entries) {
            // A folder name becomes a path and a mod id: only plain names count.
            if (!isValidPathName(entry.name))
                continue;
            m_customGame.clear();
            const std::string script = "Mods/" + entry.name + "/init.con";
            if (!files->fileExists(script))
                continue;
            mox2::io::mainConsole->run(script, false);
            // Set after the script has run, so the id is the folder name whatever the script did
            // to the record.
            m_customGame.id = entry.name;
            const std::string icon = getServerInfoIcon(entry.name);
            // This mod is not in m_customGames yet, so without an icon file it normally gets the
            // unknown-game picture, which is stored here as no icon.
            m_customGame.serverInfoIcon = icon == "Menu/serverInfo/unknown_game.tga" ? std::string() : icon;
            m_customGames.push_back(m_customGame);
        }
    }
    m_customGame = saved;
    m_scanningCustomGames = false;
    return result;
}

// Without a match the current mod's record comes back, so compare the id to detect a miss. The
// reference may point into m_customGames, which the next scan clears.
const CustomGame& Setup::getCustomGame(const std::string& name) const
{
    for (const CustomGame& game : m_customGames)
        if (mox2::equalsIgnoreCase(game.id, name))
            return game;
    return m_customGame;
}

bool Setup::isInstalledMod(const std::string& name) const
{
    for (const CustomGame& game : m_customGames)
        if (mox2::equalsIgnoreCase(game.id, name))
            return true;
    return false;
}

std::string Setup::getServerInfoIcon(const std::string& name)
{
    if (name == "multiMod")
        return "Menu/serverInfo/menu_icon_maps_16x16.dds";
    if (auto cached = m_iconCache.find(name); cached != m_iconCache.end())
        return cached->second;

    std::string result;
    mox2::io::IFileManager* files = mox2::io::fileManager;
    const std::string dds = "Mods/" + name + "/serverInfo.dds";
    const std::string tga = "Mods/" + name + "/serverInfo.tga";
    // The name is checked before its path is probed, and a .dds wins over a .tga. A rejected name
    // still reaches the last branch and can get the unknown-game icon.
    if (isValidPathName(name) && files && files->fileExists(dds))
        result = "../../" + dds;
    else if (isValidPathName(name) && files && files->fileExists(tga))
        result = "../../" + tga;
    else if (!name.empty() && !mox2::equalsIgnoreCase(name, "(NONE)") && !mox2::equalsIgnoreCase(name, "QzTarvish") &&
             !isInstalledMod(name))
        result = "Menu/serverInfo/unknown_game.tga";
    // Empty results are cached too, and the key is case-sensitive, unlike isInstalledMod.
    m_iconCache[name] = result;
    return result;
}

bool Setup::isCompatibleServer(const std::string& a, const std::string& b) const
{
    const std::string& current = m_customGame.id;
    if (a == current || b == current)
        return true;
    // One side being empty or "(NONE)" is enough; the other is then not looked up.
    if (a.empty() || a == "(NONE)" || b.empty() || b == "(NONE)")
        return true;
    return isInstalledMod(a);
}

void Setup::addModServerInfoIcon(const std::string& name, const std::string& icon)
{
    // Fills m_modIcons only; getServerInfoIcon answers from m_iconCache and the mod folders.
    m_modIcons.emplace(name, icon);
}

} // namespace vorn::qz
