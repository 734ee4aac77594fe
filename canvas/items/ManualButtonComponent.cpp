/*
 * On each click, copies the PDF manual asset into a new file under the temporary folder and hands
 * it to DesktopOpener. update picks up the asset, and every click checks it again.
 * writeToPrivateFile makes a fresh folder through createPrivateFolder and deletes it again when
 * the write can't be confirmed.
 */
#include "canvas/items/ManualButtonComponent.h"

#include "canvas/items/DesktopOpener.h"
#include "canvas/items/ListButtonComponentBase.h"
#include "common/CanvasVocabulary.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/stat.h>
#endif

namespace Tessavon::Pellomir
{
namespace
{
const juce::String manualFileName{"manual.pdf"};
const juce::String manualCaption{"Manual"};
constexpr int attemptsForAFreshFolder = 16;

/** Makes a folder of a fresh name that only the user may enter; an invalid file when none could be made. */
juce::File createPrivateFolder (const juce::File& parent)
{
    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < attemptsForAFreshFolder; ++attempt)
    {
        // A random 64-bit hex suffix makes a clash with an existing entry unlikely; on a clash the
        // next attempt draws a new name.
        const auto folder = parent.getChildFile ("manual-" + juce::String::toHexString (random.nextInt64()));

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        // mkdir fails when the path already exists, so an existing folder is never reused, and
        // mode 0700 limits access to the owner from the start.
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            return folder;
#else
        if (!folder.exists() && folder.createDirectory().wasOk())
            return folder;
#endif
    }

    return {};
}
} // namespace

ManualButtonComponent::ManualButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
    // Borrows the list buttons' built-in off pictures for its normal, over and down looks.
    makeMomentary (ListButtonComponentBase::getOffPictures());
}

ManualButtonComponent::~ManualButtonComponent() = default;

std::vector<Mavrel::SettableProperty> ManualButtonComponent::getSettableProperties() const
{
    auto properties = createSettableProperties (*this, true, true);

    auto manual = Mavrel::SettableProperty::inGroup (configNode, CanvasIds::manual, Mavrel::SettableProperty::asset, {},
                                                     "Manual", "Manual");
    manual.texts = {"*.pdf"};
    properties.push_back (std::move (manual));
    return properties;
}

void ManualButtonComponent::update (const juce::Identifier& property)
{
    if (property == CanvasIds::manual)
        manualAsset = getAssetForProperty (getStyleProperty (property));
    else
        ButtonComponentBase::update (property);
}

juce::ReferenceCountedArray<Asset> ManualButtonComponent::getUsedAssets (bool recursive)
{
    auto used = ButtonComponentBase::getUsedAssets (recursive);

    if (manualAsset != nullptr)
        used.add (manualAsset);

    return used;
}

void ManualButtonComponent::updateText()
{
    setCaption (drawsText() ? manualCaption : juce::String());
}

void ManualButtonComponent::buttonClicked (juce::Button* clicked)
{
    // A click does nothing unless this button sent it and the manual is PDF data that is actually
    // present.
    if (clicked != &button || manualAsset == nullptr || !manualAsset->isPdf() || manualAsset->getData() == nullptr)
        return;

    const auto file =
        writeToPrivateFile (juce::File::getSpecialLocation (juce::File::tempDirectory), manualAsset->getData()->bytes);

    if (file != juce::File())
        DesktopOpener::open (file.getFullPathName());
}

juce::File ManualButtonComponent::writeToPrivateFile (const juce::File& parent, const juce::MemoryBlock& bytes)
{
    const auto folder = createPrivateFolder (parent);

    if (folder == juce::File())
        return {};

    const auto file = folder.getChildFile (manualFileName);
    auto written = false;

    {
        // The stream is scoped so that it is closed before the size check below reads the file
        // back.
        juce::FileOutputStream out (file, 16384);

        if (out.openedOk())
        {
            written = out.write (bytes.getData(), bytes.getSize());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // The size on disk must match the bytes; a short file or a failed write removes the whole
    // folder.
    if (written && file.getSize() == (juce::int64) bytes.getSize())
        return file;

    folder.deleteRecursively();
    return {};
}
} // namespace Tessavon::Pellomir
