// The native methods of the engine's Java class dairy.engine.NativeGame, in plain JNI: the one
// door through which an app drives the game. Each is exported under its JNI name, so no
// registration is needed and a library exporting only JNI_OnLoad and Java_* serves them.
//
// Every call but create must come on the thread that created the game, after create and before
// destroy; anything else is refused with one error line and changes nothing.

#include "engine/app/AppSession.h"
#include "engine/app/JavaAudioBackend.h"
#include "engine/app/JavaFileSource.h"
#include "engine/app/NativeGameLoad.h"
#include "engine/audio/AudioEngine.h"
#include "engine/content/AssetSource.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PngImage.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/Trace.h"
#include "engine/core/TraceWriter.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/jni/JniHelper.h"

#include <jni.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace engine {
namespace {

enum class State { NotCreated, Running, Destroyed };

struct App {
    // Read by a refused call from any thread: atomic, so asking is never a data race.
    std::atomic<State> state{State::NotCreated};
    std::atomic<std::thread::id> creator;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<JavaFileSource> files; // the pack through Java, when no folder was named
    jclass javaClass = nullptr;            // global reference to dairy.engine.NativeGame
    jmethodID onProcessEnd = nullptr;
    ProcessEndHandler previousEnd;
};

App& app() {
    static App instance;
    return instance;
}

TraceWriter& traceFile() {
    static TraceWriter writer;
    return writer;
}

// True when `method` may run now; else one error line naming it and why.
bool admitted(const char* method) {
    const App& a = app();
    const State state = a.state.load();
    const char* why = nullptr;
    if (state == State::NotCreated) {
        why = "called before create";
    } else if (state == State::Destroyed) {
        why = "called after destroy";
    } else if (std::this_thread::get_id() != a.creator.load()) {
        why = "called on another thread than the one that created the game";
    }
    if (why) {
        logError("NativeGame.%s: %s; the call is ignored", method, why);
        return false;
    }
    return true;
}

bool surfaceFits(const char* method, jint width, jint height) {
    if (width >= 1 && height >= 1 && width <= kMaxPngSide && height <= kMaxPngSide) {
        return true;
    }
    logError("NativeGame.%s: a surface of %d x %d pixels is out of range (1 to %d a side); the "
             "call is ignored",
             method, static_cast<int>(width), static_cast<int>(height), kMaxPngSide);
    return false;
}

// The game ends the process (the exit dialog's "yes"): the trace is written out, the app is
// told (it finishes its activity), then the process ends as it would without an app.
void endProcessThroughApp(int status) {
    traceFile().flush();
    App& a = app();
    if (JNIEnv* env = JniHelper::getEnv(); env && a.javaClass && a.onProcessEnd) {
        env->CallStaticVoidMethod(a.javaClass, a.onProcessEnd, static_cast<jint>(status));
        JniHelper::clearException(env);
    }
    if (a.previousEnd) {
        a.previousEnd(status);
    } else {
        std::exit(status);
    }
}

void keepJavaClass(JNIEnv* env, jclass javaClass) {
    App& a = app();
    a.javaClass = static_cast<jclass>(env->NewGlobalRef(javaClass));
    a.onProcessEnd = env->GetStaticMethodID(javaClass, "onProcessEnd", "(I)V");
    if (!a.onProcessEnd) {
        JniHelper::clearException(env);
    }
}

} // namespace

void onNativeGameLibraryLoad(JNIEnv* env) {
    jclass javaClass = env->FindClass(kNativeGameClass);
    if (!javaClass) {
        env->ExceptionClear(); // not an app of ours: nothing to say
        return;
    }
    jfieldID field = env->GetStaticFieldID(javaClass, "traceAtLoad", "Ljava/lang/String;");
    if (!field) {
        env->ExceptionClear();
        env->DeleteLocalRef(javaClass);
        return;
    }
    auto path = static_cast<jstring>(env->GetStaticObjectField(javaClass, field));
    env->DeleteLocalRef(javaClass);
    if (!path) {
        return;
    }
    const std::string file = JniHelper::jstringToString(env, path);
    env->DeleteLocalRef(path);
    std::string error;
    if (file.empty()) {
        return;
    }
    if (!traceFile().open(file, error)) {
        logError("NativeGame: %s", error.c_str());
        return;
    }
    Trace::setSink(&traceFile());
}

} // namespace engine

using engine::AppSession;

extern "C" {

JNIEXPORT jboolean JNICALL Java_dairy_engine_NativeGame_create(JNIEnv* env, jclass javaClass,
                                                               jstring dataFolder,
                                                               jstring assetFolder, jint width,
                                                               jint height, jfloat density) {
    engine::App& a = engine::app();
    if (a.state == engine::State::Running) {
        engine::logError("NativeGame.create: the game exists already (one a process); the call "
                         "is ignored");
        return JNI_FALSE;
    }
    if (!engine::surfaceFits("create", width, height)) {
        return JNI_FALSE;
    }
    engine::keepJavaClass(env, javaClass);
    // Sound goes to the app's Java side; a class without the sound methods leaves the default.
    auto sound = std::make_unique<engine::JavaAudioBackend>();
    if (sound->bind(env, a.javaClass)) {
        engine::AudioEngine::instance().setBackend(std::move(sound));
    }
    AppSession::Setup setup;
    setup.dataFolder = engine::JniHelper::jstringToString(env, dataFolder);
    setup.assetFolder = engine::JniHelper::jstringToString(env, assetFolder);
    if (setup.assetFolder.empty()) {
        // No folder: the pack is the app's own, read through its Java side.
        a.files = std::make_unique<engine::JavaFileSource>();
        if (a.files->bind(env, a.javaClass)) {
            engine::setAssetSource(a.files.get());
            setup.assetFolder = std::string(engine::kAppAssetRoot);
        } else {
            a.files.reset();
        }
    }
    setup.surface = {static_cast<float>(width), static_cast<float>(height)};
    setup.density = density > 0 ? density : 1.0f;

    a.creator = std::this_thread::get_id(); // before the state that makes it count
    a.state = engine::State::Running;
    a.session = std::make_unique<AppSession>();
    a.previousEnd = engine::setProcessEndHandler(engine::endProcessThroughApp);
    std::string error;
    const bool launched = a.session->create(setup, error);
    engine::traceFile().flush();
    if (!launched) {
        engine::logError("NativeGame.create: %s", error.c_str());
    }
    return launched ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_dairy_engine_NativeGame_step(JNIEnv*, jclass, jlong nowNanos) {
    if (!engine::admitted("step")) {
        return -1;
    }
    const int frames = engine::app().session->step(nowNanos);
    engine::traceFile().flush();
    return frames;
}

JNIEXPORT jboolean JNICALL Java_dairy_engine_NativeGame_draw(JNIEnv* env, jclass, jobject buffer) {
    if (!engine::admitted("draw")) {
        return JNI_FALSE;
    }
    AppSession& session = *engine::app().session;
    if (!buffer) {
        engine::logError("NativeGame.draw: the buffer is null; nothing is drawn");
        return JNI_FALSE;
    }
    auto* bytes = static_cast<uint8_t*>(env->GetDirectBufferAddress(buffer));
    if (!bytes) {
        engine::logError("NativeGame.draw: the buffer is not a direct ByteBuffer; nothing is "
                         "drawn");
        return JNI_FALSE;
    }
    const jlong capacity = env->GetDirectBufferCapacity(buffer);
    if (capacity < 0 || static_cast<size_t>(capacity) < session.frameBytes()) {
        engine::logError("NativeGame.draw: the buffer holds %lld bytes, a frame of %d x %d "
                         "pixels needs %zu; nothing is drawn",
                         static_cast<long long>(capacity),
                         static_cast<int>(session.surface().width),
                         static_cast<int>(session.surface().height), session.frameBytes());
        return JNI_FALSE;
    }
    std::string error;
    if (!session.draw(bytes, error)) {
        engine::logError("NativeGame.draw: %s", error.c_str());
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_dairy_engine_NativeGame_touch(JNIEnv*, jclass, jint pointerId,
                                                          jint phase, jfloat x, jfloat y) {
    if (!engine::admitted("touch")) {
        return;
    }
    if (phase < 0 || phase > static_cast<jint>(AppSession::TouchPhase::Cancel)) {
        engine::logError("NativeGame.touch: phase %d is none of DOWN 0, MOVE 1, UP 2, CANCEL 3; "
                         "the call is ignored",
                         static_cast<int>(phase));
        return;
    }
    engine::app().session->touch(pointerId, static_cast<AppSession::TouchPhase>(phase), {x, y});
}

JNIEXPORT void JNICALL Java_dairy_engine_NativeGame_backKey(JNIEnv*, jclass) {
    if (engine::admitted("backKey")) {
        engine::app().session->backKey();
    }
}

JNIEXPORT void JNICALL Java_dairy_engine_NativeGame_pause(JNIEnv*, jclass) {
    if (engine::admitted("pause")) {
        engine::app().session->pause();
        engine::traceFile().flush();
    }
}

JNIEXPORT void JNICALL Java_dairy_engine_NativeGame_resume(JNIEnv*, jclass) {
    if (engine::admitted("resume")) {
        engine::app().session->resume();
    }
}

JNIEXPORT void JNICALL Java_dairy_engine_NativeGame_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                   jint height) {
    if (engine::admitted("surfaceChanged") &&
        engine::surfaceFits("surfaceChanged", width, height)) {
        engine::app().session->surfaceChanged(
            {static_cast<float>(width), static_cast<float>(height)});
    }
}

JNIEXPORT jfloatArray JNICALL Java_dairy_engine_NativeGame_designSize(JNIEnv* env, jclass) {
    if (!engine::admitted("designSize")) {
        return nullptr;
    }
    const engine::GLView* view = engine::Director::instance().getOpenGLView();
    const engine::Size design =
        view ? view->getDesignResolutionSize() : engine::app().session->surface();
    jfloatArray out = env->NewFloatArray(2);
    if (out) {
        const jfloat values[2] = {design.width, design.height};
        env->SetFloatArrayRegion(out, 0, 2, values);
    }
    return out;
}

JNIEXPORT void JNICALL Java_dairy_engine_NativeGame_destroy(JNIEnv* env, jclass) {
    if (!engine::admitted("destroy")) {
        return;
    }
    engine::App& a = engine::app();
    // The trace ends with the last frame, as the desktop host's does: taking the game down is
    // no part of the play.
    if (engine::Trace::sink() == &engine::traceFile()) {
        engine::Trace::setSink(nullptr);
    }
    std::string error;
    if (!engine::traceFile().close(error)) {
        engine::logError("NativeGame.destroy: %s", error.c_str());
    }
    a.session->destroy();
    a.session.reset();
    engine::AudioEngine::instance().setBackend(nullptr); // it holds the class about to go
    engine::setAssetSource(nullptr);
    a.files.reset();
    a.state = engine::State::Destroyed;
    engine::setProcessEndHandler(std::move(a.previousEnd));
    env->DeleteGlobalRef(a.javaClass);
    a.javaClass = nullptr;
}

} // extern "C"
