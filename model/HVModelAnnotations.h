#pragma once
// Making the model's annotation classes: the engine's makers for each type, the drawer
// that turns the kinds' drawing into appearance streams, and a typed way to create one.

#include "platform/pdf/PDFAnnotation.h"

#include <QString>
#include <memory>

// Installs the model's class for every annotation type and the appearance drawer.
void InstallModelAnnotationClasses();

// A new detached annotation of `type` made by `maker` (the class to make) through the
// engine; null for a type the engine cannot create.
PDFAnnotationRef HVCreateAnnotationWithMaker(const QString& type, const QRectF& bounds,
                                             const PDFAnnotation::Maker& maker);

// A new detached annotation of `type` as the model class T (which derives from the type's
// engine class).
template <typename T>
std::shared_ptr<T> HVCreateAnnotation(const QString& type, const QRectF& bounds)
{
    return std::dynamic_pointer_cast<T>(HVCreateAnnotationWithMaker(
        type, bounds, [](const PDFAnnotation::Source& source) { return std::make_shared<T>(source); }));
}

// A new detached annotation of `type` as T with the kind's defaults applied.
template <typename T>
std::shared_ptr<T> HVNewAnnotationWithDefaults(const QString& type, const QRectF& bounds)
{
    std::shared_ptr<T> annotation = HVCreateAnnotation<T>(type, bounds);
    if (annotation)
        annotation->setCommonProperty();
    return annotation;
}
