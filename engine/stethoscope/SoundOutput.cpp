#include "engine/stethoscope/SoundOutput.h"

#include <atomic>
#include <mutex>

#include "core/log/Logger.h"

namespace {

std::mutex& factory_lock() {
    static std::mutex lock;
    return lock;
}

SoundOutputFactory& factory() {
    static SoundOutputFactory f;
    return f;
}

} // namespace

void SetSoundOutputFactory(SoundOutputFactory f) {
    std::lock_guard guard(factory_lock());
    factory() = std::move(f);
}

std::unique_ptr<SoundOutput> MakeSoundOutput() {
    SoundOutputFactory f;
    {
        std::lock_guard guard(factory_lock());
        f = factory();
    }
    std::unique_ptr<SoundOutput> output = f ? f() : nullptr;
    if (!output) output = std::make_unique<NullSoundOutput>();
    return output;
}

bool NullSoundOutput::Init(int32_t, double, int32_t, const double*, double, const double*, double, bool,
                           AudioError& error) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) k2200::app_log().Log(0, "Sound output: no audio player installed, nothing is played");
    error.code = 1;
    error.text = "no sound output";
    return false;
}
