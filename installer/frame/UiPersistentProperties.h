#pragma once

#include "common/ValueTreeWrapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ::Properties
{
/** The main window's stored settings, the tree "UiPersistentProperties" under the application
    tree: "windowPosition", the window's bounds as "x y width height", and "Zoom", kept but read by
    nothing in the installer. Message thread. */
class UiPersistentProperties : public ValueTreeWrapper
{
public:
    static inline const juce::Identifier type{"UiPersistentProperties"};
    static inline const juce::Identifier windowPosition{"windowPosition"};
    static inline const juce::Identifier zoom{"Zoom"};

    UiPersistentProperties (int defaultWidth, int defaultHeight);

    /** "windowPosition": the default size centred on the whole area of the main display; "Zoom": 1. */
    void setDefaultProperties() override;

    /** Stores the bounds; the listeners of the tree hear it, this wrapper does not. */
    void setWindowPosition (juce::Rectangle<int> bounds);

    /** The stored bounds; an empty rectangle when the text cannot be read. */
    juce::Rectangle<int> getWindowPosition() const;

    float getZoom() const;

    /** The default size centred on the given area. */
    juce::Rectangle<int> getDefaultBounds (juce::Rectangle<int> area) const;

    /** The whole area and the user area (without task bars) of the main display; empty without one. */
    static juce::Rectangle<int> getMainDisplayArea();
    static juce::Rectangle<int> getMainDisplayUserArea();

    static juce::Rectangle<int> parseBounds (const juce::var& text);

private:
    const int defaultWidth, defaultHeight;
};
} // namespace QZ::Properties
