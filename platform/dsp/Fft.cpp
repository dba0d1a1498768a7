#include "platform/dsp/Fft.h"

#include <fftw3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <numbers>
#include <tuple>

namespace plat::dsp {

namespace {

constexpr unsigned kFlags = FFTW_ESTIMATE;
constexpr size_t kAlignment = 64;
// The imaginary parts lie this many values behind the end of the real parts
// in the complex transform's work arrays: with a separation of a power of
// two both would fall into the same cache sets (a transform of 2^19 points
// then runs at half speed). 72 keeps every array on a 64-byte boundary.
constexpr size_t kSplitPad = 72;

// The FFTW functions of one precision.
template <typename T>
struct Fftw;

template <>
struct Fftw<double> {
    static constexpr int kPrecision = 0;
    static void* plan_r2c(int n, double* in, double* out) {
        return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<fftw_complex*>(out), kFlags | FFTW_PRESERVE_INPUT);
    }
    static void* plan_split(int n, double* ri, double* ii, double* ro, double* io) {
        fftw_iodim dim{n, 1, 1};
        return fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, kFlags | FFTW_PRESERVE_INPUT);
    }
    static void run_r2c(void* plan, const double* in, double* out) {
        fftw_execute_dft_r2c(static_cast<fftw_plan>(plan), const_cast<double*>(in),
                             reinterpret_cast<fftw_complex*>(out));
    }
    static void run_split(void* plan, double* ri, double* ii, double* ro, double* io) {
        fftw_execute_split_dft(static_cast<fftw_plan>(plan), ri, ii, ro, io);
    }
    static int alignment_of(const double* p) { return fftw_alignment_of(const_cast<double*>(p)); }
    static void* alloc(size_t bytes) { return fftw_malloc(bytes); }
    static void free(void* p) { fftw_free(p); }
};

template <>
struct Fftw<float> {
    static constexpr int kPrecision = 1;
    static void* plan_r2c(int n, float* in, float* out) {
        return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<fftwf_complex*>(out), kFlags | FFTW_PRESERVE_INPUT);
    }
    static void* plan_split(int n, float* ri, float* ii, float* ro, float* io) {
        fftwf_iodim dim{n, 1, 1};
        return fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, kFlags | FFTW_PRESERVE_INPUT);
    }
    static void run_r2c(void* plan, const float* in, float* out) {
        fftwf_execute_dft_r2c(static_cast<fftwf_plan>(plan), const_cast<float*>(in),
                              reinterpret_cast<fftwf_complex*>(out));
    }
    static void run_split(void* plan, float* ri, float* ii, float* ro, float* io) {
        fftwf_execute_split_dft(static_cast<fftwf_plan>(plan), ri, ii, ro, io);
    }
    static int alignment_of(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)); }
    static void* alloc(size_t bytes) { return fftwf_malloc(bytes); }
    static void free(void* p) { fftwf_free(p); }
};

enum class Kind { RealForward, ComplexSplit };

// Plans by precision, kind and length, made once and kept for the life of the
// process; the lock covers the planner (and only the planner).
std::mutex& planner_lock() {
    static std::mutex lock;
    return lock;
}

std::map<std::tuple<int, Kind, size_t>, void*>& plan_cache() {
    static auto* cache = new std::map<std::tuple<int, Kind, size_t>, void*>();
    return *cache;
}

// Plans are made on scratch arrays from the FFTW allocator, whose alignment
// our own work arrays share; the scratch arrays are freed at once, because the
// plans only ever run on new arrays.
template <typename T>
void* cached_plan(Kind kind, size_t n) {
    std::lock_guard<std::mutex> guard(planner_lock());
    auto& cache = plan_cache();
    const auto key = std::make_tuple(Fftw<T>::kPrecision, kind, n);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const size_t count = 2 * n + 2 + kSplitPad;
    T* a = static_cast<T*>(Fftw<T>::alloc(count * sizeof(T)));
    T* b = static_cast<T*>(Fftw<T>::alloc(count * sizeof(T)));
    void* plan = nullptr;
    if (a && b) {
        const int len = static_cast<int>(n);
        // Split plans see the separation of the work arrays they will run on.
        const size_t sep = n + kSplitPad;
        plan = kind == Kind::RealForward ? Fftw<T>::plan_r2c(len, a, b)
                                         : Fftw<T>::plan_split(len, a, a + sep, b, b + sep);
    }
    Fftw<T>::free(a);
    Fftw<T>::free(b);
    if (plan) cache.emplace(key, plan);
    return plan;
}

template <typename T>
bool overlaps(const T* a, size_t na, const T* b, size_t nb) {
    const std::less<const T*> less;
    return less(a, b + nb) && less(b, a + na);
}

} // namespace

unsigned fft_planner_flags() { return kFlags; }

// ---- AlignedArray ------------------------------------------------------------

template <typename T>
void AlignedArray<T>::Free::operator()(T* p) const {
    std::free(p);
}

template <typename T>
bool AlignedArray<T>::Reset(size_t count) {
    Release();
    if (count == 0) return true;
    if (count > (SIZE_MAX - kAlignment) / sizeof(T)) return false;
    const size_t bytes = (count * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
    T* p = static_cast<T*>(std::aligned_alloc(kAlignment, bytes));
    if (!p) return false;
    data_.reset(p);
    size_ = count;
    return true;
}

// ---- RealDftT ----------------------------------------------------------------

template <typename T>
bool RealDftT<T>::Prepare(size_t n) {
    if (n == n_ && plan_) return true;
    Release();
    if (n == 0 || n > kMaxSize) return false;
    if (!in_.Reset(n) || !out_.Reset(OutputSize(n))) {
        Release();
        return false;
    }
    plan_ = cached_plan<T>(Kind::RealForward, n);
    if (!plan_) {
        Release();
        return false;
    }
    n_ = n;
    return true;
}

template <typename T>
void RealDftT<T>::Release() {
    plan_ = nullptr;
    n_ = 0;
    in_.Release();
    out_.Release();
}

template <typename T>
bool RealDftT<T>::Forward(const T* src, T* dst, bool conjugate) {
    if (!plan_ || !src || !dst) return false;
    const size_t outSize = OutputSize(n_);
    // The plan is out of place on aligned arrays; anything else is staged.
    const T* in = src;
    if (Fftw<T>::alignment_of(src) != 0 || overlaps(src, n_, static_cast<const T*>(dst), outSize)) {
        std::memcpy(in_.Data(), src, n_ * sizeof(T));
        in = in_.Data();
    }
    T* out = Fftw<T>::alignment_of(dst) != 0 ? out_.Data() : dst;
    Fftw<T>::run_r2c(plan_, in, out);
    const T scale = T(1) / static_cast<T>(n_);
    const T imScale = conjugate ? -scale : scale;
    for (size_t k = 0; k < outSize; k += 2) {
        dst[k] = out[k] * scale;
        dst[k + 1] = out[k + 1] * imScale;
    }
    return true;
}

// ---- ComplexFftT -------------------------------------------------------------

template <typename T>
bool ComplexFftT<T>::Prepare(int order) {
    if (order == order_ && plan_) return true;
    Release();
    if (order < 0 || order > kMaxOrder) return false;
    const size_t n = size_t{1} << order;
    if (!in_.Reset(2 * n + kSplitPad) || !out_.Reset(2 * n + kSplitPad)) {
        Release();
        return false;
    }
    plan_ = cached_plan<T>(Kind::ComplexSplit, n);
    if (!plan_) {
        Release();
        return false;
    }
    n_ = n;
    order_ = order;
    return true;
}

template <typename T>
void ComplexFftT<T>::Release() {
    plan_ = nullptr;
    n_ = 0;
    order_ = -1;
    in_.Release();
    out_.Release();
}

// The plan keeps the distance between the real and imaginary arrays it was
// made with, so every transform runs on the work arrays: the input is copied
// in (swapped for the inverse), and the output pass that scales or
// conjugates also copies it out.
template <typename T>
bool ComplexFftT<T>::Run(const T* re, const T* im, bool swapIn) {
    if (!plan_ || !re || !im) return false;
    T* ri = in_.Data();
    T* ii = ri + n_ + kSplitPad;
    std::memcpy(swapIn ? ii : ri, re, n_ * sizeof(T));
    std::memcpy(swapIn ? ri : ii, im, n_ * sizeof(T));
    Fftw<T>::run_split(plan_, ri, ii, out_.Data(), out_.Data() + n_ + kSplitPad);
    return true;
}

template <typename T>
bool ComplexFftT<T>::Forward(const T* re, const T* im, T* outRe, T* outIm, bool conjugate) {
    if (!outRe || !outIm || !Run(re, im, false)) return false;
    const T* ro = out_.Data();
    const T* io = ro + n_ + kSplitPad;
    const T scale = T(1) / static_cast<T>(n_);
    const T imScale = conjugate ? -scale : scale;
    for (size_t k = 0; k < n_; ++k) outRe[k] = ro[k] * scale;
    for (size_t k = 0; k < n_; ++k) outIm[k] = io[k] * imScale;
    return true;
}

template <typename T>
bool ComplexFftT<T>::Inverse(const T* re, const T* im, T* outRe, T* outIm, bool conjugateInput) {
    if (!outRe || !outIm) return false;
    const T* ro = out_.Data();
    const T* io = ro + n_ + kSplitPad;
    if (conjugateInput) {
        // The transform of conj(x) with the + sign is conj of the forward
        // transform of x.
        if (!Run(re, im, false)) return false;
        std::memcpy(outRe, ro, n_ * sizeof(T));
        for (size_t k = 0; k < n_; ++k) outIm[k] = -io[k];
        return true;
    }
    if (!Run(re, im, true)) return false;
    std::memcpy(outRe, io, n_ * sizeof(T));
    std::memcpy(outIm, ro, n_ * sizeof(T));
    return true;
}

template class AlignedArray<double>;
template class AlignedArray<float>;
template class RealDftT<double>;
template class RealDftT<float>;
template class ComplexFftT<double>;
template class ComplexFftT<float>;

// ---- Goertzel ----------------------------------------------------------------

bool goertzel(const double* src, size_t n, double freq, double& re, double& im) {
    if (n == 0 || !src || !(freq >= 0.0 && freq < 1.0)) return false;
    const double w = 2.0 * std::numbers::pi * freq;
    const double c = std::cos(w);
    const double s = std::sin(w);
    const double coeff = 2.0 * c;
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double s0 = src[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // y = s[n-1] - e^(-iw) s[n-2] = sum x[j] e^(iw (n-1-j)); X = e^(-iw (n-1)) y.
    const double yRe = s1 - c * s2;
    const double yIm = s * s2;
    const double cycles = freq * static_cast<double>(n - 1);
    const double a = -2.0 * std::numbers::pi * (cycles - std::floor(cycles));
    const double cr = std::cos(a), ci = std::sin(a);
    re = yRe * cr - yIm * ci;
    im = yRe * ci + yIm * cr;
    return true;
}

} // namespace plat::dsp
