#pragma once

namespace Tessavon::FxRack
{
/** What the plug-in needs to know of the host it runs in: whether it is Pro Tools or Studio One,
    the two hosts that show a plug-in's gain-reduction parameter in their own meters. One check for
    the whole plug-in, which tests replace to reach every branch. Any thread. */
class HostKind
{
public:
    using Check = bool (*)();

    /** The current check's answer; by default JUCE's host detection. */
    static bool isProToolsOrStudioOne();

    /** Replaces the check; null puts JUCE's host detection back. */
    static void setCheck (Check check) noexcept;
};
} // namespace Tessavon::FxRack
