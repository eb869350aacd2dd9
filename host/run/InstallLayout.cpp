/*
 * Works out where the assets, the Java classes and the JVM library lie. The folder functions only
 * build candidate paths from the executable's folder, the installed layout before the build
 * folder's, and firstFolder() picks the first that exists. jvmLibrary() is handed the
 * environment's values and goes through them by preference. What is not found comes back as an
 * empty string or list.
 */
#include "host/run/InstallLayout.h"

#include <filesystem>
#include <string_view>

namespace host {

namespace fs = std::filesystem;

namespace {

bool isSet(const char* value) {
    return value && *value;
}

// The JDK's own libjvm.so under its home folder, or "".
std::string jvmUnder(const fs::path& home) {
    std::error_code ignored;
    const fs::path library = home / "lib" / "server" / "libjvm.so";
    // Only lib/server is looked at, the layout of JDK 9 and later.
    return fs::is_regular_file(library, ignored) ? library.string() : std::string();
}

// The `java` on `path` ("/usr/bin:/bin"), its links followed, or "".
fs::path javaOnPath(std::string_view path) {
    // "/usr/bin:/bin" yields "/usr/bin", then "/bin". Without a further colon the rest is one
    // entry, and `path` becomes empty, which ends the loop.
    while (!path.empty()) {
        const size_t colon = path.find(':');
        const std::string_view folder = path.substr(0, colon);
        std::error_code ignored;
        // An empty entry, which a shell would read as the current folder, is skipped.
        if (!folder.empty()) {
            const fs::path java = fs::path(folder) / "java";
            if (fs::is_regular_file(java, ignored)) {
                // /usr/bin/java is often a link, and only its target lies inside the JDK, where
                // jvmLibrary() can count folders upwards. If the links cannot be followed, the
                // path is used as found.
                const fs::path real = fs::canonical(java, ignored);
                return real.empty() ? java : real;
            }
        }
        path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    }
    return {};
}

std::vector<std::string> underShare(const std::string& executableFolder, const char* what) {
    if (executableFolder.empty()) {
        return {};
    }
    const fs::path here(executableFolder);
    // For "/opt/d/bin" and "assets" this gives "/opt/d/share/dairy/assets", then
    // "/opt/d/bin/share/dairy/assets".
    return {(here / ".." / "share" / "dairy" / what).lexically_normal().string(),
            (here / "share" / "dairy" / what).string()};
}

} // namespace

std::string InstallLayout::executableFolder() {
    std::error_code ignored;
    // The link names the executable itself, whatever the current folder or the command line says.
    const fs::path self = fs::read_symlink("/proc/self/exe", ignored);
    return self.empty() ? std::string() : self.parent_path().string();
}

std::vector<std::string> InstallLayout::assetFolders(const std::string& executableFolder) {
    return underShare(executableFolder, "assets");
}

std::vector<std::string> InstallLayout::classFolders(const std::string& executableFolder) {
    std::vector<std::string> places = underShare(executableFolder, "java");
    if (!executableFolder.empty()) {
        places.push_back((fs::path(executableFolder) / "java").string()); // a build folder's
    }
    return places;
}

std::string InstallLayout::firstFolder(const std::vector<std::string>& places) {
    for (const std::string& place : places) {
        std::error_code ignored;
        if (fs::is_directory(place, ignored)) {
            return place;
        }
    }
    return {};
}

std::string InstallLayout::jvmLibrary(const char* dairyJvm, const char* javaHome,
                                      const char* path) {
    // Taken without a check that the file exists, and nothing else is tried after it.
    if (isSet(dairyJvm)) {
        return dairyJvm;
    }
    if (isSet(javaHome)) {
        // A home folder without the library is no failure; the search goes on with `path`.
        if (std::string library = jvmUnder(javaHome); !library.empty()) {
            return library;
        }
    }
    if (isSet(path)) {
        // JDK/bin/java: the JDK is two folders up.
        const fs::path java = javaOnPath(path);
        // The first `java` found decides: if its JDK lacks the library the answer is "", and later
        // entries are not tried.
        if (!java.empty()) {
            return jvmUnder(java.parent_path().parent_path());
        }
    }
    return {};
}

} // namespace host
