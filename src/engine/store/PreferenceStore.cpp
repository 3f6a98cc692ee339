#include "engine/store/PreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

using Rows = std::map<std::string, std::variant<int, std::string>>;

constexpr int kApplicationId = 0x52425046;  // "RBPF": tells our file from any other database
constexpr int kLayoutVersion = 1;
// The write-ahead log is checkpointed back to this size once it passes it, even during a long
// burst of saves, and the file is kept no larger than this.
constexpr sqlite3_int64 kWalLimitBytes = 1 << 20;
// A save waits this long for another program to release the file.
constexpr int kBusyTimeoutMs = 200;

using Failure = PreferenceStore::Failure;

// A save held up by another connection (the checkpoint thread's, another program's) goes on
// soon after it lets go: short waits first, then whole milliseconds, about kBusyTimeoutMs in all.
int WaitForTheFile(void*, int count) {
    constexpr int kShort = 200;  // of 50 microseconds
    if (count >= kShort + kBusyTimeoutMs - kShort / 20) return 0;
    std::this_thread::sleep_for(count < kShort ? std::chrono::microseconds(50)
                                               : std::chrono::microseconds(1000));
    return 1;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// An absolute path never reads as a "file:" URI, whatever the folder is called.
std::string DiskPath(const fs::path& file) {
    std::error_code ec;
    fs::path full = fs::absolute(file, ec);
    return (ec ? file : full).lexically_normal().string();
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Statement(s);
}

// Runs a statement to its end and leaves it ready for the next run.
bool Run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Reads the first column of the first row of a query as text.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    Statement s = Prepare(db, sql);
    if (!s) return sqlite3_errcode(db);
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s.get(), 0);
        *out = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int* out) {
    std::string text;
    int rc = QueryText(db, sql, &text);
    if (rc == SQLITE_OK) *out = std::atoi(text.c_str());
    return rc;
}

// Damage means the bytes are not a store this game can read; anything else (permissions, a full
// disk, a lock held elsewhere) says nothing about the contents.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

struct Why {
    Failure kind;
    std::string text;
};

// Names the kind of a failure and says it in words; the operating system's reason, where there
// is one, tells a full disk or a permission from a plain I/O error.
Why Classify(sqlite3* db, int rc, int sysErrno = 0) {
    if (db && sqlite3_extended_errcode(db) != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    const int primary = rc & 0xff;
    int sys = db ? sqlite3_system_errno(db) : 0;
    if (!sys) sys = sysErrno;
    const std::string os = sys ? std::string(" (") + std::strerror(sys) + ")" : "";
    const bool ioLike = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
    if (primary == SQLITE_FULL || (ioLike && (sys == ENOSPC || sys == EDQUOT || sys == EFBIG)))
        return {Failure::DiskFull, "the disk is full" + os};
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM ||
        (ioLike && (sys == EACCES || sys == EPERM || sys == EROFS)))
        return {Failure::ReadOnly, "it may not be written" + (os.empty() ? " (read-only)" : os)};
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return {Failure::Locked, "another program has it locked"};
    if (IsDamage(rc)) return {Failure::Damaged, "it is damaged"};
    if (primary == SQLITE_IOERR)
        return {Failure::IoError, "the disk could not read or write it" +
                                      (os.empty() ? std::string(" (disk I/O error)") : os)};
    return {Failure::Other, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

enum class Verdict { Ok, Damaged, Unwritable };

struct Attempt {
    Verdict verdict = Verdict::Ok;
    Failure kind = Failure::None;
    std::string reason;
    DbHandle db;
    bool rowsRead = false;
    Rows rows;
};

Attempt Fail(Attempt a, int rc, const std::string& what) {
    const std::string detail = a.db ? sqlite3_errmsg(a.db.get()) : sqlite3_errstr(rc);
    a.verdict = IsDamage(rc) ? Verdict::Damaged : Verdict::Unwritable;
    Why why = Classify(a.db.get(), rc);
    a.kind = why.kind;
    if ((rc & 0xff) == SQLITE_NOTADB)
        a.reason = "it is not a database file";
    else if (IsDamage(rc))
        a.reason = "it is damaged: " + detail;
    else if (why.kind == Failure::DiskFull || why.kind == Failure::ReadOnly ||
             why.kind == Failure::Locked)
        a.reason = why.text;  // what was being done then says nothing about the file
    else
        a.reason = what + ": " + why.text;
    return a;
}

Attempt Damaged(Attempt a, std::string reason) {
    a.verdict = Verdict::Damaged;
    a.kind = Failure::Damaged;
    a.reason = std::move(reason);
    return a;
}

// Reads every value; a file that holds anything this game does not write is damaged.
Attempt ReadRows(Attempt a) {
    sqlite3* db = a.db.get();
    std::string check;
    int rc = QueryText(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return Fail(std::move(a), rc, "checking it failed");
    if (check != "ok") return Damaged(std::move(a), "it is damaged (" + check + ")");

    Statement s = Prepare(db, "SELECT key, value FROM prefs");
    if (!s) {
        rc = sqlite3_errcode(db);
        if (IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR)
            return Damaged(std::move(a),
                           std::string("its table of values is missing or different (") +
                               sqlite3_errmsg(db) + ")");
        return Fail(std::move(a), rc, "reading it failed");
    }
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT)
            return Damaged(std::move(a), "it holds a key that is not a text");
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)),
                        sqlite3_column_bytes(s.get(), 0));
        int type = sqlite3_column_type(s.get(), 1);
        sqlite3_int64 number = sqlite3_column_int64(s.get(), 1);
        if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
            a.rows[key] = static_cast<int>(number);
        } else if (type == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(s.get(), 1);
            a.rows[key] =
                std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s.get(), 1));
        } else {
            return Damaged(std::move(a), "the value of key \"" + key +
                                             "\" is neither a 32-bit integer nor a text");
        }
    }
    if (rc != SQLITE_DONE) return Fail(std::move(a), rc, "reading it failed");
    a.rowsRead = true;
    return a;
}

// Opens the file for reading and writing, checks and reads it, and readies it for saves.
Attempt OpenWritable(const fs::path& file) {
    Attempt a;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(DiskPath(file).c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    a.db.reset(raw);
    if (rc != SQLITE_OK) return Fail(std::move(a), rc, "it cannot be opened");
    sqlite3* db = a.db.get();
    // Until the file is known to be ours, closing must not write to it (a checkpoint would).
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_handler(db, WaitForTheFile, nullptr);

    int appId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(db, "PRAGMA application_id", &appId)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK ||
        (rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK)
        return Fail(std::move(a), rc, "reading it failed");

    // A file cut short while it was first being made is as good as a new one.
    bool fresh = appId == 0 && objects == 0;
    if (!fresh) {
        if (appId != kApplicationId)
            return Damaged(std::move(a), "it is a database of some other kind, not preferences");
        if (version != kLayoutVersion)
            return Damaged(std::move(a), "its layout version " + std::to_string(version) +
                                             " is not one this game knows");
        a = ReadRows(std::move(a));
        if (a.verdict != Verdict::Ok) return a;
    } else {
        a.rowsRead = true;
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        a.verdict = Verdict::Unwritable;
        a.kind = Failure::ReadOnly;
        a.reason = "the file is read-only";
        return a;
    }
    // WAL with NORMAL sync: a commit is in the OS when it returns (survives a killed process)
    // and costs no fsync; the flusher makes it durable against power loss shortly after.
    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return Fail(std::move(a), rc, "it cannot be prepared for writing");
    if (mode != "wal") {
        a.verdict = Verdict::Unwritable;
        a.kind = Failure::Other;
        a.reason = "it cannot be switched to write-ahead logging (journal mode stays " + mode + ")";
        return a;
    }
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db, ("PRAGMA journal_size_limit=" + std::to_string(kWalLimitBytes)).c_str());
    if (fresh) {
        std::string create =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) +
            ";"
            "PRAGMA user_version=" +
            std::to_string(kLayoutVersion) +
            ";"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
            " WITHOUT ROWID;"
            "COMMIT;";
        if (!Exec(db, create.c_str())) {
            rc = sqlite3_extended_errcode(db);
            a = Fail(std::move(a), rc, "it cannot be written");
            Exec(a.db.get(), "ROLLBACK");
            return a;
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

// Reads a file that cannot be opened for writing, without creating or changing anything.
Attempt ReadOnly(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : DiskPath(file)) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    uri += "?mode=ro&immutable=1";
    Attempt a;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    a.db.reset(raw);
    if (rc != SQLITE_OK) return Fail(std::move(a), rc, "it cannot be opened");
    int appId = 0, objects = 0;
    if ((rc = QueryInt(a.db.get(), "PRAGMA application_id", &appId)) != SQLITE_OK ||
        (rc = QueryInt(a.db.get(), "SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK)
        return Fail(std::move(a), rc, "reading it failed");
    if (appId == 0 && objects == 0) {
        a.rowsRead = true;
        return a;
    }
    if (appId != kApplicationId)
        return Damaged(std::move(a), "it is a database of some other kind, not preferences");
    return ReadRows(std::move(a));
}

// Renames the file (and the journal files beside it, which belong to it) out of the way.
bool MoveAside(const fs::path& file, fs::path* moved, std::string* error) {
    std::error_code ec;
    std::string stamp = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path target;
    for (int n = 0;; ++n) {
        target = file;
        target += stamp + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(fs::symlink_status(target, ec))) break;
    }
    // The journals go first: one left behind would be replayed into the new store.
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::path sideTarget = target;
        sideTarget += suffix;
        fs::rename(side, sideTarget, ec);
        if (ec) {
            *error = "renaming " + side.string() + " failed: " + ec.message();
            return false;
        }
    }
    fs::rename(file, target, ec);
    if (ec) {
        *error = "renaming it failed: " + ec.message();
        return false;
    }
    *moved = target;
    return true;
}

// Checkpoints the write-ahead log on its own thread, so the fsyncs that make saves durable
// against power loss never run on the main thread, and not after every save: a checkpoint's
// fsyncs slow the saves that overlap it. It runs once saves pause for kQuiet, and at the latest
// kMaxDelay after the first save it has not checkpointed. A save is in the OS when it returns,
// so a killed process loses nothing meanwhile. Every pass is passive: saves never wait for its
// fsyncs. Once a pass has copied the whole log back, the next save starts the log again from its
// beginning (and the size limit cuts the file back to kWalLimitBytes). During a steady stream of
// saves a pass beside them rarely catches up, so the save that finds the log past twice its
// bound waits (a bounded time) for a pass, which then has nothing running beside it: one save
// in a bound's worth of log or more waits, where passes beside running saves would slow many.
class Flusher {
  public:
    // How long saves must pause, and how long a save may wait in the log at most, before a
    // checkpoint makes it durable against power loss.
    static constexpr std::chrono::milliseconds kQuiet{100};
    static constexpr std::chrono::milliseconds kMaxDelay{1000};

    bool Start(const fs::path& file) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(DiskPath(file).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) return false;
        Exec(raw, "PRAGMA synchronous=NORMAL");
        thread_ = std::thread([this] { Loop(); });
        return true;
    }
    void Saved() {
        if (!thread_.joinable()) return;
        std::lock_guard lock(mutex_);
        last_ = std::chrono::steady_clock::now();
        if (!pending_) {
            pending_ = true;
            first_ = last_;
            wake_.notify_one();
        }
    }
    // farPastLimit: the log is past twice its bound. The save waits, at most kBusyTimeoutMs,
    // for a pass that starts after this call, so neither a stream of saves nor a flusher thread
    // starved of CPU time can grow the log without end.
    void BeforeSave(bool farPastLimit) {
        if (!farPastLimit || !thread_.joinable()) return;
        std::unique_lock lock(mutex_);
        const uint64_t ticket = ++asked_;
        wake_.notify_one();
        passed_.wait_for(lock, std::chrono::milliseconds(kBusyTimeoutMs),
                         [&] { return done_ >= ticket || stop_; });
    }
    ~Flusher() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
    }

  private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stop_ || asked_ > done_; });
            // On stop the connection's close checkpoints what is left.
            if (stop_) return;
            auto due = std::min(last_ + kQuiet, first_ + kMaxDelay);
            if (asked_ == done_ && std::chrono::steady_clock::now() < due) {
                wake_.wait_until(lock, due, [this] { return stop_ || asked_ > done_; });
                continue;  // a save meanwhile moves the time on
            }
            const uint64_t ticket = asked_;
            pending_ = false;
            lock.unlock();
            // A failure (a full disk) leaves the log as it is; the next save asks again.
            sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            lock.lock();
            done_ = ticket;
            passed_.notify_all();
        }
    }

    DbHandle db_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passed_;
    bool pending_ = false;  // a save since the last pass began
    uint64_t asked_ = 0;    // passes saves wait for, asked and done
    uint64_t done_ = 0;
    std::chrono::steady_clock::time_point first_, last_;  // of those saves
    bool stop_ = false;
};

// What a path that is not a regular file is, for the message; empty for a regular file or a
// path that does not exist yet. stat() opens nothing, so a FIFO cannot block it.
std::string NotRegularKind(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a file";
}

}  // namespace

struct PreferenceStore::Connection {
    DbHandle db;  // declared first so it closes last, after the statements and the flusher
    Statement begin, commit, rollback, put, erase, wipe;
    Flusher flusher;
    int walFrames = 0;         // frames in the log after the last commit
    int walLimitFrames = 256;  // kWalLimitBytes in pages

    static int OnCommit(void* self, sqlite3*, const char*, int frames) {
        static_cast<Connection*>(self)->walFrames = frames;
        return SQLITE_OK;
    }
};

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file, std::string* problem) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(file));
    std::string report = store->Connect(true);
    if (problem) *problem = std::move(report);
    return store;
}

std::string PreferenceStore::Connect(bool load) {
    const std::string name = file_.string();
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);

    // Opening a FIFO for reading would wait for a writer forever, and a folder or a device is
    // no store: such a thing is refused before anything opens it, and left as it is.
    const std::string odd = NotRegularKind(file_);
    if (!odd.empty()) {
        connectFailure_ = Failure::NotRegularFile;
        connectWhy_ = "it is not a regular file (it is " + odd + ")";
        return "The preference store " + name + " is not a regular file (it is " + odd +
               "); it is left as it is, the game starts from default settings and changes to "
               "settings and progress will not be saved.";
    }

    Attempt a = OpenWritable(file_);
    std::string report;
    if (a.verdict == Verdict::Damaged) {
        a.db.reset();
        fs::path moved;
        std::string error;
        if (!MoveAside(file_, &moved, &error)) {
            connectFailure_ = Failure::Damaged;
            connectWhy_ = "it is damaged and could not be moved aside (" + error + ")";
            return "The preference store " + name + " cannot be read (" + a.reason +
                   ") and could not be moved aside (" + error +
                   "); settings and progress will not be saved.";
        }
        report = "The preference store " + name + " could not be read (" + a.reason +
                 "); it was moved to " + moved.string() +
                 " and the game starts from default settings.";
        a = OpenWritable(file_);
        connectFailure_ = a.kind;
        connectWhy_ = a.reason;
        if (a.verdict != Verdict::Ok)
            return report + " A new store cannot be made either (" + a.reason +
                   "); settings and progress will not be saved.";
    } else if (a.verdict == Verdict::Unwritable) {
        connectFailure_ = a.kind;
        connectWhy_ = a.reason;
        report = "The preference store " + name + " cannot be written (" + a.reason +
                 "); changes to settings and progress will not be saved.";
        if (load && !a.rowsRead) {
            a.db.reset();
            a = ReadOnly(file_);
            if (a.rowsRead) {
                values_ = std::move(a.rows);
            } else if (fs::exists(file_, ec)) {
                report += " Its values cannot be read either (" + a.reason +
                          "); the game starts from default settings.";
            }
        } else if (load) {
            values_ = std::move(a.rows);
        }
        return report;
    }

    if (load) {
        values_ = std::move(a.rows);
    } else {
        // Joining a file after running without one: its values that memory never had are
        // taken in, and whatever memory holds that the file lacks is written on this save.
        for (auto& [key, value] : a.rows)
            if (!wipePending_ && !dirty_.count(key) && !values_.count(key)) values_[key] = value;
        for (const auto& [key, value] : values_) {
            auto onDisk = a.rows.find(key);
            if (onDisk == a.rows.end() || onDisk->second != value) dirty_.insert(key);
        }
    }
    auto c = std::make_unique<Connection>();
    sqlite3* db = a.db.get();
    c->begin = Prepare(db, "BEGIN IMMEDIATE");
    c->commit = Prepare(db, "COMMIT");
    c->rollback = Prepare(db, "ROLLBACK");
    c->put = Prepare(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    c->erase = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    c->wipe = Prepare(db, "DELETE FROM prefs");
    if (!c->begin || !c->commit || !c->rollback || !c->put || !c->erase || !c->wipe) {
        Why why = Classify(db, sqlite3_errcode(db));
        connectFailure_ = why.kind;
        connectWhy_ = why.text;
        return report + (report.empty() ? "" : " ") + "The preference store " + name +
               " cannot be written (" + sqlite3_errmsg(db) +
               "); changes to settings and progress will not be saved.";
    }
    c->db = std::move(a.db);
    // Without the flusher the connection checkpoints by itself, on this thread.
    if (c->flusher.Start(file_)) {
        Exec(db, "PRAGMA wal_autocheckpoint=0");
        int pageSize = 4096;
        QueryInt(db, "PRAGMA page_size", &pageSize);
        c->walLimitFrames = static_cast<int>(kWalLimitBytes / std::max(pageSize, 512));
        sqlite3_wal_hook(db, &Connection::OnCommit, c.get());
    }
    connection_ = std::move(c);
    connectFailure_ = Failure::None;
    connectWhy_.clear();
    return report;
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

void PreferenceStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(key, std::move(value));
    dirty_.insert(key);
}

void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, value); }

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_.insert(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    wipePending_ = true;
}

void PreferenceStore::SaveFailed(Failure kind, const std::string& why) {
    lastFailure_ = kind;
    lastError_ = "Could not save the preferences to " + file_.string() + ": " + why;
}

bool PreferenceStore::Save() {
    if (dirty_.empty() && !wipePending_) return true;
    if (!connection_) {
        Connect(false);
        if (!connection_) {
            SaveFailed(connectFailure_, connectWhy_);
            return false;
        }
    }
    Connection& c = *connection_;
    sqlite3* db = c.db.get();
    int rc = SQLITE_OK;
    // The failing write's errno: the connection does not keep it for every kind of I/O error,
    // and it tells a full disk from a broken one.
    int sysErrno = 0;
    auto run = [&](sqlite3_stmt* s) {
        errno = 0;
        rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && !sysErrno) sysErrno = errno;
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto fail = [&] {
        Why why = Classify(db, rc, sysErrno);
        SaveFailed(why.kind, why.text);
        if (!sqlite3_get_autocommit(db)) Run(c.rollback.get());
        return false;
    };

    c.flusher.BeforeSave(c.walFrames > 2 * c.walLimitFrames);
    if (!run(c.begin.get())) return fail();
    if (wipePending_ && !run(c.wipe.get())) return fail();
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* s = it == values_.end() ? c.erase.get() : c.put.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            if (const int* number = std::get_if<int>(&it->second)) {
                sqlite3_bind_int(s, 2, *number);
            } else {
                const std::string& text = std::get<std::string>(it->second);
                sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (!run(s)) return fail();
    }
    if (!run(c.commit.get())) return fail();

    dirty_.clear();
    wipePending_ = false;
    lastError_.clear();
    lastFailure_ = Failure::None;
    c.flusher.Saved();
    return true;
}

}  // namespace engine
