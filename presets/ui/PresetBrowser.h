#pragma once

#include "presets/ui/PresetBrowserElementContainer.h"

#include <memory>

namespace ZibPresetMenu::PresetBrowser
{
/** The preset browser's panel: a viewport over the rows and, optionally, a close button in its
    top right corner. It paints nothing itself. Message thread only.
*/
class Browser final : public juce::Component
{
public:
    Browser (PresetsBar& bar, bool withCloseButton);
    ~Browser() override;

    /** Hides the browser later, from the message loop, if it still exists then. */
    void close();

    /** Opens the folders down to the file's row and scrolls the row into view. */
    void revealFile (const juce::File& file);

    ElementContainer& getContainer() noexcept { return container; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Button* getCloseButton() const noexcept { return closeButton.get(); }

    void resized() override;

private:
    void initCloseButton();

    PresetsBar& bar;
    ElementContainer container;
    juce::Viewport viewport;
    std::unique_ptr<juce::Button> closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Browser)
};
} // namespace ZibPresetMenu::PresetBrowser
