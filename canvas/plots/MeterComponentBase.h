#pragma once

#include "canvas/items/FontInfo.h"
#include "canvas/plots/PlotComponentBase.h"
#include "widgets/MetersDisplay.h"
#include "widgets/audio/MetersProcessor.h"

#include <atomic>

namespace Tessavon::Pellomir
{
/** The base of the level and gain-reduction meter items. The blocks of the source bound to
    "Input" are taken on the pushing thread, brought to the meter's channel configuration (one or
    two channels, mixed down or up) and handed to the meter hub, whose display measures and draws
    them. The keys both meters share (easing, scale numbers with their placement, font and size,
    spacing, range, pictures, filmstrip) go to the display; without a live source the display is
    drawn at alpha 0.2. A meter value box of the same item group reads the meter through a weak
    reference.

    Threads: receiveBlock on the pushing thread only tries the intake lock and then the hub's lock,
    and neither waits nor allocates; the intake buffer is sized to two channels of the source's
    block size on the message thread when the source is bound and on the preparing thread when it
    is prepared, both under the intake lock. Channel settings read there are atomics. Everything
    else runs on the message thread. */
class MeterComponentBase : public PlotComponentBase
{
public:
    /** The display, which takes its direction from its shape: vertical when it is at most as wide
        as it is tall (also 0 by 0), else horizontal. */
    class AutoDisplay : public QZ::Meters::Display
    {
    public:
        using QZ::Meters::Display::Display;

        void resized() override;

        /** The level state, for the meter's owners to read. */
        const QZ::Meters::LevelState& getLevelState() const noexcept { return levels; }
    };

    /** Values of the channel keys. */
    enum ChannelConfig
    {
        autoChannels = 1,
        monoOnly = 2,
        stereoOnly = 3
    };

    enum MonoUpmix
    {
        upmixOff = 1,
        copyLeft = 2,
        attenuate = 3
    };

    enum StereoDownmix
    {
        downmixMax = 1,
        downmixSum = 2
    };

    MeterComponentBase (CanvasBuilder& builder, juce::ValueTree node);

    /** Leaves its sources before anything of it goes. */
    ~MeterComponentBase() override;

    juce::Component* getWrappedComponent() override { return &display; }

    /** The common entries with the filmstrip ones, the font entries, the pictures (not while a
        placed item draws a filmstrip), "RampTimeInSeconds" and "Numbers Placement". */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** A new node of the type in an item group with a meter value box. */
    std::function<juce::ValueTree()> createTemplateNodeLambda (const juce::String& typeName) override;

    /** The keys both meters share; other keys bind sources. */
    void update (const juce::Identifier& key) override;
    using PlotComponentBase::update;

    bool supportsFilmstrips() const override { return true; }
    void fontUpdated (FontInfo& font) override;
    void assetsUpdated() override;

    //==============================================================================
    /** Pushing thread: takes the block into the intake and hands it to the hub. */
    void receiveBlock (QuenbryPlotSource& source, const juce::AudioBuffer<double>& block) override;

    /** Preparing thread: sizes the intake to the source's block size. */
    void prepare (QuenbryPlotSource& source, double sampleRate, int blockSize) override;

    /** Sizes the intake for the bound source, sets the hub's channel count and the display's alpha. */
    void sourceChanged (const juce::Identifier& key) override;

    /** Reads the three channel keys into the atomics, then runs sourceChanged. */
    void updateChannelConfig();

    /** The easing of a new meter, in seconds. */
    virtual double getDefaultRampTime() const { return 0.4; }

    /** The channels the meter shows: the bound source's for "Auto" (2 without one), 1 for "Mono
        only", else 2. */
    virtual int getMeterChannelCount() const;

    //==============================================================================
    AutoDisplay& getDisplay() noexcept { return display; }
    QZ::Meters::Processor& getMeterHub() noexcept { return meterHub; }
    FontInfo& getFontInfo() noexcept { return fontInfo; }
    AssetSet::Ptr getMeterAssets() const { return meterAssets; }
    int getChannelConfig() const noexcept { return channelConfig.load(); }
    int getMonoUpmixMode() const noexcept { return monoUpmixMode.load(); }
    int getStereoDownmixMode() const noexcept { return stereoDownmixMode.load(); }
    int getIntakeCapacity() const;

    /** The placement flags of a "Numbers Placement" name; 0 for a name the table lacks. */
    static int placementForName (const juce::String& name);

    /** The scale marks of a "DisplayNumbers" value: the number at the start of each blank-separated
        token of a text, each element of an array, none for anything else. */
    static juce::Array<float> parseScaleMarks (const juce::var& value);

protected:
    /** "SmoothedPeaks" switches the display's ramp curve, "SmoothedPeaksStrength" (0 ... 100 %,
        limited) sets its exponent from 1 to 20; false for any other key. */
    bool updateSmoothing (const juce::Identifier& key);

    FontInfo fontInfo;
    QZ::Meters::Processor meterHub;
    AutoDisplay display;
    std::atomic<int> channelConfig{0};
    std::atomic<int> monoUpmixMode{0};
    std::atomic<int> stereoDownmixMode{0};

private:
    /** Sizes the intake to two channels of that many samples; waits for the intake lock. */
    void sizeIntake (int blockSize);

    juce::AudioBuffer<double> intake;
    juce::SpinLock intakeLock;
    AssetSet::Ptr meterAssets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MeterComponentBase)
    JUCE_DECLARE_NON_COPYABLE (MeterComponentBase)
};
} // namespace Tessavon::Pellomir
