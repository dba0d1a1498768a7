#include "system/threads/RepeatingTask.h"

RepeatingTask::RepeatingTask() : worker_([this] { Loop(); }) {}

RepeatingTask::~RepeatingTask() {
    RequestStop();
    // The worker's destructor waits until the loop has returned.
}

bool RepeatingTask::Start(Callback task, Callback onEnd, bool keepTriggers) {
    if (started_) {
        // A loop waiting for a trigger would never see the stop event alone:
        // wake it and wait for it. Triggers meant for the old loop are dropped.
        RequestStop();
        worker_.Stop(plat::kInfinite);
        trigger_.Reset();
    }
    started_ = true;
    task_ = std::move(task);
    onEnd_ = std::move(onEnd);
    keepTriggers_ = keepTriggers;
    return worker_.Start();
}

void RepeatingTask::Trigger() { trigger_.Set(); }

void RepeatingTask::RequestStop() {
    worker_.RequestStop();
    trigger_.Set();
}

bool RepeatingTask::Stop(uint32_t ms) {
    // Stop first, then the wake-up: woken before the stop, the loop would run the task once more.
    RequestStop();
    return worker_.Stop(ms);
}

bool RepeatingTask::IsFinished() const { return !worker_.IsThreadAlive() || !worker_.ShouldRun(); }

void RepeatingTask::Loop() {
    try {
        while (worker_.ShouldRun()) {
            trigger_.Wait(plat::kInfinite);
            if (!worker_.ShouldRun()) break;
            if (task_) task_();
            if (!keepTriggers_) trigger_.Reset();
        }
    } catch (...) {
        // The end callback still runs; the worker logs the exception.
        if (onEnd_) onEnd_();
        throw;
    }
    if (onEnd_) onEnd_();
}
