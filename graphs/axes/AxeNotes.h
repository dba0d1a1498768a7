#pragma once
// The abscissa of a data buffer as a list of named points: a value and a text
// for each point (equally spaced times or frequencies, order numbers, octave
// band centres). The exports write their first column from it, so it stays
// free of drawing.
#include <memory>
#include <string>
#include <vector>

namespace k2200 {

class AxeNotes {
public:
    virtual ~AxeNotes() = default;
    virtual bool IsValid(unsigned index) const = 0;
    virtual double GetValue(unsigned index) const = 0;
    virtual std::string GetText(unsigned index) const = 0;

    unsigned count = 0;
    std::string name;
    std::string unit;
};

// start + index * step, written with 6 significant digits.
class AxeNotesCommon : public AxeNotes {
public:
    bool IsValid(unsigned index) const override { return index < count; }
    double GetValue(unsigned index) const override;
    std::string GetText(unsigned index) const override;

    double start = 0;
    double step = 1;
};

// Octave band centres, written as the band labels of the bands per octave.
class AxeNotesOctave : public AxeNotes {
public:
    bool IsValid(unsigned index) const override { return index < count && index < frequencies.size(); }
    double GetValue(unsigned index) const override;
    std::string GetText(unsigned index) const override;

    int bandsPerOctave = 1;
    std::vector<double> frequencies;
};

// Order numbers; index 0 is the half order, valid only when it is included.
class AxeNotesOrda : public AxeNotes {
public:
    bool IsValid(unsigned index) const override { return index < count && (index != 0 || halfOrder); }
    double GetValue(unsigned index) const override { return index; }
    std::string GetText(unsigned index) const override;

    bool halfOrder = false;
};

// What the notes need of a buffer's abscissa.
struct AxeAbscissa {
    enum Kind { kNone = 0, kTime = 1, kFrequency = 2, kOrders = 3, kOctaveBands = 4, kQuefrency = 5 };
    int kind = kNone;
    unsigned pointCount = 0;   // values per record (time, frequency, quefrency)
    double start = 0;          // abscissa of the first value
    double step = 1;           // abscissa distance of two values
    unsigned highestOrder = 0; // orders
    bool halfOrder = false;
    int bandsPerOctave = 1;           // octave bands
    std::vector<double> bandCentres;  // one per band
};

// The notes of the abscissa's kind; any unknown kind gives plain points with
// no name and no unit.
std::unique_ptr<AxeNotes> CreateAxeNotes(const AxeAbscissa& abscissa);

} // namespace k2200
