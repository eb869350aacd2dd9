#pragma once

#include <string>
#include <vector>

namespace host {

// Where the host's own files are, found at run time: nothing of the build folder is compiled in,
// so a build folder and an installed prefix both run wherever they are moved.
//
// Installed, PREFIX/bin/dairy finds PREFIX/share/dairy/assets and PREFIX/share/dairy/java; in a
// build folder, build/dairy finds build/share/dairy/assets (a link to the source tree's pack)
// and build/java. The JDK is the one the environment names, else the `java` on the PATH.
class InstallLayout {
public:
    // The folder of the running executable (/proc/self/exe), or "" when it cannot be read.
    [[nodiscard]] static std::string executableFolder();

    // The places tried for the asset pack and the Java side's classes, in order.
    [[nodiscard]] static std::vector<std::string> assetFolders(const std::string& executableFolder);
    [[nodiscard]] static std::vector<std::string> classFolders(const std::string& executableFolder);
    // The first of `places` that is a folder, or "".
    [[nodiscard]] static std::string firstFolder(const std::vector<std::string>& places);

    // The libjvm.so to start: $DAIRY_JVM as given, else $JAVA_HOME's, else that of the `java`
    // found on $PATH (its links followed to the JDK), else "" (no JDK). Null or empty variables
    // count as unset.
    [[nodiscard]] static std::string jvmLibrary(const char* dairyJvm, const char* javaHome,
                                                const char* path);
};

} // namespace host
