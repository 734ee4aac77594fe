#pragma once

#include "common/Product.h"
#include "tools/creatorrack/CreatorRackSource.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::CreatorRack
{
/** Turns the creator rack's source into the rack tree ("rackProcessorSaveTree") with the real
    module nodes, macros and assignments: parameter indices, names, ranges, normalisation and the
    assignment properties are theirs. Every assigned parameter and every macro holds the mapping of
    its macro's initial value.

    Throws SourceError, naming the entry, for a source that gives no consistent tree. Runs on the
    message thread. */
juce::ValueTree buildRackTree (const CreatorRackSource& source, const Garrowin::Product& product);

/** The fixed identity of module mRS: the send's own identity has the suffix 2, the module's 1. */
juce::Uuid moduleUuid (int row, int slot, int suffix = 1);

/** The fixed identity of macro n; the input and output gain macros use 0x4947 and 0x4f47. */
juce::Uuid macroUuid (int number);
} // namespace Tessavon::CreatorRack
