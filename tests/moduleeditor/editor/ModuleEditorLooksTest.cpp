/*
 * Paints the module editor's looks into images and checks chosen pixels, popup options and label
 * settings against fixed colours and sizes. ComboBoxLAF is exercised through BoxFixture, which
 * builds a look from a list element in a given slot plus a five-colour scheme and attaches it to a
 * 110 x 36 box. The same colours feed CircularStepButtonLAF, so each drawn part can be matched to
 * an index of the scheme. The last tests cover the shared font getters and the teardown of every
 * module type's editor. They use a logger probe, and then FailingOnAssertions, to catch a look
 * deleted while a component still uses it.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/CircularStepButtonLAF.h"
#include "moduleeditor/editor/ComboBoxLAF.h"
#include "moduleeditor/editor/ListLAF.h"
#include "parameters/managers/Fonts.h"
#include "plugin/HaldrinProcessor.h"

#include <gtest/gtest.h>

namespace ModuleEditorLooksTest
{
using namespace KestraTest;
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::CircularStepButtonLAF;
using Tessavon::FxRack::ComboBoxLAF;

/** Five colours far apart, so that each one drawn can be told from the others. */
CategoryColourScheme distinctColours()
{
    // Pure red, green, blue, yellow and magenta, at indices 0 to 4.
    return {"Test",
            {juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff), juce::Colour (0xffffff00),
             juce::Colour (0xffff00ff)}};
}

ModuleUiElementInfo listInSlot (int slot)
{
    return describedElement ("mode", ModuleUiElementInfo::list, slot);
}

/** A combo box with the look, three items and the second selected. */
struct BoxFixture
{
    // The slot decides the popup direction in a later test. Items get ids 1 to 3, and id 2, "Two",
    // is selected without notifying anyone.
    explicit BoxFixture (int slot = 0)
        : look (listInSlot (slot), distinctColours())
    {
        box.addItemList ({"One", "Two", "Three"}, 1);
        box.setSelectedId (2, juce::dontSendNotification);
        box.setLookAndFeel (&look);
        // 110 x 36 matches every image the tests paint, so pixel (55, 18) is the centre of the
        // face.
        box.setSize (110, 36);
    }

    // Detaches the look before either member is destroyed. That way no look is ever deleted while
    // a component still refers to it.
    ~BoxFixture() { box.setLookAndFeel (nullptr); }

    ComboBoxLAF look;
    juce::ComboBox box{"mode"};
};

juce::Image paint (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The face as the look draws it, at full or half opacity, over a transparent image. */
juce::Image paintFace (const juce::Drawable& face, float opacity)
{
    // The image starts fully transparent. The expected pixels therefore carry the face's own
    // alpha, scaled by the opacity.
    juce::Image image (juce::Image::ARGB, 110, 36, true);
    juce::Graphics g (image);
    face.drawWithin (g, {0.0f, 0.0f, 110.0f, 36.0f}, juce::RectanglePlacement::stretchToFit, opacity);
    return image;
}

TEST (ModuleEditorLooks, ADisabledBoxShowsItsNormalFaceAtHalfOpacityWhateverItsState)
{
    BoxFixture fixture;
    fixture.box.setEnabled (false);
    // Disabled wins over every state. The face is the normal one before the popup opens and,
    // checked next, while it is open.
    EXPECT_EQ (fixture.look.getFaceFor (fixture.box), fixture.look.getNormalFace());

    fixture.box.showPopup();
    EXPECT_TRUE (fixture.box.isPopupActive());
    EXPECT_EQ (fixture.look.getFaceFor (fixture.box), fixture.look.getNormalFace());
    fixture.box.hidePopup();

    juce::Image drawn (juce::Image::ARGB, 110, 36, true);
    {
        juce::Graphics g (drawn);
        // The button-down flag is passed as true, and the result must still match the plain normal
        // face at half opacity.
        fixture.look.drawComboBox (g, 110, 36, true, 0, 0, 110, 36, fixture.box);
    }
    const auto expected = paintFace (*fixture.look.getNormalFace(), 0.5f);
    EXPECT_EQ (drawn.getPixelAt (55, 18), expected.getPixelAt (55, 18));
    // The centre pixel must be half transparent. This proves the opacity was applied and not only
    // that the right face was chosen.
    EXPECT_NEAR (drawn.getPixelAt (55, 18).getFloatAlpha(), 0.5f, 0.01f);
}

TEST (ModuleEditorLooks, TheOpenPopupShowsTheDownFaceWithTheFirstColourRing)
{
    BoxFixture fixture;
    EXPECT_EQ (fixture.look.getFaceFor (fixture.box), fixture.look.getNormalFace());

    fixture.box.showPopup();
    ASSERT_TRUE (fixture.box.isPopupActive());
    EXPECT_EQ (fixture.look.getFaceFor (fixture.box), fixture.look.getDownFace());

    juce::Image drawn (juce::Image::ARGB, 110, 36, true);
    {
        juce::Graphics g (drawn);
        // The popup is hidden only after drawing, because the look picks its face from the box's
        // live popup state.
        fixture.look.drawComboBox (g, 110, 36, false, 0, 0, 110, 36, fixture.box);
    }
    fixture.box.hidePopup();

    // The ring along the top edge is colour 0; the middle keeps the face's own fill.
    EXPECT_GT (drawn.getPixelAt (55, 0).getRed(), 150);
    EXPECT_LT (drawn.getPixelAt (55, 0).getGreen(), 60);
    EXPECT_EQ (drawn.getPixelAt (55, 18), juce::Colour (0xff2b3840));
}

TEST (ModuleEditorLooks, PopupOptionsOpenOddSlotsUpwards)
{
    using Direction = juce::PopupMenu::Options::PopupDirection;
    // Even slots open downwards and odd slots open upwards. 7 is the highest slot tried.
    const std::pair<int, Direction> cases[] = {{0, Direction::downwards},
                                               {1, Direction::upwards},
                                               {2, Direction::downwards},
                                               {7, Direction::upwards}};

    for (const auto& [slot, direction] : cases)
    {
        BoxFixture fixture (slot);
        juce::Label label;
        EXPECT_EQ (fixture.look.getOptionsForComboBoxPopupMenu (fixture.box, label).getPreferredPopupDirection(),
                   direction)
            << slot;
    }

    BoxFixture fixture (1);
    juce::Label label;
    label.setSize (10, 5);
    const auto options = fixture.look.getOptionsForComboBoxPopupMenu (fixture.box, label);
    // The options point at the box, show and preselect the selected id 2, and match the box's 110
    // width and 36 height. They use one column.
    EXPECT_EQ (options.getTargetComponent(), &fixture.box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    EXPECT_EQ (options.getMinimumWidth(), 110);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 36);
    // A box that no window holds gives no parent component.
    EXPECT_EQ (options.getParentComponent(), nullptr);

    // The window is never added to the desktop. It only gives the box a top-level ancestor.
    juce::DocumentWindow window ("host", juce::Colours::black, 0, false);
    juce::Component content;
    content.addAndMakeVisible (fixture.box);
    window.setContentNonOwned (&content, false);
    // Once the box sits inside the window's content, the popup's parent is that window.
    EXPECT_EQ (fixture.look.getOptionsForComboBoxPopupMenu (fixture.box, label).getParentComponent(), &window);
    // The non-owned content is detached before content and window go out of scope.
    window.clearContentComponent();
}

/** A popup item painted by the look over black. */
juce::Image paintItem (ComboBoxLAF& look, bool highlighted, bool ticked)
{
    // Painted as an active item without a submenu or shortcut, over a black RGB image, so any
    // colour the look draws stands out.
    juce::Image image (juce::Image::RGB, 200, 30, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    look.drawPopupMenuItem (g, {0, 0, 200, 30}, false, true, highlighted, ticked, false, "Item", {}, nullptr, nullptr);
    return image;
}

/** Whether a pixel of the area shows the colour, allowing for the edge smoothing of thin lines. */
bool containsColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    // The allowance of 80 per channel accepts line pixels that smoothing has blended with the
    // black.
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 80; };

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); near (pixel.getRed(), colour.getRed())
                                                            && near (pixel.getGreen(), colour.getGreen())
                                                            && near (pixel.getBlue(), colour.getBlue()))
                return true;

    return false;
}

TEST (ModuleEditorLooks, ATickedItemIsWrittenInColourThreeAndOutlinedOnlyWhenHighlighted)
{
    BoxFixture fixture;
    const auto colours = distinctColours().colours;
    // The outline runs along r = (6, 3, 188, 24); the text sits in the middle.
    const juce::Rectangle<int> outlineRow (20, 2, 160, 2);
    const juce::Rectangle<int> textArea (60, 6, 80, 18);

    const auto tickedHighlighted = paintItem (fixture.look, true, true);
    EXPECT_TRUE (containsColour (tickedHighlighted, colours[0], outlineRow));
    EXPECT_TRUE (containsColour (tickedHighlighted, colours[3], textArea));
    // When ticked, the text switches from colour 2 to colour 3, so colour 2 must be absent.
    EXPECT_FALSE (containsColour (tickedHighlighted, colours[2], textArea));

    const auto tickedPlain = paintItem (fixture.look, false, true);
    EXPECT_FALSE (containsColour (tickedPlain, colours[0], outlineRow));
    EXPECT_TRUE (containsColour (tickedPlain, colours[3], textArea));

    const auto plain = paintItem (fixture.look, false, false);
    EXPECT_TRUE (containsColour (plain, colours[2], textArea));

    juce::Image background (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (background);
        fixture.look.drawPopupMenuBackground (g, 40, 20);
    }
    // Sampled in the middle, so no edge or border smoothing affects the check.
    EXPECT_EQ (background.getPixelAt (20, 10), juce::Colour (0xff334a55));
}

TEST (ModuleEditorLooks, TheBoxTextIsCentredInInterBoldInColourZeroAndLetsClicksThrough)
{
    BoxFixture fixture;
    juce::Label label;
    fixture.look.positionComboBoxText (fixture.box, label);

    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    // The label covers the whole box in the box's own coordinates.
    EXPECT_EQ (label.getBounds(), fixture.box.getLocalBounds());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), distinctColours().colours[0]);
    EXPECT_EQ (label.getFont().getTypefaceName(), "Inter");
    // The font height is 0.72 of the box height, which gives 25.92 for the 36-pixel box.
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 0.72f * 36.0f);
    bool clicks = true, childClicks = true;
    label.getInterceptsMouseClicks (clicks, childClicks);
    // Both flags off: clicks on the text go through to the combo box underneath.
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_EQ (fixture.look.getPopupMenuBorderSizeWithOptions ({}), 2);
}

/** The strongest pixel of an outline drawn over transparency, with its alpha. */
juce::Colour strongestPixel (const juce::Image& image)
{
    // Starts transparent and keeps the first pixel of the highest alpha. A blank image therefore
    // returns transparent black.
    juce::Colour strongest = juce::Colours::transparentBlack;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt (x, y);

    return strongest;
}

juce::Image paintStep (CircularStepButtonLAF& look, juce::ToggleButton& button, bool highlighted)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    look.drawToggleButton (g, button, highlighted, false);
    return image;
}

TEST (ModuleEditorLooks, StepOutlinesAreWhiteOnThePlayingStepAndGreyElsewhere)
{
    std::atomic<int> currentStep{1};
    // currentStep equals 1, the look's first constructor argument. The next paint therefore shows
    // the playing state.
    CircularStepButtonLAF look (1, distinctColours(), &currentStep);
    juce::ToggleButton button;
    button.setSize (40, 40);

    const auto playing = strongestPixel (paintStep (look, button, false));
    EXPECT_EQ (playing.withAlpha ((juce::uint8) 255), juce::Colours::white);

    // -1 matches no step, which leaves the plain and highlighted outlines to compare.
    currentStep = -1;
    const auto highlighted = strongestPixel (paintStep (look, button, true));
    const auto plain = strongestPixel (paintStep (look, button, false));
    EXPECT_EQ (highlighted.withAlpha ((juce::uint8) 255), juce::Colour (0xff808080));
    EXPECT_NEAR (plain.getRed(), 0x80, 2);
    // The plain outline has the same grey, with its alpha about 0xb2 / 255, roughly 0.70 of the
    // highlighted one.
    EXPECT_NEAR ((float) plain.getAlpha() / (float) highlighted.getAlpha(), (float) 0xb2 / 255.0f, 0.02f);

    // An on step is filled with colour 0, or colour 1 under the mouse.
    button.setToggleState (true, juce::dontSendNotification);
    // The centre pixel of the 40 x 40 button lies inside the fill, away from the outline.
    EXPECT_EQ (paintStep (look, button, false).getPixelAt (20, 20), distinctColours().colours[0]);
    EXPECT_EQ (paintStep (look, button, true).getPixelAt (20, 20), distinctColours().colours[1]);
}

TEST (ModuleEditorLooks, FontGettersShareOneFontWhoseCopiesAreIndependent)
{
    using namespace Tessavon::FxRack::Fonts;
    auto inter = getInterBold();
    EXPECT_EQ (inter.getTypefaceName(), "Inter");
    EXPECT_EQ (inter.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (inter.getExtraKerningFactor(), 0.02f);
    EXPECT_FLOAT_EQ (inter.getHeight(), 14.0f);

    // Changing the height of a copy must leave the next getter result at 14.
    inter.setHeight (40.0f);
    EXPECT_FLOAT_EQ (getInterBold().getHeight(), 14.0f);
    // Separate calls still share one typeface object.
    EXPECT_EQ (getInterBold().getTypefacePtr(), getInterBold().getTypefacePtr());

    const auto roboto = getRobotoRegular();
    EXPECT_EQ (roboto.getTypefaceName(), "Roboto");
    EXPECT_FLOAT_EQ (roboto.getExtraKerningFactor(), 0.0f);
}

TEST (ModuleEditorLooks, TearingEditorsDownDeletesNoLookAndFeelInUse)
{
    // The logger hears of a look deleted while a component uses it, so the checks below would fail on one.
    struct Probe : juce::Logger
    {
        void logMessage (const juce::String& message) override { seen << message; }
        juce::String seen;
    } probe;

    // The first block deliberately deletes a look that a component still uses. Seeing "Assertion"
    // in the probe proves such a deletion is caught, so the silent passes below mean something.
    juce::Logger::setCurrentLogger (&probe);
    {
        auto look = std::make_unique<juce::LookAndFeel_V4>();
        juce::Component user;
        user.setLookAndFeel (look.get());
        look.reset();
    }
    juce::Logger::setCurrentLogger (nullptr);
    ASSERT_TRUE (probe.seen.contains ("Assertion"));

    const auto plugin = makePreparedPlugin();
    const FailingOnAssertions logger;

    // Every module type's editor is opened and torn down under FailingOnAssertions. The random
    // lock is switched on first, so teardown happens with the lock buttons in that state.
    for (const auto& [typeId, node] : firstNodeOfEachType (*plugin))
    {
        SCOPED_TRACE (typeId);
        auto editor = openEditor (*node);
        editor->randomLockButton.setToggleState (true, juce::sendNotificationSync);
        editor.reset();
    }

    // A synthetic editor brings the parts that no real module here combines: a vertical button
    // list, a toggle, and a step sequencer with its position source.
    auto steps = describe ({describedElement ("drive", ModuleUiElementInfo::slider, 0),
                            describedElement ("mode", ModuleUiElementInfo::list, 1),
                            describedElement ("on", ModuleUiElementInfo::toggle, 2),
                            describedElement ("step1", ModuleUiElementInfo::toggle, 3)});
    steps.elements.getReference (3).customElement = "circular_step_sequencer";
    steps.elements.getReference (3).hasCustomElement = true;
    steps.elements.getReference (1).style = "buttonListVertical";
    steps.elements.getReference (1).hasStyle = true;
    SyntheticModuleNode node (steps);
    node.addStepPositionSource();
    auto editor = std::make_unique<Tessavon::FxRack::CppFxModuleEditor> (node, nullptr);
    ASSERT_NE (editor->circularStepSequencer, nullptr);
    editor.reset();
}
} // namespace ModuleEditorLooksTest
