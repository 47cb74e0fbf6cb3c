#pragma once
// An object that writes itself as console script lines to a stream.

#include "core/classes/IBase.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::mox2::world {

inline constexpr unsigned int IID_IConsoleSaveable = 923378943u;

class IConsoleSaveable : public IBase {
public:
    virtual bool save(io::IStream* stream) = 0;
};

} // namespace vorn::mox2::world
