#pragma once

#include "common/SilentProcessor.h"
#include "moduleeditor/editor/CppFxModuleEditor.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "support/FailingOnAssertions.h"
#include "support/MessagePump.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace Tessavon
{
class HaldrinProcessor;
}

namespace juce
{
/** Rectangles in failure messages. */
inline void PrintTo (const Rectangle<int>& area, std::ostream* out)
{
    *out << area.toString();
}

inline void PrintTo (const StringArray& texts, std::ostream* out)
{
    *out << "{" << texts.joinIntoString (" | ") << "}";
}
} // namespace juce

namespace KestraTest
{
using Tessavon::FxRack::ModuleUiDescription;
using Tessavon::FxRack::ModuleUiElementInfo;

/** An element described as a module node describes one: with a UI, shown, laid out and available,
    its name, display name and id the given id, range 0 to 1. */
ModuleUiElementInfo describedElement (const juce::String& id, int widgetKind, int slot, const juce::String& style = {});

/** A module node whose description the test writes: one parameter per element, in element order
    (a float for a slider over the element's range, a bool for a toggle, a choice for a list),
    then one float parameter per extra id, undescribed. */
class SyntheticModuleNode : public Tessavon::SilentProcessor, public Tessavon::FxRack::FxModuleProcessor
{
public:
    explicit SyntheticModuleNode (ModuleUiDescription description, const juce::StringArray& extraIds = {},
                                  Tessavon::FxRack::RackContext* rack = nullptr);
    ~SyntheticModuleNode() override;

    juce::AudioProcessor& getAudioProcessor() noexcept override { return *this; }
    const juce::AudioProcessor& getAudioProcessor() const noexcept override { return *this; }
    void processBackendBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}
    void prepareBackend (double, int) override {}

    /** Gives the node a step-position source, as a node with a step group has. */
    void addStepPositionSource();

    /** Gives the node a send. */
    void addSend() { createSend(); }

    /** The node no longer finds the parameter by its id. */
    void forgetParameterId (const juce::String& id) { parametersById.erase (id); }

    juce::RangedAudioParameter& parameter (const juce::String& id) const;
};

/** A description with the elements, in category "Dynamics". */
ModuleUiDescription describe (const juce::Array<ModuleUiElementInfo>& elements,
                              const juce::String& category = "Dynamics");

/** Sets a parameter's normalised value as a host would (notifying its listeners). */
void setNormalised (juce::RangedAudioParameter& parameter, float value);

/** The number of the image's pixels that match. */
int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches);

/** Runs the message loop until the editor has no asynchronous update pending and everything
    posted until then has been dispatched. */
void settle (juce::AsyncUpdater& updater);

/** Counts change gestures and value reports of one processor's parameters. */
class GestureRecorder : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& processor);
    ~GestureRecorder() override;

    int begins = 0, ends = 0, changes = 0;
    std::vector<float> values;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    juce::AudioProcessor& processor;
};

/** The first module node of each type in a rack, by type id, in rack order. */
std::map<juce::String, Tessavon::FxRack::FxModuleProcessor*> firstNodeOfEachType (Tessavon::HaldrinProcessor& plugin);

/** A plug-in instance prepared at 48 kHz with 512-sample blocks, its module nodes making this
    library's editors. */
std::unique_ptr<Tessavon::HaldrinProcessor> makePreparedPlugin();

/** A plug-in editor of its own holding a module editor, as the plug-in's face holds one. */
struct PluginEditor : juce::AudioProcessorEditor
{
    explicit PluginEditor (juce::AudioProcessor& processorToEdit)
        : juce::AudioProcessorEditor (processorToEdit)
    {
    }
};

/** The editor a node makes for itself, sized 640 x 240. */
std::unique_ptr<Tessavon::FxRack::FxModuleEditor> openEditor (Tessavon::FxRack::FxModuleProcessor& node);
} // namespace KestraTest
