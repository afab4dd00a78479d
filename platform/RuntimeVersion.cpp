/*
 * Gives the version string the build stamped, or "1.5" when the stamp is empty.
 */
#include "platform/RuntimeVersion.h"

#include "RuntimeVersion.generated.h"

namespace zembrio {

std::string runtimeVersion()
{
    const std::string version = ZEMBRIO_RUNTIME_VERSION;
    return version.empty() ? "1.5" : version;
}

} // namespace zembrio
