#include "ModuleTestHost.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace ModuleOutputHashTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;

/** FNV-1a over bytes. */
struct Hash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

/** Every parameter at the given fraction of its range, shifted per parameter so that neighbours
    differ; list parameters land on whole steps. */
void setParameters (KestraTest::ModuleTestHost& host, float fraction)
{
    auto& module = host.module();
    for (int index = 0; index < module.getNumParameters(); ++index)
    {
        ParameterInfo info{};
        ASSERT_TRUE (module.getParameterInfo (index, &info));
        const auto share = std::fmod (fraction + 0.13f * (float) (index % 5), 1.0f);
        auto value = info.minimum + (info.maximum - info.minimum) * share;
        if (info.numChoices > 0 || info.step >= 1.0f)
            value = std::round (value);
        host.setParameter (index, value);
    }
}

/** The module's records (descriptor and parameter rows) and its output over noise on every
    channel at its defaults and at two other settings, blocks of 512 at 48 kHz. */
std::uint64_t hashModule (const char* typeId)
{
    Hash hash;
    ModuleDescriptor descriptor;
    EXPECT_TRUE (getModuleDescriptor (typeId, &descriptor));
    hash.add (&descriptor, sizeof (descriptor));

    KestraTest::ModuleTestHost host (typeId, 48000.0, 512);
    for (int index = 0; index < host.module().getNumParameters(); ++index)
    {
        ParameterInfo info;
        std::memset (&info, 0, sizeof (info));
        host.module().getParameterInfo (index, &info);
        hash.add (&info, sizeof (info));
    }

    auto buffer = host.makeBuffer (512);
    int seed = 1;
    for (const auto fraction : {-1.0f, 0.3f, 0.8f})
    {
        if (fraction >= 0.0f)
            setParameters (host, fraction);

        for (int block = 0; block < 6; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                const auto signal = KestraTest::noise (512, seed++);
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, 0.5 * signal[(size_t) i]);
            }
            host.process (buffer);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                hash.add (buffer.getReadPointer (channel), sizeof (double) * 512);
            for (int output = 0; output < host.module().getNumGainReductionValues(); ++output)
            {
                const auto reduction = host.module().getGainReductionValue (output);
                hash.add (&reduction, sizeof (reduction));
            }
        }
    }

    return hash.value;
}

// Every module's records and output, hashed, stay as they were recorded: a clean-up of the module
// code must leave them bit-identical. A deliberate change of a module records its new hash here.
TEST (AllModules, RecordsAndOutputsKeepTheirHashes)
{
    const std::map<std::string, std::uint64_t> recorded = {
        {"vx_cppfx_channelEq", 0xcc6b601cb393e864ull},    {"vx_cppfx_clipper", 0x1e707eb817ef168eull},
        {"vx_cppfx_compressor", 0x692657f0c12dbcf7ull},   {"vx_cppfx_eqBandPass", 0x24290466c612802bull},
        {"vx_cppfx_eqHighShelf", 0x26f5ced4e645004full},  {"vx_cppfx_eqLowCut", 0x4884a0c86e0295e5ull},
        {"vx_cppfx_eqLowShelf", 0x8231c2560e63836ull},    {"vx_cppfx_eqPeak", 0x14333ab9cb3b81f5ull},
        {"vx_cppfx_filter", 0x71344fa42d7da615ull},       {"vx_cppfx_gain", 0x8b9a6f7060db9947ull},
        {"vx_cppfx_limiterV2", 0xa536dbeb861268a3ull},    {"vx_cppfx_sampleDelay", 0xde9a764e38175421ull},
        {"vx_cppfx_saturatorMk2", 0x41027cedf40025ccull}, {"vx_cppfx_send", 0xd16c798f4a93ec32ull},
        {"vx_cppfx_vott", 0x4cc0494d0142c254ull},
    };

    const auto* entries = getModuleEntries();
    for (int e = 0; e < ModuleTypes::numModuleTypes; ++e)
    {
        const auto hash = hashModule (entries[e].typeId);
        const auto found = recorded.find (entries[e].typeId);
        EXPECT_TRUE (found != recorded.end() && found->second == hash)
            << "{\"" << entries[e].typeId << "\", 0x" << std::hex << hash << "ull},";
    }
}
} // namespace ModuleOutputHashTests
