// The bridge's two directions against the bare work they wrap, in the same run:
// - send: SendMessageWithParams with a one-member dictionary (convert, build, print, look up the
//   Java class and method, UTF-16 string, call, release), without and with the class loader that
//   JNI_OnLoad keeps, against jansson building and printing the same object plus a bare JNI call
//   with a cached class and method and NewStringUTF;
// - receive: one "returnFromUnity" report through receiveJavaMessage (parse, hand over to
//   NDKHelper::HandleMessage, read the code, log, store the flag in the in-memory store)
//   against jansson parsing the same text and looking up its two members.
// The Java side stand-in receives every message; it keeps none and answers none here.

#include "engine/jni/JniHelper.h"
#include "game/bridge/CPPNativeCallHandler.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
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

// Keeps the time per iteration of each benchmark, to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median of the repetitions, reported after them, wins.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                m_nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    void printRatio(const char* mine, const char* bare) const {
        const auto a = m_nanoseconds.find(mine);
        const auto b = m_nanoseconds.find(bare);
        if (a != m_nanoseconds.end() && b != m_nanoseconds.end() && b->second > 0) {
            std::printf("%s / %s = %.2f (%.0f ns vs %.0f ns per message)\n", mine, bare,
                        a->second / b->second, a->second, b->second);
        }
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !startJvm()) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("bridgeSend", "bareSend");
    reporter.printRatio("bridgeSendAppLoader", "bareSend");
    reporter.printRatio("bridgeReceive", "bareParse");
    benchmark::Shutdown();
    return 0;
}
