#pragma once
// The lexicon reader as the locale sees it: one loaded language column of a
// lexicon file, answering texts by key. The reader itself lives in the tools
// library, which registers a factory here when it starts; until then no
// lexicon can be loaded and every key stands for itself.

#include <string>

namespace vorn::mox2::tool {

class ILexicon {
public:
    virtual ~ILexicon() = default;
    // Reads the file and keeps the column of the language (name without regard to case).
    virtual bool load(const std::string& file, const std::string& language) = 0;
    // The key's text in the loaded language; keys compare without regard to case.
    virtual bool getString(const std::string& key, std::wstring& text) = 0;
    virtual bool getString(const std::string& key, std::string& text) = 0;
};

// Makes a new, empty reader with new; the caller owns it.
using LexiconFactory = ILexicon* (*)();

void setLexiconFactory(LexiconFactory factory);
// A new reader, or null while no factory is registered.
ILexicon* createLexicon();

} // namespace vorn::mox2::tool
