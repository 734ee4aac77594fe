#pragma once

namespace Tessavon::FxRack
{
/** What a module node asks of the row that holds it. */
class ModuleRowContext
{
public:
    virtual ~ModuleRowContext() = default;

    /** The row or a row above it has settled into bypass. */
    virtual bool isIdleInHierarchy() const = 0;

    /** The row or a row above it is switched off. */
    virtual bool isDisabledInHierarchy() const = 0;

    /** The row runs one input channel into two output channels. */
    virtual bool isMonoInStereoOut() const = 0;
};
} // namespace Tessavon::FxRack
