/*
 * Appends one entry that ties the server's class id and name to its factory function.
 */
#include "net/transport/ProtocolModule.h"

#include "net/transport/NetServer.h"

namespace vorn::mox2::io {

void ProtocolModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_NetServer, CLASSNAME_NetServer, &NetServer::create});
}

} // namespace vorn::mox2::io
