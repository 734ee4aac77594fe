/*
 * Builds the design used when none is loaded, from scratch on each call: a magic root holds a
 * styles node with one default style, whose classes child gets four style classes from the helper,
 * and then a resizable root view of 800 by 600.
 */
#include "canvas/state/DefaultDesignTree.h"

#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
// Makes a node whose type is the class name and sets each listed property in order, without undo;
// a property listed twice keeps its later value.
juce::ValueTree styleClass (const char* name,
                            std::initializer_list<std::pair<const juce::Identifier&, juce::var>> values)
{
    juce::ValueTree node{juce::Identifier (name)};

    for (const auto& [property, value] : values)
        node.setProperty (property, value, nullptr);

    return node;
}
} // namespace

juce::ValueTree DefaultDesignTree::create()
{
    using namespace DesignIds;

    juce::ValueTree classNodes (classes);
    classNodes.appendChild (
        styleClass ("plot-view",
                    {{border, 2}, {backgroundColor, "black"}, {borderColor, "silver"}, {display, "contents"}}),
        nullptr);
    classNodes.appendChild (styleClass ("nomargin", {{margin, 0}, {padding, 0}, {border, 0}}), nullptr);
    classNodes.appendChild (styleClass ("group", {{margin, 5}, {padding, 5}, {border, 2}, {flexDirection, "column"}}),
                            nullptr);
    classNodes.appendChild (styleClass ("transparent", {{backgroundColor, "transparentblack"}}), nullptr);

    juce::ValueTree defaultStyle (style);
    defaultStyle.setProperty (name, "default", nullptr);
    // The style's children come in the order nodes, classes, types; the nodes and types children
    // start empty.
    defaultStyle.appendChild (juce::ValueTree (nodes), nullptr);
    defaultStyle.appendChild (classNodes, nullptr);
    defaultStyle.appendChild (juce::ValueTree (types), nullptr);

    juce::ValueTree styleSheets (styles);
    styleSheets.appendChild (defaultStyle, nullptr);

    juce::ValueTree root (magic);
    root.appendChild (styleSheets, nullptr);

    juce::ValueTree rootView (view);
    // Each setProperty returns the same tree, so the chain puts all six properties on the root
    // view; the background is stored as hexadecimal text, not as a number.
    rootView.setProperty (id, "root", nullptr)
        .setProperty (backgroundColor, juce::String::toHexString ((juce::int64) 0xff808080), nullptr)
        .setProperty (posWidth, 800, nullptr)
        .setProperty (posHeight, 600, nullptr)
        .setProperty (resizable, true, nullptr)
        .setProperty (resizeCorner, true, nullptr);
    root.appendChild (rootView, nullptr);
    return root;
}
} // namespace Tessavon::Pellomir
