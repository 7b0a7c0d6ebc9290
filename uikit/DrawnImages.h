#pragma once
// The images drawn in code and registered by name (ImageExtensions::imageNamed): the toolbar
// set, the list-view adornments and the cursor images. Main thread only.

namespace ImageExtensions {

// Each registers its set the first time it is called and does nothing afterwards.
void makeToolbarImages();
void makeAdornImages();
void makeCursorImages();
// All three sets; the application calls it once at start-up.
void registerDrawnImages();

} // namespace ImageExtensions
