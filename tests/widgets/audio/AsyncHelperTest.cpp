#include "widgets/audio/AsyncHelper.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST (AsyncHelper, TriggersMergeIntoOneCallOnTheMessageThread)
{
    int calls = 0;
    bool onMessageThread = false;
    QZ::AsyncHelper helper (
        [&]
        {
            ++calls;
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        });

    std::thread other (
        [&]
        {
            for (int i = 0; i < 5; ++i)
                helper.trigger();
        });
    other.join();
    helper.trigger();

    EXPECT_EQ (calls, 0);
    KestraTest::pumpMessagesUntil ([&] { return calls > 0; });
    KestraTest::pumpMessagesFor (10);
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (onMessageThread);
}

TEST (AsyncHelper, NothingRunsWithoutAFunctionOrAfterDestruction)
{
    int calls = 0;
    QZ::AsyncHelper empty;
    empty.trigger();

    auto helper = std::make_unique<QZ::AsyncHelper> ([&] { ++calls; });
    helper->trigger();
    helper.reset();

    KestraTest::pumpMessagesFor (20);
    EXPECT_EQ (calls, 0);
}
} // namespace
