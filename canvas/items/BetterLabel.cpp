/*
 * Label that, once its text editor appears, gives the editor the label's font and justification
 * before the base class handles it.
 */
#include "canvas/items/BetterLabel.h"

namespace Tessavon::Pellomir
{
BetterLabel::BetterLabel()
    : juce::Label ({}, {})
{
}

BetterLabel::~BetterLabel() = default;

void BetterLabel::editorShown (juce::TextEditor* editor)
{
    if (editor != nullptr)
    {
        editor->setFont (getFont());
        editor->setJustification (getJustificationType());
    }

    juce::Label::editorShown (editor);
}
} // namespace Tessavon::Pellomir
