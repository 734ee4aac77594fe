/*
 * Records which macro drives this one through a weak reference, so getAssignedMacro reads null
 * once that macro has cleared its weak master, and reports each change first to the overridable
 * hook, then to the listeners.
 */
#include "parameters/MacroAssignment.h"

#include "parameters/MacroParameter.h"

namespace Tessavon
{
MacroAssignment::MacroAssignment() = default;
MacroAssignment::~MacroAssignment() = default;

void MacroAssignment::assignedMacroChanged (MacroParameter*) {}

MacroParameter* MacroAssignment::getAssignedMacro() const
{
    return assignedToMacro.get();
}

void MacroAssignment::addAssignmentListener (Listener* listener)
{
    listeners.add (listener);
}

void MacroAssignment::removeAssignmentListener (Listener* listener)
{
    listeners.remove (listener);
}

void MacroAssignment::setAssignedMacro (MacroParameter* controllingMacro)
{
    // Stored and announced even when unchanged.
    assignedToMacro = controllingMacro;
    assignedMacroChanged (controllingMacro);
    listeners.call ([this, controllingMacro] (Listener& l) { l.assignedMacroChanged (this, controllingMacro); });
}
} // namespace Tessavon
