#pragma once

#include "canvas/state/CanvasState.h"
#include "plugin/editor/HaldrinEditorState.h"

namespace Tessavon
{
/** Loads the embedded design into a canvas state for the life of one editor: the first editor of
    the process (none other open) unpacks the assets into the shared store, later ones load the
    design without them; closing resets the canvas state, and the last editor to close empties the
    store.

    Message thread. */
class HaldrinAssetLoader
{
public:
    explicit HaldrinAssetLoader (Pellomir::CanvasState& canvasState,
                                 HaldrinEditorState& editorState = HaldrinEditorState::getInstance());
    ~HaldrinAssetLoader();

private:
    Pellomir::CanvasState& canvasState;
    HaldrinEditorState& editorState;

    JUCE_DECLARE_NON_COPYABLE (HaldrinAssetLoader)
};
} // namespace Tessavon
