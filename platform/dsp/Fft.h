#pragma once
// Fourier transforms over FFTW 3, in double and single precision.
//
// A transform object is set up once for its length (Prepare allocates its work
// arrays and takes the plan of that kind and length from a process-wide cache,
// where it was made once under one lock: FFTW's planner is not thread-safe);
// afterwards a transform neither allocates nor locks, so objects of one length
// run on several threads at once. Plans are made on arrays of their own, never
// on the caller's. Failures return false.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat::dsp {

// The FFTW planner flags of every plan (a bare FFTW plan made with the same
// flags is the baseline the benchmarks compare with).
unsigned fft_planner_flags();

// An array of T aligned for the vector units; the contents are not initialised.
template <typename T>
class AlignedArray {
public:
    // False when the memory cannot be had (then the array is empty).
    bool Reset(size_t count);
    void Release() { data_.reset(); size_ = 0; }
    T* Data() { return data_.get(); }
    const T* Data() const { return data_.get(); }
    size_t Size() const { return size_; }

private:
    struct Free {
        void operator()(T* p) const;
    };
    std::unique_ptr<T[], Free> data_;
    size_t size_ = 0;
};

// The real forward transform of n points (any n >= 1) into the layout of
// FFTW's real-to-complex output: n/2 + 1 interleaved (re, im) pairs X[0] ...
// X[n/2], X[k] = (1/n) sum x[j] e^(-2 pi i j k / n). With `conjugate` every
// imaginary part is negated (the conjugate spectrum), in the same pass as the
// scaling.
template <typename T>
class RealDftT {
public:
    static constexpr size_t kMaxSize = size_t{1} << 28;

    RealDftT() = default;
    RealDftT(const RealDftT&) = delete;
    RealDftT& operator=(const RealDftT&) = delete;

    // False for n of 0 or above kMaxSize, and when memory or the plan cannot be
    // had; then the object has no set-up (Size() 0).
    bool Prepare(size_t n);
    void Release();
    size_t Size() const { return n_; }
    // The number of T that Forward writes for n points: 2 (n/2 + 1).
    static size_t OutputSize(size_t n) { return 2 * (n / 2 + 1); }

    // src: Size() values (left unchanged); dst: OutputSize(Size()) values. The
    // arrays may overlap. False without a set-up.
    bool Forward(const T* src, T* dst, bool conjugate = false);

private:
    size_t n_ = 0;
    void* plan_ = nullptr;  // belongs to the process-wide cache
    AlignedArray<T> in_;    // for inputs that the plan cannot take as they are
    AlignedArray<T> out_;
};

using RealDft = RealDftT<double>;
using RealDftF = RealDftT<float>;

// The complex transform of N = 2^order points on split arrays (real parts and
// imaginary parts in separate arrays), through FFTW's guru split interface.
// Forward: X[k] = (1/N) sum x[j] e^(-2 pi i j k / N). Inverse, unscaled:
// x[j] = sum X[k] e^(+2 pi i j k / N), computed as the forward transform with
// real and imaginary parts swapped. The caller's input is never written unless
// it is also the output; inputs and outputs may overlap in any way.
template <typename T>
class ComplexFftT {
public:
    static constexpr int kMaxOrder = 27;

    ComplexFftT() = default;
    ComplexFftT(const ComplexFftT&) = delete;
    ComplexFftT& operator=(const ComplexFftT&) = delete;

    // False for an order outside 0 ... kMaxOrder, and when memory or the plan
    // cannot be had; then the object has no set-up (Size() 0, Order() -1).
    bool Prepare(int order);
    void Release();
    int Order() const { return order_; }
    size_t Size() const { return n_; }

    // With `conjugate` the output is the conjugate spectrum (negated in the
    // scaling pass). False without a set-up.
    bool Forward(const T* re, const T* im, T* outRe, T* outIm, bool conjugate = false);
    // With `conjugateInput` the transform is of the conjugate input, without
    // writing the input (it is the conjugate of the unscaled forward transform).
    bool Inverse(const T* re, const T* im, T* outRe, T* outIm, bool conjugateInput = false);
    bool InverseInPlace(T* re, T* im, bool conjugateInput = false) {
        return Inverse(re, im, re, im, conjugateInput);
    }

private:
    bool Run(const T* re, const T* im, bool swapIn);

    size_t n_ = 0;
    int order_ = -1;
    void* plan_ = nullptr;  // belongs to the process-wide cache
    AlignedArray<T> in_;    // real parts, a gap, then imaginary parts
    AlignedArray<T> out_;   // likewise
};

using ComplexFft = ComplexFftT<double>;
using ComplexFftF = ComplexFftT<float>;

// The transform of n real values at one frequency (cycles per sample, 0 <= freq
// < 1), unscaled: X = sum x[j] e^(-2 pi i freq j), by the Goertzel recursion.
// False (re and im unchanged) for n of 0 or a frequency outside the range.
bool goertzel(const double* src, size_t n, double freq, double& re, double& im);

} // namespace plat::dsp
