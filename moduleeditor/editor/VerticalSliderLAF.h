#pragma once

#include "moduleeditor/editor/HorizontalSliderLAF.h"

/** The vertical counterpart of HorizontalSliderLAF; until its own drawing is built it draws JUCE's
    linear slider. Message thread only. */
class VerticalSliderLAF : public HorizontalSliderLAF
{
public:
    using HorizontalSliderLAF::HorizontalSliderLAF;
    ~VerticalSliderLAF() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSliderLAF)
};
