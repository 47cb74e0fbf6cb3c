#pragma once
// The lexicon reader: a binary table file whose rows hold a key and its
// text in every language. Loading keeps the keys and the texts of one
// language in one block and files them in 1024 buckets by a case-blind
// hash of the key; the locale asks it for texts by key.
//
// File layout (all numbers uint32 little-endian, text UTF-16LE units):
//   R (rows, header included), C (columns);
//   R x C cells, row by row, each a run of units ending with unit 0;
//   the last 4 x C bytes: per column, the bytes its data cells take in memory.
// Row 0 names each column's language; column 0 holds the keys. Header and
// key cells keep the low byte of each unit only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/strings/Lexicon.h"
#include "core/classes/RefCounted.h"

namespace vorn::mox2::tool {

// The bucket of a key, 0 to 1023; blind to letter case as the lookups are.
int calculateHash(const char* key);
// Bytes of the text block for column `column`: the size table entries of
// columns 0 and `column` added; -1 when the table cannot be read or an
// entry is beyond what a file of this size can hold. Keeps the position.
std::int64_t loadLexiconMemory(std::FILE* file, int columns, int column);

class ExcelLexicon : public RefCounted<ILexicon> {
public:
    // One row of the loaded language: both point into the text block.
    struct Element {
        const char* key = nullptr;            // 8-bit, ending with 0
        const unsigned char* text = nullptr;  // 16-bit LE units, ending with unit 0
    };

    static constexpr int kBucketCount = 1024;
    // The largest cell, terminator included, that a file may hold.
    static constexpr std::size_t kCellBufferSize = 16384;

    ExcelLexicon() = default;
    ~ExcelLexicon() override;

    IBase* queryInterface(unsigned int iid) const override;
    bool load(const std::string& file, const std::string& language) override;
    bool getString(const std::string& key, std::wstring& text) override;
    bool getString(const std::string& key, std::string& text) override;
    void getUnicodes(std::wstring& out) override;

    void releaseData();
    const std::string& getLanguage() const { return m_language; }

    static IBase* create(unsigned int iid, IBase* outer);
    // The locale's factory (core/strings/Lexicon.h).
    static ILexicon* createForLocale();

private:
    const Element* find(const std::string& key) const;

    std::vector<Element> m_buckets[kBucketCount];
    char* m_textBlock = nullptr;
    std::string m_language;
};

} // namespace vorn::mox2::tool
