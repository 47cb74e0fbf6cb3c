// fuzz-links: tools core
// Lexicon files from arbitrary bytes: loaded for two languages, and what
// loads is looked up (wide and narrow) and listed by character.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/tools/ExcelLexicon.h"

using vorn::mox2::tool::ExcelLexicon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader opens a path: hand it an in-memory file.
    const int fd = memfd_create("lexicon", 0);
    if (fd < 0)
        return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    ExcelLexicon lexicon;
    for (const char* language : {"English", "german"}) {
        if (!lexicon.load(path, language))
            continue;
        std::wstring wide;
        std::string narrow;
        for (const char* key : {"HELLO_KEY", "dup", "", "\xff"}) {
            lexicon.getString(key, wide);
            lexicon.getString(key, narrow);
        }
        lexicon.getUnicodes(wide);
    }
    close(fd);
    return 0;
}
