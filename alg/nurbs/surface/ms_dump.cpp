/*
 * Prints surfaces and nodes as text for debugging, and mends one kind of broken link in the
 * parameter curve of an edge. MS_fprint lists the knots along the first row and column and then
 * passes each node, row by row, to MS_node_fprint.
 */
#include <quillory/ms_misc.h>

#include "surface/directions.h"

#include <plinth/report.h>

void MS_fprint(std::FILE* f, const nk_surface* srf) {
    if (!f) return;
    std::fputs("#######################################################\n", f);
    if (!srf) {
        std::fputs("NK surface = NULL\n", f);
        return;
    }
    std::fprintf(f, "NK surface: Degree (%d %d), Spans (%d %d), Form (%d %d).\n", srf->degreeU, srf->degreeV,
                 srf->spansU, srf->spansV, srf->formU, srf->formV);
    std::fputs("U knot vector:\n", f);
    for (const nk_snode* node = srf->first; node; node = node->nextU) {
        // The address is printed beside the value so that nodes sharing one knot can be told from
        // nodes with merely equal knots.
        if (node->u)
            std::fprintf(f, "   %.15f  (0x%p)\n", *node->u, static_cast<void*>(node->u));
        else
            std::fputs("   No u.\n", f);
    }
    std::fputs("V knot vector:\n", f);
    for (const nk_snode* node = srf->first; node; node = node->nextV) {
        if (node->v)
            std::fprintf(f, "   %.15f (0x%p)\n", *node->v, static_cast<void*>(node->v));
        else
            std::fputs("   No v.\n", f);
    }
    for (const nk_snode* row = srf->first; row; row = row->nextV) {
        // A row without a v knot shows 0 here; the lines of its nodes tell the two cases apart.
        std::fprintf(f, "#######\n# U row with V = %.7f\n######\n", row->v ? *row->v : 0.0);
        for (const nk_snode* node = row; node; node = node->nextU) MS_node_fprint(f, node, quillory::cvWidth(*srf));
    }
}

void MS_print(const nk_surface* srf) { MS_fprint(stdout, srf); }

void MS_node_fprint(std::FILE* f, const nk_snode* node, int dimh) {
    if (!f) return;
    if (!node) {
        std::fputs("   Snode = NULL\n", f);
        return;
    }
    std::fputs(node->cv ? "   Pw = " : "   No Pw. ", f);
    // `dimh` is not checked against the surface, so it must not exceed the number of doubles
    // stored at the control point.
    for (int k = 0; node->cv && k < dimh; ++k) std::fprintf(f, "%.5f ", node->cv[k]);
    if (node->u)
        std::fprintf(f, " u = %.3f ", *node->u);
    else
        std::fputs(" u = NULL ", f);
    if (node->v)
        std::fprintf(f, "v = %.3f\n", *node->v);
    else
        std::fputs("v = NULL\n", f);
}

void MS_node_print(const nk_snode* node, int dimh) { MS_node_fprint(stdout, node, dimh); }

void MS_verify_tedge(nk_tedge* edge) {
    nk_spline* spline = edge && edge->pcurve ? edge->pcurve->first : nullptr;
    // Acts on a spline that is alone in its ring, with `next` pointing to itself and `prev` null.
    // Closing `prev` as well makes the ring whole in both directions.
    if (!spline || spline->next != spline || spline->prev) return;
    spline->prev = spline;
    rptDebug(0, "MS_verify_tedge: A boundry has malformed parameter curve.\n");
}
