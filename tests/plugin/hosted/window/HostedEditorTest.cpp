/*
 * Checks the hosted editor's sizing. It must open at 755 by 301 and clamp requested sizes to
 * limits while keeping the design's 604 by 241 proportions. It must also save the size it ends at
 * to a window settings file and reopen at that saved size. The settings file is deleted first, so
 * the test starts from the defaults.
 */
#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace HostedEditorTests
{
namespace
{
using KestraTest::HostedPlugin;
using EditorWindow = KestraTest::HostedEditorWindow;

juce::File windowSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Brenmoor/KESTRA LT/WindowSettings");
}

bool keepsTheDesignsAspectRatio (juce::Point<int> size)
{
    // The height must be within one pixel of width × 241 / 604; at 755 wide that is 301.25, so 301
    // passes.
    return std::abs (size.x * 241.0 / 604.0 - size.y) <= 1.0;
}

TEST (HostedEditor, OpensAtItsSizeResizesWithinItsLimitsAndReopensAtTheSavedSize)
{
    windowSettingsFile().deleteFile();
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    {
        EditorWindow window (*instance);
        ASSERT_NE (window.editor, nullptr);
        EXPECT_EQ (window.size(), juce::Point<int> (755, 301));
        EXPECT_TRUE (windowSettingsFile().existsAsFile());

        const auto large = window.resizeTo (2000, 900);
        // A 2000 by 900 request is held to a width of 1130 to 1133; at 1133 the ratio gives about
        // 452.1, hence the height bound.
        EXPECT_LE (large.x, 1133) << large.toString();
        EXPECT_GE (large.x, 1130);
        EXPECT_TRUE (keepsTheDesignsAspectRatio (large)) << large.toString();
        EXPECT_LE (large.y, 452) << large.toString();

        const auto small = window.resizeTo (100, 40);
        // A 100 by 40 request is below the lower limit, so the width is raised to between 377 and
        // 380.
        EXPECT_GE (small.x, 377);
        EXPECT_LE (small.x, 380) << small.toString();
        EXPECT_TRUE (keepsTheDesignsAspectRatio (small)) << small.toString();

        const auto chosen = window.resizeTo (906, 500);
        EXPECT_TRUE (keepsTheDesignsAspectRatio (chosen)) << chosen.toString();
        EXPECT_GE (chosen.x, 378);
        EXPECT_LE (chosen.x, 1133);

        // The host moves controls while the editor shows them.
        for (auto* parameter : instance->getParameters())
            parameter->setValueNotifyingHost (1.0f - parameter->getValue());

        // Half a second after the last change the plug-in writes the size it has (the host's
        // window may round its height apart by a pixel).
        juce::Point<int> storedSize;
        const auto storedChosenSize = [&]
        {
            // The file holds four space-separated tokens, and the third and fourth are read as
            // width and height.
            const auto stored = juce::StringArray::fromTokens (windowSettingsFile().loadFileAsString(), " ", "");
            storedSize = {stored[2].getIntValue(), stored[3].getIntValue()};
            return stored.size() == 4 && std::abs (storedSize.x - chosen.x) <= 1
                   && std::abs (storedSize.y - chosen.y) <= 1;
        };
        EXPECT_TRUE (KestraTest::pumpMessagesUntil (storedChosenSize)) << windowSettingsFile().loadFileAsString();

        window.close();

        // A new editor from the same instance must open at the size the settings file held.
        EditorWindow again (*instance);
        ASSERT_NE (again.editor, nullptr);
        EXPECT_EQ (again.size(), storedSize);
    }

    // The instance is released only after its last window, and the flush then runs what was
    // posted.
    instance.reset();
    KestraTest::flushMessages();
}
} // namespace
} // namespace HostedEditorTests
