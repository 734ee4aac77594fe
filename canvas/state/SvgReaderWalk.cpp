/*
 * Follows the steps of the SVG reader over a parsed document without building anything. Each step
 * is charged to a counter in Work, and the document is refused once any counter passes its limit
 * in SvgReaderWalk::Limits, once an area leaves the frame or stops being finite, or once a use
 * chain or a clip path recurses. The constructor indexes every element's parent first, because
 * style lookups climb parents and id lookups search the whole tree. The parse methods copy and
 * extend ReaderState for transforms and view boxes and pass it down. The top svg sets the frame
 * that every later placement is tested against, and each loop stops as soon as refused() is true.
 */
#include "canvas/state/SvgReaderWalk.h"

#include "canvas/state/SvgSyntax.h"

#include <cmath>
#include <set>
#include <vector>

namespace Tessavon::Pellomir
{
namespace
{
using Limits = SvgReaderWalk::Limits;

/** What the reader's state holds that decides what it makes. */
struct ReaderState
{
    // The transform is composed child first: an element's own transform is followed by its
    // parent's, so it maps the element's coordinates into the drawing's.
    juce::AffineTransform transform;
    // The size is 512 by 512 until a width or height attribute is read. A view box size of 0 means
    // none is set yet. These sizes are passed to SvgSyntax::length as the size that lengths are
    // measured against.
    float width = 512.0f, height = 512.0f, viewBoxW = 0.0f, viewBoxH = 0.0f;
    // Holds the text of every <style> met so far, the latest first, because parseCSSStyle puts new
    // text in front.
    juce::String styleSheet;
};

/** Counts of the reader's work; the first count past its limit refuses the document. */
class Work
{
public:
    // Refusal is sticky and shared: once any counter passes its limit, every later spend returns
    // false. Example: a counter at 95 with a limit of 100 that spends 10 reaches 105, refuses and
    // returns false.
    bool spend (std::int64_t& counter, std::int64_t amount, std::int64_t limit)
    {
        counter += amount;

        if (counter > limit)
            refused = true;

        return !refused;
    }

    bool refused = false;
    // The style and inherited lookups share the style counter. Path text, point checks and dash
    // lists share pathCharacters. Flattening, glyph outlines and dash pieces share segments.
    std::int64_t drawables = 0, lookups = 0, style = 0, layout = 0, pathCharacters = 0, segments = 0, text = 0,
                 pixels = 0, embedded = 0, styleSheet = 0;
};

/** The reader's walk, step for step (the methods are named after the reader's). */
class Walk
{
public:
    // Parents are indexed before run, so parentOf can answer the first style climb.
    Walk (const juce::XmlElement& document, const SvgReaderWalk::Pictures& embeddedPictures)
        : top (document)
        , pictures (embeddedPictures)
    {
        index (document);
    }

    bool run()
    {
        ReaderState state;
        parseSVGElement (top, state, true);
        return !work.refused;
    }

private:
    //==============================================================================
    void index (const juce::XmlElement& parent)
    {
        // Every element below the top gets a parent entry; the top has none, so every climb ends
        // there.
        for (const auto* child : parent.getChildIterator())
        {
            parents[child] = &parent;
            // numElements starts at 1 for the top, so it ends as the count of the whole tree.
            ++numElements;
            index (*child);
        }
    }

    const juce::XmlElement* parentOf (const juce::XmlElement& element) const
    {
        const auto found = parents.find (&element);
        return found != parents.end() ? found->second : nullptr;
    }

    bool refused() const noexcept { return work.refused; }

    /** The reader's search for an element of that id below the top: depth first, the first match
        that is not a <defs> is handed to the operation, whose answer ends that level's search. */
    template <typename Operation>
    bool findElementWithId (const juce::String& id, Operation&& operation)
    {
        // Each search is charged a whole pass over the tree, wherever the match lies. With 199
        // elements below the top, numElements is 200 and each search costs 201.
        if (!work.spend (work.lookups, numElements + 1, Limits::lookupSteps))
            return false;

        return findBelow (top, id, operation);
    }

    /** A use's target: the reader follows uses of uses without a bound of its own. */
    template <typename Operation>
    bool findUsedElement (const juce::XmlElement& use, Operation&& operation)
    {
        // A use without a "#id" link has no target, and nothing is searched or spent.
        const auto id = SvgSyntax::linkedId (use);

        if (id.isEmpty())
            return false;

        // useDepth counts the uses open on the current chain, so the 33rd nested use refuses.
        if (++useDepth > maxUseDepth)
        {
            work.refused = true;
            return false;
        }

        const auto found = findElementWithId (id, operation);
        // The depth is decremented on the way out, so each sibling use starts from its own chain's
        // depth.
        --useDepth;
        return found;
    }

    template <typename Operation>
    bool findBelow (const juce::XmlElement& parent, const juce::String& id, Operation& operation)
    {
        for (const auto* child : parent.getChildIterator())
        {
            // This is checked for each child, so a refusal made inside an operation stops the
            // search at once.
            if (refused())
                return false;

            // Only elements below the top are tested. A false answer returns from this level and
            // leaves its later siblings unsearched, but the level above goes on to its own next
            // child.
            if (child->compareAttribute ("id", id) && !child->hasTagName ("defs"))
                return operation (*child);

            if (findBelow (*child, id, operation))
                return true;
        }

        return false;
    }

    /** A style property as the reader looks it up: the attribute, else the style list, else the
        rules of the element's class, then the same on the parent. */
    juce::String style (const juce::XmlElement& element, juce::StringRef name, const ReaderState& state,
                        const juce::String& defaultValue = {})
    {
        // Each level costs 8 plus its number of attributes. An attribute wins over the style list,
        // and a style list, when present, stops the class rules at that level from being read. A
        // level without the property passes the lookup to its parent.
        for (const auto* xml = &element; xml != nullptr; xml = parentOf (*xml))
        {
            if (!work.spend (work.style, 8 + xml->getNumAttributes(), Limits::styleSteps))
                return defaultValue;

            if (xml->hasAttribute (name))
                return xml->getStringAttribute (name, defaultValue);

            const auto list = xml->getStringAttribute ("style");

            if (list.isNotEmpty())
            {
                if (!work.spend (work.style, (std::int64_t) list.length() * 20, Limits::styleSteps))
                    return defaultValue;

                if (const auto value = SvgSyntax::propertyFromList (list, name, {}); value.isNotEmpty())
                    return value;
            }
            else if (xml->hasAttribute ("class"))
            {
                const auto className = xml->getStringAttribute ("class");
                const auto& sheet = state.styleSheet;

                // The search compares the class name at each "." of the sheet, and reads the rules
                // that match.
                const auto dots = (std::int64_t) sheet.length() - sheet.removeCharacters (".").length();

                // Example: a 1,000-character sheet with 50 dots and the class "btn" costs 20,000
                // plus 150.
                if (!work.spend (work.style, (std::int64_t) sheet.length() * 20 + dots * className.length(),
                                 Limits::styleSteps))
                    return defaultValue;

                for (auto i = sheet.getCharPointer();;)
                {
                    // Each rule found for the class is searched between its brace and the next
                    // "}". A rule without the property resumes the search after that "}", and an
                    // unclosed rule ends it.
                    const auto openBrace = SvgSyntax::findClassRule (i, className.getCharPointer());

                    if (openBrace.isEmpty())
                        break;

                    const auto closeBrace = juce::CharacterFunctions::find (openBrace, (juce::juce_wchar) '}');

                    if (closeBrace.isEmpty())
                        break;

                    if (const auto value =
                            SvgSyntax::propertyFromList (juce::String (openBrace + 1, closeBrace), name, defaultValue);
                        value.isNotEmpty())
                        return value;

                    i = closeBrace + 1;
                }
            }
        }

        // This is also reached when a budget stop ended the climb, in which case the document is
        // already refused.
        return defaultValue;
    }

    /** An attribute of the element or the nearest parent that has it. */
    juce::String inherited (const juce::XmlElement& element, juce::StringRef name)
    {
        // The climb and its cost are the same as in style, but only attributes are read.
        for (const auto* xml = &element; xml != nullptr; xml = parentOf (*xml))
        {
            if (!work.spend (work.style, 8 + xml->getNumAttributes(), Limits::styleSteps))
                return {};

            if (xml->hasAttribute (name))
                return xml->getStringAttribute (name);
        }

        return {};
    }

    // The values are discarded: these lookups only charge their cost.
    void lookUp (const juce::XmlElement& element, const ReaderState& state, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            style (element, name, state);
    }

    //==============================================================================
    bool isWithinFrame (juce::Rectangle<float> area) const
    {
        // Areas that are not finite fail before the containment test.
        const auto finite = std::isfinite (area.getX()) && std::isfinite (area.getY())
                            && std::isfinite (area.getWidth()) && std::isfinite (area.getHeight());
        return finite && frame.contains (area);
    }

    bool isWithinCoordinates (juce::Rectangle<float> area) const
    {
        // A square from -maxCoordinate to +maxCoordinate on both axes.
        const auto limit = juce::Rectangle<float> (-Limits::maxCoordinate, -Limits::maxCoordinate,
                                                   2.0f * Limits::maxCoordinate, 2.0f * Limits::maxCoordinate);
        return std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getWidth())
               && std::isfinite (area.getHeight()) && limit.contains (area);
    }

    /** Refuses the document unless the area lies within the frame. */
    bool place (juce::Rectangle<float> area)
    {
        if (!isWithinFrame (area))
            work.refused = true;

        return !refused();
    }

    /** A drawable made, joining the group being built: the group visits its children. */
    bool made()
    {
        // Each drawable costs 1 toward the drawables limit. The group being built is charged its
        // new child count in layout steps, so a group of n children costs 1 + 2 + ... + n, and 100
        // children cost 5,050.
        if (!work.spend (work.drawables, 1, Limits::drawables))
            return false;

        if (!groupSizes.empty())
            work.spend (work.layout, ++groupSizes.back(), Limits::layoutSteps);

        return !refused();
    }

    /** Runs the building of a group's children with a count of its own. */
    template <typename Build>
    void buildGroup (Build&& build)
    {
        // A fresh count of 0 makes the children's made calls charge this group. Popping it
        // restores the outer group's count.
        groupSizes.push_back (0);
        build();
        groupSizes.pop_back();
    }

    //==============================================================================
    void parseSVGElement (const juce::XmlElement& xml, const ReaderState& state, bool isTop)
    {
        // The state is copied, so this element's transform and sizes reach its children but not
        // its siblings.
        auto newState = state;

        if (xml.hasAttribute ("transform"))
            newState.transform =
                SvgSyntax::transform (xml.getStringAttribute ("transform")).followedBy (state.transform);

        // The width is measured against the parent's view box width, and the height against its
        // view box height.
        if (xml.hasAttribute ("width"))
            newState.width = SvgSyntax::length (xml.getStringAttribute ("width"), state.viewBoxW);

        if (xml.hasAttribute ("height"))
            newState.height = SvgSyntax::length (xml.getStringAttribute ("height"), state.viewBoxH);

        // A width or height of 0 or less becomes 100.
        if (newState.width <= 0.0f)
            newState.width = 100.0f;

        if (newState.height <= 0.0f)
            newState.height = 100.0f;

        juce::Point<float> viewBoxXY;

        if (xml.hasAttribute ("viewBox"))
        {
            const auto text = xml.getStringAttribute ("viewBox");
            auto p = text.getCharPointer();
            juce::Point<float> size;

            // All four numbers must parse and both sizes must be positive. Otherwise the view box
            // sizes stay as they were copied from the parent.
            if (SvgSyntax::nextLength (p, viewBoxXY.x, state.viewBoxW, true)
                && SvgSyntax::nextLength (p, viewBoxXY.y, state.viewBoxH, true)
                && SvgSyntax::nextLength (p, size.x, state.viewBoxW, true)
                && SvgSyntax::nextLength (p, size.y, state.viewBoxH, true) && size.x > 0 && size.y > 0)
            {
                newState.viewBoxW = size.x;
                newState.viewBoxH = size.y;

                // When placementFlags gives 0, no fit is applied. Otherwise the view box is mapped
                // onto the width and height ahead of the inherited transform: a 0 0 50 50 view box
                // in a 100 by 100 element scales by 2 under a centring placement.
                if (const auto flags =
                        SvgSyntax::placementFlags (xml.getStringAttribute ("preserveAspectRatio").trim());
                    flags != 0)
                    newState.transform = juce::RectanglePlacement (flags)
                                             .getTransformToFit ({viewBoxXY.x, viewBoxXY.y, size.x, size.y},
                                                                 {newState.width, newState.height})
                                             .followedBy (newState.transform);
            }
        }
        else
        {
            // Without a view box, an element keeps its parent's view box sizes and takes its own
            // width and height only where none is set yet, as at the top.
            if (state.viewBoxW == 0.0f)
                newState.viewBoxW = newState.width;

            if (state.viewBoxH == 0.0f)
                newState.viewBoxH = newState.height;
        }

        // The group's bounds are its view box, in ints.
        const juce::Rectangle<float> contentArea (viewBoxXY.x, viewBoxXY.y, newState.viewBoxW, newState.viewBoxH);

        // The view box must fit within ±maxCoordinate before anything is counted.
        if (!isWithinCoordinates (contentArea))
        {
            work.refused = true;
            return;
        }

        // Only the top sets the frame; nested svgs and every later shape, text and picture are
        // placed against it.
        if (isTop)
        {
            // Without a view box of its own the drawing lies in its width and height.
            const auto area =
                contentArea.isEmpty() ? contentArea.getUnion ({newState.width, newState.height}) : contentArea;
            // The margin on every side is extent times the larger side, so a 100 by 50 area grows
            // by 100 × extent all round.
            const auto margin = Limits::extent * juce::jmax (area.getWidth(), area.getHeight());
            frame = area.expanded (margin);

            // The grown frame must also fit the coordinate range.
            if (!isWithinCoordinates (frame))
            {
                work.refused = true;
                return;
            }
        }

        // The svg's own drawable counts in any outer group before its children are built in a
        // group of their own.
        if (!made())
            return;

        buildGroup ([&] { parseSubElements (xml, newState, true); });
    }

    void parseSubElements (const juce::XmlElement& xml, ReaderState& state, bool parseClip)
    {
        // The state is shared by reference across this loop, so a <style> changes the sheet for
        // the siblings after it and their descendants, but not for those before it.
        for (const auto* child : xml.getChildIterator())
        {
            if (refused())
                return;

            // Only children that made something get the display lookup and their clip path;
            // parseClip is false inside a clip path.
            if (parseSubElement (*child, state))
            {
                style (*child, "display", state);

                if (parseClip)
                    parseClipPath (*child, state);
            }
        }
    }

    bool parseSubElement (const juce::XmlElement& xml, ReaderState& state)
    {
        {
            // Each element gets a fresh path, and the path-like tags, including uses that lead to
            // one, are tried before the others.
            juce::Path path;

            if (parsePathElement (xml, path, state))
                return parseShape (xml, path, state, true, nullptr);
        }

        // A path element that refused must not fall through to the other tags.
        if (refused())
            return false;

        const auto tag = xml.getTagNameWithoutNamespace();

        if (tag == "g" || tag == "a")
            return parseGroupElement (xml, state, true);

        if (tag == "svg")
        {
            // A nested svg gets its own copy of the state, so its view box and transform stay
            // inside it. It counts as drawn unless it refused.
            parseSVGElement (xml, state, false);
            return !refused();
        }

        if (tag == "text")
            return parseText (xml, state, true, nullptr);

        if (tag == "image")
            return parseImage (xml, state, true, nullptr);

        if (tag == "switch")
        {
            // Only the first <g> child of a <switch> is built; without one the switch draws
            // nothing.
            if (const auto* group = xml.getChildByName ("g"))
                return parseGroupElement (*group, state, true);

            return false;
        }

        // A use's path-like target was already tried above; here text is tried before a picture.
        if (tag == "use")
            return parseText (xml, state, false, nullptr) || parseImage (xml, state, false, nullptr);

        // A style sheet draws nothing and falls through to false. Inside <defs>, only the first
        // <style> child is read.
        if (tag == "style")
            parseCSSStyle (xml, state);

        if (tag == "defs")
            if (const auto* sheet = xml.getChildByName ("style"))
                parseCSSStyle (*sheet, state);

        return false;
    }

    void parseCSSStyle (const juce::XmlElement& xml, ReaderState& state)
    {
        const auto text = xml.getAllSubText();

        // The charge counts the new text, the whole sheet so far and the newline, since the
        // prepend rebuilds the sheet. Three 1,000-character sheets cost 1,001, 2,002 and 3,003,
        // which is 6,006 in all. Over budget, the sheet is left as it was.
        if (work.spend (work.styleSheet, text.length() + state.styleSheet.length() + 1, Limits::styleSheetCharacters))
            state.styleSheet = text + "\n" + state.styleSheet;
    }

    bool parseGroupElement (const juce::XmlElement& xml, ReaderState& state, bool parseTransform)
    {
        // The transform goes into a copy of the state through one recursion with parseTransform
        // false.
        if (parseTransform && xml.hasAttribute ("transform"))
        {
            auto newState = state;
            newState.transform =
                SvgSyntax::transform (xml.getStringAttribute ("transform")).followedBy (state.transform);
            return parseGroupElement (xml, newState, false);
        }

        // The children are built first, and the group's own drawable is counted after them, in the
        // outer group.
        buildGroup ([&] { parseSubElements (xml, state, true); });
        return made();
    }

    //==============================================================================
    bool spendPathText (const juce::String& text)
    {
        // The +1 makes even empty text cost one step.
        return work.spend (work.pathCharacters, text.length() + 1, Limits::pathCharacters);
    }

    bool parsePathElement (const juce::XmlElement& xml, juce::Path& path, const ReaderState& state)
    {
        const auto tag = xml.getTagNameWithoutNamespace();
        const auto length = [&] (const char* name, float size)
        { return SvgSyntax::length (xml.getStringAttribute (name), size); };

        if (tag == "path")
        {
            const auto data = xml.getStringAttribute ("d");

            // Over budget, the path stays empty and the refusal ends the walk at the caller.
            if (spendPathText (data))
                path = juce::Drawable::parseSVGPath (data);

            style (xml, "fill-rule", state);
        }
        else if (tag == "rect")
        {
            const auto hasRX = xml.hasAttribute ("rx"), hasRY = xml.hasAttribute ("ry");
            const auto x = length ("x", state.viewBoxW), y = length ("y", state.viewBoxH);
            const auto w = length ("width", state.viewBoxW), h = length ("height", state.viewBoxH);

            if (hasRX || hasRY)
            {
                auto rx = length ("rx", state.viewBoxW), ry = length ("ry", state.viewBoxH);

                // A missing radius copies the other one: rx="5" alone gives ry 5.
                if (!hasRX)
                    rx = ry;
                else if (!hasRY)
                    ry = rx;

                path.addRoundedRectangle (x, y, w, h, rx, ry);
            }
            else
            {
                path.addRectangle (x, y, w, h);
            }
        }
        else if (tag == "circle")
        {
            const auto cx = length ("cx", state.viewBoxW), cy = length ("cy", state.viewBoxH);
            const auto r = length ("r", state.viewBoxW);
            // A circle is an ellipse in a square of side 2r around its centre.
            path.addEllipse (cx - r, cy - r, r * 2.0f, r * 2.0f);
        }
        else if (tag == "ellipse")
        {
            const auto cx = length ("cx", state.viewBoxW), cy = length ("cy", state.viewBoxH);
            const auto rx = length ("rx", state.viewBoxW), ry = length ("ry", state.viewBoxH);
            path.addEllipse (cx - rx, cy - ry, rx * 2.0f, ry * 2.0f);
        }
        else if (tag == "line")
        {
            path.startNewSubPath (length ("x1", state.viewBoxW), length ("y1", state.viewBoxH));
            path.lineTo (length ("x2", state.viewBoxW), length ("y2", state.viewBoxH));
        }
        else if (tag == "polyline" || tag == "polygon")
        {
            const auto points = xml.getStringAttribute ("points");

            if (spendPathText (points))
            {
                auto p = points.getCharPointer();
                juce::Point<float> point;

                const auto nextPoint = [&]
                {
                    return SvgSyntax::nextLength (p, point.x, state.viewBoxW, true)
                           && SvgSyntax::nextLength (p, point.y, state.viewBoxH, true);
                };

                // At least one x, y pair must parse to start the path; each later pair adds a
                // line.
                if (nextPoint())
                {
                    const auto first = point;
                    juce::Point<float> last;
                    path.startNewSubPath (first);

                    while (nextPoint())
                    {
                        last = point;
                        path.lineTo (point);
                    }

                    // A polygon always closes. A polyline closes only when its last point equals
                    // its first, as in "0,0 10,0 0,0".
                    if (tag == "polygon" || first == last)
                        path.closeSubPath();
                }
            }
        }
        else if (tag == "use")
        {
            // A use's target is built as a path in the use's state, through the bounded use
            // search; the target's own tag decides whether it is path-like.
            return findUsedElement (xml, [&] (const juce::XmlElement& target)
                                    { return parsePathElement (target, path, state); });
        }
        else
        {
            // Any other tag is not path-like and spends nothing.
            return false;
        }

        // A recognised tag answers true even when its path is empty, unless the document was
        // refused.
        return !refused();
    }

    bool parseShape (const juce::XmlElement& xml, juce::Path& path, const ReaderState& state, bool parseTransform,
                     const juce::AffineTransform* additionalTransform)
    {
        if (parseTransform && xml.hasAttribute ("transform"))
        {
            auto newState = state;
            newState.transform =
                SvgSyntax::transform (xml.getStringAttribute ("transform")).followedBy (state.transform);
            return parseShape (xml, path, newState, false, additionalTransform);
        }

        // The shape is counted before its geometry is tested.
        if (!made())
            return false;

        // The state's transform, then any extra one, takes the path into the drawing's
        // coordinates, where the frame lies.
        path.applyTransform (state.transform);

        if (additionalTransform != nullptr)
            path.applyTransform (*additionalTransform);

        // Points are checked for finiteness before the bounds are taken, and the bounds must lie
        // within the frame.
        if (!hasFinitePoints (path) || !place (path.getBounds()))
            return false;

        lookUp (xml, state, {"fill-opacity", "opacity"});
        parseFill (xml, "fill", state);

        const auto stroke = style (xml, "stroke", state);
        float strokeWidth = 0.0f;

        // Only a stroke that is set and is not "none" costs the stroke lookups and the stroke's
        // flattening.
        if (stroke.isNotEmpty() && !stroke.equalsIgnoreCase ("none"))
        {
            lookUp (xml, state, {"stroke-opacity", "opacity"});
            parseFill (xml, "stroke", state);

            // The square root of the determinant's magnitude scales the width. Scale (2, 8) has
            // determinant 16, so a width that reads as 1.5 becomes 6. An absent width counts as
            // "1".
            const auto transformScale = std::sqrt (std::abs (state.transform.getDeterminant()));
            strokeWidth = transformScale * SvgSyntax::length (style (xml, "stroke-width", state, "1"), state.viewBoxW);
            lookUp (xml, state, {"stroke-linejoin", "stroke-linecap"});

            if (!std::isfinite (strokeWidth))
            {
                work.refused = true;
                return false;
            }

            if (strokeWidth > 0.0f)
            {
                // The bounds grown by twice the stroke width must also lie within the frame.
                if (!place (path.getBounds().expanded (2.0f * strokeWidth)))
                    return false;

                // A stroke flattens the path and joins the segments (a round join with up to 32
                // segments of its own); the outline of a stroked shape is its stroke.
                flatten (path, juce::Path::defaultToleranceForMeasurement / strokeAccuracy, segmentsPerJoin);
            }
        }

        // The design reads the drawing's outline and tests its corners against it: four passes
        // over the outline, flattened at a tolerance of 0.1.
        flatten (path, 0.1f, strokeWidth > 0.0f ? 4 * segmentsPerJoin : 4);

        // The dash list is looked up for every shape, and parseDashArray charges its text even
        // when nothing is stroked.
        const auto dashes = style (xml, "stroke-dasharray", state);

        if (dashes.isNotEmpty())
            parseDashArray (dashes, path, state, strokeWidth);

        return !refused();
    }

    /** Path bounds pass over points that are not numbers; the renderer does not. */
    bool hasFinitePoints (const juce::Path& path)
    {
        for (juce::Path::Iterator i (path); i.next();)
        {
            // Each path element costs one step, charged before its points are tested.
            if (!work.spend (work.pathCharacters, 1, Limits::pathCharacters))
                return false;

            const float points[] = {i.x1, i.y1, i.x2, i.y2, i.x3, i.y3};
            // A cubic carries three points, a quadratic two, a close none, and a start or a line
            // one.
            const auto numValues = i.elementType == juce::Path::Iterator::cubicTo       ? 6
                                   : i.elementType == juce::Path::Iterator::quadraticTo ? 4
                                   : i.elementType == juce::Path::Iterator::closePath   ? 0
                                                                                        : 2;

            for (int v = 0; v < numValues; ++v)
            {
                if (!std::isfinite (points[v]))
                {
                    work.refused = true;
                    return false;
                }
            }
        }

        return true;
    }

    /** Counts the line segments a flattening of the path at that tolerance makes, each at the
        cost given (at most the rest of the budget), and returns their length. */
    double flatten (const juce::Path& path, float tolerance, std::int64_t costPerSegment)
    {
        // When the budget runs out, the loop stops and the length so far is returned, with the
        // document refused.
        double length = 0.0;

        for (juce::PathFlatteningIterator i (path, {}, tolerance); i.next();)
        {
            // A stroked shape's outline pass charges 4 × 36 = 144 per segment.
            if (!work.spend (work.segments, costPerSegment, Limits::segments))
                break;

            length += std::hypot ((double) i.x2 - i.x1, (double) i.y2 - i.y1);
        }

        return length;
    }

    void parseDashArray (const juce::String& list, const juce::Path& path, const ReaderState& state, float strokeWidth)
    {
        if (!spendPathText (list))
            return;

        const auto dashes = SvgSyntax::dashLengths (list, state.viewBoxW);

        // An empty dash list draws no dashes.
        if (dashes.empty())
            return;

        double period = 0.0;

        for (const auto dash : dashes)
            period += dash;

        // Without a stroke, only the list's text was charged.
        if (strokeWidth <= 0.0f)
            return;

        // The dashed stroke flattens the path again, and makes and strokes one piece per dash.
        const auto length = flatten (path, juce::Path::defaultToleranceForMeasurement / strokeAccuracy, 1);
        // The piece count is the path length over the period, plus one, times the number of
        // dashes. A path of length 1,000 with dashes of 5 and 5 has a period of 10, which gives
        // (100 + 1) × 2 = 202 pieces, charged as 202 × 36 = 7,272 segments. A period of 0 makes
        // the count non-finite.
        const auto pieces = (length / period + 1.0) * (double) dashes.size();

        // The count is compared as a double before the cast, so the cast stays in range.
        if (!std::isfinite (pieces) || pieces > (double) Limits::segments)
            work.refused = true;
        else
            work.spend (work.segments, (std::int64_t) pieces * segmentsPerJoin, Limits::segments);
    }

    /** A fill or stroke: a colour, or a gradient found by its id. */
    void parseFill (const juce::XmlElement& xml, const char* name, const ReaderState& state)
    {
        const auto id = SvgSyntax::urlId (style (xml, name, state));

        if (id.isNotEmpty())
        {
            const auto found = findElementWithId (id,
                                                  [&] (const juce::XmlElement& target)
                                                  {
                                                      // A target that is not a gradient answers false,
                                                      // which ends that level's search, and the value is
                                                      // then looked up as a colour.
                                                      if (!target.hasTagNameIgnoringNamespace ("linearGradient")
                                                          && !target.hasTagNameIgnoringNamespace ("radialGradient"))
                                                          return false;

                                                      parseGradient (target, state);
                                                      return true;
                                                  });

            if (found)
                return;
        }

        // This line is reached for colours and for gradients that were not found, and it charges a
        // second climb.
        style (xml, name, state);
    }

    void parseGradient (const juce::XmlElement& gradient, const ReaderState& state)
    {
        // A linked gradient's stops are read first, then this gradient's own. The link is followed
        // one step only, whatever the target's tag.
        if (const auto linked = SvgSyntax::linkedId (gradient); linked.isNotEmpty())
            findElementWithId (linked,
                               [&] (const juce::XmlElement& target)
                               {
                                   addGradientStops (target, state);
                                   return true;
                               });

        addGradientStops (gradient, state);
    }

    void addGradientStops (const juce::XmlElement& gradient, const ReaderState& state)
    {
        // Each <stop> child costs two lookups.
        for (const auto* stop : gradient.getChildWithTagNameIterator ("stop"))
            lookUp (*stop, state, {"stop-color", "stop-opacity"});
    }

    //==============================================================================
    bool parseText (const juce::XmlElement& xml, const ReaderState& state, bool parseTransform,
                    const juce::AffineTransform* additionalTransform)
    {
        if (parseTransform && xml.hasAttribute ("transform"))
        {
            auto newState = state;
            newState.transform =
                SvgSyntax::transform (xml.getStringAttribute ("transform")).followedBy (state.transform);
            return parseText (xml, newState, false, additionalTransform);
        }

        // A use draws its target text moved by its x and y, applied after the state's transform;
        // found tells whether the target drew as text.
        if (xml.hasTagName ("use"))
        {
            const auto translation = juce::AffineTransform::translation (
                SvgSyntax::number (xml.getStringAttribute ("x")), SvgSyntax::number (xml.getStringAttribute ("y")));
            bool found = false;
            findUsedElement (xml, [&] (const juce::XmlElement& target)
                             { return found = parseText (target, state, true, &translation); });
            return found;
        }

        if (!xml.hasTagName ("text") && !xml.hasTagNameIgnoringNamespace ("tspan"))
            return false;

        const auto firstCoordinate = [&] (const char* name, float size)
        {
            // x and y come from the element or the nearest ancestor that has them. The whole list
            // is charged as path text, and only its first length is read.
            const auto list = inherited (xml, name);
            auto p = list.getCharPointer();
            float value = 0.0f;

            if (spendPathText (list))
                SvgSyntax::nextLength (p, value, size, true);

            return value;
        };

        const auto x = firstCoordinate ("x", state.viewBoxW);
        const auto y = firstCoordinate ("y", state.viewBoxH);
        inherited (xml, "dx");
        inherited (xml, "dy");
        lookUp (xml, state, {"font-family", "font-style", "font-weight", "text-anchor"});

        // An absent font-size counts as 15, and the font's height sizes the text boxes below.
        const auto font =
            juce::Font().withPointHeight (SvgSyntax::length (style (xml, "font-size", state, "15"), 1.0f));
        auto transform = state.transform;

        if (additionalTransform != nullptr)
            transform = transform.followedBy (*additionalTransform);

        // The text element is a drawable in the outer group, and each text node below it is one
        // more in the text's own group.
        if (!made())
            return false;

        buildGroup (
            [&]
            {
                for (const auto* child : xml.getChildIterator())
                {
                    if (refused())
                        return;

                    if (child->isTextElement())
                    {
                        const auto text = child->getText().trim();

                        // The text's box as the reader sets it, with room for the widest glyphs.
                        const auto width = font.getHeight() * 2.0f * (float) text.length();
                        // Example: ten characters at a font height of 20 make a box 800 wide and
                        // 20 high, centred on x, before the transform.
                        const auto box =
                            juce::Rectangle<float> (x - width, y - font.getAscent(), 2.0f * width, font.getHeight())
                                .transformedBy (transform);

                        if (!place (box))
                            return;

                        // Each glyph's outline is flattened for the outline test: some 20 curves, each
                        // in segments that grow with the square root of the glyph's size.
                        const auto glyphSegments = (std::int64_t) (20.0f * std::sqrt (box.getHeight() * 10.0f)) + 1;

                        // A box 40 high gives 20 × √400 + 1 = 401 segments per glyph. Ten
                        // characters then cost 4 × 401 × 10 = 16,040 segments, 11 text characters
                        // and one drawable.
                        if (!work.spend (work.text, text.length() + 1, Limits::textCharacters)
                            || !work.spend (work.segments, 4 * glyphSegments * text.length(), Limits::segments)
                            || !made())
                            return;

                        lookUp (xml, state, {"fill", "fill-opacity"});
                    }
                    else if (child->hasTagNameIgnoringNamespace ("tspan"))
                    {
                        // A tspan starts from its parent's state and finds its x and y by
                        // climbing, so it may inherit them.
                        parseText (*child, state, true, nullptr);
                    }
                }
            });

        return !refused();
    }

    //==============================================================================
    bool parseImage (const juce::XmlElement& xml, const ReaderState& state, bool parseTransform,
                     const juce::AffineTransform* additionalTransform)
    {
        if (parseTransform && xml.hasAttribute ("transform"))
        {
            auto newState = state;
            newState.transform =
                SvgSyntax::transform (xml.getStringAttribute ("transform")).followedBy (state.transform);
            return parseImage (xml, newState, false, additionalTransform);
        }

        // A use draws its target picture moved by its x and y; found tells whether the target drew
        // as a picture.
        if (xml.hasTagName ("use"))
        {
            const auto translation = juce::AffineTransform::translation (
                SvgSyntax::number (xml.getStringAttribute ("x")), SvgSyntax::number (xml.getStringAttribute ("y")));
            bool found = false;
            findUsedElement (xml, [&] (const juce::XmlElement& target)
                             { return found = parseImage (target, state, true, &translation); });
            return found;
        }

        if (!xml.hasTagName ("image"))
            return false;

        // Only embedded pictures reach here (the SVG check refuses links to files); the reader
        // decodes the link's text again at each use.
        const auto picture = pictures.find (&xml);

        // pictures holds the raster results that SvgCheck made for the embedded pictures. An image
        // without a within-limit result draws nothing.
        if (picture == pictures.end() || picture->second.verdict != RasterImageCheck::Verdict::withinLimit)
            return false;

        const auto& raster = picture->second;

        // The link's whole text is charged at every image or use that draws it.
        if (!work.spend (work.embedded, xml.getStringAttribute ("xlink:href").length(), Limits::embeddedCharacters))
            return false;

        // An absent x or y is 0, and an absent width or height is the picture's own.
        const auto attribute = [&] (const char* name, std::uint32_t fallback)
        { return xml.hasAttribute (name) ? SvgSyntax::number (xml.getStringAttribute (name)) : (float) fallback; };

        const juce::Rectangle<float> bounds (attribute ("x", 0), attribute ("y", 0), attribute ("width", raster.width),
                                             attribute ("height", raster.height));

        // The reader scales the picture to the whole pixels of its box, and a picture scaled to
        // nothing leaves its drawable's transform undefined.
        const auto scaledWidth = std::trunc (bounds.getWidth()), scaledHeight = std::trunc (bounds.getHeight());

        // Example: a width of 0.5 truncates to 0, and the document is refused.
        if (scaledWidth < 1.0f || scaledHeight < 1.0f)
        {
            work.refused = true;
            return false;
        }

        const auto scaledPixels = (std::int64_t) scaledWidth * (std::int64_t) scaledHeight;

        // Both the decoded picture and the scaled picture count: a 100 by 100 picture drawn at 300
        // by 200 costs 10,000 + 60,000 = 70,000 pixels.
        if (!work.spend (work.pixels, (std::int64_t) raster.pixels() + scaledPixels, Limits::pixels) || !made())
            return false;

        auto transform = state.transform;

        if (additionalTransform != nullptr)
            transform = transform.followedBy (*additionalTransform);

        // The box, moved by the transforms, must lie within the frame.
        return place (bounds.transformedBy (transform));
    }

    //==============================================================================
    void parseClipPath (const juce::XmlElement& xml, ReaderState& state)
    {
        const auto id = SvgSyntax::urlId (style (xml, "clip-path", state));

        if (id.isEmpty())
            return;

        findElementWithId (id,
                           [&] (const juce::XmlElement& target)
                           {
                               if (!target.hasTagNameIgnoringNamespace ("clipPath"))
                                   return false;

                               // Content that clips itself with its own clip path makes the reader
                               // recurse without end.
                               if (!clipsInUse.insert (&target).second)
                               {
                                   work.refused = true;
                                   return false;
                               }

                               // The clip's content is built in a single group of its own with the
                               // outer stack set aside, so its drawables do not charge the outer
                               // groups' layout.
                               std::vector<int> outerGroups{0};
                               std::swap (outerGroups, groupSizes);
                               parseSubElements (target, state, false);
                               std::swap (outerGroups, groupSizes);
                               // The clip is erased afterwards, so the same clip may serve
                               // siblings, and only a clip used within itself refuses.
                               clipsInUse.erase (&target);
                               // The clip counts as found only if its content made something, and
                               // a false answer ends that level's search.
                               return outerGroups.front() > 0;
                           });
    }

    //==============================================================================
    const juce::XmlElement& top;
    // The raster results of embedded pictures, keyed by their <image> elements.
    const SvgReaderWalk::Pictures& pictures;
    // Each element's parent, used by the climbs of style and inherited.
    std::map<const juce::XmlElement*, const juce::XmlElement*> parents;
    std::int64_t numElements = 1;
    Work work;
    // Empty until the top svg sets it.
    juce::Rectangle<float> frame;
    // The child counts of the groups being built, innermost last; the stack is empty outside any
    // group.
    std::vector<int> groupSizes;
    // The clip paths whose content is being built now.
    std::set<const juce::XmlElement*> clipsInUse;
    static constexpr int maxUseDepth = 32;

    // Charged per flattened stroke segment in the outline pass and per dash piece.
    static constexpr std::int64_t segmentsPerJoin = 36;
    static constexpr float strokeAccuracy = 4.0f; // the extra accuracy of a drawable's stroke
    int useDepth = 0;
};
} // namespace

// Each call walks with fresh counters, parents and frame.
bool SvgReaderWalk::staysWithinLimits (const juce::XmlElement& svg, const Pictures& pictures)
{
    return Walk (svg, pictures).run();
}
} // namespace Tessavon::Pellomir
