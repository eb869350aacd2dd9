// The monkey's proof that no stored setting is lost: what the trace says was written last must
// be what the store answers, after the store is opened again from its file.

#include "host/monkey/SettingsWitness.h"
#include "engine/core/Trace.h"
#include "engine/storage/SettingsStore.h"
#include "support/engine/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace host::test {
namespace {

using testing::HasSubstr;

class SettingsWitnessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_store.open(m_data.path())); }
    void TearDown() override { m_store.close(); }

    // Writes through the store, the witness seeing its "store" events.
    template <typename Write> void write(Write&& writeIt) {
        engine::MemoryTraceSink sink;
        {
            const engine::ScopedTraceSink guard(&sink);
            writeIt(m_store);
        }
        for (const engine::TraceEvent& event : sink.events()) {
            m_witness.observe(event);
        }
    }

    testing_support::TempDir m_data;
    engine::SettingsStore m_store;
    SettingsWitness m_witness;
};

TEST_F(SettingsWitnessTest, EveryTypeIsReadBackAfterTheStoreIsOpenedAgain) {
    write([](engine::SettingsStore& store) {
        store.setBool("soundState", true);
        store.setBool("soundState", false); // the last write counts
        store.setInteger("adData", -7);
        store.setFloat("scale", 0.75f);
        store.setString("rules", "");
    });
    EXPECT_EQ(m_witness.keyCount(), 4u);
    m_store.close();
    ASSERT_TRUE(m_store.open(m_data.path()));
    EXPECT_EQ(m_witness.verify(m_store), "");
}

TEST_F(SettingsWitnessTest, AValueTheFileLostIsNamed) {
    write([](engine::SettingsStore& store) { store.setInteger("adData", 100); });
    m_store.close();
    testing_support::TempDir elsewhere; // a store that never saw the write
    ASSERT_TRUE(m_store.open(elsewhere.path()));
    EXPECT_THAT(m_witness.verify(m_store),
                HasSubstr("\"adData\" is missing (last written as int 100)"));
}

TEST_F(SettingsWitnessTest, AnOlderValueOrAnotherTypeIsNamed) {
    write([](engine::SettingsStore& store) {
        store.setBool("isOnMain", true);
        store.setString("adImagePath", "NULL");
    });
    m_store.setBool("isOnMain", false); // unseen by the witness: as if a write went missing
    EXPECT_THAT(m_witness.verify(m_store),
                HasSubstr("\"isOnMain\" holds false, but was last written as true"));
    m_store.setBool("isOnMain", true);
    m_store.setInteger("adImagePath", 3);
    EXPECT_THAT(m_witness.verify(m_store), HasSubstr("\"adImagePath\" is missing"));
}

} // namespace
} // namespace host::test
