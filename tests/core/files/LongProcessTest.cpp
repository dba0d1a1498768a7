/*
 * Runs the copy, import, delete and conversion jobs on two temporary folders. A job is built from
 * its folders or paths, its names and an optional listener, and does its file work in Run. The
 * tests check the code that Run returns, the files left on disk and the listener's totals. For
 * folder copies they also look for the error marker, which stays in a folder whose copy was cut
 * short and is gone after a complete one.
 */
#include "core/files/LongProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/files/Disks.h"
#include "core/files/SafeFiles.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempDir.h"

using namespace k2200;
using filestest::RecordingListener;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Fixture with a source and a target folder side by side; S and D give the path of a name in each.
// Both paths are built from tmp, which must stay declared before them.
class Jobs : public ::testing::Test {
protected:
    Jobs() {
        make_dirs(src);
        make_dirs(dst);
    }
    std::string S(const std::string& name) const { return path_join(src, name); }
    std::string D(const std::string& name) const { return path_join(dst, name); }
    testsupport::TempDir tmp;
    std::string src = tmp.File("src");
    std::string dst = tmp.File("dst");
};

} // namespace

TEST_F(Jobs, CopierWithOnlyMissingNamesDoesNothing) {
    const std::vector<std::string> names{"a", "b"};
    RecordingListener listener;
    Copier job(src, dst, &names, true, &listener);
    // Missing names are skipped, not reported as errors. When none is left, or the list is empty,
    // the code is RC_NOTHING_DONE.
    EXPECT_EQ(job.Run(), RC_NOTHING_DONE);
    EXPECT_TRUE(is_empty_dir(dst));
    const std::vector<std::string> none;
    EXPECT_EQ(Copier(src, dst, &none, false, nullptr).Run(), RC_NOTHING_DONE);
}

TEST_F(Jobs, CopierCopiesFilesAndFolders) {
    WriteFile(S("f.bin"), "12345");
    make_dirs(S("folder/sub"));
    WriteFile(S("folder/sub/x"), "abc");
    WriteFile(D("f.bin"), "old");
    make_dirs(D("folder"));
    // A target folder is replaced, not merged, so this file must be gone afterwards.
    WriteFile(D("folder/stale"), "stale");
    const std::vector<std::string> names{"f.bin", "missing", "folder"};
    RecordingListener listener;
    listener.Cancel();  // a cancel from before the job is forgotten
    Copier job(src, dst, &names, true, &listener);
    EXPECT_EQ(job.Run(), RC_OK);
    EXPECT_EQ(ReadFile(D("f.bin")), "12345");
    EXPECT_EQ(ReadFile(D("folder/sub/x")), "abc");
    EXPECT_FALSE(path_exists(D("folder/stale")));
    EXPECT_FALSE(exists_in(D("folder"), kErrorMarker));
    // 5 bytes of f.bin and 3 of x. The missing name adds nothing, nor do the old files in the
    // target.
    EXPECT_EQ(listener.totalBytes, 8u);
    EXPECT_EQ(listener.doneBytes, 8u);
}

TEST_F(Jobs, NamesThatAreNotOneEntryAreRefused) {
    // Both src and dst lie next to this file, so "../outside" would reach it from either one.
    WriteFile(tmp.File("outside"), "keep");
    const std::vector<std::string> names{"../outside"};
    EXPECT_EQ(Copier(src, dst, &names, false, nullptr).Run(), RC_INVALID_NAME);
    EXPECT_EQ(Deleter(&src, nullptr, &names, nullptr).Run(), RC_INVALID_NAME);
    EXPECT_EQ(ImporterFiles(src, dst, &names, nullptr).Run(), RC_INVALID_NAME);
    EXPECT_EQ(ReadFile(tmp.File("outside")), "keep");
}

TEST_F(Jobs, CancelDuringFolderCopyLeavesMarkedFolderThatListingRemoves) {
    make_dirs(S("rec"));
    for (int i = 0; i < 10; ++i)
        WriteFile(S("rec/f" + std::to_string(i)), std::string(100, 'x'));
    const std::vector<std::string> names{"rec"};
    RecordingListener listener;
    listener.hook = [](RecordingListener& l) {
        // Ten files of 100 bytes are to be copied, so the cancel comes with most of them still to
        // do.
        if (l.doneBytes >= 300)
            l.Cancel();
    };
    Copier job(src, dst, &names, false, &listener);
    // A cancelled job still returns RC_OK. Only the listener and the marker in the target tell
    // that the copy is not whole.
    EXPECT_EQ(job.Run(), RC_OK);
    EXPECT_TRUE(listener.IsCancelled());
    EXPECT_TRUE(exists_in(D("rec"), kErrorMarker));
    std::vector<DirEntry> out;
    // Listing changes the disk: a folder with the marker is left out of the result and also
    // deleted.
    EXPECT_EQ(list_valid_dirs(out, dst, "", "*"), RC_OK);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(path_exists(D("rec")));
}

TEST_F(Jobs, SourceLargerThanFreeSpaceStopsBeforeTouchingIt) {
    uint64_t freeBytes = 0, totalBytes = 0;
    ASSERT_TRUE(disk_free_space(dst, freeBytes, totalBytes));
    // A sparse source twice the free space: whatever else frees space meanwhile,
    // it never fits (the exact boundary is checked on space_suffices alone).
    const std::string big = S("big");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // With no more free space than the reserve, a copy of any size would be refused and the test
    // would prove nothing.
    const bool sized = freeBytes > kSpaceReserve &&
                       ::ftruncate(fd, static_cast<off_t>(2 * freeBytes)) == 0;
    ::close(fd);
    if (!sized)
        GTEST_SKIP() << "no sparse file of that size here";
    // A target of the same name shows that the space is checked before anything is overwritten.
    WriteFile(D("big"), "target");
    const std::vector<std::string> names{"big"};
    EXPECT_EQ(Copier(src, dst, &names, false, nullptr).Run(), RC_DISK_FULL);
    EXPECT_EQ(ReadFile(D("big")), "target");
}

TEST_F(Jobs, CopierExStopsAtHookWithMessage) {
    class Failing : public CopierEx {
    public:
        using CopierEx::CopierEx;
        // A code other than RC_OK from the hook stops the job before the copy and becomes the
        // result of Run.
        ResultCode OnCopyBegin(const std::string&, const std::string&) override { return 5; }
    };
    WriteFile(S("a"), "1");
    // The first pair has no source and is passed over without a call to the hook, so the message
    // below names the second pair.
    Failing job({{S("missing"), D("missing")}, {S("a"), D("a")}}, false, nullptr);
    EXPECT_EQ(job.Run(), 5);
    EXPECT_EQ(job.Message(), S("a") + "\n" + D("a") + "\nOnCopyBegin");
    EXPECT_FALSE(path_exists(D("a")));
}

TEST_F(Jobs, CopierExCopiesPairs) {
    WriteFile(S("a"), "1");
    make_dirs(S("d"));
    WriteFile(S("d/x"), "22");
    // Each pair gives a full source and target path, so an entry can get a new name on the way.
    CopierEx job({{S("a"), D("renamed")}, {S("d"), D("dcopy")}}, true, nullptr);
    EXPECT_EQ(job.Run(), RC_OK);
    EXPECT_EQ(ReadFile(D("renamed")), "1");
    EXPECT_EQ(ReadFile(D("dcopy/x")), "22");
    EXPECT_FALSE(exists_in(D("dcopy"), kErrorMarker));
    EXPECT_TRUE(job.Message().empty());
}

TEST_F(Jobs, ImporterCopiesFoldersAndRemovesNamedFile) {
    make_dirs(S("m1"));
    WriteFile(S("m1/data"), "abc");
    // The named file is removed from the source and does not arrive in the target. It is empty, so
    // the total is the 3 bytes of data.
    WriteFile(S("m1/new.flag"), "");
    std::vector<DirEntry> entries(1);
    entries[0].name = "m1";
    const std::string flag = "new.flag";
    RecordingListener listener;
    Importer job(src, dst, &flag, &entries, &listener);
    EXPECT_EQ(job.Run(), RC_OK);
    EXPECT_EQ(ReadFile(D("m1/data")), "abc");
    EXPECT_FALSE(path_exists(S("m1/new.flag")));
    EXPECT_FALSE(path_exists(D("m1/new.flag")));
    EXPECT_FALSE(exists_in(D("m1"), kErrorMarker));
    EXPECT_EQ(listener.totalBytes, 3u);
    // Without entries there is nothing to import, and the file name may be null as well.
    EXPECT_EQ(Importer(src, dst, nullptr, nullptr, nullptr).Run(), RC_NOTHING_DONE);
}

TEST_F(Jobs, ImporterFilesOverwritesAndRemovesCompanion) {
    WriteFile(S("r.dat"), "fresh");
    // The companion has the full file name plus ".import". It is removed from the source once the
    // import has run.
    WriteFile(S("r.dat.import"), "");
    WriteFile(D("r.dat"), "old old");
    const std::vector<std::string> names{"r.dat"};
    EXPECT_EQ(ImporterFiles(src, dst, &names, nullptr).Run(), RC_OK);
    EXPECT_EQ(ReadFile(D("r.dat")), "fresh");
    EXPECT_FALSE(path_exists(S("r.dat.import")));
}

TEST_F(Jobs, DeletersRemoveFromBothFolders) {
    WriteFile(S("x"), "12");
    WriteFile(D("x"), "345");
    make_dirs(D("y"));
    WriteFile(D("y/z"), "6");
    const std::vector<std::string> names{"x", "y"};
    RecordingListener listener;
    // A name need not be in both folders: y is only in the target. The total is 2 + 3 + 1 = 6
    // bytes.
    EXPECT_EQ(Deleter(&src, &dst, &names, &listener).Run(), RC_OK);
    EXPECT_TRUE(is_empty_dir(src));
    EXPECT_TRUE(is_empty_dir(dst));
    EXPECT_EQ(listener.totalBytes, 6u);
    EXPECT_EQ(listener.doneBytes, 6u);

    // An empty folder text is skipped, not taken as the working folder.
    const std::string empty;
    EXPECT_EQ(Deleter(&empty, nullptr, &names, nullptr).Run(), RC_OK);

    WriteFile(S("p"), "");
    // A path that does not exist is no error; the job still returns RC_OK.
    const std::vector<std::string> paths{S("p"), S("never")};
    EXPECT_EQ(DeleterPaths(&paths, nullptr).Run(), RC_OK);
    EXPECT_FALSE(path_exists(S("p")));
}

namespace {

// Reports more bytes than it declares, as a converter may.
class Chatty : public Converter {
public:
    Chatty(const std::string& s, const std::string& t, ILongProcessListener* l, ResultCode result)
        : Converter(s, t, l), result_(result) {}
    // Declares 100 bytes while Run reports 170, so 70 too many reach the listener per converter.
    uint64_t GetSize() override { return 100; }
    ResultCode Run() override {
        if (listener_)
            listener_->AddDone(170);
        return result_;
    }

private:
    ResultCode result_;
};

// Gives the chosen result only to the source named "last" and RC_OK to the others, so a test can
// let a later converter fail after earlier ones succeeded.
class ChattyCreator : public ConverterCreator {
public:
    explicit ChattyCreator(ResultCode lastResult) : last_(lastResult) {}
    std::shared_ptr<Converter> Create(const std::string& s, const std::string& t, ILongProcessListener* l) override {
        ++made;
        return std::make_shared<Chatty>(s, t, l, path_file_name(s) == "last" ? last_ : RC_OK);
    }
    int made = 0;

private:
    ResultCode last_;
};

} // namespace

TEST_F(Jobs, ConversionAdvancesByDeclaredSizes) {
    RecordingListener listener;
    auto creator = std::make_shared<ChattyCreator>(RC_OK);
    Conversion job(src, dst, {"a", "b", "last"}, creator, &listener);
    // The converters are made when the job is built, before Run.
    EXPECT_EQ(creator->made, 3);
    EXPECT_EQ(job.Run(), RC_OK);
    EXPECT_EQ(listener.totalBytes, 300u);
    // The three converters report 3 * 170 = 510 bytes, but each one moves the count by its
    // declared 100 only. Otherwise progress would pass the total.
    EXPECT_EQ(listener.doneBytes, 300u);

    RecordingListener second;
    Conversion failing(src, dst, {"a", "last"}, std::make_shared<ChattyCreator>(RC_PARSE), &second);
    // The failing converter's own code comes back from Run unchanged.
    EXPECT_EQ(failing.Run(), RC_PARSE);

    // The constructor has no result to return, so a bad name shows up as the code of Run.
    EXPECT_EQ(Conversion(src, dst, {"a/../b"}, std::make_shared<ChattyCreator>(RC_OK), nullptr).Run(),
              RC_INVALID_NAME);
}
