#pragma once
// Buffers of frequency-response readings (type 11): the record lives in the
// signal views of FrespViews; graphs reach the views through the view
// operations below. DataBufferFrf holds the transfer function of output over
// input, DataBufferPas the output spectrum referred to the input channel.
#include <memory>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/FrespViews.h"
#include "core/buffers/IndexWindow.h"

namespace k2200 {

class DataBufferFresp : public DataBuffer {
public:
    bool IsTransferFunction() const override { return true; }
    bool HasArrayRecords() const override { return true; }
    void GetSignalViews(std::vector<std::shared_ptr<SignalView>>& out) const override;
    void GetShownViews(std::vector<std::shared_ptr<SignalView>>& out) const override;
    std::vector<double*> GetDataArrays() const override { return views_.DataArrays(); }
    SignalView* GetMainView() const override { return views_.MainView(); }
    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t count) const override;
    uint32_t WriteData(Stream& stream) override;
    // Seek, units of the entry, n lines; the time views zero-filled. False
    // (views emptied, no data) when the seek or a read fails.
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    bool HasSignal() const override { return true; }
    uint32_t GetSignalCount() const override { return ValueCount(); }
    bool LoadReference(const std::string&) override { return true; }
    void CopyIndexWindow(const DataBuffer* other) override;
    void SetupViews(bool phaseAgainstRotation) override;
    void ApplyDisplaySettings(const GraphPropertiesGlobals& globals) override;

    // The view operations: by number (56-59, 69-88), channel 0 resized to n
    // (60-68), the main display transform (89).
    SignalView* View(int op) const { return views_.View(op); }
    double* ResizeData(int op, size_t n) { return views_.ResizeData(op, n); }
    TransformAmplDisplayUnit* MainDisplayTransform() { return views_.MainDisplayTransform(); }
    // The time views and amplitude spectra zero-filled for the record's lines.
    void ResetSignalViews() { views_.ResetSignalViews(); }
    FrespViews& Views() { return views_; }

    // What the display takes from the cell's graph settings: the
    // frequency-response view, the y axis kind as the display scale, the
    // detection type and the force/motion form.
    FrespViews::Display DisplayOf() const;

    IndexWindow secondWindow;

protected:
    explicit DataBufferFresp(FrespViews::Form form);

private:
    std::vector<std::shared_ptr<SignalView>> Shared(const std::vector<SignalView*>& views) const;
    FrespViews views_;
};

class DataBufferFrf : public DataBufferFresp {
public:
    DataBufferFrf() : DataBufferFresp(FrespViews::Form::Frf) {}
};

class DataBufferPas : public DataBufferFresp {
public:
    DataBufferPas() : DataBufferFresp(FrespViews::Form::Pas) {}
};

} // namespace k2200
