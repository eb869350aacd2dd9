#pragma once

#include <optional>
#include <string>

namespace host {

// The folder of the game's stored settings for one run: the one the user named, kept as it is,
// or a fresh temporary folder, removed with its content when the run ends, so that runs without
// --data all start from the same state.
class DataFolder {
public:
    DataFolder() = default;
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Where a temporary folder goes: the system's temporary folder, or (for a run whose stored
    // settings are thrown away at its end, so that their writes need not wait on a disk) a
    // folder in memory where the machine has one (/dev/shm), else the temporary folder.
    enum class Scratch { TemporaryFolder, InMemory };
    // Returns false with `error` naming the folder and the reason.
    bool prepare(const std::optional<std::string>& named, std::string& error,
                 Scratch scratch = Scratch::TemporaryFolder);
    [[nodiscard]] const std::string& path() const { return m_path; }
    // Whether the folder is a temporary one of this run's own.
    [[nodiscard]] bool isTemporary() const { return m_temporary; }
    // Removes a temporary folder now (the store must be closed); a named one is left alone.
    void release();

private:
    std::string m_path;
    bool m_temporary = false;
};

} // namespace host
