/*
 * Builds a canvas item around a drawable button with eight state pictures, taken from the item's
 * asset set or cut from a filmstrip, and a caption from the bound parameter's value text or the
 * node's text. updateParameter binds the button either through a toggle attachment from the canvas
 * state, or, for a hold-only button macro, through a hold attachment driven by the button's
 * holdCallback; a value-text attachment also feeds updateText. A bound macro reports type and
 * settings changes through macroChanged, which rebinds on the message thread, and its deletion
 * drops every binding. updateStateImages rebuilds the pictures when the look-and-feel, the assets
 * or the hold mode change.
 */
#include "canvas/items/ButtonComponentBase.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ParameterProperty.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

#include <array>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
using StateImages = std::array<std::unique_ptr<juce::Drawable>, 8>;

const juce::String textGroup{"Text"};
const juce::String textColourOnKey{"text-colour-on"};
const juce::String textColourOverKey{"text-colour-over"};
// Items whose recorded version is at least this value get a zero edge indent; older ones keep the
// button's default indent.
constexpr int firstUnindentedVersion = 7694;

std::unique_ptr<juce::Drawable> copyOf (const juce::Drawable* drawable)
{
    // Gives null for a null drawable instead of calling through it.
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

/** Fills an empty state from the first of the others that has a drawable. */
void fillFrom (StateImages& images, int state, std::initializer_list<int> sources)
{
    // A state that already has a drawable is never replaced; the sources are tried in the order
    // given, and the first non-null one wins.
    if (images[(size_t) state] != nullptr)
        return;

    for (const auto source : sources)
        if (images[(size_t) source] != nullptr)
        {
            images[(size_t) state] = images[(size_t) source]->createCopy();
            return;
        }
}

void copyState (StateImages& images, int state, int source)
{
    // Unlike fillFrom, this replaces a state that is already filled, and it leaves the state as it
    // is when the source is empty.
    if (images[(size_t) source] != nullptr)
        images[(size_t) state] = images[(size_t) source]->createCopy();
}
} // namespace

const juce::StringArray& ButtonComponentBase::getStateSlots()
{
    // The order matches the state numbers 0 to 7 that getStateImage and updateStateImages index
    // with.
    static const juce::StringArray slots{"NormalImageA", "OverImageA", "DownImageA", "DisabledImageA",
                                         "NormalImageB", "OverImageB", "DownImageB", "DisabledImageB"};
    return slots;
}

ButtonComponentBase::ButtonComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , fontInfo (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
{
    // Two pictures give the A (off) and B (on) slot sets.
    buttonAssets = createAssetSet (AssetSet::firstPicture | AssetSet::secondPicture, "Assets");

    if (getVersionAdded() >= firstUnindentedVersion)
        button.setEdgeIndent (0);

    addAndMakeVisible (button);
    // Turned off again by makeMomentary.
    button.setClickingTogglesState (true);
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);

    addColourEntry (textColourOnKey, juce::DrawableButton::textColourOnId, juce::Colour (0xffffffff), "Colour On",
                    textGroup);
    addColourEntry (CanvasIds::textColourOff.toString(), juce::DrawableButton::textColourId, juce::Colour (0xccffffff),
                    "Colour Off", textGroup);
    addColourEntry (textColourOverKey, DrawableButton::textColourOverId, {}, "Colour Over", textGroup);

    // The disabled slots have no built-in default; updateStateImages fills them from other states.
    buttonAssets->setBuiltInDefaults ({{"NormalImageA", "Button_Default_Off_Normal_svg"},
                                       {"OverImageA", "Button_Default_Off_Hover_svg"},
                                       {"DownImageA", "Button_Default_Off_Click_svg"},
                                       {"NormalImageB", "Button_Default_On_Normal_svg"},
                                       {"OverImageB", "Button_Default_On_Hover_svg"},
                                       {"DownImageB", "Button_Default_On_Click_svg"}});
    expectedParameterKind = buttonKind;
    buttonAssets->setSlotLabels (AssetSet::appendOnStateNames ({"Off", "Off Over", "Off Down", "Off Disabled"}));
    // The images are built last, after the asset set and its defaults exist.
    button.addListener (this);
    updateStateImages();
}

ButtonComponentBase::~ButtonComponentBase()
{
    // The hold is released while holdAttachment and holdCallback still exist; they are cleared
    // only further down.
    button.releaseHold();
    // Leaving the macro's type listeners first means no macroChanged reaches an object that is
    // being torn down.
    leaveBoundMacro();
    button.removeListener (this);
    valueTextAttachment.reset();
    holdAttachment.reset();
    buttonAttachment.reset();
    button.holdCallback = nullptr;
}

void ButtonComponentBase::makeMomentary (std::initializer_list<std::pair<const char*, const char*>> defaultPictures)
{
    button.setClickingTogglesState (false);
    // The toggle's set leaves assetSets before the replacement with only the first picture (the
    // off slots) is made.
    assetSets.removeObject (buttonAssets.get());
    buttonAssets = createAssetSet (AssetSet::firstPicture, "Assets");
    buttonAssets->setBuiltInDefaults (defaultPictures);
}

//==============================================================================
void ButtonComponentBase::lookAndFeelChanged()
{
    updateStateImages();
}

void ButtonComponentBase::resized()
{
    GuiItem::resized();
    updateFont();
}

std::vector<Mavrel::SettableProperty> ButtonComponentBase::getSettableProperties() const
{
    return createSettableProperties (*this, true, true);
}

std::vector<Mavrel::SettableProperty> ButtonComponentBase::createSettableProperties (const ButtonComponentBase& item,
                                                                                     bool withAssets, bool withDrawText)
{
    auto properties = item.GuiItem::getSettableProperties();
    const auto& node = item.getConfigNode();

    properties.push_back (createParameterProperty (item));

    const auto& sets = item.getAssetSets();
    // While the node has a parent and a filmstrip is in use, the asset pickers are hidden, except
    // while properties are being applied.
    const auto showsFilmstrip = item.usesFilmstrip() && node.getParent().isValid() && !item.isApplyingProperties();

    // Only the first asset set contributes pickers.
    if (withAssets && !sets.isEmpty() && sets.getFirst() != nullptr && !showsFilmstrip)
        sets.getFirst()->appendSettableProperties (properties, node);

    if (withDrawText && item.canDrawText())
    {
        Property drawText (node, CanvasIds::drawText, Property::toggle, item.defaultDrawText(), {});
        drawText.group = textGroup;
        properties.push_back (std::move (drawText));
    }

    item.fontInfo.appendSettableProperties (properties, textGroup);
    return properties;
}

juce::String ButtonComponentBase::getPropertyDisplayName (const juce::String& propertyName) const
{
    // Only a button that neither toggles on click nor is toggleable renames this entry.
    if (propertyName == CanvasIds::textColourOff.toString() && !button.getClickingTogglesState()
        && !button.isToggleable())
        return "Text Colour";

    return GuiItem::getPropertyDisplayName (propertyName);
}

bool ButtonComponentBase::isPropertyVisible (const juce::String& propertyName) const
{
    // Every key except the on colour is visible; the on colour is visible only when the button is
    // toggleable.
    return propertyName != textColourOnKey || button.isToggleable();
}

void ButtonComponentBase::update (const juce::Identifier& property)
{
    // A picture key is handled entirely by the asset set, and nothing else runs.
    if (updateAssetFromProperty (buttonAssets, property, {}))
        return;

    if (property == CanvasIds::drawText || property == CanvasIds::text)
    {
        updateText();
    }
    else if (property == CanvasIds::property)
    {
        const auto path = getStyleProperty (CanvasIds::property).toString();
        // An empty path refers the toggle state to a fresh, unshared Value, so the button stops
        // following the previous state path.
        button.getToggleStateValue().referTo (path.isNotEmpty() ? getCanvasState().getPropertyAsValue (path)
                                                                : juce::Value());
    }
    else if (!fontInfo.handlePropertyChange (property))
    {
        // A key that neither the branches above nor the font handled restyles the item.
        configureStyle();
    }
}

//==============================================================================
void ButtonComponentBase::updateText()
{
    // Value text wins over "text"; for example, a bound parameter reading "On" replaces the node's
    // caption.
    const auto text = valueText.isNotEmpty() ? valueText : getStyleProperty (CanvasIds::text).toString();
    // While DrawText is off the caption is empty, though the font is still updated.
    setCaption (drawsText() ? text : juce::String());
    updateFont();
}

bool ButtonComponentBase::drawsText() const
{
    return (bool) getStyleProperty (CanvasIds::drawText, inheritsStyleProperties());
}

void ButtonComponentBase::setCaption (const juce::String& caption)
{
    if (caption == button.getButtonText())
        return;

    button.setButtonText (caption);
    button.repaint();
}

void ButtonComponentBase::updateFont()
{
    auto area = button.getImageBounds();

    // An empty image area, for example before any image is set, falls back to the whole button.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        area = button.getLocalBounds().toFloat();

    // The area is truncated to whole pixels before the font is sized.
    button.setCaptionFont (fontInfo.createFont ((int) area.getWidth(), (int) area.getHeight()),
                           fontInfo.getJustification());
}

//==============================================================================
void ButtonComponentBase::dropBindings()
{
    // The value-text attachment and the macro subscription are left alone; the callers clear those
    // themselves.
    button.releaseHold();
    buttonAttachment.reset();
    holdAttachment.reset();
    button.holdCallback = nullptr;
    button.holdReadBack = nullptr;
}

void ButtonComponentBase::leaveBoundMacro()
{
    if (auto* macro = boundMacro.get())
        macro->removeTypeListener (this);

    boundMacro = nullptr;
}

void ButtonComponentBase::updateParameter (const juce::String& parameterId)
{
    // Everything from the previous binding goes before the lookup, so an unknown id leaves the
    // button unbound and showing only "text".
    dropBindings();
    valueTextAttachment.reset();
    valueText = {};

    if (button.isHoldOnly())
        button.setHoldOnly (false);

    leaveBoundMacro();

    auto* parameter = getCanvasState().getParameter (parameterId);

    if (parameter == nullptr)
    {
        updateText();
        return;
    }

    // Only a macro gets a type listener, so later type or settings changes rebind through
    // macroChanged.
    if (auto* macro = dynamic_cast<MacroParameter*> (parameter))
    {
        boundMacro = macro;
        macro->addTypeListener (this);
    }

    updateButtonAttachment (*parameter);

    // Converts the real value to 0 to 1 before asking for text; sendInitialUpdate sets the caption
    // at once.
    valueTextAttachment = std::make_unique<juce::ParameterAttachment> (
        *parameter,
        [this, parameter] (float value)
        {
            valueText = parameter->getText (parameter->convertTo0to1 (value), 0);
            updateText();
        },
        nullptr);
    valueTextAttachment->sendInitialUpdate();
}

void ButtonComponentBase::updateButtonAttachment (juce::RangedAudioParameter& parameter)
{
    dropBindings();

    auto* macro = dynamic_cast<MacroParameter*> (&parameter);
    // Only a button-type macro set to hold-only holds; a host parameter always gets the toggle
    // binding.
    const auto hold = macro != nullptr && macro->getType() == MacroParameter::button && macro->isButtonHoldOnly();

    if (hold != button.isHoldOnly())
        button.setHoldOnly (hold);

    // Rebuilt after the hold flag changes, since hold mode replaces the down pictures.
    updateStateImages();

    if (hold)
    {
        holdAttachment = std::make_unique<juce::ParameterAttachment> (
            parameter, [this] (float value) { button.setToggleState (value >= 0.5f, juce::dontSendNotification); },
            nullptr);

        // The weak reference skips the write once the macro is deleted; pressed writes 1 and
        // released writes 0, mapped into the macro's range.
        button.holdCallback = [this, weakMacro = juce::WeakReference<MacroParameter> (macro)] (bool isDown)
        {
            if (holdAttachment != nullptr && weakMacro != nullptr)
                holdAttachment->setValueAsCompleteGesture (weakMacro->convertFrom0to1 (isDown ? 1.0f : 0.0f));
        };

        // Re-sends the macro's current value so the toggle state matches it again.
        button.holdReadBack = [this]
        {
            if (holdAttachment != nullptr)
                holdAttachment->sendInitialUpdate();
        };

        holdAttachment->sendInitialUpdate();
        return;
    }

    buttonAttachment = getCanvasState().createButtonAttachment (parameter.getParameterID(), button);

    // When the canvas state gives no attachment, the button stays unbound.
    if (buttonAttachment != nullptr)
        buttonAttachment->sendInitialUpdate();
}

void ButtonComponentBase::macroChanged (MacroParameter* macro)
{
    // Calls from any macro other than the bound one are ignored.
    if (macro == nullptr || macro != boundMacro.get())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        rebindToMacro (*macro);
        return;
    }

    // Off the message thread the rebind is posted; it runs only if the item and the macro both
    // still exist and the macro is still the bound one.
    juce::MessageManager::callAsync (
        [item = juce::Component::SafePointer<ButtonComponentBase> (this),
         weakMacro = juce::WeakReference<MacroParameter> (macro)]
        {
            if (item != nullptr && weakMacro != nullptr && weakMacro.get() == item->boundMacro.get())
                item->rebindToMacro (*weakMacro);
        });
}

void ButtonComponentBase::macroAboutToBeDeleted (MacroParameter* macro)
{
    if (macro == nullptr || macro != boundMacro.get())
        return;

    // The attachments go before the macro reference, leaving nothing that still points into the
    // dying macro.
    dropBindings();
    valueTextAttachment.reset();
    leaveBoundMacro();
}

//==============================================================================
void ButtonComponentBase::updateStateImages()
{
    StateImages images;
    const auto filmstrip = usesFilmstrip();

    for (int state = 0; state < 8; ++state)
        images[(size_t) state] = filmstrip ? getFilmstripStateImage (state) : getStateImage (state);

    if (images[0] == nullptr)
        images[0] = copyOf (buttonAssets->findDrawable ("NormalImageA"));

    // Without even a normal off picture, the button keeps whatever images it had.
    if (images[0] == nullptr)
        return;

    // The order matters because later fills can copy states filled earlier. Example: with only
    // states 0 and 1 present, 5 copies 4 (itself a copy of 0) and 6 copies 5, so on-down shows the
    // normal off picture, not the over one.
    fillFrom (images, 4, {0});
    fillFrom (images, 1, {0});
    fillFrom (images, 2, {1, 0});
    fillFrom (images, 3, {0});
    fillFrom (images, 5, {4, 1, 0});
    fillFrom (images, 6, {5, 4, 2, 1, 0});
    fillFrom (images, 7, {4, 3, 0});

    // A held button shows "on" while pressed, never a pressed picture of its own.
    if (button.isHoldOnly())
    {
        copyState (images, 2, 1);
        copyState (images, 5, 4);
        copyState (images, 6, 4);
    }

    button.setImages (images[0].get(), images[1].get(), images[2].get(), images[3].get(), images[4].get(),
                      images[5].get(), images[6].get(), images[7].get());
}

std::unique_ptr<juce::Drawable> ButtonComponentBase::getStateImage (int state)
{
    // An out-of-range state reads slot 0.
    const auto& slot = getStateSlots()[state >= 1 && state <= 7 ? state : 0];
    // The design key is "<set name>:<slot>", for example "Assets:OverImageA".
    const auto value = getStyleProperty (buttonAssets->getName() + ":" + slot, buttonAssets->inheritsStyle);

    // A missing asset, or one without a drawable, falls through to the set's default.
    if (value.isString())
        if (const auto asset = getCanvasState().getAsset (value.toString(), true); asset != nullptr)
            if (auto copy = copyOf (asset->getDrawable()))
                return copy;

    const auto fallback = buttonAssets->getDefaultAsset (slot);
    return fallback != nullptr ? copyOf (fallback->getDrawable()) : nullptr;
}

std::unique_ptr<juce::Drawable> ButtonComponentBase::getFilmstripStateImage (int state)
{
    const auto frames = getNumFilmstripFrames();
    const auto on = state >= 4;
    int frame = -1;

    // Two frames give frame 0 for every off state and frame 1 for every on state.
    if (frames == 2)
    {
        frame = on ? 1 : 0;
    }
    else if (frames > 0)
    {
        // Otherwise the first half of the frames is off and the second half on. Example: 8 frames
        // give half 4, and state 6 (on down) is k 2, so frame 6. With 6 frames, state 3 is k 3,
        // which is not below 3, so it gets null and is filled later.
        const auto k = state % 4, half = frames / 2;

        if (k < half)
            frame = on ? half + k : k;
    }

    if (frame < 0)
        return nullptr;

    auto image = std::make_unique<juce::DrawableImage>();
    image->setImage (getFilmstripFrame (*this, frame));
    return image;
}

juce::Image ButtonComponentBase::getFilmstripFrame (const GuiItem& item, int frame)
{
    const auto frames = item.getNumFilmstripFrames();
    const auto image = item.getFilmstripImage();

    if (frame < 0 || frame >= frames || image.isNull())
        return {};

    // A square image counts as stacked; integer division drops leftover pixels.
    if (image.getWidth() > image.getHeight())
    {
        const auto width = image.getWidth() / frames;
        return image.getClippedImage ({frame * width, 0, width, image.getHeight()});
    }

    const auto height = image.getHeight() / frames;
    return image.getClippedImage ({0, frame * height, image.getWidth(), height});
}
} // namespace Tessavon::Pellomir
