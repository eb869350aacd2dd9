/*
 * Pins down how the static selector table behind NDKHelper grows and shrinks. Tests fill it
 * through add(), which gives every entry an empty callback and the fixture's node as target, then
 * remove entries and compare the table as flat strings. The table is shared state, and each test
 * expects to find it empty. table() keeps the stored order; sorted() drops it where a test only
 * cares which entries survive.
 */
#include "engine/scene/Node.h"
#include "game/bridge/NDKHelper.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SelectorTableTest : public game::test::GameTest {
protected:
    void add(const std::string& group, const std::string& name) {
        NDKHelper::AddSelector(
            group, name, [](engine::Node*, void*) {}, m_target.get());
    }

    // "group/name" of every entry, in table order.
    static std::vector<std::string> table() {
        std::vector<std::string> out;
        for (const NDKCallbackNode& entry : NDKHelper::selectorList) {
            out.push_back(entry.getGroup() + "/" + entry.getName());
        }
        return out;
    }

    static std::vector<std::string> sorted(std::vector<std::string> entries) {
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    engine::RefPtr<engine::Node> m_target = engine::Node::create();
};

TEST_F(SelectorTableTest, EntriesAreAppendedWithoutDuplicateCheck) {
    add("bannerSel", "returnFromBanner");
    add("menu", "closed");
    add("bannerSel", "returnFromBanner");
    EXPECT_EQ(table(), (std::vector<std::string>{"bannerSel/returnFromBanner", "menu/closed",
                                                 "bannerSel/returnFromBanner"}));
    EXPECT_EQ(NDKHelper::selectorList[1].getTarget(), m_target.get());
}

TEST_F(SelectorTableTest, RemovingAGroupKeepsEveryOtherEntry) {
    add("A", "a1");
    add("B", "b1");
    add("A", "a2");
    add("A", "a3");
    add("C", "c1");
    add("A", "a4");
    // Entries of A sit at both ends and side by side, so a loop that skipped the entry moved into
    // a freed slot would leave an A behind.
    NDKHelper::RemoveSelectorsInGroup("A");
    EXPECT_EQ(sorted(table()), (std::vector<std::string>{"B/b1", "C/c1"}));

    NDKHelper::RemoveSelectorsInGroup("bannerSel");
    EXPECT_EQ(sorted(table()), (std::vector<std::string>{"B/b1", "C/c1"}));

    add("A", "a5");
    const std::vector<std::string> before = table();
    NDKHelper::RemoveSelectorsInGroup("bannerSel");
    EXPECT_EQ(table(), before) << "nothing of the group: nothing moves";

    NDKHelper::RemoveSelectorsInGroup("B");
    NDKHelper::RemoveSelectorsInGroup("C");
    NDKHelper::RemoveSelectorsInGroup("A");
    EXPECT_TRUE(table().empty());
}

TEST_F(SelectorTableTest, RemoveAtIndexMovesTheLastEntryIntoTheSlot) {
    for (const char* name : {"a", "b", "c", "d"}) {
        add("g", name);
    }
    // An index taken before the call may name another entry afterwards: slot 1 held b and now
    // holds d.
    NDKHelper::RemoveAtIndex(1);
    EXPECT_EQ(table(), (std::vector<std::string>{"g/a", "g/d", "g/c"}));
    NDKHelper::RemoveAtIndex(2);
    EXPECT_EQ(table(), (std::vector<std::string>{"g/a", "g/d"}));

    // The size is 2 here, so index 2 is one past the end; the call changes nothing and logs the
    // test's single line.
    NDKHelper::RemoveAtIndex(2);
    EXPECT_EQ(table(), (std::vector<std::string>{"g/a", "g/d"})) << "past the end";
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(SelectorTableTest, AnEntryDoesNotKeepItsTargetAlive) {
    add("g", "n");
    // The one reference is the fixture's own, so reset() destroys the node; the entry stays in the
    // table and reports a null target.
    const unsigned references = m_target->referenceCount();
    EXPECT_EQ(references, 1u);
    m_target.reset();
    EXPECT_EQ(NDKHelper::selectorList.front().getTarget(), nullptr);
    EXPECT_EQ(NDKHelper::selectorList.front().getName(), "n");
}

} // namespace
