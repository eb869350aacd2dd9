#include "engine/jni/JniHelper.h"

#include "core/IllFormedUtf8.h"
#include "engine/core/Trace.h"
#include "support/engine/JvmEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr const char* kEcho = "dairy/jni/Echo";
constexpr const char* kSecret = "dairy/isolated/Secret";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";

// Echo.receive, which Echo.bounce calls: traces what Java sent, as the bridge's receiving side
// will.
void JNICALL receiveFromJava(JNIEnv* env, jclass, jstring text) {
    JniHelper::traceIncoming(JniHelper::jstringToString(env, text));
}

// Every test starts with the shared VM installed, no kept class loader, and a trace that
// records the log; it ends with no Java exception pending.
class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The VM goes in before getEnv, which has nothing to ask without one. A failed ASSERT here
        // skips the test body but TearDown still runs, which is why m_env is checked there.
        JniHelper::setJavaVM(test::sharedJvm());
        m_env = JniHelper::getEnv();
        ASSERT_NE(m_env, nullptr);
        m_echo = m_env->FindClass(kEcho);
        ASSERT_NE(m_echo, nullptr);
    }

    void TearDown() override {
        // A test may have taken the VM away or kept a loader; both are held by JniHelper, not by
        // the fixture, so they would carry over into the next test.
        JniHelper::setJavaVM(test::sharedJvm());
        JniHelper::setClassLoaderFrom(nullptr);
        if (m_env) {
            EXPECT_FALSE(m_env->ExceptionCheck());
            m_env->ExceptionClear();
            m_env->DeleteLocalRef(m_echo);
        }
    }

    // Messages traced as "java-out" or "java-in" are left out, so an empty result means no
    // complaint, not that nothing was sent. The lines are those since the last m_trace.clear().
    [[nodiscard]] std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const TraceEvent& event : m_trace.ofKind("log")) {
            lines.push_back(event.field("text").asString());
        }
        return lines;
    }

    // Echo's static methods called with plain JNI, so that checks do not go through the code
    // under test.
    jobject callEchoObject(const char* name, const char* signature, jstring argument = nullptr) {
        // The result is a local reference that the caller deletes. The argument is passed even
        // where the signature takes none: the VM reads variadic arguments by the method's
        // signature, so the extra null is ignored.
        jmethodID method = m_env->GetStaticMethodID(m_echo, name, signature);
        EXPECT_NE(method, nullptr) << name;
        jobject result = method ? m_env->CallStaticObjectMethod(m_echo, method, argument) : nullptr;
        EXPECT_FALSE(m_env->ExceptionCheck()) << name;
        return result;
    }

    bool callEchoBool(const char* name) {
        jmethodID method = m_env->GetStaticMethodID(m_echo, name, "()Z");
        EXPECT_NE(method, nullptr) << name;
        const bool result = method && m_env->CallStaticBooleanMethod(m_echo, method) == JNI_TRUE;
        EXPECT_FALSE(m_env->ExceptionCheck()) << name;
        return result;
    }

    std::string echoStored() {
        // Java's text comes back through jstringToString, which turns null into an empty string,
        // so a null and an empty text look the same here.
        auto text = static_cast<jstring>(callEchoObject("stored", "()Ljava/lang/String;"));
        std::string result = JniHelper::jstringToString(m_env, text);
        m_env->DeleteLocalRef(text);
        return result;
    }

    // Declared before m_scope, which points at it: members are destroyed in reverse order, so the
    // sink outlives the scope that uses it.
    MemoryTraceSink m_trace;
    ScopedTraceSink m_scope{&m_trace};
    JNIEnv* m_env = nullptr;
    jclass m_echo = nullptr;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(JniHelperTest, TextReachesJavaAndComesBackUnchanged) {
    const std::string texts[] = {
        "",
        "plain ascii",
        "the ASCII edges: \x01, \x1F and \x7F",
        "ASCII up to the last character \xC3\xA9",
        "gr\xC3\xBC\xC3\x9F"
        "e \xC3\xB1 \xE4\xB8\xAD\xE6\x96\x87",
        "cow \xF0\x9F\x90\x84 and the last code point \xF4\x8F\xBF\xBF",
        std::string("nul\0inside and at the end\0", 27),
        R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"\u00e9"}})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(JniHelper::callStaticVoidStringMethod(kEcho, "store", text));
        EXPECT_EQ(echoStored(), text);
    }
    EXPECT_TRUE(logLines().empty());
}

// A round trip alone would pass with two symmetric mistakes (modified UTF-8 both ways); this
// holds each direction against a text Java built itself.
TEST_F(JniHelperTest, ConversionAgreesWithJavasOwnCharacters) {
    // The NUL is added as a char because appending a C string would stop at it. Modified UTF-8
    // would give itself away here: it writes NUL as C0 80, and the cow, F0 9F 90 84, as two
    // surrogates of three bytes each.
    const std::string sample = std::string("gr\xC3\xBC\xC3\x9F"
                                           "e \xE4\xB8\xAD \xF0\x9F\x90\x84 nul") +
                               '\0' + "end";

    auto fromJava = static_cast<jstring>(callEchoObject("sample", "()Ljava/lang/String;"));
    EXPECT_EQ(JniHelper::jstringToString(m_env, fromJava), sample);
    m_env->DeleteLocalRef(fromJava);

    jstring toJava = JniHelper::newJavaString(m_env, sample);
    ASSERT_NE(toJava, nullptr);
    jmethodID isSample = m_env->GetStaticMethodID(m_echo, "isSample", "(Ljava/lang/String;)Z");
    EXPECT_TRUE(m_env->CallStaticBooleanMethod(m_echo, isSample, toJava));
    EXPECT_FALSE(m_env->ExceptionCheck());
    m_env->DeleteLocalRef(toJava);
}

TEST_F(JniHelperTest, InvalidUtf8BecomesReplacementCharacters) {
    const std::vector<test::IllFormedUtf8> cases = test::illFormedUtf8Cases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        jstring text = JniHelper::newJavaString(m_env, c.input);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(JniHelper::jstringToString(m_env, text), c.mended);
        m_env->DeleteLocalRef(text);
    }
}

TEST_F(JniHelperTest, UnpairedSurrogatesFromJavaBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A pair joins as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDC04 - 0xDC00) = 0x1F404, which is
    // F0 9F 90 84 in UTF-8. A unit without its partner becomes one U+FFFD by itself: the 'x' after
    // 0xD83D is kept, and the reversed pair gives two replacements, one for each unit.
    const struct {
        const char* what;
        std::vector<jchar> units;
        std::string expected;
    } cases[] = {
        {"pair", {0xD83D, 0xDC04}, "\xF0\x9F\x90\x84"},
        {"high surrogate alone", {0xD800}, fffd},
        {"high surrogate before a letter", {0xD83D, 'x'}, fffd + "x"},
        {"low surrogate alone", {'a', 0xDC00, 'b'}, "a" + fffd + "b"},
        {"pair in the wrong order", {0xDC04, 0xD83D}, fffd + fffd},
        {"NUL", {'a', 0, 'b'}, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        jstring text = m_env->NewString(c.units.data(), static_cast<jsize>(c.units.size()));
        EXPECT_EQ(JniHelper::jstringToString(m_env, text), c.expected);
        m_env->DeleteLocalRef(text);
    }
    EXPECT_EQ(JniHelper::jstringToString(m_env, nullptr), "");
}

TEST_F(JniHelperTest, SecondThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    JavaVM* vm = test::sharedJvm();
    const std::string text = "from the worker \xF0\x9F\x90\x84";
    jint before = -1;
    jint during = -1;
    bool sent = false;
    JNIEnv* first = nullptr;
    JNIEnv* second = nullptr;
    // Two hand-offs keep the worker alive while the main thread asks about it: called says its
    // calls are done, checked lets it end. Without the second, lastCallerAlive could be asked
    // after the thread had gone.
    std::promise<void> called;
    std::promise<void> checked;
    std::thread worker([&] {
        JNIEnv* probe = nullptr;
        before = vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6);
        sent = JniHelper::callStaticVoidStringMethod(kEcho, "store", text);
        first = JniHelper::getEnv();
        second = JniHelper::getEnv();
        during = vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6);
        called.set_value();
        checked.get_future().wait();
    });
    called.get_future().wait();
    const bool aliveWhileRunning = callEchoBool("lastCallerAlive");
    checked.set_value();
    // The helper's detach runs as the thread ends, before join returns. From here the plain locals
    // can be read without a race, and the Java thread must be dead.
    worker.join();

    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_TRUE(sent);
    EXPECT_EQ(during, JNI_OK);
    EXPECT_EQ(first, second) << "a thread already attached is not attached again";
    EXPECT_NE(first, m_env);
    EXPECT_EQ(echoStored(), text);
    EXPECT_FALSE(callEchoBool("lastCallerWasThisThread"));
    EXPECT_TRUE(aliveWhileRunning);
    EXPECT_FALSE(callEchoBool("lastCallerAlive")) << "the worker's Java thread has terminated";
    EXPECT_TRUE(logLines().empty());
}

// A thread that someone else attached (as Java's own threads are) must stay attached after the
// helper used it: only its owner detaches it.
TEST_F(JniHelperTest, ThreadAttachedByItsOwnerIsNotDetachedByTheHelper) {
    JavaVM* vm = test::sharedJvm();
    std::atomic<jint> stateAtThreadEnd{-1};
    std::atomic<bool> sent{false};

    // Constructed before the helper's own per-thread guard, so destroyed after it: it sees the
    // thread as the helper left it, then detaches it as its owner.
    struct Owner {
        JavaVM* vm;
        std::atomic<jint>* state;
        ~Owner() {
            JNIEnv* env = nullptr;
            state->store(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6));
            vm->DetachCurrentThread();
        }
    };
    std::thread worker([&] {
        thread_local Owner owner{vm, &stateAtThreadEnd};
        JNIEnv* env = nullptr;
        // ASSERT_EQ returns from the lambda, not from the test; sent then stays false and fails
        // below. The thread is attached before the helper sees it, so the helper must use that
        // attachment and leave the detaching alone.
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        sent = JniHelper::callStaticVoidStringMethod(kEcho, "store", "owned thread");
    });
    worker.join();

    EXPECT_TRUE(sent);
    EXPECT_EQ(stateAtThreadEnd, JNI_OK);
    EXPECT_FALSE(callEchoBool("lastCallerAlive"));
}

TEST_F(JniHelperTest, JavaExceptionIsClearedAndReportedInOneLine) {
    // The line break in the third message must come out as a space, so that one failure stays one
    // log line. The expected text is looked for inside the line, so the helper may put its own
    // words around it.
    const struct {
        const char* method;
        const char* expectedLine;
    } cases[] = {
        {"fail", "java.lang.IllegalStateException: refused: boom"},
        {"failWithoutMessage", "java.lang.UnsupportedOperationException"},
        {"failAcrossLines", "java.lang.IllegalArgumentException: first line second line"},
        // getMessage itself throws: the class name is all that can be told.
        {"failBadly", "dairy.jni.Echo$Unhelpful"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        m_trace.clear();
        EXPECT_FALSE(JniHelper::callStaticVoidStringMethod(kEcho, c.method, "boom"));
        EXPECT_FALSE(m_env->ExceptionCheck());
        const std::vector<std::string> lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(contains(lines[0], c.expectedLine)) << lines[0];
        EXPECT_FALSE(contains(lines[0], "\n")) << lines[0];

        // A second call right after the failure shows that the thread is usable again: JNI forbids
        // most calls while an exception is pending.
        m_trace.clear();
        EXPECT_TRUE(JniHelper::callStaticVoidStringMethod(kEcho, "store", c.method));
        EXPECT_EQ(echoStored(), c.method);
        EXPECT_TRUE(logLines().empty());
    }
    EXPECT_FALSE(JniHelper::clearException(m_env)) << "nothing pending, nothing cleared";
    EXPECT_TRUE(logLines().empty());
}

TEST_F(JniHelperTest, FailedLookUpReturnsFalseWithOneLineNamingIt) {
    // The two BrokenInit rows depend on their order. Java runs a static initializer once: the
    // first look-up meets the error it throws, and later ones find a class already marked as
    // failed, which is a different error. The instance method has the right name and signature, so
    // the static look-up alone has to turn it down.
    const struct {
        const char* what;
        const char* className;
        const char* method;
        const char* signature;
    } cases[] = {
        {"missing class", "dairy/jni/Missing", "store", kTakesString},
        {"missing method", kEcho, "missing", kTakesString},
        {"wrong signature", kEcho, "store", "(I)V"},
        {"instance method", kEcho, "instanceStore", kTakesString},
        {"static initializer throws", "dairy/jni/BrokenInit", "store", kTakesString},
        {"static initializer threw before", "dairy/jni/BrokenInit", "store", kTakesString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string named = std::string(c.className) + "." + c.method + c.signature;

        m_trace.clear();
        JniMethodInfo info;
        info.env = m_env;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature));
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(m_env->ExceptionCheck());
        std::vector<std::string> lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(contains(lines[0], named)) << lines[0];

        // callStaticVoidStringMethod takes no signature, so the "(I)V" row is left out: for Echo's
        // store the call would find the String version and succeed.
        if (std::string(c.signature) == kTakesString) {
            m_trace.clear();
            EXPECT_FALSE(JniHelper::callStaticVoidStringMethod(c.className, c.method, "lost"));
            EXPECT_FALSE(m_env->ExceptionCheck());
            lines = logLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(contains(lines[0], named)) << lines[0];
            EXPECT_EQ(m_trace.count("java-out"), 0u) << "nothing was handed to Java";
        }
    }
}

TEST_F(JniHelperTest, WithoutAVmEveryLookUpFailsWithOneLogLine) {
    jobject anyObject = m_echo;
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getJavaVM(), nullptr);

    const struct {
        const char* what;
        std::function<bool()> succeeds;
    } cases[] = {
        {"getEnv", [] { return JniHelper::getEnv() != nullptr; }},
        {"getStaticMethodInfo",
         [] {
             JniMethodInfo info;
             return JniHelper::getStaticMethodInfo(info, kEcho, "store", kTakesString);
         }},
        {"callStaticVoidStringMethod",
         [] { return JniHelper::callStaticVoidStringMethod(kEcho, "store", "dropped"); }},
        {"setClassLoaderFrom", [&] { return JniHelper::setClassLoaderFrom(anyObject); }},
        {"getEnv on a new thread",
         [] {
             bool attached = true;
             std::thread([&] { attached = JniHelper::getEnv() != nullptr; }).join();
             return attached;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_trace.clear();
        EXPECT_FALSE(c.succeeds());
        const std::vector<std::string> lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(contains(lines[0], "no Java VM")) << lines[0];
    }
    EXPECT_EQ(m_trace.count("java-out"), 0u);

    m_trace.clear();
    // With a null environment these helpers give an empty result and log nothing, unlike the
    // look-ups above, which report the missing VM.
    EXPECT_EQ(JniHelper::jstringToString(nullptr, nullptr), "");
    EXPECT_EQ(JniHelper::newJavaString(nullptr, "text"), nullptr);
    EXPECT_FALSE(JniHelper::clearException(nullptr));
    JniHelper::deleteLocalRef(nullptr, nullptr);
    EXPECT_TRUE(logLines().empty());

    JniHelper::setJavaVM(test::sharedJvm());
    EXPECT_TRUE(JniHelper::callStaticVoidStringMethod(kEcho, "store", "back again"));
    EXPECT_EQ(echoStored(), "back again");
}

// FindClass on a natively attached thread sees only the system class path; a kept loader makes
// the app's classes reachable there too. The classes looked up here are on no class path.
TEST_F(JniHelperTest, KeptClassLoaderFindsClassesOnNativeThreads) {
    JniMethodInfo info;
    ASSERT_FALSE(JniHelper::getStaticMethodInfo(info, kSecret, "store", kTakesString));

    // setClassLoaderFrom has to tell three kinds of object apart. For a Class it must use the
    // loader of the class it stands for: asking the object's own class, as for an ordinary object,
    // leads to java.lang.Class, whose loader is null.
    const struct {
        const char* what;
        const char* factory;
        const char* signature;
    } sources[] = {
        {"the loader itself", "isolatedLoader", "(Ljava/lang/String;)Ljava/lang/ClassLoader;"},
        {"a class of the loader", "isolatedClass", "(Ljava/lang/String;)Ljava/lang/Class;"},
        {"an object of such a class", "isolatedObject", "(Ljava/lang/String;)Ljava/lang/Object;"},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        m_trace.clear();
        jstring folder = JniHelper::newJavaString(m_env, DAIRY_TEST_JAVA_ISOLATED_CLASSES);
        jobject from = callEchoObject(source.factory, source.signature, folder);
        m_env->DeleteLocalRef(folder);
        ASSERT_NE(from, nullptr);
        EXPECT_TRUE(JniHelper::setClassLoaderFrom(from));
        // The worker looks the class up after this reference is gone, and a local reference would
        // not be valid on its thread anyway, so the helper has to hold the loader by a reference
        // of its own.
        m_env->DeleteLocalRef(from);

        const std::string text = std::string("kept by ") + source.what;
        bool sent = false;
        std::string readBack;
        std::thread worker([&] {
            sent = JniHelper::callStaticVoidStringMethod(kSecret, "store", text);
            JniMethodInfo stored;
            if (JniHelper::getStaticMethodInfo(stored, kSecret, "stored", "()Ljava/lang/String;")) {
                auto value = static_cast<jstring>(
                    stored.env->CallStaticObjectMethod(stored.classID, stored.methodID));
                JniHelper::clearException(stored.env);
                readBack = JniHelper::jstringToString(stored.env, value);
                JniHelper::deleteLocalRef(stored.env, value);
                // A successful look-up hands over classID as a local reference, and the caller
                // deletes it.
                JniHelper::deleteLocalRef(stored.env, stored.classID);
            }
        });
        worker.join();
        EXPECT_TRUE(sent);
        EXPECT_EQ(readBack, text);
        EXPECT_TRUE(JniHelper::callStaticVoidStringMethod(kEcho, "store", "class path"))
            << "classes of the class path are still found";
        EXPECT_TRUE(logLines().empty());
    }

    // An object of the boot class path has no loader: refused, the kept one stays.
    m_trace.clear();
    jstring bootObject = m_env->NewStringUTF("a java.lang.String");
    EXPECT_FALSE(JniHelper::setClassLoaderFrom(bootObject));
    m_env->DeleteLocalRef(bootObject);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, kSecret, "store", kTakesString));
    JniHelper::deleteLocalRef(info.env, info.classID);

    EXPECT_TRUE(JniHelper::setClassLoaderFrom(nullptr));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kSecret, "store", kTakesString));
}

TEST_F(JniHelperTest, MessagesHandedToJavaAndBackAreTraced) {
    // The struct's name and signature fields are plain char pointers, hence the casts.
    // Registration comes before bounce runs, since calling an unbound native method throws
    // UnsatisfiedLinkError in Java.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("receive"), const_cast<char*>(kTakesString),
         reinterpret_cast<void*>(&receiveFromJava)},
    };
    ASSERT_EQ(m_env->RegisterNatives(m_echo, natives, 1), JNI_OK);
    const std::string json =
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}})";

    EXPECT_TRUE(JniHelper::callStaticVoidStringMethod(kEcho, "bounce", json));
    EXPECT_FALSE(JniHelper::callStaticVoidStringMethod(kEcho, "missing", json));

    std::vector<std::pair<std::string, std::string>> messages;
    // Events are walked in the order they were recorded, so the outgoing message must be traced
    // before Java is called: bounce calls back into receive before it returns. The call to the
    // missing method adds no entry, since its look-up fails first.
    for (const TraceEvent& event : m_trace.events()) {
        if (event.kind == "java-out" || event.kind == "java-in") {
            messages.emplace_back(event.kind, event.field("json").asString());
        }
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"java-out", json},
        {"java-in", json},
    };
    EXPECT_EQ(messages, expected);
}

} // namespace
} // namespace engine
