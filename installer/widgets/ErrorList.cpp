/*
 * Shows error lines in a framed viewport. ErrorList owns the line array, and Content holds a
 * reference to that same array and turns it into one TextLayout per line. resized lays the content
 * out at the viewport's width less the scroll bar. Because addLine calls resized, each new line
 * re-measures every line and grows the content's height.
 */
#include "installer/widgets/ErrorList.h"

#include "installer/InstallerResources.h"
#include "installer/widgets/InstallerColours.h"

namespace
{
constexpr int margin = 7;
constexpr float lineGap = 6.0f;
} // namespace

ErrorList::Content::Content (const juce::StringArray& linesToShow)
    : lines (linesToShow)
{
}

void ErrorList::Content::layOut (int width)
{
    layouts.clear();
    auto height = (float) margin;

    for (const auto& line : lines)
    {
        juce::AttributedString text (line);
        text.setFont (getRobotoRegularFont().withHeight (14.0f));
        text.setColour (InstallerColours::logText);
        auto* layout = layouts.add (new juce::TextLayout());
        // The width is kept at 1 or more, so a very narrow view still gets a layout.
        layout->createLayout (text, (float) juce::jmax (1, width - 2 * margin));
        height += layout->getHeight() + lineGap;
    }

    // The height is the top margin, each layout's height plus the gap, then the bottom margin less
    // the last gap. Two 17-pixel lines give 7 + 23 + 23 + 7 - 6 = 54, and no lines give 8.
    setSize (width, juce::roundToInt (height + (float) margin - lineGap));
}

void ErrorList::Content::paint (juce::Graphics& g)
{
    auto y = (float) margin;

    for (const auto* layout : layouts)
    {
        layout->draw (g, {(float) margin, y, (float) getWidth() - 2.0f * margin, layout->getHeight()});
        y += layout->getHeight() + lineGap;
    }
}

ErrorList::ErrorList()
{
    // Passing false keeps the viewport from deleting the content, which is a member of this
    // component.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (8);
    addAndMakeVisible (viewport);
}

ErrorList::~ErrorList() = default;

void ErrorList::addLine (const juce::String& line)
{
    lines.add (line);
    resized();
    repaint();
}

void ErrorList::resized()
{
    viewport.setBounds (getLocalBounds().reduced (1));
    // The scroll bar's thickness is always reserved, so the wrap width stays the same whether or
    // not the bar is shown.
    content.layOut (viewport.getWidth() - viewport.getScrollBarThickness());
}

void ErrorList::paint (juce::Graphics& g)
{
    g.setColour (InstallerColours::logFrame);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}
