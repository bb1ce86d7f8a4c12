/*
 * Checks the saved counters and dinosaur keys against an in-memory store. The fixture makes its
 * own store current for each test and clears the pointer afterwards, because the functions under
 * test are static and work on whichever store is current. Tests write through one side, the
 * functions or the store, and read through the other, which shows that no value is cached and that
 * defaults are not written back. The plain tests need no store: they cover the capped addition and
 * the key names.
 */
#include "game/state/MyGameprefs.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

// Each test plays on its own fresh installation.
class MyGameprefsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Store::setCurrent(&m_store); }
    void TearDown() override { engine::Store::setCurrent(nullptr); }

    engine::Store m_store;
};

}  // namespace

TEST_F(MyGameprefsTest, FreshInstallationReadsTheStartingStock) {
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 2);
    EXPECT_EQ(MyGameprefs::_iFlamerOwned(), 0);
    EXPECT_EQ(m_store.getInt(MyGameprefs::Coinns), 0);
    EXPECT_EQ(m_store.getInt(MyGameprefs::SelectedDino), 0);
    EXPECT_EQ(m_store.getInt(MyGameprefs::Current1Level), 0);
    EXPECT_EQ(m_store.getString(MyGameprefs::dinoKey(0)), "") << "dinosaur 0 is never seeded";
    EXPECT_FALSE(m_store.hasKey("Shield")) << "reading the default must not write it";
    EXPECT_FALSE(m_store.hasKey("Flammer"));
}

TEST_F(MyGameprefsTest, PropertiesReadAndWriteTheStoreDirectly) {
    MyGameprefs::_iShieldCount(MyGameprefs::_iShieldCount() - 1);
    EXPECT_EQ(m_store.getInt("Shield"), 1);
    MyGameprefs::_iShieldCount(0);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 0) << "a stored 0 is not replaced by the default";

    MyGameprefs::_iFlamerOwned(1);
    EXPECT_EQ(m_store.getInt("Flammer"), 1);
    m_store.setInt("Shield", 7);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 7) << "nothing is cached between reads";
}

TEST_F(MyGameprefsTest, PropertiesFollowTheCurrentStore) {
    MyGameprefs::_iShieldCount(5);
    engine::Store other;
    engine::Store::setCurrent(&other);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 2);
    engine::Store::setCurrent(&m_store);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 5);
}

TEST(MyGameprefs, CountersAddWithinZeroAndTheMaximum) {
    constexpr int kMax = MyGameprefs::kMaxCounter;
    // The operands are long long because INT32_MAX + INT32_MAX is 4294967294, which an int cannot
    // hold. The limits apply to the sum, not to the first operand: INT32_MIN + 20 gives 0, not 20.
    const struct {
        long long value;
        long long amount;
        int sum;
    } cases[] = {
        {100, 50, 150},
        {0, 0, 0},
        {5, -10, 0},
        {kMax - 1, 5, kMax},
        {INT32_MAX, INT32_MAX, kMax},
        {INT32_MIN, INT32_MIN, 0},
        {INT32_MIN, 20, 0},
        {kMax, -1, kMax - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyGameprefs::addCapped(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
}

TEST_F(MyGameprefsTest, NegativeSavedCoinsAndShieldsReadAsZero) {
    engine::LogCapture log;
    m_store.setInt(MyGameprefs::Coinns, -41);
    m_store.setInt(MyGameprefs::ShieldKey, -3);
    EXPECT_EQ(MyGameprefs::coinBalance(), 0);
    EXPECT_EQ(MyGameprefs::_iShieldCount(), 0);
    EXPECT_TRUE(log.contains("coins=-41"));
    EXPECT_TRUE(log.contains("Shield=-3"));
    // Adding to the raw value would give -41 + 10 = -31, which is capped to 0. The result of 10
    // shows that the balance is raised to 0 before the addition.
    EXPECT_EQ(MyGameprefs::addCoins(10), 10) << "a negative balance counts from 0";
    EXPECT_EQ(m_store.getInt(MyGameprefs::Coinns), 10);

    m_store.setInt(MyGameprefs::Coinns, INT32_MAX - 2);
    EXPECT_EQ(MyGameprefs::coinBalance(), MyGameprefs::kMaxCounter) << "a balance above the maximum shows as it";
    EXPECT_EQ(MyGameprefs::addCoins(1000), MyGameprefs::kMaxCounter);
    // The previous call stored the capped sum, so this one subtracts from the maximum and not from
    // the larger number saved above.
    EXPECT_EQ(MyGameprefs::addCoins(-100), MyGameprefs::kMaxCounter - 100);
}

TEST(MyGameprefs, DinosaurKeysMatchTheNamedConstants) {
    EXPECT_EQ(MyGameprefs::dinoKey(0), "dino0");
    EXPECT_EQ(MyGameprefs::dinoKey(14), "dino14");
    const char* const named[] = {
        MyGameprefs::UnLckDino1,  MyGameprefs::UnLckDino2,  MyGameprefs::UnLckDino3,  MyGameprefs::UnLckDino4,
        MyGameprefs::UnLckDino5,  MyGameprefs::UnLckDino6,  MyGameprefs::UnLckDino7,  MyGameprefs::UnLckDino8,
        MyGameprefs::UnLckDino9,  MyGameprefs::UnLckDino10, MyGameprefs::UnLckDino11, MyGameprefs::UnLckDino12,
        MyGameprefs::UnLckDino13, MyGameprefs::UnLckDino14, MyGameprefs::UnLckDino15,
    };
    // The list starts at dinosaur 1, hence i - 1. Saved games depend on these strings, so both
    // ways of naming a key must agree.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(MyGameprefs::dinoKey(i), named[i - 1]);
}
