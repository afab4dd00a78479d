// Arbitrary bytes checked as the text of an object another runtime sent: the check reads every
// instruction and must end in "accepted" or the project error, never a crash or a hang.
#include "core/errors/LogoException.h"
#include "shell/project/SavedObjectForms.h"
#include "tests/support/RuntimeWorld.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace zembrio;
using namespace zembrio::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tRuntimeWorld* world = new tRuntimeWorld; // the language the check reads in, for the whole run
    (void)world;
    tLockHeld held;
    try {
        checkSavedObjectText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const eLogoException&) {
    }
    return 0;
}
