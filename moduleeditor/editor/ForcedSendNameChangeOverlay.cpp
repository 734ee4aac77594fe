/*
 * Implements the forced naming prompt. Each edit of the text field re-decides whether "OK" shows.
 * "OK" passes the text to the send and then hides the overlay, but only if the overlay still
 * exists after the send has been told.
 */
#include "moduleeditor/editor/ForcedSendNameChangeOverlay.h"

#include "modules/host/sidechain/extdsp_Send.h"

namespace Tessavon::FxRack
{
ForcedSendNameChangeOverlay::ForcedSendNameChangeOverlay (FxModuleEditor& owner, extdsp_Send& sendToName)
    : FxModuleEditorOverlay (owner, false)
    , send (sendToName)
    , initialName (sendToName.getSourceName())
{
    // Setting shown before the first updateConfirmButton means "OK" depends only on the text from
    // the start; with empty text it stays hidden.
    shown = true;
    setInterceptsMouseClicks (true, true);

    addAndMakeVisible (nameEditor);
    nameEditor.onTextChange = [this] { updateConfirmButton(); };

    addChildComponent (okButton);
    okButton.onClick = [this] { confirmName(); };

    updateConfirmButton();
}

ForcedSendNameChangeOverlay::~ForcedSendNameChangeOverlay() = default;

void ForcedSendNameChangeOverlay::confirmName()
{
    // The new name may make the editor replace, and so delete, this overlay: only the local weak
    // reference is read after the send has been told.
    const juce::WeakReference<FxModuleEditorOverlay> self (this);
    send.setSendName (nameEditor.getText());

    if (self != nullptr)
        setVisible (false);
}

void ForcedSendNameChangeOverlay::updateConfirmButton()
{
    const auto text = nameEditor.getText();
    okButton.setVisible (shown && text.isNotEmpty() && text != initialName);
}

void ForcedSendNameChangeOverlay::toggleShown()
{
    // The base class flips shown; "OK" is then recomputed so that hiding the overlay also hides
    // it.
    FxModuleEditorOverlay::toggleShown();
    updateConfirmButton();
}

void ForcedSendNameChangeOverlay::resized()
{
    FxModuleEditorOverlay::resized();
    nameEditor.setBounds (getControlArea());

    const auto h = (float) getHeight();
    // For example, a height of 200 gives a button 34 high and (int) 59.5 = 59 wide. Its top sits
    // 17 above the field's bottom plus 10, so the button straddles the field's lower edge.
    const auto buttonHeight = (int) (0.17f * h);
    const auto buttonWidth = (int) (0.17f * h * 1.75f);
    okButton.setBounds (getWidth() / 2 - buttonWidth / 2, nameEditor.getBottom() - buttonHeight / 2 + 10, buttonWidth,
                        buttonHeight);
}
} // namespace Tessavon::FxRack
