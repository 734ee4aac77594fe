#pragma once

#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/node/RackContext.h"
#include "parameters/BypassParameter.h"
#include "parameters/MacroRackContext.h"
#include "parameters/managers/ParameterManager.h"
#include "presets/Presets.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowRackContext.h"
#include "support/StubProcessor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace KestraTest
{
/** The module processor of a row's chain at the given index. */
Tessavon::FxRack::CppFxModuleProcessor& moduleAt (const Tessavon::FxRack::ProcessorRow& row, int index);

/** The module's parameter with the given id; throws when it has none. */
juce::RangedAudioParameter& moduleParameter (const Tessavon::FxRack::ProcessorRow& row, int index,
                                             const juce::String& id);

/** The plug-in front as rows see it: main buses of the given sizes and a preparing flag. */
class TestFront : public StubProcessor, public Tessavon::FxRack::RowFrontContext
{
public:
    explicit TestFront (int inputChannels = 2, int outputChannels = 2);

    juce::AudioProcessor& getFrontProcessor() override { return *this; }
    bool isFrontPreparing() const override { return preparing.load(); }

    std::atomic<bool> preparing{false};

private:
    static BusesProperties makeBuses (int inputChannels, int outputChannels);
};

/** A stand-in for a module: two channels in and out, passes audio and MIDI on unchanged, and
    reports the tail it was made with. */
class StandInProcessor : public StubProcessor
{
public:
    explicit StandInProcessor (double tail = 0.0);

    const juce::String getName() const override { return "Stand-in"; }
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }

    const double tailSeconds;
};

/** A row that also makes stand-ins ("test:" followed by a tail in seconds, any text for none),
    and notes the thread and the allocations of each block it renders. */
class TestRow : public Tessavon::FxRack::ProcessorRow
{
public:
    using ProcessorRow::ProcessorRow;
    using ProcessorRow::setLoading;

    std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String& typeId) override;

    using ProcessorRow::processBlock;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    std::atomic<long> allocations{0};
    std::atomic<juce::Thread*> lastThread{nullptr};
    std::atomic<int> renderedBlocks{0};
    std::function<void()> beforeRendering;

    /** The audio thread renders a parallel row itself when no worker has claimed it by the time
        its own share is done. Holds this row (the stage's first, rendered on the audio thread) up
        to 1 s in each block until the others have started theirs, so that they run on workers. */
    void holdUntilStarted (std::vector<TestRow*> others);
};

/** A rack as far as rows and their modules use it: a row without parent whose module nodes are
    rows, with the rack's preset manager, parameter manager and "bypass". Its rows are wired in stages by their
    connection flows (0 starts a stage, 1 joins it; every row of a stage takes the stage's input
    and the next stage takes their sum). */
class TestRack : public Tessavon::FxRack::ProcessorRow,
                 public Tessavon::FxRack::RowRackContext,
                 public Tessavon::MacroRackContext,
                 public Tessavon::FxRack::RackContext
{
public:
    explicit TestRack (TestFront& front);
    ~TestRack() override;

    using ProcessorRow::setLoading;

    /** Appends a row and returns it. */
    TestRow& addRow();
    TestRow& getRow (int index) const;
    int getNumRows() const { return getChain().size(); }

    /** Gives a row a connection flow, as a restore would. */
    static void setFlow (Tessavon::FxRack::ProcessorRow& row, int flow);

    //==============================================================================
    std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String& typeId) override;
    NodeID getNextNodeId() override { return ++lastNodeId; }
    bool isRack() const override { return true; }
    bool isEnabled() const override { return bypass.getValue() <= 0.5f; }
    void connectAudioPath() override;
    void connectMidiPath() override;

    //==============================================================================
    Tessavon::FxRack::ProcessorRow& getRackRow() noexcept override { return *this; }
    ZibPresetMenu::Presets* getRackPresets() const override { return presets.get(); }
    Tessavon::FxRack::ParameterManager* getRackParameterManager() const override { return manager.get(); }
    Tessavon::Pellomir::CanvasState* getRackCanvasState() const override { return &manager->getCanvasState(); }
    juce::AudioProcessorParameter* getRackBypassParameter() const override { return &bypass; }

    //==============================================================================
    juce::ValueTree findNodeWithProperty (const juce::Identifier&, const juce::var&) const override { return {}; }
    juce::Value getDesignPropertyAsValue (const juce::String&) override { return {}; }
    void refreshDesignParameterList() override {}
    const juce::Array<Tessavon::MacroParameter*>& getMacros() const override { return manager->getMacros(); }
    juce::AudioProcessor& getRackProcessor() override { return *this; }
    bool isLoadingState() const override { return ProcessorRow::isLoadingState(); }
    bool isFrontRestoringState() const override { return false; }
    bool isFrontPreparing() const override { return front.isFrontPreparing(); }
    bool isMonoInAndOut() const override { return ProcessorRow::isMonoInAndOut(); }
    bool isMonoInStereoOut() const override { return ProcessorRow::isMonoInStereoOut(); }
    juce::uint64 getProcessedBlockCount() const override { return 0; }

    //==============================================================================
    juce::Array<Tessavon::FxRack::RackRowContext*> getRows() const override;
    using ProcessorRow::addListener;
    using ProcessorRow::removeListener;
    void addListener (RackContext::Listener*) override {}
    void removeListener (RackContext::Listener*) override {}
    bool isRestoringState() const override { return ProcessorRow::isLoadingState(); }
    bool isPrepared() const override { return ProcessorRow::isPrepared(); }
    void markCurrentPresetModified() override { presets->setCurrentPresetWasModified (true); }
    Tessavon::ProcessorGraph* getRackGraph() override { return this; }

    TestFront& front;
    mutable Tessavon::FxRack::BypassParameter bypass;
    std::unique_ptr<ZibPresetMenu::Presets> presets;
    std::unique_ptr<Tessavon::FxRack::ParameterManager> manager;
    NodeID lastNodeId = 0;

private:
    template <typename Connect>
    void wireStages (NodeID input, NodeID output, Connect&& connect);
};

/** A plain stereo sine of the given frequency, starting at the sample offset. */
void fillSine (juce::AudioBuffer<double>& buffer, double frequency, double sampleRate, int offset);

/** The largest difference between neighbouring samples of one channel. */
double largestStep (const std::vector<double>& samples);
} // namespace KestraTest
