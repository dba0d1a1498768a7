#include "system/threads/Processor.h"

#include <gtest/gtest.h>

#include "tests/support/Eventually.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/AppLogCapture.h"

using namespace std::chrono_literals;

namespace {


// A job whose body the test gives; Ask is reachable from the test.
class ScriptedJob : public Processor {
public:
    std::function<void(ScriptedJob&)> body;
    std::atomic<int> stops{0};
    using Processor::Ask;

    void Run() override {
        if (body) body(*this);
    }
    void OnStop() override { ++stops; }
};

// What the interface thread would do: takes the notices the job posts.
class NoticeBox {
public:
    void Post() {
        std::lock_guard guard(lock_);
        ++notices_;
        changed_.notify_all();
    }
    // Up to the suite's bound.
    bool WaitFor(int count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, testsupport::WaitBound(), [&] { return notices_ >= count; });
    }
    int Count() {
        std::lock_guard guard(lock_);
        return notices_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int notices_ = 0;
};

} // namespace

TEST(ProcessorThreads, PercentIsDoneOverTotalIn64Bits) {
    struct Case {
        uint64_t total, done;
        int percent;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 7, 0},
        {3, 1, 33},
        {3, 3, 100},
        {1ull << 41, 1ull << 40, 50},
        {10, 25, 250}, // an overrun shows as it is; the bar clamps its fill
    };
    ScriptedJob job;
    for (const Case& c : cases) {
        job.SetTotal(c.total);
        job.SetDone(c.done);
        EXPECT_EQ(job.GetPercent(), c.percent) << c.done << "/" << c.total;
    }
}

TEST(ProcessorThreads, ThrowingJobEndsAndIsLogged) {
    testsupport::AppLogCapture log;
    ScriptedJob job;
    job.body = [](ScriptedJob&) { throw std::runtime_error("disc gone"); };
    ASSERT_TRUE(job.Start());
    EXPECT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
    EXPECT_TRUE(log.Contains("disc gone"));
    // It can run again.
    job.body = nullptr;
    EXPECT_TRUE(job.Start());
    EXPECT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
}

TEST(ProcessorThreads, StartWhileRunningIsRefused) {
    ScriptedJob job;
    job.body = [](ScriptedJob& j) {
        while (j.KeepRunning()) std::this_thread::sleep_for(1ms);
    };
    ASSERT_TRUE(job.Start());
    EXPECT_FALSE(job.Start());
    job.Stop();
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(job.stops, 1);
}

TEST(ProcessorThreads, QuestionWithoutNotifierIsAnsweredZeroAtOnce) {
    ScriptedJob job;
    std::atomic<int> answer{-1};
    job.body = [&](ScriptedJob& j) { answer = j.Ask("Copy", 0x8 | 0x4, "text"); };
    ASSERT_TRUE(job.Start());
    EXPECT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
    EXPECT_EQ(answer, 0);
}

TEST(ProcessorThreads, QuestionIsHandedOverAndAnsweredFromAnotherThread) {
    ScriptedJob job;
    NoticeBox box;
    std::atomic<int> nested{-1}, answer{-1};
    job.SetNotify([&] {
        // A second question while one is pending is answered 0 at once.
        nested = job.Ask("again", 0x20, "");
        box.Post();
    });
    job.body = [&](ScriptedJob& j) {
        answer = j.Ask("File exists", 0x800 | 0x2000, "a.dat");
        if (answer == 0x2000) j.SetDone(j.GetQuestionCaption() == "b.dat" ? 1 : 0);
    };
    job.SetTotal(1);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(box.WaitFor(1));
    EXPECT_TRUE(job.IsQuestionPending());
    const Processor::Question q = job.GetQuestion();
    EXPECT_EQ(q.caption, "File exists");
    EXPECT_EQ(q.buttons, 0x2800);
    EXPECT_EQ(q.text, "a.dat");
    job.SetQuestionCaption("b.dat");
    job.SetAnswer(0x2000);
    EXPECT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(answer, 0x2000);
    EXPECT_EQ(job.GetPercent(), 100);
    EXPECT_FALSE(job.IsQuestionPending());
    // An answer with no question waiting is ignored.
    job.SetAnswer(0x8);
    EXPECT_FALSE(job.IsQuestionPending());
}

TEST(ProcessorThreads, StopWakesAWaitingQuestionAndLaterQuestionsAreNotPosted) {
    ScriptedJob job;
    NoticeBox box;
    std::atomic<int> first{-1}, second{-1};
    job.SetNotify([&] { box.Post(); });
    job.body = [&](ScriptedJob& j) {
        first = j.Ask("Overwrite?", 0x8 | 0x4, "");
        second = j.Ask("Overwrite?", 0x8 | 0x4, "");
    };
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(box.WaitFor(1));
    job.Stop(); // returns only after Run has ended
    EXPECT_FALSE(job.IsRunning());
    EXPECT_FALSE(job.KeepRunning());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(box.Count(), 1);
    EXPECT_EQ(job.stops, 1);
}
