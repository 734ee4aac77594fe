/*
 * Drives one registered module the way a rack node does. The constructor looks up the registry
 * entry, creates the processor, fetches its descriptor, records each parameter's id and default
 * value, then prepares. setParameter only stores a value and raises its pending flag; process and
 * settle first forward the flagged values through the registry's setModuleParameter. prepare
 * instead pushes every stored value straight to the processor and lowers all flags.
 */
#include "ModuleTestHost.h"

#include <gtest/gtest.h>

namespace KestraTest
{
ModuleTestHost::ModuleTestHost (const char* typeId, double rate, int maximumBlockSize)
    : moduleDescriptor (std::make_unique<Tessavon::CppFx::ModuleDescriptor>())
{
    const auto* entry = Tessavon::CppFx::findModuleEntry (typeId);

    // The processor stays null, so hasModule is false and prepare, release, settle, process and
    // the destructor return without doing anything; the parameter lists stay empty, so any
    // setParameter call fails the test.
    if (entry == nullptr)
    {
        ADD_FAILURE() << "module type not registered: " << typeId;
        return;
    }

    processor.reset (entry->create());
    EXPECT_TRUE (Tessavon::CppFx::getModuleDescriptor (typeId, moduleDescriptor.get()));

    // One ParameterInfo is reused for every index; its id is stored as a juce::String, so later
    // lookups work by string.
    const auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();

    for (int i = 0; i < processor->getNumParameters(); ++i)
    {
        EXPECT_TRUE (processor->getParameterInfo (i, info.get()));
        parameterIds.add (info->id);
        values.push_back (info->defaultValue);
        // Every flag starts lowered because the prepare below sends each default value directly.
        pending.push_back (0);
    }

    // With the defaults just stored, this hands every parameter its default through
    // processor->setParameter.
    prepare (rate, maximumBlockSize);
}

ModuleTestHost::~ModuleTestHost()
{
    if (processor != nullptr)
        processor->release();
}

void ModuleTestHost::prepare (double rate, int maximumBlockSize)
{
    if (processor == nullptr)
        return;

    sampleRate = rate;
    processor->prepare (rate, maximumBlockSize);

    // Sends every stored value, not only the flagged ones, and lowers every flag, so a change
    // recorded before this prepare is not sent a second time at the next block.
    for (size_t i = 0; i < values.size(); ++i)
    {
        processor->setParameter ((int) i, values[i]);
        pending[i] = 0;
    }
}

void ModuleTestHost::release()
{
    if (processor != nullptr)
        processor->release();
}

int ModuleTestHost::parameterIndex (const juce::String& parameterId) const
{
    return parameterIds.indexOf (parameterId);
}

void ModuleTestHost::setParameter (int index, float value)
{
    // An index of -1, as parameterIndex returns for an unknown id, lands here: the test fails and
    // nothing is recorded.
    if (index < 0 || index >= (int) values.size())
    {
        ADD_FAILURE() << "no parameter " << index;
        return;
    }

    values[(size_t) index] = value;
    pending[(size_t) index] = 1;
}

void ModuleTestHost::setParameter (const juce::String& parameterId, float value)
{
    setParameter (parameterIndex (parameterId), value);
}

float ModuleTestHost::getParameter (int index) const
{
    // at() throws on an out-of-range index, unlike setParameter, which reports a test failure
    // instead.
    return values.at ((size_t) index);
}

void ModuleTestHost::applyPendingChanges()
{
    // Runs in ascending index order and uses the registry's setModuleParameter keyed by type id,
    // not processor->setParameter as prepare does.
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (pending[i] != 0)
        {
            pending[i] = 0;
            Tessavon::CppFx::setModuleParameter (processor->getTypeId(), processor.get(), (int) i, values[i]);
        }
    }
}

void ModuleTestHost::settle()
{
    if (processor == nullptr)
        return;

    // Changes are forwarded before settle, so settle ends the module's ramps at the newly set
    // values.
    applyPendingChanges();
    processor->settle();
}

void ModuleTestHost::process (juce::AudioBuffer<double>& buffer)
{
    if (processor == nullptr)
        return;

    applyPendingChanges();

    // process takes double**, while getArrayOfWritePointers gives double* const*.
    auto** channels = const_cast<double**> (buffer.getArrayOfWritePointers());
    processor->processWithTransport (channels, buffer.getNumChannels(), buffer.getNumSamples(), &transport);

    // Runs only when both the descriptor flag and the processor's own hasPostProcess are nonzero.
    if (moduleDescriptor->hasPostProcess != 0 && processor->hasPostProcess())
        processor->postProcess (channels, buffer.getNumChannels(), buffer.getNumSamples(), sampleRate);
}

int ModuleTestHost::getRequiredChannels() const noexcept
{
    const auto& d = *moduleDescriptor;
    // Example: 2 inputs, 2 outputs and a gain-reduction channel of 2 give 3 channels; side-chain
    // channels 2 and 3 then raise that to 4.
    auto channels = juce::jmax (1, d.numInputChannels, d.numOutputChannels);

    if (d.reportsGainReduction != 0)
        channels = juce::jmax (channels, d.gainReductionChannel + 1);

    if (d.hasSidechainInput != 0)
        channels = juce::jmax (channels, d.sidechainFirstChannel + 1, d.sidechainSecondChannel + 1);

    return channels;
}

juce::AudioBuffer<double> ModuleTestHost::makeBuffer (int numSamples) const
{
    juce::AudioBuffer<double> buffer (getRequiredChannels(), numSamples);
    // A new juce::AudioBuffer has undefined contents, so this hands out zeros, gain-reduction and
    // side-chain channels included.
    buffer.clear();
    return buffer;
}
} // namespace KestraTest
