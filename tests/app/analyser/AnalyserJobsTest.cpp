// The analyser's copy and export jobs under a scripted host that answers
// their questions: projects copied between folders with the answers Skip,
// Rewrite, Rename and Cancel to an existing target, unreadable and structured
// projects passed over, copies that hold the tree and no data, places written
// out as projects, names that are no plain entry asked instead of joined, and
// the buffer export that leaves nothing behind on failure and no marker on
// success.
#include "app/analyser/AnalyserJobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/BumpTestSettings.h"
#include "core/files/SafeFiles.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/texts/AnalyzerExportSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MsgDlg.h"

// Named: the unity build puts this file beside others with the same short names.
namespace jobs_test {

namespace fs = std::filesystem;
namespace texts = k2200::texts;
using k2200::k2200_item;
using k2200::ProjectAnalyser;

// One scripted reply: the button bit passed to SetAnswer, and a name that is read when the bit is
// kRename.
struct Answer {
    int bit;
    std::string name;  // the rename answer
};

// Runs a job to its end, answering each question from the script (then
// Cancel) and keeping the questions asked.
class Host {
public:
    // A host without a script answers Cancel to whatever comes, so a test that expects no question
    // still ends and then fails on the recorded caption.
    Host() = default;
    Host(std::initializer_list<Answer> answers) : answers_(answers) {}
    explicit Host(std::vector<Answer> answers) : answers_(std::move(answers)) {}
    // Works as the person at the dialog: the callback reads the question, records it and answers
    // before it returns. It is set before Start so that the first question cannot be missed. A
    // failed ASSERT here leaves Run and not the calling test.
    void Run(Processor& job) {
        job.SetNotify([this, &job] {
            const Processor::Question q = job.GetQuestion();
            std::lock_guard lock(mutex_);
            asked.push_back(q.caption);
            buttons.push_back(q.buttons);
            // next_ moves on when a scripted answer is taken. Once the script is used up the reply
            // is Cancel, so one question too many stops the job instead of hanging it.
            const Answer a = next_ < answers_.size() ? answers_[next_++] : Answer{msgbits::kCancel, {}};
            // The new name travels in the question's caption and has to be there before SetAnswer,
            // since the answer is what lets the job carry on and read it.
            if (a.bit == msgbits::kRename) job.SetQuestionCaption(a.name);
            job.SetAnswer(a.bit);
        });
        ASSERT_TRUE(job.Start());
        // The tests read asked and buttons without the lock, which is sound because Run returns
        // normally only after the job has stopped.
        ASSERT_TRUE(testsupport::Eventually([&job] { return !job.IsRunning(); }));
        // The callback holds references to this host and the job, so it is taken out again before
        // either goes out of scope.
        job.SetNotify({});
    }
    // asked and buttons grow together: the same index in both belongs to the same question.
    std::vector<std::string> asked;
    std::vector<int> buttons;

private:
    std::vector<Answer> answers_;
    size_t next_ = 0;
    // Guards the script position and both records while a question is being answered.
    std::mutex mutex_;
};

// The expected captions are put together from the same text sections the application uses, so a
// reworded text does not break the tests.
std::string Exists(const std::string& name) { return k2200::FormatText(texts::Common, texts::Common.Exists, name); }
// Two lines: the name that failed, then the text of the error code.
std::string CannotOpen(const std::string& name, int code) {
    return k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotOpen, name) + "\n" +
           k2200::InterfaceErrorToText(code);
}
// Built like CannotOpen, but the second line is a finished reason instead of a code.
std::string CannotExport(const std::string& name, const std::string& why) {
    return k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotExport, name) + "\n" + why;
}

// Lists one level, without descending. A missing folder and a plain file both give an empty set,
// so an empty result does not show that the folder exists.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> out;
    if (!fs::is_directory(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// The names of the items of a stored project, in order.
std::vector<std::string> ItemNames(const std::string& folder, const std::string& name) {
    // Loads the project afresh from disc, so the names are those that were stored. A project that
    // does not load gives an empty list.
    ProjectAnalyser p;
    std::vector<std::string> out;
    if (p.Load(folder, name, true) != 0) return out;
    for (const k2200_item* item : p.GetItems()) out.push_back(item->GetName());
    return out;
}

// Source and target are sibling folders in one temporary folder, so a name beginning with "../"
// that got joined to either would land where the tests can look for it.
class AnalyserCopyJobs : public ::testing::Test {
protected:
    // Also called by hand from the table test, which removes both folders between its cases.
    void SetUp() override {
        fs::create_directories(from);
        fs::create_directories(to);
    }
    // A flat project whose measurements are checked and hold data, a
    // reference and a history folder.
    void MakeMeasured(const std::string& name) {
        ASSERT_EQ(apptest::MakeFlatProject(from, name,
                                           {{"spectrum", k2200::DataType::Spec, false, 0, false, 1},
                                            {"overall", k2200::DataType::Wideband, false, 0, false, 1}}),
                  0);
        // These files stand for what a copy must leave behind. Their contents are plain words,
        // since the tests look at whether they are carried over and not at what they hold.
        const fs::path p = fs::path(from) / name;
        fs::create_directories(p / "data");
        testsupport::WriteFile((p / "data" / "Data_00002.bin").string(), "readings");
        fs::create_directories(p / "2022_01_01_10_00_00");
        testsupport::WriteFile((p / "references").string(), "refs");
    }
    void RunCopier(const std::vector<std::string>& names, Host& host, AnalyzerCopier& job) {
        // Without a pause at its end the job stops at once and Host::Run does not have to wait for
        // it.
        job.endPauseMs = 0;
        job.Setup(names, from, to);
        host.Run(job);
    }

    // Declared before from and to, whose initialisers call it; members are initialised in the
    // order they are declared.
    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    const std::string from = dir.File("analyser");
    const std::string to = dir.File("runup");
};

TEST_F(AnalyserCopyJobs, UnreadableProjectSkippedTheOthersCopiedAndAllCounted) {
    MakeMeasured("A");
    fs::create_directories(fs::path(from) / "B");
    testsupport::WriteFile(from + "/B/script", "no project");
    MakeMeasured("C");
    // One answer for one expected question. A further question would get Cancel and end the job,
    // and the check of the target's entries would show it.
    Host host{{msgbits::kSkip, {}}};
    AnalyzerCopier job;
    RunCopier({"A", "B", "C"}, host, job);
    ASSERT_EQ(host.asked.size(), 1u);
    // rfind from position 0 is a test for a prefix. It pins the first line of the caption and
    // leaves the error text after the line break open.
    EXPECT_EQ(host.asked[0].rfind(k2200::FormatText(texts::AnalyzerExport, texts::AnalyzerExport.CannotOpen, "B") +
                                      "\n",
                                  0),
              0u)
        << host.asked[0];
    // Rewrite and Rename are not offered, because another target does not help with a source that
    // cannot be read.
    EXPECT_EQ(host.buttons[0], msgbits::kSkip | msgbits::kCancel);
    EXPECT_EQ(Entries(to), (std::set<std::string>{"A", "C"}));
    // A skipped project counts as done: two copied and one skipped out of three make 100.
    EXPECT_EQ(job.GetPercent(), 100);
    // The source is never touched.
    EXPECT_EQ(testsupport::ReadFile(from + "/A/data/Data_00002.bin"), "readings");
}

TEST_F(AnalyserCopyJobs, CopyHoldsTheTreeAndSettingsButNoData) {
    MakeMeasured("A");
    Host host;
    AnalyzerCopier job;
    RunCopier({"A"}, host, job);
    // Nothing of that name lies in the target, so the copy needs no answer.
    EXPECT_TRUE(host.asked.empty());
    const fs::path copy = fs::path(to) / "A";
    // No data, references or history: the project file, its summary and its limits.
    for (const std::string& entry : Entries(copy))
        EXPECT_TRUE(entry == "script" || entry == "info" || entry == "scriptex") << entry;
    // Compares the order of the items as well as their names.
    EXPECT_EQ(ItemNames(to, "A"), ItemNames(from, "A"));
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(to, "A", true), 0);
    for (const k2200_item* item : p.GetItems()) {
        if (item->Kind() == k2200::kItemMeasurement) {
            // The source's measurements were made as checked, so a status of 0 shows that the copy
            // resets the check result and does not just carry the cell over.
            EXPECT_EQ(item->Cell().status, 0u) << item->GetName();
        }
    }
    EXPECT_FALSE(ProjectAnalyser::ProjectHasData(to, "A"));
}

TEST_F(AnalyserCopyJobs, AnswersToAnExistingTarget) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        // Each name here must load as a project with the source's items. The kept "A" is left out
        // because it is a bare folder and no project.
        std::set<std::string> copiedFresh;  // targets holding the new copy
        bool oldKept;                       // the existing "A" unchanged
        std::set<std::string> entries;
    };
    // For the rename row, the old "A" keeps its file, the new copy goes to "A2", and "B" follows
    // without a question, which leaves A, A2 and B in the target.
    const std::vector<Case> cases = {
        {"skip", {{msgbits::kSkip, {}}}, {"B"}, true, {"A", "B"}},
        {"rewrite", {{msgbits::kRewrite, {}}}, {"A", "B"}, false, {"A", "B"}},
        {"rename", {{msgbits::kRename, "A2"}}, {"A2", "B"}, true, {"A", "A2", "B"}},
        // Cancel ends the whole job: B comes after A.
        {"cancel", {{msgbits::kCancel, {}}}, {}, true, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty folders, so the copies made by one answer cannot satisfy the
        // next.
        fs::remove_all(to);
        fs::remove_all(from);
        SetUp();
        MakeMeasured("A");
        MakeMeasured("B");
        // What already lies there: another project's folder with a file of its own.
        fs::create_directories(fs::path(to) / "A");
        // This file shows what became of the old folder: it survives Skip, Rename and Cancel, and
        // is gone after Rewrite, which therefore replaces the folder and does not merge into it.
        testsupport::WriteFile(to + "/A/mine", "old");
        Host host(c.answers);
        AnalyzerCopier job;
        RunCopier({"A", "B"}, host, job);
        // Only "A" collides. "B" is copied without asking or, after Cancel, not reached.
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0], Exists("A"));
        EXPECT_EQ(host.buttons[0], msgbits::kRewrite | msgbits::kRename | msgbits::kSkip | msgbits::kCancel);
        EXPECT_EQ(Entries(to), c.entries);
        EXPECT_EQ(fs::exists(fs::path(to) / "A" / "mine"), c.oldKept);
        for (const std::string& name : c.copiedFresh)
            EXPECT_EQ(ItemNames(to, name), ItemNames(from, name == "A2" ? "A" : name)) << name;
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address. Cancel at the first project leaves nothing finished, hence 0.
        EXPECT_EQ(job.GetPercent(), c.what == std::string("cancel") ? 0 : 100);
    }
}

TEST_F(AnalyserCopyJobs, RenameAnswerThatIsNoPlainEntryIsAskedAgain) {
    MakeMeasured("A");
    fs::create_directories(fs::path(to) / "A");
    // The first question is about the existing "A". The name given to it climbs out of the target,
    // so a second question follows, and "B" settles it.
    Host host{{msgbits::kRename, "../escape"}, {msgbits::kRename, "B"}};
    AnalyzerCopier job;
    RunCopier({"A"}, host, job);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[1], CannotExport("../escape", texts::Messages.InvalidName));
    EXPECT_EQ(Entries(to), (std::set<std::string>{"A", "B"}));
    // The target joined with "../escape" would be this path, next to the target folder.
    EXPECT_FALSE(fs::exists(dir.File("escape")));
}

TEST_F(AnalyserCopyJobs, ListedNamesThatAreNoPlainEntryAreNeverJoined) {
    MakeMeasured("A");
    Host host{{msgbits::kSkip, {}}};
    AnalyzerCopier job;
    // Joined to the source folder, this name would lead back to the real project "A" and load. The
    // refusal therefore has to come from the form of the name and not from a missing project.
    RunCopier({"../analyser/A"}, host, job);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], CannotOpen("../analyser/A", k2200::RC_INVALID_NAME));
    EXPECT_TRUE(Entries(to).empty());
}

TEST_F(AnalyserCopyJobs, StructuredAndLockedProjectsAreNotCopied) {
    ASSERT_EQ(apptest::MakeTreeProject(from, "Plant", {{"M1", {{"P1", apptest::SpectrumAndOverall()}}}}), 0);
    MakeMeasured("Locked");
    // The lock stays in place during the whole run, so loading "Locked" is refused although the
    // project itself is sound.
    ASSERT_EQ(ProjectAnalyser::CreateLock(from, "Locked"), 0);
    Host host{{msgbits::kSkip, {}}, {msgbits::kSkip, {}}};
    AnalyzerCopier job;
    RunCopier({"Plant", "Locked"}, host, job);
    ASSERT_EQ(host.asked.size(), 2u);
    // The order of the questions follows the order of the list given to Setup.
    EXPECT_EQ(host.asked[0], CannotExport("Plant", texts::AnalyzerExport.ProjectIsStructured));
    EXPECT_EQ(host.asked[1], CannotOpen("Locked", k2200::RC_PROJECT_LOCKED));
    EXPECT_TRUE(Entries(to).empty());
    EXPECT_EQ(job.GetPercent(), 100);
}

TEST_F(AnalyserCopyJobs, RenameIsAcceptedOnlyForAFreePlainName) {
    fs::create_directories(fs::path(to) / "Taken");
    // AcceptName is asked directly, without starting the job. Setup comes first because it
    // supplies the target folder in which a name must still be free.
    AnalyzerCopier job;
    job.Setup({"A"}, from, to);
    EXPECT_TRUE(job.AcceptName("Free"));
    EXPECT_FALSE(job.AcceptName("Taken"));
    EXPECT_FALSE(job.AcceptName("../Free"));
    EXPECT_FALSE(job.AcceptName(""));
}

TEST_F(AnalyserCopyJobs, PlacesBecomeProjectsNamedByThePlace) {
    ASSERT_EQ(apptest::MakeTreeProject(from, "Plant",
                                       {{"M1",
                                         {{"P1", apptest::SpectrumAndOverall()},
                                          {"a/b", {{"velocity", k2200::DataType::Wideband}}},
                                          {"P3", {{"overall", k2200::DataType::Wideband}}}}}}),
              0);
    ProjectAnalyser project;
    ASSERT_EQ(project.Load(from, "Plant", true), 0);
    // The job takes item ids, so they are looked up by name in the stored project.
    const uint32_t p1 = apptest::StoredItemId(from, "Plant", "P1");
    const uint32_t bad = apptest::StoredItemId(from, "Plant", "a/b");
    const uint32_t p3 = apptest::StoredItemId(from, "Plant", "P3");
    const uint32_t machine = apptest::StoredItemId(from, "Plant", "M1");
    fs::create_directories(fs::path(to) / "P3");
    // The place name with a slash is renamed; the existing P3 is skipped; a
    // machine is no place and writes nothing.
    Host host{{msgbits::kRename, "ab"}, {msgbits::kSkip, {}}};
    SetCopier job;
    job.endPauseMs = 0;
    // The job works through the ids in this order, so the question about "a/b" comes before the
    // one about "P3". The project is handed over by pointer and has to outlive the job.
    job.Setup({p1, machine, bad, p3}, &project, to);
    host.Run(job);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[0], CannotExport("a/b", texts::Messages.InvalidName));
    EXPECT_EQ(host.asked[1], Exists("P3"));
    EXPECT_EQ(Entries(to), (std::set<std::string>{"P1", "P3", "ab"}));
    // The place becomes the first item of the new project and its measurements follow it.
    EXPECT_EQ(ItemNames(to, "P1"), (std::vector<std::string>{"P1", "spectrum", "overall"}));
    // The answer renames the project folder only; the place inside keeps its name "a/b", slash
    // included.
    EXPECT_EQ(ItemNames(to, "ab"), (std::vector<std::string>{"a/b", "velocity"}));
    // Skip left the folder that was already there as empty as it was.
    EXPECT_TRUE(Entries(fs::path(to) / "P3").empty());
    EXPECT_EQ(k2200::ProjectAnalyser::ReadRootKind(to, "P1"), int(k2200::kItemMeasPlace));
    // The machine and the skipped place count as done, so the job still reaches the end.
    EXPECT_EQ(job.GetPercent(), 100);
}

// ---- the buffer export ----

constexpr plat::FileTime kT0 = 133'000'000'000'000'000;

class AnalyserBufferExport : public ::testing::Test {
protected:
    // A buffer of item id with one reading of n values waiting to be saved.
    k2200::DataBuffer* Pending(uint32_t id, uint32_t n, double base) {
        // The fixture owns the buffer and the test gets a plain pointer. It stays valid as the
        // vector grows, because that moves the unique_ptrs and not the buffers.
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferCeps>>();
        k2200_item item;
        k2200::make_default_measurement_item(item);
        item.id = id;
        item.SetName("cell" + std::to_string(id), 0);
        item.Cell().typeParam.SetType(k2200::DataType::Cepstrum, 0, true);
        b->SetItem(item);
        b->Allocate(n);
        // The values rise by one from base: Pending(2, 3, 20.0) stores 20, 21 and 22.
        for (uint32_t i = 0; i < n; ++i) b->GetData()[i] = base + i;
        k2200::MeasHeader h;
        // The id is added to the time so that a reading can be traced back to its buffer.
        h.timeStamp = h.startTime = kT0 + id;
        h.valueCount = n;
        EXPECT_TRUE(b->StoreRecord(h, true, false));
        // The export depends on this state: the reading is in memory and not yet in a file.
        EXPECT_TRUE(b->notInFile);
        buffers.push_back(std::move(b));
        return buffers.back().get();
    }
    std::vector<k2200::DataBuffer*> Pointers() const {
        std::vector<k2200::DataBuffer*> out;
        for (const auto& b : buffers) out.push_back(b.get());
        return out;
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    // Just a path at first; the export creates the folder when it writes its first project.
    const std::string folder = dir.File("projects");
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
};

TEST_F(AnalyserBufferExport, NewProjectHoldsThePlaceTheMeasurementsAndTheirReadings) {
    Pending(1, 4, 10.0);
    Pending(2, 3, 20.0);
    k2200::MeasPlaceSettings settings;
    k2200::BumpTestSettings bump(0);
    bump.hits = 7;
    settings.bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>(bump);
    ASSERT_EQ(analyser::ExportBuffers(folder, "Hits", &settings, Pointers()), 0);
    const fs::path target = fs::path(folder) / "Hits";
    EXPECT_FALSE(fs::exists(target / k2200::kErrorMarker));
    // Each buffer gets a data file of its own, named by the item id.
    for (uint32_t id : {1u, 2u}) EXPECT_GT(fs::file_size(k2200::data_file_name((target / "data").string(), id)), 0u);
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(folder, "Hits", true), 0);
    ASSERT_EQ(p.GetItemCount(), 3u);
    const k2200_item* place = p.GetRoot();
    EXPECT_EQ(place->Kind(), uint32_t(k2200::kItemMeasPlace));
    // The exported place has id 0, and the measurements point to it through parentId 0.
    EXPECT_EQ(place->id, 0u);
    ASSERT_NE(place->Place().bumpTest, nullptr);
    EXPECT_EQ(*place->Place().bumpTest, k2200::BumpTestInRouteSettings(bump));
    EXPECT_EQ(p.GetItemAt(1)->GetName(), "cell1");
    EXPECT_EQ(p.GetItemAt(2)->parentId, 0u);
    EXPECT_TRUE(p.HasData(1, false));
    // The measured buffers keep their readings for their own saving.
    for (const auto& b : buffers) EXPECT_TRUE(b->notInFile);
    // The stored reading reads back.
    auto reader = std::make_unique<k2200::FinalBuffer<k2200::DataBufferCeps>>();
    // The item comes from the loaded project, so the reading is found through what was stored and
    // not through the buffer it came from.
    reader->SetItem(*p.GetItemAt(2));
    ASSERT_TRUE(reader->Open((target / "data").string(), "Hits"));
    ASSERT_EQ(reader->Index().Count(), 1u);
    ASSERT_TRUE(reader->SelectRecord(0));
    EXPECT_EQ(reader->CurrentHeader().timeStamp, kT0 + 2);
    ASSERT_EQ(reader->ValueCount(), 3u);
    // The last of the values 20, 21 and 22 from the second buffer.
    EXPECT_DOUBLE_EQ(reader->GetData()[2], 22.0);
}

TEST_F(AnalyserBufferExport, ExistingTargetIsRefusedAndLeftAlone) {
    Pending(1, 2, 1.0);
    fs::create_directories(fs::path(folder) / "Hits");
    testsupport::WriteFile(folder + "/Hits/keep", "x");
    // The refusal comes before anything is written, so the folder still holds just its own file. A
    // null settings pointer is passed here as well.
    EXPECT_EQ(analyser::ExportBuffers(folder, "Hits", nullptr, Pointers()), k2200::RC_EXISTS);
    EXPECT_EQ(Entries(fs::path(folder) / "Hits"), (std::set<std::string>{"keep"}));
}

TEST_F(AnalyserBufferExport, FailuresLeaveNothingBehind) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        // A function and not a finished list, because the table is built before the first buffer
        // exists. Pointers() is called when the case runs.
        std::function<std::vector<k2200::DataBuffer*>()> list;
        std::string name;
        int code;
    };
    const std::vector<Case> cases = {
        // A file where the projects folder belongs: the target cannot be made.
        {"no folder", [&] { testsupport::WriteFile(folder, "file"); }, [&] { return Pointers(); }, "Hits",
         k2200::RC_WRITE},
        // A missing buffer after the first: the data were half written.
        {"missing buffer", [] {}, [&] { return std::vector<k2200::DataBuffer*>{Pointers()[0], nullptr}; }, "Hits",
         k2200::RC_WRITE},
        {"unsafe name", [] {}, [&] { return Pointers(); }, "../Hits", k2200::RC_INVALID_NAME},
    };
    Pending(1, 2, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes whatever the path holds, since one case puts a file where the folder belongs.
        fs::remove_all(folder);
        c.prepare();
        EXPECT_EQ(analyser::ExportBuffers(folder, c.name, nullptr, c.list()), c.code);
        EXPECT_FALSE(fs::exists(fs::path(folder) / "Hits"));
        // The folder joined with "../Hits" would be this path, outside the projects folder.
        EXPECT_FALSE(fs::exists(dir.File("Hits")));
        fs::remove_all(folder);
    }
}

TEST_F(AnalyserBufferExport, JobAsksOnceOnFailureAndNothingOnSuccess) {
    Pending(1, 2, 1.0);
    {
        // This first run creates the project "Hits" that the second block needs as its existing
        // target.
        Host host;
        AnalyzerBufExporter job;
        job.endPauseMs = 0;
        job.Setup(folder, "Hits", nullptr, Pointers());
        host.Run(job);
        EXPECT_TRUE(host.asked.empty());
        EXPECT_EQ(job.GetPercent(), 100);
        EXPECT_EQ(job.Result(), 0);
    }
    {
        // The same name again: the target exists.
        Host host{{msgbits::kOk, {}}};
        AnalyzerBufExporter job;
        job.endPauseMs = 0;
        job.Setup(folder, "Hits", nullptr, Pointers());
        host.Run(job);
        // The caption is the error text alone, without a project name, and OK is the one button
        // offered.
        EXPECT_EQ(host.asked, (std::vector<std::string>{k2200::InterfaceErrorToText(k2200::RC_EXISTS)}));
        EXPECT_EQ(host.buttons, (std::vector<int>{msgbits::kOk}));
        EXPECT_EQ(job.GetPercent(), 0);
    }
    {
        Host host{{msgbits::kOk, {}}};
        AnalyzerBufExporter job;
        job.endPauseMs = 0;
        // An empty buffer list is reported as a failure and must not leave an empty project
        // behind.
        job.Setup(folder, "Empty", nullptr, {});
        host.Run(job);
        EXPECT_EQ(host.asked, (std::vector<std::string>{"Error pointer"}));
        EXPECT_FALSE(fs::exists(fs::path(folder) / "Empty"));
    }
}

} // namespace jobs_test
