/*
 * Tests that a MacroDeletionWatch runs its callback only when the macro it follows right now is
 * destroyed. Following a parameter that is not a macro gives no macro. The watch must leave no
 * listener behind, both when it is destroyed before its macro and when its own callback destroys
 * it.
 */
#include "parameters/MacroDeletionWatch.h"
#include "tests/parameters/MacroTestFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Tessavon::MacroDeletionWatch;

TEST (MacroDeletionWatch, CallsBackOnlyForTheMacroItFollowsNow)
{
    KestraTest::MacroFixture f;
    auto first = f.makeMacro (0);
    auto second = f.makeMacro (1);
    juce::AudioParameterFloat plain (juce::ParameterID{"plain", 1}, "Plain", 0.0f, 1.0f, 0.5f);
    int calls = 0;
    MacroDeletionWatch watch ([&calls] { ++calls; });

    // A plain float parameter is not a macro, so the watch ends up following nothing.
    watch.follow (&plain);
    EXPECT_EQ (watch.getMacro(), nullptr);

    watch.follow (first.get());
    // Following a second macro replaces the first.
    watch.follow (second.get());
    EXPECT_EQ (watch.getMacro(), second.get());

    first.reset();
    EXPECT_EQ (calls, 0) << "the macro followed before is left";

    second.reset();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (watch.getMacro(), nullptr);
}

TEST (MacroDeletionWatch, LeavesNoListenerBehindWhenItGoesFirstOrIsDestroyedByItsCallback)
{
    KestraTest::MacroFixture f;
    auto macro = f.makeMacro (0);

    // A watch gone before its macro is never called (the address sanitizer checks).
    auto early = std::make_unique<MacroDeletionWatch> ([] { FAIL() << "a destroyed watch was called"; });
    early->follow (macro.get());
    early.reset();

    std::unique_ptr<MacroDeletionWatch> selfDestroying;
    // The callback resets the pointer that owns the watch, so the watch is destroyed while its own
    // notification is running.
    selfDestroying = std::make_unique<MacroDeletionWatch> ([&selfDestroying] { selfDestroying.reset(); });
    selfDestroying->follow (macro.get());

    macro.reset();
    EXPECT_EQ (selfDestroying, nullptr);
}
} // namespace
