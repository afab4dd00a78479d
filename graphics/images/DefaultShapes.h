// The default turtle shapes ("*turtle"), compiled into the program.
#pragma once

#include "graphics/images/LogoImage.h"

namespace zembrio {

// One pinned instance for the whole run: savers recognise it by identity.
tRef<tLogoImage> defaultTurtleImage();

} // namespace zembrio
