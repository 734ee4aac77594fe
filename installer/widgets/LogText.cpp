/*
 * Keeps the log lines. Each paint walks them from the newest back, keeps those whose wrapped rows
 * fit in the height less 24, and replaces the list with them. The kept lines are then drawn so
 * that the last one ends just above the lower frame.
 */
#include "installer/widgets/LogText.h"

#include "installer/InstallerResources.h"
#include "installer/widgets/InstallerColours.h"

#include <cmath>

namespace
{
constexpr int rowHeight = 20;

juce::Font logFont()
{
    return getRobotoRegularFont().withHeight (14.0f);
}
} // namespace

LogText::LogText() = default;
LogText::~LogText() = default;

void LogText::addLine (const juce::String& line)
{
    lines.add (line);
    repaint();
}

int LogText::countRows (const juce::String& line, int viewWidth)
{
    const auto available = (float) (viewWidth - 14);

    if (available <= 0.0f)
        return 1;

    return (int) std::ceil (logFont().getStringWidthFloat (line) / available);
}

void LogText::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (InstallerColours::logFrame);
    g.drawRect (juce::Rectangle<float> ((float) w, (float) h), 1.0f);

    const auto availableHeight = h - 24;
    juce::StringArray kept;
    juce::Array<int> rows;
    int total = 0;

    // The walk stops at the first line that does not fit, so older lines are dropped even if they
    // are shorter.
    for (int i = lines.size(); --i >= 0;)
    {
        const auto lineRows = countRows (lines[i], w);

        if (total + rowHeight * lineRows > availableHeight)
            break;

        total += rowHeight * lineRows;
        kept.insert (0, lines[i]);
        rows.insert (0, lineRows);
    }

    // The list changes during paint, so lines dropped here do not come back if the view grows
    // later.
    lines = kept;

    g.setColour (InstallerColours::logText);
    g.setFont (logFont());
    // The first baseline lies the kept rows' total height above the bottom, less 6 more pixels.
    auto baseline = h - total - 6;

    for (int i = 0; i < lines.size(); ++i)
    {
        g.drawMultiLineText (lines[i], 7, baseline, w - 14, juce::Justification::left);
        baseline += rowHeight * rows[i];
    }
}
