// A module screen's own channel sensors over the instrument's, and the tacho
// and record-analysis start checks before a measurement.
#include "app/screens/ScreenModul.h"
#include "app/screens/ScreenSources.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"

// Each stored sensor is copied to keptSensors_ just before the module's sensor replaces it, so
// entry i of the list belongs to channel i and RestoreChannelSensors can write the list back by
// index. The list must be empty on entry, or the indexes no longer match. The loop ends at the
// shorter of the array and the channel table, and at the first channel without a stored sensor.
void ScreenModul::ApplyModuleSensors(const k2200::Sensor* sensors, unsigned count) {
    Instrument& instrument = Instrument::Global();
    instrument.ResetActiveMeasSettings();
    // A null array still resets the active settings but keeps no copies, so the later restore
    // returns at once.
    if (!sensors) return;
    for (unsigned i = 0; i < count && i < instrument.GetAcChannelTotal(); ++i) {
        const k2200::Sensor* own = instrument.GetStoredAcChannel(i);
        if (!own) break;
        keptSensors_.push_back(*own);
        instrument.SetStoredAcChannel(i, &sensors[i]);
    }
}

// previous is an output: it receives the sensors in force now, before the kept ones overwrite
// them.
void ScreenModul::RestoreChannelSensors(k2200::Sensor* previous, unsigned count) {
    if (keptSensors_.empty()) return;
    Instrument& instrument = Instrument::Global();
    for (unsigned i = 0; previous && i < count; ++i)
        if (const k2200::Sensor* now = instrument.GetStoredAcChannel(i)) previous[i] = *now;
    for (size_t i = 0; i < keptSensors_.size() && i < instrument.GetAcChannelTotal(); ++i)
        instrument.SetStoredAcChannel(static_cast<uint32_t>(i), &keptSensors_[i]);
    // Follows the write-back, so the boards are set with the instrument's own sensors in place.
    SetBoardChannels(this);
    keptSensors_.clear();
}

void ScreenModul::AskRecordAnalysisStart(bool again) {
    Instrument& instrument = Instrument::Global();
    // Only a recording stopped part-way has a choice: one at its start or at
    // its end starts from the beginning anyway.
    if (!instrument.AnyRecording() || instrument.AllRecordingsAtStart() || !instrument.AnyRecordingUnfinished())
        return;
    int32_t mode = kRecordStartContinue;
    if (!again) {
        mode = InstrumentGlobals::Global().recPlayStart;
        if (mode == kRecordStartAsk) {
            const k2200::texts::GlobalDlgSection& t = k2200::texts::GlobalDlg;
            CMsgDlg box(t.RecAnalysisStart, msgbits::kCustom40000 | msgbits::kCustom80000 | msgbits::kCustom100000, 0,
                        std::string());
            box.customCaption40000 = &t.RecAnalysisStartAgain;
            box.customCaption80000 = &t.RecAnalysisStartBegin;
            box.customCaption100000 = &t.RecAnalysisStartContinue;
            // An answer other than the first two buttons counts as continue.
            const int answer = box.DoModal();
            mode = answer == msgbits::kCustom40000 ? kRecordStartAgain
                   : answer == msgbits::kCustom80000 ? kRecordStartBegin
                                                     : kRecordStartContinue;
        }
    }
    instrument.SetReplayModeAll(mode);
}

// Returns 1 when the start may go on. The box's answer is not used: OK and Cancel both give 0.
int ScreenModul::CheckTachoPulses() {
    if (!Instrument::Global().AnyFractionalTachoPulses()) return 1;
    CMsgDlg box(k2200::texts::Messages.TachoPulsesPerRotationInvalidValue, msgbits::kOk | msgbits::kCancel, 0,
                std::string());
    box.DoModal();
    return 0;
}
