// The bridge's two directions against the bare work they wrap, in the same run:
// - send: SendMessageWithParams with a one-member dictionary (convert, build, print, look up the
//   Java class and method, UTF-16 string, call, release), without and with the class loader that
//   JNI_OnLoad keeps, against jansson building and printing the same object plus a bare JNI call
//   with a cached class and method and NewStringUTF;
// - receive: one "returnFromUnity" report through receiveJavaMessage (parse, hand over to
//   NDKHelper::HandleMessage, read the code, log, store the flag in the in-memory store)
//   against jansson parsing the same text and looking up its two members.
// - flood: 100,000 messages through the native method from four threads other than the engine's
//   while the engine thread ticks; counters give the messages dropped, the most that waited for
//   the engine thread and how far the resident set grew (peak over start, MiB).
// The Java side stand-in receives every message; it keeps none and answers none here.

#include "bench/support/RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/JniHelper.h"
#include "game/bridge/CPPNativeCallHandler.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kStandIn = "com/zq/Quillomat/AndroidNDKHelper";
const std::string kReport =
    R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"0"}})";

JavaVM* g_vm = nullptr;

bool startJvm() {
    std::string classPath = "-Djava.class.path=" DAIRY_JAVA_CLASSES;
    std::string reduceSignals = "-Xrs";
    std::string noPerfData = "-XX:-UsePerfData";
    JavaVMOption options[] = {
        {classPath.data(), nullptr}, {reduceSignals.data(), nullptr}, {noPerfData.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 3;
    args.options = options;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "game_bridge: the JVM did not start\n");
        return false;
    }
    engine::JniHelper::setJavaVM(g_vm);
    return true;
}

// The stand-in keeps nothing and answers nothing, so that a long run stays flat.
bool quietStandIn() {
    JNIEnv* env = engine::JniHelper::getEnv();
    jclass standIn = env ? env->FindClass(kStandIn) : nullptr;
    if (!standIn) {
        if (env) {
            env->ExceptionClear();
        }
        return false;
    }
    jmethodID keep = env->GetStaticMethodID(standIn, "setKeepMessages", "(Z)V");
    jmethodID answers = env->GetStaticMethodID(standIn, "setAnswersEnabled", "(Z)V");
    if (keep && answers) {
        env->CallStaticVoidMethod(standIn, keep, JNI_FALSE);
        env->CallStaticVoidMethod(standIn, answers, JNI_FALSE);
    }
    env->ExceptionClear();
    env->DeleteLocalRef(standIn);
    return keep && answers;
}

void bridgeSend(benchmark::State& state) {
    if (!quietStandIn()) {
        state.SkipWithError("the Java side stand-in is missing: build java_side");
        return;
    }
    const engine::Value params = engine::ValueMap{{messages::kBundleId, messages::kLoadAdMob}};
    for (auto _ : state) {
        SendMessageWithParams(messages::kLoadAdMobInterstitial, params);
    }
}
BENCHMARK(bridgeSend);

// The same with the class loader JNI_OnLoad keeps when Java loads the library, as in the app:
// every look-up then asks that loader for the class (a call into Java) before FindClass.
void bridgeSendAppLoader(benchmark::State& state) {
    if (!quietStandIn()) {
        state.SkipWithError("the Java side stand-in is missing: build java_side");
        return;
    }
    JNIEnv* env = engine::JniHelper::getEnv();
    jclass standIn = env->FindClass(kStandIn);
    engine::JniHelper::setClassLoaderFrom(standIn);
    env->DeleteLocalRef(standIn);
    const engine::Value params = engine::ValueMap{{messages::kBundleId, messages::kLoadAdMob}};
    for (auto _ : state) {
        SendMessageWithParams(messages::kLoadAdMobInterstitial, params);
    }
    engine::JniHelper::setClassLoaderFrom(nullptr);
}
BENCHMARK(bridgeSendAppLoader);

void bareSend(benchmark::State& state) {
    if (!quietStandIn()) {
        state.SkipWithError("the Java side stand-in is missing: build java_side");
        return;
    }
    JNIEnv* env = engine::JniHelper::getEnv();
    jclass local = env->FindClass(kStandIn);
    auto standIn = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    jmethodID receive =
        env->GetStaticMethodID(standIn, messages::kJavaReceiver, messages::kJavaReceiverSignature);
    for (auto _ : state) {
        json_t* message = json_object();
        json_object_set_new(message, messages::kMethodName,
                            json_string(messages::kLoadAdMobInterstitial));
        json_t* params = json_object();
        json_object_set_new(params, messages::kBundleId, json_string(messages::kLoadAdMob));
        json_object_set_new(message, messages::kMethodParams, params);
        char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII);
        jstring argument = env->NewStringUTF(text);
        env->CallStaticVoidMethod(standIn, receive, argument);
        env->DeleteLocalRef(argument);
        std::free(text);
        json_decref(message);
    }
    env->DeleteGlobalRef(standIn);
}
BENCHMARK(bareSend);

void bridgeReceive(benchmark::State& state) {
    for (auto _ : state) {
        receiveJavaMessage(kReport);
    }
}
BENCHMARK(bridgeReceive);

void bareParse(benchmark::State& state) {
    for (auto _ : state) {
        json_error_t error;
        json_t* document = json_loadb(kReport.data(), kReport.size(), 0, &error);
        benchmark::DoNotOptimize(json_object_get(document, messages::kMethodName));
        benchmark::DoNotOptimize(json_object_get(document, messages::kMethodParams));
        json_decref(document);
    }
}
BENCHMARK(bareParse);

// A line "Name:   N kB" of /proc/self/status, in kB; 0 when missing.
long statusKilobytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atol(line.c_str() + prefix.size());
        }
    }
    return 0;
}

void bridgeFlood(benchmark::State& state) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25000;
    // No table entry takes it: each message is parsed and dropped, so what is measured is the
    // hand-over and its queue.
    const std::string message = R"({"calling_method_name":"bannerClosed","calling_method_params":)"
                                R"({"bundleid":"flood"}})";
    engine::Director& director = engine::Director::instance();
    director.claimMainThread();
    std::atomic<long> dropped{0};
    engine::Log::setSink([&dropped](const std::string& line) {
        const size_t at = line.find("CPPNativeCallHandler: ");
        if (at != std::string::npos) {
            dropped += std::atol(line.c_str() + at + 22);
        }
    });
    size_t mostWaiting = 0;
    long growthKb = 0;
    for (auto _ : state) {
        // Resets the peak resident set to the current one (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKilobytes("VmRSS");
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                JNIEnv* env = engine::JniHelper::getEnv();
                jstring text = engine::JniHelper::newJavaString(env, message);
                for (int i = 0; i < kPerThread; ++i) {
                    Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler(env, nullptr, text);
                }
                env->DeleteLocalRef(text);
                --running;
            });
        }
        while (running > 0) {
            mostWaiting = std::max(mostWaiting, javaMessagesWaiting());
            director.tick(1.0 / 30);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        director.tick(1.0 / 30);
        director.tick(1.0 / 30);
        growthKb = std::max(growthKb, statusKilobytes("VmHWM") - before);
    }
    engine::Log::setSink({});
    state.counters["dropped_per_flood"] =
        static_cast<double>(dropped.load()) / static_cast<double>(state.iterations());
    state.counters["most_waiting"] = static_cast<double>(mostWaiting);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(growthKb) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kThreads * kPerThread);
}
BENCHMARK(bridgeFlood)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !startJvm()) {
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("bridgeSend", "bareSend");
    reporter.printRatio("bridgeSendAppLoader", "bareSend");
    reporter.printRatio("bridgeReceive", "bareParse");
    benchmark::Shutdown();
    return 0;
}
