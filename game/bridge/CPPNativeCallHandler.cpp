#include "game/bridge/CPPNativeCallHandler.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/JniHelper.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"

#include <jansson.h>

#include <atomic>
#include <memory>
#include <utility>

namespace {
// The parse error goes out as one line whatever the error text holds.
std::string oneLine(const char* text) {
    std::string line = text;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

// Messages from other threads waiting for the engine thread, and what they hold. Counted down
// when the queued text is freed, whether it was handled or dropped by Director::reset().
std::atomic<size_t> g_waitingMessages{0};
std::atomic<size_t> g_waitingBytes{0};
// Messages refused since the engine thread last reported a refusal, and whether a report is
// queued for it.
std::atomic<size_t> g_droppedMessages{0};
std::atomic<bool> g_reportQueued{false};

class WaitingMessage {
public:
    explicit WaitingMessage(std::string text) : m_text(std::move(text)) {}
    ~WaitingMessage() {
        g_waitingBytes.fetch_sub(m_text.size());
        g_waitingMessages.fetch_sub(1);
    }
    WaitingMessage(const WaitingMessage&) = delete;
    WaitingMessage& operator=(const WaitingMessage&) = delete;

    [[nodiscard]] const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// Takes a place in the queue for a message of `bytes`, or answers false when the queue is full.
bool reservePlace(size_t bytes) {
    size_t waiting = g_waitingMessages.load();
    do {
        if (waiting >= kMaxWaitingJavaMessages) {
            return false;
        }
    } while (!g_waitingMessages.compare_exchange_weak(waiting, waiting + 1));
    const size_t before = g_waitingBytes.fetch_add(bytes);
    // A message larger than the byte budget on its own still goes when nothing else waits.
    if (before > 0 && before + bytes > kMaxWaitingJavaBytes) {
        g_waitingBytes.fetch_sub(bytes);
        g_waitingMessages.fetch_sub(1);
        return false;
    }
    return true;
}

// Gives the report's place back if the report is dropped unrun (Director::reset()).
struct QueuedReport {
    bool ran = false;
    ~QueuedReport() {
        if (!ran) {
            g_reportQueued.store(false);
        }
    }
};

// The first refusal of a burst queues one report for the engine thread, which writes one line
// with every refusal counted until it runs.
void countDropped(engine::Director& director) {
    g_droppedMessages.fetch_add(1);
    if (g_reportQueued.exchange(true)) {
        return;
    }
    director.performInMainThread([report = std::make_shared<QueuedReport>()] {
        // Refusals from here on queue the next report, which runs in the next tick: at most one
        // line a frame.
        report->ran = true;
        g_reportQueued.store(false);
        if (const size_t dropped = g_droppedMessages.exchange(0)) {
            engine::logError("CPPNativeCallHandler: %zu messages from Java dropped: more than %zu "
                             "messages or %zu bytes were waiting for the engine thread",
                             dropped, kMaxWaitingJavaMessages, kMaxWaitingJavaBytes);
        }
    });
}
} // namespace

extern "C" JNIEXPORT void JNICALL Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler(
    JNIEnv* env, jclass /*caller*/, jstring json) {
    // Through UTF-16, not the VM's modified UTF-8: characters beyond the Basic Multilingual Plane
    // arrive as the four-byte UTF-8 the parser accepts.
    std::string text = engine::JniHelper::jstringToString(env, json);
    engine::Director& director = engine::Director::instance();
    if (director.isMainThread()) {
        receiveJavaMessage(text);
        return;
    }
    if (!reservePlace(text.size())) {
        countDropped(director);
        return;
    }
    // Freed, and its place given back, when the director is done with the job.
    auto waiting = std::make_shared<const WaitingMessage>(std::move(text));
    director.performInMainThread(
        [waiting = std::move(waiting)] { receiveJavaMessage(waiting->text()); });
}

size_t javaMessagesWaiting() {
    return g_waitingMessages.load();
}

void receiveJavaMessage(const std::string& json) {
    engine::JniHelper::traceIncoming(json);
    json_error_t error;
    // The whole text: a NUL inside it is an error, not the end of the message.
    json_t* document = json_loadb(json.data(), json.size(), 0, &error);
    if (!document) {
        engine::logError("error: on line %d: %s", error.line, oneLine(error.text).c_str());
        return;
    }
    NDKHelper::HandleMessage(json_object_get(document, messages::kMethodName),
                             json_object_get(document, messages::kMethodParams));
    json_decref(document);
}
