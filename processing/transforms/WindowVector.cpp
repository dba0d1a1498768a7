/*
 * Holds window coefficients and multiplies records by them. Each setter sizes the vector through
 * Resize and then fills it, while a rectangular window is expressed as length 0. Apply compares
 * the record's length with the vector's, so the setter must have been given the same count as the
 * record that follows.
 */
#include "processing/transforms/WindowVector.h"

#include <new>

#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/WindowShapes.h"
#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

bool WindowVector::Resize(int n) {
    if (n < 0) {
        // Only the length is dropped here; the array and its capacity stay for later use.
        length_ = 0;
        return false;
    }
    // The kept array still holds its old coefficients, so the caller has to fill it after
    // resizing.
    if (n <= capacity_) {
        length_ = n;
        return true;
    }
    // Frees the old array before asking for the larger one, and leaves length and capacity at 0
    // should the request fail.
    Release();
    values_.reset(new (std::nothrow) double[static_cast<size_t>(n)]);
    if (!values_) return false;
    length_ = capacity_ = n;
    return true;
}

void WindowVector::Release() {
    values_.reset();
    length_ = capacity_ = 0;
}

void WindowVector::Set(const k2200::SpecWindowSettings& settings, int count, double dt, int origin) {
    // No coefficients are computed for a rectangular window; the array is kept for the next window
    // that needs it.
    if (settings.kind == k2200::WinRectangular) {
        SetRectangular();
        return;
    }
    if (Resize(count)) settings.Fill(values_.get(), count, dt, origin);
}

void WindowVector::SetPeriodic(const k2200::SpecWindowSettings& settings, int count) {
    Set(settings, count > 0 ? count + 1 : count, 0.0, 0);
    // For 64 points, 65 coefficients are computed and the last one is hidden by the shorter
    // length. The length differs from count + 1 when the window is rectangular or the allocation
    // failed, and it then stays 0.
    if (count > 0 && length_ == count + 1) length_ = count;
}

void WindowVector::SetHanning(int count) {
    if (Resize(count)) k2200::window_hanning(values_.get(), count);
}

void WindowVector::SetFlatTop(int count) {
    if (Resize(count)) k2200::window_flat_top(values_.get(), count);
}

// no program calls this: the processors set their windows from the window settings (Set)
void WindowVector::SetExponential(int count, int start, double factor) {
    if (Resize(count)) k2200::window_exponential(values_.get(), count, start, factor);
}

// no program calls this: the processors set their windows from the window settings (Set)
void WindowVector::SetGate(int count, int start, int length) {
    if (Resize(count)) k2200::window_gate(values_.get(), count, start, length);
}

void WindowVector::Apply(const double* src, double* dst, int n) const {
    if (n <= 0) return;
    // Even without weighting dst has to receive the record, so the values are copied. ApplyInPlace
    // has nothing to do in that case.
    if (length_ == 0)
        plat::dsp::copy(src, dst, static_cast<size_t>(n));
    else if (n == length_)
        plat::dsp::mul(src, values_.get(), dst, static_cast<size_t>(n));
}

void WindowVector::ApplyInPlace(double* values, int n) const {
    if (length_ > 0 && n == length_) plat::dsp::mul_inplace(values_.get(), values, static_cast<size_t>(n));
}

} // namespace SignalAnalysis
