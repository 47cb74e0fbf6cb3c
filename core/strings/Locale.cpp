/*
 * Answers text lookups from the loaded lexicons and rebuilds them when the language changes.
 * m_lexicons holds one reference per loaded reader, while m_lexiconFiles keeps the remembered file
 * names. removeAllLexicon drops the readers but not the names, which lets loadAllLexicon read the
 * same files again in another language.
 */
#include "core/strings/Locale.h"

#include "core/strings/StringUtils.h"

namespace vorn::mox2 {

const std::string localeNames[kLocaleCount] = {"English",  "German",   "French", "Italian", "Spanish",
                                               "Swedish",  "Japanese", "Korean", "Chinese"};

namespace {
constexpr std::array<wchar_t, 256> identityTable()
{
    std::array<wchar_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<wchar_t>(i);
    return table;
}
} // namespace

const std::array<wchar_t, 256> Locale::sAsciiToUnicodeLookupTable = identityTable();

Locale locale;

Locale::~Locale()
{
    removeAllLexicon();
}

wchar_t Locale::asciiToUnicode(char c)
{
    // Where char is signed, byte 0xE9 would index the table at -23 without the cast; with it the
    // index is 233.
    return sAsciiToUnicodeLookupTable[static_cast<unsigned char>(c)];
}

std::wstring Locale::asciiToUnicode(const std::string& s)
{
    std::wstring out(s.size(), L'\0');
    for (std::string::size_type i = 0; i < s.size(); ++i)
        out[i] = asciiToUnicode(s[i]);
    return out;
}

std::string Locale::getLanguage(LocaleId id)
{
    // LOCALE_NONE equals kLocaleCount, so it yields the empty name on which loadLexicon gives up.
    if (id < 0 || id >= kLocaleCount)
        return std::string();
    return localeNames[id];
}

void Locale::setLocale(LocaleId id)
{
    if (m_locale == LOCALE_NONE) {
        // Nothing can have been loaded in a language yet.
        m_locale = id;
        return;
    }
    m_locale = id;
    removeAllLexicon();
    loadAllLexicon();
}

std::string Locale::getAnsiLocale(const std::string& key) const
{
    std::string text;
    for (tool::ILexicon* lexicon : m_lexicons)
        if (lexicon->getString(key, text))
            return text;
    return key;
}

std::wstring Locale::getWideLocale(const std::string& key) const
{
    std::wstring text;
    for (tool::ILexicon* lexicon : m_lexicons)
        if (lexicon->getString(key, text))
            return text;
    return asciiToUnicode(key);
}

void Locale::loadLexicon(std::string file, bool remember)
{
    // A lexicon is one language's column; without a language there is none to read.
    const std::string language = getLanguage(m_locale);
    if (language.empty())
        return;
    tool::ILexicon* lexicon = tool::createLexicon();
    if (!lexicon)
        return;
    if (!lexicon->load(file, language)) {
        lexicon->release();
        return;
    }
    // The list takes over the reference from createLexicon; removeAllLexicon releases it.
    m_lexicons.push_back(lexicon);
    // loadAllLexicon passes false because it is walking m_lexiconFiles: appending here would keep
    // that loop from ending.
    if (remember)
        m_lexiconFiles.push_back(file);
}

void Locale::removeLexicon(std::string file)
{
    for (auto it = m_lexiconFiles.begin(); it != m_lexiconFiles.end(); ++it) {
        if (equalsIgnoreCase(*it, file)) {
            // Readers carry no file name here, so all are released and rebuilt from the remaining
            // names. Lexicons loaded with remember false do not come back.
            m_lexiconFiles.erase(it);
            removeAllLexicon();
            loadAllLexicon();
            return;
        }
    }
}

void Locale::removeAllLexicon()
{
    for (tool::ILexicon* lexicon : m_lexicons)
        lexicon->release();
    m_lexicons.clear();
}

void Locale::loadAllLexicon()
{
    for (const std::string& file : m_lexiconFiles)
        loadLexicon(file, false);
}

} // namespace vorn::mox2
