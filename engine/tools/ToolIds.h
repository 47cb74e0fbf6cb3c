#pragma once
// Interface and class ids of the tools library.

#include "core/strings/Lexicon.h"

namespace vorn::mox2::tool {

inline constexpr unsigned int IID_IToolMaya = 850000;
inline constexpr unsigned int CID_ToolMaya = 850001;
// IID_ILexicon (850002) is declared with the interface in core/strings/Lexicon.h.
inline constexpr unsigned int CID_ExcelLexicon = 850003;
inline constexpr unsigned int IID_ITool = 850006;
inline constexpr unsigned int IID_IToolBenchmark = 850007;
inline constexpr unsigned int CID_ToolBenchmark = 850008;

} // namespace vorn::mox2::tool
