/*
 * Makes a momentary button whose caption and click both come from the node's "Url" path.
 * updateText builds the caption from the host and the raw path, or from the node's text.
 * buttonClicked opens getAddress, where the path is percent-encoded. update sends the three
 * caption keys to updateText and leaves all other keys to the button base. The inspector hides the
 * free text entry while a placed node shows its URL.
 */
#include "canvas/items/TessavonUrlButtonComponent.h"

#include "canvas/items/DesktopOpener.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "common/ProductVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

const juce::String urlGroup{"URL"};
constexpr double defaultFontSize = 0.2;

// Characters a URL path may hold as they are; every other byte is encoded.
bool isLegalInPath (char c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || juce::String ("-._~/:@!*+,;=").containsChar (c);
}
} // namespace

TessavonUrlButtonComponent::TessavonUrlButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
    // Built-in pictures for normal, hover and click. The state pictures and caption are then taken
    // from the node before the button is first shown.
    makeMomentary ({{"NormalImageA", "TessavonUrlButton_Default_Normal_svg"},
                    {"OverImageA", "TessavonUrlButton_Default_Hover_svg"},
                    {"DownImageA", "TessavonUrlButton_Default_Click_svg"}});
    addColourEntry (CanvasIds::textColourOff.toString(), juce::DrawableButton::textColourId, juce::Colour (0xffffffff),
                    "Text Colour", "Text");
    updateStateImages();
    updateText();
}

TessavonUrlButtonComponent::~TessavonUrlButtonComponent() = default;

std::vector<Mavrel::SettableProperty> TessavonUrlButtonComponent::getSettableProperties() const
{
    auto properties = createSettableProperties (*this, true, false);

    properties.push_back (
        Property::inGroup (configNode, CanvasIds::url, Property::text, {}, urlGroup, ProductTexts::makerWebHost + "/"));

    auto showUrl =
        Property::inGroup (configNode, CanvasIds::showUrlText, Property::toggle, true, urlGroup, "Show URL Text");
    showUrl.flags = 11;
    properties.push_back (std::move (showUrl));

    // An absent "ShowUrlText" counts as on, as it does in updateText.
    const auto urlShown = (bool) configNode.getProperty (CanvasIds::showUrlText, true);

    // The text entry is listed for a node without a parent, while all properties are applied, or
    // while the URL is hidden.
    if (!(configNode.getParent().isValid() && !isApplyingProperties() && urlShown))
        properties.push_back (Property::inGroup (configNode, CanvasIds::text, Property::text, {}, "Text", "Text"));

    // Replaces the default of every "fontSize" entry that came from the common list.
    for (auto& property : properties)
        if (property.name == CanvasIds::fontSize)
            property.defaultValue = defaultFontSize;

    return properties;
}

std::function<juce::ValueTree()> TessavonUrlButtonComponent::createTemplateNodeLambda (const juce::String&)
{
    // The type name is ignored; each call makes a fresh node.
    return []
    {
        return juce::ValueTree (
            CanvasIds::ItemTypes::tessavonUrlButton,
            {{DesignIds::posX, 0}, {DesignIds::posY, 0}, {DesignIds::posWidth, 200}, {DesignIds::posHeight, 50}});
    };
}

void TessavonUrlButtonComponent::update (const juce::Identifier& property)
{
    if (property == CanvasIds::url || property == CanvasIds::showUrlText || property == CanvasIds::text)
        updateText();
    else
        ButtonComponentBase::update (property);
}

juce::String TessavonUrlButtonComponent::getPath() const
{
    // E.g. "//docs/a" gives "docs/a", so no double slash follows the host.
    return getStyleProperty (CanvasIds::url).toString().trimCharactersAtStart ("/");
}

juce::String TessavonUrlButtonComponent::getAddress() const
{
    return "https://" + ProductTexts::makerWebHost + "/" + encodePath (getPath());
}

juce::String TessavonUrlButtonComponent::encodePath (const juce::String& path)
{
    static const char* const hexDigits = "0123456789ABCDEF";
    juce::String encoded;

    for (auto* c = path.toRawUTF8(); *c != 0; ++c)
    {
        if (isLegalInPath (*c))
        {
            encoded << *c;
        }
        else
        {
            // char may be signed, so it is cast to a byte before shifting, keeping values within 0
            // ... 255. E.g. a space becomes "%20", and "é", bytes C3 A9 in UTF-8, becomes
            // "%C3%A9".
            const auto byte = (juce::uint8) *c;
            encoded << '%' << hexDigits[byte >> 4] << hexDigits[byte & 15];
        }
    }

    return encoded;
}

void TessavonUrlButtonComponent::updateText()
{
    // The caption shows the path unencoded.
    setCaption ((bool) configNode.getProperty (CanvasIds::showUrlText, true)
                    ? ProductTexts::makerWebHost + "/" + getPath()
                    : getStyleProperty (CanvasIds::text).toString());
    updateFont();
}

void TessavonUrlButtonComponent::buttonClicked (juce::Button* clicked)
{
    // Reacts only to its own button.
    if (clicked == &button)
        DesktopOpener::open (getAddress());
}
} // namespace Tessavon::Pellomir
