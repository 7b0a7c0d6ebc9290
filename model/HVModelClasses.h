#pragma once
// Has the engine make the model's classes: every document opened afterwards is an
// SKPDFDocument with SKPDFPage pages, and every annotation of a type the model knows is of
// the model's class for it; the pictures of the annotation kinds are registered by name.
// Called once at start-up, before any document is opened, by the
// application and by the test programs of the model and of the layers above it.

void InstallModelClasses();
