/*
 * Ties a canvas state to one editor's life: opening loads the shared design, unpacking assets only
 * for the first editor, and closing clears it.
 */
#include "plugin/editor/HaldrinAssetLoader.h"

namespace Tessavon
{
HaldrinAssetLoader::HaldrinAssetLoader (Pellomir::CanvasState& state, HaldrinEditorState& shared)
    : canvasState (state)
    , editorState (shared)
{
    const auto first = editorState.openEditor() == 0;
    const auto design = editorState.copyDesign (first);

    if (design.isValid())
        canvasState.loadDesignState (design, {first, false});
}

HaldrinAssetLoader::~HaldrinAssetLoader()
{
    const auto previous = editorState.closeEditor();
    // A previous count below 2 means this was the last open editor.
    canvasState.loadDesignState ({}, {false, previous < 2});
}
} // namespace Tessavon
