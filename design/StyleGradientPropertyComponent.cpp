/*
 * Implements the gradient inspector row and its pop-up editor. The row keeps a working
 * GradientBackground that is parsed from its label's text value. Pressing the label opens a
 * GradientPanel in a call-out box, and the panel points at that same gradient. The type box, angle
 * slider and stop strip change the gradient directly and then send a change message from the
 * colour selector. The row handles that message in changeListenerCallback: it copies the selector
 * colour into the selected stop, writes the whole gradient text to the nodes through setValue, and
 * refreshes. Before the row is destroyed the panel must be detached, because it otherwise points
 * into the row.
 */
#include "design/StyleGradientPropertyComponent.h"

#include "design/MagicGUIBuilder.h"

namespace Mavrel
{
namespace
{
constexpr int gradientPanelWidth = 360;
constexpr int gradientPanelHeight = 600;
constexpr float hitDistance = 3.0f;
constexpr float degreesPerRadian = 57.29578f;
constexpr float radiansPerDegree = 0.017453292f;
constexpr float stripAngle = 4.712389f; // 270 degrees: positions run from left to right
constexpr float markerShade = 0.71428573f;

using Stops = std::map<float, juce::Colour>;

// Steps index places from the first stop in position order. The index must lie in [0, size] for
// the iterator to be valid.
Stops::iterator stopAt (Stops& stops, int index)
{
    return std::next (stops.begin(), index);
}

// Gives the rank of position among the sorted keys. If position is not a key, find returns end and
// the result equals the stop count.
int indexOf (const Stops& stops, float position)
{
    return (int) std::distance (stops.begin(), stops.find (position));
}

// Scales each RGB channel by markerShade and forces full alpha, giving the darker band around a
// stop marker.
juce::Colour darker (juce::Colour colour)
{
    const auto shade = [] (juce::uint8 channel) { return (juce::uint8) ((float) channel * markerShade); };
    return juce::Colour (shade (colour.getRed()), shade (colour.getGreen()), shade (colour.getBlue()),
                         (juce::uint8) 255);
}

} // namespace

//==============================================================================
StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::GradientStopSelect (GradientPanel& ownerToUse)
    : owner (ownerToUse)
{
}

// Converts each stop position to pixels by multiplying it by the strip width. For example, with
// width 200 a stop at 0.5 sits at 100, so x values 98 to 102 hit it. The map is iterated in
// ascending position order, so when markers overlap the leftmost one wins.
int StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::findStopAt (int x) const
{
    const auto width = (float) getWidth();
    int index = 0;
    for (const auto& [position, colour] : owner.getGradient().stops)
    {
        if (std::abs ((float) x - position * width) < hitDistance)
            return index;
        ++index;
    }
    return -1;
}

float StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::positionAt (int x) const
{
    // Clamping pins drags and double-clicks past either edge to position 0 or 1.
    return juce::jlimit (0.0f, 1.0f, (float) x / (float) getWidth());
}

void StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (findStopAt (event.x) >= 0 ? juce::MouseCursor::LeftRightResizeCursor
                                              : juce::MouseCursor::NormalCursor);
}

void StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::mouseDown (const juce::MouseEvent& event)
{
    const auto hit = findStopAt (event.x);
    // A miss stores -1, so a drag that starts off any marker is ignored.
    dragIndex = hit;
    if (hit >= 0)
    {
        selectedIndex = hit;
        // A pressed stop becomes the selected one and its colour is loaded into the selector.
        owner.selector.setCurrentColour (stopAt (owner.getGradient().stops, hit)->second);
    }
    repaint();
}

void StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::mouseDrag (const juce::MouseEvent& event)
{
    auto& stops = owner.getGradient().stops;
    // Index 0, the first stop, cannot be moved, and neither can a miss (-1).
    if (dragIndex < 1 || dragIndex >= (int) stops.size())
        return;

    const auto position = positionAt (event.x);
    const auto dragged = stopAt (stops, dragIndex);
    const auto colour = dragged->second;
    // Stops are keyed by position, so a move erases the stop and reinserts its colour under the
    // new key. A stop already at that exact position is overwritten.
    stops.erase (dragged);
    stops[position] = colour;

    // The moved stop can change rank. For example, with stops 0, 0.3, 0.6 and 1, dragging the stop
    // at 0.3 to 0.8 makes its index 2.
    dragIndex = selectedIndex = indexOf (stops, position);
    // The change message reaches the row's changeListenerCallback, which writes the gradient text
    // back to the nodes.
    owner.selector.sendChangeMessage();
    repaint();
}

void StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::mouseUp (const juce::MouseEvent&)
{
    dragIndex = -1;
    repaint();
}

void StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::mouseDoubleClick (const juce::MouseEvent& event)
{
    auto& stops = owner.getGradient().stops;
    const auto hit = findStopAt (event.x);

    if (hit >= 0)
    {
        // The first and last stops cannot be removed, so a gradient with at least two stops keeps
        // at least two.
        if (hit == 0 || hit >= (int) stops.size() - 1)
            return;

        stops.erase (stopAt (stops, hit));
        // After an erase the old index may name a different stop or none, so the selection returns
        // to the first stop.
        selectedIndex = 0;
    }
    else
    {
        const auto position = positionAt (event.x);
        // A double-click on empty strip adds a stop there with a fixed colour and selects it.
        stops[position] = juce::Colour (0xffff0000);
        selectedIndex = indexOf (stops, position);
    }

    owner.selector.sendChangeMessage();
    repaint();
}

void StyleGradientPropertyComponent::GradientPanel::GradientStopSelect::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Paints a copy of the gradient forced to linear at stripAngle, so the strip shows the stops
    // left to right whatever type and angle are being edited.
    auto strip = owner.getGradient();
    strip.type = GradientBackground::linear;
    strip.angle = stripAngle;

    if (strip.stops.size() >= 2)
    {
        const juce::Graphics::ScopedSaveState state (g);
        strip.setupGradientFill (getLocalBounds().toFloat(), g);
        // The fill starts 5 pixels down, while the markers below span the full height.
        g.fillRect (0, 5, width, juce::jmax (0, height - 5));
    }

    int index = 0;
    for (const auto& [position, colour] : strip.stops)
    {
        // The x position is clamped to width - 1, so a stop at 1.0 stays inside the strip.
        const auto x = juce::jmin (juce::roundToInt ((float) width * position), width - 1);
        const auto selected = index++ == selectedIndex;

        // Each marker is a darker band 3 pixels wide (5 when selected) with an opaque line of the
        // stop colour 1 pixel wide (2 when selected) in its centre.
        g.setColour (darker (colour));
        g.fillRect (selected ? x - 2 : x - 1, 0, selected ? 5 : 3, height);
        g.setColour (colour.withAlpha ((juce::uint8) 255));
        g.fillRect (x, 0, selected ? 2 : 1, height);
    }
}

//==============================================================================
StyleGradientPropertyComponent::GradientPanel::GradientPanel (GradientBackground& gradientToEdit)
    : gradient (&gradientToEdit)
{
    // Item ids start at 1 because a ComboBox id of 0 means nothing is selected, so the id is the
    // type plus 1.
    typeBox.addItemList ({"None", "linear", "radial"}, 1);
    addAndMakeVisible (typeBox);
    typeBox.setSelectedId (gradient->type + 1, juce::dontSendNotification);
    typeBox.onChange = [this]
    {
        const auto type = typeBox.getSelectedId() - 1;
        // Id 0 gives -1 and is ignored, but the change message is still sent.
        if (type >= GradientBackground::none && type <= GradientBackground::radial)
            gradient->type = type;
        selector.sendChangeMessage();
    };

    angleSlider.setRange (0.0, 360.0, 1.0);
    angleSlider.setTextValueSuffix (juce::String::fromUTF8 ("\xc2\xb0"));
    addAndMakeVisible (angleSlider);
    // The gradient stores its angle in radians, while the slider shows degrees.
    angleSlider.setValue (gradient->angle * degreesPerRadian, juce::sendNotificationAsync);
    angleSlider.onValueChange = [this]
    {
        gradient->angle = (float) angleSlider.getValue() * radiansPerDegree;
        selector.sendChangeMessage();
    };

    if (!gradient->stops.empty())
        selector.setCurrentColour (gradient->stops.begin()->second, juce::dontSendNotification);

    addAndMakeVisible (closeButton);
    addAndMakeVisible (selector);
    addAndMakeVisible (stopSelect);
    closeButton.onClick = [this] { dismissCallOutBoxOf (*this); };

    setSize (gradientPanelWidth, gradientPanelHeight);
}

void StyleGradientPropertyComponent::GradientPanel::detachFromRow()
{
    // Copies the gradient and repoints to the copy, so a panel still open after its row is gone
    // edits only its own data.
    detachedCopy = *gradient;
    gradient = &detachedCopy;
}

void StyleGradientPropertyComponent::GradientPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffc0c0c0));
    // This caption fills the 20% of the width left of the angle slider.
    g.drawFittedText ("angle:", 0, 24, juce::roundToInt (0.2f * (float) getWidth()), 24, juce::Justification::right, 1);
}

void StyleGradientPropertyComponent::GradientPanel::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The layout runs top to bottom: a 24-pixel row with the type box and the square close button,
    // a 24-pixel angle row, the selector, and a strip of up to 30 pixels inset 5 pixels at each
    // side. In a short panel the rows shrink in that order.
    const auto h1 = juce::jmin (height, 24);
    const auto b = juce::jmin (width, 24);
    closeButton.setBounds (width - b, 0, b, h1);
    typeBox.setBounds (0, 0, width - b, h1);

    const auto h2 = juce::jmin (height - h1, 24);
    angleSlider.setBounds (juce::roundToInt (0.2f * (float) width), h1,
                           juce::jmax (0, juce::roundToInt (0.72f * (float) width)), h2);

    const auto h3 = juce::jmin (height - h1 - h2, 30);
    stopSelect.setBounds (5, height - h3, juce::jmax (0, width - 10), h3);
    selector.setBounds (0, h1 + h2, width, height - h1 - h2 - h3);
}

//==============================================================================
StyleGradientPropertyComponent::StyleGradientPropertyComponent (MagicGUIBuilder& builderToUse,
                                                                const SettableProperty& record,
                                                                juce::ValueTree& nodeToEdit)
    : StylePropertyComponent (builderToUse, record, nodeToEdit)
{
    auto newLabel = std::make_unique<juce::Label>();
    // The raw pointer stays usable after ownership of the label moves into editor.
    label = newLabel.get();
    label->setEditable (true, false, false);
    addAndMakeVisible (*label);
    // Listening to the text value makes valueChanged reparse the working gradient whenever the
    // label text changes.
    label->getTextValue().addListener (this);
    label->onTextChange = [this] { textEdited(); };
    // Ownership of the label moves into editor, which the base class sizes and shows or hides.
    editor = std::move (newLabel);

    mouseLambdas.onMouseDown = [this] (const juce::MouseEvent&) { openPanel(); };
    mouseLambdas.attachTo (*label);
}

StyleGradientPropertyComponent::~StyleGradientPropertyComponent()
{
    // Tears down in order: stop listening so later panel messages do not reach this row, detach so
    // the panel no longer points into this row's gradient, then close the box.
    label->getTextValue().removeListener (this);

    if (auto* open = panel.getComponent())
    {
        open->selector.removeChangeListener (this);
        open->detachFromRow();
        dismissCallOutBoxOf (*open);
    }
}

void StyleGradientPropertyComponent::updateEditor()
{
    const auto value = refreshOrigin();
    // Detaches the text value from any shared Value before the new text is set. Setting the text
    // also updates the text value, which feeds valueChanged.
    label->getTextValue().referTo (juce::Value());
    // Shows "Mixed" when the edited nodes disagree; otherwise it shows the resolved value as text.
    label->setText (isMixed ? juce::String ("Mixed") : value.toString(), juce::dontSendNotification);
    repaint();
}

void StyleGradientPropertyComponent::valueChanged (juce::Value& value)
{
    gradient.parse (value.toString(), builder.getStylesheet());
}

void StyleGradientPropertyComponent::textEdited()
{
    // Detaching the label's text value during a refresh empties the label: not an edit.
    if (isRefreshing)
        return;

    // Writes the typed text to every node, then re-reads the resolved value into the label.
    setValue (label->getTextValue().toString());
    refresh();
}

void StyleGradientPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* open = panel.getComponent())
    {
        // The bounds check covers a selection that no longer names a stop. The selected stop
        // receives the selector colour on every message, including messages from type, angle or
        // drag edits.
        const auto index = open->stopSelect.selectedIndex;
        if (juce::isPositiveAndBelow (index, (int) gradient.stops.size()))
        {
            std::next (gradient.stops.begin(), index)->second = open->selector.getCurrentColour();
            open->stopSelect.repaint();
        }
    }

    // The whole gradient is serialised and written, so each panel edit replaces the property text
    // on all nodes.
    setValue (gradient.toString());
    refresh();
}

void StyleGradientPropertyComponent::openPanel()
{
    // The panel edits the row's own gradient member. The SafePointer becomes null once the
    // call-out box deletes the panel.
    auto newPanel = std::make_unique<GradientPanel> (gradient);
    newPanel->selector.addChangeListener (this);
    panel = newPanel.get();

    juce::CallOutBox::launchAsynchronously (std::move (newPanel), getScreenBounds(), nullptr);
}

void StyleGradientPropertyComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The label starts at half the width, with a square remove button of side min(rest, height) at
    // its right. For example, width 200 and height 25 give half 100, rest 99 and size 25: the
    // label spans 100 to 174 and the button spans 174 to 199.
    const auto half = width / 2;
    const auto rest = juce::jmax (0, juce::jmax (0, width - 2) - half + 1);
    const auto size = juce::jmin (rest, height);

    removeButton.setBounds (half + rest - size, 1, size, juce::jmax (0, height - 2));
    label->setBounds (half, 1, rest - size, juce::jmax (0, height - 2));
}
} // namespace Mavrel
