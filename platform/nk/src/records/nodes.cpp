/*
 * Allocates and frees the doubly linked nodes that carry control points and knots, singly, as
 * chains and as two-way grids. The builders append through the node constructors, which patch the
 * neighbours' links. Freeing takes the knots first and the nodes after, because neighbouring nodes
 * may share one knot storage and the pointers to it are read from the nodes.
 */
#include <nk/nodes.h>

#include "records/storage.h"

double* nk_al_dbl(int count) {
    if (count < 1) return nullptr;
    auto* values = static_cast<double*>(nk::allocateBytes(count * sizeof(double)));
    std::fill_n(values, count, 0.0);
    return values;
}

double* nk_al_cv(int dim) {
    const int capacity = nk::cvCapacity(dim);
    double* cv = nk_al_dbl(capacity);
    // The slot after the coordinates is the weight, so a new point can be divided by it at once.
    // The `max` keeps a negative dimension from indexing before the block.
    cv[std::max(dim, 0)] = cv[capacity - 1] = 1;
    return cv;
}

void nk_dal_mem(void* block, std::size_t) { MA_free(block); }

nk_cnode* nk_bld_cnd(nk_cnode* next, nk_cnode* prev, double* cv, double* knot) {
    nk_cnode* node = nk::allocate<nk_cnode>();
    *node = {next, prev, cv, knot};
    if (next) next->prev = node;
    if (prev) prev->next = node;
    return node;
}

nk_snode* nk_bld_snode(nk_snode* nextU, nk_snode* prevU, nk_snode* nextV, nk_snode* prevV, double* cv, double* u,
                       double* v) {
    nk_snode* node = nk::allocate<nk_snode>();
    *node = {nextU, prevU, nextV, prevV, cv, u, v};
    if (nextU) nextU->prevU = node;
    if (prevU) prevU->nextU = node;
    if (nextV) nextV->prevV = node;
    if (prevV) prevV->nextV = node;
    return node;
}

namespace {

template <class Node>
void freeNode(Node* node) {
    if (node) MA_free(node->cv);
    MA_free(node);
}

/// Frees each storage of a line once.
template <class Node>
void freeKnots(Node* head, Node* Node::*next, double* Node::*knot) {
    // Frees a storage when a different one turns up, so for nodes with knots A, A, B it frees A at
    // B and B after the loop. This needs nodes that share a knot to follow one another.
    double* pending = nullptr;
    for (Node* node = head; node; node = node->*next)
        if (node->*knot && node->*knot != pending) MA_free(std::exchange(pending, node->*knot));
    MA_free(pending);
}

template <class Node>
void freeNodes(Node* node, Node* Node::*next) {
    while (node) freeNode(std::exchange(node, node->*next));
}

}  // namespace

void nk_db_cnd(nk_cnode** node, int) { freeNode(nk::take(node)); }

void nk_db_snode(nk_snode** node, int) { freeNode(nk::take(node)); }

namespace nk {

nk_cnode* buildChain(int count, int bare, int dim) {
    nk_cnode* head = nullptr;
    nk_cnode* node = nullptr;
    for (int i = 0; i < count; ++i) {
        node = nk_bld_cnd(nullptr, node, i < bare ? nullptr : nk_al_cv(dim), nullptr);
        if (i == 0) head = node;
    }
    return head;
}

nk_snode* buildGrid(int countU, int countV, int bareU, int bareV, int dim) {
    nk_snode* head = nullptr;
    nk_snode* rowStart = nullptr;
    for (int j = 0; j < countV; ++j) {
        // `below` walks the previous row in step with the new one, which ties each new node to its
        // neighbour in V.
        nk_snode* below = rowStart;
        nk_snode* node = nullptr;
        for (int i = 0; i < countU; ++i) {
            double* cv = i < bareU || j < bareV ? nullptr : nk_al_cv(dim);
            node = nk_bld_snode(nullptr, node, nullptr, below, cv, nullptr, nullptr);
            if (below) below = below->nextU;
            if (i == 0) rowStart = node;
        }
        if (j == 0) head = rowStart;
    }
    return head;
}

void freeChain(nk_cnode* head) {
    freeKnots(head, &nk_cnode::next, &nk_cnode::knot);
    freeNodes(head, &nk_cnode::next);
}

void freeGrid(nk_snode* head) {
    // U knots are read from the head row and V knots from the head column, so the other rows and
    // columns must share those storages rather than own more.
    freeKnots(head, &nk_snode::nextU, &nk_snode::u);
    freeKnots(head, &nk_snode::nextV, &nk_snode::v);
    while (head) freeNodes(std::exchange(head, head->nextV), &nk_snode::nextU);
}

}  // namespace nk
