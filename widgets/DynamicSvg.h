#pragma once

#include "compat/ListenerList.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <map>
#include <memory>

namespace Tessavon
{
/** An SVG text whose colours may be written as references with a fallback,
    "var(--dynamic-color-NAME, #RRGGBBAA)", and the drawable made from it with the current
    colours in their place. Changing a colour builds the drawable again.

    Message thread only.
*/
class DynamicSvg : private juce::ChangeListener
{
public:
    struct DynamicColour
    {
        /** The reference's name, between the prefix and the comma. */
        juce::String name;
        juce::Colour colour;

        /** The whole reference, from "var(--dynamic-color-" to its ")". */
        juce::String key;
    };

    using DynamicColourArray = juce::Array<DynamicColour>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dynamicColourChanged (DynamicSvg&, const DynamicColour&) = 0;
    };

    /** Takes the bytes up to `sizeInBytes` or the first zero byte. */
    DynamicSvg (const void* svgData, size_t sizeInBytes);
    ~DynamicSvg() override;

    /** The drawable with the current colours; null when the text does not parse. */
    juce::Drawable* getDrawable() const noexcept { return drawable.get(); }

    /** One entry per distinct reference, in order of first appearance. */
    DynamicColourArray getDynamicColours() const { return dynamicColours; }

    /** Replaces the entry with the same key and rebuilds the drawable; an unknown key changes nothing. */
    void setDynamicColour (const DynamicColour& colour);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    /** A colour selector's name, current colour and component ID set the entry of that key. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void parseReferences();
    void buildDrawable();

    const juce::String svgText;
    std::unique_ptr<juce::Drawable> drawable;
    DynamicColourArray dynamicColours;
    std::map<juce::String, int> keyIndex; // key -> index in dynamicColours
    compat::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicSvg)
};
} // namespace Tessavon
