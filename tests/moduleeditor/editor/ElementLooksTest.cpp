/*
 * Checks which drawing delegate an element's look picks from its widget kind and style string,
 * first on looks built directly and then on every element of the product's editors. kindOf turns a
 * delegate into a Delegate value by casting, and delegateFor builds a throwaway LAFBase for a kind
 * and style. The table test and the product sweep both compare against delegateFor, so they check
 * the same mapping. Further tests read the linear sliders' insets and sample pixels of a painted
 * switch against the category colours. A probing delegate checks that the delegate is destroyed
 * while its owning look is still intact.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/ButtonListVertical.h"
#include "moduleeditor/editor/ComboBoxLAF.h"
#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "moduleeditor/editor/ToggleLAF.h"
#include "moduleeditor/editor/VerticalSliderLAF.h"
#include "plugin/HaldrinProcessor.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace ElementLooksTest
{
using namespace KestraTest;
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::LAFBase;

// Outcome of classifying a look's delegate; the two knob values tell apart arcs drawn from the
// range start and from its centre, as drawsArcFromStart reports.
enum class Delegate
{
    plain,
    list,
    switches,
    knobFromStart,
    knobFromCentre,
    horizontal,
    vertical
};

Delegate kindOf (const juce::LookAndFeel& delegate)
{
    // The rotary check comes first and splits on drawsArcFromStart; the remaining casts are tried
    // in turn and the first match decides.
    if (const auto* knob = dynamic_cast<const Tessavon::FxRack::SliderLAF::Rotary*> (&delegate))
        return knob->drawsArcFromStart() ? Delegate::knobFromStart : Delegate::knobFromCentre;

    if (dynamic_cast<const VerticalSliderLAF*> (&delegate) != nullptr)
        return Delegate::vertical;

    if (dynamic_cast<const HorizontalSliderLAF*> (&delegate) != nullptr)
        return Delegate::horizontal;

    if (dynamic_cast<const DrawableButtonLAF*> (&delegate) != nullptr)
        return Delegate::switches;

    if (dynamic_cast<const Tessavon::FxRack::ComboBoxLAF*> (&delegate) != nullptr)
        return Delegate::list;

    // A delegate matching none of the casts must be exactly LookAndFeel_V4, not a subclass; a
    // mismatch is recorded as a test failure, but plain is still returned so the caller's own
    // comparison also runs.
    EXPECT_EQ (typeid (delegate), typeid (juce::LookAndFeel_V4));
    return Delegate::plain;
}

Delegate delegateFor (int widgetKind, const juce::String& style)
{
    // The look is a local that dies on return, which is fine because only the enum value leaves;
    // name, slot 0 and the Dynamics colours are fixed so only kind and style vary.
    const LAFBase look (describedElement ("x", widgetKind, 0, style), CategoryColourScheme::forCategory ("Dynamics"));
    return kindOf (look.getDelegate());
}

TEST (ElementLooks, TheDelegateFollowsTheWidgetKindAndStyle)
{
    // The rows pin how styles are read: list and buttonListVertical are exact words and "List"
    // does not match; toggle and button both give switches but toggles does not; CenterFill counts
    // only with knob; a knob word wins over sliderHorizontal; slider words are found inside longer
    // text and regardless of case; a kind number outside the named ones stays plain even with a
    // knob style.
    const struct
    {
        int kind;
        const char* style;
        Delegate expected;
    } cases[] = {
        {ModuleUiElementInfo::list, "", Delegate::list},
        {ModuleUiElementInfo::list, "list", Delegate::list},
        {ModuleUiElementInfo::list, "buttonListVertical", Delegate::plain},
        {ModuleUiElementInfo::list, "List", Delegate::plain},
        {ModuleUiElementInfo::toggle, "", Delegate::switches},
        {ModuleUiElementInfo::toggle, "toggle", Delegate::switches},
        {ModuleUiElementInfo::toggle, "button", Delegate::switches},
        {ModuleUiElementInfo::toggle, "toggles", Delegate::plain},
        {ModuleUiElementInfo::slider, "", Delegate::knobFromStart},
        {ModuleUiElementInfo::slider, "knobCenterFill", Delegate::knobFromCentre},
        {ModuleUiElementInfo::slider, "CenterFill", Delegate::plain},
        {ModuleUiElementInfo::slider, "knob sliderHorizontal", Delegate::knobFromStart},
        {ModuleUiElementInfo::slider, "wideSliderHorizontalLong", Delegate::horizontal},
        {ModuleUiElementInfo::slider, "slidervertical", Delegate::vertical},
        {ModuleUiElementInfo::slider, "valueBox", Delegate::plain},
        {7, "knob", Delegate::plain},
    };

    // The message shows the kind and the quoted style so a failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ (delegateFor (c.kind, c.style), c.expected) << c.kind << " \"" << c.style << "\"";
}

TEST (ElementLooks, LinearDelegatesReadBackTheirInsets)
{
    const auto colours = CategoryColourScheme::forCategory ("Dynamics");
    const LAFBase horizontal (describedElement ("x", ModuleUiElementInfo::slider, 0, "sliderHorizontal"), colours);
    const LAFBase vertical (describedElement ("x", ModuleUiElementInfo::slider, 0, "sliderVertical"), colours);
    // A reference dynamic_cast throws std::bad_cast if the delegate is of another type, so a wrong
    // delegate fails the test here instead of being read as the wrong type.
    auto& h = dynamic_cast<HorizontalSliderLAF&> (horizontal.getDelegate());
    auto& v = dynamic_cast<VerticalSliderLAF&> (vertical.getDelegate());

    // Neither linear look insets its track by half a thumb; each insets by 0.1 only across its
    // direction of travel, Y for horizontal and X for vertical.
    EXPECT_FALSE (h.insetTrackByHalfThumb);
    EXPECT_FLOAT_EQ (h.insetY, 0.1f);
    EXPECT_FLOAT_EQ (h.insetX, 0.0f);
    EXPECT_FALSE (v.insetTrackByHalfThumb);
    EXPECT_FLOAT_EQ (v.insetX, 0.1f);
    EXPECT_FLOAT_EQ (v.insetY, 0.0f);
    // The fill uses the category's second colour, and a width of 396 must give a height of 52.
    EXPECT_EQ (h.getFillColour(), colours.colours[1]);
    EXPECT_EQ (h.getHeightForWidth (396), 52);
    EXPECT_FLOAT_EQ (h.thumbAspect, 1.0f);
}

TEST (ElementLooks, SwitchesTakeTheCategorysColours)
{
    const auto colours = CategoryColourScheme::forCategory ("Delay & Reverb");
    // Guards the assumption the pixel checks rest on: the outline's channels below are compared
    // against this colour's channels.
    ASSERT_EQ (colours.colours[0], juce::Colour (0xff3071d8));
    Tessavon::FxRack::ToggleLAF look (describedElement ("on", ModuleUiElementInfo::toggle, 0), colours);
    juce::ToggleButton button ("on");
    button.setSize (58, 36);

    // Each call sets the state without notifying listeners and paints into a fresh, cleared 58 x
    // 36 image, so no pixels carry over between states; the button is never drawn pressed.
    const auto paint = [&] (bool on, bool highlighted)
    {
        button.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 58, 36, true);
        juce::Graphics g (image);
        look.drawToggleButton (g, button, highlighted, false);
        return image;
    };

    // The 29 x 18 switch sits at (14.5, 9); its handle disc (under the mouse when off, idle when on)
    // is centred 9 units (off) or 20 units (on) from its left, its outline runs along its edges.
    const auto offOver = paint (false, true);
    // Off, the disc centre is at (14.5 + 9, 9 + 18 / 2) = (23.5, 18), so pixel (23, 18) lies
    // inside it and must be exactly the first colour when highlighted.
    EXPECT_EQ (offOver.getPixelAt (23, 18), colours.colours[0]);
    // Pixel (29, 9) is mid-way along the top edge (14.5 + 29 / 2) and is antialiased, so only
    // non-zero alpha and channels within 3 of the first colour are required.
    const auto outline = offOver.getPixelAt (29, 9);
    EXPECT_GT (outline.getAlpha(), 0);
    EXPECT_NEAR (outline.getRed(), 0x30, 3);
    EXPECT_NEAR (outline.getGreen(), 0x71, 3);
    EXPECT_NEAR (outline.getBlue(), 0xd8, 3);

    const auto onNormal = paint (true, false);
    // On, the disc centre moves to 14.5 + 20 = 34.5, so pixel (34, 18) is inside it; disc and
    // outline now take the second colour.
    EXPECT_EQ (onNormal.getPixelAt (34, 18), colours.colours[1]);
    EXPECT_NEAR (onNormal.getPixelAt (29, 9).getBlue(), colours.colours[1].getBlue(), 3);
}

/** A delegate that checks, when it is destroyed, that the look owning it is still whole. */
struct Probe : juce::LookAndFeel_V4
{
    explicit Probe (bool& wholeWhenDeleted)
        : whole (wholeWhenDeleted)
    {
    }

    // Runs as the delegate is destroyed: whole ends true only if an owner was attached and its
    // thumb colour still reads the mark, meaning the owner's colours were still in place.
    ~Probe() override { whole = owner != nullptr && owner->findColour (juce::Slider::thumbColourId) == mark; }

    static inline const juce::Colour mark{0xff123456};
    // Refers to a flag owned by the test, which must outlive the probe because the destructor
    // writes to it.
    bool& whole;
    // Stays null until ProbedLook attaches itself, so a probe that is never attached reports
    // false.
    const juce::LookAndFeel* owner = nullptr;
};

struct ProbedLook : LAFBase
{
    // The probe is handed to LAFBase as its delegate; the mark colour and owner link can only be
    // set after the base is built, and the reference dynamic_cast throws if the base hands back
    // another delegate.
    ProbedLook (bool& wholeWhenDeleted)
        : LAFBase (makeProbe (wholeWhenDeleted))
    {
        setColour (juce::Slider::thumbColourId, Probe::mark);
        dynamic_cast<Probe&> (getDelegate()).owner = this;
    }

    static std::unique_ptr<juce::LookAndFeel> makeProbe (bool& whole) { return std::make_unique<Probe> (whole); }
};

TEST (ElementLooks, TheDelegateGoesFirst)
{
    bool whole = false;
    // Creating and at once resetting runs the look's whole destruction; whole stays false if the
    // probe ran after the owner's colours were gone or never ran.
    std::make_unique<ProbedLook> (whole).reset();
    EXPECT_TRUE (whole);
}

TEST (ElementLooks, TheProductsElementsGetTheLooksTheirStylesName)
{
    // Ties the real editors to the table above: each presented element's delegate must match what
    // delegateFor gives for the same kind and style.
    const auto plugin = makePreparedPlugin();
    int styled = 0;

    for (const auto& [typeId, node] : firstNodeOfEachType (*plugin))
    {
        SCOPED_TRACE (typeId);
        auto editor = openEditor (*node);
        ASSERT_NE (editor, nullptr);

        for (const auto& entry : editor->backend->getUiElements())
        {
            const auto& info = entry.info;

            // Only placed, plain, available and shown elements are checked; those with uiOrder
            // below zero, a custom element, or that are unavailable or hidden are passed over.
            if (info.uiOrder < 0 || info.hasCustomElement || !info.isAvailable || info.isHidden)
                continue;

            SCOPED_TRACE (info.parameterId + " \"" + info.style + "\"");
            auto* look = dynamic_cast<LAFBase*> (&entry.component->getLookAndFeel());

            // A vertical button list's combo box has no LAFBase and is hidden, with buttons
            // standing in for it, as the second loop checks.
            if (info.widgetKind == ModuleUiElementInfo::list && info.style == "buttonListVertical")
            {
                EXPECT_EQ (look, nullptr);
                EXPECT_FALSE (entry.component->isVisible());
                continue;
            }

            ASSERT_NE (look, nullptr);
            EXPECT_EQ (kindOf (look->getDelegate()), delegateFor (info.widgetKind, info.style));
            ++styled;
        }
    }

    // A floor on the count makes sure the sweep really reached many elements instead of passing by
    // skipping them all.
    EXPECT_GT (styled, 60);

    // The tab choices of the saturator and Vott: four buttons standing for the hidden list.
    for (const auto& [typeId, parameterId] :
         {std::pair<const char*, const char*>{"vx_cppfx_saturatorMk2", "saturatorMk2/showTab"},
          {"vx_cppfx_vott", "vott/showTab"}})
    {
        SCOPED_TRACE (typeId);
        // at throws if the type is not among the product's nodes, which fails the test.
        auto editor = openEditor (*firstNodeOfEachType (*plugin).at (typeId));
        auto* box = editor->backend->getParameterComponent (parameterId);
        // Each of these editors must hold exactly one button list, driving the showTab combo box
        // and registered as that parameter's display component.
        ASSERT_EQ (editor->buttonLists.size(), 1);
        auto* list = editor->buttonLists[0];
        EXPECT_NE (dynamic_cast<Tessavon::FxRack::ButtonListVertical*> (list), nullptr);
        EXPECT_EQ (list->getComboBox(), box);
        EXPECT_EQ (list->getNumButtons(), 4);
        EXPECT_EQ (editor->backend->getParameterDisplayComponent (parameterId), list);
        EXPECT_TRUE (list->isVisible());
    }
}
} // namespace ElementLooksTest
