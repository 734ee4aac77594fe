/*
 * Checks the item factory table against a fixed list of types, flags and display names, in
 * registration order. It then checks that each factory builds a GuiItem bound to an empty node,
 * and that items report the expected parameter kind, wrapped widget and default pictures. Finally
 * it checks that factories refuse a plain MagicGUIBuilder. factoryRows must be kept in the same
 * order as getRegistrations(), since rows are compared by index.
 */
#include "canvas/ItemFactories.h"
#include "canvas/RootContainer.h"
#include "canvas/items/SliderComponent.h"
#include "canvas/items/SliderListSliderComponent.h"
#include "common/CanvasVocabulary.h"
#include "design/state/MagicProcessorState.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using KestraTest::CanvasItemFixture;
namespace Factories = Tessavon::Pellomir::ItemFactories;

// flag is compared with the registry's typeFlag, and an empty displayName means the registry holds
// an empty name for that type.
struct FactoryRow
{
    const char* type;
    bool flag;
    const char* displayName;
};

// The canvas's item types, in registration order, with their flags and display names.
const FactoryRow factoryRows[] = {
    {"View", false, ""},
    {"Slider", false, ""},
    {"Button", false, ""},
    {"AlertButton", false, ""},
    {"List", false, ""},
    {"Image", true, ""},
    {"ToolTipBar", true, "Tooltip Bar"},
    {"Meter", true, ""},
    {"Text", true, ""},
    {"GainReductionMeter", true, "Gain Reduction Meter"},
    {"BypassButton", true, "Bypass Button"},
    {"ManualButton", true, "Manual Button"},
    {"TessavonUrlButton", true, "Tessavon URL Button"},
    {"MappableImage", true, "Mappable Image"},
    {"GuiButtonComponent", true, "GUI Button"},
    {"Oscilloscope", true, "Oscilloscope"},
    {"PresetMenu", false, ""},
    {"PresetMenuV2", true, "Preset Menu"},
    {"PresetMenuManage", false, ""},
    {"PresetMenuSave", false, ""},
    {"PresetMenuNext", false, ""},
    {"PresetMenuPrevious", false, ""},
    {"ListButton", false, ""},
    {"CycleListButton", false, ""},
    {"SliderListButton", false, ""},
    {"SliderListSlider", false, ""},
    {"MeterValueBoxDisplay", false, "Meter Value Box Display"},
    {"NameLabel", false, ""},
    {"ValueBox", false, ""},
    {"ItemGroup", false, ""},
    {"InOutGainLinkButton", false, ""},
};

TEST (CanvasItemFactories, TheBuilderRegistersExactlyTheCanvasTypes)
{
    KestraTest::CanvasTestProcessor processor;
    Tessavon::Pellomir::CanvasState state{processor, {}};
    // A builder made straight from a CanvasState rather than the fixture, so the registry holds
    // only what the builder registers itself.
    auto builder = Tessavon::Pellomir::CanvasBuilder::create (state);
    const auto& registry = builder->getFactories();

    // The registry map has exactly the listed types, and the registration vector has the same
    // count.
    EXPECT_EQ (registry.size(), std::size (factoryRows));

    const auto& registrations = Factories::getRegistrations();
    ASSERT_EQ (registrations.size(), std::size (factoryRows));

    for (size_t i = 0; i < registrations.size(); ++i)
    {
        const auto& row = factoryRows[i];
        // The message gives a 1-based row number.
        EXPECT_EQ (registrations[i].type.toString(), row.type) << "row " << i + 1 << " in order";

        // Each type must also be found in the builder's map, with matching flag and display name.
        const auto entry = registry.find (juce::Identifier (row.type));
        ASSERT_NE (entry, registry.end()) << row.type;
        EXPECT_EQ (entry->second.typeFlag, row.flag) << row.type;
        EXPECT_EQ (entry->second.displayName, row.displayName) << row.type;
    }
}

TEST (CanvasItemFactories, EveryRowMakesItsItemOnAnEmptyNode)
{
    CanvasItemFixture f;

    for (const auto& row : Factories::getRegistrations())
    {
        // The node has only its type, so every factory must cope with no properties set.
        const juce::ValueTree empty (row.type);
        auto item = row.factory (*f.builder, empty);
        ASSERT_NE (item, nullptr) << row.type.toString();
        // The item keeps the exact node it was made from as its config node.
        EXPECT_EQ (item->getConfigNode(), empty) << row.type.toString();
        EXPECT_NE (dynamic_cast<Tessavon::Pellomir::GuiItem*> (item.get()), nullptr) << row.type.toString();
    }

    // The View row registers the root container's properties, whatever the node.
    auto view = Factories::createView (*f.builder, juce::ValueTree ("View"));
    EXPECT_NE (dynamic_cast<Tessavon::Pellomir::RootContainer*> (view.get()), nullptr);
}

TEST (CanvasItemFactories, ItemsCarryTheirKindWidgetAndDefaultPictures)
{
    CanvasItemFixture f;
    using Tessavon::Pellomir::GuiItem;

    struct Case
    {
        const char* type;
        int kind;
        bool hasWidget;
        // nullptr marks a case whose asset set is not checked.
        const char* part; // a default picture part of the first set, or none
    };

    for (const auto& c :
         {Case{"Slider", GuiItem::continuousKind, true, "Mask"},
          Case{"Button", GuiItem::buttonKind, true, "OverImageB"}, Case{"List", GuiItem::listKind, true, "DownImageA"},
          Case{"ListButton", GuiItem::listKind, true, "NormalImageB"},
          Case{"InOutGainLinkButton", GuiItem::buttonKind, true, "DownImageA"},
          Case{"Text", GuiItem::anyKind, true, nullptr}, Case{"Meter", GuiItem::anyKind, true, nullptr},
          Case{"GainReductionMeter", GuiItem::anyKind, true, nullptr},
          Case{"MeterValueBoxDisplay", GuiItem::anyKind, false, nullptr},
          Case{"ItemGroup", GuiItem::anyKind, false, nullptr}})
    {
        auto made = f.builder->createGuiItem (juce::ValueTree (c.type));
        auto* item = dynamic_cast<GuiItem*> (made.get());
        ASSERT_NE (item, nullptr) << c.type;
        EXPECT_EQ (item->getExpectedParameterKind(), c.kind) << c.type;

        // When a widget is expected, it must be parented to the item; MeterValueBoxDisplay and
        // ItemGroup have no widget.
        if (auto* widget = item->getWrappedComponent(); c.hasWidget)
            EXPECT_EQ (widget != nullptr ? widget->getParentComponent() : nullptr, item) << c.type;
        else
            EXPECT_EQ (widget, nullptr) << c.type;

        if (c.part != nullptr)
        {
            // The asset set must exist before a default part can be looked up in it.
            ASSERT_NE (item->getAssetSet(), nullptr) << c.type;
            EXPECT_NE (item->getAssetSet()->getDefaultAsset (c.part), nullptr) << c.type << " " << c.part;
        }
    }
}

TEST (CanvasItemFactories, TheLinkButtonsOffPicturesAreRotated)
{
    CanvasItemFixture f;
    auto made = f.builder->createGuiItem (juce::ValueTree ("InOutGainLinkButton"));
    auto set = dynamic_cast<Tessavon::Pellomir::GuiItem&> (*made).getAssetSet();

    // A null asset gives an empty name, so a missing picture fails the comparison instead of
    // dereferencing null.
    const auto nameOf = [] (const Tessavon::Pellomir::Asset::Ptr& asset)
    { return asset == nullptr ? juce::String() : asset->getName(); };

    // In the A set, the off pictures are shifted one state: Normal uses the Click picture, Over
    // the Normal one, and Down the Over one. NormalImageB uses the On Normal picture.
    EXPECT_EQ (nameOf (set->getDefaultAsset ("NormalImageA")), "ButtonLincMeters_Off_Click_svg");
    EXPECT_EQ (nameOf (set->getDefaultAsset ("OverImageA")), "ButtonLincMeters_Off_Normal_svg");
    EXPECT_EQ (nameOf (set->getDefaultAsset ("DownImageA")), "ButtonLincMeters_Off__Over_svg");
    EXPECT_EQ (nameOf (set->getDefaultAsset ("NormalImageB")), "ButtonLincMeters_On_Normal_svg");
}

TEST (CanvasItemFactories, ASliderListSliderDiffersFromASliderOnlyInKind)
{
    CanvasItemFixture f;
    auto slider = Factories::createSlider (*f.builder, juce::ValueTree ("Slider"));
    auto listSlider = Factories::createSliderListSlider (*f.builder, juce::ValueTree ("SliderListSlider"));

    const auto& a = dynamic_cast<Tessavon::Pellomir::GuiItem&> (*slider);
    const auto& b = dynamic_cast<Tessavon::Pellomir::GuiItem&> (*listSlider);
    EXPECT_NE (dynamic_cast<const Tessavon::Pellomir::SliderComponent*> (&a), nullptr);
    EXPECT_NE (dynamic_cast<const Tessavon::Pellomir::SliderListSliderComponent*> (&b), nullptr);
    // Both items offer the same property names; only the expected parameter kind sets them apart.
    EXPECT_EQ (KestraTest::propertyNamesOf (a), KestraTest::propertyNamesOf (b));
    EXPECT_EQ (a.getExpectedParameterKind(), Tessavon::Pellomir::GuiItem::continuousKind);
    EXPECT_EQ (b.getExpectedParameterKind(), Tessavon::Pellomir::GuiItem::listKind);
}

TEST (CanvasItemFactories, AnotherBuilderGetsNoViewAndABadCastForTheRest)
{
    KestraTest::CanvasTestProcessor processor;
    Mavrel::MagicProcessorState state (processor);
    // A plain MagicGUIBuilder, not the canvas builder, that the factories are given.
    Mavrel::MagicGUIBuilder plainBuilder (state);

    // The View factory returns null for this builder instead of throwing.
    EXPECT_EQ (Factories::createView (plainBuilder, juce::ValueTree ("View")), nullptr);

    for (const auto& row : Factories::getRegistrations())
        if (row.type != juce::Identifier ("View"))
            EXPECT_THROW (row.factory (plainBuilder, juce::ValueTree (row.type)), std::bad_cast) << row.type.toString();
}
} // namespace
