// The analyser measuring the program's demo project (a spectrum and an
// overall value in g) from a WAV file of the WAV folder, chosen by the
// settings as a user does: files another tool wrote (PCM or IEEE float, with
// or without the channel information), the measured values against the
// signal's own RMS, and what the user and the log learn when the file's
// channels cannot give g.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/units/Unit.h"
#include "engine/meas/RunnerBindings.h"
#include "engine/recordings/StoredRecording.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/support/WavBytes.h"

namespace {

using apptest::AppRig;
using testsupport::WavSpec;
namespace texts = k2200::texts;

constexpr uint32_t kRate = 8192;
constexpr uint32_t kSeconds = 4;
constexpr double kHz = 100.0;

// A sine of that amplitude in full-scale units, kSeconds long.
std::vector<double> sine(double amplitude) {
    std::vector<double> v(kRate * kSeconds);
    for (size_t i = 0; i < v.size(); ++i) v[i] = amplitude * std::sin(2 * M_PI * kHz * double(i) / kRate);
    return v;
}

double rms(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum / double(v.size()));
}

// The program with the demo project and slot 0 playing name from the WAV folder.
struct WavRig {
    WavRig(const std::string& name, const std::string& bytes)
        : rig("[globals]\r\nfacelift=0\r\n[SIGNAL SOURCE 0]\r\ntype=4\r\nname=" + name + "\r\n", [&] {
              // The program's start-up installs the WAV opener.
              InstallPlayedRecordings();
              std::filesystem::create_directories(AppPaths::WavDir());
              testsupport::WriteFile(AppPaths::WavDir() + "/" + name, bytes);
              std::filesystem::create_directories(AppPaths::AnalyserDir());
              EXPECT_EQ(SignalAnalysis::CreateSpectrumPlaceProject(AppPaths::AnalyserDir(), "Demo"), 0);
          }) {
        EXPECT_TRUE(rig.Open());
        rig.OpenModule(1, "Demo");
        screen = rig.ModuleAs<ScreenModulAnalyser>();
    }
    // One run to the end of the file's first readings; the two buffers.
    std::vector<k2200::DataBuffer*> Measure() {
        std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
        rig.Key(plat::VK_RETURN);
        EXPECT_TRUE(rig.WaitUntil([&] {
            return std::all_of(buffers.begin(), buffers.end(), [](k2200::DataBuffer* b) { return apptest::HasData(b); });
        }));
        rig.Key(plat::VK_ESCAPE);
        EXPECT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        return buffers;
    }
    AppRig rig;
    ScreenModulAnalyser* screen = nullptr;
};

// The spectrum's highest line lies at the tone; the overall value is the
// tone's RMS in g within 1 %.
void ExpectTone(const std::vector<k2200::DataBuffer*>& buffers, double rmsG) {
    ASSERT_EQ(buffers.size(), 2u);
    {
        k2200::DataBuffer& spec = *buffers[0];
        std::lock_guard<std::recursive_mutex> guard(spec.Mutex());
        ASSERT_GT(spec.valueCount, 10);
        const double* v = spec.values;
        const int top = int(std::max_element(v, v + spec.valueCount) - v);
        EXPECT_NEAR(top * spec.GetLineSpacing(), kHz, 2 * spec.GetLineSpacing());
    }
    auto* overall = dynamic_cast<k2200::DataBufferStatic*>(buffers[1]);
    ASSERT_NE(overall, nullptr);
    EXPECT_NEAR(overall->value, rmsG, 0.01 * rmsG);
}

TEST(AnalyserWavSource, FloatFilesMeasureTheirValues) {
    // 10 g peak at 100 Hz through a 100 mV/g sensor: 1000 mV peak.
    const double peakMv = 1000.0, mvPerG = 100.0;
    struct Case {
        const char* what;
        WavSpec spec;
    };
    auto floats = [&](WavSpec w) {
        w.rate = kRate;
        w.info = {{2000.0, mvPerG, "g"}};
        return w;
    };
    const Case cases[] = {
        {"float32 with channel information", floats(testsupport::wav_plain(3, 1, 32))},
        {"extensible float64 with channel information",
         floats(testsupport::wav_extensible(testsupport::kWavFloatGuid, 1, 64))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> signal = sine(peakMv / c.spec.info[0].scale);
        WavRig t("tone.wav", testsupport::WavBytes(c.spec, signal));
        ASSERT_NE(t.screen, nullptr);
        EXPECT_EQ(t.rig.dialog->ModuleScreen(), t.screen);
        ExpectTone(t.Measure(), rms(signal) * c.spec.info[0].scale / mvPerG);
    }
}

TEST(AnalyserWavSource, ChannelsWithoutUnitTellWhyAndMeasureOnceTheSensorIsSet) {
    // Another tool's files: no channel information, so the channel is in mV
    // (sensor 1 mV/mV) and the demo project's measurements in g cannot be
    // made from it. A float's 1.0 and the largest PCM code both stand for
    // the board's full scale, 13800 mV.
    const double peakMv = 1000.0, mvPerG = 100.0;
    struct Case {
        const char* what;
        uint16_t tag, bits;
        bool user;  // message boxes answered by a user, else the headless program's safe answers
    };
    const Case cases[] = {
        {"pcm16, headless", 1, 16, false},
        {"float32, a user", 3, 32, true},
    };
    const std::string why[] = {"spectrum in g is not available for sensor unit (mV-ch1)",
                               "overall in g is not available for sensor unit (mV-ch1)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavSpec w = testsupport::wav_plain(c.tag, 1, c.bits);
        w.rate = kRate;
        const std::vector<double> signal = sine(peakMv / 13800.0);
        WavRig t("plain.wav", testsupport::WavBytes(w, signal));
        ASSERT_NE(t.screen, nullptr);
        EXPECT_TRUE(t.rig.log.Contains("wav plain.wav: no channel information, 1 channels of full scale 13800 mV, "
                                       "sensors 1 mV/mV"));
        if (c.user) t.rig.Boxes();
        t.rig.Key(plat::VK_RETURN);
        EXPECT_FALSE(t.screen->IsMeasuring());
        // Each graph's refusal with its reason, in the log as well.
        for (int g = 0; g < 2; ++g) {
            const std::string caption = texts::Messages.Error + " (" + texts::Analyzer.Graph + " " +
                                        std::to_string(g + 1) + ")";
            if (c.user) {
                const auto& seen = t.rig.Boxes().seen;
                const auto box = std::find_if(seen.begin(), seen.end(),
                                              [&](const apptest::SeenBox& b) { return b.caption == caption; });
                ASSERT_NE(box, seen.end()) << caption;
                EXPECT_EQ(box->text, why[g]);
            }
            EXPECT_TRUE(t.rig.log.Contains(std::string("meas ") + (g ? "overall" : "spectrum") +
                                           " not measured (BUFFER_ERROR_SENSOR_SETTINGS): " + why[g]))
                << why[g];
        }
        if (c.user) {
            EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.NoMeasurableGraph));
        }

        // What to do: give the WAV channel its sensor, as the sensor screen does.
        k2200::Sensor sensor = *Instrument::Global().GetAcChannel(0);
        sensor.unit = k2200::kG;
        sensor.sensitivity = float(mvPerG);
        Instrument::Global().SetAcChannel(0, &sensor);
        ExpectTone(t.Measure(), rms(signal) * 13800.0 / mvPerG);
    }
}

} // namespace
