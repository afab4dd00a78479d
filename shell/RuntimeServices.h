// Services of higher layers that live as long as a runtime (the shape-animation thread): the runtime
// starts them after the vocabulary and stops them after the last process, without knowing what they are.
#pragma once

namespace zembrio {

// Defined at namespace scope in the service's own file.
struct tRuntimeService {
    tRuntimeService(void (*start)(), void (*stop)());
};

// In registration order; stopping goes in reverse.
void startRuntimeServices();
void stopRuntimeServices();

} // namespace zembrio
