#include "plugin/HaldrinProcessor.h"
#include "plugin/ShippedFaceAreas.h"
#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "presets/Presets.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace HostedPresetLibraryTests
{
namespace
{
using KestraTest::HostedEditorWindow;
using KestraTest::HostedPlugin;

using KestraTest::ShippedFace::belowTheBar;
using KestraTest::ShippedFace::presetBox;

const juce::Point<float> awayFromTheBar{300.0f, 23.0f};

/** Libraries of presets made once beside the user's preset folder; one at a time is moved into
    it. Each is a folder "Library" of `folders` folders of `perFolder` presets (0 folders: the
    presets lie in it directly). Everything made is removed at the end. */
class PresetLibraries
{
public:
    enum Kind
    {
        none,
        tenThousandPresets,
        thousandFolders
    };

    PresetLibraries()
    {
        const auto processor = Tessavon::HaldrinProcessor::createOnMessageThread();
        presetFolder = processor->getCreatorPresets()->getRootFolder();
        extension = processor->getCreatorPresets()->getPresetExtension();
        make (tenThousandPresets, 0, 10000);
        make (thousandFolders, 1000, 1);
    }

    ~PresetLibraries()
    {
        use (none);

        for (const auto& [kind, folder] : aside)
            folder.deleteRecursively();
    }

    /** Puts the library (or none) into the user's preset folder. */
    bool use (Kind kind)
    {
        const auto inUse = presetFolder.getChildFile ("Library");

        if (current != none && !inUse.moveFileTo (aside[current]))
            return false;

        current = none;

        if (kind != none && !aside[kind].moveFileTo (inUse))
            return false;

        current = kind;
        return true;
    }

    bool isReady() const { return ready; }

private:
    void make (Kind kind, int folders, int perFolder)
    {
        const auto library = presetFolder.getSiblingFile ("Library aside " + juce::String ((int) kind));
        library.deleteRecursively();
        aside[kind] = library;

        for (int f = 0; f < juce::jmax (1, folders); ++f)
        {
            const auto folder = folders == 0 ? library : library.getChildFile ("Pack " + juce::String (f));
            ready = folder.createDirectory().wasOk() && ready;

            for (int p = 0; p < perFolder; ++p)
                ready = folder.getChildFile ("Preset " + juce::String (p) + extension).create().wasOk() && ready;
        }
    }

    juce::File presetFolder;
    juce::String extension;
    std::map<Kind, juce::File> aside;
    Kind current = none;
    bool ready = true;
};

/** The value a `fraction` of the values lie below. */
double quantile (std::vector<double> values, double fraction)
{
    std::sort (values.begin(), values.end());
    return values[(size_t) (fraction * (double) (values.size() - 1))];
}

double median (const std::vector<double>& values)
{
    return quantile (values, 0.5);
}

/** Milliseconds from asking for a new instance until it is prepared, as a host starts one. */
double startInstance()
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto instance = HostedPlugin::load();

    if (instance == nullptr)
        return 0.0;

    HostedPlugin::prepareOffline (*instance);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    instance.reset();
    return elapsed;
}

/** The editor of a new instance; opens the browser and gives the milliseconds from the click on
    the preset box until the screen shows the open browser, `shown` telling the open picture from
    the closed one. The browser is closed again. */
struct BrowserTiming
{
    BrowserTiming()
    {
        if (instance != nullptr)
            window = std::make_unique<HostedEditorWindow> (*instance);
    }

    ~BrowserTiming()
    {
        window.reset();
        instance.reset();
    }

    bool isReady() const { return window != nullptr && window->editor != nullptr && window->screen.isAvailable(); }

    juce::Image closedPicture()
    {
        window->screen.moveTo (window->toScreen (awayFromTheBar));
        KestraTest::pumpMessagesUntil ([this] { return !window->capture (belowTheBar).isNull(); });
        return window->capture (belowTheBar);
    }

    double open (const std::function<bool (const juce::Image&)>& shown)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        window->click (presetBox);
        const auto opened =
            KestraTest::pumpMessagesUntil ([&] { return shown (window->capture (belowTheBar)); }, 20000);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        shownPicture = window->capture (belowTheBar);

        window->click (presetBox);
        KestraTest::pumpMessagesUntil (
            [&] { return KestraTest::imageDifference (window->capture (belowTheBar), closed) < 0.5f; });
        return opened ? elapsed : 20000.0;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::load();
    std::unique_ptr<HostedEditorWindow> window;
    juce::Image closed, shownPicture;
};
} // namespace

// A library of 10,000 presets, or of 1,000 folders, in the user's preset folder: an instance starts
// as fast as over an empty folder, and the browser opens over it with its rows within a second of
// what it takes over an empty folder (runs made in turn, each first in turn, so that load on the
// machine weighs on all alike).
TEST (HostedPresetLibrary, ALargeLibraryNeitherSlowsTheStartNorKeepsTheBrowserFromOpeningWithinASecond)
{
    PresetLibraries libraries;
    ASSERT_TRUE (libraries.isReady());
    startInstance(); // the first instance of the process pays for what every later one shares

    const PresetLibraries::Kind large[] = {PresetLibraries::tenThousandPresets, PresetLibraries::thousandFolders};

    // A comparison that fails is measured again, up to three times: a burst of load elsewhere on the
    // machine can fail one, while a slow library fails them all.
    constexpr int attempts = 3;

    // The lower quartiles: a start takes some 20 ms, which a loaded machine easily doubles.
    for (int attempt = 1;; ++attempt)
    {
        std::map<PresetLibraries::Kind, std::vector<double>> starts;

        for (int round = 0; round < 15; ++round)
        {
            const PresetLibraries::Kind order[] = {PresetLibraries::none, large[0], large[1]};

            for (int i = 0; i < 3; ++i)
            {
                const auto kind = order[(round + i) % 3];
                ASSERT_TRUE (libraries.use (kind));
                starts[kind].push_back (startInstance());
            }
        }

        const auto quartile = [&] (PresetLibraries::Kind kind) { return quantile (starts[kind], 0.25); };
        const auto startsAsFast = [&] (PresetLibraries::Kind kind)
        { return quartile (kind) < 1.2 * quartile (PresetLibraries::none); };

        if ((startsAsFast (large[0]) && startsAsFast (large[1])) || attempt == attempts)
        {
            for (const auto kind : large)
                EXPECT_TRUE (startsAsFast (kind)) << "library " << (int) kind << " against none: " << quartile (kind)
                                                  << " ms, " << quartile (PresetLibraries::none) << " ms";
            break;
        }
    }

    // The browser over an empty folder (the folder in use) gives the time to beat and its picture
    // without rows.
    const auto openEmpty = [&] (juce::Image& emptyBrowser)
    {
        std::vector<double> emptyOpens;
        BrowserTiming timing;

        if (!timing.isReady())
            return emptyOpens;

        timing.closed = timing.closedPicture();

        for (int run = 0; run < 3; ++run)
            emptyOpens.push_back (timing.open ([&] (const juce::Image& now)
                                               { return KestraTest::imageDifference (now, timing.closed) > 4.0f; }));

        emptyBrowser = timing.shownPicture;
        return emptyOpens;
    };

    for (const auto kind : large)
    {
        SCOPED_TRACE ((int) kind);

        for (int attempt = 1;; ++attempt)
        {
            ASSERT_TRUE (libraries.use (PresetLibraries::none));
            juce::Image emptyBrowser;
            const auto emptyOpens = openEmpty (emptyBrowser);
            ASSERT_EQ (emptyOpens.size(), 3u);

            ASSERT_TRUE (libraries.use (kind));
            BrowserTiming timing;
            ASSERT_TRUE (timing.isReady());
            timing.closed = timing.closedPicture();
            std::vector<double> opens;

            // Open, with rows: unlike both the closed editor and the empty browser.
            for (int run = 0; run < 3; ++run)
                opens.push_back (timing.open (
                    [&] (const juce::Image& now)
                    {
                        return KestraTest::imageDifference (now, timing.closed) > 4.0f
                               && KestraTest::imageDifference (now, emptyBrowser) > 1.0f;
                    }));

            if (median (opens) < median (emptyOpens) + 1000.0 || attempt == attempts)
            {
                EXPECT_LT (median (opens), median (emptyOpens) + 1000.0)
                    << median (opens) << " ms against " << median (emptyOpens) << " ms over an empty folder";
                break;
            }
        }
    }
}
} // namespace HostedPresetLibraryTests
