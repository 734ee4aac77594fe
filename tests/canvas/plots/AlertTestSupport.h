/*
 * Helpers for the alert-style tests: one builds a tree node that carries given properties, and the
 * other turns an alert window style into text. With that text, whole styles can be compared with
 * EXPECT_EQ, and a failure shows which field differs.
 */
#pragma once

#include "moduleeditor/AlertWindowStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestraTest
{
/** A node of the type with the keys. */
inline juce::ValueTree nodeWithKeys (const juce::Identifier& type, const juce::NamedValueSet& keys)
{
    juce::ValueTree node (type);

    // Each name and value becomes a property of the new node, set without an undo manager.
    for (const auto& key : keys)
        node.setProperty (key.name, key.value, nullptr);

    return node;
}

/** Every field of an alert style as one line of text, so that two styles compare with a readable
    difference. */
inline juce::String describeAlertStyle (const Tessavon::FxRack::AlertWindowStyle& style)
{
    // Colours print with their alpha byte, so two colours that differ only in alpha still give
    // different text.
    const auto colour = [] (juce::Colour c) { return c.toDisplayString (true); };
    const auto font = [] (const juce::Font& f)
    { return f.getTypefaceName() + " " + f.getTypefaceStyle() + " " + juce::String (f.getHeight()); };

    // The warning icon factory is reported only as set or none, because two functions cannot be
    // compared for equality.
    juce::StringArray lines{"background " + colour (style.backgroundTopColour) + " "
                                + colour (style.backgroundBottomColour),
                            "border " + colour (style.borderColour) + " " + juce::String (style.borderSize),
                            "corner " + juce::String (style.cornerRadius),
                            "title " + font (style.titleFont),
                            "message " + font (style.messageFont),
                            "button " + font (style.buttonFont),
                            juce::String ("icon ") + (style.createWarningIcon ? "set" : "none")};

    // One line per button colour set, in array order, so a set that is added or missing also
    // changes the text.
    for (const auto& c : style.buttonColours)
        lines.add ("buttons " + colour (c.backgroundColourNormal) + " " + colour (c.backgroundColourOver) + " "
                   + colour (c.backgroundColourDown) + " " + colour (c.borderColourNormal) + " "
                   + colour (c.borderColourOver) + " " + colour (c.borderColourDown) + " " + colour (c.textColourNormal)
                   + " " + colour (c.textColourOver) + " " + colour (c.textColourDown));

    return lines.joinIntoString ("\n");
}
} // namespace KestraTest
