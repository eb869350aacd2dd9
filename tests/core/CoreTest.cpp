#include "engine/core/Create.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/core/Trace.h"
#include "engine/core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

class Counted : public Ref {
public:
    static Counted* create(int* destroyed) {
        auto* object = new Counted(destroyed);
        object->autorelease();
        return object;
    }
    ~Counted() override { ++*m_destroyed; }

private:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    int* m_destroyed;
};

// Built in two phases, as every engine object is; its init() fails when told to.
class TwoPhase : public Ref {
public:
    // The pointer is null until init() has set it, so this destructor relies on init() having run,
    // even when init() then reports failure.
    ~TwoPhase() override { ++*m_destroyed; }
    int m_built = 0;

private:
    // The constructor and init() are private, so create<TwoPhase>() can reach them only through
    // this friend.
    friend class engine::CreateAccess;
    TwoPhase() = default;
    bool init(int* destroyed, bool succeed, int built) {
        m_destroyed = destroyed;
        m_built = built;
        return succeed;
    }
    int* m_destroyed = nullptr;
};

TEST(Create, BuildsWithInitAndHandsTheObjectToThePool) {
    int destroyed = 0;
    TwoPhase* object = create<TwoPhase>(&destroyed, true, 7);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_built, 7);
    // The single reference is the one the pool will drop, so the drain below takes the count from
    // 1 to 0.
    EXPECT_EQ(object->referenceCount(), 1u);
    EXPECT_TRUE(ReleasePool::instance().contains(object));
    ReleasePool::instance().drain();
    EXPECT_EQ(destroyed, 1);
}

TEST(Create, AFailedInitGivesNullAndDestroysTheObject) {
    int destroyed = 0;
    EXPECT_EQ(create<TwoPhase>(&destroyed, false, 7), nullptr);
    EXPECT_EQ(destroyed, 1) << "destroyed at once, not left to the pool";
    ReleasePool::instance().drain();
    EXPECT_EQ(destroyed, 1);
}

TEST(ReleasePool, AnObjectNobodyRetainsDiesWhenThePoolDrains) {
    int destroyed = 0;
    Counted* loose = Counted::create(&destroyed);
    WeakPtr<Counted> weak(loose);
    // The RefPtr adds its own reference: the count is 2 until the drain takes the pool's away and
    // leaves 1.
    RefPtr<Counted> kept(Counted::create(&destroyed));
    EXPECT_EQ(weak.get(), loose);
    ReleasePool::instance().drain();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(WeakPtr, OutlivesItsObjectAndCopiesSafely) {
    int destroyed = 0;
    WeakPtr<Counted> a;
    {
        RefPtr<Counted> object(Counted::create(&destroyed));
        // Draining here leaves the RefPtr as the only owner. Otherwise the pool would keep the
        // object alive past the closing brace and the counter would still be 0.
        ReleasePool::instance().drain();
        a = WeakPtr<Counted>(object.get());
        WeakPtr<Counted> b = a;
        EXPECT_EQ(b.get(), object.get());
    }
    EXPECT_EQ(destroyed, 1);
    WeakPtr<Counted> c = a;
    EXPECT_EQ(c.get(), nullptr);
}

struct JsonCase {
    Value value;
    std::string json;
};

TEST(Value, WritesCompactAsciiJson) {
    const std::vector<JsonCase> cases = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(42), "42"},
        {Value(0.5), "0.5"},
        {Value(595.45f), "595.45"},
        {Value(200.0), "200"},
        {Value(-3.0), "-3"},
        {Value(1e20), "1e20"},
        {Value("a\"b\\c\n"), R"("a\"b\\c\n")"},
        {Value("Kühe 🐄"), R"("K\u00FChe \uD83D\uDC04")"},
        {Value(ValueMap{{"calling_method_name", "hideAd"}}), R"({"calling_method_name":"hideAd"})"},
        {Value(ValueVector{1, "x", ValueVector{}}), R"([1,"x",[]])"},
    };
    for (const JsonCase& c : cases) {
        EXPECT_EQ(c.value.toJson(), c.json);
    }
    EXPECT_EQ(Value(7).asString(), "") << "another type answers the zero of the asked one";
}

// A float is kept as the double of its shortest decimal, so that it prints as that decimal.
TEST(Value, AFloatIsTheDoubleOfItsShortestDecimal) {
    struct FloatCase {
        float value;
        double kept;
    };
    const FloatCase cases[] = {
        {0.1f, 0.1},
        {595.45f, 595.45},
        {-3.4028235e38f, -3.4028235e38}, // the largest
        {1.1754944e-38f, 1.1754944e-38}, // the smallest normal one
        {1e-45f, 1e-45},                 // the smallest below it
        {16777217.0f, 16777216.0},       // a whole number past the float's precision
        {16777215.0f, 16777215.0},       // the largest whole number below it
        {1e20f, 1e20},                   // a whole float far past it: not its exact value
        {480.0f, 480.0},                 // a whole number
        {-7.0f, -7.0},
        {0.5f, 0.5},
        {8388607.5f, 8388607.5}, // a half, as near as a float has them to 2^23
        {0.0f, 0.0},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(Value(c.value).asDouble(), c.kept) << c.value;
    }
    EXPECT_EQ(Value(std::numeric_limits<float>::infinity()).asDouble(),
              std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Value(std::nanf("")).asDouble()));
    EXPECT_TRUE(std::signbit(Value(-0.0f).asDouble())) << "-0 is written \"-0\"";
}

TEST(Trace, RecordsLogLinesWithTheClockAndCostsNothingWithoutASink) {
    std::vector<std::string> lines;
    Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    log("no sink yet %d", 1);
    MemoryTraceSink sink;
    {
        ScopedTraceSink guard(&sink);
        Trace::setClock(2.5, 75);
        log("touchLoactionX %f \n touchLocationY %f \n", 1.0, 2.0);
    }
    log("after %s", "guard");
    // The sink writes to a local vector, so it has to go before the test returns; the clock is
    // global too and is set back for later tests.
    Log::setSink({});
    Trace::setClock(0, 0);
    // The log sink gets the three lines, the trace only the one logged while the guard was in
    // scope.
    EXPECT_EQ(lines.size(), 3u);
    ASSERT_EQ(sink.events().size(), 1u);
    const TraceEvent& event = sink.events().front();
    EXPECT_EQ(event.field("text").asString(),
              "touchLoactionX 1.000000 \n touchLocationY 2.000000 \n");
    EXPECT_EQ(event.frame, 75u);
    EXPECT_EQ(
        event.toJsonLine(),
        R"({"t":2.5000,"f":75,"ev":"log","text":"touchLoactionX 1.000000 \n touchLocationY 2.000000 \n"})");
}

// A line is formatted into a buffer of a few hundred bytes, and again when it does not fit: every
// length around that size, and far past it, comes out whole, from log() and logError() alike.
TEST(Log, LinesOfEveryLengthComeOutWhole) {
    std::vector<std::string> lines;
    Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<std::string> errors;
    Log::setErrorFilter([&errors](const std::string& line) {
        errors.push_back(line);
        return true; // accounted for: nothing on stderr
    });
    for (const size_t length : {0, 1, 200, 254, 255, 256, 257, 511, 512, 4096, 100000}) {
        SCOPED_TRACE(length);
        lines.clear();
        errors.clear();
        // Half of it from a conversion, so that the length is only known once formatted.
        const std::string text(length / 2, 'a');
        const int padded = static_cast<int>(length - length / 2);
        const std::string expected = text + std::string(static_cast<size_t>(padded), ' ');
        log("%s%*s", text.c_str(), padded, "");
        logError("%s%*s", text.c_str(), padded, "");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front(), expected);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front(), expected);
    }
    Log::setErrorFilter({});
    Log::setSink({});
}

} // namespace
} // namespace engine
