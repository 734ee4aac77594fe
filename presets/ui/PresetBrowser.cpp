/*
 * Builds the preset browser panel: a viewport that scrolls an ElementContainer of rows, plus an
 * optional close button. close defers hiding to the bar through the message loop. revealFile opens
 * the folders above a file's row, lays the rows out again, asks the bar to refit the panel when
 * anything opened, and scrolls the row into view.
 */
#include "presets/ui/PresetBrowser.h"

#include "presets/ui/PresetArt.h"
#include "presets/ui/PresetsBar.h"

namespace ZibPresetMenu::PresetBrowser
{
namespace
{
/** A circle with a cross; brighter while the pointer is over it. */
class CloseButton final : public juce::Button
{
public:
    explicit CloseButton (Browser& owner)
        : juce::Button ("PresetBrowserCloseButton")
        , browser (owner)
    {
    }

    void clicked() override { browser.close(); }

    void paintButton (juce::Graphics& g, bool shouldDrawAsHighlighted, bool) override
    {
        // The hover icon is used while the button is highlighted. A missing icon draws nothing.
        if (const auto* icon = shouldDrawAsHighlighted ? hover.get() : normal.get())
            icon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

private:
    Browser& browser;
    // Each close button parses its own two drawables when it is constructed.
    const std::unique_ptr<juce::Drawable> normal = PresetArt::createDrawable ("Close_svg");
    const std::unique_ptr<juce::Drawable> hover = PresetArt::createDrawable ("CloseHover_svg");
};
} // namespace

Browser::Browser (PresetsBar& owner, bool withCloseButton)
    : bar (owner)
    , container (owner)
{
    container.setWantsKeyboardFocus (true);

    // Only a vertical scroll bar is offered.
    viewport.setScrollBarsShown (true, false, false, false);
    // The container, not the viewport, takes keyboard focus.
    viewport.setWantsKeyboardFocus (false);
    // false: the viewport does not delete the container, which is a member of this panel.
    viewport.setViewedComponent (&container, false);
    addAndMakeVisible (viewport);
    container.setVisible (true);

    if (withCloseButton)
        initCloseButton();

    // The rows are built last, after the viewport and the optional close button exist.
    container.rebuildElements();
}

Browser::~Browser() = default;

void Browser::initCloseButton()
{
    closeButton = std::make_unique<CloseButton> (*this);
    addAndMakeVisible (*closeButton);
}

void Browser::close()
{
    // Never hidden inside the close button's own click.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<Browser> (this)]
        {
            if (auto* self = safeThis.getComponent())
                self->bar.showPresetBrowser (false);
        });
}

void Browser::resized()
{
    // The container keeps its scroll position but takes the panel's width and the height its rows
    // need.
    container.setBounds (container.getX(), container.getY(), getWidth(), container.computeContentHeight());
    viewport.setBounds (getLocalBounds());

    if (container.isShowing() || container.isOnDesktop())
        container.grabKeyboardFocus();

    // A 28 px square, 16 px from the top and right edges. For example, a width of 300 places it at
    // x 256.
    if (closeButton != nullptr)
        closeButton->setBounds (getWidth() - 44, 16, 28, 28);
}

void Browser::revealFile (const juce::File& file)
{
    juce::Array<Element*> folders;
    auto* row = container.findRowPath (file, folders);
    auto opened = false;

    for (auto* folder : folders)
    {
        if (!folder->expanded)
        {
            folder->expanded = true;
            opened = true;
        }
    }

    // The rows are laid out again first, so the row's bounds below reflect the folders just
    // opened.
    container.resized();

    // The bar refits the panel only when at least one folder actually changed.
    if (opened)
        bar.updatePresetBrowserBounds();

    // When the file has no row, the folders stay open but nothing scrolls.
    if (row == nullptr)
        return;

    const auto rowBounds = row->getBounds();
    const auto view = viewport.getViewPosition();

    // For example, with viewport height 200, view y 100 and the row's bottom at 350, the view
    // moves to 150. A row above the view is aligned to its top; otherwise the view stays put.
    if (rowBounds.getBottom() > view.y + viewport.getHeight())
        viewport.setViewPosition (view.x, rowBounds.getBottom() - viewport.getHeight());
    else if (rowBounds.getY() < view.y)
        viewport.setViewPosition (view.x, rowBounds.getY());
}
} // namespace ZibPresetMenu::PresetBrowser
