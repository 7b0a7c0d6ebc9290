#pragma once
class PDFRenderQueue {};
