#include <gmock/gmock.h>

// The entry point of every test program. Weak, so that a test area that needs a main of its own
// can define one without touching the shared harness.
__attribute__((weak)) int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
