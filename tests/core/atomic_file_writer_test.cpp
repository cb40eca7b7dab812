/*
 * Tests AtomicFileWriter, which writes into a temporary file beside the target and puts it in
 * place on Commit, against the kinds of path it may be handed: new and existing files, chains of
 * symbolic links, FIFOs, folders, link loops and read-only files. Each test builds its starting
 * state in a fresh TempDir and checks the folder's listing afterwards, so a leftover ".tmp-" file
 * fails it. Other tests check that the replaced file keeps its mode and owner, that an abandoned
 * or killed writer leaves the old contents, and that IsSameFile recognises one file under several
 * names.
 */
#include "base/atomic_file_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace korv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Special = AtomicFileWriter::SpecialTarget;

// Calls Open, Write and Commit in that order, stopping at the first failure, so error holds the
// message of the step that failed.
bool writeFile(const std::string& path, std::string_view data, std::string& error,
               Special special = Special::WriteInPlace) {
    AtomicFileWriter file(path, special);
    return file.Open(error) && file.Write(data, error) && file.Commit(error);
}

// Collects bare file names from one level of the folder into a set, so comparisons ignore listing
// order.
std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Uses lstat rather than stat, so a symbolic link reports its own mode; the link-keeping checks
// depend on that.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Everything a FIFO receives until its writer closes it, read on another thread.
std::future<std::string> drainFifo(const fs::path& fifo) {
    // Runs on its own thread because opening a FIFO for reading blocks until a writer opens it,
    // and the writer's open blocks likewise until a reader appears.
    return std::async(std::launch::async, [fifo] {
        std::string got;
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        // A failed open yields an empty string, which then fails the comparison in the test.
        if (fd < 0) return got;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            got.append(buffer, size_t(n));
        ::close(fd);
        return got;
    });
}

struct TargetCase {
    const char* name;
    // Makes the folder's starting state; returns the path handed to the writer.
    std::function<std::string(const TempDir&)> setUp;
    // Where the saved bytes must end up, relative to the folder.
    const char* savedAs;
    // What must still be a symbolic link afterwards ("" for none).
    const char* linkKept;
};

TEST(AtomicFileWriter, SavesThroughWhateverThePathNames) {
    const TargetCase cases[] = {
        {"new file", [](const TempDir& d) { return (d.path() / "new.txt").string(); }, "new.txt",
         ""},
        {"existing file", [](const TempDir& d) { return d.write("old.txt", "previous").string(); },
         "old.txt", ""},
        {"relative link to a file",
         [](const TempDir& d) {
             d.write("real/doc.krv", "previous");
             fs::create_symlink("real/doc.krv", d.path() / "link.krv");
             return (d.path() / "link.krv").string();
         },
         "real/doc.krv", "link.krv"},
        {"chain of links",
         [](const TempDir& d) {
             d.write("real/doc.krv", "previous");
             fs::create_symlink(d.path() / "real/doc.krv", d.path() / "real/second");
             fs::create_symlink("real/second", d.path() / "first");
             return (d.path() / "first").string();
         },
         "real/doc.krv", "first"},
        {"link to a file not made yet",
         [](const TempDir& d) {
             fs::create_directory(d.path() / "real");
             fs::create_symlink("real/later.ini", d.path() / "korv.ini");
             return (d.path() / "korv.ini").string();
         },
         "real/later.ini", "korv.ini"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.setUp(dir);
        std::string error;
        ASSERT_TRUE(writeFile(path, "saved", error)) << error;
        EXPECT_EQ(dir.read(c.savedAs), "saved");
        EXPECT_TRUE(S_ISREG(modeOf(dir.path() / c.savedAs)));
        // An empty linkKept means the case has no link to check.
        if (*c.linkKept) {
            EXPECT_TRUE(S_ISLNK(modeOf(dir.path() / c.linkKept)));
        }
        // Walks the folder recursively so a temporary left inside real/ is caught too. ".tmp-" is
        // the marker the writer's temporary names carry, as the kill test's file names show.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << entry.path();
    }
}

TEST(AtomicFileWriter, KeepsTheModeAndOwnerOfTheFileItReplaces) {
    TempDir dir;
    const fs::path path = dir.write("private.ini", "previous");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Giving a file another owner works only as root, so the owner half of the test runs only
    // then. The mode half runs for every user.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    }
    std::string error;
    ASSERT_TRUE(writeFile(path.string(), "saved", error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masks off the file-type bits, keeping the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

// Renaming over a file needs only the folder's permission: without the check a read-only
// file would be replaced by a new one (a new inode, no message).
TEST(AtomicFileWriter, RefusesAFileWithoutWritePermission) {
    // 0555 adds execute bits but still no write bit. Each mode is tried both directly and through
    // a symbolic link to the file.
    for (const mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const fs::path path = dir.write("kept.krv", "previous");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(::symlink("kept.krv", (dir.path() / "link.krv").c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        for (const char* name : {"kept.krv", "link.krv"}) {
            std::string error;
            EXPECT_FALSE(writeFile((dir.path() / name).string(), "saved", error)) << name;
            EXPECT_NE(error.find(AtomicFileWriter::kReadOnlyReason), std::string::npos) << error;
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // The same inode and the same bytes show the file was neither renamed over nor rewritten.
        // The listing shows no temporary stayed behind.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(dir.read("kept.krv"), "previous");
        EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"kept.krv", "link.krv"}));
    }
}

TEST(AtomicFileWriter, WritesAFifoInPlaceOrRefusesIt) {
    TempDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;

    // The reader is started first, because the writer's in-place open of the FIFO waits for one.
    std::future<std::string> received = drainFifo(fifo);
    ASSERT_TRUE(writeFile(fifo.string(), "through the pipe", error)) << error;
    EXPECT_EQ(received.get(), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

    // Refused before opening it, so nothing waits for a reader.
    EXPECT_FALSE(writeFile(fifo.string(), "document", error, Special::Refuse));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"pipe"});
}

TEST(AtomicFileWriter, RefusesFoldersAndLinkLoops) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    // a and b point at each other, so resolving either never ends. The error must still name the
    // path the writer was given.
    fs::create_symlink("b", dir.path() / "a");
    fs::create_symlink("a", dir.path() / "b");
    const char* paths[] = {"folder", "a"};
    for (const char* name : paths) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(writeFile((dir.path() / name).string(), "x", error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"a", "b", "folder"}));
}

// The scope ends without Commit. The test expects the old contents and a single entry afterwards,
// so dropping the writer must remove its temporary file.
TEST(AtomicFileWriter, AnAbandonedWriteLeavesTheFileAndNoTemporary) {
    TempDir dir;
    const fs::path path = dir.write("doc.krv", "previous");
    {
        AtomicFileWriter file(path.string());
        std::string error;
        ASSERT_TRUE(file.Open(error)) << error;
        ASSERT_TRUE(file.Write("half of it", error)) << error;
        EXPECT_EQ(entries(dir.path()).size(), 2u) << "the temporary file exists while writing";
    }
    EXPECT_EQ(dir.read("doc.krv"), "previous");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.krv"});
}

TEST(AtomicFileWriter, RemovesTheTemporaryOfAKilledWriterOnly) {
    TempDir dir;
    const fs::path path = dir.write("doc.krv", "previous");
    dir.write("other.krv.tmp-abcdef", "another target's");
    dir.write("doc.krv.tmp-orphan", "the same target's, writer gone");

    // A writer killed mid-save: its process ends without any clean-up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter file(path.string());
        std::string error;
        // Status 0 only when Open and Write both succeeded, so the parent can tell a failed save
        // from one that was cut short.
        if (file.Open(error) && file.Write("cut short", error)) ::_exit(0);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Its own save already took the orphan for stale; its temporary file is left.
    EXPECT_FALSE(entries(dir.path()).count("doc.krv.tmp-orphan"));
    // The 3 entries are doc.krv, other.krv.tmp-abcdef and the child's temporary. The orphan is
    // gone, while the other target's temporary is kept.
    EXPECT_EQ(entries(dir.path()).size(), 3u);

    // A writer still at work keeps its temporary file.
    AtomicFileWriter living(path.string());
    std::string error;
    ASSERT_TRUE(living.Open(error)) << error;

    ASSERT_TRUE(writeFile(path.string(), "saved", error)) << error;
    EXPECT_EQ(dir.read("doc.krv"), "saved");
    const std::set<std::string> left = entries(dir.path());
    // The 3 entries are doc.krv, the other target's temporary and the live writer's temporary. The
    // save removed the killed child's file, which is why exactly one doc.krv.tmp- name is allowed.
    EXPECT_EQ(left.size(), 3u);
    EXPECT_TRUE(left.count("other.krv.tmp-abcdef"));
    EXPECT_EQ(
        std::count_if(left.begin(), left.end(),
                      [](const std::string& name) { return name.starts_with("doc.krv.tmp-"); }),
        1);
}

TEST(AtomicFileWriter, TellsTheSameFileUnderAnyName) {
    TempDir dir;
    const fs::path doc = dir.write("doc.krv", "x");
    const fs::path other = dir.write("other.krv", "x");
    fs::create_symlink("doc.krv", dir.path() / "link");
    fs::create_hard_link(doc, dir.path() / "hard");
    // A symbolic link, a hard link and a path with a "." component all reach the same file. A
    // different file and a missing path do not.
    EXPECT_TRUE(IsSameFile(doc.string(), (dir.path() / "link").string()));
    EXPECT_TRUE(IsSameFile(doc.string(), (dir.path() / "hard").string()));
    EXPECT_TRUE(IsSameFile(doc.string(), (dir.path() / "." / "doc.krv").string()));
    EXPECT_FALSE(IsSameFile(doc.string(), other.string()));
    EXPECT_FALSE(IsSameFile(doc.string(), (dir.path() / "missing").string()));
}

} // namespace
} // namespace korv
