/*
 * Builds the plug-in's editor over the rack's canvas state and gives it a window handler whose
 * scale range comes from the canvas builder and the design's root node. The constructor runs the
 * asset-loader base before the plug-in view. It then reads the builder's minimum scale and the
 * root's "maxSize" percent, and passes both to the handler along with the settings file. The
 * destructor closes open template alerts before dropping the handler. installAsPluginEditor
 * registers a factory that makes an editor only when the processor has a rack.
 */
#include "plugin/editor/HaldrinEditor.h"

#include "canvas/CanvasBuilder.h"
#include "moduleeditor/TemplateAlertWindow.h"
#include "parameters/managers/ParameterManager.h"
#include "plugin/EmbeddedProduct.h"
#include "plugin/HaldrinEditorFactory.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"

namespace Tessavon
{
namespace
{
// Property on the design's root node that holds the largest window size as a percent of the design
// size.
const juce::Identifier maxSizeKey{"maxSize"};
// Used when the root has no "maxSize": 150 gives a maximum scale of 1.5.
constexpr double defaultMaxSizePercent = 150.0;
} // namespace

HaldrinEditor::HaldrinEditor (HaldrinProcessor& processorToUse, Pellomir::CanvasState& canvasState,
                              HaldrinEditorState& editorState)
    : HaldrinAssetLoader (canvasState, editorState)
    , Pellomir::PluginView (canvasState)
    , haldrinProcessor (processorToUse)
{
    // Clicks on the editor's own area pass through to what lies beneath, while its children still
    // receive theirs.
    setInterceptsMouseClicks (false, true);

    auto* builder = getBuilder();
    const auto minScale = (double) builder->getMinimumScale();
    // Converts the percent to a scale factor and never lets it fall below the minimum, so maxSize
    // 80 with a minimum of 1.0 gives 1.0, not 0.8.
    const auto maxScale = juce::jmax (
        minScale, (double) builder->getGuiRootNode().getProperty (maxSizeKey, defaultMaxSizePercent) / 100.0);

    windowHandler = std::make_unique<QZ::PluginWindowHandler> (*this, getWindowSettingsFile(), getWidth(), getHeight(),
                                                               isResizable(), true, minScale, maxScale);
}

HaldrinEditor::~HaldrinEditor()
{
    // A prompt left open would outlive the look it is drawn with, and go only when the plug-in
    // is unloaded, off the message thread.
    FxRack::TemplateAlertWindow::closeAlertsOf (*this);
    // The handler goes right after the alerts close, while both base classes are still intact.
    windowHandler.reset();
}

void HaldrinEditor::installAsPluginEditor() noexcept
{
    HaldrinEditorFactory::install (
        [] (HaldrinProcessor& processor) -> juce::AudioProcessorEditor*
        {
            auto* rack = processor.getFxRack();
            // Without a rack the factory returns nullptr and no editor is made; the editor state
            // argument falls to its default, the process-wide instance.
            return rack != nullptr ? new HaldrinEditor (processor, rack->getParameterManager().getCanvasState())
                                   : nullptr;
        });
}

juce::File HaldrinEditor::getWindowSettingsFile()
{
    const auto& product = Garrowin::getEmbeddedProduct();
    // The path is nested by maker and product, so different embedded products keep separate window
    // settings.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (product.creatorName)
        .getChildFile (product.name)
        .getChildFile ("WindowSettings");
}
} // namespace Tessavon
