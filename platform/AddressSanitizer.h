// Whether the address sanitizer is built in: it reserves terabytes of shadow memory and makes stack frames
// larger, which stack sizes and address-space limits must allow for.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZEMBRIO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEMBRIO_ADDRESS_SANITIZER 1
#endif
#endif
