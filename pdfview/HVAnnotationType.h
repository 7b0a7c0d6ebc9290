#pragma once
// The type test the view's sources share.

#include "platform/pdf/PDFAnnotation.h"

#include <QLatin1String>

// Whether the annotation's type string is `type` ("Square", "FreeText", ...).
inline bool isType(const PDFAnnotationRef& annotation, const char* type)
{
    return annotation->type() == QLatin1String(type);
}
