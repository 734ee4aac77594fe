#pragma once

#include "canvas/PluginView.h"
#include "plugin/editor/HaldrinAssetLoader.h"
#include "widgets/PluginWindowHandler.h"

#include <memory>

namespace Tessavon
{
class HaldrinProcessor;

/** The plug-in's editor: the canvas over the design compiled into the plug-in, loaded into the
    rack's canvas state for as long as the editor lives, with a window handler that keeps its size
    in the user's "WindowSettings" file. The loader base opens before the view and closes after it.
    Message thread only. */
class HaldrinEditor : public HaldrinAssetLoader, public Pellomir::PluginView
{
public:
    HaldrinEditor (HaldrinProcessor& processor, Pellomir::CanvasState& canvasState,
                   HaldrinEditorState& editorState = HaldrinEditorState::getInstance());
    ~HaldrinEditor() override;

    /** Installs the making of this editor over the rack's canvas state in HaldrinEditorFactory. */
    static void installAsPluginEditor() noexcept;

    /** The user's application-data folder / maker / product / "WindowSettings". */
    static juce::File getWindowSettingsFile();

    QZ::PluginWindowHandler& getWindowHandler() const noexcept { return *windowHandler; }

private:
    HaldrinProcessor& haldrinProcessor;
    std::unique_ptr<QZ::PluginWindowHandler> windowHandler;

    JUCE_DECLARE_NON_COPYABLE (HaldrinEditor)
};
} // namespace Tessavon
