#include "engine/content/Plist.h"
#include "engine/content/ParticleConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

const std::string kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
)";

std::optional<Value> parse(const std::string& text, std::string* error = nullptr) {
    return Plist::parse(text, "test.plist", error);
}

std::optional<ParticleConfig> particles(const std::string& dictBody, std::string* error) {
    const std::optional<Value> value = parse(kHead + "<dict>" + dictBody + "</dict></plist>");
    EXPECT_TRUE(value);
    return ParticleConfig::fromValue(value.value_or(Value()), "test.plist", error);
}

} // namespace

TEST(Plist, ReadsEveryValueKind) {
    const std::optional<Value> value = parse(kHead + R"(<dict>
        <!-- a comment between entries -->
        <key>name</key><string>Tom &amp; Jerry &lt;3 &#x41;&#66;&#x20AC;</string>
        <key>raw</key><string><![CDATA[a <b> & c]]></string>
        <key>spaced</key><string>  two  words  </string>
        <key>empty</key><string/>
        <key>count</key><integer> -42 </integer>
        <key>plus</key><integer>+7</integer>
        <key>rate</key><real>1.5e2</real>
        <key>whole</key><real>3</real>
        <key>yes</key><true/>
        <key>no</key><false></false>
        <key>list</key><array><integer>1</integer><array/><dict/></array>
        <key>inner</key><dict><key>x</key><real>0.25</real></dict>
        <key>when</key><date>2020-01-01T00:00:00Z</date>
    </dict></plist>)");
    ASSERT_TRUE(value);
    const ValueMap& map = value->asMap();
    EXPECT_EQ(map.at("name").asString(), "Tom & Jerry <3 AB\xE2\x82\xAC");
    EXPECT_EQ(map.at("raw").asString(), "a <b> & c");
    EXPECT_EQ(map.at("spaced").asString(), "  two  words  ");
    EXPECT_EQ(map.at("empty"), Value(""));
    EXPECT_EQ(map.at("count"), Value(-42));
    EXPECT_EQ(map.at("plus"), Value(7));
    EXPECT_EQ(map.at("rate"), Value(150.0));
    EXPECT_EQ(map.at("whole"), Value(3.0));
    EXPECT_EQ(map.at("yes"), Value(true));
    EXPECT_EQ(map.at("no"), Value(false));
    EXPECT_EQ(map.at("list"),
              Value(ValueVector{Value(1), Value(ValueVector{}), Value(ValueMap{})}));
    EXPECT_EQ(map.at("inner").asMap().at("x"), Value(0.25));
    EXPECT_EQ(map.at("when").asString(), "2020-01-01T00:00:00Z");
}

TEST(Plist, MalformedDocumentsGiveTheLineOfTheFault) {
    struct Case {
        const char* what;
        std::string text;
        const char* line; // "test.plist:N:"
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "test.plist:1:", "end of file"},
        {"root not plist", "<dict></dict>", "test.plist:1:", "<plist>"},
        {"unclosed dict", kHead + "<dict>\n<key>a</key>\n<real>1</real>\n",
         "test.plist:7:", "end of file"},
        {"mismatched end tag", kHead + "<dict>\n<key>a</key><string>x</strin>",
         "test.plist:5:", "</string>"},
        {"key without value", kHead + "<dict>\n<key>a</key>\n</dict></plist>",
         "test.plist:6:", "key \"a\" has no value"},
        {"two keys in a row", kHead + "<dict><key>a</key>\n<key>b</key></dict></plist>",
         "test.plist:5:", "key \"a\" has no value"},
        {"text in a dict", kHead + "<dict>\nstray</dict></plist>",
         "test.plist:5:", "unexpected text"},
        {"unknown element", kHead + "<dict><key>a</key>\n\n<color>red</color></dict></plist>",
         "test.plist:6:", "unknown element <color>"},
        {"element inside a string", kHead + "<array>\n<string>a<b/></string></array></plist>",
         "test.plist:5:", "text only"},
        {"bad integer", kHead + "<array>\n<integer>12abc</integer></array></plist>",
         "test.plist:5:", "not an integer"},
        {"integer overflow",
         kHead + "<array>\n<integer>99999999999999999999</integer></array>"
                 "</plist>",
         "test.plist:5:", "not an integer"},
        {"bad real", kHead + "<array>\n<real>1.2.3</real></array></plist>",
         "test.plist:5:", "not a finite real"},
        {"infinite real", kHead + "<array>\n<real>inf</real></array></plist>",
         "test.plist:5:", "not a finite real"},
        {"duplicate key", kHead + "<dict><key>a</key><true/>\n<key>a</key><true/></dict></plist>",
         "test.plist:5:", "second value for key \"a\""},
        {"content after the end", kHead + "<array/></plist>\n<array/>",
         "test.plist:5:", "after </plist>"},
        {"unterminated comment", kHead + "<array>\n<!-- never closed",
         "test.plist:5:", "unterminated comment"},
        {"bare ampersand", kHead + "<array>\n<string>a & b</string></array></plist>",
         "test.plist:5:", "entity"},
        {"bad character reference", kHead + "<array>\n<string>&#xD800;</string></array></plist>",
         "test.plist:5:", "character reference"},
        {"empty plist", kHead + "</plist>", "test.plist:4:", "expected an element"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.what;
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Plist, NeverExpandsDeclaredEntities) {
    // An internal subset that declares an external entity and an exponential one: both stay
    // undefined, so using them is an error and nothing is read or multiplied.
    const std::string subset = R"(<?xml version="1.0"?>
<!DOCTYPE plist [
  <!ENTITY secret SYSTEM "file:///etc/passwd">
  <!ENTITY a "aaaaaaaaaa"> <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
]>
<plist version="1.0">
)";
    std::string error;
    EXPECT_FALSE(parse(subset + "<array><string>&secret;</string></array></plist>", &error));
    EXPECT_NE(error.find("unknown entity &secret;"), std::string::npos) << error;
    EXPECT_EQ(error.find("root:"), std::string::npos) << "nothing of /etc/passwd: " << error;
    EXPECT_FALSE(parse(subset + "<array><string>&b;</string></array></plist>", &error));
    EXPECT_NE(error.find("unknown entity &b;"), std::string::npos) << error;

    // Declared but not used: the document reads as if the declaration were not there.
    const std::optional<Value> value = parse(subset + "<array><string>b</string></array></plist>");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, Value(ValueVector{Value("b")}));

    // A declaration inside the document is not a way in either.
    EXPECT_FALSE(parse(kHead + "<array><!DOCTYPE x></array></plist>", &error));
}

TEST(Plist, RefusesNestingDeeperThanTheLimit) {
    const auto nestedArrays = [](int depth) {
        std::string text = kHead;
        for (int i = 0; i < depth; ++i) {
            text += "<array>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</array>";
        }
        return text + "</plist>";
    };
    std::string error;
    // <plist> counts as the first level.
    EXPECT_TRUE(parse(nestedArrays(Plist::kMaxDepth - 1), &error)) << error;
    EXPECT_FALSE(parse(nestedArrays(Plist::kMaxDepth), &error));
    EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
    EXPECT_FALSE(parse(nestedArrays(100000), &error));
}

TEST(ParticleConfig, SharedParticleFilesLoad) {
    struct Case {
        const char* file;
        double duration;
        int maxParticles;
        Vec2 sourceVariance;
    };
    const std::vector<Case> cases = {
        {"particles/click.plist", 0.2, 30, {4, 4}},
        {"particles/moveParticle.plist", -1, 40, {2, 2}},
        {"particles/dressSparkleR.plist", 1.0, 24, {40, 40}},
        {"particles/nextParticle.plist", 0.6, 40, {30, 30}},
        {"scenes/particle/successSparkle_fullScreen.plist", 1.5, 120, {480, 320}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ParticleConfig> config =
            ParticleConfig::load(std::string(DAIRY_ASSETS) + "/" + c.file, &error);
        ASSERT_TRUE(config) << c.file << ": " << error;
        EXPECT_DOUBLE_EQ(config->duration, c.duration) << c.file;
        EXPECT_EQ(config->emitsForever(), c.duration < 0) << c.file;
        EXPECT_EQ(config->maxParticles, c.maxParticles) << c.file;
        EXPECT_EQ(config->sourcePositionVariance, c.sourceVariance) << c.file;
        EXPECT_EQ(config->textureFileName, "particles/particle.png") << c.file;
        EXPECT_GT(config->emissionRate, 0) << c.file;
    }
}

TEST(ParticleConfig, MissingKeysTakeDefaults) {
    std::string error;
    const std::optional<ParticleConfig> c = particles("<key>maxParticles</key><integer>50</integer>"
                                                      "<key>particleLifespan</key><real>2</real>"
                                                      "<key>startParticleSize</key><real>20</real>"
                                                      "<key>gravityy</key><integer>-10</integer>"
                                                      "<key>finishColorGreen</key><real>0.5</real>",
                                                      &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 50);
    EXPECT_TRUE(c->emitsForever());
    EXPECT_DOUBLE_EQ(c->emissionRate, 25); // as many as live at once
    EXPECT_DOUBLE_EQ(c->finishParticleSize, 20);
    EXPECT_EQ(c->gravity, Vec2(0, -10));
    EXPECT_EQ(c->startColor, (ParticleColor{1, 1, 1, 1}));
    EXPECT_EQ(c->finishColor, (ParticleColor{1, 0.5f, 1, 0}));
    EXPECT_TRUE(c->textureFileName.empty());
}

TEST(ParticleConfig, BadValuesNameTheKey) {
    struct Case {
        const char* body;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"<key>speed</key><string>fast</string>", "\"speed\""},
        {"<key>maxParticles</key><integer>-1</integer>", "\"maxParticles\""},
        {"<key>maxParticles</key><integer>100000000</integer>", "\"maxParticles\""},
        {"<key>maxParticles</key><real>2.5</real>", "\"maxParticles\""},
        {"<key>particleLifespan</key><real>-1</real>", "\"particleLifespan\""},
        {"<key>startColorRed</key><real>2</real>", "\"startColorRed\""},
        {"<key>textureFileName</key><integer>3</integer>", "\"textureFileName\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(particles(c.body, &error)) << c.body;
        EXPECT_NE(error.find("test.plist"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ParticleConfig::fromValue(Value(ValueVector{}), "test.plist", &error));
    EXPECT_NE(error.find("<dict>"), std::string::npos) << error;
}
