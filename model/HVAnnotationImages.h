#pragma once
// The small pictures of the annotation kinds: the annotation list shows them tinted with
// each annotation's colour (thumbnailImageWithSize), and the window's quick-highlight
// control shows those of the markup kinds. Dark line art on a clear ground, 20 points
// square, drawn in code and registered in the named images under
//   "tb_anno_text", "tb_anno_note", "tb_anno_highlight", "tb_anno_underline",
//   "tb_anno_strike through", "tb_anno_straight line", "tb_anno_arrow",
//   "tb_anno_Rectangle", "tb_anno_ellipse", "tb_anno_draw", "tb_anno_signature",
//   "tb_anno_stamp".

#include <QStringList>

// Registers the pictures; InstallModelClasses() calls it. Registering again changes nothing.
void RegisterAnnotationImages();
// The names registered.
QStringList AnnotationImageNames();
