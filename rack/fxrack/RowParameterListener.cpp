/*
 * Watches every parameter of a row through a weak reference, so a row already destroyed is never
 * touched. A change that passes the filters below marks the rack's current preset modified.
 */
#include "rack/fxrack/RowParameterListener.h"

#include "presets/Presets.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowMixParameter.h"
#include "rack/fxrack/RowRackContext.h"

namespace Tessavon::FxRack
{
RowParameterListener::RowParameterListener (ProcessorRow& owner)
    : row (&owner)
{
    for (auto* parameter : owner.getParameters())
        parameter->addListener (this);
}

RowParameterListener::~RowParameterListener()
{
    if (auto* owner = row.get())
        for (auto* parameter : owner->getParameters())
            parameter->removeListener (this);
}

void RowParameterListener::parameterValueChanged (int parameterIndex, float)
{
    auto* owner = row.get();

    if (owner == nullptr)
        return;

    // The index refers to the row's own parameter list, the same list the constructor registered
    // on.
    auto* parameter = owner->getParameters()[parameterIndex];

    // A mix or enable switch with a macro index other than -1 is assigned to a macro, so its
    // change is not counted as an edit.
    if (auto* mappable = dynamic_cast<MappableNonModuleParameterBase*> (parameter);
        mappable != nullptr
        && (dynamic_cast<RowMixParameter*> (parameter) != nullptr
            || dynamic_cast<RowEnabledParameter*> (parameter) != nullptr)
        && mappable->getMacroIndex() != -1)
        return;

    if (owner->isLoadingInHierarchy() || !owner->isPrepared())
        return;

    // A row without a parent counts only when it is itself the rack.
    auto* rack = owner->getParent();

    // A row without a parent that is the rack serves as its own context, so the rack's own mix and
    // switch also mark its presets.
    if (rack == nullptr && owner->isRack())
        rack = dynamic_cast<RowRackContext*> (owner);

    if (rack == nullptr || !rack->getRackRow().isPrepared() || owner->getFront().isFrontPreparing())
        return;

    if (auto* presets = rack->getRackPresets())
        presets->setCurrentPresetWasModified (true);
}
} // namespace Tessavon::FxRack
