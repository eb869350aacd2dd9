#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Finds asset files by name. A name is tried as given (an absolute path as it is, a relative one
// under the default root), then under each search path in the order they were added; the first
// regular file found wins. A relative name is only followed inside the folder it is tried in:
// "../x" never leaves the root or a search path. Each folder is listed once, when a look-up
// first needs it, and every file found is remembered: files added or removed while the game
// runs are seen after purgeCachedEntries(). A folder that exists but cannot be listed (too many
// open files, a 32-bit build on 64-bit inode numbers) writes one error line naming it and why,
// and its files are then asked for one by one: a listing error never reads as "not found".
//
// Under the default root kAppAssetRoot (engine/content/AssetSource) folders are listed and files
// read through the installed asset source (an app's packed assets) instead of the file system.
//
// A file that is not found, or cannot be read, writes one error line (log and stderr) that names
// it and every place looked in; the caller gets "" or nothing and goes on. Safe from any thread.
class FileUtils {
public:
    // Hashes any text the same way, so that sets of names answer a string_view without a copy.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // The regular files of one folder, by name.
    using Names = std::unordered_set<std::string, TextHash, std::equal_to<>>;
    // What a folder's listing gave: its files' names, or (listed false) that it could not be
    // listed, so each file in it is asked for by itself.
    struct Listing {
        Names names;
        bool listed = true;
    };

    static FileUtils& instance();

    // The asset folder the host names. Relative search paths are taken under it.
    void setDefaultRoot(const std::string& folder);
    [[nodiscard]] std::string defaultRoot() const;

    // Appends a folder to look in; relative ones are under the default root, at the time of each
    // look-up. A folder already in the list is not added twice.
    void addSearchPath(const std::string& folder);
    // The search paths as they were added.
    [[nodiscard]] std::vector<std::string> searchPaths() const;
    void clearSearchPaths();

    // Forgets the names already found and the folders already listed, so a look-up sees files
    // added or removed since.
    void purgeCachedEntries();
    // For a host that launches the game again and again in one process over files that do not
    // change meanwhile (the monkey): the folders' listings are kept through purgeCachedEntries()
    // and changes of the root or the search paths, as a phone's file system keeps what it read
    // of them for the app's next process. Look-ups answer the same; off by default.
    void keepFolderListings(bool keep);

    // The full path of the file, or "" (with one error line) when it is nowhere.
    [[nodiscard]] std::string fullPathFor(const std::string& name) const;
    // Like fullPathFor, but silent: for asking whether an optional file is there.
    [[nodiscard]] bool isFileExist(const std::string& name) const;

    // The file's whole content, byte for byte; nothing when it is missing or unreadable.
    [[nodiscard]] std::optional<std::vector<unsigned char>> getData(const std::string& name) const;
    [[nodiscard]] std::optional<std::string> getString(const std::string& name) const;

private:
    // Returns the file found, or "" after filling `searched` with every place looked in.
    std::string find(const std::string& name, std::vector<std::string>* searched) const;
    template <typename Bytes> std::optional<Bytes> read(const std::string& name) const;
    // The folders a relative name is tried in, normalised: the root, then every search path.
    // Made again after the root or the search paths change. m_mutex held.
    [[nodiscard]] const std::vector<std::string>& folders() const;
    // The root or the search paths changed. m_mutex held.
    void forgetLookups();
    // Whether `path` is a regular file, from its folder's listing (read on first use: a scene
    // looks up dozens of files on its first visit, most of them in the wrong folders first).
    // m_mutex held.
    [[nodiscard]] bool isListedFile(std::string_view path) const;

    mutable std::mutex m_mutex;
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    mutable std::unordered_map<std::string, std::string> m_found;
    mutable std::vector<std::string> m_folders;
    mutable std::unordered_map<std::string, Listing, TextHash, std::equal_to<>> m_listings;
    bool m_keepListings = false;
};

} // namespace engine
