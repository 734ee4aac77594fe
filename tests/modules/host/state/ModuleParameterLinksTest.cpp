/*
 * Tests ModuleParameterLinks, which pairs a module's parameters with host parameters and carries
 * value changes from the host side to the processing side. Links are added with addLink from a
 * module index, a descriptor built by fillParameterInfo and the host list. finish then sorts the
 * links by editor position and sizes the dirty words, 64 links to a word. recordChange marks a
 * link dirty with a normalised value. applyPending calls the setter once per dirty link with the
 * value in plain units, and pushAll sends every link's current host value.
 */
#include "modules/host/state/ModuleParameterLinks.h"
#include "modules/dsp/ParameterSpec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace ModuleParameterLinksTests
{
namespace
{
using Tessavon::FxRack::ModuleParameterLinks;

// Turns a spec into the descriptor that addLink reads.
std::unique_ptr<Tessavon::CppFx::ParameterInfo> makeDescriptor (const Tessavon::CppFx::ParameterSpec& spec)
{
    auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();
    Tessavon::CppFx::fillParameterInfo (spec, *info);
    return info;
}

/** Host parameters owned by the fixture, in list order. */
struct HostParameters
{
    // The range is 0..maximum with a default of 0, so a normalised v reaches the module as
    // v*maximum: 0.5 with maximum 10 gives 5.
    juce::AudioParameterFloat* add (const juce::String& id, float maximum = 10.0f)
    {
        owned.push_back (
            std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 1}, id, 0.0f, maximum, 0.0f));
        list.add (owned.back().get());
        return owned.back().get();
    }

    std::vector<std::unique_ptr<juce::AudioParameterFloat>> owned;
    juce::Array<juce::AudioProcessorParameter*> list;
};

// One setter call, compared exactly, so expected values must equal what the links compute.
struct SetCall
{
    int index;
    float value;
    bool operator== (const SetCall& other) const { return index == other.index && value == other.value; }
};

// Collects every setter call of one applyPending pass, in call order.
std::vector<SetCall> applyAll (ModuleParameterLinks& links)
{
    std::vector<SetCall> calls;
    links.applyPending ([&] (int index, float value) { calls.push_back ({index, value}); });
    return calls;
}

TEST (ModuleParameterLinks, MatchesIdsWholeOrAfterTheirFirstSlash)
{
    HostParameters host;
    host.add ("gain/gain");
    host.add ("other/drive");
    host.add ("mix");
    host.add ("device/enabled");

    ModuleParameterLinks links;
    // sat/drive matches host other/drive by the part after the first slash, and missing/thing has
    // no match and is dropped. device/enabled is not linked even though the host has it.
    links.addLink (0, *makeDescriptor ({.id = "gain/gain", .uiPosition = 2}), host.list);
    links.addLink (1, *makeDescriptor ({.id = "sat/drive", .uiPosition = 1}), host.list);
    links.addLink (2, *makeDescriptor ({.id = "mix", .uiPosition = 0}), host.list);
    links.addLink (3, *makeDescriptor ({.id = "device/enabled"}), host.list);
    links.addLink (4, *makeDescriptor ({.id = "missing/thing"}), host.list);
    links.finish (host.list.size());

    ASSERT_EQ (links.size(), 3);
    // Sorted by editor position.
    EXPECT_EQ (links[0].moduleIndex, 2);
    EXPECT_EQ (links[1].moduleIndex, 1);
    EXPECT_EQ (links[1].hostIndex, 1);
    EXPECT_EQ (links[2].moduleIndex, 0);
    // Host parameter 0 (gain/gain) maps to link slot 2; unlinked and out-of-range host indices
    // give -1.
    EXPECT_EQ (links.linkOfHostParameter (0), 2);
    EXPECT_EQ (links.linkOfHostParameter (3), -1);
    EXPECT_EQ (links.linkOfHostParameter (99), -1);
}

TEST (ModuleParameterLinks, MarksLinearPhaseAndTriggerParameters)
{
    HostParameters host;
    host.add ("eq/phase");
    host.add ("eq/linearPhase");
    host.add ("eq/LinearPhase");
    host.add ("seq/reset", 1.0f);

    ModuleParameterLinks links;
    // The name Linear Phase, or an id containing linearPhase, marks a link as affecting latency;
    // LinearPhase with a capital L and the name Mode does not, so the id match is case-sensitive.
    links.addLink (0, *makeDescriptor ({.id = "eq/phase", .name = "Linear Phase"}), host.list);
    links.addLink (1, *makeDescriptor ({.id = "eq/linearPhase", .name = "Mode"}), host.list);
    links.addLink (2, *makeDescriptor ({.id = "eq/LinearPhase", .name = "Mode"}), host.list);
    auto trigger = makeDescriptor ({.id = "seq/reset", .maximum = 1.0f});
    // panelFlag 1 on a 0..1 range marks seq/reset as a trigger.
    trigger->panelFlag = 1;
    links.addLink (3, *trigger, host.list);
    links.finish (host.list.size());

    EXPECT_TRUE (links[0].affectsLatency);
    EXPECT_TRUE (links[1].affectsLatency);
    EXPECT_FALSE (links[2].affectsLatency);
    EXPECT_TRUE (links[3].isTrigger);
    EXPECT_FALSE (links[0].isTrigger);
}

TEST (ModuleParameterLinks, DirtyWordsCoverEveryLink)
{
    // One dirty word holds 64 links: 0 links need none, 64 need one and 65 need two.
    for (const auto [count, words] : {std::pair{0, 0}, std::pair{64, 1}, std::pair{65, 2}})
    {
        HostParameters host;
        ModuleParameterLinks links;

        for (int i = 0; i < count; ++i)
            host.add ("p/" + juce::String (i));

        for (int i = 0; i < count; ++i)
            links.addLink (i, *makeDescriptor ({.id = ("p/" + juce::String (i)).toRawUTF8(), .uiPosition = i}),
                           host.list);

        links.finish (host.list.size());
        EXPECT_EQ (links.getDirtyWordCount(), words) << count;

        if (count == 65)
        {
            // Link 64 sits in the second word, and 0.5 of a 0..10 range arrives as 5.
            links.recordChange (64, 0.5f);
            EXPECT_EQ (applyAll (links), (std::vector<SetCall>{{64, 5.0f}}));
        }
    }
}

TEST (ModuleParameterLinks, HandsEachChangeOverOnceWithTheLatestValue)
{
    HostParameters host;
    host.add ("a/one");
    host.add ("a/two");
    ModuleParameterLinks links;
    links.addLink (0, *makeDescriptor ({.id = "a/one", .uiPosition = 0}), host.list);
    links.addLink (1, *makeDescriptor ({.id = "a/two", .uiPosition = 1}), host.list);
    links.finish (host.list.size());

    EXPECT_TRUE (applyAll (links).empty());

    // recordChange returns non-null for a known index and null for 5, which has no link, so
    // nothing is recorded for it.
    EXPECT_NE (links.recordChange (1, 0.2f), nullptr);
    // A second change before applying replaces the first, giving one call with 0.7, which arrives
    // as 7.
    links.recordChange (1, 0.7f);
    EXPECT_EQ (links.recordChange (5, 0.7f), nullptr);

    EXPECT_EQ (applyAll (links), (std::vector<SetCall>{{1, 7.0f}}));
    // Applying clears the marks, so a second pass is empty.
    EXPECT_TRUE (applyAll (links).empty());
}

TEST (ModuleParameterLinks, ATriggerPressedAndReleasedBetweenBlocksStillPresses)
{
    HostParameters host;
    host.add ("s/go", 1.0f);
    ModuleParameterLinks links;
    auto trigger = makeDescriptor ({.id = "s/go", .maximum = 1.0f});
    trigger->panelFlag = 1;
    links.addLink (0, *trigger, host.list);
    links.finish (host.list.size());

    // A press and a release between passes are both handed over in order, so the press is not
    // lost; a lone press gives one call.
    links.recordChange (0, 1.0f);
    links.recordChange (0, 0.0f);
    EXPECT_EQ (applyAll (links), (std::vector<SetCall>{{0, 1.0f}, {0, 0.0f}}));

    links.recordChange (0, 1.0f);
    EXPECT_EQ (applyAll (links), (std::vector<SetCall>{{0, 1.0f}}));
}

TEST (ModuleParameterLinks, PushAllSetsEveryLinkAndClearsPendingChanges)
{
    HostParameters host;
    host.add ("a/one")->setValueNotifyingHost (0.3f);
    host.add ("a/two")->setValueNotifyingHost (0.9f);
    ModuleParameterLinks links;
    links.addLink (0, *makeDescriptor ({.id = "a/one", .uiPosition = 0}), host.list);
    links.addLink (1, *makeDescriptor ({.id = "a/two", .uiPosition = 1}), host.list);
    links.finish (host.list.size());
    // The pending 0.1 is dropped: pushAll sends the host values 0.3 and 0.9 as 3 and 9 and leaves
    // nothing pending.
    links.recordChange (0, 0.1f);

    std::vector<SetCall> calls;
    links.pushAll ([&] (int index, float value) { calls.push_back ({index, value}); });

    EXPECT_EQ (calls, (std::vector<SetCall>{{0, 3.0f}, {1, 9.0f}}));
    EXPECT_TRUE (applyAll (links).empty());
}

TEST (ModuleParameterLinks, ChangesFromAnotherThreadReachTheProcessingThreadOncePerBlock)
{
    constexpr int numParameters = 70; // two dirty words
    constexpr int changesPerParameter = 2000;

    HostParameters host;
    ModuleParameterLinks links;

    // The range is 0..2000, so the writer's n/2000 arrives as n and the last value is 2000.
    for (int i = 0; i < numParameters; ++i)
        host.add ("p/" + juce::String (i), (float) changesPerParameter);

    for (int i = 0; i < numParameters; ++i)
        links.addLink (i, *makeDescriptor ({.id = ("p/" + juce::String (i)).toRawUTF8(), .uiPosition = i}), host.list);

    links.finish (host.list.size());

    std::atomic<bool> writerDone{false};
    std::thread writer (
        [&]
        {
            for (int n = 1; n <= changesPerParameter; ++n)
                for (int i = 0; i < numParameters; ++i)
                    links.recordChange (i, (float) n / (float) changesPerParameter);

            writerDone = true;
        });

    std::vector<float> lastSeen ((size_t) numParameters, 0.0f);
    std::vector<int> setsThisBlock ((size_t) numParameters, 0);
    bool orderKept = true, oncePerBlock = true;

    // Each pass checks that a parameter is set at most once and that its values never go
    // backwards.
    const auto runBlock = [&]
    {
        std::fill (setsThisBlock.begin(), setsThisBlock.end(), 0);
        links.applyPending (
            [&] (int index, float value)
            {
                oncePerBlock &= ++setsThisBlock[(size_t) index] == 1;
                orderKept &= value >= lastSeen[(size_t) index];
                lastSeen[(size_t) index] = value;
            });
    };

    while (!writerDone)
        runBlock();

    writer.join();
    // A final pass after join picks up whatever the writer recorded last.
    runBlock();

    EXPECT_TRUE (oncePerBlock);
    EXPECT_TRUE (orderKept);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (lastSeen[(size_t) i], (float) changesPerParameter) << i;
}
} // namespace
} // namespace ModuleParameterLinksTests
