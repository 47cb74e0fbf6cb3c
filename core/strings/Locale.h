#pragma once
// The current language and the loaded lexicons. Player-visible texts are
// looked up by key: the first loaded lexicon that knows the key answers,
// otherwise the key itself is the text. The server driver sets the language
// at start-up; game, level catalogue and rules translate through `locale`.

#include <array>
#include <list>
#include <string>

#include "core/strings/Lexicon.h"

namespace vorn::mox2 {

enum LocaleId : int {
    LOCALE_ENGLISH = 0,
    LOCALE_GERMAN = 1,
    LOCALE_FRENCH = 2,
    LOCALE_ITALIAN = 3,
    LOCALE_SPANISH = 4,
    LOCALE_SWEDISH = 5,
    LOCALE_JAPANESE = 6,
    LOCALE_KOREAN = 7,
    LOCALE_CHINESE = 8,
    LOCALE_NONE = 9, // no language set yet
};

constexpr int kLocaleCount = 9;

extern const std::string localeNames[kLocaleCount];

class Locale {
public:
    Locale() = default;
    ~Locale();
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    static wchar_t asciiToUnicode(char c);
    static std::wstring asciiToUnicode(const std::string& s);
    // The language name; empty for an id outside 0-8.
    static std::string getLanguage(LocaleId id);

    void setLocale(LocaleId id);
    LocaleId getLocale() const { return m_locale; }

    std::string getAnsiLocale(const std::string& key) const;
    std::wstring getWideLocale(const std::string& key) const;

    void loadLexicon(std::string file, bool remember);
    void removeLexicon(std::string file);
    void removeAllLexicon();
    void loadAllLexicon();

    // Byte n widens to code point n (ISO 8859-1).
    static const std::array<wchar_t, 256> sAsciiToUnicodeLookupTable;

private:
    LocaleId m_locale = LOCALE_NONE;
    std::list<tool::ILexicon*> m_lexicons;
    std::list<std::string> m_lexiconFiles;
};

extern Locale locale;

} // namespace vorn::mox2
