/*
 * Tests the helper that runs its stored function on the message thread once it has been triggered.
 * Any number of triggers from any thread merge into one call. Nothing runs when the helper has no
 * function or has been destroyed.
 */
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

    // trigger only posts the call; the function does not run inside it.
    EXPECT_EQ (calls, 0);
    KestraTest::pumpMessagesUntil ([&] { return calls > 0; });
    // Flushing the remaining messages shows that no second call was queued by the six triggers.
    ASSERT_TRUE (KestraTest::flushMessages());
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
    // The helper is destroyed before its posted call is delivered.
    helper.reset();

    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (calls, 0);
}
} // namespace
