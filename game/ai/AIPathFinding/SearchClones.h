#pragma once
// The searches' hot loops shift, mask and count bits at every step: where
// the processor has the newer instructions for that (x86-64-v3), a copy of
// each loop made for them runs, chosen once when the program loads. Not in
// sanitizer builds, whose runtime starts after that choice.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define VORN_SEARCH_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VORN_SEARCH_CLONES
#endif
