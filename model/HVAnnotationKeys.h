/*
 * Defines the strings under which annotation styles and related settings are stored and looked up.
 * Each constant's text equals its own name, and stored values are found by that text, so changing
 * a string leaves values saved under the old one unread. The constants are inline, so every source
 * that includes them shares one object.
 */
#pragma once
// Preference keys of the annotation styles: the general line and shape keys, then one
// group per annotation kind.

#include <QString>

inline const QString HVAnnotation_ColorKey = QStringLiteral("HVAnnotation_ColorKey");
inline const QString HVAnnotation_InteriorColorKey = QStringLiteral("HVAnnotation_InteriorColorKey");
inline const QString HVAnnotation_LineWidthKey = QStringLiteral("HVAnnotation_LineWidthKey");
inline const QString HVAnnotation_DashPatternKey = QStringLiteral("HVAnnotation_DashPatternKey");
inline const QString HVAnnotation_SortedByKey = QStringLiteral("HVAnnotation_SortedByKey");

// Free text has line width and dash keys of its own, apart from the general ones above, and
// separate keys for font and background colour instead of one colour key.
inline const QString HVAnnotationFreeText_FontNameKey = QStringLiteral("HVAnnotationFreeText_FontNameKey");
inline const QString HVAnnotationFreeText_FontSizeKey = QStringLiteral("HVAnnotationFreeText_FontSizeKey");
inline const QString HVAnnotationFreeText_AlignmentKey = QStringLiteral("HVAnnotationFreeText_AlignmentKey");
inline const QString HVAnnotationFreeText_FontColorKey = QStringLiteral("HVAnnotationFreeText_FontColorKey");
inline const QString HVAnnotationFreeText_BackgroundColorKey =
    QStringLiteral("HVAnnotationFreeText_BackgroundColorKey");
inline const QString HVAnnotationFreeText_LineWidthKey = QStringLiteral("HVAnnotationFreeText_LineWidthKey");
inline const QString HVAnnotationFreeText_DashPatternKey = QStringLiteral("HVAnnotationFreeText_DashPatternKey");

inline const QString HVAnnotationText_ColorKey = QStringLiteral("HVAnnotationText_ColorKey");
inline const QString HVAnnotationText_IconTypeKey = QStringLiteral("HVAnnotationText_IconTypeKey");

// One colour key for each markup kind, so storing a colour for one leaves the other two as they
// were.
inline const QString HVAnnotationHighlight_ColorKey = QStringLiteral("HVAnnotationHighlight_ColorKey");
inline const QString HVAnnotationUnderline_ColorKey = QStringLiteral("HVAnnotationUnderline_ColorKey");
inline const QString HVAnnotationStrikeOut_ColorKey = QStringLiteral("HVAnnotationStrikeOut_ColorKey");

// Settings that annotations read.
inline const QString HVSettings_Author = QStringLiteral("HVSettings_Author");
inline const QString HVSettings_HighlightLinks = QStringLiteral("HVSettings_HighlightLinks");
inline const QString HVSettings_HighlightForms = QStringLiteral("HVSettings_HighlightForms");
inline const QString HVSettings_HighlightTextAnnotation = QStringLiteral("HVSettings_HighlightTextAnnotation");
