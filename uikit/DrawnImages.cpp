/*
 * Fills the image registry with pictures that are drawn by code. Toolbar pictures start as member
 * records, become images that call the record's drawing function, and may then be copied with
 * badges under derived names. Cursor pictures are looked up by name and registered again under the
 * same name. Each set keeps its own static flag, set without a lock, so the sets can be requested
 * separately or through the combined call.
 */
#include "DrawnImages.h"

#include "ImageBadges.h"
#include "ToolbarDrawing.h"

#include "foundation/ApplicationImages.h"
#include "foundation/BezierPath.h"

namespace ImageExtensions {

using namespace ToolbarDrawing;

void makeToolbarImages()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    BezierPath::setDefaultLineWidth(1.0);
    for (const QList<Member>& family : {navigationMembers(), displayMembers(), annotationMembers(), toolMembers()}) {
        for (const Member& member : family) {
            const QString name = QString::fromLatin1(member.name);
            // The closure copies the drawing function because the member lists are temporaries
            // that end with the loop, while the registered image lives on.
            const ScalableImage image(member.size, [draw = member.draw](QPainter& painter, const QRectF&) {
                draw(painter);
                return true;
            });
            setImageNamed(name, image);
            if (!member.hasVariants)
                continue;
            // "ToolbarTextNote" gives "ToolbarTextNoteMenu", "ToolbarAddTextNote" and "ToolbarAddTextNoteMenu".
            const QString added = QStringLiteral("ToolbarAdd") + name.mid(int(qstrlen("Toolbar")));
            // The name with "Add" drops the first seven characters unchecked, so a member with
            // variants must have a name starting with "Toolbar". The last variant is built from
            // this image and so carries both badges.
            const ScalableImage addImage = copyWithAddBadge(image);
            setImageNamed(name + QStringLiteral("Menu"), copyWithMenuBadge(image));
            setImageNamed(added, addImage);
            setImageNamed(added + QStringLiteral("Menu"), copyWithMenuBadge(addImage));
        }
    }
}

void makeCursorImages()
{
    // The cursor pictures are the foundation's own; registering them makes them part of the
    // registry like every other drawn image.
    static bool made = false;
    if (made)
        return;
    made = true;
    for (const char* name : {"ResizeLeftDownCursor", "ResizeRightDownCursor", "ResizeLeftUpCursor",
             "ResizeRightUpCursor", "ZoomInCursor", "ZoomOutCursor"})
        setImageNamed(QString::fromLatin1(name), imageNamed(QString::fromLatin1(name)));
}

void registerDrawnImages()
{
    makeToolbarImages();
    makeAdornImages();
    makeCursorImages();
}

} // namespace ImageExtensions
