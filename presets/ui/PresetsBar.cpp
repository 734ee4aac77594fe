/*
 * Draws the preset bar and opens or closes the preset browser over a host component. resized
 * places the arrows at the right end and the name box in the space left over, with the Manage and
 * Save icons inside the box's ends. paint draws the box, then the name in a font that getNameFont
 * shrinks until it fits. A click released on the name toggles the browser. showPresetBrowser
 * builds a new cover and browser in the host, listens to the host so it can follow its moves and
 * deletion, and hidePresetBrowser undoes all of that. The manager's view callbacks pass list
 * refreshes, pick changes and reveals on to an open browser.
 */
#include "presets/ui/PresetsBar.h"

#include "canvas/builtin/BuiltInResources.h"
#include "common/CanvasVocabulary.h"
#include "compat/TypefaceFromData.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBgOverlay.h"

#include <cmath>
#include <limits>

namespace ZibPresetMenu
{
namespace
{
constexpr float gapFactor = 0.2f;
constexpr float styledFontHeight = 14.0f;
constexpr float largestFontHeight = 23.0f;
constexpr float fontHeightFactor = 0.55f;
constexpr float fontHeightStep = 0.1f;
constexpr float smallestFontHeight = 0.1f; // JUCE's own floor

// Clamps the alpha to 0..1 and scales it to a byte: 0.75 gives 191.
juce::uint8 alphaByte (float alpha)
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (255.0f * alpha);
}
/** The bar's and the browser's typeface, made on first use from the built-in Roboto Regular;
    null when it cannot be made, and then JUCE's default font stands in. */
juce::Typeface::Ptr getRegularTypeface()
{
    // A function-local static, so the typeface is made once, on first use, and shared by every
    // bar.
    static const auto typeface = []() -> juce::Typeface::Ptr
    {
        if (const auto* font = Tessavon::Pellomir::BuiltInResources::find (Tessavon::CanvasTexts::robotoRegularTtf))
            return compat::createTypefaceFromData (font->data, font->size);

        return {};
    }();

    return typeface;
}

juce::Font makeFont (float height)
{
    if (const auto typeface = getRegularTypeface())
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}

/** The bar a manager keeps. */
struct SharedBar : Presets::Attachment
{
    explicit SharedBar (Presets& presets)
        : bar (presets)
    {
    }

    PresetsBar bar;
};
} // namespace

PresetsBar::PresetsBar (Presets& presetsToShow)
    : presets (presetsToShow)
{
    setAlwaysOnTop (true);

    savePresetButton.setTooltip ("Save");
    // Passes null, which leaves the choice of behaviour to the manager.
    savePresetButton.onClick = [this] { presets.saveCurrentPreset (nullptr); };
    addAndMakeVisible (savePresetButton);

    managePresetsButton.setTooltip ("Manage Presets");
    managePresetsButton.onClick = [this] { presets.revealPresetFolder(); };
    addAndMakeVisible (managePresetsButton);

    previousButton.onClick = [this] { presets.loadPreviousPreset(); };
    addAndMakeVisible (previousButton);
    nextButton.onClick = [this] { presets.loadNextPreset(); };
    addAndMakeVisible (nextButton);

    // Registers this bar as the manager's view; the destructor undoes this only while the manager
    // still points at this bar.
    presets.setView (this);
}

PresetsBar::~PresetsBar()
{
    if (presets.getView() == this)
        presets.setView (nullptr);

    hidePresetBrowser();
}

PresetsBar& PresetsBar::getSharedBar (Presets& presets)
{
    // When the attachment is missing or of another type, a new SharedBar takes its place.
    if (auto* shared = dynamic_cast<SharedBar*> (presets.getAttachment()))
        return shared->bar;

    auto shared = std::make_unique<SharedBar> (presets);
    auto& bar = shared->bar;
    presets.setAttachment (std::move (shared));
    return bar;
}

juce::Font PresetsBar::getBrowserFont() const
{
    return makeFont (12.0f * browserScale);
}

juce::Font PresetsBar::getNameFont() const
{
    const auto startHeight =
        textStyler ? styledFontHeight : juce::jmin (fontHeightFactor * (float) getHeight(), largestFontHeight);
    auto font = makeFont (startHeight);
    // The room for the name is the box's width less two icon widths and 25 pixels more.
    const auto room = (float) (nameArea.getWidth() - 2 * savePresetButton.getWidth() - 25);

    // Stops at the smallest height even when the name never fits.
    while (font.getStringWidthFloat (presets.getPresetName()) > room
           && font.getHeight() - fontHeightStep >= smallestFontHeight)
        font.setHeight (font.getHeight() - fontHeightStep);

    return font;
}

void PresetsBar::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The gap is 0.2 of the height. For w 200 and h 30 it gives next at x 170, previous at x 134,
    // both 30 wide, and a name box of {1, 1, 126, 28}.
    const auto k = gapFactor * (float) h;

    if (!previousButton.isVisible() && !nextButton.isVisible())
    {
        nameArea = {0, 0, w, h};
    }
    else
    {
        const auto s = juce::jmin (w, h);
        nextButton.setBounds (w - s, 0, s, h);

        const auto g = (int) k;
        // Each gap and each button is capped by the width that is left, so a narrow bar shrinks
        // them instead of giving negative sizes.
        const auto g1 = juce::jmin (w - s, g);
        const auto a = w - s - g1;
        const auto p = juce::jmin (a, h);
        previousButton.setBounds (a - p, 0, p, h);

        const auto g2 = juce::jmin (a - p, g);
        nameArea = {1, 1, juce::jmax (a - p - g2 - 2, 0), juce::jmax (h - 2, 0)};
    }

    // Both icons are squares of the box's height, 0.5 x its height + k inside its ends.
    const auto x = nameArea.getX();
    const auto y = nameArea.getY();
    const auto nw = nameArea.getWidth();
    const auto nh = nameArea.getHeight();
    // In the 200 by 30 example the centres fall at 21 and 107, so Manage covers x 7 to 35 and Save
    // covers x 93 to 121.
    const auto manageCentre = (int) ((float) x + 0.5f * (float) nh + k);
    const auto saveCentre = (int) ((float) (x + nw) - 0.5f * (float) nh - k);
    managePresetsButton.setBounds (manageCentre - nh / 2, y, nh, nh);
    savePresetButton.setBounds (saveCentre - nh / 2, y, nh, nh);
}

void PresetsBar::paint (juce::Graphics& g)
{
    const auto pointerOver = mouseOverName.load();
    const auto browserShown = browser != nullptr && browser->isVisible();

    if (backgroundPainter)
    {
        backgroundPainter (g, getLocalBounds(), pointerOver, browserShown);
    }
    else
    {
        const auto box = nameArea.toFloat();
        // Corner radius is 0.2 of the height less 4, never negative.
        const auto corner = 0.2f * juce::jmax ((float) getHeight() - 4.0f, 0.0f);
        g.setColour (backgroundColour.withAlpha (alphaByte (backgroundAlpha)));
        g.fillRoundedRectangle (box, corner);

        // The outline is fully opaque while pressed, 230 while hovered and 191 otherwise.
        const juce::uint8 outlineAlpha = mouseDownOnName.load() ? 255 : pointerOver ? 230 : 191;
        g.setColour (textColour.withAlpha (outlineAlpha));
        g.drawRoundedRectangle (box, corner, 1.0f);
    }

    // The styler runs after the background and before the text, so it can set the colour or font
    // the name is drawn with.
    if (textStyler)
        textStyler (g, pointerOver, browserShown);

    g.setFont (getNameFont());
    g.drawText (presets.getPresetName(), nameArea, juce::Justification::centred, false);
}

void PresetsBar::mouseMove (const juce::MouseEvent& e)
{
    mouseOverName = nameArea.contains (e.getPosition());
    repaint();
}

void PresetsBar::mouseExit (const juce::MouseEvent&)
{
    mouseOverName = false;
    repaint();
}

void PresetsBar::mouseDown (const juce::MouseEvent& e)
{
    // The pressed flag is set only for a press on the name box; mouseUp clears it wherever the
    // release happens.
    if (nameArea.contains (e.getPosition()))
        mouseDownOnName = true;

    repaint();
}

void PresetsBar::mouseUp (const juce::MouseEvent& e)
{
    // Toggles: opens a new browser when none exists, otherwise closes the open one.
    if (nameArea.contains (e.getPosition()))
        showPresetBrowser (browser == nullptr);

    mouseDownOnName = false;
    repaint();
}

//==============================================================================
juce::Component* PresetsBar::getBrowserHost() const
{
    if (auto* host = browserHost.getComponent())
        return host;

    return getParentComponent();
}

void PresetsBar::showPresetBrowser (bool show)
{
    // The manager is asked for both showing and hiding, and the list is refreshed before showing
    // even when the request is refused.
    const auto allowed = presets.canShowPresetBrowser (show);

    if (show)
        presets.refreshPresetList();

    auto* host = getBrowserHost();

    if (!allowed || host == nullptr)
        return;

    if (!show)
    {
        hidePresetBrowser();
        return;
    }

    // Moves the listener from any earlier host to the current one, so only one host reports moves
    // and deletion.
    if (auto* previousHost = listenedHost.getComponent())
        previousHost->removeComponentListener (this);

    host->addComponentListener (this);
    listenedHost = host;

    browserOverlay = std::make_unique<PresetsBgOverlay>();
    // Clicking the cover closes the browser.
    browserOverlay->onClick = [this] { showPresetBrowser (false); };
    browser = std::make_unique<PresetBrowser::Browser> (*this, browserHasCloseButton);

    browserOverlay->setAlwaysOnTop (true);
    browser->setAlwaysOnTop (true);

    // Laid out before it shows: a row placed while it shows asks the window system whether its
    // window is minimised, which thousands of rows would pay one by one.
    browser->setBounds (getPresetBrowserBounds (*host));
    host->addAndMakeVisible (*browserOverlay);
    host->addAndMakeVisible (*browser);
    updatePresetBrowserBounds();
}

void PresetsBar::hidePresetBrowser()
{
    if (auto* host = listenedHost.getComponent())
        host->removeComponentListener (this);

    listenedHost = nullptr;
    browser.reset();
    browserOverlay.reset();
}

void PresetsBar::setBrowserTop (double top)
{
    // A design may come from a dropped file: any number is possible.
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    // Truncates toward zero after clamping, so 12.9 gives 12 and any value beyond the int range
    // gives that range's end.
    presetBrowserTop = std::isnan (top) ? 0 : (int) juce::jlimit (lowest, highest, top);
    // From now on the top is read in the host's coordinates.
    presetBrowserTopIsRelative = false;
    resized();
}

void PresetsBar::updatePresetBrowserBounds()
{
    auto* host = getBrowserHost();

    if (browser == nullptr || host == nullptr || !browser->isVisible())
        return;

    const auto bounds = getPresetBrowserBounds (*host);

    if (browserOverlay != nullptr)
        browserOverlay->setBounds (bounds);

    // Equal bounds would trigger no resize callback, so the layout is run by hand; the host may
    // have changed in ways the bounds do not show.
    if (browser->getBounds() == bounds)
        browser->resized();
    else
        browser->setBounds (bounds);
}

juce::Rectangle<int> PresetsBar::getPresetBrowserBounds (const juce::Component& host) const
{
    const auto width = host.getWidth();
    const auto height = host.getHeight();
    auto top = presetBrowserTop;

    if (presetBrowserTopIsRelative && isVisible())
        top = host.getLocalPoint (this, juce::Point<int> (0, presetBrowserTop)).y;

    // The top is capped at the host's height. In a 400-pixel host a top of 450 gives y 400 and
    // height 0.
    return {0, juce::jmin (top, height), width, height - juce::jmin (top, height)};
}

void PresetsBar::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    // A host that grows or shrinks needs the cover and the rows laid out again, as one that moves.
    if ((wasMoved || wasResized) && browser != nullptr && &component == getBrowserHost())
        updatePresetBrowserBounds();
}

void PresetsBar::componentBeingDeleted (juce::Component& component)
{
    if (&component == listenedHost.getComponent())
        hidePresetBrowser();
}

//==============================================================================
void PresetsBar::presetsChanged()
{
    repaint();
}

void PresetsBar::presetListRefreshed()
{
    if (browser != nullptr)
        browser->getContainer().rebuildElements();
}

void PresetsBar::presetPickChanged()
{
    if (browser != nullptr)
        browser->getContainer().repaintElements();
}

void PresetsBar::revealPreset (const juce::File& file)
{
    if (browser != nullptr)
        browser->revealFile (file);
}

void PresetsBar::presetFileLoaded()
{
    // Lays out the parent again after a load, since the loaded preset may change what the parent
    // shows.
    if (auto* parent = getParentComponent())
        parent->resized();
}

juce::Component* PresetsBar::getDefaultPromptParent()
{
    // The nearest AudioProcessorEditor above the bar, or null when there is none.
    return findParentComponentOfClass<juce::AudioProcessorEditor>();
}

} // namespace ZibPresetMenu
