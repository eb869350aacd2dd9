/*
 * Checks the plist reader on XML and on binary input, and the particle settings built from what it
 * reads. XML tests feed text straight to the parser and compare the value tree, or the line and
 * wording of the error. Binary tests get their bytes in two ways: libplist encodes a value tree,
 * or the helpers assemble a file byte by byte to plant a fault that libplist's writer would not
 * produce. Both formats enter through the same parse and load calls, so the particle files can be
 * compared across the two. Several tests reuse one error string from call to call, so each message
 * is checked before the next failing parse.
 */
#include "engine/content/Plist.h"
#include "engine/content/FileText.h"
#include "engine/content/ParticleConfig.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::string kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
)";

// The name is only a label that error messages start with; the text comes from the argument.
std::optional<Value> parse(const std::string& text, std::string* error = nullptr) {
    return Plist::parse(text, "test.plist", error);
}

// Takes the inside of a dict and wraps it into a full document. The error string is filled by the
// settings step only: broken XML is a mistake in the test itself and is reported as a failure
// here, so it cannot pass for a refused setting.
std::optional<ParticleConfig> particles(const std::string& dictBody, std::string* error) {
    const std::optional<Value> value = parse(kHead + "<dict>" + dictBody + "</dict></plist>");
    if (!value) {
        ADD_FAILURE() << "the plist itself does not parse";
        return std::nullopt;
    }
    return ParticleConfig::fromValue(*value, "test.plist", error);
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
    // The three references cover hexadecimal, decimal and a character beyond ASCII: 0x41 is A, 66
    // is B, and 0x20AC is the euro sign, which becomes the three UTF-8 bytes E2 82 AC.
    EXPECT_EQ(map.at("name").asString(), "Tom & Jerry <3 AB\xE2\x82\xAC");
    EXPECT_EQ(map.at("raw").asString(), "a <b> & c");
    EXPECT_EQ(map.at("spaced").asString(), "  two  words  ");
    // A self-closed string is an empty string, not a missing or null value.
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
    // In XML a date is kept as its text, whereas the binary reader refuses one; see the date case
    // among the damaged files.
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
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begins with the file name and line.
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
    // If the external entity had been read, the file's usual first entry could have leaked into
    // the message.
    EXPECT_EQ(error.find("root:"), std::string::npos) << "nothing of /etc/passwd: " << error;
    // Expanded, b would be ten copies of a, 100 characters. Two levels are enough to show that no
    // expansion happens, since the name itself is unknown.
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
    // Opens and closes the given number of arrays inside one another; the plist element around
    // them adds one more level. With the limit of 64 named in the message, 63 arrays make exactly
    // 64 levels and pass, and 64 arrays make 65 and fail.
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
    // Far past the limit the parser must still stop at it. Recursion that followed the input down
    // 100000 levels could exhaust the stack instead of returning an error.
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
        // Appended, not `std::string(DAIRY_ASSETS) + "/" + c.file`: GCC 12 warns falsely
        // (-Warray-bounds) on that chain of temporaries in some builds of this file.
        std::string path = DAIRY_ASSETS "/";
        path += c.file;
        const std::optional<ParticleConfig> config = ParticleConfig::load(path, &error);
        ASSERT_TRUE(config) << c.file << ": " << error;
        EXPECT_DOUBLE_EQ(config->duration, c.duration) << c.file;
        // A negative duration means the emitter never stops; of these files only moveParticle,
        // with -1, is such a case.
        EXPECT_EQ(config->emitsForever(), c.duration < 0) << c.file;
        EXPECT_EQ(config->maxParticles, c.maxParticles) << c.file;
        EXPECT_EQ(config->sourcePositionVariance, c.sourceVariance) << c.file;
        EXPECT_EQ(config->textureFileName, "particles/particle.png") << c.file;
        EXPECT_GT(config->emissionRate, 0) << c.file;
    }
}

TEST(ParticleConfig, MissingKeysTakeDefaults) {
    std::string error;
    // Each key given here probes how its missing partner is filled in: a start size without a
    // finish size, one gravity axis without the other, and one colour channel without the rest.
    const std::optional<ParticleConfig> c = particles("<key>maxParticles</key><integer>50</integer>"
                                                      "<key>particleLifespan</key><real>2</real>"
                                                      "<key>startParticleSize</key><real>20</real>"
                                                      "<key>gravityy</key><integer>-10</integer>"
                                                      "<key>finishColorGreen</key><real>0.5</real>",
                                                      &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 50);
    // No duration is given, and the default is to emit without end.
    EXPECT_TRUE(c->emitsForever());
    // The rate is derived as maxParticles over lifespan: 50 / 2 = 25 per second keeps the full 50
    // alive.
    EXPECT_DOUBLE_EQ(c->emissionRate, 25); // as many as live at once
    // The missing finish size follows the start size of 20, so the particle keeps its size.
    EXPECT_DOUBLE_EQ(c->finishParticleSize, 20);
    EXPECT_EQ(c->gravity, Vec2(0, -10));
    EXPECT_EQ(c->startColor, (ParticleColor{1, 1, 1, 1}));
    // Only green was given. The other channels take the finish defaults, whose alpha is 0 where
    // the start colour's is 1, so particles fade out.
    EXPECT_EQ(c->finishColor, (ParticleColor{1, 0.5f, 1, 0}));
    EXPECT_TRUE(c->textureFileName.empty());
}

TEST(ParticleConfig, BadValuesNameTheKey) {
    struct Case {
        const char* body;
        const char* key;
    };
    // Covers both ways a value can be wrong: the wrong type, such as a string for speed or 2.5 for
    // a whole number, and the right type out of range, such as a count of -1 or 100000000, or a
    // colour channel of 2.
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
    // The root must be a dict. There is no key to name here, so the message names the expected
    // element instead.
    EXPECT_FALSE(ParticleConfig::fromValue(Value(ValueVector{}), "test.plist", &error));
    EXPECT_NE(error.find("<dict>"), std::string::npos) << error;
}

namespace {

// libplist's own tree of a value, to write binary files with plist_to_bin.
plist_t nodeOf(const Value& value) {
    // Recurses through vectors and maps and returns a tree that the caller owns and must free,
    // which binaryOf does.
    switch (value.type()) {
    case Value::Type::Bool:
        return plist_new_bool(value.asBool() ? 1 : 0);
    case Value::Type::Int:
        // libplist takes an unsigned number, so -42 is passed as 2^64 - 42, the same 64 bits. The
        // round trip in the binary ReadsEveryValueKind test expects -42 back.
        return plist_new_uint(static_cast<uint64_t>(value.asInt()));
    case Value::Type::Double:
        return plist_new_real(value.asDouble());
    case Value::Type::String:
        // A C string ends at its first NUL, so text with a NUL inside would be cut here. The NUL
        // case below is therefore written by hand.
        return plist_new_string(value.asString().c_str());
    case Value::Type::Vector: {
        plist_t array = plist_new_array();
        for (const Value& item : value.asVector()) {
            // The array takes ownership of the new node, as a dict does below, so freeing the root
            // frees the whole tree; freeing an item separately would free it twice.
            plist_array_append_item(array, nodeOf(item));
        }
        return array;
    }
    case Value::Type::Map: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.asMap()) {
            plist_dict_set_item(dict, key.c_str(), nodeOf(item));
        }
        return dict;
    }
    case Value::Type::Null:
        break;
    }
    // A null breaks out of the switch to here. The test is marked as failed, but a real node is
    // still returned so that the parent being built stays valid.
    ADD_FAILURE() << "no plist form for a null value";
    return plist_new_bool(0);
}

// Consumes the node: the tree is freed here and must not be used afterwards.
std::string binaryOf(plist_t node) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    // The length is passed because binary plists contain zero bytes, at which a plain C string
    // would stop.
    std::string out(bytes, length);
    std::free(bytes);
    plist_free(node);
    return out;
}

std::string binaryOf(const Value& value) {
    return binaryOf(nodeOf(value));
}

// A binary plist written byte by byte, for the files libplist's writer never makes: each object
// is given as its encoded bytes, references and offsets are one byte (two for offsets).
std::string bplist(const std::vector<std::string>& objects, uint64_t top = 0) {
    std::string out = "bplist00";
    // Offsets count from the start of the file, so the first object, right after the eight bytes
    // of the magic, is at 8.
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const size_t table = out.size();
    for (size_t offset : offsets) {
        // Offsets are two bytes, high byte first, so the objects must all start below 65536.
        out += static_cast<char>(offset >> 8);
        out += static_cast<char>(offset & 0xFF);
    }
    // Appends eight bytes, most significant first, as the trailer's numbers are stored.
    const auto be64 = [&](uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    // The trailer is 32 bytes: six zeros, the two sizes, then object count, top object and table
    // position at eight bytes each. The damaged cases patch bytes counted back from the end, so
    // changing this layout moves their targets.
    out += std::string(6, '\0');
    out += '\x02'; // offset size
    out += '\x01'; // reference size
    be64(objects.size());
    be64(top);
    be64(table);
    return out;
}

// Takes ints so that values above 0x7F can be listed without a narrowing error where char is
// signed.
std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list) {
        out += static_cast<char>(b);
    }
    return out;
}

// Objects of the hand-written files.
const std::string kTrue = bytes({0x09});
// The low four bits hold the count, so array({1}) is A1 01. This short form reaches only 14 items,
// because 15 in those bits announces a separate length. References are indexes into the list given
// to bplist.
std::string array(std::initializer_list<int> refs) {
    return static_cast<char>(0xA0 | refs.size()) + bytes(refs);
}
// The same short form for text of at most 14 bytes: ascii("a") is 51 61. The bytes are not
// checked, which lets a case put 0xFF or a NUL inside.
std::string ascii(const std::string& text) {
    return static_cast<char>(0x50 | text.size()) + text;
}

} // namespace

TEST(BinaryPlist, PackParticleFilesReadAsTheirXml) {
    for (const char* file :
         {"particles/click.plist", "particles/moveParticle.plist", "particles/dressSparkleR.plist",
          "particles/nextParticle.plist", "scenes/particle/successSparkle_fullScreen.plist"}) {
        const std::string xmlPath = std::string(DAIRY_ASSETS) + "/" + file;
        std::string error;
        const std::optional<Value> xml = Plist::load(xmlPath, &error);
        ASSERT_TRUE(xml) << error;
        const std::string binary = binaryOf(*xml);
        // Without the magic at the start, the parse below would not be exercising the binary
        // reader at all.
        ASSERT_EQ(binary.rfind("bplist00", 0), 0u) << file;

        const std::optional<Value> read = Plist::parse(binary, "test.plist", &error);
        ASSERT_TRUE(read) << file << ": " << error;
        EXPECT_EQ(*read, *xml) << file;

        // Through the loader, as the particle system reads it.
        const std::string binaryPath = testing::TempDir() + "/binary.plist";
        FILE* out = std::fopen(binaryPath.c_str(), "wb");
        ASSERT_TRUE(out);
        ASSERT_EQ(std::fwrite(binary.data(), 1, binary.size(), out), binary.size());
        // The file must be closed before it is loaded, or the last bytes might still sit in the
        // stream's buffer.
        std::fclose(out);
        const std::optional<ParticleConfig> fromXml = ParticleConfig::load(xmlPath, &error);
        const std::optional<ParticleConfig> fromBinary = ParticleConfig::load(binaryPath, &error);
        ASSERT_TRUE(fromXml && fromBinary) << file << ": " << error;
        EXPECT_EQ(*fromBinary, *fromXml) << file;
        std::remove(binaryPath.c_str());
    }
}

TEST(BinaryPlist, ReadsEveryValueKind) {
    // The last character of the name is U+1F404, which UTF-16 stores as the pair D83D DC04, so the
    // reader must join surrogates as well as convert single units. The integers include both ends
    // of the 64-bit range, where a sign or width mistake would show.
    const Value value(ValueMap{
        {"name", Value("Tom & Jerry \xE2\x82\xAC \xF0\x9F\x90\x84")}, // written as UTF-16
        {"empty", Value("")},
        {"negative", Value(-42)},
        {"small", Value(7)},
        {"largest", Value(std::numeric_limits<int64_t>::max())},
        {"smallest", Value(std::numeric_limits<int64_t>::min())},
        {"rate", Value(150.5)},
        {"fine", Value(0.1)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"list", Value(ValueVector{Value(1), Value(ValueVector{}), Value(ValueMap{})})},
        {"inner", Value(ValueMap{{"x", Value(0.25)}})},
    });
    std::string error;
    const std::optional<Value> read = Plist::parse(binaryOf(value), "test.plist", &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, value);
}

TEST(BinaryPlist, DamagedFilesGiveOneLineNamingTheFault) {
    // The base for the patched cases, 47 bytes long: magic at 0, the array A1 01 at 8, true at 10,
    // the offset table 00 08 00 0A at 11, and the trailer from 15.
    const std::string good = bplist({array({1}), kTrue});
    // Works on a copy, so the good file stays intact. Counting back from the end, 1 is the low
    // byte of the table position, 9 that of the top object, 25 the reference size, and 33 the last
    // byte of the offset table, which turns the second object's offset from 10 into 127.
    const auto withByte = [](std::string text, size_t at, int byte) {
        text[at] = static_cast<char>(byte);
        return text;
    };
    // Built directly with libplist because nodeOf has no form for a date. The date is the second
    // item of the list, hence the expected path when/1.
    const auto withDate = [] {
        plist_t dict = plist_new_dict();
        plist_t list = plist_new_array();
        plist_array_append_item(list, plist_new_uint(1));
        plist_array_append_item(list, plist_new_date(0, 0));
        plist_dict_set_item(dict, "when", list);
        return binaryOf(dict);
    }();
    const auto withData = [] {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "blob", plist_new_data("ab", 2));
        return binaryOf(dict);
    }();
    // 40 arrays each holding the next twice: 2^40 values once expanded.
    std::vector<std::string> shared;
    // Object i refers twice to object i + 1, and the last array to the true value at index 40. The
    // file is only 243 bytes and its nesting stays below the depth limit, so it must be the count
    // of expanded values that stops it.
    for (int i = 0; i < 40; ++i) {
        shared.push_back(array({i + 1, i + 1}));
    }
    shared.push_back(kTrue);
    // Arrays each holding the next; as in XML, the file itself is the first level.
    const auto nested = [](int arrays) {
        std::vector<std::string> objects;
        // The last array is empty, so the loop makes one fewer than asked for. Nothing here
        // repeats or loops back, which leaves depth as the only possible fault.
        for (int i = 0; i + 1 < arrays; ++i) {
            objects.push_back(array({i + 1}));
        }
        objects.push_back(array({}));
        return bplist(objects);
    };
    // 0x14 announces an integer of 2^4 = 16 bytes. The upper eight hold 1 and the lower eight 5,
    // so the value is 2^64 + 5; a reader that kept only the lower half would wrongly return 5.
    const std::string sixteenBytes = bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5});

    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    };
    // Cutting four bytes shifts where the trailer is looked for, so its size fields fall on
    // padding zeros. AE promises 14 references but one follows. D1 1 1 is a dict whose key and
    // value are both object 1, the true value, and D2 1 1 2 2 has two keys that are both "a". In
    // 61 D8 00 a single UTF-16 unit is half a pair, and 22 7F 80 00 00 is a 32-bit float infinity.
    const std::vector<Case> cases = {
        {"only the magic", "bplist00", "ends before its trailer"},
        {"cut short", good.substr(0, good.size() - 4), "sizes must be 1 to 8"},
        {"offset table in the trailer", withByte(good, good.size() - 1, 0x7F), "offset table"},
        {"unknown version", withByte(good, 7, '1'), "version \"01\""},
        {"zero reference size", withByte(good, good.size() - 25, 0), "reference sizes"},
        {"top object out of range", withByte(good, good.size() - 9, 5), "top object 5"},
        {"offset out of range", withByte(good, good.size() - 33, 0x7F), "starts outside"},
        {"reference out of range", bplist({array({9}), kTrue}), "reference to object 9 of 2"},
        {"array past the end", bplist({bytes({0xAE, 1})}), "runs past the end"},
        {"a cycle", bplist({array({1}), array({0})}), "object 0 contains itself"},
        {"unknown object kind", bplist({array({1}), bytes({0x70})}), "unknown object kind"},
        {"integer over 64 bits", bplist({array({1}), sixteenBytes}), "does not fit in 64 bits"},
        {"NUL in a string", bplist({array({1}), ascii(std::string("ab\0cd", 5))}), "NUL"},
        {"lone surrogate", bplist({array({1}), bytes({0x61, 0xD8, 0x00})}), "lone surrogate"},
        {"key not a string", bplist({bytes({0xD1, 1, 1}), kTrue}), "key must be a string"},
        {"shared arrays", bplist(shared), "expand to more values"},
        {"nested too deep", nested(Plist::kMaxDepth), "deeper than 64"},
        {"a date", withDate, "key \"when/1\" is a date"},
        {"data", withData, "key \"blob\" is data"},
        {"a UID", bplist({array({1}), bytes({0x80, 3})}), "key \"0\" is of a kind"},
        {"not finite", bplist({array({1}), bytes({0x22, 0x7F, 0x80, 0, 0})}), "finite"},
        {"not UTF-8", bplist({array({1}), ascii("ab\xFF")}), "not valid UTF-8"},
        {"a key twice", bplist({bytes({0xD2, 1, 1, 2, 2}), ascii("a"), kTrue}),
         "key \"a\" has a second value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Plist::parse(c.bytes, "test.plist", &error)) << c.what;
        // Binary files have no lines, so a space follows the name's colon where XML errors give a
        // line number.
        EXPECT_EQ(error.rfind("test.plist: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
    // The good file the damaged ones come from, and the deepest nesting allowed.
    EXPECT_TRUE(Plist::parse(good, "test.plist", nullptr));
    std::string error;
    EXPECT_TRUE(Plist::parse(nested(Plist::kMaxDepth - 1), "test.plist", &error)) << error;
}
