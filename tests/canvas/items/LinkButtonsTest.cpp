/*
 * Tests the manual button and the web link button as the canvas builder makes them, driving each
 * one with a synthetic click and checking what reaches the desktop opener and what is left on
 * disk. LinkScene creates the item from a fresh node. It swaps the opener for a recorder that
 * appends every target to `opened`, and it points TMPDIR at a unique folder that its destructor
 * deletes. Members are initialised in declaration order, so the recorder and the TMPDIR override
 * are already in place when the constructor body builds the item. Each test then sets node
 * properties, clicks, and inspects `opened` and the temporary folder.
 */
#include "canvas/items/DesktopOpener.h"
#include "canvas/items/ManualButtonComponent.h"
#include "canvas/items/TessavonUrlButtonComponent.h"
#include "support/MouseEvents.h"
#include "support/ScopedEnvironment.h"
#include "support/UniqueFolder.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace LinkButtonsTests
{
namespace
{
using Tessavon::Pellomir::ButtonComponentBase;
using Tessavon::Pellomir::DesktopOpener;

/** A link button made by the builder's factory, with the opener replaced by a recorder and the
    temporary folder moved into a fresh one. */
struct LinkScene : KestraTest::CanvasItemFixture
{
    // The type must produce an item derived from ButtonComponentBase, because the cast result is
    // dereferenced straight away. The 200 x 50 bounds put the click point at (100, 25), inside the
    // button.
    explicit LinkScene (const juce::Identifier& type, const juce::NamedValueSet& keys = {})
        : node (addNode (type, keys))
    {
        made = builder->createGuiItem (node);
        item = dynamic_cast<ButtonComponentBase*> (made.get());
        parent.addAndMakeVisible (*item);
        item->setBounds (0, 0, 200, 50);
    }

    // The destructor body runs before the members are destroyed, so TMPDIR still names this folder
    // while it is deleted.
    ~LinkScene() { temporary.deleteRecursively(); }

    // Sending mouseDown and then mouseUp at the same point makes the button see a complete click
    // without a running message loop.
    void click()
    {
        auto& button = item->getButton();
        button.mouseDown (KestraTest::mouseEventAtCentre (button, KestraTest::leftButton));
        button.mouseUp (KestraTest::mouseEventAtCentre (button, KestraTest::leftButton));
    }

    // Node properties refer to assets by content hash, so this returns the hash of the stored
    // bytes rather than the asset itself.
    juce::String store (const juce::MemoryBlock& bytes)
    {
        return state.storeAsset (KestraTest::assetOf (bytes))->getContentHash();
    }

    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
    ButtonComponentBase* item = nullptr;
    juce::StringArray opened;
    // Each target handed to the opener is appended in order, so the size of `opened` counts the
    // launches that reached it.
    DesktopOpener::ScopedLauncher launcher{[this] (const juce::String& target)
                                           {
                                               opened.add (target);
                                               return true;
                                           }};
    juce::File temporary = KestraTest::makeUniqueFolder ("kestra-manual");
    // This is declared after `temporary` because its initialiser reads that folder's path.
    KestraTest::ScopedEnvironment environment{{"TMPDIR", temporary.getFullPathName()}};
};

// The bytes start with a PDF header. getNumBytesAsUTF8 leaves out the terminator, so the block
// holds exactly the text.
juce::MemoryBlock pdfBytes()
{
    const juce::String text ("%PDF-1.4\n% a manual\n%%EOF\n");
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

// Only direct children are counted, folders included and hidden entries skipped, so a leftover
// private folder still counts as one.
int filesBelow (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*");
}

//==============================================================================
TEST (ManualButton, AClickHandsTheOpenerANewPrivateFileOfExactlyTheManualsBytes)
{
    LinkScene scene ("ManualButton");
    EXPECT_EQ (scene.item->getButton().getButtonText(), "Manual");
    // The manual is set after the item exists, so the item has to pick up the property change.
    scene.node.setProperty ("Manual", scene.store (pdfBytes()), nullptr);

    scene.click();
    ASSERT_EQ (scene.opened.size(), 1);
    const juce::File file (scene.opened[0]);
    EXPECT_EQ (file.getFileName(), "manual.pdf");
    EXPECT_TRUE (file.isAChildOf (scene.temporary));
    // The file must sit in a subfolder of the temporary folder, not directly inside it.
    EXPECT_NE (file.getParentDirectory(), scene.temporary) << "a folder of its own";

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, pdfBytes());

    // POSIX stat reads the folder's mode. Masking with 0777 keeps only the permission bits, and
    // 0700 means only the owner can read, write or enter it.
    struct stat info
    {
    };
    ASSERT_EQ (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    scene.click();
    ASSERT_EQ (scene.opened.size(), 2);
    EXPECT_NE (scene.opened[1], scene.opened[0]) << "every click writes a fresh file";
    // The manual's hash counts as an asset the item uses.
    EXPECT_FALSE (scene.item->getUsedAssets (false).isEmpty());
}

TEST (ManualButton, AnAssetThatIsNoPdfOrAFailedWriteOpensNothingAndLeavesNoFile)
{
    {
        LinkScene scene ("ManualButton");
        // An SVG asset is not a PDF. A count of zero means neither a file nor a private folder was
        // created.
        scene.node.setProperty ("Manual", scene.store (KestraTest::rectangleSvg (10, 10)), nullptr);
        scene.click();
        EXPECT_TRUE (scene.opened.isEmpty());
        EXPECT_EQ (filesBelow (scene.temporary), 0);
    }
    {
        LinkScene scene ("ManualButton");
        scene.node.setProperty ("Manual", scene.store (pdfBytes()), nullptr);
        const auto missing = scene.temporary.getChildFile ("gone");
        // TMPDIR now names a folder that does not exist. The result shows the button does not
        // create it. This override is restored at the end of the block, before the scene's own.
        KestraTest::ScopedEnvironment elsewhere{{"TMPDIR", missing.getFullPathName()}};
        scene.click();
        EXPECT_TRUE (scene.opened.isEmpty());
        EXPECT_FALSE (missing.exists());
    }
    {
        // A planted file of the old fixed name is never what opens.
        LinkScene scene ("ManualButton");
        scene.node.setProperty ("Manual", scene.store (pdfBytes()), nullptr);
        // A file with the plain name is planted directly in the temporary folder before the click.
        scene.temporary.getChildFile ("manual.pdf").replaceWithText ("planted");
        scene.click();
        ASSERT_EQ (scene.opened.size(), 1);
        EXPECT_NE (juce::File (scene.opened[0]), scene.temporary.getChildFile ("manual.pdf"));
    }
}

//==============================================================================
TEST (WebLinkButton, ShowsAndOpensTheMakersPageWithoutItsLeadingSlashes)
{
    // Both leading slashes are dropped and the inner double slash is kept. The caption is the
    // fixed host plus the path with no scheme, and the opened link adds https.
    LinkScene scene ("TessavonUrlButton", {{"Url", "//a//b"}});
    EXPECT_EQ (scene.item->getButton().getButtonText(), "brenmoor.example/a//b");
    scene.click();
    EXPECT_EQ (scene.opened, juce::StringArray ("https://brenmoor.example/a//b"));
    // A click opens the page without leaving the button toggled on.
    EXPECT_FALSE (scene.item->getButton().getToggleState());
}

TEST (WebLinkButton, AnyPathReachesTheOpenerPercentEncodedAsOneArgument)
{
    struct Case
    {
        const char* url;
        const char* opened;
    };

    // Spaces, quotes, shell characters, '?', '#' and non-ASCII bytes are percent-encoded, while
    // '/', ';' and '=' stay as they are. For example, "a b" becomes "a%20b", and the two UTF-8
    // bytes of the accented letter become "%C3%A9". Each case builds a fresh scene, so `opened`
    // holds exactly one target.
    const Case cases[] = {
        {"a b", "https://brenmoor.example/a%20b"},
        {"x\"y'z", "https://brenmoor.example/x%22y%27z"},
        {"$(touch /tmp/x)", "https://brenmoor.example/%24%28touch%20/tmp/x%29"},
        {"`id`;&|<>", "https://brenmoor.example/%60id%60;%26%7C%3C%3E"},
        {"caf\xc3\xa9?q=1#f", "https://brenmoor.example/caf%C3%A9%3Fq=1%23f"},
    };

    for (const auto& c : cases)
    {
        LinkScene scene ("TessavonUrlButton", {{"Url", juce::String::fromUTF8 (c.url)}});
        scene.click();
        EXPECT_EQ (scene.opened, juce::StringArray (c.opened)) << c.url;
    }
}

TEST (WebLinkButton, WithoutTheUrlTextItShowsItsTextAndStillOpensThePage)
{
    // With ShowUrlText off, the caption comes from "text", but the link is still built from "Url".
    LinkScene scene ("TessavonUrlButton", {{"Url", "shop"}, {"ShowUrlText", false}, {"text", "Buy"}});
    EXPECT_EQ (scene.item->getButton().getButtonText(), "Buy");
    scene.click();
    EXPECT_EQ (scene.opened, juce::StringArray ("https://brenmoor.example/shop"));
}

TEST (WebLinkButton, ListsTextOnlyWithoutTheUrlTextAndMakesItsFontAFifthOfTheHeight)
{
    LinkScene scene ("TessavonUrlButton");
    // While the URL text is shown, "text" is not offered, and "DrawText" is never offered.
    auto names = KestraTest::propertyNamesOf (*scene.item);
    EXPECT_TRUE (names.contains ("Url") && names.contains ("ShowUrlText"));
    EXPECT_FALSE (names.contains ("text"));
    EXPECT_FALSE (names.contains ("DrawText"));

    for (const auto& property : scene.item->getSettableProperties())
    {
        if (property.name == juce::Identifier ("FontSize"))
            EXPECT_EQ ((double) property.defaultValue, 0.2);
        if (property.name == juce::Identifier ("Url"))
            EXPECT_EQ (property.displayName, "brenmoor.example/");
    }

    // Turning ShowUrlText off makes "text" settable again.
    scene.node.setProperty ("ShowUrlText", false, nullptr);
    EXPECT_TRUE (KestraTest::propertyNamesOf (*scene.item).contains ("text"));

    // The lambda is called at once, and the template it returns copies the item's type and its
    // current bounds: 200 x 50 at x 0.
    const auto created = scene.item->createTemplateNodeLambda ("TessavonUrlButton")();
    EXPECT_EQ (created.getType().toString(), "TessavonUrlButton");
    EXPECT_EQ ((int) created["pos-width"], 200);
    EXPECT_EQ ((int) created["pos-height"], 50);
    EXPECT_EQ ((int) created["pos-x"], 0);
}
} // namespace
} // namespace LinkButtonsTests
