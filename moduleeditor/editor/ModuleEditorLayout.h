#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"
#include "moduleeditor/editor/UiElementEntry.h"

namespace Tessavon::FxRack
{
class ButtonListBase;

/** One layout pass of a module editor, all sizes proportional to the editor's height H. The
    header: a 19-pixel meter column on the right (the level meter, the gain-reduction meter 8
    pixels left of it with its read-out below), the overlay over everything, the send name in a row
    across the top. The rest is a grid of two rows and as many two-cell columns as the highest UI
    slot needs (at least two); each widget goes into the cell of its slot (even slots on top) by a
    rule of its kind and style, with a caption below, and a single visible widget gets a square in
    the middle instead. Then the value labels over their captions, the lock buttons by their
    widgets' top-right corners, the step sequencer over three cells, and the oversampling button
    in the bottom-right corner. A child the pass does not place keeps its bounds.

    Geometry is computed in single-precision float and truncated toward zero, halves of ints by
    integer division. Message thread only. */
class ModuleEditorLayout
{
public:
    explicit ModuleEditorLayout (FxModuleEditor& editor);

    void run (juce::Rectangle<int> area);

    /** The number of two-cell columns the widgets' slots and the extra slot claims need. */
    static int countColumns (const ModuleUiDescription& description);

    /** A slider's style, "knob" when it has none; a list's, "list" when it has none. */
    static juce::String styleOf (const ModuleUiElementInfo& info);

private:
    void layOutHeader();
    void forceStereoSwitchVisible();
    bool isSingleElement() const;
    void layOutGrid();
    void placeInCell (const UiElementEntry& entry, juce::Rectangle<int> cell);
    void placeSlider (const UiElementEntry& entry, juce::Rectangle<int> cell);
    void placeToggle (const UiElementEntry& entry, juce::Rectangle<int> cell);
    void placeList (const UiElementEntry& entry, juce::Rectangle<int> cell);
    void layOutSingleElement();
    void placeValueLabels (bool afterGrid);
    void placeLockButtons();
    void placeStepSequencer();
    void placeOversamplingButton();

    void addCaption (const juce::String& text, juce::Rectangle<int> area, juce::Component* owner);
    void addStandardCaption (const UiElementEntry& entry, juce::Rectangle<int> cell, juce::Component* owner);
    ButtonListBase* findButtonList (const juce::Component* comboBox) const;
    juce::Rectangle<int> cellOrEmpty (int index) const;

    FxModuleEditor& editor;
    juce::Array<UiElementEntry> elements;
    const float H;
    float hf = 0.0f;
    int cw = 0;
    int s = 0;
    float sf = 0.0f;
    juce::Rectangle<int> meterBounds;
};
} // namespace Tessavon::FxRack
