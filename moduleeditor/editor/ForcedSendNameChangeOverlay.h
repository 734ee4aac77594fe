#pragma once

#include "moduleeditor/editor/FxModuleEditorOverlay.h"

namespace Tessavon
{
class extdsp_Send;
}

namespace Tessavon::FxRack
{
/** The overlay over the editor of a send that still has no name of its own: the caption "Enter
    Name", a text field and an "OK" button, shown from the start and taking every click. "OK"
    appears once the text is neither empty nor the send's name when the overlay was made; it gives
    the send the name and hides the overlay (the editor keeps it until it replaces or deletes it).
    Return in the field confirms nothing.

    A name that still holds the send's identity makes the editor replace this overlay while its
    "OK" is being handled; the handler then touches nothing of it.

    Message thread only. */
class ForcedSendNameChangeOverlay : public FxModuleEditorOverlay
{
public:
    ForcedSendNameChangeOverlay (FxModuleEditor& editor, extdsp_Send& send);
    ~ForcedSendNameChangeOverlay() override;

    void resized() override;
    void toggleShown() override;
    juce::String getOverlayText() const override { return "Enter Name"; }

    /** "OK" is shown exactly while the overlay is and the text is a new, non-empty name. */
    void updateConfirmButton();

    extdsp_Send& send;
    const juce::String initialName;
    juce::TextEditor nameEditor;
    juce::TextButton okButton{"OK"};

private:
    void confirmName();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForcedSendNameChangeOverlay)
};
} // namespace Tessavon::FxRack
