#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** What the rack's managers of module settings ask of one of its rows. */
class RackRowContext
{
public:
    /** A row's observers; notifications arrive on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void fxNodeAdded (RackRowContext& row, FxModuleProcessor& module) {}
        virtual void fxNodeRemoved (RackRowContext& row, FxModuleProcessor& module) {}
        virtual void latencyChanged (const RackRowContext& row, int latencySamples) {}
        virtual void tailLengthChanged (const RackRowContext& row, double tailSeconds) {}
        virtual void nameChanged (RackRowContext& row) {}
    };

    virtual ~RackRowContext() = default;

    /** The row's module nodes, in row order. */
    virtual juce::Array<FxModuleProcessor*> getModuleNodes() const = 0;

    /** Adds a listener once. */
    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;
};

/** What the rack's managers of module settings ask of the rack. */
class RackContext
{
public:
    /** The rack's observers; notifications arrive on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rowAdded (RackContext& rack, RackRowContext& row) {}
        virtual void rowRemoved (RackContext& rack, RackRowContext& row) {}
        virtual void stateRestored (const juce::ValueTree& state) {}
    };

    virtual ~RackContext() = default;

    /** The rows, in order. */
    virtual juce::Array<RackRowContext*> getRows() const = 0;

    /** Adds a listener once. */
    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;

    /** The rack applies a state tree. Any thread may ask. */
    virtual bool isRestoringState() const = 0;

    /** The rack has been prepared. Any thread may ask. */
    virtual bool isPrepared() const = 0;

    /** The rack's own preset manager marks its current preset as modified. Any thread. */
    virtual void markCurrentPresetModified() = 0;
};
} // namespace Tessavon::FxRack
