// The cost of one message to Java through JniHelper::callStaticVoidStringMethod (class and
// method looked up on every call, UTF-16 conversion, exception check, references released)
// against a bare JNI call with a cached class and method and NewStringUTF.

#include "bench/support/RatioReporter.h"
#include "engine/jni/JniHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kEcho = "dairy/jni/Echo";
// A message of the bridge's size and shape.
const std::string kMessage =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";

JavaVM* g_vm = nullptr;

bool startJvm() {
    std::string classPath = "-Djava.class.path=" DAIRY_JAVA_CLASSES ":" DAIRY_TEST_JAVA_CLASSES;
    std::string reduceSignals = "-Xrs";
    std::string noPerfData = "-XX:-UsePerfData";
    // JavaVMOption takes a non-const char pointer, hence the named strings and data(); they must
    // stay alive until JNI_CreateJavaVM returns.
    JavaVMOption options[] = {
        {classPath.data(), nullptr}, {reduceSignals.data(), nullptr}, {noPerfData.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 3;
    args.options = options;
    JNIEnv* env = nullptr;
    // Creating the JVM also attaches the calling thread to it, and main runs the benchmarks on
    // that same thread.
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "engine_jni: the JVM did not start\n");
        return false;
    }
    engine::JniHelper::setJavaVM(g_vm);
    return true;
}

void helperCall(benchmark::State& state) {
    engine::JniMethodInfo probe;
    // Looks the method up once before timing, so that a missing class ends the benchmark with a
    // message instead of timing failed calls.
    if (!engine::JniHelper::getStaticMethodInfo(probe, kEcho, "store", "(Ljava/lang/String;)V")) {
        state.SkipWithError("dairy/jni/Echo is missing: build the tests' Java classes");
        return;
    }
    // The thread did not enter from Java, so no returning Java frame would free this local
    // reference.
    engine::JniHelper::deleteLocalRef(probe.env, probe.classID);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::JniHelper::callStaticVoidStringMethod(kEcho, "store", kMessage));
    }
}
BENCHMARK(helperCall);

void bareCall(benchmark::State& state) {
    JNIEnv* env = engine::JniHelper::getEnv();
    jclass local = env->FindClass(kEcho);
    if (!local) {
        // A failed FindClass leaves a Java exception pending, and few JNI calls are allowed until
        // it is cleared.
        env->ExceptionClear();
        state.SkipWithError("dairy/jni/Echo is missing: build the tests' Java classes");
        return;
    }
    // The global reference keeps the class loaded, which keeps the method ID below valid for the
    // whole loop.
    auto echo = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    jmethodID store = env->GetStaticMethodID(echo, "store", "(Ljava/lang/String;)V");
    for (auto _ : state) {
        jstring text = env->NewStringUTF(kMessage.c_str());
        env->CallStaticVoidMethod(echo, store, text);
        // Released in each iteration, otherwise one string per call would stay referenced until
        // the thread detaches.
        env->DeleteLocalRef(text);
    }
    env->DeleteGlobalRef(echo);
}
BENCHMARK(bareCall);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Arguments are checked first, so a mistyped option ends the program before a JVM is started.
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !startJvm()) {
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the results of the finished run; the names are those BENCHMARK takes from the two
    // functions.
    reporter.printRatio("helperCall", "bareCall");
    benchmark::Shutdown();
    return 0;
}
