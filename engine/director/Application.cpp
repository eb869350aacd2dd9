#include "engine/director/Application.h"

#include <atomic>

namespace engine {

namespace {
// Atomic only so that a host thread may ask for the instance; the callbacks are main-thread only.
std::atomic<Application*> g_instance{nullptr};
} // namespace

Application::Application() {
    g_instance.store(this, std::memory_order_release);
}

Application::~Application() {
    Application* self = this;
    g_instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

Application* Application::getInstance() {
    return g_instance.load(std::memory_order_acquire);
}

} // namespace engine
