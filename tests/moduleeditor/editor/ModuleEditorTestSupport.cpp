/*
 * Builds the fixtures the module-editor tests share: element and module descriptions written by
 * hand, a synthetic node that turns such a description into real JUCE parameters, a prepared
 * plug-in instance, and an editor opened on a node. Other helpers run the message loop until an
 * editor's asynchronous update has run, count pixels that match a test, and record the gesture and
 * value notifications a processor sends. A test typically describes elements, builds a node or
 * plug-in, opens an editor, changes parameters with setNormalised and then settles before checking
 * the widgets.
 */
#include "ModuleEditorTestSupport.h"

#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace KestraTest
{
ModuleUiElementInfo describedElement (const juce::String& id, int widgetKind, int slot, const juce::String& style)
{
    ModuleUiElementInfo info;
    info.isValid = info.isAvailable = info.isVisible = info.isShownInLayout = true;
    // Name, label and parameter id all take the id, so the synthetic node registers its parameter
    // under the same string the element names.
    info.name = info.label = info.parameterId = id;
    info.minimum = 0.0;
    info.maximum = 1.0;
    info.widgetKind = widgetKind;
    info.uiOrder = slot;
    info.style = style;
    // A style counts as given only when it is non-empty, so the default empty style leaves
    // hasStyle false.
    info.hasStyle = style.isNotEmpty();
    return info;
}

ModuleUiDescription describe (const juce::Array<ModuleUiElementInfo>& elements, const juce::String& category)
{
    ModuleUiDescription description;
    // The same type id the synthetic node passes to its FxModuleProcessor base.
    description.typeId = "vx_cppfx_synthetic";
    description.name = "Synthetic";
    description.category = category;
    description.elements = elements;
    return description;
}

SyntheticModuleNode::SyntheticModuleNode (ModuleUiDescription description, const juce::StringArray& extraIds,
                                          Tessavon::FxRack::RackContext* rackToUse)
    : FxModuleProcessor ("vx_cppfx_synthetic", rackToUse, nullptr, {})
{
    int index = 0;

    // Iterates by reference so the parameter indices written here are still in the description
    // when it is moved into the node at the end.
    for (auto& info : description.elements)
    {
        // Indices run from 0 in element order; the extra ids added below come after every
        // described element.
        info.parameterIndex = index++;
        std::unique_ptr<juce::RangedAudioParameter> parameter;
        const juce::ParameterID id (info.parameterId, 1);

        // The widget kind picks the parameter type: a toggle gets a bool that starts false, a list
        // gets a choice starting at entry 0 (with the single entry "Only" when the element lists
        // no choices, so the choice is never empty), and any other kind gets a float over minimum
        // to maximum that starts at minimum.
        if (info.widgetKind == ModuleUiElementInfo::toggle)
            parameter = std::make_unique<juce::AudioParameterBool> (id, info.label, false);
        else if (info.widgetKind == ModuleUiElementInfo::list)
            parameter = std::make_unique<juce::AudioParameterChoice> (
                id, info.label, info.choices.isEmpty() ? juce::StringArray ("Only") : info.choices, 0);
        else
            parameter = std::make_unique<juce::AudioParameterFloat> (
                id, info.label, juce::NormalisableRange<float> ((float) info.minimum, (float) info.maximum),
                (float) info.minimum);

        // The raw pointer is recorded before release hands ownership to the processor through
        // addParameter.
        parametersById[info.parameterId] = parameter.get();
        addParameter (parameter.release());
    }

    for (const auto& extra : extraIds)
    {
        // Each extra id gets a float over 0 to 1 starting at 0.5; no element describes it, so the
        // editor shows no widget for it.
        auto* parameter = new juce::AudioParameterFloat (juce::ParameterID (extra, 1), extra, 0.0f, 1.0f, 0.5f);
        parametersById[extra] = parameter;
        addParameter (parameter);
    }

    // Moved in only after the loop has written every parameterIndex.
    setUiDescription (std::move (description));
}

SyntheticModuleNode::~SyntheticModuleNode() = default;

void SyntheticModuleNode::addStepPositionSource()
{
    stepSequencerMeter = std::make_unique<QZ::Meters::Processor>();
}

juce::RangedAudioParameter& SyntheticModuleNode::parameter (const juce::String& id) const
{
    // The id must name a parameter that derives from RangedAudioParameter, because the cast result
    // is dereferenced without a check.
    return *dynamic_cast<juce::RangedAudioParameter*> (getParameterById (id));
}

void setNormalised (juce::RangedAudioParameter& parameter, float value)
{
    // The value is normalised to 0..1, and listeners, a GestureRecorder among them, hear of the
    // change.
    parameter.setValueNotifyingHost (value);
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches)
{
    int count = 0;

    // Visits every pixel row by row, so an image with no pixels yields 0.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += matches (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

void settle (juce::AsyncUpdater& updater)
{
    // The update, then whatever it and the parameter listeners posted.
    EXPECT_TRUE (pumpMessagesUntil ([&updater] { return !updater.isUpdatePending(); }, 10000))
        << "the editor's update never ran";
    EXPECT_TRUE (flushMessages (10000)) << "posted messages were not dispatched";
}

GestureRecorder::GestureRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
    // The recorder listens for its whole lifetime and holds the processor by reference, so the
    // processor must outlive it.
    processor.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    processor.removeListener (this);
}

void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int, float newValue)
{
    // Each value report both counts and is kept, so values.size() always equals changes.
    ++changes;
    values.push_back (newValue);
}

std::map<juce::String, Tessavon::FxRack::FxModuleProcessor*> firstNodeOfEachType (Tessavon::HaldrinProcessor& plugin)
{
    std::map<juce::String, Tessavon::FxRack::FxModuleProcessor*> nodes;

    for (auto* row : plugin.getFxRack()->getRackRows())
        for (auto* node : row->getModuleNodes())
            nodes.emplace (node->getTypeId(), node);

    return nodes;
}

std::unique_ptr<Tessavon::HaldrinProcessor> makePreparedPlugin()
{
    // Installed before the plug-in is built, so the editors its module nodes make are this
    // library's.
    Tessavon::FxRack::CppFxModuleEditor::installAsModuleEditor();
    auto plugin = std::make_unique<Tessavon::HaldrinProcessor>();
    plugin->prepareToPlay (48000.0, 512);
    return plugin;
}

std::unique_ptr<Tessavon::FxRack::FxModuleEditor> openEditor (Tessavon::FxRack::FxModuleProcessor& node)
{
    // The dynamic_cast yields null when the node makes no editor of this type; the size is then
    // skipped and null is returned.
    std::unique_ptr<Tessavon::FxRack::FxModuleEditor> editor (
        dynamic_cast<Tessavon::FxRack::FxModuleEditor*> (node.getAudioProcessor().createEditor()));

    if (editor != nullptr)
        editor->setSize (640, 240);

    return editor;
}
} // namespace KestraTest
