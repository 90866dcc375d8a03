#pragma once
// Whether this build runs under the address sanitizer (./brim sanitize, the fuzzers), whose
// leak check and reports need what a confined door otherwise gives up.

namespace brim {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace brim
