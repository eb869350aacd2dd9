// The reference app (build/dairy-app) against the desktop host: the same input through the
// library's app interface gives the same trace and the same pictures.

#include "engine/content/PngImage.h"
#include "engine/core/SanitizerBuild.h"
#include "host/HostProcess.h"
#include "support/engine/Emulator.h"
#include "support/engine/TempDir.h"
#include "support/engine/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using host::test::HostRun;
using host::test::runHostAt;
using testing_support::TempDir;

// Why the app cannot run in this build, or "".
std::string whyNoApp() {
    if (DAIRY_ADDRESS_SANITIZER) {
        return "a JVM of the app's own cannot load a sanitizer build of the library";
    }
    if (!testing_support::emulatorWords().empty()) {
        return "under emulation tools/cross.sh runs the app (its launcher is a shell script)";
    }
    return "";
}

HostRun runApp(const std::vector<std::string>& arguments) {
    return runHostAt(DAIRY_APP, arguments);
}

// Zips `folder`'s `what` (a folder in it, or "." for its content) into `zip`.
void zipUp(const std::string& folder, const std::string& what, const std::string& zip) {
    const HostRun zipped =
        runHostAt("/bin/sh", {"-c", "cd '" + folder + "' && zip -qr '" + zip + "' " + what});
    ASSERT_EQ(zipped.status, 0) << zipped.err;
}

class ReferenceApp : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = whyNoApp(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    // The whole chain as the autoplay plays it, written as a plain script once per program.
    static const std::string& chainScript() {
        static TempDir folder;
        static const std::string path = [] {
            const std::string script = folder / "chain.txt";
            const HostRun played = host::test::runHost({"play", "--record", script});
            EXPECT_EQ(played.status, 0) << played.err;
            return script;
        }();
        return path;
    }
    TempDir m_dir;
};

TEST_F(ReferenceApp, ReplaysThePlayedChainToTheHostsTraceByteForByte) {
    const std::string& script = chainScript();
    const std::string played = m_dir / "played.jsonl";
    const std::string hostTrace = m_dir / "host.jsonl";
    const std::string appTrace = m_dir / "app.jsonl";
    ASSERT_EQ(host::test::runHost({"play", "--trace", played}).status, 0);
    const HostRun run = host::test::runHost({"run", script, "--trace", hostTrace});
    ASSERT_EQ(run.status, 0) << run.err;
    const HostRun app = runApp({"--script", script, "--trace", appTrace});
    ASSERT_EQ(app.status, 0) << app.err;

    const std::string hostBytes = testing_support::readFile(hostTrace);
    EXPECT_EQ(hostBytes, testing_support::readFile(played)) << "the recording is the play's input";
    EXPECT_EQ(testing_support::readFile(appTrace), hostBytes);
    // The whole chain: every screen entered, the sounds and the Java side's messages in it.
    const auto trace = host::test::readTrace(appTrace);
    EXPECT_GT(trace.size(), 1000u);
    EXPECT_FALSE(host::test::ofKind(trace, "touch").empty());
    EXPECT_FALSE(host::test::ofKind(trace, "java-in").empty());
    EXPECT_GE(host::test::ofKind(trace, "scene").size(), host::test::chain().size());
}

TEST_F(ReferenceApp, DrawsWhatTheHostShootsPixelForPixel) {
    const std::string& script = chainScript();
    // The fades to the menu and to the first gameplay scene under their veils, the menu, and a
    // gameplay scene further on.
    for (const char* at : {"4.1", "4.6", "6.4", "40"}) {
        SCOPED_TRACE(at);
        const std::string hostShot = m_dir / (std::string("host-") + at + ".png");
        const std::string appShot = m_dir / (std::string("app-") + at + ".png");
        const HostRun shot =
            host::test::runHost({"shot", "--script", script, "--at", at, "--out", hostShot});
        ASSERT_EQ(shot.status, 0) << shot.err;
        const HostRun app = runApp({"--script", script, "--shot-at", at, "--out", appShot});
        ASSERT_EQ(app.status, 0) << app.err;
        const auto hostImage = engine::decodePng(hostShot);
        const auto appImage = engine::decodePng(appShot);
        ASSERT_TRUE(hostImage && appImage);
        EXPECT_EQ(appImage->width, 960);
        EXPECT_EQ(appImage->height, 640);
        EXPECT_TRUE(*appImage == *hostImage) << "the app's frame differs from dairy shot's";
    }
}

// The exit dialog's "yes" on the main menu: the app is told first, then the library ends the
// process with status 0, the trace written out to its "exit" line, as the host's run has it.
TEST_F(ReferenceApp, YesEndsTheProcessThroughTheAppWithStatusZero) {
    // The back key on the menu, and "yes" (at 360,230 once the dialog is in) half a second on.
    const std::string script =
        m_dir.write("yes.txt", "wait 5\nkey back\nwait 1\npress 360,230\nwait 0.1\nrelease\n"
                               "wait 1\n");
    const std::string hostTrace = m_dir / "host.jsonl";
    const std::string appTrace = m_dir / "app.jsonl";
    ASSERT_EQ(host::test::runHost({"run", script, "--trace", hostTrace}).status, 0);
    const HostRun app = runApp({"--script", script, "--trace", appTrace});
    EXPECT_EQ(app.status, 0) << app.err;
    EXPECT_NE(app.out.find("dairy-app: the game ended the process (status 0)"), std::string::npos)
        << app.out;
    EXPECT_EQ(app.out.find("dairy-app: played"), std::string::npos)
        << "the process ended inside the frame: the app's own ending never ran";
    const auto trace = host::test::readTrace(appTrace);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().ev, "exit");
    EXPECT_EQ(testing_support::readFile(appTrace), testing_support::readFile(hostTrace));
}

// --window: the game at real time in a window of Java's own (an X server of the test's own).
TEST_F(ReferenceApp, PlaysInAWindowOfItsOwn) {
    testing_support::XvfbServer server;
    if (const std::string why = server.start(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string trace = m_dir / "window.jsonl";
    const HostRun app =
        host::test::runHostAt(DAIRY_APP, {"--window", "--seconds", "2", "--trace", trace},
                              {"DISPLAY=" + server.display()});
    ASSERT_EQ(app.status, 0) << app.err;
    EXPECT_EQ(app.out.find("played 0 frames"), std::string::npos) << app.out;
    const auto scenes = host::test::ofKind(host::test::readTrace(trace), "scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front().text("name"), "Splash");
}

// The pack from a zip through the Java side, as an APK holds it (under assets/) and at a zip's
// root: the chain's trace is the folder's, byte for byte.
TEST_F(ReferenceApp, ReadsThePackFromAZipToTheSameTrace) {
    if (testing_support::XvfbServer::findProgram("zip").empty()) {
        GTEST_SKIP() << "no zip program";
    }
    const std::string& script = chainScript();
    const std::string hostTrace = m_dir / "host.jsonl";
    ASSERT_EQ(host::test::runHost({"run", script, "--trace", hostTrace}).status, 0);
    const std::string apk = m_dir / "apk.zip";
    const std::string flat = m_dir / "flat.zip";
    zipUp(DAIRY_SOURCE_DIR, "assets", apk);
    zipUp(DAIRY_ASSETS, ".", flat);
    for (const std::string& zip : {apk, flat}) {
        SCOPED_TRACE(zip);
        const std::string appTrace = m_dir / "app.jsonl";
        const HostRun app = runApp({"--script", script, "--assets", zip, "--trace", appTrace});
        ASSERT_EQ(app.status, 0) << app.err;
        EXPECT_EQ(testing_support::readFile(appTrace), testing_support::readFile(hostTrace));
    }
}

// A pack with a file missing and one over the 64 MiB cap: from a zip the game goes on with the
// same error lines as from a folder, each naming the file.
TEST_F(ReferenceApp, AZipPackKeepsTheCapAndTheNotFoundLines) {
    if (testing_support::XvfbServer::findProgram("zip").empty()) {
        GTEST_SKIP() << "no zip program";
    }
    namespace fs = std::filesystem;
    const fs::path pack = fs::path(m_dir.path()) / "broken" / "assets";
    fs::create_directories(pack.parent_path());
    fs::copy(DAIRY_ASSETS, pack, fs::copy_options::recursive);
    fs::remove(pack / "scenes" / "mainPage.csb");
    {
        std::ofstream big(pack / "scenes" / "play.csb", std::ios::binary | std::ios::trunc);
        big.seekp((std::streamoff{64} << 20));
        big.put('\0'); // 64 MiB and one byte
    }
    const std::string zip = m_dir / "broken.zip";
    zipUp(pack.parent_path().string(), "assets", zip);
    const std::string script = m_dir.write("s.txt", "wait 6\n");
    const HostRun fromZip = runApp({"--script", script, "--assets", zip});
    const HostRun fromFolder = runApp({"--script", script, "--assets", pack.string()});
    ASSERT_EQ(fromZip.status, 0) << fromZip.err;
    ASSERT_EQ(fromFolder.status, 0) << fromFolder.err;
    for (const char* line : {"file \"mainPage.csb\" not found; looked in", "play.csb: too large",
                             "an asset file may have at most 64 MiB"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(host::test::linesWith(fromZip.err, line).size(),
                  host::test::linesWith(fromFolder.err, line).size());
        EXPECT_FALSE(host::test::linesWith(fromZip.err, line).empty()) << fromZip.err;
    }
    EXPECT_FALSE(host::test::linesWith(fromZip.err, "\"app-assets:/scenes/mainPage.csb\"").empty())
        << "the place looked in is the app's pack";
}

TEST_F(ReferenceApp, RefusesInputThatIsNotPlainNamingItsLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : {Case{"wait 1\ntap playButton\n", "s.txt:2: 'playButton' is not X,Y"},
                          Case{"wait-scene MainMenu\n", "s.txt:1: 'wait-scene' is not plain input"},
                          Case{"key enter\n", "s.txt:1: key enter: an app hands the game the "
                                              "back key only"}}) {
        SCOPED_TRACE(c.script);
        const std::string script = m_dir.write("s.txt", c.script);
        const HostRun app = runApp({"--script", script});
        EXPECT_EQ(app.status, 2);
        EXPECT_NE(app.err.find(c.error), std::string::npos) << app.err;
    }
}

} // namespace
