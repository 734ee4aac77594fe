#pragma once

#include "presets/Presets.h"
#include "presets/ui/ArrowButton.h"
#include "presets/ui/ManagePresetsButton.h"
#include "presets/ui/SavePresetButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ZibPresetMenu
{
class PresetsBgOverlay;

namespace PresetBrowser
{
class Browser;
}

/** The preset bar that shows a preset manager: the current name in a rounded box with Manage and
    Save icons, and previous and next arrows; a click on the name opens the preset browser over
    its host. The manager must outlive the bar. Message thread only; the pointer flags may be read
    from any thread.
*/
class PresetsBar : public juce::Component,
                   public juce::ComponentListener,
                   public juce::SettableTooltipClient,
                   private Presets::View
{
public:
    explicit PresetsBar (Presets& presetsToShow);
    ~PresetsBar() override;

    /** The bar kept with the manager for its whole life, which every editor shows; made on first
        use. Editors only reparent it. */
    static PresetsBar& getSharedBar (Presets& presets);

    Presets& getPresets() const noexcept { return presets; }

    //==============================================================================
    /** Shows a freshly built browser over the host, or hides it; the manager's listeners may refuse. */
    void showPresetBrowser (bool show);
    bool isPresetBrowserOpen() const noexcept { return browser != nullptr; }

    /** Places the cover and the browser in the host, from `presetBrowserTop` down. */
    void updatePresetBrowserBounds();

    /** Sets the browser's top in the host's coordinates, truncated toward zero and stopped at the
        ends of the int range (not a number gives 0), and lays the bar out again. */
    void setBrowserTop (double top);

    /** The open browser and its cover; null while hidden. */
    PresetBrowser::Browser* getPresetBrowser() const noexcept { return browser.get(); }
    PresetsBgOverlay* getPresetBrowserOverlay() const noexcept { return browserOverlay.get(); }

    /** The font of the browser's rows. */
    juce::Font getBrowserFont() const;

    /** Lays the open browser out again when its host moves or changes size. */
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** A host that goes takes the open browser with it. */
    void componentBeingDeleted (juce::Component&) override;

    //==============================================================================
    /** The font the bar draws the current name in: shrunk from its start height until the
        name fits between the icons. */
    juce::Font getNameFont() const;

    juce::Rectangle<int> getNameArea() const noexcept { return nameArea; }
    bool isMouseOverName() const noexcept { return mouseOverName.load(); }
    bool isMouseDownOnName() const noexcept { return mouseDownOnName.load(); }

    SavePresetButton& getSaveButton() noexcept { return savePresetButton; }
    ManagePresetsButton& getManageButton() noexcept { return managePresetsButton; }
    ArrowButton& getPreviousButton() noexcept { return previousButton; }
    ArrowButton& getNextButton() noexcept { return nextButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    //==============================================================================
    /** Where the browser is placed; when gone, the bar's parent. */
    juce::Component::SafePointer<juce::Component> browserHost;

    /** Replaces the bar's background drawing: (g, bounds, pointer over the name, browser shown). */
    std::function<void (juce::Graphics&, juce::Rectangle<int>, bool, bool)> backgroundPainter;

    /** Replaces the bar's text style: (g, pointer over the name, browser shown); the name is then
        drawn from height 14 down. */
    std::function<void (juce::Graphics&, bool, bool)> textStyler;

    float backgroundAlpha = 1.0f;
    juce::Colour backgroundColour{0xff1a1a1a};

    /** The name's colour, and the outline's. */
    juce::Colour textColour{0xffb3b3b3};

    bool browserHasCloseButton = true;

    /** Scale of the browser's rows and text. */
    float browserScale = 1.0f;

    /** A click on a browser row picks the preset instead of loading it. */
    bool pickModeEnabled = false;

    /** Top edge of the browser, in the bar's coordinates when `presetBrowserTopIsRelative`
        (and the bar is visible), else in the host's. */
    int presetBrowserTop = 0;
    bool presetBrowserTopIsRelative = true;

private:
    void presetsChanged() override;
    void presetListRefreshed() override;
    void presetPickChanged() override;
    void revealPreset (const juce::File& file) override;
    void presetFileLoaded() override;
    juce::Component* getDefaultPromptParent() override;

    juce::Component* getBrowserHost() const;
    juce::Rectangle<int> getPresetBrowserBounds (const juce::Component& host) const;
    void hidePresetBrowser();

    Presets& presets;

    SavePresetButton savePresetButton;
    ManagePresetsButton managePresetsButton;
    ArrowButton previousButton{ArrowButton::previous}, nextButton{ArrowButton::next};
    juce::Rectangle<int> nameArea;
    std::atomic<bool> mouseOverName{false}, mouseDownOnName{false};

    std::unique_ptr<PresetBrowser::Browser> browser;
    std::unique_ptr<PresetsBgOverlay> browserOverlay;
    juce::Component::SafePointer<juce::Component> listenedHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBar)
};
} // namespace ZibPresetMenu
