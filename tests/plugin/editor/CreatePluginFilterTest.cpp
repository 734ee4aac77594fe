/*
 * Checks the plug-in entry point createPluginFilter: built on another thread while this one pumps
 * messages, it must return a complete HaldrinProcessor, and the processor it returns must create
 * an editor.
 */
#include "plugin/editor/CreatePluginFilter.h"
#include "plugin/HaldrinProcessor.h"
#include "support/MessagePump.h"
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace CreatePluginFilterTests
{
using Tessavon::HaldrinProcessor;

TEST (HaldrinProcessor, IsCompleteWhenCreatedOffTheMessageThread)
{
    std::unique_ptr<juce::AudioProcessor> created;
    std::atomic<bool> done{false};
    std::thread host (
        [&]
        {
            created.reset (createPluginFilter());
            done = true;
        });

    // Pumping lets work the creating thread posts to the message thread run, for up to 60000 ms.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return done.load(); }, 60000));
    host.join();

    ASSERT_NE (dynamic_cast<HaldrinProcessor*> (created.get()), nullptr);
    // The processor holds one parameter beyond the host macros.
    EXPECT_EQ (created->getParameters().size(), (int) KestraTest::creatorRackHostMacros().size() + 1);
}

TEST (HaldrinProcessor, TheEntryPointInstallsTheEditor)
{
    const std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    const std::unique_ptr<juce::AudioProcessorEditor> editor (created->createEditor());
    EXPECT_NE (editor, nullptr);
}
} // namespace CreatePluginFilterTests
