/*
 * Registers the document maker, the annotation classes and their pictures in one call.
 */
#include "HVModelClasses.h"

#include "HVAnnotationImages.h"
#include "HVModelAnnotations.h"
#include "SKPDFDocument.h"

void InstallModelClasses()
{
    PDFDocument::setMaker([](const PDFDocument::Source& source) { return std::make_shared<SKPDFDocument>(source); });
    InstallModelAnnotationClasses();
    RegisterAnnotationImages();
}
