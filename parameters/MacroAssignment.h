#pragma once

#include "compat/ListenerList.h"

#include <juce_core/juce_core.h>

namespace Tessavon
{
class MacroParameter;

/** The part of a macro that records which other macro, if any, has it among its assignments. */
class MacroAssignment
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The assignment became driven by the macro, or was released (null). */
        virtual void assignedMacroChanged (MacroAssignment* assignment, MacroParameter* controllingMacro) = 0;
    };

    MacroAssignment();
    virtual ~MacroAssignment();

    /** Called when the controlling macro changes; null when released. */
    virtual void assignedMacroChanged (MacroParameter* controllingMacro);

    /** The macro that drives this one, or null. */
    MacroParameter* getAssignedMacro() const;

    void addAssignmentListener (Listener* listener);
    void removeAssignmentListener (Listener* listener);

protected:
    friend class MacroParameter;

    /** Records the controlling macro (null to release) and tells this object and its listeners. */
    void setAssignedMacro (MacroParameter* controllingMacro);

private:
    juce::WeakReference<MacroParameter> assignedToMacro;
    compat::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (MacroAssignment)
};
} // namespace Tessavon
