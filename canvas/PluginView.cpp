/*
 * Implements the host-facing editor. The constructor makes the builder, has it build its
 * components into the view, scales the first size, then listens to the design tree so
 * root-property changes reapply the resize settings. resized hands the bounds to the builder's
 * layout. The inResized flag keeps property changes made during layout from re-entering
 * updateSize. The destructor detaches the look-and-feel and the listener before the builder is
 * released.
 */
#include "canvas/PluginView.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/PresetMenuSearch.h"
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "canvas/state/CanvasState.h"
#include "common/DesignVocabulary.h"
#include "common/StoredValue.h"
#include "design/GuiItem.h"
#include "design/Stylesheet.h"

namespace Tessavon::Pellomir
{
namespace
{
const juce::Identifier defaultPluginScaleKey{"defaultPluginScale"};
const juce::Identifier resizableKey{"resizable"};
const juce::Identifier resizeCornerKey{"resize-corner"};
const juce::Identifier finalKey{"final"};
const juce::Identifier presentationModeKey{"presentationMode"};
} // namespace

PluginView::PluginView (CanvasState& state)
    : ContainedEditor (state.getProcessor())
    , canvasState (state)
    , builder (CanvasBuilder::create (state))
{
    setLookAndFeel (builder->getLookAndFeel());

    auto guiTree = builder->getGuiTree();
    builder->setParentComponent (this);
    builder->updateComponents();
    const auto root = builder->getGuiRootNode();

    // The scale is a percentage, 100 when missing. Each side is scaled and clamped to 0 to
    // maxSide, so a 600-pixel width at 150 becomes 900.
    const auto scale = Tessavon::StoredValue::toDouble (root.getProperty (defaultPluginScaleKey, 100), 100.0);
    const auto scaled = [scale] (int side)
    { return juce::roundToInt (juce::jlimit (0.0, (double) Tessavon::DesignIds::maxSide, side * scale / 100.0)); };
    setSize (scaled (getWidth()), scaled (getHeight()));
    updateSize();

    designTree = guiTree;
    designTree.addListener (this);
    updateSize();

    // The overlay appears only when the design is not marked final and the editor tree has
    // presentation mode on. It sits as a fixed 50-pixel square near the top left.
    if (!(bool) guiTree.getProperty (finalKey, false)
        && (bool) canvasState.getEditorTree().getProperty (presentationModeKey, false))
    {
        presentationModeWidget = std::make_unique<PresentationModeWidget> (canvasState);
        presentationModeWidget->setAlpha (PresentationModeWidget::restingAlpha);
        addAndMakeVisible (*presentationModeWidget);
        presentationModeWidget->setBounds (10, 10, 50, 50);
    }
}

PluginView::~PluginView()
{
    setLookAndFeel (nullptr);

    // Listener removal happens only while the builder exists, and before it is released.
    if (builder != nullptr)
    {
        designTree.removeListener (this);
        builder.reset();
    }

    presentationModeWidget.reset();
    designTree = {};
}

bool PluginView::rootStyleFlag (const juce::Identifier& key)
{
    const auto value = builder->getStylesheet().getStyleProperty (key, builder->getGuiRootNode());
    // An unset style counts as true, so a design that says nothing is resizable with a resize
    // corner.
    return value.isVoid() ? true : (bool) value;
}

void PluginView::updateSize()
{
    if (builder == nullptr)
        return;

    const auto resizable = rootStyleFlag (resizableKey);
    setResizable (resizable, rootStyleFlag (resizeCornerKey));

    // The constrainer checks the bounds only once the view sits in a parent or on the desktop.
    if (resizable && (getParentComponent() != nullptr || isOnDesktop()))
        if (auto* boundsConstrainer = getConstrainer())
            boundsConstrainer->checkComponentBounds (this);
}

void PluginView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void PluginView::resized()
{
    // The previous flag is restored rather than cleared, so nested resized calls keep it set until
    // the outermost one returns.
    const auto wasInResized = inResized;
    inResized = true;

    if (builder != nullptr)
        builder->updateLayout (getLocalBounds());

    inResized = wasInResized;
}

int PluginView::getControlParameterIndex (juce::Component& component)
{
    // The search starts at the parent, not the component itself. The nearest GuiItem ancestor
    // answers, and -1 means there is none.
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* item = dynamic_cast<Mavrel::GuiItem*> (parent))
            return item->getControlledParameterIndex();

    return -1;
}

bool PluginView::getAlertWindowStyle (FxRack::AlertWindowStyle& style)
{
    if (builder == nullptr)
        return false;

    // The preset prompts open over the view: without a preset group, the settings of a box or
    // menu outside any group style them.
    const auto& root = builder->getGuiTree();
    auto settings = findPresetMenuGroup (root);

    if (!settings.isValid())
        settings = findPresetMenuSettingsNode (root, findPresetMenuNode (root));

    if (!settings.isValid())
        return false;

    style = AlertWindowStyleProperties::createAlertWindowStyle (*builder, settings);
    return true;
}

void PluginView::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Only property changes on the root node reach updateSize, and never while a layout is
    // running.
    if (builder != nullptr && !inResized && tree == builder->getGuiRootNode())
        updateSize();
}
} // namespace Tessavon::Pellomir
