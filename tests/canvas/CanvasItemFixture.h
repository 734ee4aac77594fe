#pragma once

#include "canvas/CanvasBuilder.h"
#include "canvas/GuiItem.h"
#include "canvas/state/CanvasState.h"
#include "parameters/MacroParameter.h"
#include "tests/canvas/state/CanvasTestSupport.h"
#include "tests/parameters/MacroTestFakes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace KestraTest
{
/** A canvas item that records what the base tells it. Its type decides the parameter kind it
    needs: "Knob" 1, "Selector" 2, "Switch" 3, anything else 0; "Strip" draws filmstrips. */
class RecordingItem : public Tessavon::Pellomir::GuiItem
{
public:
    RecordingItem (Tessavon::Pellomir::CanvasBuilder& builder, const juce::ValueTree& node);

    juce::Component* getWrappedComponent() override { return &widget; }
    bool supportsFilmstrips() const override;
    void resized() override;
    void updateParameter (const juce::String& parameterId) override { boundIds.add (parameterId); }
    void parameterReleased (const juce::String& previousId) override { releasedIds.add (previousId); }
    void connectedNodePropertyChanged (const juce::Identifier& property) override;
    void setConnectedValue (juce::Value value, bool isConnected) override;
    void connectedValueChanged (juce::Value value) override { connectedValues.add (value.getValue().toString()); }
    void assetsUpdated() override { ++assetUpdates; }
    void refreshImages() override { ++imageRefreshes; }
    void macroAssignmentChanged() override;

    using GuiItem::expectedParameterKind;

    juce::Component widget;
    juce::StringArray boundIds, releasedIds, connectedNodeChanges, connectedValues;
    int layouts = 0, assetUpdates = 0, imageRefreshes = 0, assignmentChanges = 0, connections = 0;
};

/** The names of the item's settable properties, in list order. */
juce::StringArray propertyNamesOf (const Mavrel::GuiItem& item);

/** A processor with float, int, bool and choice parameters (two of 50 and 51 steps), a "bypass"
    of a class of its own, and three macros (knob, list, button), whose canvas state indexes all of them; a builder over
    the state's design with the recording item types registered; a parent to build into. */
struct CanvasItemFixture
{
    CanvasItemFixture();
    ~CanvasItemFixture();

    /** Appends a node to the parent (the design's root "View" when invalid). */
    juce::ValueTree addNode (const juce::Identifier& type, const juce::NamedValueSet& properties = {},
                             juce::ValueTree parentNode = {});

    /** Rebuilds the items, lays them out in 800 x 600 and lets the posted visibility switches arrive. */
    void build();

    RecordingItem* itemFor (const juce::ValueTree& node) const;
    Tessavon::Pellomir::GuiItem* canvasItemFor (const juce::ValueTree& node) const;

    /** The design path of a direct child of the root, in the "gui:" form. */
    juce::String guiPath (const juce::ValueTree& node);

    /** Makes the macro count as used, or not, in the final product. */
    void setUsed (const Tessavon::MacroParameter& macro, bool used);

    juce::ValueTree rootNode() { return builder->getGuiRootNode(); }

    CanvasTestProcessor processor;
    FakeRack rack;
    Tessavon::MacroParameter* knobMacro = nullptr;
    Tessavon::MacroParameter* listMacro = nullptr;
    Tessavon::MacroParameter* buttonMacro = nullptr;
    /** The rack's processing-call number that the state reports. */
    std::atomic<std::uint64_t> blockNumber{0};
    Tessavon::Pellomir::CanvasState state{processor, [this] { return blockNumber.load(); }};
    juce::Component parent;
    std::unique_ptr<Tessavon::Pellomir::CanvasBuilder> builder;
};
} // namespace KestraTest
