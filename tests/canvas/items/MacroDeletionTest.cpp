/*
 * Checks that canvas items bound to a macro release it when the processor's parameter tree is
 * replaced, which deletes the macro. Each case builds a DeletionScene with its own processor and
 * macro, confirms the binding through its holdsMacro probe and records what its shown probe reads.
 * It then empties the tree, toggles edit mode, refreshes the parameter map, clears the binding
 * keys and destroys the item. At each step the binding must stay gone and the shown value
 * unchanged.
 */
#include "canvas/CanvasBuilder.h"
#include "canvas/VisibilityController.h"
#include "canvas/items/LabelContainerController.h"
#include "canvas/items/ListComponent.h"
#include "canvas/items/SliderComponentBase.h"
#include "canvas/items/TextItemComponent.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace MacroDeletionTests
{
namespace
{
using Tessavon::MacroParameter;
using Tessavon::Pellomir::GuiItem;

/** One item bound to one macro of its own processor, so that the macro can be deleted under it. */
struct DeletionScene
{
    DeletionScene (int macroType, const juce::Identifier& itemType, const juce::NamedValueSet& keys)
    {
        // Once added, the macro is owned by the processor, so it lives only as long as the
        // processor's parameter tree. Type and list items are set before any item is built, so the
        // item binds to a macro that already has the case's type.
        macro = new MacroParameter (processor, rack, 5, juce::ParameterID{"MacroParameter_05", 1});
        processor.addParameter (macro);
        macro->setType (macroType);
        macro->setListItems ({"Low", "Mid", "High"});
        // The macro is set to its top value before the item exists, so what the item shows came
        // from the macro itself. A reset to some default after deletion would then change the
        // shown probe.
        macro->setValueNotifyingHost (1.0f);
        state.setParameterFilter ({});
        // The map is rebuilt after the macro is added and before the builder is created, so the
        // item's lookup of MacroParameter_05 can find it.
        state.updateParameterMap();
        builder = Tessavon::Pellomir::CanvasBuilder::create (state);

        node = juce::ValueTree (itemType);
        for (const auto& key : keys)
            node.setProperty (key.name, key.value, nullptr);

        // The node joins the GUI root before the item is made, so the item gets a node that has a
        // parent.
        builder->getGuiRootNode().appendChild (node, nullptr);
        made = builder->createGuiItem (node);
        item = dynamic_cast<GuiItem*> (made.get());
        parent.addAndMakeVisible (*item);
        item->setBounds (0, 0, 200, 40);
    }

    // Members are destroyed in reverse order: the item first, then the builder and the state, and
    // the processor with its parameters last. The initialiser of state uses processor, which is
    // why processor is declared earlier.
    KestraTest::CanvasTestProcessor processor;
    KestraTest::FakeRack rack;
    MacroParameter* macro = nullptr;
    Tessavon::Pellomir::CanvasState state{processor, {}};
    std::unique_ptr<Tessavon::Pellomir::CanvasBuilder> builder;
    juce::Component parent;
    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
    GuiItem* item = nullptr;
};

struct Case
{
    const char* name;
    int macroType;
    juce::Identifier itemType;
    juce::NamedValueSet keys;
    // Probe reporting whether the item still holds any kind of binding to the macro.
    std::function<bool (GuiItem&)> holdsMacro;
    // Probe turning what the item displays into text, so values from every item kind compare with
    // EXPECT_EQ.
    std::function<juce::String (GuiItem&)> shown;
};

bool labelsBound (GuiItem& item)
{
    auto& container = dynamic_cast<Tessavon::Pellomir::TextItemComponent&> (item).getLabelContainer();
    // A text item counts as bound if its label container has either an attachment or a controller.
    return container.getAttachment() != nullptr || container.getController() != nullptr;
}

juce::String labelText (GuiItem& item)
{
    return dynamic_cast<Tessavon::Pellomir::TextItemComponent&> (item).getLabelContainer().getValueLabel().getText();
}

bool sliderBound (GuiItem& item)
{
    return dynamic_cast<Tessavon::Pellomir::SliderComponentBase&> (item).getAttachment() != nullptr;
}

juce::String sliderValue (GuiItem& item)
{
    // The slider's raw value as text, so the reads before and after deletion compare exactly.
    return juce::String (dynamic_cast<Tessavon::Pellomir::SliderComponentBase&> (item).getSlider().getValue());
}

TEST (CanvasItems, AMacroDeletedWhileBoundIsLetGoOfAndNeverCalledAgain)
{
    const auto macroId = "MacroParameter_05";
    const Case cases[] = {
        {"value box", MacroParameter::knob, "ValueBox", {{"parameter", macroId}}, labelsBound, labelText},
        {"text", MacroParameter::knob, "Text", {{"parameter", macroId}}, labelsBound, labelText},
        {"slider", MacroParameter::knob, "Slider", {{"parameter", macroId}}, sliderBound, sliderValue},
        {"slider list slider",
         MacroParameter::knob,
         "SliderListSlider",
         {{"parameter", macroId}},
         sliderBound,
         sliderValue},
        {"list",
         MacroParameter::list,
         "List",
         {{"parameter", macroId}},
         [] (GuiItem& item)
         { return dynamic_cast<Tessavon::Pellomir::ListComponent&> (item).getAttachment() != nullptr; },
         [] (GuiItem& item)
         { return dynamic_cast<Tessavon::Pellomir::ListComponent&> (item).getComboBox().getText(); }},
        {"enabling rule",
         MacroParameter::button,
         "Text",
         {{"EnableCtrlParam", macroId}, {"VisibleSettings", "On"}},
         [] (GuiItem& item) { return item.getVisibilityController()->getControlParameter() != nullptr; },
         [] (GuiItem& item) { return juce::String ((int) item.isEnabled()); }},
    };

    // Each case gets a fresh scene, so a deletion in one case cannot leak into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeletionScene scene (c.macroType, c.itemType, c.keys);
        ASSERT_TRUE (c.holdsMacro (*scene.item));
        const auto shownBefore = c.shown (*scene.item);

        // The item lets go at once and keeps what it showed, as a button does.
        scene.processor.setParameterTree ({});
        EXPECT_FALSE (c.holdsMacro (*scene.item));
        EXPECT_EQ (c.shown (*scene.item), shownBefore);

        // Going through edit mode afterwards changes nothing of that.
        scene.item->setEditMode (true);
        scene.item->setEditMode (false);
        EXPECT_EQ (c.shown (*scene.item), shownBefore);

        // Rebinding and destroying the item touch nothing of the macro (the address sanitizer checks).
        scene.state.updateParameterMap();
        scene.node.setProperty ("parameter", "", nullptr);
        scene.node.setProperty ("EnableCtrlParam", "", nullptr);
        // The item is destroyed here while the scene lives on, so its teardown runs against the
        // emptied processor.
        scene.made.reset();
    }
}
} // namespace
} // namespace MacroDeletionTests
