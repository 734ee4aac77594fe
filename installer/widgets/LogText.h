#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pages' log view: the newest lines that fit, oldest at the top, each 20 pixels per row it
    wraps to. Painting forgets the lines that no longer fit, so the list never outgrows the view.
    Message thread. */
class LogText : public juce::Component
{
public:
    LogText();
    ~LogText() override;

    /** Appends the line and repaints; the next paint trims the list. */
    void addLine (const juce::String& line);

    void paint (juce::Graphics& g) override;

    const juce::StringArray& getLines() const noexcept { return lines; }

    /** The rows a line takes in a view of that width: its text width over the available width,
        rounded up (0 for an empty line; 1 when nothing is available). */
    static int countRows (const juce::String& line, int viewWidth);

private:
    juce::StringArray lines;
};
