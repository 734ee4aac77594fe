/*
 * Adds the plug-in's own layer over the rack front. The constructor copies the embedded product,
 * builds the front's settings from it, loads the embedded creator rack, resets the macros and
 * records the design's revealed keys. getStateTree appends the revealed canvas values and an
 * outline of empty "RackNode" and "FxNode" trees, one per rack node and module; onBeforePresetSave
 * walks that outline in the same order so each module can filter its slot. setStateTree checks the
 * tree with acceptsStateTree, restores the rack with the gain link suspended, then writes the
 * revealed values back into the canvas state.
 */
#include "plugin/HaldrinProcessor.h"

#include "canvas/state/CanvasState.h"
#include "common/StateCaps.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/RackTraversal.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/InOutGainManager.h"
#include "plugin/CreatorPresetConfig.h"
#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/EmbeddedProduct.h"
#include "plugin/HaldrinEditorFactory.h"
#include "rack/fxrack/Processor.h"

namespace Tessavon
{
namespace
{
struct HaldrinStateIds
{
    const juce::Identifier fxRack{"FxRack"}, parameterManager{"ParameterManager"}, canvasState{"CanvasState"},
        revealedProperties{"RevealedProperties"}, haldrinInternals{"haldrinInternals"}, rackNode{"RackNode"},
        fxNode{"FxNode"};
};

// The identifiers are built once, on first call, and shared by every instance.
const HaldrinStateIds& haldrinIds()
{
    static const HaldrinStateIds instance;
    return instance;
}

/** The first child of that type, appended when there is none. */
juce::ValueTree getOrAppendChild (juce::ValueTree& parent, const juce::Identifier& type)
{
    // An existing child is returned as it is, so repeated calls never add a second one; the null
    // undo manager keeps the append out of any undo history.
    return parent.getOrCreateChildWithName (type, nullptr);
}

/** The first node of that type, depth first: the node itself, else each child's subtree in order. */
juce::ValueTree findFirstOfTypeDepthFirst (const juce::ValueTree& tree, const juce::Identifier& type)
{
    // Preorder: a match at the top wins over any match below it.
    if (tree.hasType (type))
        return tree;

    for (const auto& child : tree)
        if (auto found = findFirstOfTypeDepthFirst (child, type); found.isValid())
            return found;

    return {};
}

/** The revealed design values a plug-in state carries. */
juce::ValueTree revealedValuesOf (const juce::ValueTree& tree)
{
    // A missing level at any step gives an invalid tree with no properties, which the callers
    // treat as nothing revealed.
    const auto& ids = haldrinIds();
    return tree.getChildWithName (ids.fxRack)
        .getChildWithName (ids.parameterManager)
        .getChildWithName (ids.canvasState)
        .getChildWithName (ids.revealedProperties);
}

/** The gain link stays still for the whole restore and is applied again around the restored gains
    on every way out. */
class ScopedGainLinkSuspension
{
public:
    explicit ScopedGainLinkSuspension (FxRack::InOutGainManager* managerToUse)
        : manager (managerToUse)
    {
        // A null manager makes the guard do nothing at either end.
        if (manager != nullptr)
            manager->setSuspended (true);
    }

    ~ScopedGainLinkSuspension()
    {
        if (manager == nullptr)
            return;

        // Suspension ends before the pending link is applied, so the link works on the gains as
        // restored.
        manager->setSuspended (false);

        if (manager->isLinkActive())
            manager->applyPendingLink();
    }

private:
    FxRack::InOutGainManager* manager;

    JUCE_DECLARE_NON_COPYABLE (ScopedGainLinkSuspension)
};
} // namespace

//==============================================================================
HaldrinProcessor::HaldrinProcessor()
    : Garrowin::Product (Garrowin::getEmbeddedProduct())
    , FxRack::Wrapper (makeSettings (*this))
{
    // The macros are set to their defaults after the starting state has been handed to the rack.
    loadStartingState();
    resetMacros();

    // The host state keeps the revealed keys whether or not an editor has loaded the design.
    if (auto* rack = getFxRack())
        rack->getParameterManager().getCanvasState().setRevealedProperties (
            juce::StringArray::fromTokens (EmbeddedData::editorRevealedProperties, ";", " "));

    // The destructor undoes this registration behind the same null check.
    if (auto* presets = getCreatorPresets())
        presets->addListener (this);
}

HaldrinProcessor::~HaldrinProcessor()
{
    if (auto* presets = getCreatorPresets())
        presets->removeListener (this);

    // Clears weak references to this processor before its bases are destroyed, so holders see null
    // rather than a half-destroyed object.
    masterReference.clear();
}

std::unique_ptr<HaldrinProcessor> HaldrinProcessor::createOnMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // With no message manager, on the message thread itself, or once quitting has begun, the
    // processor is built on the calling thread, as there is no loop to wait for or no need to
    // wait.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->hasStopMessageBeenSent())
        return std::make_unique<HaldrinProcessor>();

    // The rack restores its state on the message thread only; the host's parameter list must be
    // final when the host gets the processor.
    auto* created =
        messageManager->callFunctionOnMessageThread ([] (void*) -> void* { return new HaldrinProcessor(); }, nullptr);
    // callFunctionOnMessageThread waits until the lambda has run and hands back its pointer, which
    // the unique_ptr takes ownership of here.
    return std::unique_ptr<HaldrinProcessor> (static_cast<HaldrinProcessor*> (created));
}

juce::AudioProcessor::BusesProperties HaldrinProcessor::makeBuses (const Garrowin::Product& product)
{
    // The main input and output are always stereo and enabled by default; the sidechain becomes a
    // second input bus only for products that ask for it.
    auto buses = BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true);

    if (product.usesExternalSidechainInput)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);

    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

FxRack::Wrapper::Settings HaldrinProcessor::makeSettings (const Garrowin::Product& product)
{
    Settings settings;
    settings.buses = makeBuses (product);
    settings.name = "KESTRA LT";
    settings.manufacturer = "Brenmoor";
    // A copy of the process-wide config; its zip pointer stays valid because the bytes it aims
    // into live as long as the process.
    settings.presetConfig = getCreatorPresetConfig();
    return settings;
}

void HaldrinProcessor::loadStartingState()
{
    auto* rack = getFxRack();

    // Without an FxRack there is no starting state to load, and resetMacros likewise finds no
    // macros.
    if (rack == nullptr)
        return;

    // The copy is this instance's own and the embedded tree passed the binary checks when it was
    // read: the rack takes the copy as it is.
    if (auto tree = copyEmbeddedRackTree(); tree.isValid())
        rack->getPresets().setStateFromPresetTree (tree, [rack] (const juce::ValueTree& completed)
                                                   { rack->setStateInformation (completed); });
}

void HaldrinProcessor::resetMacros()
{
    auto* rack = getFxRack();

    if (rack == nullptr)
        return;

    for (auto* macro : rack->getParameterManager().getMacros())
    {
        const auto value = macro->getDefaultValue();

        // A macro with a non-negative parameter index is in a processor's parameter list, so the
        // host is told of the reset; any other macro gets its value set without notifying anyone.
        if (macro->getParameterIndex() >= 0)
            macro->setValueNotifyingHost (value);
        else
            macro->setValue (value);
    }
}

FxRack::Processor* HaldrinProcessor::getFxRack() const
{
    // Null when the front's rack is not an FxRack::Processor; every method here checks for that.
    return dynamic_cast<FxRack::Processor*> (getRack());
}

//==============================================================================
juce::AudioProcessorEditor* HaldrinProcessor::createEditor()
{
    auto* rack = getFxRack();

    if (rack == nullptr)
        return nullptr;

    // Returns null while no editor factory is installed.
    return HaldrinEditorFactory::create (*this);
}

//==============================================================================
juce::ValueTree HaldrinProcessor::getStateTree()
{
    auto root = Wrapper::getStateTree();
    auto* rack = getFxRack();

    // Without an FxRack the front's tree is returned unchanged.
    if (rack == nullptr)
        return root;

    const auto& ids = haldrinIds();
    auto fxRack = getOrAppendChild (root, ids.fxRack);
    auto parameterManager = getOrAppendChild (fxRack, ids.parameterManager);
    auto& canvasState = rack->getParameterManager().getCanvasState();
    const auto revealedKeys = canvasState.getRevealedProperties();

    // With no revealed keys no canvas children are added.
    if (!revealedKeys.isEmpty())
    {
        auto canvas = getOrAppendChild (parameterManager, ids.canvasState);
        auto revealed = getOrAppendChild (canvas, ids.revealedProperties);

        for (const auto& key : revealedKeys)
        {
            // The Value is read without creating the property; a key the canvas holds no value for
            // is left out of the saved state.
            const auto value = canvasState.getPropertyAsValue (key, false).getValue();

            if (!value.isVoid())
                revealed.setProperty (juce::Identifier (key), value, nullptr);
        }
    }

    // Row i of the outline is node i of the rack; module j of a row its j-th module node.
    auto outline = getOrAppendChild (fxRack, ids.haldrinInternals);

    // Each rack node gets a "RackNode"; a node that is a ProcessorGraph also gets one empty
    // "FxNode" per module found in it. A rack of three nodes whose middle one holds two modules
    // yields RackNode(), RackNode(FxNode, FxNode), RackNode(), and non-graph nodes keep their
    // empty row so later rows keep their index.
    for (auto* node : FxRack::collectNodeProcessors (*rack))
    {
        juce::ValueTree rackNode (ids.rackNode);

        if (const auto* row = dynamic_cast<const ProcessorGraph*> (node))
            for (int i = FxRack::collectModuleProcessors (FxRack::collectNodeProcessors (*row)).size(); --i >= 0;)
                rackNode.appendChild (juce::ValueTree (ids.fxNode), nullptr);

        outline.appendChild (rackNode, nullptr);
    }

    return root;
}

void HaldrinProcessor::onBeforePresetSave (const juce::File&, juce::ValueTree& presetTree)
{
    auto* rack = getFxRack();

    if (rack == nullptr)
        return;

    // The outline may sit at any depth of the preset tree; a preset without one is written
    // unfiltered.
    const auto outline = findFirstOfTypeDepthFirst (presetTree, haldrinIds().haldrinInternals);

    if (!outline.isValid())
        return;

    // The same walk as the outline's: node i of the rack, module j of that node.
    const auto nodes = FxRack::collectNodeProcessors (*rack);

    for (int i = 0; i < nodes.size(); ++i)
    {
        const auto* row = dynamic_cast<const ProcessorGraph*> (nodes[i]);
        const auto rackNode = outline.getChild (i);

        // Rows that are not graphs, or that the outline lacks, are skipped while the later indices
        // still line up with the outline.
        if (row == nullptr || !rackNode.isValid())
            continue;

        const auto modules = FxRack::collectModuleProcessors (FxRack::collectNodeProcessors (*row));

        for (int j = 0; j < modules.size(); ++j)
        {
            // The child ValueTree shares its data with presetTree, so whatever the filter changes
            // is written with the preset.
            if (auto fxNode = rackNode.getChild (j); modules[j] != nullptr && fxNode.isValid())
                modules[j]->applyPresetStateInformationFilter (fxNode);
        }
    }
}

void HaldrinProcessor::setStateTree (const juce::ValueTree& tree)
{
    auto* rack = getFxRack();

    // A refused tree changes nothing, the canvas values it carries included.
    if (rack == nullptr || !acceptsStateTree (tree))
        return;

    // Declared before the restore so the link does not react to each gain as it arrives; its
    // destructor runs on both returns below, after the canvas values are set.
    const ScopedGainLinkSuspension suspension (rack->getInOutGainManager());
    Wrapper::setStateTree (tree);

    // Read from the incoming tree, whose revealed values acceptsStateTree has already capped.
    const auto revealed = revealedValuesOf (tree);

    if (!revealed.isValid())
        return;

    auto& canvasState = rack->getParameterManager().getCanvasState();

    // Property names within one tree are distinct, so the reverse order sets the same values a
    // forward pass would.
    for (int i = revealed.getNumProperties(); --i >= 0;)
    {
        const auto name = revealed.getPropertyName (i);
        const auto& value = revealed.getProperty (name);

        if (!value.isVoid())
            canvasState.getPropertyAsValue (name.toString(), false).setValue (value);
    }
}

bool HaldrinProcessor::acceptsStateTree (const juce::ValueTree& tree) const
{
    if (!Wrapper::acceptsStateTree (tree))
        return false;

    // A tree without revealed values yields an invalid tree with no properties, which passes both
    // caps.
    const auto revealed = revealedValuesOf (tree);

    if (revealed.getNumProperties() > StateCaps::maxRevealedKeys)
        return false;

    // Every key must pass the path cap, otherwise the whole tree is refused.
    for (int i = 0; i < revealed.getNumProperties(); ++i)
        if (!StateCaps::isPathWithinCap (revealed.getPropertyName (i).toString()))
            return false;

    return true;
}
} // namespace Tessavon
