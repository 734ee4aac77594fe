/*
 * Edits a colour property through a label that previews the colour as its background, a call-out
 * colour selector opened by clicking the label, and a palette menu that writes "$name" references.
 * Typed and picked text is normalised to "#AARRGGBB" before it is stored, while palette references
 * and text that is not hex pass through. The selector reports picks through the change-listener
 * callback, and the destructor detaches from any panel still open.
 */
#include "design/StyleColourPropertyComponent.h"

#include "design/MagicGUIBuilder.h"

namespace Mavrel
{
namespace
{
constexpr int panelWidth = 300;
constexpr int panelHeight = 500;
constexpr int closeButtonSize = 20;
} // namespace

StyleColourPropertyComponent::ColourPanel::ColourPanel (juce::Colour colour)
{
    addAndMakeVisible (closeButton);
    addAndMakeVisible (selector);
    selector.setCurrentColour (colour, juce::dontSendNotification);
    closeButton.onClick = [this] { dismissCallOutBoxOf (*this); };
    setSize (panelWidth, panelHeight);
}

void StyleColourPropertyComponent::ColourPanel::resized()
{
    // The close button takes a strip at most 20 pixels high at the top, and the selector fills the
    // rest.
    const auto top = juce::jmin (getHeight(), closeButtonSize);
    closeButton.setBounds (getWidth() - closeButtonSize, 0, closeButtonSize, top);
    selector.setBounds (0, top, getWidth(), getHeight() - top);
}

//==============================================================================
StyleColourPropertyComponent::StyleColourPropertyComponent (MagicGUIBuilder& builderToUse,
                                                            const SettableProperty& record, juce::ValueTree& nodeToEdit)
    : StylePropertyComponent (builderToUse, record, nodeToEdit)
{
    auto newLabel = std::make_unique<juce::Label>();
    label = newLabel.get();
    label->setEditable (true, false, false);
    addAndMakeVisible (*label);
    // Listening to the text value keeps the preview in step with every change of the label's text.
    label->getTextValue().addListener (this);
    label->onTextChange = [this] { textEdited(); };
    editor = std::move (newLabel);

    paletteButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    paletteButton.onClick = [this] { showPaletteMenu(); };

    mouseLambdas.onMouseEnter = [this] (const juce::MouseEvent&) { label->repaint(); };
    mouseLambdas.onMouseExit = [this] (const juce::MouseEvent&) { label->repaint(); };
    // Mouse events come through MouseLambdas attached to the label, so a press on the label opens
    // the selector, and entering or leaving it repaints it.
    mouseLambdas.onMouseDown = [this] (const juce::MouseEvent&) { openPanel(); };
    mouseLambdas.attachTo (*label);
}

StyleColourPropertyComponent::~StyleColourPropertyComponent()
{
    label->getTextValue().removeListener (this);

    if (auto* open = panel.getComponent())
    {
        // Stops the selector's callbacks from reaching this row before its box is closed.
        open->selector.removeChangeListener (this);
        dismissCallOutBoxOf (*open);
    }
}

//==============================================================================
juce::String StyleColourPropertyComponent::normaliseColourText (const juce::String& text)
{
    auto result = text.trim();
    // Empty text and palette references starting with "$" come back only trimmed.
    if (result.isEmpty() || result.startsWithChar ('$'))
        return result;

    if (result.startsWithIgnoreCase ("0x"))
        result = result.substring (2);
    if (result.startsWithChar ('#'))
        result = result.substring (1);

    result = result.removeCharacters (" \t\n\r");

    // Text that is not hex comes back with its prefix and whitespace removed.
    if (!result.containsOnly ("0123456789abcdefABCDEF"))
        return result;

    // Six digits gain an opaque alpha, so "#ff8800" becomes "#FFFF8800"; lengths other than six or
    // eight come back without the "#".
    if (result.length() == 6)
        result = "FF" + result;

    return result.length() == 8 ? "#" + result.toUpperCase() : result;
}

juce::Colour StyleColourPropertyComponent::contrastingTextColour (juce::Colour background)
{
    const auto r = background.getFloatRed();
    const auto g = background.getFloatGreen();
    const auto b = background.getFloatBlue();
    // Perceived brightness from weighted squared channels, where 0.5 or more gets black text; pure
    // red gives sqrt(0.241), about 0.49, so its text is white.
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness >= 0.5f ? juce::Colours::black : juce::Colours::white;
}

void StyleColourPropertyComponent::showPreview (const juce::String& normalisedText)
{
    const auto background = builder.getStylesheet().parseColour (normalisedText);
    label->setColour (juce::Label::backgroundColourId, background);
    label->setColour (juce::Label::textColourId, contrastingTextColour (background));
    label->repaint();
}

void StyleColourPropertyComponent::updateEditor()
{
    const auto value = refreshOrigin();
    label->getTextValue().referTo (juce::Value());

    if (isMixed)
    {
        label->setText ("Mixed", juce::dontSendNotification);
        const auto background = findInspectorColour (inspectorBackgroundColourId);
        label->setColour (juce::Label::backgroundColourId, background);
        label->setColour (juce::Label::textColourId, contrastingTextColour (background));
    }
    else
    {
        label->setText (value.toString(), juce::dontSendNotification);
        auto shown = label->getText().trim();
        if (shown.isEmpty())
            shown = value.toString().trim();
        showPreview (normaliseColourText (shown));
    }

    repaint();
}

void StyleColourPropertyComponent::textEdited()
{
    if (isRefreshing)
        return;

    const auto typed = label->getText();
    const auto normalised = normaliseColourText (typed);
    setValue (normalised);

    // The label shows the normalised text without a notification, so onTextChange doesn't run
    // again.
    if (typed != normalised)
        label->setText (normalised, juce::dontSendNotification);

    refresh();
}

void StyleColourPropertyComponent::valueChanged (juce::Value& value)
{
    showPreview (normaliseColourText (value.toString()));
}

void StyleColourPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);
    if (selector == nullptr)
        return;

    // The selector's colour is already opaque when it shows no alpha channel.
    setValue (selector->getCurrentColour().toDisplayString (true));
    refresh();
}

void StyleColourPropertyComponent::mouseDown (const juce::MouseEvent&)
{
    openPanel();
}

void StyleColourPropertyComponent::openPanel()
{
    auto colour = juce::Colours::black;
    // An empty label opens the selector on black.
    if (label->getText().isNotEmpty())
        colour = builder.getStylesheet().parseColour (normaliseColourText (label->getText()));

    auto newPanel = std::make_unique<ColourPanel> (colour);
    newPanel->selector.addChangeListener (this);
    // launchAsynchronously takes ownership of the panel; the row keeps only the pointer in panel.
    panel = newPanel.get();

    juce::CallOutBox::launchAsynchronously (std::move (newPanel), getScreenBounds(), nullptr);
}

void StyleColourPropertyComponent::showPaletteMenu()
{
    juce::PopupMenu menu;
    const auto& palette = builder.getStylesheet().getCurrentPalette();

    for (int i = 0; i < palette.getNumProperties(); ++i)
    {
        const auto name = palette.getPropertyName (i).toString();
        menu.addItem (name,
                      [safeLabel = SafePointer<juce::Label> (label), name]
                      {
                          // Setting the text with a notification runs onTextChange, so the
                          // reference is normalised and stored like typed text.
                          if (safeLabel != nullptr)
                              safeLabel->setText ("$" + name, juce::sendNotification);
                      });
    }

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&paletteButton));
}

void StyleColourPropertyComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    const auto half = width / 2;
    // Controls take the right half of the row; with width 200 and height 24, half is 100, rest is
    // 99 and the button size is 18, so the remove button sits at x 182 with width 16 and the label
    // starts at x 100 with width 81, both 20 high from y 2.
    const auto rest = juce::jmax (0, juce::jmax (0, width - 2) - half + 1);

    // Rows under 18 pixels high use a fixed 14-pixel button, and the button never exceeds the
    // right half's share.
    auto buttonSize = height - 2 < 16 ? 14 : juce::jmin (juce::jmax (height - 2, 0), 20) - 2;
    buttonSize = juce::jmin (buttonSize, rest);

    const auto controlHeight = juce::jmax (height - 2, 2) - 2;
    removeButton.setBounds (half + rest - buttonSize + 1, 2, juce::jmax (buttonSize, 2) - 2, controlHeight);
    label->setBounds (half, 2, juce::jmax (0, rest - buttonSize), controlHeight);
}
} // namespace Mavrel
