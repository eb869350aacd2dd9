#pragma once

// DAIRY_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, 0 otherwise. GCC says so with
// __SANITIZE_ADDRESS__; clang (14 and older) does not define it and answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DAIRY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAIRY_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef DAIRY_ADDRESS_SANITIZER
#define DAIRY_ADDRESS_SANITIZER 0
#endif
