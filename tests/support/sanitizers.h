#pragma once
// Whether the tests are built with the address sanitizer, which reserves more address space at
// start than any limit a test sets (RLIMIT_AS) can allow: tests that need such a limit skip.

namespace veyla::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace veyla::testing
