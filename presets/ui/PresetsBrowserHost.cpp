// The preset manager's side of the preset browser: showing and placing it over its host, and
// the index operations behind the browser's arrow keys and the bar's arrows.

#include "presets/Presets.h"

#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBgOverlay.h"

namespace ZibPresetMenu
{
juce::Component* Presets::getBrowserHost() const
{
    if (auto* host = browserHost.getComponent())
        return host;

    return getParentComponent();
}

void Presets::showPresetBrowser (bool show)
{
    auto allowed = true;
    // The listener is called before `&& allowed` is read, so every listener is asked even after
    // one refuses, and one refusal is enough.
    listeners.call ([&] (Listener& l) { allowed = l.canShowPresetBrowser (show) && allowed; });

    if (show)
        refreshPresetList();

    auto* host = getBrowserHost();

    if (!allowed || host == nullptr)
        return;

    if (!show)
    {
        hidePresetBrowser();
        return;
    }

    if (auto* previousHost = listenedHost.getComponent())
        previousHost->removeComponentListener (this);

    host->addComponentListener (this);
    listenedHost = host;

    browserOverlay = std::make_unique<PresetsBgOverlay>();
    browserOverlay->onClick = [this] { showPresetBrowser (false); };
    browser = std::make_unique<PresetBrowser::Browser> (*this, browserHasCloseButton);

    browserOverlay->setAlwaysOnTop (true);
    browser->setAlwaysOnTop (true);
    host->addAndMakeVisible (*browserOverlay);
    host->addAndMakeVisible (*browser);
    updatePresetBrowserBounds();
}

void Presets::hidePresetBrowser()
{
    if (auto* host = listenedHost.getComponent())
        host->removeComponentListener (this);

    listenedHost = nullptr;
    browser.reset();
    browserOverlay.reset();
}

void Presets::updatePresetBrowserBounds()
{
    auto* host = getBrowserHost();

    if (browser == nullptr || host == nullptr || !browser->isVisible())
        return;

    const auto width = host->getWidth();
    const auto height = host->getHeight();
    auto top = presetBrowserTop;

    if (presetBrowserTopIsRelative && isVisible())
        top = host->getLocalPoint (this, juce::Point<int> (0, presetBrowserTop)).y;

    // The top is capped at the host's height so the browser's height never goes below zero from
    // that side.
    const juce::Rectangle<int> bounds (0, juce::jmin (top, height), width, height - juce::jmin (top, height));

    if (browserOverlay != nullptr)
        browserOverlay->setBounds (bounds);

    if (browser->getBounds() == bounds)
        browser->resized();
    else
        browser->setBounds (bounds);
}

void Presets::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    // A host that grows or shrinks needs the cover and the rows laid out again, as one that moves.
    if ((wasMoved || wasResized) && browser != nullptr && &component == getBrowserHost())
        updatePresetBrowserBounds();
}

void Presets::revealInBrowser (const juce::File& file)
{
    // A file that no longer exists on disk is not revealed.
    if (browser != nullptr && isExistingFile (file))
        browser->revealFile (file);
}

void Presets::pickPreset (const juce::File& file)
{
    pickedPresetPath = file.getFullPathName();
    // The path is copied before the listeners run, so they get the value as it was picked even if
    // one of them changes `pickedPresetPath`.
    const auto path = pickedPresetPath;
    listeners.call ([&path] (Listener& l) { l.presetPicked (path); });

    if (browser != nullptr)
        browser->getContainer().repaintElements();
}

//==============================================================================
int Presets::getNumPresetFiles() const
{
    const juce::ScopedLock sl (presetListLock);
    return presetFiles.size();
}

int Presets::getCurrentPresetIndex() const
{
    const juce::ScopedLock sl (presetListLock);
    const auto current = currentPresetFile.getFullPathName();

    for (int i = 0; i < presetFiles.size(); ++i)
        if (presetFiles.getReference (i).getFullPathName().equalsIgnoreCase (current))
            return i;

    // A current file that is missing from the list, or a case-only difference in its path, counts
    // as index 0 when no entry matches.
    return 0;
}

void Presets::loadPresetAtIndex (int index)
{
    const juce::ScopedLock sl (presetListLock);
    const auto file =
        juce::isPositiveAndBelow (index, presetFiles.size()) ? presetFiles.getReference (index) : juce::File();
    processLoadCurrentStateFromPreset (file, false, nullptr);
}

void Presets::loadPreviousPreset()
{
    const auto index = getCurrentPresetIndex();
    // Wraps to the last preset from index 0: with 5 presets, previous from 0 loads 4. An empty
    // list asks for index 0, which then loads an empty File.
    loadPresetAtIndex (index < 1 ? juce::jmax (getNumPresetFiles(), 1) - 1 : index - 1);
}

void Presets::loadNextPreset()
{
    // With 5 presets, next from 4 loads 0.
    loadPresetAtIndex ((getCurrentPresetIndex() + 1) % juce::jmax (getNumPresetFiles(), 1));
}
} // namespace ZibPresetMenu
