// Whether this build checks for leaks when the program ends: MIREVAL_LEAK_CHECKS is defined in
// the AddressSanitizer builds (GCC says so by __SANITIZE_ADDRESS__, Clang by its feature test).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MIREVAL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREVAL_LEAK_CHECKS 1
#endif
#endif
