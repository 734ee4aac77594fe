#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::Pellomir
{
/** A label whose text editor types in the label's own font and justification. Message thread
    only. */
class BetterLabel : public juce::Label
{
public:
    BetterLabel();
    ~BetterLabel() override;

protected:
    void editorShown (juce::TextEditor* editor) override;

private:
    JUCE_DECLARE_NON_COPYABLE (BetterLabel)
};
} // namespace Tessavon::Pellomir
