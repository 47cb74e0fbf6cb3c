/*
 * Reads one language of a table file into memory and answers key lookups from it. load walks the
 * cells in file order: the header row picks the column and loadLexiconMemory sizes the block, then
 * each row's key and chosen text are copied there and filed by calculateHash. find uses the same
 * hash. The filed elements are bare pointers into the block, so releaseData drops both together,
 * and load begins with it.
 */
#include "engine/tools/ExcelLexicon.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/classes/ClassFactory.h"
#include "engine/tools/ToolIds.h"

namespace vorn::mox2::tool {

namespace {

// Lets load return from any point without leaking the open file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Seeks to the end and back, so the caller's read position survives. -1 means the position could
// not be told or moved.
std::int64_t fileSize(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

bool readU32(std::FILE* file, std::uint32_t& value)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4)
        return false;
    // Built from single bytes, so the host's byte order plays no part: 10 27 00 00 in the file is
    // 0x2710, or 10000.
    value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
}

// Reads one cell up to and including its unit 0 (or the end of the file),
// keeping the low byte only (`narrow`) or both. False when the cell does
// not fit the buffer.
bool readCell(std::FILE* file, bool narrow, unsigned char* buffer, std::size_t& length)
{
    length = 0;
    for (;;) {
        // No stream lock: the stream is private to the load that opened it.
        const int lo = getc_unlocked(file);
        // A lone last byte has no partner, so it is dropped and the cell closes as at the end of
        // the file.
        const int hi = lo == EOF ? EOF : getc_unlocked(file);
        const bool got = hi != EOF;
        unsigned char unit[2] = {static_cast<unsigned char>(got ? lo : 0), static_cast<unsigned char>(got ? hi : 0)};
        // A file ending inside the cell closes it there.
        const std::size_t need = narrow ? 1 : 2;
        // Tested before storing, so a cell of exactly kCellBufferSize bytes still passes: 16384
        // narrow units or 8192 wide ones.
        if (length + need > ExcelLexicon::kCellBufferSize)
            return false;
        buffer[length++] = unit[0];
        if (!narrow)
            buffer[length++] = unit[1];
        // Both bytes decide, even for narrow cells: unit 0x0100 stores a 0 byte and reading goes
        // on.
        if (!got || (unit[0] == 0 && unit[1] == 0))
            return true;
    }
}

unsigned unitAt(const unsigned char* text, std::size_t i)
{
    // i counts units, not bytes. Reading byte by byte also allows for odd addresses: the key "ab"
    // takes three bytes with its 0, so a text right after it can start at an odd offset.
    return text[2 * i] | static_cast<unsigned>(text[2 * i + 1]) << 8;
}

} // namespace

int calculateHash(const char* key)
{
    int h = 0;
    for (const char* p = key; *p; ++p) {
        // tolower is only defined on unsigned char values; the lowered byte
        // counts as signed, so bytes from 0x80 subtract.
        const auto lowered = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*p)));
        // The mask keeps the sum in 0 to 1023 even when it turns negative: a single byte 0xE4,
        // which tolower leaves alone in the C locale, counts as -28 and gives 996. Being a plain
        // sum, it puts "ab" and "ba" both in bucket 195.
        h = (h + lowered) & 0x3FF;
    }
    return h;
}

std::int64_t loadLexiconMemory(std::FILE* file, int columns, int column)
{
    const std::int64_t size = fileSize(file);
    if (size < 0 || columns < 1 || column < 0 || column >= columns ||
        4 * static_cast<std::int64_t>(columns) > size)
        return -1;
    const long here = std::ftell(file);
    // The table is found from the end of the file: with 1000 bytes and 5 columns it starts at 980,
    // and the entry of column 2 is at 988.
    const std::int64_t table = size - 4 * static_cast<std::int64_t>(columns);
    std::uint32_t first = 0, chosen = 0;
    bool ok = std::fseek(file, static_cast<long>(table), SEEK_SET) == 0 && readU32(file, first) &&
              std::fseek(file, static_cast<long>(table + 4 * static_cast<std::int64_t>(column)), SEEK_SET) == 0 &&
              readU32(file, chosen);
    std::fseek(file, here, SEEK_SET);
    // No cell takes more than twice its bytes in the file; larger entries
    // are damage, and would make the block absurdly large.
    if (!ok || first > 2 * size || chosen > 2 * size)
        return -1;
    // Added in 64 bits, so two large entries do not wrap.
    return static_cast<std::int64_t>(first) + chosen;
}

ExcelLexicon::~ExcelLexicon()
{
    delete[] m_textBlock;
}

IBase* ExcelLexicon::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ILexicon)
        return const_cast<ExcelLexicon*>(this);
    return nullptr;
}

IBase* ExcelLexicon::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ExcelLexicon>::create(iid, outer);
}

ILexicon* ExcelLexicon::createForLocale()
{
    return new ExcelLexicon();
}

void ExcelLexicon::releaseData()
{
    for (auto& bucket : m_buckets)
        bucket.clear();
    m_language.clear();
    delete[] m_textBlock;
    // Cleared so that a second call, or the destructor later, does not free the block again.
    m_textBlock = nullptr;
}

bool ExcelLexicon::load(const std::string& path, const std::string& language)
{
    // The old content goes first, so a load that fails, even for want of the file, leaves an empty
    // lexicon and not the former language.
    releaseData();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    const std::int64_t size = fileSize(file.get());
    std::uint32_t rows = 0, columns = 0;
    if (!readU32(file.get(), rows) || !readU32(file.get(), columns) || columns < 1 ||
        4 * static_cast<std::int64_t>(columns) > size)
        return false;

    auto cell = std::make_unique<unsigned char[]>(kCellBufferSize);
    int chosen = -1;
    std::int64_t blockSize = 0;
    std::int64_t written = 0;
    bool ok = true;
    // Copies the cell to the block's write position, refusing to go past it.
    auto copy = [&](std::size_t length) -> char* {
        if (!m_textBlock || written + static_cast<std::int64_t>(length) > blockSize)
            return nullptr;
        char* at = m_textBlock + written;
        std::memcpy(at, cell.get(), length);
        written += static_cast<std::int64_t>(length);
        return at;
    };

    for (std::uint32_t r = 0; r < rows && ok; ++r) {
        if (r == 1 && chosen < 0) {
            ok = false;
            break;
        }
        if (std::ftell(file.get()) >= size)
            break; // ended early: what was read stays
        // Column 0 comes first in each row, so the key is in the block before the chosen text is
        // filed under it.
        const char* key = nullptr;
        for (std::uint32_t c = 0; c < columns && ok; ++c) {
            std::size_t length = 0;
            if (!readCell(file.get(), r == 0 || c == 0, cell.get(), length)) {
                ok = false;
                break;
            }
            if (r == 0) {
                // The first matching name wins. The rest of the header is still read, which brings
                // the file to the first data row.
                if (chosen < 0 && strcasecmp(reinterpret_cast<const char*>(cell.get()), language.c_str()) == 0) {
                    chosen = static_cast<int>(c);
                    // This call jumps to the end of the file and back, so the next header cell can
                    // be read straight after it.
                    blockSize = loadLexiconMemory(file.get(), static_cast<int>(columns), chosen);
                    if (blockSize < 0) {
                        ok = false;
                        break;
                    }
                    m_textBlock = new char[static_cast<std::size_t>(blockSize)];
                }
            } else if (c == 0) {
                key = copy(length);
                ok = key != nullptr;
            } else if (static_cast<int>(c) == chosen) {
                const char* text = copy(length);
                ok = text != nullptr;
                if (ok)
                    m_buckets[calculateHash(key)].push_back(
                        Element{key, reinterpret_cast<const unsigned char*>(text)});
            }
        }
    }
    if (ok)
        m_language = language;
    else
        releaseData();
    return ok;
}

// Walks the bucket in file order, so of two rows with the same key the earlier one answers.
const ExcelLexicon::Element* ExcelLexicon::find(const std::string& key) const
{
    for (const Element& e : m_buckets[calculateHash(key.c_str())])
        if (strcasecmp(e.key, key.c_str()) == 0)
            return &e;
    return nullptr;
}

bool ExcelLexicon::getString(const std::string& key, std::wstring& text)
{
    const Element* e = find(key);
    if (!e)
        return false;
    // Touched only after a hit, so a miss leaves the caller's text alone. Each 16-bit unit becomes
    // one wchar_t; a surrogate pair stays two.
    text.clear();
    for (std::size_t i = 0; unitAt(e->text, i) != 0; ++i)
        text.push_back(static_cast<wchar_t>(unitAt(e->text, i)));
    return true;
}

bool ExcelLexicon::getString(const std::string& key, std::string& text)
{
    std::wstring wide;
    if (!getString(key, wide))
        return false;
    char buffer[1024];
    // Converts by the current C locale, where -1 means a character it cannot express. At most 1023
    // bytes come out and longer text is cut; a full buffer has no terminator, hence the assign by
    // length.
    const std::size_t n = std::wcstombs(buffer, wide.c_str(), sizeof buffer - 1);
    if (n == static_cast<std::size_t>(-1))
        return false;
    text.assign(buffer, n);
    return true;
}

void ExcelLexicon::getUnicodes(std::wstring& out)
{
    // One flag per 16-bit value drops duplicates and sorts in one go: the texts "cab" and "bad"
    // give a, b, c, d and the closing 0, five characters.
    std::vector<bool> seen(65536, false);
    for (const auto& bucket : m_buckets)
        for (const Element& e : bucket)
            for (std::size_t i = 0; unitAt(e.text, i) != 0; ++i)
                seen[unitAt(e.text, i)] = true;
    out.clear();
    for (unsigned code = 0; code < seen.size(); ++code)
        if (seen[code])
            out.push_back(static_cast<wchar_t>(code));
    out.push_back(L'\0');
}

} // namespace vorn::mox2::tool
