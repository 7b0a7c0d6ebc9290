#pragma once
// Internal to platform/pdf: the drawing of a live page as MuPDF display lists, one for the
// page's content and one for each annotation and form widget, in drawing order. Made and
// updated on the main thread (MuPDF's annotations belong to it); the lists themselves can
// be run on any thread. An update records only what changed since the last one: a part is
// known by a hash of what it draws from (the entries of the annotation's dictionary that
// MuPDF reads, its appearance stream's dictionary and bytes; the page's contents and
// resources), so an edit of one
// annotation among many records one list. Every update that changes the drawing is a new
// generation, and the area it changed is kept for the last few, so that an image of an
// earlier generation can be brought up to date by drawing only that area again.

#include "Fz.h"

#include <cstddef>
#include <deque>
#include <vector>

class PDFPageDrawing {
public:
    PDFPageDrawing() = default;
    ~PDFPageDrawing();
    PDFPageDrawing(const PDFPageDrawing&) = delete;
    PDFPageDrawing& operator=(const PDFPageDrawing&) = delete;

    // Brings the lists up to date with the loaded page; false when MuPDF failed, and the
    // drawing is then empty. On the main thread.
    bool update(pdf_page* page);
    // The lists in drawing order, each kept once for the caller (fz_drop_display_list).
    std::vector<fz_display_list*> keepLists(fz_context* c) const;
    int generation() const { return generation_; }
    // The area (MuPDF page space) drawn differently now than in `generation`: empty when
    // nothing changed, infinite when that is not known (`generation` is not one of this
    // drawing's last few).
    fz_rect changedSince(int generation) const;
    // How many lists were recorded so far.
    int recorded() const { return recorded_; }

private:
    struct Part {
        size_t key = 0; // the hash of what the part draws from
        fz_display_list* list = nullptr;
        fz_rect bounds = fz_empty_rect; // of what it draws
    };
    void clear();
    void changed(fz_rect area);

    std::vector<Part> parts_; // the content first, then annotations, then widgets
    fz_matrix pageCtm_ = fz_identity;
    int generation_ = 0;
    std::deque<fz_rect> changes_; // the area each of the last generations changed, the newest last
    int recorded_ = 0;
};
