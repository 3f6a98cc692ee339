// The durable preference store: integer and string values kept in memory, written to one
// SQLite file by an explicit Save. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace engine {

class PreferenceStore {
  public:
    // Why the file could not be used, by kind, so a caller can tell one failure from the next.
    enum class Failure {
        None,
        NotRegularFile,
        DiskFull,
        IoError,
        ReadOnly,
        Locked,
        Damaged,
        Other
    };

    // Never null. A file that cannot be read is moved aside and the store starts empty; a file
    // that cannot be written is still read; a path that is not a regular file (a FIFO, a
    // folder, a device) is left alone and the store starts empty. Each case is described once
    // in *problem (left empty when all is well).
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                                 std::string* problem);
    // Unsaved changes are dropped: only Save writes.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holds an int or a string; reading it as the other kind gives the default.
    int GetInt(const std::string& key, int def) const;
    std::string GetString(const std::string& key, const std::string& def) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the changes since the last successful save in one transaction. Once it returns
    // true they survive the process being killed. On false nothing was written, the values
    // stay in memory and the next Save tries again; LastError says what failed and why.
    bool Save();
    const std::string& LastError() const { return lastError_; }
    Failure LastFailure() const { return lastFailure_; }
    const std::filesystem::path& File() const { return file_; }

  private:
    using Value = std::variant<int, std::string>;
    struct Connection;

    explicit PreferenceStore(std::filesystem::path file);
    std::string Connect(bool load);
    void SaveFailed(Failure kind, const std::string& why);
    void Set(const std::string& key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;  // set or deleted since the last save
    bool wipePending_ = false;     // DeleteAll not saved yet
    std::string lastError_;
    Failure lastFailure_ = Failure::None;
    Failure connectFailure_ = Failure::None;  // why the last Connect left no connection
    std::string connectWhy_;
    std::unique_ptr<Connection> connection_;  // null while the file cannot be written
};

}  // namespace engine
