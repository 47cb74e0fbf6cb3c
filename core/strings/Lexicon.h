#pragma once
// The lexicon reader as the locale sees it: one loaded language column of a
// lexicon file, answering texts by key. The reader itself lives in the tools
// library, which registers a factory here when it starts; until then no
// lexicon can be loaded and every key stands for itself.

#include <string>

#include "core/classes/IBase.h"

namespace vorn::mox2::tool {

inline constexpr unsigned int IID_ILexicon = 850002;

class ILexicon : public IBase {
public:
    ~ILexicon() override = default;
    // Reads the file and keeps the column of the language (name without regard to case).
    virtual bool load(const std::string& file, const std::string& language) = 0;
    // The key's text in the loaded language; keys compare without regard to case.
    virtual bool getString(const std::string& key, std::wstring& text) = 0;
    // The same converted to multibyte text in the process's locale; false
    // when it does not convert.
    virtual bool getString(const std::string& key, std::string& text) = 0;
    // Every distinct character of the kept texts in increasing order, then one 0.
    virtual void getUnicodes(std::wstring& out) = 0;
};

// Makes a new, empty reader carrying one reference; the caller releases it.
using LexiconFactory = ILexicon* (*)();

void setLexiconFactory(LexiconFactory factory);
// A new reader, or null while no factory is registered.
ILexicon* createLexicon();

} // namespace vorn::mox2::tool
