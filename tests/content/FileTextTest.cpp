/*
 * Checks that readFileText() fills the text up to a byte limit, and otherwise returns false with a
 * message that begins with the path.
 */
#include "engine/content/FileText.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using testing_support::TempDir;

TEST(FileText, ReadsAFileUpToTheLimitAndRefusesOneByteMore) {
    TempDir dir;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "ten".
    const std::string bytes("ten\0bytes!", 10);
    const std::string path = dir.write("ten.csb", bytes);
    std::string text;
    std::string error;
    EXPECT_TRUE(readFileText(path, text, &error, 10)) << error;
    EXPECT_EQ(text, bytes);

    // The limit itself is allowed: 10 bytes pass with a limit of 10 and fail with 9.
    EXPECT_FALSE(readFileText(path, text, &error, 9));
    EXPECT_EQ(error, path + ": too large (10 bytes); an asset file may have at most 9 bytes");
}

TEST(FileText, TheLimitHoldsForWhatCannotBeSizedBeforehand) {
    std::string text;
    std::string error;
    // This device reports no length and never ends, so the limit has to be kept while reading. The
    // part already read must not be left in the text.
    EXPECT_FALSE(readFileText("/dev/zero", text, &error, 100000));
    EXPECT_NE(error.find("/dev/zero: too large"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
}

TEST(FileText, AFileThatCannotBeReadIsNamedWithTheReason) {
    TempDir dir;
    std::string text;
    std::string error;
    EXPECT_FALSE(readFileText(dir / "missing.csb", text, &error));
    EXPECT_EQ(error, (dir / "missing.csb") + ": No such file or directory");
    EXPECT_FALSE(readFileText(dir.path(), text, &error));
    // For a folder just the path and the separator are checked; the wording of the reason is left
    // open.
    EXPECT_NE(error.find(dir.path() + ": "), std::string::npos) << error;
}

} // namespace
} // namespace engine
