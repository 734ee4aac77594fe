#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The result page's list of errors: every line, oldest at the top, wrapped to the view's width
    (a line's own line breaks kept), in a frame that scrolls vertically when the lines do not fit.
    Message thread. */
class ErrorList : public juce::Component
{
public:
    ErrorList();
    ~ErrorList() override;

    /** Appends the line. */
    void addLine (const juce::String& line);

    const juce::StringArray& getLines() const noexcept { return lines; }

    /** The scrolling view of the lines. */
    juce::Viewport& getViewport() noexcept { return viewport; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** The lines laid out one below the other at the view's width. */
    class Content : public juce::Component
    {
    public:
        explicit Content (const juce::StringArray& lines);

        /** Lays the lines out at the width and takes their height. */
        void layOut (int width);

        void paint (juce::Graphics& g) override;

    private:
        const juce::StringArray& lines;
        juce::OwnedArray<juce::TextLayout> layouts;
    };

    juce::StringArray lines;
    juce::Viewport viewport;
    Content content{lines};
};
