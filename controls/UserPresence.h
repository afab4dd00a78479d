// Whether a person could see a window the runtime opens and answer it.
#pragma once

namespace zembrio {

// Not without widgets, nor on the offscreen platform, where a menu or a dialog would wait for ever.
bool userCanAnswer();

} // namespace zembrio
