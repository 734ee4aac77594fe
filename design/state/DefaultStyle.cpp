/*
 * Builds the style tree that Stylesheet::setStyle appends when a design has no styles. The tree is
 * one style named "default" with an empty Nodes child, four classes and six type entries. makeNode
 * turns a type and a list of name/value pairs into a node, without undo. The Stylesheet lookup
 * reads these entries after a node's own value and its id entry, so designs can override any of
 * them.
 */
#include "design/state/DefaultStyle.h"

#include "common/DesignVocabulary.h"

#include <initializer_list>
#include <utility>

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

using Properties = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

juce::ValueTree makeNode (const juce::Identifier& type, Properties properties)
{
    juce::ValueTree node (type);
    // Pairs are set in list order, so a repeated name keeps its last value.
    for (const auto& [name, value] : properties)
        node.setProperty (name, value, nullptr);
    return node;
}

// Identifiers for types and properties that the Ids vocabulary does not provide here.
const juce::Identifier textButton{"TextButton"};
const juce::Identifier xyDragComponent{"XYDragComponent"};
const juce::Identifier sliderTextbox{"slider-textbox"};
const juce::Identifier text{"text"};
} // namespace

juce::ValueTree createDefaultStyle()
{
    // Each child's type is the class name that a node's class text must use, since Stylesheet keys
    // classes by node type.
    juce::ValueTree classes (Ids::classes);
    classes.appendChild (makeNode ("plot-view", {{Ids::border, 2},
                                                 {Ids::backgroundColor, "black"},
                                                 {Ids::borderColor, "silver"},
                                                 {Ids::display, "contents"}}),
                         nullptr);
    classes.appendChild (makeNode ("nomargin", {{Ids::margin, 0}, {Ids::padding, 0}, {Ids::border, 0}}), nullptr);
    classes.appendChild (
        makeNode ("group", {{Ids::margin, 5}, {Ids::padding, 5}, {Ids::border, 2}, {Ids::flexDirection, "column"}}),
        nullptr);
    // "transparentblack" resolves through parsePlainColour's "transparent" prefix.
    classes.appendChild (makeNode ("transparent", {{Ids::backgroundColor, "transparentblack"}}), nullptr);

    // Shared property lists: text buttons and combo boxes use boxedControl; plots and XY drag
    // components use bareArea.
    const Properties boxedControl{{Ids::border, 0}, {Ids::maxHeight, 50}, {Ids::captionSize, 0}};
    const Properties bareArea{{Ids::border, 0},
                              {Ids::margin, 0},
                              {Ids::padding, 0},
                              {Ids::backgroundColor, "00000000"},
                              {Ids::radius, 0}};

    juce::ValueTree types (Ids::types);
    types.appendChild (makeNode (Ids::slider, {{Ids::border, 0}, {sliderTextbox, "textbox-below"}}), nullptr);
    types.appendChild (
        makeNode (Ids::toggleButton, {{Ids::border, 0}, {Ids::maxHeight, 50}, {Ids::captionSize, 0}, {text, "Active"}}),
        nullptr);
    types.appendChild (makeNode (textButton, boxedControl), nullptr);
    types.appendChild (makeNode (Ids::comboBox, boxedControl), nullptr);
    types.appendChild (makeNode (Ids::plot, bareArea), nullptr);
    types.appendChild (makeNode (xyDragComponent, bareArea), nullptr);

    // When this is the only style, setStyle selects it as the first child whenever "selected" is
    // empty.
    juce::ValueTree style (Ids::style);
    style.setProperty (Ids::name, "default", nullptr);
    style.appendChild (juce::ValueTree (Ids::nodes), nullptr);
    style.appendChild (classes, nullptr);
    style.appendChild (types, nullptr);
    return style;
}
} // namespace Mavrel
