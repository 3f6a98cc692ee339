// The preference store: values, saving, damaged files, and saves that cannot write.
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <variant>

#include "engine/store/PreferenceStore.h"
#include "engine/store/StoreTestFiles.h"

namespace {

using engine::PreferenceStore;
using storetest::Names;
using storetest::OpenClean;
using storetest::ReadFile;
using storetest::TempDir;
using storetest::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Checks PreferenceStore as a set of values in memory with a file behind it. Sets and deletes
// change the answers at once, Save carries them to prefs.db, and opening the file again shows what
// really arrived. The tests mostly close a store, by a scope or reset, before they read the file
// back. OpenClean is used where opening must report nothing, and Open itself where the problem
// text is checked. Failures are provoked with damaged files, a file size limit and removed write
// permission.
TEST(PreferenceStore, ValuesDefaultsPresenceAndKinds) {
    TempDir dir;
    auto store = OpenClean(dir / "prefs.db");
    EXPECT_FALSE(store->HasKey("Curreny"));
    EXPECT_EQ(store->GetInt("Curreny", 7), 7);
    EXPECT_EQ(store->GetString("Name", "none"), "none");

    store->SetInt("Curreny", 100);
    store->SetString("Name", "Vehicle2");
    EXPECT_TRUE(store->HasKey("Curreny"));
    EXPECT_EQ(store->GetInt("Curreny", 7), 100);
    EXPECT_EQ(store->GetString("Name", "none"), "Vehicle2");

    // A key holds one kind; read as the other it gives the default, and a set changes its kind.
    EXPECT_EQ(store->GetString("Curreny", "d"), "d");
    EXPECT_EQ(store->GetInt("Name", -1), -1);
    store->SetString("Curreny", "text");
    EXPECT_EQ(store->GetInt("Curreny", 5), 5);
    EXPECT_EQ(store->GetString("Curreny", ""), "text");

    store->DeleteKey("Name");
    // Deleting a key that was never set does nothing and must not disturb the others.
    store->DeleteKey("NeverSet");
    EXPECT_FALSE(store->HasKey("Name"));
    EXPECT_TRUE(store->HasKey("Curreny"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Curreny"));
    EXPECT_EQ(store->GetString("Curreny", "gone"), "gone");
}

// Three stores use the same file in turn: the first writes, the second reads everything back and
// then wipes it, and the third checks the wipe.
TEST(PreferenceStore, SavedValuesComeBackExactlyAfterReopening) {
    struct Case {
        std::string key;
        std::variant<int, std::string> value;
    };
    // The cases are values and keys that a careless conversion would change. The explicit length 3
    // keeps the zero byte inside "a\0b", which would otherwise end the string after "a". The empty
    // string is a valid key, and the key with quotes and SQL in it must be stored as plain text.
    const std::vector<Case> cases = {
        {"Curreny", 0},
        {"Lowest", INT_MIN},
        {"Highest", INT_MAX},
        {"Empty", std::string()},
        {"Unicode", std::string("Fahrg\xC3\xA4ste \xE2\x9C\x93")},
        {"Nul", std::string("a\0b", 3)},
        {std::string("k\0y", 3), 9},
        {"", 3},
        {"'); DROP TABLE prefs; --", std::string("\"quoted\" 'text' ?1 %s")},
        {"Long", std::string(100000, 'z')},
    };
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto store = OpenClean(file);
        for (const Case& c : cases) {
            if (const int* n = std::get_if<int>(&c.value))
                store->SetInt(c.key, *n);
            else
                store->SetString(c.key, std::get<std::string>(c.value));
        }
        // Both keys are saved once before they change, so the second Save has to remove a stored
        // entry and change the kind of another, not merely leave out something never written.
        store->SetInt("Deleted", 1);
        store->SetInt("Retyped", 1);
        ASSERT_TRUE(store->Save()) << store->LastError();
        store->DeleteKey("Deleted");
        store->SetString("Retyped", "now text");
        ASSERT_TRUE(store->Save()) << store->LastError();
    }
    {
        auto store = OpenClean(file);
        for (const Case& c : cases) {
            SCOPED_TRACE("key \"" + c.key + "\"");
            EXPECT_TRUE(store->HasKey(c.key));
            // The defaults -7 and "?" match no value in the table, so a lost entry cannot pass as
            // a stored 0 or an empty string.
            if (const int* n = std::get_if<int>(&c.value))
                EXPECT_EQ(store->GetInt(c.key, -7), *n);
            else
                EXPECT_EQ(store->GetString(c.key, "?"), std::get<std::string>(c.value));
        }
        EXPECT_FALSE(store->HasKey("Deleted"));
        EXPECT_EQ(store->GetInt("Retyped", -1), -1);
        EXPECT_EQ(store->GetString("Retyped", ""), "now text");

        // The wipe and the new key go into one save, which must keep their order: the old entries
        // go and AfterWipe stays.
        store->DeleteAll();
        store->SetInt("AfterWipe", 1);
        ASSERT_TRUE(store->Save()) << store->LastError();
    }
    auto store = OpenClean(file);
    EXPECT_TRUE(store->HasKey("AfterWipe"));
    for (const Case& c : cases) EXPECT_FALSE(store->HasKey(c.key)) << c.key;
}

// Closing a store does not save it. Whatever was changed after the last Save is gone when the file
// is opened again.
TEST(PreferenceStore, OnlySavedChangesReachTheFile) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto store = OpenClean(file);
        store->SetInt("Curreny", 1);
        store->SetInt("Traffic", 1);
        ASSERT_TRUE(store->Save());
        // One change of each sort is left unsaved: an overwrite, a delete and a new key.
        store->SetInt("Curreny", 10);
        store->DeleteKey("Traffic");
        store->SetString("Unsaved", "x");
    }
    {
        auto store = OpenClean(file);
        EXPECT_EQ(store->GetInt("Curreny", 0), 1);
        EXPECT_EQ(store->GetInt("Traffic", 0), 1);
        EXPECT_FALSE(store->HasKey("Unsaved"));
        // A wipe needs Save just as a single change does, so the last store still finds the 1.
        store->DeleteAll();
    }
    auto store = OpenClean(file);
    EXPECT_EQ(store->GetInt("Curreny", 0), 1);
}

// A store written by this class with many values, then cut to half its length.
void WriteTruncatedStore(const fs::path& file) {
    {
        // The scope closes the store before the file is measured and cut. Its 400 values of 200
        // bytes make 80,000 bytes of text, so the cut goes through stored data.
        auto store = OpenClean(file);
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(store->Save());
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

// This is a healthy SQLite file, so only its tables tell it from a preference store. The name key0
// is in it so that the HasKey("key0") check would notice if its contents were taken over.
void WriteForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE scores(name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES('key0', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Every case goes the same way: make the file, open it, look for a copy moved aside, then save to
// the new store and reopen it.
TEST(PreferenceStore, AnUnreadableFileIsMovedAsideReportedAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool unreadable;
    };
    std::string garbage;
    // The bytes follow a fixed rule, starting 7, 138, 13, so each run tests the same garbage.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xff);
    const std::vector<Case> cases = {
        {"garbage bytes", [&](const fs::path& f) { WriteFile(f, garbage); }, true},
        {"a store cut short", WriteTruncatedStore, true},
        {"another program's database", WriteForeignDatabase, true},
        // What a crash while the very first store was being made leaves behind.
        {"an empty file", [](const fs::path& f) { WriteFile(f, ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        c.make(file);
        // Read before Open, because afterwards prefs.db may be a new file and the original is
        // found only under its new name.
        const std::string original = ReadFile(file);

        std::string problem;
        auto store = PreferenceStore::Open(file, &problem);
        std::vector<std::string> moved;  // its journal files, if any, go with it
        for (const std::string& name : Names(dir.Path()))
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                moved.push_back(name);
        // An empty file counts as a new store: nothing is reported and nothing is moved.
        if (!c.unreadable) {
            EXPECT_EQ(problem, "");
            EXPECT_THAT(moved, ElementsAre());
        } else {
            // This has to stop the test when it fails, since moved[0] below needs an element.
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_THAT(moved[0], ::testing::StartsWith("prefs.db.corrupt-"));
            const fs::path aside = dir / moved[0];
            EXPECT_EQ(ReadFile(aside), original) << "the damaged file must be kept as it was";
            EXPECT_THAT(problem, HasSubstr(file.string()));
            EXPECT_THAT(problem, HasSubstr("moved to " + aside.string()));
        }
        EXPECT_FALSE(store->HasKey("key0"));
        store->SetInt("Curreny", 5);
        ASSERT_TRUE(store->Save()) << store->LastError();
        store.reset();
        auto again = OpenClean(file);  // reported once: the new store reads cleanly
        EXPECT_EQ(again->GetInt("Curreny", 0), 5);
    }
}

using storetest::FileSizeLimit;

TEST(PreferenceStore, ASaveThatCannotWriteFailsKeepsValuesAndALaterSaveWritesThem) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = OpenClean(file);
    store->SetInt("Curreny", 1);
    store->SetInt("Traffic", 1);
    ASSERT_TRUE(store->Save());

    // The value is 1,048,576 bytes, four times the 262,144-byte limit set below, so a save that
    // includes it cannot fit.
    const std::string big(1 << 20, 'x');
    {
        FileSizeLimit diskFull(256 * 1024);
        store->SetInt("Curreny", 2);
        store->SetString("Big", big);
        store->DeleteKey("Traffic");
        EXPECT_FALSE(store->Save());
        EXPECT_THAT(store->LastError(), HasSubstr(file.string()));
        // The changes must still be waiting after the first failure. A store that had dropped them
        // would have nothing left to write and could report success.
        EXPECT_FALSE(store->Save()) << "still full: a retry must fail too";
        EXPECT_EQ(store->GetInt("Curreny", 0), 2);
        EXPECT_EQ(store->GetString("Big", ""), big);
    }
    {
        // Nothing of the failed saves is in the file.
        auto reader = OpenClean(file);
        EXPECT_EQ(reader->GetInt("Curreny", 0), 1);
        EXPECT_TRUE(reader->HasKey("Traffic"));
        EXPECT_FALSE(reader->HasKey("Big"));
    }
    // Nothing is set again before this save, so what it writes are the changes kept since the
    // failures. Success also clears LastError.
    ASSERT_TRUE(store->Save()) << store->LastError();
    EXPECT_EQ(store->LastError(), "");
    // Without the reset, the assignment would open the second store while the first was still
    // open.
    store.reset();
    store = OpenClean(file);
    EXPECT_EQ(store->GetInt("Curreny", 0), 2);
    EXPECT_FALSE(store->HasKey("Traffic"));
    EXPECT_EQ(store->GetString("Big", ""), big);
}

// Failures inside a forked child end it with this code and the line on stderr.
#define CHILD_CHECK(cond)                                                                 \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "child check failed at line %d: %s\n", __LINE__, #cond); \
            std::_Exit(100);                                                              \
        }                                                                                 \
    } while (0)

// The parent prepares a saved store and takes away write permission, a child opens it and tries to
// save, and the parent checks the folder afterwards. The child's exit code is 0 for success, 77
// when it cannot change user and 100 for a failed check.
TEST(PreferenceStore, AReadOnlyStoreIsReadNotMovedAndSavesFailUntilItIsWritable) {
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path file = data / "prefs.db";
    {
        auto store = OpenClean(file);
        store->SetInt("Curreny", 5);
        ASSERT_TRUE(store->Save());
    }
    // Root writes anything, so the reader runs as nobody over files it owns but may not write.
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root) {
        // mkdtemp makes the folder for its owner alone, so it is opened up to let the other user
        // reach data inside it.
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        // Only the owner or root may change permissions, and the child has to restore them later,
        // so it must own both the folder and the file.
        ASSERT_EQ(::chown(data.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    // Without write permission on the folder, no journal can be made in it and the file cannot be
    // renamed.
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    // Giving up root cannot be undone within a process, so it happens in a child and the later
    // tests keep their rights.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The user must change last: after setuid the process may no longer change its groups.
        if (root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            std::_Exit(77);
        std::string problem;
        auto store = PreferenceStore::Open(file, &problem);
        CHILD_CHECK(problem.find(file.string()) != std::string::npos);
        CHILD_CHECK(problem.find("cannot be written") != std::string::npos);
        CHILD_CHECK(store->GetInt("Curreny", 0) == 5);
        store->SetInt("Curreny", 6);
        CHILD_CHECK(!store->Save());
        CHILD_CHECK(!store->LastError().empty());
        CHILD_CHECK(store->GetInt("Curreny", 0) == 6);
        // The same open store must save once writing is allowed again, without being reopened and
        // without a new SetInt.
        CHILD_CHECK(::chmod(data.c_str(), 0755) == 0 && ::chmod(file.c_str(), 0644) == 0);
        CHILD_CHECK(store->Save());
        // _Exit runs no destructors, so the store is closed by hand; the parent then expects
        // prefs.db to be alone in the folder.
        store.reset();
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The skip comes before the check for 0, so a system that refuses the change of user does not
    // count as a failure.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot switch to an unprivileged user";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "see the failed child check above";

    EXPECT_THAT(Names(data), ElementsAre("prefs.db"));
    EXPECT_EQ(OpenClean(file)->GetInt("Curreny", 0), 6);
}

}  // namespace
