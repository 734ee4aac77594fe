#pragma once

#include "modules/dsp/EqKitModule.h"
#include "modules/dsp/EqKitShelfEqualiser.h"
#include "modules/dsp/ParameterSpec.h"

#include <array>
#include <string>

namespace Tessavon::CppFx::EqKit
{
/** The module around a ShelfEqualiser on channels 0 and 1, shared by the low- and high-shelf
    modules, which give it their identity. */
class ShelfProcessor : public Module
{
public:
    using ParameterIndex = ShelfEqualiser::ParameterIndex;
    using ParameterTable = std::array<ParameterSpec, ShelfEqualiser::numParameters>;

    /** A module's parameter ids in table order (string constants). */
    struct ParameterIds
    {
        const char* frequency;
        const char* gainA;
        const char* gainB;
        const char* gainC;
        const char* qC;
        const char* qB;
        const char* qA;
        const char* shelfType;
    };

    /** What sets a shelf module apart (string constants): its type id and name, the first sentence of
        its description, the name of its filter in the tooltips ("low-shelf"), its parameter ids and
        its equaliser. */
    struct Identity
    {
        const char* typeId;
        const char* name;
        const char* description;
        const char* filterName;
        ParameterIds ids;
        ShelfEqualiser::Settings settings;
    };

    /** The JSON description of the module: its texts and the tooltips of its parameters. */
    static std::string makeDescription (const Identity& identity);

    /** The parameter table of a shelf module: the same ranges and controls for both, the
        frequency starting where the equaliser starts. */
    static ParameterTable makeParameterTable (const ParameterIds& ids, float defaultFrequency) noexcept;

    const char* getTypeId() const override { return identity.typeId; }
    const char* getName() const override { return identity.name; }
    int getNumParameters() const override { return ShelfEqualiser::numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

protected:
    /** The identity is not copied; it must outlive the module. */
    explicit ShelfProcessor (const Identity& identity);

private:
    const Identity& identity;
    ShelfEqualiser shelf;
    const ParameterTable parameters;
};
} // namespace Tessavon::CppFx::EqKit
