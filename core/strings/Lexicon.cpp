#include "core/strings/Lexicon.h"

namespace vorn::mox2::tool {

namespace {
// Constant-initialised, so registering during static initialisation is safe.
LexiconFactory g_factory = nullptr;
} // namespace

void setLexiconFactory(LexiconFactory factory)
{
    g_factory = factory;
}

ILexicon* createLexicon()
{
    return g_factory ? g_factory() : nullptr;
}

} // namespace vorn::mox2::tool
