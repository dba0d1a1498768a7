#pragma once
// The few hot kernels of platform/dsp (the FIR dot products in Fir.cpp, the
// biquad lanes in Iir.cpp) are built for several instruction sets: the
// portable x86-64 default, x86-64-v3 (AVX2, FMA) and x86-64-v4 (AVX-512); the
// loader picks the best one the processor has, so one binary runs on any
// x86-64 without -march=native. Only for the .cpp files of platform/dsp.
//
// Not under ThreadSanitizer: the chooser runs while the program is loaded,
// before the sanitizer's runtime is up, and crashes every program. Not with
// K2200_DSP_NO_CLONES either (the K2200_DSP_ARCH build: one instruction set,
// so that tests run each kernel).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(K2200_DSP_NO_CLONES)
#define K2200_DSP_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define K2200_DSP_CLONES
#endif
