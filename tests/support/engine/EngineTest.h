#pragma once

#include "engine/core/ReleasePool.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "support/engine/Frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {

using testing_support::kFrame;

// A fresh director with a 960x640 view for every test, a memory trace, and a clock stepped by
// hand at 30 frames per second.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        GLView* view = GLView::createWithFrameSize("test", {960, 640});
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        Director::instance().setOpenGLView(view);
        Director::instance().setAnimationInterval(kFrame);
    }
    void TearDown() override {
        Director::instance().reset();
        ReleasePool::instance().drain();
    }

    static Director& director() { return Director::instance(); }
    // Runs `frames` ticks of 1/30 s.
    static void tickFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Director::instance().tick(kFrame);
        }
    }
    // Runs the ticks needed for `seconds` of virtual time at 30 frames per second.
    static void tickSeconds(double seconds) {
        tickFrames(static_cast<int>(std::lround(seconds * 30)));
    }

    MemoryTraceSink m_trace;
    ScopedTraceSink m_traceGuard{&m_trace};
};

} // namespace engine::test
