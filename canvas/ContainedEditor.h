#pragma once

#include "canvas/items/GlobalMouseListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::Pellomir
{
/** A processor editor that hears presses and releases of its resize corner wherever the mouse
    events go. Message thread only. */
class ContainedEditor : public juce::AudioProcessorEditor
{
public:
    explicit ContainedEditor (juce::AudioProcessor* processor);
    ~ContainedEditor() override;

    virtual void resizeCornerPressed() {}
    virtual void resizeCornerReleased() {}

private:
    bool isResizeCorner (const juce::MouseEvent& event) const;

    Tools::GlobalMouseListener mouseListener;
    juce::AudioProcessor* processor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ContainedEditor)
    JUCE_DECLARE_NON_COPYABLE (ContainedEditor)
};
} // namespace Tessavon::Pellomir
