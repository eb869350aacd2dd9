// A listener registration that ends with its owner: the key stops reaching the handler once
// the ScopedListener goes, and ending it never takes away a registration that is not its own.

#include "engine/input/ScopedListener.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "support/engine/EngineTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace engine {
namespace {

class ScopedListenerTest : public test::EngineTest {
protected:
    // The handler keeps a reference to the caller's counter, so the counter must outlive the
    // listener's registration. The listener comes back unregistered, and each test decides how to
    // register it.
    EventListenerKeyboard* counting(int& count) {
        EventListenerKeyboard* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [&count](KeyCode, Event*) { ++count; };
        return listener;
    }
    // False means the key went up, which is what the counting handler listens for.
    static void back() { Director::instance().handleKey(KeyCode::KEY_BACK, false); }
    static EventDispatcher& dispatcher() { return Director::instance().getEventDispatcher(); }
};

TEST_F(ScopedListenerTest, TheListenerHearsKeysUntilItsRegistrationGoes) {
    int heard = 0;
    // The optional lets the test destroy the owner halfway through with reset(), without a scope
    // of its own.
    std::optional<ScopedListener> owner =
        ScopedListener::withFixedPriority(dispatcher(), counting(heard), 3);
    ASSERT_NE(owner->get(), nullptr);
    EXPECT_EQ(owner->get()->getFixedPriority(), 3);
    back();
    EXPECT_EQ(heard, 1);

    ScopedListener moved = std::move(*owner);
    owner.reset(); // the moved-from registration ends nothing
    back();
    EXPECT_EQ(heard, 2);

    // Ending the registration by hand takes the listener out of the dispatcher at once: the count
    // stays at 2 and no listener is left.
    moved.reset();
    back();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(ScopedListenerTest, AListenerRemovedFirstLeavesNothingToEnd) {
    int mine = 0;
    int other = 0;
    {
        // The owner is destroyed at the closing brace, after its own listener has gone and another
        // has taken the same priority 3. Its end must therefore go by the listener, not by the
        // priority.
        ScopedListener owner = ScopedListener::withFixedPriority(dispatcher(), counting(mine), 3);
        dispatcher().removeAllEventListeners(); // as a screen does before it leaves
        dispatcher().addEventListenerWithFixedPriority(counting(other), 3);
    }
    back();
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(other, 1) << "the next screen's listener stays";
}

TEST_F(ScopedListenerTest, ARefusedRegistrationIsNotOwned) {
    int heard = 0;
    EventListenerKeyboard* listener = counting(heard);
    dispatcher().addEventListenerWithFixedPriority(listener, 5);
    {
        // The listener is already registered at priority 5, so a second registration is refused
        // and the owner holds null. Priority 0 is refused below even for a new listener.
        ScopedListener again = ScopedListener::withFixedPriority(dispatcher(), listener, 3);
        EXPECT_EQ(again.get(), nullptr);
        ScopedListener zero = ScopedListener::withFixedPriority(dispatcher(), counting(heard), 0);
        EXPECT_EQ(zero.get(), nullptr);
    }
    back();
    // Both listeners share one counter, so 1 also proves that the one refused at priority 0 was
    // not registered.
    EXPECT_EQ(heard, 1) << "registered elsewhere, so not removed here";
    EXPECT_EQ(listener->getFixedPriority(), 5);
}

} // namespace
} // namespace engine
