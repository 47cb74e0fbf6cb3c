#pragma once
// How a drawn surface is blended: one bit per blend factor. The server
// draws nothing; effect templates only store and report these values.

namespace vorn::mox2::rend {

enum BlendMode : int {
    BMZero = 1,
    BMOne = 2,
    BMSourceColor = 4,
    BMInvSourceColor = 8,
    BMSourceAlpha = 16,
    BMInvSourceAlpha = 32,
    BMDestColor = 64,
    BMInvDestColor = 128,
    BMDestAlpha = 256,
    BMInvDestAlpha = 512,
    BMSourceAlphaSaturate = 1024,
};

} // namespace vorn::mox2::rend
