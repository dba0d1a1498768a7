#pragma once
// Turns the readings of two displacement probes A and B, mounted at two angles
// around a shaft, into the shaft's position x, y. Each probe reads the
// displacement along its own direction (the angle counted from +y towards +x)
// with the sign reversed, so
//     x = (vB·cos A − vA·cos B) / S,   y = (vA·sin B − vB·sin A) / S,
// S = sin(A − B). Sines, cosines and S are computed once at set-up.
//
// The orbit and Smax processors bind their two sample arrays with Init and
// convert whole records; the centre-line processor sets the angles only and
// converts single pairs. No lock: one converter serves one processor.
#include <cstdint>

class OrbitConverter {
public:
    OrbitConverter() = default;
    virtual ~OrbitConverter() = default;

    // Probes at these angles (degrees) span an x-y frame: they do not lie on
    // one line through the shaft (equal, or a multiple of 180 degrees apart).
    static bool GivesFrame(double angleA, double angleB);
    // Point set-up: drops the bound arrays, stores the angles (degrees) with
    // their sines, cosines and S; false when they give no frame (GivesFrame).
    bool SetAngles(double angleA, double angleB);
    // Block set-up: drops the bound arrays; false for a missing input (the
    // angles then keep their values) or angles without a frame (nothing is
    // bound, so Convert writes nothing). Otherwise binds the two
    // arrays of count samples, which stay the caller's and must outlive the
    // conversions.
    bool Init(const double* inputA, const double* inputB, uint32_t count, double angleA, double angleB);
    // Converts the first n samples of the bound arrays (at most the bound
    // count) into x and y, which overlap neither input. Writes nothing without
    // a successful Init.
    void Convert(double* x, double* y, uint32_t n) const;
    // One pair; needs only the angles. After a refused set-up the results
    // are meaningless (infinities or huge values): callers check the set-up.
    void ConvertPoint(double valueA, double valueB, double& x, double& y) const;
    // Drops the bound arrays; the angles stay.
    void Release();
    void Free() { Release(); }

    uint32_t Count() const { return count_; }
    double Determinant() const { return det_; }

private:
    bool SetAnglePart(double angleA, double angleB);

    double angleA_ = 0.0;
    double angleB_ = 0.0;
    double sinA_ = 0.0;
    double cosA_ = 0.0;
    double sinB_ = 0.0;
    double cosB_ = 0.0;
    double det_ = 0.0;
    uint32_t count_ = 0;
    const double* inputA_ = nullptr;
    const double* inputB_ = nullptr;
};
